#pragma once
// TDlg_Graph, the trend window: a list of variables with their current
// values, each plotted as one series in two charts that share the time
// axis; while recording is on the values are sampled at a fixed period,
// added to the charts and appended to a trend file in "Grafy\" beside the
// listing. A trend file can be loaded back and viewed in the same charts.
#include "debugger/plc/SessionInterfaces.h"
#include "debugger/trend/TrendRecorder.h"
#include "debugger/trend/TrendSample.h"
#include "debugger/ui/EmiStringGrid.h"

#include <QColor>
#include <QDialog>
#include <QMap>
#include <QSet>
#include <QTimer>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QToolButton;
class TEGLegendList;
class TEasyGraph;

namespace norvik {

class TNorvikSession;

// The colours new series take, in this order.
QList<QColor> TrendPalette();
// The first palette colour no series has; black when all are taken.
QColor TrendSeriesColour(const QList<QColor> &taken);

class TDlg_Graph : public QDialog, public IWordIndexSource {
    Q_OBJECT
public:
    explicit TDlg_Graph(TNorvikSession &session, QWidget *parent = nullptr);
    ~TDlg_Graph() override;

    // Adds a variable row and its series (the duplicate message when the key
    // is there already).
    void AddTrendVariable(const QString &key, const QString &name);
    // Refreshes the value column from the memory image, adding the word
    // indexes the variables need.
    void RefreshTrendValues(std::set<int> &indexes);
    // While shown, or hidden while recording.
    void CollectWordIndexes(std::set<int> &indexes, TPurpose purpose) override;
    bool Recording() const;
    // The end of the program: the trend file is closed.
    void CloseTrendFile();
    // One sample (the sampling timer's tick).
    void SamplingTimTimer();
    // Loads a trend file into the charts and shows it; false when it cannot
    // be read, or when a damaged line ended the reading (what came before it
    // stays shown).
    bool LoadGraphFromFile(const QString &path);
    bool ViewingFile() const;
    // The listing's folder + "Grafy".
    QString GraphFolder() const;
    TTrendRecorder &Recorder() { return recorder_; }
    // The variable key of each row (row 0, the title, holds nothing).
    const QStringList &Keys() const { return keys_; }
    // The rows as the samples take them.
    std::vector<TTrendRow> Rows() const;

    // --- what the window needs from outside --------------------------------
    // The add-variable dialog, giving each chosen variable (key, name) to add.
    using TAddVariable = std::function<void(const QString &key, const QString &name)>;
    std::function<void(const TAddVariable &add)> AddVariableDialog;
    std::function<void(const QString &key, const QString &name)> ChangeVariable;
    std::function<bool()> ValueHintsShown = [] { return true; };
    // Norvik's log (kinds as ILogSink).
    std::function<void(const QString &text, int kind)> Log;

    // --- handlers ---------------------------------------------------------------
    void CB_ActiveClick();
    void CB_ShowSecondGraphClick();
    void CB_AutoMoveClick();
    void SamplingValChange();
    void Butt_AddNewVariableClick();
    void Butt_RemoveSelVariableClick();
    void Butt_LoadGraphFromFileClick();
    void XiButton1Click();
    void GraphViewClick();
    void LegendListClick();
    // A double click at a point of the grid's viewport.
    void GraphViewDblClick(const QPoint &pos);
    void GraphViewMouseMove(const QPoint &pos);
    // A view button by its name (Butt_LookLeft ... Butt_ZoomVertMinus_G2).
    QToolButton *ViewButton(const QString &name) const { return viewButtons_.value(name); }

    TEmiStringGrid *GraphView;
    TEmiStringGrid *GraphViewFromFile;
    TEmiStringGrid *EmiStringGrid1;
    TEGLegendList *LegendList;
    QCheckBox *CB_Active;
    QDoubleSpinBox *SamplingVal;
    QCheckBox *CB_AutoMove;
    QCheckBox *CB_LockLefSide;
    QCheckBox *CB_ShowSecondGraph;
    QPushButton *Butt_AddNewVariable;
    QPushButton *Butt_RemoveSelVariable;
    QPushButton *Butt_LoadGraphFromFile;
    QProgressBar *ProgressBar1;
    QWidget *Panel_LoadedFromFile;
    QPushButton *XiButton1;
    QSplitter *Splitter;
    TEasyGraph *EasyGraph;
    TEasyGraph *EasyGraph1;
    QTimer SamplingTim;

signals:
    void VisibilityChanged(bool visible);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildPanel();
    QToolButton *viewButton(const QString &name, const QString &hint, const QString &text, TEasyGraph *chart,
                            double xMin, double xMax, double yMin, double yMax);
    void AddTrendSeries(const QString &name);
    void clearSeries();
    void addSeriesOfRows();
    void setFirstHorizontalRange(double from, double to);
    void visChanged(TEasyGraph *from, TEasyGraph *to);
    void stopRecording();
    int variableCount() const;
    void cellColor(int row, TCanvasFont &font, QBrush &brush, int col);

    TNorvikSession &session_;
    QStringList keys_;
    TTrendRecorder recorder_;
    QSet<QString> skipLogged_;
    QMap<QString, QToolButton *> viewButtons_;
    QList<QToolButton *> secondChartButtons_;
    int secondChartHeight_ = 162;
    // Set while one chart gives the other its time axis.
    bool following_ = false;
    int hintRow_ = -1;
};

} // namespace norvik
