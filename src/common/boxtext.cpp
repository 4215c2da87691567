/*
 * Both directions pass through LF, so any mix of breaks comes out uniform.
 */
#include "common/boxtext.h"

QString withLf(const QString &text)
{
    QString result = text;
    // Pairs go first: replacing lone CR first would turn each CR LF into two breaks.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QChar(u'\r'), QChar(u'\n'));
    return result;
}

QString withCrLf(const QString &text)
{
    return withLf(text).replace(QChar(u'\n'), QStringLiteral("\r\n"));
}
