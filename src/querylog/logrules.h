#pragma once

#include <QDateTime>
#include <QString>

// How the query log grows and what its saved files are called. The log box keeps
// its line breaks as CR LF pairs, so every rule here speaks CR LF.

namespace querylog {

inline const QString LineBreak = QStringLiteral("\r\n");

// Drawn under every result added to the log, so entries stay apart when the user edits.
inline const QString LogSeparator = QStringLiteral("--------------------------------------------");

// Adds `line` as a line of its own below `text`, leaving `text` untouched. A line break
// follows the line only when `text` was empty or already ended in one.
QString appendLine(const QString &text, const QString &line);

// The log after adding `result` to it: the result, then a separator line.
QString addToLog(const QString &log, const QString &result);

// "yyyyMMddHHmmss_Log.txt" for the given local time; copies 2, 3, ... of the same second
// become "yyyyMMddHHmmss-2_Log.txt", ... so the time still sorts first and the tail stays.
QString logFileName(const QDateTime &localTime, int copy = 1);

} // namespace querylog
