// Any bytes as a change file: read whole or refused with a reason and an
// empty document.
#include "shared/richtext/RtfReader.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    QTextDocument doc;
    QString error;
    const bool ok = ReadRtf(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &doc, &error);
    if (!ok && (error.isEmpty() || !doc.isEmpty()))
        std::abort();
    return 0;
}
