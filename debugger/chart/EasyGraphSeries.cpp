/*
 * Changes a series' points and the legend data, and manages the list of series. Points and their
 * per-block Y ranges are updated together before the change event fires, so a receiver finds both
 * in step. The setters return silently when the value is already the same, while Add, Delete and
 * Clear report a null series because the list itself changed.
 */
#include "debugger/chart/EasyGraphSeries.h"

#include <cmath>
#include <stdexcept>

void TPoints::AddPointSlow(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (m_points.empty() || x > m_points.back().X) {
        // A count that is a multiple of the block size, zero included, means the new point opens a
        // block whose range is just its own Y.
        if (m_points.size() % EGBlockSize == 0) {
            m_blocks.push_back({y, y});
        } else {
            TEGRange &last = m_blocks.back();
            last.lo = std::min(last.lo, y);
            last.hi = std::max(last.hi, y);
        }
        m_points.push_back({x, y});
    } else {
        const size_t i = egdetail::LowerBoundX(m_points.data(), m_points.size(), x);
        if (m_points[i].X == x) {
            m_points[i].Y = y;
            // The old Y may have been the block's minimum or maximum, so the range is computed
            // again from the points; merely widening it could leave it too large.
            m_blocks[i / EGBlockSize] = EGBlockRange(m_points.data(), m_points.size(), i / EGBlockSize);
        } else {
            m_points.insert(i, {x, y});
            // An insert moves the later points one place on, across block borders, so more ranges
            // than that of i's own block are affected.
            EGUpdateBlockRanges(m_points.data(), m_points.size(), m_blocks, i);
        }
    }
    Changed(TChange::Points);
}

TEGPoint TPoints::GetPoint(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("");
    return m_points[size_t(index)];
}

void TPoints::SetName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Changed(TChange::Look);
}

void TPoints::SetColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    Changed(TChange::Look);
}

void TPoints::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    Changed(TChange::Look);
}

TPoints *TSeries::Add()
{
    m_items.push_back(std::make_unique<TPoints>());
    TPoints *series = m_items.back().get();
    // The series reports to the list's receiver directly: a point added is
    // one call, not two.
    series->SetChangeEvent(m_onChange);
    Changed(nullptr, TPoints::TChange::Look);
    return series;
}

void TSeries::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("");
    m_items.erase(m_items.begin() + index);
    Changed(nullptr, TPoints::TChange::Look);
}

void TSeries::Clear()
{
    m_items.clear();
    Changed(nullptr, TPoints::TChange::Look);
}

void TSeries::SetChangeEvent(TPoints::TChangeEvent event)
{
    // The stored copy serves series added later through Add; the loop serves those that already
    // exist.
    m_onChange = std::move(event);
    for (const auto &item : m_items)
        item->SetChangeEvent(m_onChange);
}

TPoints &TSeries::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("");
    return *m_items[size_t(index)];
}

void TSeries::Changed(TPoints *series, TPoints::TChange what)
{
    if (m_onChange)
        m_onChange(series, what);
}
