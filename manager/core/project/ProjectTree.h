#pragma once
// What the project classes put into the main window's item models: the
// project tree and the list views (archive lists, the group's project list).
// The models hold data only; the main window draws the images and honours
// the expansion state.
#include <QMetaType>
#include <QString>
#include <Qt>

// Item data roles.
enum TProjectItemRole : int {
    ImageIndexRole = Qt::UserRole + 1,    // int: index into the main window's image list
    SelectedImageRole = Qt::UserRole + 2, // int: the image while selected
    FolderPathRole = Qt::UserRole + 3,    // TFolderPath of "Ostatní složky" and its folders
    ExpandedRole = Qt::UserRole + 4,      // bool: the node is shown expanded
    ArchiveKeyRole = Qt::UserRole + 5,    // QString: the INI key of an archive row
    ColumnWidthRole = Qt::UserRole + 6,   // int: width of a list column (header items)
    AutoWidthRole = Qt::UserRole + 7,     // bool: the column takes the rest of the width
    NodeKindRole = Qt::UserRole + 8,      // int: TNodeKind of a part node
};

// Kinds of project parts; the value is also the part node's image.
enum TNodeKind : int {
    nkCfg = 2,
    nkGSM = 3,
    nkPLC = 4,
    nkJadro = 5,
    nkBckData = 7,
};

// Images of the other nodes and of the list rows.
namespace ProjectImages {
inline constexpr int Project = 24;
inline constexpr int OtherFolders = 21;
inline constexpr int Folder = 22;
inline constexpr int FolderSelected = 23;
inline constexpr int ArchiveRow = 16;
inline constexpr int CurrentRow = 17;
inline constexpr int DateColumn = 14;
inline constexpr int CommentColumn = 15;
// Folder node of a project by device type, in a group and otherwise.
int FolderNode(int deviceType, bool inGroup);
} // namespace ProjectImages

// The folder behind "Ostatní složky" and each folder node under it (full
// path, no trailing "/").
struct TFolderPath {
    QString Path;
    bool operator==(const TFolderPath &) const = default;
};
Q_DECLARE_METATYPE(TFolderPath)

// The captions of the parts: node texts, section names of the project file.
namespace ProjectCaptions {
inline const QString Jadro = QStringLiteral("Jádro");
inline const QString Cfg = QStringLiteral("Konfigurace");
inline const QString GSM = QStringLiteral("GSM");
inline const QString PLC = QStringLiteral("PLC");
inline const QString BckData = QStringLiteral("Zálohováná data");
inline const QString OtherFolders = QStringLiteral("Ostatní složky");
} // namespace ProjectCaptions
