#pragma once

#include <QString>

// The address a publisher link opens: the page's base, then "/?qq=Quorvin", then the version
// text, run together. Nothing is escaped: the version is our own text, not the user's.
QString linkAddress(const QString &base, const QString &version);
