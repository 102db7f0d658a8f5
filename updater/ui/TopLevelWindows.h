#pragma once
// Whether a top-level window with a given title exists on the desktop (the
// window manager's client list and the windows' names, on X11). Where no X
// display is reachable the answer is "no".
#include <QString>

bool TopLevelWindowExists(const QString &title);
