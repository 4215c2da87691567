#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace querylog {

// Saves the log text in `encoding` (see localeEncoding()) as a new file in the process's
// current directory, named after `now` by logFileName(), and returns the name written. An
// existing file is never replaced: a later free copy name is used instead. A log's name
// never shows a partly written file.
// Throws Failure "Cannot create file "<path>". <system's reason>" when the file cannot be
// created, the current directory having been removed included, and Failure "Stream write
// error" when writing it fails; nothing is left behind.
QString saveLog(const QString &text, const QDateTime &now, const QByteArray &encoding);

} // namespace querylog
