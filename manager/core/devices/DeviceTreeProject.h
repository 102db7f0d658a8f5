/*
 * Puts a project tree class behind the interface through which a device model handles its
 * temporary project. The adapter owns the project and passes the name, the configuration file and
 * the GSM node on to it, while the tree model and the device node are only borrowed. The factory
 * function returns the callable that a model uses to make such an adapter for a file.
 */
#pragma once
// The temporary project of a connected Mobr3 or QOX01 as a real project
// (TMobr3Tree, TQOX01Tree) under the connected-device node of the project
// tree, with the model's factory: the in-memory project when the file
// cannot be opened.
#include "manager/core/log/Log.h"
#include "manager/core/project/Project.h"
#include "manager/core/project/ProjectTree.h"
#include "manager/core/vonta3/Vonta3TempProject.h"

#include <QPointer>
#include <QStandardItemModel>
#include <memory>

template <class TTree> class TDeviceTreeProject : public IVonta3TempProject {
public:
    TDeviceTreeProject(const QString &projectFile, TLog *log, QStandardItemModel *tree, QStandardItem *deviceNode)
        : project_(std::make_unique<TTree>(projectFile, log, tree, deviceNode, false))
    {
        // The factory passes a null node when the tree model is gone; there is nothing to expand
        // then.
        if (deviceNode)
            deviceNode->setData(true, ExpandedRole);
    }
    void SetName(const QString &name) override { project_->SetName(name); }
    QString Name() const override { return project_->Name(); }
    QString ConfigFile() const override { return project_->Cfg().GetCurrentFileName(); }
    void SetConfigFile(const QString &fileName) override
    {
        // A std::exception from the configuration ends here as a log line, so the found sequence
        // that calls this goes on.
        try {
            project_->Cfg().SetFileName(fileName);
        } catch (const std::exception &e) {
            if (project_->Log())
                project_->Log()->AddMessage(QString::fromUtf8(e.what()), TLog::Error);
        }
    }
    bool HasGsmNode() const override { return project_->GSM().Present(); }
    void SetGsmNode(bool present) override { project_->GSM().SetPresent(present); }
    TTree &Project() const { return *project_; }

private:
    std::unique_ptr<TTree> project_;
};

template <class TTree>
TVonta3TempProjectFactory DeviceTreeProjectFactory(TLog *log, QStandardItemModel *tree, QStandardItem *deviceNode)
{
    // The callable may outlive the tree model. The QPointer turns null when the model is
    // destroyed, and the raw node pointer, which dies with the model, is then replaced by null.
    QPointer<QStandardItemModel> model(tree);
    return [log, model, deviceNode](const QString &file) -> std::unique_ptr<IVonta3TempProject> {
        try {
            return std::make_unique<TDeviceTreeProject<TTree>>(file, log, model.data(), model ? deviceNode : nullptr);
        } catch (const std::exception &e) {
            if (log)
                log->AddMessage(QString::fromUtf8(e.what()), TLog::Error);
            return std::make_unique<TPlainVonta3TempProject>(file);
        }
    };
}
