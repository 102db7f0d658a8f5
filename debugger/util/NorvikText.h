#pragma once
#include <QString>

namespace norvik {

// Whether part occurs in text from the 1-based position on. Without
// exactCase both are compared upper-cased (UpperCaseCz). An empty part or a
// position past the end never matches.
bool ContainsFrom(int position, const QString &text, const QString &part, bool exactCase);

} // namespace norvik
