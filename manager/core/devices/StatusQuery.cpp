/*
 * Composes one status request from a snapshot of device and window state. It keeps nothing between
 * calls and sends nothing; the caller queues the bytes and sets its timer to the period.
 */
#include "manager/core/devices/StatusQuery.h"

TStatusQuery ComposeStatusQuery(const TStatusQueryInput &in)
{
    TStatusQuery q;
    const bool pelvak = in.comm == TCommType::Pelvak;
    switch (in.family) {
    case TDeviceType::Vonta3: {
        q.kind = 'E';
        QByteArray codes;
        if (in.kernelRunning) {
            // The test window goes first: if it is open with empty codes, the module window's
            // codes are not used instead.
            if (in.testOrCalibOpen)
                codes = in.testQueryCodes;
            else if (in.moduleCalibOpen)
                codes = in.moduleQueryCodes;
        }
        q.request = QByteArrayLiteral("seg") + codes;
        q.hasQueryCodes = !codes.isEmpty();
        if (in.gsmInfoSupported && in.hasGsmNode)
            q.gsmRequest = QByteArrayLiteral("\\");
        q.periodMs = q.hasQueryCodes ? 300 : 1200;
        // Overrides the choice above: query codes give 300 ms, but over Pelvak a setting of 500
        // makes it 500.
        if (pelvak)
            q.periodMs = in.pelvakPeriodMs;
        break;
    }
    case TDeviceType::Mobr3:
        q.kind = 0xFF;
        q.request = QByteArray("\xA0\x03", 2);
        q.periodMs = pelvak ? in.pelvakPeriodMs : 1200;
        break;
    case TDeviceType::QOX01:
        q.kind = 'F';
        q.request = QByteArray("\x80\x60\xFF", 3);
        if (in.kernelRunning)
            q.request += QByteArray("\x80\x54\x56\xFF", 4);
        // Parts are appended in a fixed order. A running kernel with only the calibration window
        // open gives 3 + 4 + 3 = 10 bytes and 300 ms; the status window alone leaves 1200 ms.
        if (in.qoxTestOpen || in.qoxActDataOpen)
            q.request += char(0x36);
        if (in.qoxTestOpen)
            q.request += QByteArray("\x80\x12\x14\x16\x22\x24\x34\x42\xFF", 9);
        else if (in.qoxCalibOpen)
            q.request += QByteArray("\x80\x24\xFF", 3);
        if (in.qoxActDataOpen)
            q.request += char(0x30);
        if (in.qoxStatusOpen)
            q.request += char(0x37);
        q.periodMs = in.kernelRunning && (in.qoxTestOpen || in.qoxCalibOpen || in.qoxActDataOpen) ? 300 : 1200;
        break;
    }
    return q;
}
