#pragma once
// The temporary project of the connected Vonta3 as a real project
// (TVonta3Tree) under the connected-device node of the project tree.
#include "manager/core/vonta3/Vonta3TempProject.h"

#include <memory>

class QStandardItem;
class QStandardItemModel;
class TLog;
class TVonta3Tree;

class TVonta3TreeProject : public IVonta3TempProject {
public:
    // Opens the project file under the device node (appended as its last
    // child) and expands that node. Raises EProjectError like TProject.
    TVonta3TreeProject(const QString &projectFile, TLog *log, QStandardItemModel *tree, QStandardItem *deviceNode);
    ~TVonta3TreeProject() override;

    void SetName(const QString &name) override;
    QString Name() const override;
    QString ConfigFile() const override;
    void SetConfigFile(const QString &fileName) override;
    bool HasGsmNode() const override;
    void SetGsmNode(bool present) override;

    TVonta3Tree &Project() const { return *project_; }

private:
    std::unique_ptr<TVonta3Tree> project_;
};

// The model's factory of temporary projects: a TVonta3Tree under the device
// node, or the plain in-memory project when the file cannot be opened.
TVonta3TempProjectFactory Vonta3TreeProjectFactory(TLog *log, QStandardItemModel *tree, QStandardItem *deviceNode);
