/*
 * Links a channel to a simulated device inside one process. Write hands bytes straight to the
 * device, and the device's Output signal returns through onOutput as stream bytes or packets,
 * depending on the mode. Both directions need the carrier open: writes fail with -1 and device
 * output is dropped while it is closed.
 */
#include "tests/sim/carrier/Carrier.h"

#include "tests/sim/Device.h"

namespace sim {

Carrier::Carrier(Device *device, QString name, Mode mode, QObject *parent)
    : ITransport(parent), name_(std::move(name)), mode_(mode)
{
    SetDevice(device);
}

void Carrier::SetDevice(Device *device)
{
    if (device_)
        disconnect(device_, nullptr, this, nullptr);
    device_ = device;
    if (device_)
        connect(device_, &Device::Output, this, &Carrier::onOutput);
}

void Carrier::onOutput(const QByteArray &bytes)
{
    if (!open_)
        return;
    if (mode_ == Mode::Stream)
        emit BytesReceived(bytes);
    else
        emit PacketReceived(bytes);
}

bool Carrier::Open()
{
    if (failOpen)
        return false;
    if (!open_) {
        open_ = true;
        ++openCount;
        emit Opened();
    }
    return true;
}

void Carrier::Close()
{
    if (!open_)
        return;
    open_ = false;
    ++closeCount;
    emit Closed();
}

qint64 Carrier::Write(const QByteArray &bytes)
{
    if (!open_)
        return -1;
    writes.append(bytes);
    QByteArray taken = bytes;
    // The log above keeps the full bytes, while the device and the return value see the shortened
    // ones: a 10-byte write reports 9.
    if (shortWrites > 0 && !taken.isEmpty()) {
        --shortWrites;
        taken.chop(1);
    }
    if (device_)
        device_->Receive(taken);
    return taken.size();
}

} // namespace sim
