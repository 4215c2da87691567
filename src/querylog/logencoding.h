#pragma once

#include <QByteArray>
#include <QString>

// The saved log is written in the code set of the user's locale, so that the tools of a
// GBK or GB18030 desktop read it as they read every other text file there.

namespace querylog {

// The code set of the locale the environment selects for LC_CTYPE (LC_ALL, LC_CTYPE, LANG).
// The plain C locale names ASCII, which would turn every Chinese character into "?";
// UTF-8 is answered instead, as it is when the environment names no usable locale.
QByteArray localeEncoding();

// `text` in `encoding`, without a byte-order mark; characters the encoding cannot hold
// become "?". An encoding this Qt does not know is taken as UTF-8.
QByteArray encodeText(const QString &text, const QByteArray &encoding);

} // namespace querylog
