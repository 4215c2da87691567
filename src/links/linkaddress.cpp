/*
 * Plain concatenation, with no separator between the fixed query text and the version.
 */
#include "links/linkaddress.h"

QString linkAddress(const QString &base, const QString &version)
{
    return base + QStringLiteral("/?qq=Quorvin") + version;
}
