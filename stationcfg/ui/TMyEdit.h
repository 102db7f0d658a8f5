#pragma once
// One-line number field: takes only keys that keep a valid number within its
// limits, and keeps the number as integer, float, byte and word.
#include "stationcfg/core/NumericText.h"

#include <QLineEdit>

class TMyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMyEdit(QWidget *parent = nullptr);

    // Integer field min .. max with at most maxLength characters.
    void SetIntegerField(int min, int max, int maxLength);

    int Min() const { return limits_.min; }
    int Max() const { return limits_.max; }
    double Minf() const { return limits_.minf; }
    double Maxf() const { return limits_.maxf; }
    bool IsFloat() const { return kind_ == TEditKind::Float; }
    bool IsHex() const { return kind_ == TEditKind::Hex; }
    void SetMin(int v) { limits_.min = v; }
    void SetMax(int v) { limits_.max = v; }
    void SetMinf(double v) { limits_.minf = v; }
    void SetMaxf(double v) { limits_.maxf = v; }
    void SetIsFloat(bool on);
    void SetIsHex(bool on);

    int Value() const { return value_; }
    float FloatValue() const { return floatValue_; }
    uint8_t ByteValue() const { return uint8_t(value_); }
    uint16_t WordValue() const { return uint16_t(value_); }

    // Shows the number as decimal text.
    void SetValue(int v) { setText(QString::number(v)); }

    // Hex text to integer; an invalid text shows the hex error box and gives 0.
    static int HexToInt(const QString &text);

signals:
    void Changed();           // after the values follow a new text
    void Clicked();           // after the whole text is selected
    void KeyPressed(QChar ch); // after a key passed the filter

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Change();
    TEditKind Kind() const { return kind_; }

    TEditKind kind_ = TEditKind::Integer;
    TEditLimits limits_;
    int value_ = 0;
    float floatValue_ = 0;
    QString lastGoodText_;
    bool correcting_ = false;
};
