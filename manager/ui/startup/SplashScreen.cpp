/*
 * Shows a frameless window that stays on top and paints the decoded picture, or a plain blue
 * ground when there is none, beneath its labels and a progress bar. The start moves the bar with
 * SetProgress. When CloseTim fires, its handler enables the window given to SetMainWindow, if
 * there is one, and hides the splash.
 */
#include "manager/ui/startup/SplashScreen.h"

#include "manager/ui/startup/JpegImage.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

// The pictures live in the library's resources, which a static library
// must register itself.
static void initResources()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, hence this global function. The static
    // local runs it at the first call only.
    static const bool done = [] {
        Q_INIT_RESOURCE(zambor);
        return true;
    }();
    (void)done;
}

// A picture that cannot be opened gives a null image, which paintEvent replaces by the blue
// ground.
QImage TSplashScreen::LoadPicture()
{
    initResources();
    QFile file(QStringLiteral(":/zambor/splash.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeJpeg(file.readAll());
}

TSplashScreen::TSplashScreen(const QString &version, const QString &date, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(LoadPicture())
{
    setObjectName(QStringLiteral("SplashScreen"));
    setFixedSize(549, 340);
    setCursor(Qt::WaitCursor);

    LAB_Verze = new QLabel(version, this);
    LAB_ZeDne = new QLabel(date, this);
    for (QLabel *l : {LAB_Verze, LAB_ZeDne}) {
        l->setStyleSheet(QStringLiteral("color: white;"));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Both labels end at x = 300 + 235 = 535, 14 pixels from the right edge.
        l->setGeometry(300, l == LAB_Verze ? 280 : 300, 235, 18);
    }
    LAB_BetaVersion = new QLabel(QStringLiteral("Testovací\r\nBETA VERZE").replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    LAB_BetaVersion->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 16pt;"));
    LAB_BetaVersion->setAlignment(Qt::AlignCenter);
    LAB_BetaVersion->setGeometry(360, 200, 170, 60);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    // 332 + 8 = 340, so the bar lies on the bottom edge.
    ProgressBar->setGeometry(0, 332, 549, 8);

    CloseTim = new TTimer(100, this);
    connect(CloseTim, &TTimer::Timeout, this, &TSplashScreen::CloseTimTimer);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TSplashScreen::resizeEvent(QResizeEvent *)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5, 5); // corners of 10 x 10
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void TSplashScreen::SetProgress(int position)
{
    ProgressBar->setValue(position);
}

void TSplashScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (picture_.isNull())
        p.fillRect(rect(), QColor(0x1d, 0x3f, 0x6e));
    else
        p.drawImage(rect(), picture_);
}

void TSplashScreen::showEvent(QShowEvent *)
{
    // Paints at once, where update() would wait for the event loop.
    repaint();
}

void TSplashScreen::CloseTimTimer()
{
    // Stopped first, so one tick closes the splash.
    CloseTim->Stop();
    if (mainWindow_)
        mainWindow_->setEnabled(true);
    hide();
}
