/*
 * Opens the main, station and property forms on a sample configuration, renders each into a
 * picture and saves it as a PNG. The checks cover only a minimum size, a successful save and the
 * absence of messages; the layout itself is left to the eye. The forms must be brought to a filled
 * state before they are grabbed.
 */
#include "stationcfg/ui/TFProperty.h"
#include "stationcfg/ui/TFStation.h"
#include "stationcfg/ui/THlavni.h"
#include "stationcfg/ui/TStelkoForms.h"
#include "tests/stationcfg/StelkoTestData.h"
#include "tests/stationcfg/ui/RecordingDialogs.h"

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Pictures of the forms, for a look at their layout (kept in the build tree).
TEST(StelkoScreens, FormsDrawWithTheirWholeContent)
{
    // Declared before the forms, so it is destroyed after them and can record messages from their
    // whole life.
    kavor::test::RecordingDialogs dialogs;
    TStelkoForms forms({kavor::test::StelkoDataFile(QStringLiteral("station-v5.S19"))});
    forms.Hlavni()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forms.Hlavni()));
    forms.Hlavni()->L_KonfigSTClick();
    forms.FStation()->SelectRow(1);
    forms.Hlavni()->Label33Click();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screens"));
    QDir().mkpath(dir);
    const std::pair<QWidget *, const char *> shots[] = {
        {forms.Hlavni(), "stelko-main.png"}, {forms.FStation(), "stelko-station.png"},
        {forms.FProperty(), "stelko-property.png"}};
    for (auto [w, name] : shots) {
        const QPixmap p = w->grab();
        EXPECT_GT(p.width(), 200) << name;
        EXPECT_GT(p.height(), 150) << name;
        EXPECT_TRUE(p.save(dir + QLatin1Char('/') + QString::fromLatin1(name)));
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace
