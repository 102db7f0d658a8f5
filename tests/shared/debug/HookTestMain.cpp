// GoogleTest main inside the hooked application object, offscreen.
#include "shared/debug/ui/JUXApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Set before the application object is constructed, because Qt picks its platform plugin
    // there; a value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TJUXQApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Zambor"));
    app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
