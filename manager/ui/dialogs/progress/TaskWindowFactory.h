#pragma once
// The factory of the real task windows, which the program installs at its
// start (SetTaskWindowFactory). A parent that is a widget becomes the
// window's parent, so that the window stays above it.
#include "manager/core/tasks/TaskWindows.h"

TTaskWindowFactory UiTaskWindowFactory();
