#pragma once
// The rules of the configuration and GSM views that need no screen: whether
// a configuration file fits the kernel of the device, by the sections of the
// kernel version list, with the range of kernels it fits otherwise; the
// version numbers of the sections in exact decimal steps; and the texts of
// the refusals.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class TIniFile;

namespace zambor {

// A version number as the version lists write it: digits, then at most one
// "." or "," and digits ("2.10", "2,10", "3"). Nothing else is a version
// (no blanks, signs or exponents; never by the locale). The value is kept
// exactly: units of 10^-decimals.
struct TVersionNumber {
    qint64 units = 0;
    int decimals = 0;
    bool operator==(const TVersionNumber &) const = default;
};
std::optional<TVersionNumber> ParseVersionNumber(const QString &text);
// -1, 0 or 1.
int CompareVersionNumbers(const TVersionNumber &a, const TVersionNumber &b);
// The version one hundredth below, written with "." and at least two
// decimals ("2.30" gives "2.29", "3" gives "2.99"); none for a text that is
// no version or would go below zero.
std::optional<QString> VersionBelow(const QString &version);

// The values of one section of a version list that a check compares.
struct TVersionSection {
    QString name;
    int structVersion = 0;
    int dataVersion = 0;
};

// The sections of a version list in file order with two integer keys
// (default 0; an empty data key reads none).
QList<TVersionSection> ReadVersionSections(const TIniFile &list, const QString &structKey, const QString &dataKey);

// The result of a check: compatible, or the kernels the file fits, from
// lower to upper ("nejnovější" when the newest section fits).
struct TVersionCheck {
    bool compatible = false;
    QString lower;
    QString upper;
    bool operator==(const TVersionCheck &) const = default;
};

// The upper bound of a range that reaches the newest kernel.
inline const QString NewestKernelText = QStringLiteral("nejnovější");
// The bounds shown when no kernel of the list has the file's version.
inline const QString UnknownKernelText = QStringLiteral("?");

// The check over the sections in file order, the kernel's section found by
// FindKernelVersionSection: compatible when the file's versions equal the
// section's (the data version only with compareData). Otherwise the range is
// that of the last kernel's section (a version number or "Starsi"; other
// sections are no kernels) whose structure version equals the file's: its
// name, up to one hundredth below the next higher kernel's section, or
// "nejnovější" without one.
TVersionCheck CheckVersionRange(const QList<TVersionSection> &sections, const QString &kernelSection,
                                int fileStruct, int fileData, bool compareData);

// The three checks. A Vonta3 configuration compares structure and data
// version (CFG_StructVersion, CFG_DataVersion), its range follows the
// structure version; a GSM configuration compares only the structure
// version (GSM_StructVersion); a QOX01 configuration its first byte with
// CFG_DataVersion, carried in the sections' structVersion. Empty QOX01 data
// is never compatible and has no range.
TVersionCheck CheckVonta3CfgVersion(const QList<TVersionSection> &sections, const QString &kernelSection,
                                    int fileStruct, int fileData);
TVersionCheck CheckGsmCfgVersion(const QList<TVersionSection> &sections, const QString &kernelSection,
                                 int fileStruct);
TVersionCheck CheckQox01CfgVersion(const QList<TVersionSection> &sections, const QString &kernelSection,
                                   const QByteArray &data);

// ---- Texts ---------------------------------------------------------------------------

// Which configuration a text speaks of.
enum class TCfgPart { Cfg, GSM };

// The refusal of a write: the file does not fit the kernel in the device
// (family "VONTA03" or "QOX01").
QString CfgIncompatibleText(TCfgPart part, const QString &familyText, const QString &kernelVersion,
                            const TVersionCheck &range);
// "Soubor: <file> nebyl nalezen. Konfiguraci nelze editovat." and the like.
QString CfgFileMissingText(const QString &file, const QString &what);
// A configuration whose versions cannot be read.
QString CfgVersionUnreadableText(const QString &file, const QString &reason);
// The family as the view's messages name it ("VONTA03", "QOX01").
QString FamilyUpperText(bool qox01);

} // namespace zambor
