// Opening a long listing and scrolling through it. A timed program:
//   bench_norviklisting [lines] [macros]
// prints the plain read, the listing read, the listing read and shown in
// its window, their ratios (goal: opening within 3x of the plain read), and
// the mean and longest scroll step (goal: under 2 ms).
#include "debugger/listing/ListingFile.h"
#include "debugger/listing/TextLines.h"
#include "debugger/plc/NorvikSession.h"
#include "debugger/ui/Frm_DbgWin.h"
#include "debugger/ui/Hlavni.h"
#include "platform/text/Cp1250.h"
#include "shared/debuglink/DebugLink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace norvik;

// A listing of about `lines` lines: instructions with word, bit and timer
// parameters, comments and labels, and `macros` macro expansions spread
// through it.
QByteArray generate(int lines, int macros)
{
    QString text;
    text.reserve(lines * 40);
    int address = 0;
    int written = 0;
    const int every = std::max(1, lines / std::max(1, macros));
    int macro = 0;
    auto line = [&](const QString &l) {
        text += l;
        text += QStringLiteral("\r\n");
        ++written;
    };
    while (written < lines) {
        if (macro < macros && written % every == 0) {
            line(QStringLiteral(";#MACRO BEGIN \"@ZPOZDENI%1(T%2, 25)\"").arg(macro).arg(macro % 200));
            for (int i = 0; i < 6; ++i)
                line(QStringLiteral("%1\tx\t1\tW\t%2\tLD\tM%2\t;\tuvnitř makra").arg(address++).arg(i + 100));
            line(QStringLiteral(";#MACRO END @ZPOZDENI%1").arg(macro));
            ++macro;
            continue;
        }
        switch (written % 5) {
        case 0:
            line(QStringLiteral("%1\tx\t1\tW\t%2\tLD\tTEPLOTA%2\t;\tteplota vody").arg(address++).arg(written % 4000));
            break;
        case 1:
            line(QStringLiteral("%1\tx\t2\tBB\t%2\t%3\tAND\tČERPADLO\tTRUE").arg(address++).arg(written % 4000).arg(written % 16));
            break;
        case 2:
            line(QStringLiteral("%1\tx\t1\tT\t%2\tTON\tT%2").arg(address++).arg(written % 200));
            break;
        case 3:
            line(QStringLiteral(";řízení čerpadel, řádek %1").arg(written));
            break;
        default:
            line(QStringLiteral("Navesti%1:\t;skok").arg(written));
            break;
        }
    }
    return platform::cp1250::encode(text);
}

double timeMs(const std::function<void()> &f, int runs)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int macros = argc > 2 ? std::atoi(argv[2]) : 2000;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Bench.LST.DBG"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(generate(lines, macros)) < 0)
            return 1;
        QFile map(dir.filePath(QStringLiteral("Bench.MAP")));
        if (!map.open(QIODevice::WriteOnly) || map.write("Symboly\r\nTEPLOTA\tW\t10\r\n") < 0)
            return 1;
    }

    // The plain line reader: the file's bytes, decoded, cut into lines.
    qsizetype plainLines = 0;
    const double plain = timeMs(
        [&] {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return;
            const QStringList l = platform::cp1250::decode(f.readAll()).split(QStringLiteral("\r\n"));
            plainLines = l.size();
        },
        5);
    // The listing read alone.
    int rows = 0;
    const double read = timeMs(
        [&] {
            const TTextFile file = ReadTextFile(path);
            rows = ReadListing(file.lines).RowCount();
        },
        5);

    // Read and shown: the listing handed over as the device manager does, its
    // window built and drawn once.
    TNorvikSession session;
    THlavni main(session);
    main.resize(1280, 1000);
    main.show();
    app.processEvents();
    double shown = 1e300;
    TFrm_DbgWin *w = nullptr;
    for (int run = 0; run < 3; ++run) {
        const QString init = DebuggerInitText(run % 2 ? path : dir.filePath(QStringLiteral("bench.lst.dbg")), true, 0,
                                              QStringLiteral("Bench"));
        // Alternate the path's spelling so that each run loads a new listing.
        if (run % 2 == 0)
            QFile::link(path, dir.filePath(QStringLiteral("bench.lst.dbg")));
        QElapsedTimer t;
        t.start();
        session.Link().HandleMessage(mkInit, init);
        w = main.ListingWindow(0);
        if (!w)
            return 2;
        w->CodeView->viewport()->repaint();
        w->VarView->viewport()->repaint();
        shown = std::min(shown, double(t.nsecsElapsed()) / 1e6);
    }

    // Scrolling as the mouse wheel does it, a row a step, each step drawn
    // before the next (only the row that comes into view is drawn, the rest
    // of the view moves), over the first 5,000 rows; then a full scroll
    // through the listing page by page, each page drawn whole.
    QScrollBar *bar = w->CodeView->verticalScrollBar();
    const int page = std::max(1, w->CodeView->VisibleRowCount());
    auto scroll = [&](int step, int limit, double *mean, double *longest) {
        double total = 0;
        int steps = 0;
        *longest = 0;
        bar->setValue(0);
        app.processEvents();
        for (int top = step; top <= std::min(bar->maximum(), limit); top += step) {
            QElapsedTimer t;
            t.start();
            bar->setValue(top);
            app.processEvents();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            total += ms;
            *longest = std::max(*longest, ms);
            ++steps;
        }
        *mean = total / std::max(1, steps);
        return steps;
    };
    double rowMean = 0, rowLongest = 0, pageMean = 0, pageLongest = 0;
    const int rowSteps = scroll(1, 5000, &rowMean, &rowLongest);
    const int pageSteps = scroll(page, bar->maximum(), &pageMean, &pageLongest);

    std::printf("listing: %d lines (%lld by the plain reader), %d macros, %d rows shown\n", rows,
                static_cast<long long>(plainLines), macros, w->CodeView->RowCount() - 1);
    std::printf("plain line read:        %8.2f ms\n", plain);
    std::printf("listing read:           %8.2f ms  (%.2fx the plain read)\n", read, read / plain);
    std::printf("listing read and shown: %8.2f ms  (%.2fx the plain read; goal within 3x)\n", shown, shown / plain);
    std::printf("scroll a row a step: %d steps, mean %.3f ms, longest %.3f ms (goal under 2 ms)\n", rowSteps, rowMean,
                rowLongest);
    std::printf("scroll a page a step: %d steps of %d rows, mean %.3f ms, longest %.3f ms\n", pageSteps, page, pageMean,
                pageLongest);
    return 0;
}
