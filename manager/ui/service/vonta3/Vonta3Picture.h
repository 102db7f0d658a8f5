#pragma once
// The front of a Vonta3 station as the hardware-test window shows it behind
// its lamps: our own drawing of the enclosure, the terminal strips, the two
// serial ports and the jumper field, with the captions the window places
// beside its lamps. The jumper and switch images are small widgets of their
// own that the window shows while a jumper is fitted or a switch is ON.
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

class TVonta3Picture : public QWidget {
    Q_OBJECT
public:
    explicit TVonta3Picture(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {540, 400}; }
    // A caption drawn with its top left corner at the point.
    void AddCaption(QPoint at, const QString &text);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    struct TCaption {
        QPoint at;
        QString text;
    };
    QList<TCaption> captions_;
};

// A fitted jumper (a cap over two pins) or a slide switch in its ON place.
class TJumperImage : public QWidget {
    Q_OBJECT
public:
    enum Kind { Jumper, Switch };
    explicit TJumperImage(Kind kind, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Kind kind_;
};
