#pragma once
// The temporary project "$Vonta3$.PR3" of the connected Vonta3, as the model
// sees it, and the factory that makes one whenever the device becomes
// present.
#include <QString>
#include <functional>
#include <memory>

class IVonta3TempProject {
public:
    virtual ~IVonta3TempProject() = default;
    virtual void SetName(const QString &name) = 0;
    virtual QString Name() const = 0;
    virtual QString ConfigFile() const = 0;
    virtual void SetConfigFile(const QString &fileName) = 0;
    virtual bool HasGsmNode() const = 0;
    virtual void SetGsmNode(bool present) = 0;
};

// An in-memory temporary project, used until the project layer binds its own.
class TPlainVonta3TempProject : public IVonta3TempProject {
public:
    explicit TPlainVonta3TempProject(QString file) : file_(std::move(file)) {}
    void SetName(const QString &name) override { name_ = name; }
    QString Name() const override { return name_; }
    QString ConfigFile() const override { return cfg_; }
    void SetConfigFile(const QString &fileName) override { cfg_ = fileName; }
    bool HasGsmNode() const override { return gsm_; }
    void SetGsmNode(bool present) override { gsm_ = present; }
    QString ProjectFile() const { return file_; }

private:
    QString file_, name_, cfg_;
    bool gsm_ = false;
};

using TVonta3TempProjectFactory = std::function<std::unique_ptr<IVonta3TempProject>(const QString &projectFile)>;

// Lays out a connected device's temporary project file afresh (its folder
// made, an old file removed, [General] "DeviceType" written) and makes the
// project over it, named after the device.
std::unique_ptr<IVonta3TempProject> MakeDeviceTempProject(const QString &projectFile, int deviceType,
                                                          const QString &deviceName,
                                                          const TVonta3TempProjectFactory &factory);
