#pragma once
// The program-wide flags of the device manager that the main window holds:
// the decoding flag (a depth, so that a nested decoder cannot clear the
// outer one's), the identification-received flag and the remembered kernel
// state of the status display.
#include "manager/core/vonta3/Vonta3Displays.h"

#include <QObject>
#include <functional>

class TDeviceFlags : public QObject, public IDeviceStatus {
    Q_OBJECT
public:
    using QObject::QObject;

    bool Decoding() const { return decodingDepth_ > 0; }
    bool IdentificationReceived() const { return identificationReceived_; }
    void SetIdentificationReceived(bool on) override
    {
        identificationReceived_ = on;
        emit Changed();
    }
    // The status display's remembered kernel state (-1 none).
    int RememberedKernelState = -1;

    // The main window's status display (THlavni.UpdateDeviceStatus).
    std::function<void()> OnUpdateDeviceStatus;
    void UpdateDeviceStatus() override
    {
        if (OnUpdateDeviceStatus)
            OnUpdateDeviceStatus();
    }

    class TDecodingScope {
    public:
        explicit TDecodingScope(TDeviceFlags &flags) : flags_(flags) { ++flags_.decodingDepth_; }
        ~TDecodingScope() { --flags_.decodingDepth_; }
        TDecodingScope(const TDecodingScope &) = delete;
        TDecodingScope &operator=(const TDecodingScope &) = delete;

    private:
        TDeviceFlags &flags_;
    };

signals:
    void Changed();

private:
    int decodingDepth_ = 0;
    bool identificationReceived_ = false;
};
