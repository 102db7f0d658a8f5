#pragma once
// The programs' help: help files (".chm" under "Help\" or "Data\") open
// with the desktop's viewer (the opener of platform/shell). A help may also
// lie unpacked beside its file, as a folder of the file's name without the
// extension holding one page per topic ("<topic>.htm" or ".html") and
// "index.htm" for the contents; names are found without case. A topic opens
// its page there when there is one, else the help file itself.
#include <QString>

namespace platform::help {

// What the desktop is given; empty when neither the file nor its page is there.
QString ContentsTarget(const QString &helpFile);
QString TopicTarget(const QString &helpFile, const QString &topic);

// Opens the contents or a topic; false with *error when there is nothing to
// open or the desktop refuses it.
bool ShowContents(const QString &helpFile, QString *error = nullptr);
bool ShowTopic(const QString &helpFile, const QString &topic, QString *error = nullptr);

} // namespace platform::help
