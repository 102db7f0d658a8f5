// TEasyGraph, the chart control of the trend window: series of (X, Y) points
// drawn as lines with axes, grid and numbers, zoom and pan with the mouse
// (animated), and a small window with the value under the mouse.
#pragma once

#include "debugger/chart/EasyGraphMath.h"
#include "debugger/chart/EasyGraphSeries.h"

#include <QColor>
#include <QImage>
#include <QLine>
#include <QPoint>
#include <QPointer>
#include <QVector>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;
class TEasyGraph;

// Draws pen operations with a painter, every line on its own (a polyline
// would leave out pixels at its joins). When the painter draws aliased, opaque
// and untransformed into an image through a rectangular clip (the chart's own
// render), vertical lines, which are most lines of a dense series, and
// horizontal ones (grid, frames) are set in the image directly: such an
// aliased line covers exactly the pixels from one end to the other.
class TEGPainterSink
{
public:
    explicit TEGPainterSink(QPainter &p);
    ~TEGPainterSink();
    TEGPainterSink(const TEGPainterSink &) = delete;
    TEGPainterSink &operator=(const TEGPainterSink &) = delete;
    void operator()(const TEGPenOp &op);
    void Flush();
    // Whether vertical lines go straight into the image.
    bool Direct() const { return m_bits != nullptr; }
    // Off: every line through the painter (to compare both ways of drawing).
    static void SetDirectAllowed(bool allowed);

private:
    void VerticalLine(int x, int y0, int y1);
    void HorizontalLine(int y, int x0, int x1);

    static constexpr size_t BatchSize = 4096;
    static bool s_directAllowed;
    QPainter &m_p;
    QPoint m_pen;
    std::vector<QLine> m_lines;
    // The image's pixels, row length and clip (inclusive) of the direct path.
    uchar *m_bits = nullptr;
    qsizetype m_bytesPerLine = 0;
    QRect m_clip;
    quint32 m_pixel = 0;
};

enum TBgStyle { bgsSolid, bgsLineHoriz, bgsLineVert, bgsImageStretch, bgsImageTile };
enum TBorderStyle { bstNone, bstSingle, bstRaised, bstLowered };
enum TGridStyle { gsNone, gsXAxis, gsYAxis, gsAxises, gsXGrid, gsYGrid, gsFull };
enum TMouseAction { maNone, maRight, maShift, maCtrl, maAlt };
enum TEGQuadrant { egqAll, egqFirst, egqSecond, egqThird, egqFourth, egqRight, egqLeft };

// The zoom animation. It runs on the main thread, stepped by a timer: each
// bound moves linearly from start to target over the zoom time, the first
// frame advanced by the chart's last render duration.
class TZoomThread : public QObject
{
    Q_OBJECT
public:
    static constexpr int StepInterval = 16; // ms between frames

    TZoomThread(TEasyGraph *chart, const TEGVisibleRect &from, const TEGVisibleRect &to, int zoomTime);

    // Shows the first frame and starts the timer for the rest.
    void Start();
    // One frame at the chart's clock; false once the target has been shown.
    bool Step();
    bool Finished() const { return m_finished; }
    const TEGVisibleRect &Target() const { return m_to; }

private:
    TEasyGraph *m_chart;
    TEGVisibleRect m_from, m_to;
    int m_zoomTime;
    qint64 m_startTick = 0;
    qint64 m_startElapsed = 0;
    bool m_finished = false;
    QTimer m_timer;
};

// What the value hint shows.
struct TEGHintContent
{
    QString x;
    QString y;
    bool hasSeries = false;
    QColor colour;
    QString name;
    bool operator==(const TEGHintContent &) const = default;
};

// The borderless window of the value hint; it never takes the focus.
class TEGHintForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HintWidth = 125;
    static constexpr int HintHeight = 50;

    explicit TEGHintForm(QWidget *parent);
    void SetContent(const TEGHintContent &content);
    const TEGHintContent &Content() const { return m_content; }
    // The window's picture, as it is painted.
    const QImage &Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TEGHintContent m_content;
    QImage m_picture;
};

class TEasyGraph : public QWidget
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TEasyGraph *)>;
    using TEGLabelingEvent = std::function<void(TEasyGraph *, QString &text, double value)>;
    using TClock = std::function<qint64()>;

    // Mouse state bits.
    enum : int { msClickZoom = 1, msPan = 2, msBand = 4, msHint = 8 };

    explicit TEasyGraph(QWidget *parent = nullptr);
    ~TEasyGraph() override;

    TSeries &Series() { return m_series; }
    const TSeries &Series() const { return m_series; }

    const TEGVisibleRect &VisibleRect() const { return m_vis; }
    // Ignored when a range is empty or a bound is not finite; bounds given the
    // wrong way round are swapped.
    void SetVisibleRect(const TEGVisibleRect &rect);
    // Date-time of XMin and XMax (with HorizIsDateTime).
    const QDateTime &DateTimeMin() const { return m_dtMin; }
    const QDateTime &DateTimeMax() const { return m_dtMax; }

    // Nestable; while above 0 series changes do not repaint, and the EndUpdate
    // that brings the count to 0 paints at once.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }
    class TUpdateGuard
    {
    public:
        explicit TUpdateGuard(TEasyGraph &g) : m_g(g) { m_g.BeginUpdate(); }
        ~TUpdateGuard() { m_g.EndUpdate(); }
        TUpdateGuard(const TUpdateGuard &) = delete;
        TUpdateGuard &operator=(const TUpdateGuard &) = delete;

    private:
        TEasyGraph &m_g;
    };

    // ---- properties ----
    double AspectRatio() const { return m_aspectRatio; }
    void SetAspectRatio(double v);
    const QString &BgImage() const { return m_bgImage; }
    void SetBgImage(const QString &v);
    TBgStyle BgStyle() const { return m_bgStyle; }
    void SetBgStyle(TBgStyle v);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle v);
    TBorderStyle GraphBorder() const { return m_graphBorder; }
    void SetGraphBorder(TBorderStyle v);
    QColor ColorBg() const { return m_colorBg; }
    void SetColorBg(const QColor &v);
    QColor ColorBg2() const { return m_colorBg2; }
    void SetColorBg2(const QColor &v);
    QColor ColorGrid() const { return m_colorGrid; }
    void SetColorGrid(const QColor &v);
    QColor ColorAxis() const { return m_colorAxis; }
    void SetColorAxis(const QColor &v);
    QColor ColorBorder() const { return m_colorBorder; }
    void SetColorBorder(const QColor &v);
    QColor ColorNumb() const { return m_colorNumb; }
    void SetColorNumb(const QColor &v);
    TGridStyle GridStyle() const { return m_gridStyle; }
    void SetGridStyle(TGridStyle v);
    bool MaintainRatio() const { return m_maintainRatio; }
    void SetMaintainRatio(bool v);
    bool NumbHoriz() const { return m_numbHoriz; }
    void SetNumbHoriz(bool v);
    bool NumbVert() const { return m_numbVert; }
    void SetNumbVert(bool v);
    bool HorizIsDateTime() const { return m_horizIsDateTime; }
    void SetHorizIsDateTime(bool v);
    // Base of the date-time X values, in days from 30 December 1899.
    double DateTimeBase() const { return m_dateTimeBase; }
    void SetDateTimeBase(double days);
    TMouseAction MouseZoom() const { return m_mouseZoom; }
    void SetMouseZoom(TMouseAction v);
    TMouseAction MousePan() const { return m_mousePan; }
    void SetMousePan(TMouseAction v);
    TMouseAction MouseFuncHint() const { return m_mouseFuncHint; }
    void SetMouseFuncHint(TMouseAction v);
    TEGQuadrant Quadrant() const { return m_quadrant; }
    void SetQuadrant(TEGQuadrant v);
    int ZoomTime() const { return m_zoomTime; }
    void SetZoomTime(int ms);
    void SetOnXLabeling(TEGLabelingEvent e);
    void SetOnYLabeling(TEGLabelingEvent e);

    // Called synchronously inside the call that caused them.
    TNotifyEvent OnChange;
    TNotifyEvent OnVisChange;

    // ---- rendering ----
    // Renders the whole chart at the control's size into image.
    void renderTo(QImage &image);
    // The plot rectangle for the control's present size and settings.
    TEGPlotRect PlotRect() const;
    qint64 LastRenderDuration() const { return m_lastRenderMs; }
    int RenderCount() const { return m_renderCount; }

    // Milliseconds of a monotonic clock, for the render duration and the animation.
    void SetClock(TClock clock);
    qint64 Now() const { return m_clock(); }

    // ---- gestures ----
    int MouseState() const { return m_mouseState; }
    TZoomThread *ZoomAnimation() const { return m_zoom; }
    TEGHintForm *HintForm() const { return m_hint; }
    // The view of the series (the legend) bound to the chart; binding
    // another lets the previous one go.
    IEGSeriesView *Legend() const { return m_legend; }
    void BindLegend(IEGSeriesView *view);
    // Zooms to the band between two pixel corners; a band without width or
    // height zooms in by 2 round the centre.
    void ZoomToRectangle(const QPoint &a, const QPoint &b);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TZoomThread;
    void PropertyChanged(bool rebuildBackground = false);
    template <class T> void SetProp(T &field, const T &value, bool rebuildBackground = false);
    void SeriesChanged(TPoints *series, TPoints::TChange what);
    void SetVisibleNow(const TEGVisibleRect &rect, bool paint);
    void PaintNow();
    void UpdateDateTimeBounds();
    void ZoomTo(const TEGVisibleRect &target);
    void ZoomStep(const TEGVisibleRect &rect, bool last);
    void EndGesture();
    void UpdateValueHint(const QPoint &pos);

    TEGPlotRect LayoutPlotRect(const QRect &inner) const;
    QRect InnerRect() const;
    void RenderChart(QImage &image, qreal dpr);
    void PaintBackground(QPainter &p, const QSize &pixels);
    QRect DrawFrame(QPainter &p, const QRect &r, TBorderStyle style) const;
    void DrawGridAndNumbers(QPainter &p, const TEGPlotRect &plot, const QRect &inner);
    void DrawSeries(QPainter &p, const TEGPlotRect &plot);
    QString XText(double v, int decimals) const;
    QString YText(double v, int decimals) const;

    TSeries m_series;
    TEGVisibleRect m_vis;
    QDateTime m_dtMin, m_dtMax;

    double m_aspectRatio = 1;
    QString m_bgImage;
    TBgStyle m_bgStyle = bgsSolid;
    TBorderStyle m_borderStyle = bstNone;
    TBorderStyle m_graphBorder = bstLowered;
    QColor m_colorBg, m_colorBg2;
    QColor m_colorGrid = QColor(128, 128, 128);
    QColor m_colorAxis = QColor(0, 0, 0);
    QColor m_colorBorder = QColor(0, 0, 0);
    QColor m_colorNumb = QColor(0, 0, 0);
    TGridStyle m_gridStyle = gsFull;
    bool m_maintainRatio = false;
    bool m_numbHoriz = true;
    bool m_numbVert = true;
    bool m_horizIsDateTime = false;
    double m_dateTimeBase = 0;
    TMouseAction m_mouseZoom = maRight;
    TMouseAction m_mousePan = maRight;
    TMouseAction m_mouseFuncHint = maShift;
    TEGQuadrant m_quadrant = egqAll;
    int m_zoomTime = 200;
    TEGLabelingEvent m_onXLabeling, m_onYLabeling;

    bool m_fullRedraw = true;
    bool m_bgRebuild = true;
    QImage m_image;      // the rendered chart
    QImage m_background; // the gradient, or the loaded picture
    bool m_bgLoaded = false;
    qint64 m_lastRenderMs = 0;
    int m_renderCount = 0;
    int m_updateCount = 0;
    TClock m_clock;

    int m_mouseState = 0;
    Qt::MouseButton m_gestureButton = Qt::NoButton;
    int m_moveCount = 0;
    QPoint m_lastPos;
    QPoint m_bandA, m_bandB;
    bool m_hintHidden = false;
    bool m_trackingBefore = false;

    TZoomThread *m_zoom = nullptr;
    TEGHintForm *m_hint = nullptr;
    IEGSeriesView *m_legend = nullptr;
};
