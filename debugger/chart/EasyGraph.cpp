/*
 * Draws a chart of line series into an image and lets the mouse zoom it, pan it and read values
 * from it. Setters and series changes only mark the picture stale; paintEvent then has RenderChart
 * redraw the image, or just copies the one it has. Every move of the visible rectangle, whether
 * from a caller, a pan or an animation step, goes through SetVisibleNow. A gesture lives in
 * m_mouseState from press to release, and while a TZoomThread runs no new gesture or zoom starts.
 * Lines reach the image through TEGPainterSink, which writes straight runs itself where it can and
 * leaves the rest to the painter.
 */
#include "debugger/chart/EasyGraph.h"


#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace {

// Milliseconds since the first call, which starts the timer. The chart uses only differences
// between two readings, so the starting point does not matter.
qint64 MonotonicMs()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// The sample text of the Y numbers' spacing and the vertical room below the plot.
const QString HeightSample = QStringLiteral("Xy");
// Seven digits for the largest step, three decimals.
const QString WidthSample = QStringLiteral("8888888,888");

int AtLeastOne(int v)
{
    return v < 1 ? 1 : v;
}

// One line with the current pen, through the sink so that a vertical one may
// go straight into the image.
void DrawPlainLine(QPainter &p, int x0, int y0, int x1, int y1)
{
    // The sink may hold lines back; its destructor hands them to the painter when this function
    // returns.
    TEGPainterSink sink(p);
    sink(TEGPenOp{TEGPenOpKind::Move, x0, y0});
    sink(TEGPenOp{TEGPenOpKind::Line, x1, y1});
}

} // namespace

// ---------------------------------------------------------------------------
// TZoomThread

TZoomThread::TZoomThread(TEasyGraph *chart, const TEGVisibleRect &from, const TEGVisibleRect &to, int zoomTime)
    : QObject(chart), m_chart(chart), m_from(from), m_to(to), m_zoomTime(zoomTime)
{
    m_timer.setInterval(StepInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
}

// Takes the first step at once and starts the timer only if that step was not already the last
// one.
void TZoomThread::Start()
{
    m_startTick = m_chart->Now();
    // The duration of the last drawing counts as time already spent, so the first picture is a
    // step on the way and not the old view again. With a zoom time of 400 ms and a last drawing of
    // 40 ms the first step stands at a tenth of the way.
    m_startElapsed = m_chart->LastRenderDuration();
    if (Step())
        m_timer.start();
}

// Position comes from the clock and not from counting steps, so slow drawing makes the animation
// coarser but not longer in steps. Returns whether further steps are to follow.
bool TZoomThread::Step()
{
    if (m_finished)
        return false;
    qint64 elapsed = m_startElapsed + (m_chart->Now() - m_startTick);
    const bool last = elapsed >= m_zoomTime;
    if (last) {
        elapsed = m_zoomTime;
        m_finished = true;
        m_timer.stop();
    }
    // The last step uses the target itself, so no rounding from the interpolation remains in the
    // final view. Before it, a limit going from 0 to 10 stands at 2.5 after a quarter of the zoom
    // time.
    TEGVisibleRect r = m_to;
    if (!last) {
        const double t = double(elapsed) / double(m_zoomTime);
        auto lerp = [t](double a, double b) { return a + (b - a) * t; };
        r.XMin = lerp(m_from.XMin, m_to.XMin);
        r.YMin = lerp(m_from.YMin, m_to.YMin);
        r.XMax = lerp(m_from.XMax, m_to.XMax);
        r.YMax = lerp(m_from.YMax, m_to.YMax);
    }
    // On the last step the chart marks this object for deletion with deleteLater, which takes
    // effect only back in the event loop, so the return below still has a living object.
    m_chart->ZoomStep(r, last);
    return !last;
}

// ---------------------------------------------------------------------------
// TEGHintForm

TEGHintForm::TEGHintForm(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // The hint must not take the activation from the window in which the mouse button is being
    // held.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(HintWidth, HintHeight);
    SetContent({});
}

// Paints the whole hint into a picture once per content; paintEvent then only copies it.
void TEGHintForm::SetContent(const TEGHintContent &content)
{
    m_content = content;
    m_picture = QImage(HintWidth, HintHeight, QImage::Format_RGB32);
    const QPalette pal = palette();
    QPainter p(&m_picture);
    p.setFont(font());
    p.fillRect(m_picture.rect(), pal.color(QPalette::Button));
    const int r = HintWidth - 1, b = HintHeight - 1;
    p.setPen(pal.color(QPalette::Light));
    // Light on the left and top edges and dark on the right and bottom ones give the look of a
    // raised panel.
    p.drawLine(0, b, 0, 0);
    p.drawLine(0, 0, r, 0);
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(r, 0, r, b);
    p.drawLine(r, b, 0, b);

    p.setPen(pal.color(QPalette::ButtonText));
    const int lineH = AtLeastOne(QFontMetrics(font()).height());
    p.drawText(QRect(2, 2, 20, lineH), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("X:"));
    p.drawText(QRect(2, 17, 20, lineH), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Y:"));
    p.drawText(QRect(14, 2, HintWidth - 5 - 14, lineH), Qt::AlignRight | Qt::AlignTop, content.x);
    p.drawText(QRect(14, 17, HintWidth - 5 - 14, lineH), Qt::AlignRight | Qt::AlignTop, content.y);
    if (content.hasSeries) {
        // A QRect made from two points includes both of them, so the colour box covers columns 3
        // to 11, nine pixels.
        p.fillRect(QRect(QPoint(3, 31), QPoint(11, b - 2)), content.colour);
        p.drawText(QRect(QPoint(13, 31), QPoint(75, b - 2)), Qt::AlignRight | Qt::AlignTop, content.name);
    }
    p.end();
    update();
}

void TEGHintForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

// ---------------------------------------------------------------------------
// TEasyGraph: state and properties

TEasyGraph::TEasyGraph(QWidget *parent) : QWidget(parent), m_clock(MonotonicMs)
{
    resize(60, 40);
    // Qt then does not erase the widget before painting, which avoids flicker; in return
    // paintEvent has to cover the whole area, as the chart image does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A parent's context menu must not take the right button.
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_colorBg = palette().color(QPalette::Button);
    m_colorBg2 = palette().color(QPalette::Dark);
    m_series.SetChangeEvent([this](TPoints *s, TPoints::TChange what) { SeriesChanged(s, what); });
    UpdateDateTimeBounds();
}

TEasyGraph::~TEasyGraph()
{
    // The animation and the hint are children and go with the chart.
    m_series.SetChangeEvent({});
    // Tells a bound legend to drop its pointer to this chart. The change event is taken away
    // before, so series going down with the chart cannot call back into it.
    BindLegend(nullptr);
}

void TEasyGraph::BindLegend(IEGSeriesView *view)
{
    if (view == m_legend)
        return;
    IEGSeriesView *previous = m_legend;
    // The new view is stored before the old one is told, so a call back into the chart from
    // SeriesListGone finds the binding already changed. Binding the view that is already bound
    // does nothing.
    m_legend = view;
    if (previous)
        previous->SeriesListGone();
}

template <class T> void TEasyGraph::SetProp(T &field, const T &value, bool rebuildBackground)
{
    // An unchanged value causes neither a redraw nor OnChange, so setting a property again from an
    // OnChange handler does not go round for ever.
    if (field == value)
        return;
    field = value;
    PropertyChanged(rebuildBackground);
}

void TEasyGraph::PropertyChanged(bool rebuildBackground)
{
    // The flag stays set until PaintBackground next draws a gradient or a picture; a solid
    // background neither needs nor clears it.
    if (rebuildBackground)
        m_bgRebuild = true;
    m_fullRedraw = true;
    if (OnChange)
        OnChange(this);
    update();
}

// The test is written as !(v > 0) so that it also turns away NaN, for which every comparison is
// false. A refused value leaves the old ratio in place.
void TEasyGraph::SetAspectRatio(double v)
{
    // Only a positive finite ratio means anything.
    if (!(v > 0) || !std::isfinite(v))
        return;
    SetProp(m_aspectRatio, v);
}

void TEasyGraph::SetBgImage(const QString &v)
{
    // The path matters to the cached background only while a picture style is on. With another
    // style it is just stored, and the later SetBgStyle asks for the rebuild.
    SetProp(m_bgImage, v, m_bgStyle == bgsImageStretch || m_bgStyle == bgsImageTile);
}

void TEasyGraph::SetBgStyle(TBgStyle v) { SetProp(m_bgStyle, v, true); }
void TEasyGraph::SetBorderStyle(TBorderStyle v) { SetProp(m_borderStyle, v); }
void TEasyGraph::SetGraphBorder(TBorderStyle v) { SetProp(m_graphBorder, v); }
void TEasyGraph::SetColorBg(const QColor &v) { SetProp(m_colorBg, v, true); }
void TEasyGraph::SetColorBg2(const QColor &v) { SetProp(m_colorBg2, v, true); }
void TEasyGraph::SetColorGrid(const QColor &v) { SetProp(m_colorGrid, v); }
void TEasyGraph::SetColorAxis(const QColor &v) { SetProp(m_colorAxis, v); }
void TEasyGraph::SetColorBorder(const QColor &v) { SetProp(m_colorBorder, v); }
void TEasyGraph::SetColorNumb(const QColor &v) { SetProp(m_colorNumb, v); }
void TEasyGraph::SetGridStyle(TGridStyle v) { SetProp(m_gridStyle, v); }
void TEasyGraph::SetMaintainRatio(bool v) { SetProp(m_maintainRatio, v); }
void TEasyGraph::SetNumbHoriz(bool v) { SetProp(m_numbHoriz, v); }
void TEasyGraph::SetNumbVert(bool v) { SetProp(m_numbVert, v); }
void TEasyGraph::SetMouseZoom(TMouseAction v) { SetProp(m_mouseZoom, v); }
void TEasyGraph::SetMousePan(TMouseAction v) { SetProp(m_mousePan, v); }
void TEasyGraph::SetMouseFuncHint(TMouseAction v) { SetProp(m_mouseFuncHint, v); }
void TEasyGraph::SetZoomTime(int ms) { SetProp(m_zoomTime, ms); }

void TEasyGraph::SetHorizIsDateTime(bool v)
{
    SetProp(m_horizIsDateTime, v);
    UpdateDateTimeBounds();
}

void TEasyGraph::SetDateTimeBase(double days)
{
    if (!std::isfinite(days))
        return;
    SetProp(m_dateTimeBase, days);
    UpdateDateTimeBounds();
}

void TEasyGraph::SetQuadrant(TEGQuadrant v)
{
    m_quadrant = v;
    PropertyChanged();
}

void TEasyGraph::SetOnXLabeling(TEGLabelingEvent e)
{
    // Two std::function objects cannot be compared, so SetProp is of no use here and each call
    // counts as a change.
    m_onXLabeling = std::move(e);
    PropertyChanged();
}

void TEasyGraph::SetOnYLabeling(TEGLabelingEvent e)
{
    m_onYLabeling = std::move(e);
    PropertyChanged();
}

void TEasyGraph::SetClock(TClock clock)
{
    // An empty clock brings back the built-in one, so m_clock can be called without a test.
    m_clock = clock ? std::move(clock) : TClock(MonotonicMs);
}

void TEasyGraph::changeEvent(QEvent *event)
{
    // Font and palette colours are drawn into the cached image, so a plain repaint would show the
    // old ones.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        m_fullRedraw = true;
        update();
    }
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------------------
// Series, visible rectangle, updates

void TEasyGraph::SeriesChanged(TPoints *, TPoints::TChange what)
{
    // A new point changes nothing the legend shows.
    if (what == TPoints::TChange::Look && m_legend)
        m_legend->SeriesLookChanged();
    // The picture is marked stale even inside BeginUpdate and EndUpdate; only the request to paint
    // is held back, and the closing EndUpdate makes up for it.
    m_fullRedraw = true;
    if (OnChange)
        OnChange(this);
    if (m_updateCount == 0)
        update();
}

// Calls nest: after two BeginUpdate the first EndUpdate leaves the count at 1, and the second
// brings it to 0 and paints.
void TEasyGraph::BeginUpdate()
{
    ++m_updateCount;
}

void TEasyGraph::EndUpdate()
{
    // A surplus EndUpdate is ignored, so the count cannot fall below zero and hold back painting
    // later on.
    if (m_updateCount == 0)
        return;
    if (--m_updateCount == 0)
        PaintNow();
}

void TEasyGraph::PaintNow()
{
    m_fullRedraw = true;
    if (m_updateCount > 0)
        return; // the closing EndUpdate paints
    // repaint draws before it returns, where update would only queue a paint. For a hidden chart
    // the stale mark remains, and the first paintEvent after showing it redraws.
    if (isVisible())
        repaint();
}

// Takes limits in either order: XMin 10 and XMax 0 become 0 and 10. A rectangle with no width or
// height, or with a limit that is not finite, is ignored, since the mapping to pixels divides by
// these spans.
void TEasyGraph::SetVisibleRect(const TEGVisibleRect &rect)
{
    if (!rect.IsFinite() || rect.XMin == rect.XMax || rect.YMin == rect.YMax)
        return;
    TEGVisibleRect r = rect;
    if (r.XMin > r.XMax)
        std::swap(r.XMin, r.XMax);
    if (r.YMin > r.YMax)
        std::swap(r.YMin, r.YMax);
    SetVisibleNow(r, true);
}

void TEasyGraph::SetVisibleNow(const TEGVisibleRect &rect, bool paint)
{
    m_vis = rect;
    // The date limits are brought up to date before OnVisChange, so a handler reads times that
    // match the new rectangle.
    UpdateDateTimeBounds();
    m_fullRedraw = true;
    if (OnVisChange)
        OnVisChange(this);
    if (paint)
        PaintNow();
}

void TEasyGraph::UpdateDateTimeBounds()
{
    if (!m_horizIsDateTime)
        return;
    m_dtMin = EGDateTimeOfMinutes(m_dateTimeBase, m_vis.XMin);
    m_dtMax = EGDateTimeOfMinutes(m_dateTimeBase, m_vis.XMax);
}

// ---------------------------------------------------------------------------
// Rendering

QRect TEasyGraph::InnerRect() const
{
    // The same area that DrawFrame returns after drawing the outer border. The two must stay
    // equal, or mouse positions would be mapped with another plot than the one drawn.
    QRect r(0, 0, width(), height());
    if (m_borderStyle != bstNone)
        r.adjust(1, 1, -1, -1);
    return r;
}

// Takes the room for the numbers and the inner frame off the given area. The sides of the result
// are pixels that still belong to the plot, as with QRect::right and QRect::bottom. The room on
// the left depends on a fixed sample text, so the plot does not shift when the numbers grow or
// shrink.
TEGPlotRect TEasyGraph::LayoutPlotRect(const QRect &inner) const
{
    const QFontMetrics fm(font());
    TEGPlotRect plot{inner.left(), inner.top(), inner.right(), inner.bottom()};
    if (m_numbHoriz)
        plot.bottom -= fm.height() + 4;
    if (m_numbVert)
        plot.left += fm.horizontalAdvance(WidthSample) + 4;
    if (m_graphBorder != bstNone) {
        ++plot.left;
        ++plot.top;
        --plot.right;
        --plot.bottom;
    }
    return plot;
}

TEGPlotRect TEasyGraph::PlotRect() const
{
    return LayoutPlotRect(InnerRect());
}

void TEasyGraph::renderTo(QImage &image)
{
    // Draws at one image pixel per widget unit, whatever the screen's ratio is. The widget's own
    // image and its stale mark are left alone.
    RenderChart(image, 1.0);
}

void TEasyGraph::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    // Size in device pixels: a widget of 300 by 200 at a ratio of 1.5 needs an image of 450 by
    // 300. A mismatch below is how a resize or a move to another screen is noticed.
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (!m_fullRedraw && (m_image.size() != pixels || m_image.devicePixelRatio() != dpr))
        m_fullRedraw = true;
    if (m_fullRedraw) {
        RenderChart(m_image, dpr);
        m_fullRedraw = false;
    }
    QPainter p(this);
    if (!m_image.isNull())
        p.drawImage(0, 0, m_image);
    // The zoom rectangle is drawn over the widget and not into the cached image, so dragging it
    // costs a copy and no new rendering.
    if (m_mouseState & msBand) {
        // Inverted outline, like an XOR rectangle.
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.setPen(Qt::white);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(m_bandA, m_bandB).normalized().adjusted(0, 0, -1, -1));
    }
}

// Layers are drawn from back to front: background, outer border, grid with numbers, inner frame
// and the series last, so curves lie above the grid. The time taken is kept for TZoomThread, which
// counts it into its first step.
void TEasyGraph::RenderChart(QImage &image, qreal dpr)
{
    const qint64 started = m_clock();
    ++m_renderCount;
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (pixels.width() <= 0 || pixels.height() <= 0) {
        // Nothing to draw into.
        image = QImage();
        m_lastRenderMs = m_clock() - started;
        return;
    }
    if (image.size() != pixels || image.format() != QImage::Format_RGB32) {
        image = QImage(pixels, QImage::Format_RGB32);
        // A background built for the old size no longer fits the new image.
        m_bgRebuild = true;
    }
    // From here on the painter works in widget units and scales to device pixels itself.
    image.setDevicePixelRatio(dpr);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font());
    PaintBackground(p, pixels);

    const QRect inner = DrawFrame(p, QRect(0, 0, width(), height()), m_borderStyle);
    const TEGPlotRect plot = LayoutPlotRect(inner);
    if (plot.IsUsable()) {
        // Adjusts m_vis itself, so it has to come before the grid and the series, which both map
        // through m_vis. The date limits follow because the rectangle may have changed.
        NormaliseRange(m_vis, m_maintainRatio, m_aspectRatio, plot.SpanX(), plot.SpanY());
        UpdateDateTimeBounds();
        if (m_vis.Width() > 0 && m_vis.Height() > 0) {
            DrawGridAndNumbers(p, plot, inner);
        }
    }
    // The frame lies one pixel outside the plot, on the ring that LayoutPlotRect kept free for it.
    if (m_graphBorder != bstNone)
        DrawFrame(p, QRect(QPoint(plot.left - 1, plot.top - 1), QPoint(plot.right + 1, plot.bottom + 1)),
                  m_graphBorder);
    if (plot.IsUsable() && m_vis.Width() > 0 && m_vis.Height() > 0)
        DrawSeries(p, plot);
    p.end();
    m_lastRenderMs = m_clock() - started;
}

void TEasyGraph::PaintBackground(QPainter &p, const QSize &pixels)
{
    const QRect all(0, 0, width(), height());
    const bool gradient = m_bgStyle == bgsLineHoriz || m_bgStyle == bgsLineVert;
    const bool picture = m_bgStyle == bgsImageStretch || m_bgStyle == bgsImageTile;
    // Gradients are kept as a picture in device pixels and made anew only after a colour, style or
    // size change.
    if (gradient && (m_bgRebuild || m_background.size() != pixels)) {
        m_bgRebuild = false;
        m_background = QImage(pixels, QImage::Format_RGB32);
        const bool horiz = m_bgStyle == bgsLineHoriz;
        const int lines = horiz ? pixels.height() : pixels.width();
        const QColor a = m_colorBg.toRgb(), b = m_colorBg2.toRgb();
        // Channels stepped in fixed point with 20 fractional bits.
        auto stepOf = [lines](int from, int to) { return (int64_t(to - from) * (1 << 20)) / lines; };
        // Going from 0 to 255 over 100 lines, the step is 2673868, and the last line, number 99,
        // shows 252. The division cuts towards zero, so a channel never runs past its end colour
        // in either direction.
        const int64_t sr = stepOf(a.red(), b.red()), sg = stepOf(a.green(), b.green()),
                      sb = stepOf(a.blue(), b.blue());
        int64_t r = int64_t(a.red()) << 20, g = int64_t(a.green()) << 20, bl = int64_t(a.blue()) << 20;
        for (int i = 0; i < lines; ++i) {
            const QRgb c = qRgb(int(r >> 20), int(g >> 20), int(bl >> 20));
            if (horiz) {
                auto *row = reinterpret_cast<QRgb *>(m_background.scanLine(i));
                std::fill(row, row + pixels.width(), c);
            } else {
                for (int y = 0; y < pixels.height(); ++y)
                    reinterpret_cast<QRgb *>(m_background.scanLine(y))[i] = c;
            }
            r += sr;
            g += sg;
            bl += sb;
        }
    } else if (picture && m_bgRebuild) {
        m_bgRebuild = false;
        // The file is read once per rebuild and not on each paint. A missing or unreadable file
        // leaves a null image, and the solid colour below takes over.
        m_background = m_bgImage.isEmpty() ? QImage() : QImage(m_bgImage);
    }
    if (gradient) {
        // With the same ratio as the target the gradient lands pixel on pixel, without scaling.
        m_background.setDevicePixelRatio(p.device()->devicePixelRatioF());
        p.drawImage(0, 0, m_background);
    } else if (picture && !m_background.isNull()) {
        if (m_bgStyle == bgsImageStretch)
            p.drawImage(all, m_background);
        else
            p.drawTiledPixmap(all, QPixmap::fromImage(m_background));
    } else {
        // Solid, or a picture that could not be loaded.
        p.fillRect(all, m_colorBg);
    }
}

// Draws the left and top edges in the first colour and the right and bottom edges in the second,
// which also takes the two corners they share. Returns the area inside the frame, or the rectangle
// unchanged when there is no frame.
QRect TEasyGraph::DrawFrame(QPainter &p, const QRect &r, TBorderStyle style) const
{
    if (style == bstNone)
        return r;
    const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    QColor first, second;
    switch (style) {
    case bstSingle:
        first = second = m_colorBorder;
        break;
    case bstRaised:
        first = palette().color(QPalette::Light);
        second = palette().color(QPalette::Dark);
        break;
    default:
        first = palette().color(QPalette::Dark);
        second = palette().color(QPalette::Light);
        break;
    }
    p.setPen(first);
    DrawPlainLine(p, l, b, l, t);
    DrawPlainLine(p, l, t, rt, t);
    p.setPen(second);
    DrawPlainLine(p, rt, t, rt, b);
    DrawPlainLine(p, rt, b, l, b);
    return r.adjusted(1, 1, -1, -1);
}

// Makes the standard text first and then hands it to the labelling handler by reference, so the
// handler can keep or replace it. The value hint uses the same path as the axis numbers.
QString TEasyGraph::XText(double v, int decimals) const
{
    QString text;
    if (m_horizIsDateTime) {
        const QDateTime dt = EGDateTimeOfMinutes(m_dateTimeBase, v);
        text = EGShortDate(dt) + QLatin1Char(' ') + EGLongTime(dt);
    } else {
        text = EGFormatFixed(v, decimals);
    }
    if (m_onXLabeling)
        m_onXLabeling(const_cast<TEasyGraph *>(this), text, v);
    return text;
}

QString TEasyGraph::YText(double v, int decimals) const
{
    QString text = EGFormatFixed(v, decimals);
    if (m_onYLabeling)
        m_onYLabeling(const_cast<TEasyGraph *>(this), text, v);
    return text;
}

// Both axes work alike: the size of a label goes into the choice of the step, and each line from
// EGGridLines gives an offset in pixels, a grid line and a number.
void TEasyGraph::DrawGridAndNumbers(QPainter &p, const TEGPlotRect &plot, const QRect &inner)
{
    const QFontMetrics fm(font());
    const int textH = AtLeastOne(fm.height());

    // Y: horizontal lines and the numbers left of the plot.
    if (m_gridStyle != gsNone || m_numbVert) {
        const int64_t c = EGGridC(plot.SpanY(), m_vis.Height(), textH);
        const double step = EGGridStep(c);
        // The style decides in two stages: lines says whether this direction is drawn at all, and
        // grid whether lines other than the one at zero are. With gsAxises only the zero line
        // appears, in the axis colour.
        const bool lines = m_gridStyle == gsXAxis || m_gridStyle == gsAxises || m_gridStyle == gsXGrid ||
                           m_gridStyle == gsFull;
        const bool grid = m_gridStyle == gsXGrid || m_gridStyle == gsFull;
        const QRect band(QPoint(inner.left(), inner.top()), QPoint(plot.left - 2, inner.bottom()));
        for (const TEGGridLine &g : EGGridLines(m_vis.YMin, m_vis.YMax, step, plot.SpanY())) {
            // Offsets count upwards from the bottom while screen rows count downwards: bottom 400
            // and offset 50 give row 350.
            const int y = plot.bottom - g.offset;
            if (lines) {
                // Values built from steps can miss zero by a rounding error, so the axis is found
                // with a tolerance.
                const bool axis = std::fabs(g.value) < EGZeroEps;
                if (axis || grid) {
                    p.setPen(axis ? m_colorAxis : m_colorGrid);
                    DrawPlainLine(p, plot.left, y, plot.right, y);
                }
            }
            if (m_numbVert && band.width() > 0) {
                p.save();
                p.setClipRect(band);
                p.setPen(m_colorNumb);
                // The rectangle reaches far to the left so that a long number stays aligned at the
                // plot; the clip then cuts its front end instead of letting it run over the
                // border.
                const QRect textRect(QPoint(inner.left() - 1000, y - textH), QPoint(plot.left - 4, y + textH));
                p.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, YText(g.value, 3));
                p.restore();
            }
        }
    }

    // X: vertical lines and the numbers below the plot.
    if (m_gridStyle != gsNone || m_numbHoriz) {
        double label;
        // Texts from a handler can have any length, so the two end limits are labelled and
        // measured. The handler is therefore called for measuring as well as for drawing.
        if (m_onXLabeling) {
            label = std::max(fm.horizontalAdvance(EGDigitsToEight(XText(m_vis.XMin, 3))),
                             fm.horizontalAdvance(EGDigitsToEight(XText(m_vis.XMax, 3))));
        } else {
            label = fm.horizontalAdvance(EGLabelSampleText(m_vis.XMin, m_vis.XMax));
        }
        // A handler may return an empty text of width 0; the step calculation still gets a
        // positive size.
        label = std::max(label, 1.0);
        const int64_t c = EGGridC(plot.SpanX(), m_vis.Width(), label);
        const double step = EGGridStep(c);
        const bool lines = m_gridStyle == gsYAxis || m_gridStyle == gsAxises || m_gridStyle == gsYGrid ||
                           m_gridStyle == gsFull;
        const bool grid = m_gridStyle == gsYGrid || m_gridStyle == gsFull;
        QFont dtFont(QStringLiteral("Arial"), 7);
        const int dtH = AtLeastOne(QFontMetrics(dtFont).height());
        int bandLeft = m_onXLabeling ? plot.left : plot.left;
        for (const TEGGridLine &g : EGGridLines(m_vis.XMin, m_vis.XMax, step, plot.SpanX())) {
            const int x = plot.left + g.offset;
            if (lines) {
                const bool axis = std::fabs(g.value) < EGZeroEps;
                if (axis || grid) {
                    p.setPen(axis ? m_colorAxis : m_colorGrid);
                    DrawPlainLine(p, x, plot.top, x, plot.bottom);
                }
            }
            if (!m_numbHoriz)
                continue;
            if (!m_onXLabeling)
                bandLeft -= 30;
            const int top = plot.bottom + 2;
            const QRect band(QPoint(bandLeft, top), QPoint(inner.right(), inner.bottom()));
            // The clip lies wholly below the plot, so without the restore at the end of the pass
            // the next grid line would be cut away.
            p.save();
            p.setClipRect(band);
            p.setPen(m_colorNumb);
            if (m_horizIsDateTime && !m_onXLabeling) {
                const QDateTime dt = EGDateTimeOfMinutes(m_dateTimeBase, g.value);
                p.setFont(dtFont);
                // A rectangle 1000 wide around x centres the text on its grid line whatever its
                // length; date and time stand on two rows, 8 pixels apart.
                p.drawText(QRect(x - 500, top, 1000, dtH), Qt::AlignHCenter | Qt::AlignTop, EGShortDate(dt));
                p.drawText(QRect(x - 500, top + 8, 1000, dtH), Qt::AlignHCenter | Qt::AlignTop, EGLongTime(dt));
            } else {
                p.drawText(QRect(x - 500, top, 1000, textH), Qt::AlignHCenter | Qt::AlignTop, XText(g.value, 3));
            }
            p.restore();
        }
    }
}

// Shared by all sinks and read only while one is constructed, so a change does not affect a sink
// that already exists.
bool TEGPainterSink::s_directAllowed = true;

void TEGPainterSink::SetDirectAllowed(bool allowed)
{
    s_directAllowed = allowed;
}

// Decides once whether straight lines may be written into the image. Each failed test returns with
// m_bits unset, and then all drawing goes through the painter. Pen, clip and transform are read
// here, so they must be set before the sink is made and stay the same while it lives.
TEGPainterSink::TEGPainterSink(QPainter &p) : m_p(p)
{
    // The direct path only where it sets the very pixels the painter would.
    if (!s_directAllowed || !p.isActive() || !p.device() || p.device()->devType() != QInternal::Image ||
        !p.paintEngine() || p.paintEngine()->type() != QPaintEngine::Raster)
        return;
    auto *image = static_cast<QImage *>(p.device());
    const QImage::Format format = image->format();
    // These formats store an opaque pixel as the same 32-bit value, so one m_pixel serves for all
    // three.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return;
    const QPen pen = p.pen();
    if (pen.style() != Qt::SolidLine || (pen.widthF() != 0 && pen.widthF() != 1) || pen.capStyle() != Qt::SquareCap ||
        pen.brush().style() != Qt::SolidPattern || !pen.brush().transform().isIdentity() ||
        pen.color().alpha() != 255)
        return;
    // Op coordinates are used as image pixels, which holds only without any transform. An image
    // with a device pixel ratio other than 1 has a scaling one and so takes the painter's way.
    if ((p.renderHints() & QPainter::Antialiasing) || p.compositionMode() != QPainter::CompositionMode_SourceOver ||
        p.opacity() != 1.0 || p.deviceTransform().type() != QTransform::TxNone)
        return;
    QRect clip = image->rect();
    if (p.hasClipping()) {
        const QRegion region = p.clipRegion();
        // The line functions cut against a single rectangle; a clip made of several cannot be
        // expressed that way.
        if (region.rectCount() != 1)
            return;
        clip &= region.boundingRect();
    }
    // Writing must not detach the image from the buffer the painter fills.
    if (clip.isEmpty() || !image->isDetached())
        return;
    m_bits = image->bits();
    m_bytesPerLine = image->bytesPerLine();
    m_clip = clip;
    m_pixel = pen.color().rgba() | 0xff000000u;
}

TEGPainterSink::~TEGPainterSink()
{
    Flush();
}

// Follows the pen like a plotter: each op ends with the pen at its point, and a Line runs there
// from the last one. Upright and level lines are written directly if allowed, slanted ones are
// collected and drawn in batches. All lines of a sink share one pen, so drawing the batches later
// than the direct lines leaves the same picture.
void TEGPainterSink::operator()(const TEGPenOp &op)
{
    const QPoint to(op.x, op.y);
    switch (op.kind) {
    case TEGPenOpKind::Move:
        break;
    case TEGPenOpKind::Line:
        // A line from a point to itself also ends up here and sets one pixel.
        if (m_bits && m_pen.x() == op.x) {
            VerticalLine(op.x, m_pen.y(), op.y);
            break;
        }
        if (m_bits && m_pen.y() == op.y) {
            HorizontalLine(op.y, m_pen.x(), op.x);
            break;
        }
        if (m_lines.empty())
            m_lines.reserve(BatchSize);
        m_lines.push_back(QLine(m_pen, to));
        if (m_lines.size() >= BatchSize)
            Flush();
        break;
    case TEGPenOpKind::Pixel:
        // Waiting lines go out first, so that the painter gets its ops in order.
        Flush();
        m_p.drawPoint(to);
        break;
    }
    m_pen = to;
}

// Sets both end pixels and takes them in either order. Cutting to the clip comes before the
// address is formed, so nothing outside the image is written: from 50 to -10 with clip rows 0 to
// 39 it fills those 40 rows.
void TEGPainterSink::VerticalLine(int x, int y0, int y1)
{
    if (x < m_clip.left() || x > m_clip.right())
        return;
    const int top = std::max(std::min(y0, y1), m_clip.top());
    const int bottom = std::min(std::max(y0, y1), m_clip.bottom());
    if (top > bottom)
        return;
    uchar *row = m_bits + qsizetype(top) * m_bytesPerLine + qsizetype(x) * 4;
    for (int y = top; y <= bottom; ++y, row += m_bytesPerLine)
        *reinterpret_cast<quint32 *>(row) = m_pixel;
}

void TEGPainterSink::HorizontalLine(int y, int x0, int x1)
{
    if (y < m_clip.top() || y > m_clip.bottom())
        return;
    const int left = std::max(std::min(x0, x1), m_clip.left());
    const int right = std::min(std::max(x0, x1), m_clip.right());
    if (left > right)
        return;
    auto *row = reinterpret_cast<quint32 *>(m_bits + qsizetype(y) * m_bytesPerLine);
    // right is the last pixel to set, while std::fill stops before its end pointer, hence the + 1.
    std::fill(row + left, row + right + 1, m_pixel);
}

// Collected lines are drawn with the painter's pen and clip as they are at this moment, not as
// they were when the lines were added.
void TEGPainterSink::Flush()
{
    if (!m_lines.empty())
        m_p.drawLines(m_lines.data(), int(m_lines.size()));
    m_lines.clear();
}

void TEasyGraph::DrawSeries(QPainter &p, const TEGPlotRect &plot)
{
    // The clip: the plot with its right and bottom edges, cut to the quadrant.
    const TEGMapping map{plot, m_vis};
    double l = plot.left, t = plot.top, r = plot.right, b = plot.bottom;
    // The zero position is held to at most one pixel outside the plot. With a plot from 50 to 450
    // and zero far to the left, x0 is 49 and a right-hand quadrant keeps the whole width; with
    // zero far to the right it is 451, so l passes r and nothing is drawn. It also keeps the later
    // conversion to int in range.
    const double x0 = EGRound(std::clamp(map.FX(0), l - 1, r + 1));
    const double y0 = EGRound(std::clamp(map.FY(0), t - 1, b + 1));
    const bool right = m_quadrant == egqFirst || m_quadrant == egqFourth || m_quadrant == egqRight;
    const bool left = m_quadrant == egqSecond || m_quadrant == egqThird || m_quadrant == egqLeft;
    const bool upper = m_quadrant == egqFirst || m_quadrant == egqSecond;
    const bool lower = m_quadrant == egqThird || m_quadrant == egqFourth;
    if (right)
        l = std::max(l, x0);
    if (left)
        r = std::min(r, x0);
    if (upper)
        b = std::min(b, y0);
    if (lower)
        t = std::max(t, y0);
    if (l > r || t > b)
        return;
    p.setClipRect(QRect(QPoint(int(l), int(t)), QPoint(int(r), int(b))));
    for (int i = 0; i < m_series.Count(); ++i) {
        const TPoints &s = m_series.Items(i);
        if (!s.Visible() || s.Count() == 0)
            continue;
        // Width 0 gives a line one device pixel wide at any scale. Its default solid style and
        // square caps are also what the sink's direct path asks for.
        QPen pen(s.Colour(), 0);
        pen.setCosmetic(true);
        p.setPen(pen);
        const size_t n = size_t(s.Count());
        // The two positions only count the points in view to choose the way of drawing;
        // DrawLineSeries still gets the whole series. With a span of 400 pixels the limit is 802
        // points.
        const size_t first = egdetail::LowerBoundX(s.Data(), n, m_vis.XMin);
        const size_t last = egdetail::LowerBoundX(s.Data(), n, m_vis.XMax);
        // Beyond about two points per pixel column, one span per column.
        const bool spans = (last - first) > size_t(2 * (plot.SpanX() + 1));
        // Made after the clip and the pen are set, because it reads both, and anew for each
        // series, so that its last lines are drawn before the next pen comes.
        TEGPainterSink sink(p);
        DrawLineSeries(s.Data(), n, map, spans, sink, s.BlockRanges());
    }
    p.setClipping(false);
}

// ---------------------------------------------------------------------------
// Gestures

namespace {

bool ModifierHeld(TMouseAction a, Qt::KeyboardModifiers mods)
{
    switch (a) {
    case maShift:
        return mods & Qt::ShiftModifier;
    case maCtrl:
        return mods & Qt::ControlModifier;
    case maAlt:
        return mods & Qt::AltModifier;
    default:
        return false;
    }
}

// The right button answers only to maRight and the left one only to an action whose modifier key
// is held. Other buttons start nothing.
bool Armed(TMouseAction a, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    if (button == Qt::RightButton)
        return a == maRight;
    if (button == Qt::LeftButton)
        return ModifierHeld(a, mods);
    return false;
}

} // namespace

void TEasyGraph::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // A second button while a gesture runs starts nothing; an animation blocks all.
    if (m_mouseState != 0 || m_zoom)
        return;
    const TEGPlotRect plot = PlotRect();
    const QPoint pos = event->position().toPoint();
    if (!plot.IsUsable() || !plot.Contains(pos.x(), pos.y()))
        return;
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers mods = event->modifiers();
    int state = 0;
    // The hint excludes the other gestures. Zoom and pan may share one key or button: then both
    // are armed, and the amount of movement decides which one happens. The zoom rectangle is what
    // remains for a plain left press, unless zooming is off.
    if (Armed(m_mouseFuncHint, button, mods)) {
        state = msHint;
    } else {
        if (Armed(m_mouseZoom, button, mods))
            state |= msClickZoom;
        if (Armed(m_mousePan, button, mods))
            state |= msPan;
        if (state == 0 && button == Qt::LeftButton && m_mouseZoom != maNone)
            state = msBand;
    }
    if (state == 0)
        return;
    m_mouseState = state;
    m_gestureButton = button;
    // Moves without a button must arrive too: a pan on the right button
    // ends when that button is no longer held.
    m_trackingBefore = hasMouseTracking();
    setMouseTracking(true);
    m_moveCount = 0;
    // Stays at the press position until panning really starts.
    m_lastPos = pos;
    m_bandA = m_bandB = pos;
    m_hintHidden = false;
    if (state & msHint)
        UpdateValueHint(pos);
    if (state & msBand)
        update();
}

void TEasyGraph::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (m_mouseState == 0)
        return;
    ++m_moveCount;
    const QPoint pos = event->position().toPoint();
    const TEGPlotRect plot = PlotRect();
    if (m_mouseState & msHint) {
        if (!m_hintHidden && plot.Contains(pos.x(), pos.y())) {
            UpdateValueHint(pos);
        } else {
            // Once the pointer has left the plot, the hint stays away until the next press, even
            // if the pointer comes back.
            m_hintHidden = true;
            if (m_hint)
                m_hint->hide();
        }
    }
    // The first two moves are ignored so that a slightly shaky click still counts as a click.
    // m_lastPos is still the press position at the third move, so the distance skipped is made up
    // in one step.
    if ((m_mouseState & msPan) && m_moveCount >= 3) {
        if (m_mousePan == maRight && !(event->buttons() & Qt::RightButton)) {
            EndGesture();
            return;
        }
        if (plot.IsUsable()) {
            const int dx = pos.x() - m_lastPos.x(), dy = pos.y() - m_lastPos.y();
            TEGVisibleRect r = m_vis;
            // The range moves against the pointer so that the curve follows it: 10 pixels to the
            // right, with a range of 100 over 400 pixels, shift it by -2.5. Screen rows grow
            // downwards, so dy keeps its sign.
            const double sx = -dx * r.Width() / plot.SpanX();
            const double sy = dy * r.Height() / plot.SpanY();
            r.XMin += sx;
            r.XMax += sx;
            r.YMin += sy;
            r.YMax += sy;
            m_lastPos = pos;
            // After a real pan the release must not zoom out as well.
            m_mouseState &= ~msClickZoom;
            SetVisibleNow(r, true);
        }
    }
    if (m_mouseState & msBand) {
        // The corner is held inside the plot, so dragging past the edge selects up to the edge.
        m_bandB = QPoint(std::clamp(pos.x(), plot.left, plot.right), std::clamp(pos.y(), plot.top, plot.bottom));
        update();
    }
}

void TEasyGraph::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (m_mouseState == 0 || event->button() != m_gestureButton)
        return;
    // EndGesture clears the state, so what the release has to do is remembered first.
    const int state = m_mouseState;
    const QPoint a = m_bandA, b = m_bandB;
    EndGesture();
    if (state & msBand) {
        if (event->button() == Qt::LeftButton)
            ZoomToRectangle(a, b);
    } else if ((state & msClickZoom) && m_moveCount < 3) {
        const double w = m_vis.Width(), h = m_vis.Height();
        // A click without dragging zooms out to twice the range around the same centre: 0 to 100
        // becomes -50 to 150.
        TEGVisibleRect target{m_vis.XMin - w / 2, m_vis.YMin - h / 2, m_vis.XMax + w / 2, m_vis.YMax + h / 2};
        const TEGPlotRect plot = PlotRect();
        NormaliseRange(target, m_maintainRatio, m_aspectRatio, plot.SpanX(), plot.SpanY());
        ZoomTo(target);
    }
}

// Puts the widget back to its state before the press, including the mouse tracking found there.
// The last update wipes the zoom rectangle, which is drawn only while msBand is set.
void TEasyGraph::EndGesture()
{
    const bool band = m_mouseState & msBand;
    m_mouseState = 0;
    m_gestureButton = Qt::NoButton;
    setMouseTracking(m_trackingBefore);
    if (m_hint)
        m_hint->hide();
    if (band)
        update();
}

// Turns the dragged corners, in any order, into a new visible rectangle; it only ever zooms in.
void TEasyGraph::ZoomToRectangle(const QPoint &a, const QPoint &b)
{
    const TEGPlotRect plot = PlotRect();
    if (!plot.IsUsable())
        return;
    TEGVisibleRect target;
    // A rectangle without area, such as a plain click, zooms to the middle half: 0 to 100 becomes
    // 25 to 75.
    if (a.x() == b.x() || a.y() == b.y()) {
        const double qw = m_vis.Width() / 4, qh = m_vis.Height() / 4;
        target = {m_vis.XMin + qw, m_vis.YMin + qh, m_vis.XMax - qw, m_vis.YMax - qh};
    } else {
        const TEGMapping map{plot, m_vis};
        // The larger screen row is the lower value, so YMin comes from the greater y.
        target = {map.DX(std::min(a.x(), b.x())), map.DY(std::max(a.y(), b.y())), map.DX(std::max(a.x(), b.x())),
                  map.DY(std::min(a.y(), b.y()))};
    }
    NormaliseRange(target, m_maintainRatio, m_aspectRatio, plot.SpanX(), plot.SpanY());
    // Rounding in the limits must not count as narrower.
    constexpr double Tolerance = 1e-9;
    // One direction getting narrower is enough, as NormaliseRange may have widened the other one.
    if (target.Width() < m_vis.Width() * (1 - Tolerance) || target.Height() < m_vis.Height() * (1 - Tolerance))
        ZoomTo(target);
}

void TEasyGraph::ZoomTo(const TEGVisibleRect &target)
{
    if (m_zoom)
        return;
    if (m_zoomTime > 0) {
        // m_zoom has to be set before Start: the first step may already be the last, and ZoomStep
        // then clears the pointer again.
        m_zoom = new TZoomThread(this, m_vis, target, m_zoomTime);
        m_zoom->Start();
    } else {
        SetVisibleNow(target, true);
    }
}

void TEasyGraph::ZoomStep(const TEGVisibleRect &rect, bool last)
{
    // The pointer is cleared before the final rectangle is set, so an OnVisChange handler already
    // finds the animation over. deleteLater is needed because the call comes from a method of that
    // same object.
    if (last && m_zoom) {
        m_zoom->deleteLater();
        m_zoom = nullptr;
    }
    SetVisibleNow(rect, true);
}

void TEasyGraph::UpdateValueHint(const QPoint &pos)
{
    const TEGPlotRect plot = PlotRect();
    if (!plot.IsUsable())
        return;
    const TEGMapping map{plot, m_vis};
    TEGHintContent content;
    const double x = map.DX(pos.x()), y = map.DY(pos.y());
    content.x = XText(x, 4);
    content.y = YText(y, 4);
    // The first visible series in list order that lies under the pointer gives the colour and
    // name; later ones are not looked at.
    for (int i = 0; i < m_series.Count(); ++i) {
        const TPoints &s = m_series.Items(i);
        if (s.Visible() && EGSeriesUnderMouse(s.Data(), size_t(s.Count()), map, pos.x(), pos.y())) {
            content.hasSeries = true;
            content.colour = s.Colour();
            content.name = s.Name();
            break;
        }
    }
    // Made on first need and then reused. As a child it is destroyed together with the chart.
    if (!m_hint)
        m_hint = new TEGHintForm(this);
    m_hint->SetContent(content);
    const QPixmap cursorPixmap = cursor().pixmap();
    // Cursors without a picture of their own count as 20 pixels high, which puts the hint 25
    // pixels below the pointer, where the cursor does not cover it.
    const int cursorH = cursorPixmap.isNull() ? 20 : cursorPixmap.height();
    m_hint->move(mapToGlobal(pos) + QPoint(0, cursorH + 5));
    if (!m_hint->isVisible())
        m_hint->show();
}
