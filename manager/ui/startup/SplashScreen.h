#pragma once
// The splash form of Zambor's start: the picture, the version and its date,
// the beta label and the progress of the start.
#include "manager/core/link/Timer.h"

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

class TSplashScreen : public QWidget {
    Q_OBJECT
public:
    // version and date: "FileVersion" and "Datum" of the program's version block.
    TSplashScreen(const QString &version, const QString &date, QWidget *parent = nullptr);

    void SetProgress(int position);
    int Progress() const { return ProgressBar->value(); }
    void SetBetaVisible(bool visible) { LAB_BetaVersion->setVisible(visible); }
    // The window that the closing enables.
    void SetMainWindow(QWidget *w) { mainWindow_ = w; }
    const QImage &Picture() const { return picture_; }

    QLabel *LAB_Verze;
    QLabel *LAB_ZeDne;
    QLabel *LAB_BetaVersion;
    QProgressBar *ProgressBar;
    TTimer *CloseTim;

    // The picture of the splash (also the about box's background).
    static QImage LoadPicture();

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void CloseTimTimer();

    QImage picture_;
    QWidget *mainWindow_ = nullptr;
};
