// The point lists of a chart: one TPoints per series, kept sorted by X, and
// TSeries, the list of them that a chart owns.
#pragma once

#include "debugger/chart/EGPointBuffer.h"
#include "debugger/chart/EasyGraphMath.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

class TPoints
{
public:
    // What a change touched: the points only, or what the legend shows
    // (name, colour, visible flag, the list itself).
    enum class TChange { Points, Look };
    using TChangeEvent = std::function<void(TPoints *, TChange)>;

    // Appends, inserts in X order, or replaces the Y of a point with the same
    // X. Points with a coordinate that is not finite are ignored: they would
    // break the order that every search relies on.
    void AddPoint(double x, double y);
    // Throws std::out_of_range outside 0 .. Count() - 1.
    TEGPoint GetPoint(int index) const;
    int Count() const { return int(m_points.size()); }
    const TEGPoint *Data() const { return m_points.data(); }
    // The Y range of every EGBlockSize points, kept up to date with them.
    const TEGRange *BlockRanges() const { return m_blocks.data(); }
    void Reserve(int count) { m_points.reserve(size_t(std::max(count, 0))); }

    const QString &Name() const { return m_name; }
    void SetName(const QString &name);
    const QColor &Colour() const { return m_colour; }
    void SetColour(const QColor &colour);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);

    void SetChangeEvent(TChangeEvent event) { m_onChange = std::move(event); }

private:
    void AddPointSlow(double x, double y);
    void Changed(TChange what)
    {
        if (m_onChange)
            m_onChange(this, what);
    }

    TEGPointBuffer m_points;
    std::vector<TEGRange> m_blocks;
    QString m_name;
    QColor m_colour = QColor(255, 0, 0);
    bool m_visible = true;
    TChangeEvent m_onChange;
};

class TSeries
{
public:
    TSeries() = default;
    TSeries(const TSeries &) = delete;
    TSeries &operator=(const TSeries &) = delete;

    // A new series with the default settings, appended as the last item.
    TPoints *Add();
    // Frees the series at index and closes the gap; throws std::out_of_range.
    void Delete(int index);
    void Clear();
    // Throws std::out_of_range outside 0 .. Count() - 1.
    TPoints &Items(int index) const;
    int Count() const { return int(m_items.size()); }

    // Called for every change of a series (with it) and of the list (with null).
    void SetChangeEvent(TPoints::TChangeEvent event);

private:
    void Changed(TPoints *series, TPoints::TChange what);

    std::vector<std::unique_ptr<TPoints>> m_items;
    TPoints::TChangeEvent m_onChange;
};

inline void TPoints::AddPoint(double x, double y)
{
    // The common case, inline: a point appended inside the last block of
    // ranges, with room for it. A NaN fails the comparison and goes the
    // long way, which ignores it.
    const size_t n = m_points.size();
    if (n % EGBlockSize != 0 && x > m_points.back().X && std::isfinite(x) && std::isfinite(y) && m_points.HasRoom()) {
        TEGRange &last = m_blocks.back();
        last.lo = std::min(last.lo, y);
        last.hi = std::max(last.hi, y);
        m_points.AppendInRoom({x, y});
        Changed(TChange::Points);
        return;
    }
    AddPointSlow(x, y);
}
