#pragma once
// The rules of the backed-up data view that need no screen. A ".BDT" file
// (an INI file) lists in [Files] the areas read from a device, each key an
// area number and each value a comma text: the data file's name (in the
// .BDT's folder), the area's description, and what else the kernel's
// version list gave. The kernel's section of the version list names the
// areas of a kernel by its keys "BDT_" + area number, whose comma text
// starts with the ending of the data file's name.
//
// What comes from a .BDT is checked: an area is a number from 1 to 255, a
// data file a plain name in the .BDT's own folder.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zambor {

// A key of an INI section with its value as read.
struct TBdtEntry {
    QString key;
    QString value;
};

// The area number of a [Files] key: decimal digits only, 1 to 255.
std::optional<int> BdtAreaOfKey(const QString &key);
// A file name without any folder: not empty, not "." or "..", no "/",
// "\" or ":", no control characters.
bool IsPlainFileName(const QString &name);

// A row of the content list.
struct TBdtRow {
    int area = 0;
    QString caption; // the description, "Neznámá..." without one
    QString file;    // the data file's full path
    bool checked = true;
    bool operator==(const TBdtRow &) const = default;
};

struct TBdtContent {
    QList<TBdtRow> rows;
    QStringList keysToDelete; // their data files are missing
    QStringList problems;     // entries left out (and kept), as texts for the log
};

// The content of a .BDT from its [Files] entries in file order. locate gives
// the full path of a data file name in the .BDT's folder, empty when there
// is no such file. Rows whose caption is among uncheckedCaptions stay
// unchecked.
TBdtContent BdtContent(const QList<TBdtEntry> &files, const QString &bdtFile,
                       const std::function<QString(const QString &name)> &locate,
                       const QStringList &uncheckedCaptions);

// An area of a kernel: its number and the comma text of its "BDT_" key.
struct TBdtArea {
    int area = 0;
    QString value;
    bool operator==(const TBdtArea &) const = default;
};
// The areas of a kernel's section from its keys in file order: the keys
// "BDT_" + area number (the prefix in any case); other keys are no areas.
QList<TBdtArea> BdtAreasOfSection(const QList<TBdtEntry> &sectionKeys);
bool IsBdtArea(const QList<TBdtArea> &areas, int area);

// One area of a read into a .BDT.
struct TBdtReadItem {
    int area = 0;
    QString dataFile;   // full path: the .BDT's folder, its name without the extension and the ending
    QString filesValue; // the [Files] value: the comma text with the data file's name, in quotes
    bool operator==(const TBdtReadItem &) const = default;
};
// The areas read into the target .BDT: the kernel's areas but those the
// content list shows unchecked. An ending that would not give a plain file
// name is left out with a problem text.
QList<TBdtReadItem> BdtReadPlan(const QList<TBdtArea> &areas, const QList<int> &uncheckedAreas,
                                const QString &targetBdt, QStringList *problems = nullptr);

// ---- Texts ---------------------------------------------------------------------------

inline const QString BdtUnknownCaption = QStringLiteral("Neznámá...");

QString BdtWriteQuestion(const QString &familyText, const QString &deviceName, const QStringList &captions);
QString BdtEraseQuestion(const QString &familyText, const QString &deviceName, const QStringList &captions);
// The question word of the read ("ZÁLOHOVANÁ DATA:\r\n...uložená").
QString BdtReadQuestionWord(const QStringList &captions);
// The progress of one area among n: "k/n ".
QString BdtProgressText(int k, int n);
// An area of the .BDT that the device's kernel does not keep as backed-up data.
QString BdtAreaRefusedText(int area, const QString &caption, const QString &kernelVersion, bool erase);

} // namespace zambor
