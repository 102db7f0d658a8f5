// The debug listing on arbitrary bytes: every row lies inside the file,
// every key and address inside the memory, a failing line ends the rows;
// the shown rows of every fold stay inside the module, and a step over a
// macro lands on an instruction.
#include "debugger/listing/ListingFile.h"
#include "debugger/listing/ShownRows.h"
#include "debugger/listing/TextLines.h"
#include "debugger/listing/VariableKey.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Aborts instead of using assert, so the checks also hold in builds with NDEBUG and the fuzzer
// sees a failure as a crash.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace norvik;
    const TTextFile file = TextFromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const TListing listing = ReadListing(file.lines);
    check(listing.RowCount() == file.lines.size());
    check(listing.errorLine >= 0 && listing.errorLine <= listing.RowCount());
    check(listing.imageWords >= 0 && listing.imageWords <= 65536);
    // Rows count from 1 like the file's lines, so rows must hold RowCount() + 1 elements.
    for (int r = 1; r <= listing.RowCount(); ++r) {
        const TListingRow &row = listing.rows[size_t(r)];
        // An errorLine of 0 means no failure; otherwise the failing row itself must be empty too,
        // not just those after it.
        if (listing.errorLine > 0 && r >= listing.errorLine)
            check(!row.HasInstruction() && listing.Code(r, 6).isEmpty() && listing.Key(r, 0).isEmpty());
        check(row.address >= -1 && row.address <= 65535);
        for (int i = 0; i < 3; ++i) {
            const QStringView key = listing.Key(r, i);
            if (key.isEmpty())
                continue;
            const auto k = ParseVariableKey(key);
            check(k.has_value());
            // The highest word the key touches, not just its first: a D key at word 10 also takes
            // word 11, so imageWords must be at least 12.
            const int last = k->letter == u'T' ? k->word + TimerStateOffset : k->letter == u'D' ? k->word + 1 : k->word;
            check(last < listing.imageWords);
        }
    }
    for (const TListingModule &m : listing.includes)
        check(m.first >= 2 && m.first <= m.last && m.last <= listing.RowCount());
    // Bits 0 and 1 switch the two fold arguments separately, so 0 to 3 tries all four
    // combinations.
    for (int folds = 0; folds < 4; ++folds) {
        const TShownRows shown = BuildShownRows(listing, 1, listing.RowCount(), folds & 1, folds & 2);
        int previous = 0;
        for (int r : shown.rows) {
            // Strictly rising from 0 rules out row 0, repeats and disorder at once.
            check(r > previous && r <= listing.RowCount());
            previous = r;
        }
        // Comment keys are 0-based positions in shown.rows, not row numbers of the listing.
        for (auto it = shown.comments.cbegin(); it != shown.comments.cend(); ++it)
            check(it.key() >= 0 && it.key() < int(shown.rows.size()));
    }
    for (const TListingRow &row : listing.rows)
        if (row.HasInstruction())
            if (const auto target = StepOverTarget(listing, row.address)) {
                bool found = false;
                // A row at the target address counts only without a macro marker.
                for (const TListingRow &r : listing.rows)
                    found |= r.address == *target && r.marker == TMacroMarker::None;
                check(found);
            }
    return 0;
}
