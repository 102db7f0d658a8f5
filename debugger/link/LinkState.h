#pragma once
// What the device manager has told the debugger: the listing to debug, the
// way it reaches the device, the device kind, the project and whether the
// device is ready for debugging.
#include <QString>

namespace norvik {

struct TLinkState {
    QString listingPath; // empty: no listing loaded
    bool direct = false; // serial port or service COM server; false over the communication server
    int deviceKind = 0;  // 0 Vonta3, 1 Mobr3
    QString projectName;
    bool connected = false;
};

// The four items of an mkInit text: missing items are empty, a second item
// other than "-1" is false, a third that is not a decimal number is the
// unknown kind -1.
struct TInitItems {
    QString listingPath;
    bool direct = false;
    int deviceKind = -1;
    QString projectName;
};
TInitItems ParseInitItems(const QString &text);

} // namespace norvik
