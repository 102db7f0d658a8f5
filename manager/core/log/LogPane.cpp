/*
 * Keeps a pane's lines and their styles in two parallel lists, changed together so that one index
 * means the same line.
 */
#include "manager/core/log/LogPane.h"

#include <algorithm>

void TMemoryLogPane::AppendLine(const QString &line, const TLogLineStyle &style)
{
    lines_.append(line);
    styles_.append(style);
}

int TMemoryLogPane::LineCount() const
{
    return int(lines_.size());
}

void TMemoryLogPane::RemoveOldest(int count)
{
    // Clamped, so a negative or too large count cannot reach the lists.
    const int n = std::clamp(count, 0, int(lines_.size()));
    lines_.remove(0, n);
    styles_.remove(0, n);
}

QStringList TMemoryLogPane::Lines() const
{
    return lines_;
}

void TMemoryLogPane::Clear()
{
    lines_.clear();
    styles_.clear();
}
