#pragma once

#include <QByteArray>
#include <QString>

// How the service's answer body becomes text: the charset of the Content-Type header when it
// names one we know, else a byte-order mark, else UTF-8 when the bytes are valid UTF-8, else
// GB18030 (the superset of GBK that older Chinese services answer in).
QString decodeAnswerBody(const QByteArray &body, const QByteArray &contentType);

// The result box shows an answer only up to its first NUL character.
QString textUpToNul(const QString &text);
