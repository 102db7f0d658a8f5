#pragma once
// The command-line parameter of Zambor and the parameters a later start
// hands over: what the text asks for, and the files of a create request from
// another program.
#include <QString>
#include <QStringList>
#include <functional>

namespace zambor {

struct TParameter {
    enum Kind { Ignore, CreateProject, FindDir, OpenProject, OpenGroup };
    Kind kind = Ignore;
    QString folder; // FindDir: the folder for the project manager
    bool operator==(const TParameter &) const = default;
};

inline const QString kNoParams = QStringLiteral("NoParams");

// "CREATEPROJECT" (any case), "FindDirInPrjManager" with one separator and a
// folder (the prefix in any case), a file with the extension ".PR3" or
// ".GR3" (exactly so). A folder command without its folder asks for nothing.
TParameter ClassifyParameter(const QString &text);

// The text the first start handles: its first command-line parameter, or
// "NoParams" without one. The folder command of the desktop passes the
// folder as an argument of its own after "FindDirInPrjManager-"; the two
// are taken together, as a hand-over joins them.
QString FirstParameterText(const QStringList &parameters);

// The files of one create request in the temporary folder: the temporary
// group is set aside while the requested project is made in a fresh one,
// the answer goes to "CreateNewProject.def", and the group comes back.
class TCreateProjectFiles {
public:
    struct TFileOps {
        std::function<bool(const QString &)> remove;
        // Replaces an existing target.
        std::function<bool(const QString &from, const QString &to)> rename;
        std::function<bool(const QString &)> exists;
    };
    // The real file system.
    static TFileOps RealFiles();

    TCreateProjectFiles(QString tempFolder, TFileOps ops = RealFiles());

    QString GroupFile() const;
    QString SetAsideFile() const;
    QString AnswerFile() const;

    // Removes an earlier set-aside copy and sets the temporary group aside.
    // False when the group cannot be set aside: then nothing was changed and
    // the request must not run (the fresh group would be made over it).
    bool SetAside(QString *error);
    // Writes the answer: the created project's file, or "null".
    bool WriteAnswer(const QString &createdProject, QString *error);
    // Removes the group of the request and puts the set-aside one back.
    bool Restore(QString *error);

private:
    QString folder_;
    TFileOps ops_;
    bool setAside_ = false;
};

} // namespace zambor
