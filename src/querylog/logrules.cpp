#include "querylog/logrules.h"

#include <QLocale>

namespace querylog {

QString appendLine(const QString &text, const QString &line)
{
    if (text.isEmpty() || text.endsWith(LineBreak))
        return text + line + LineBreak;
    return text + LineBreak + line;
}

QString addToLog(const QString &log, const QString &result)
{
    return appendLine(appendLine(log, result), LogSeparator);
}

QString logFileName(const QDateTime &localTime, int copy)
{
    // The C locale keeps the digits ASCII whatever language the desktop speaks.
    QString name = QLocale::c().toString(localTime, u"yyyyMMddHHmmss");
    if (copy > 1)
        name += u'-' + QString::number(copy);
    return name + QStringLiteral("_Log.txt");
}

} // namespace querylog
