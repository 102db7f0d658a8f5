#pragma once
// Creation of an empty database file for the application and project
// databases (SQLite files under the names the system gives them).
#include <QString>

// Creates a new, empty database file at path. Returns an empty text on
// success and the reason otherwise; an existing file is an error and is left
// untouched, as is a missing folder.
QString CreateJetDatabase(const QString &path);
