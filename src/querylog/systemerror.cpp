/*
 * Turns an errno value into the system's message text, decoded from the locale's code set, or as
 * UTF-8 when that has no decoder, then trimmed.
 */
#include "querylog/systemerror.h"

#include "querylog/logencoding.h"

#include <QStringDecoder>

#include <cstring>

namespace querylog {

QString systemErrorText(int errorNumber)
{
    // Translated messages come in the locale's code set, not necessarily UTF-8.
    const char *message = std::strerror(errorNumber);
    QStringDecoder decoder(localeEncoding().constData());
    return trimErrorText(decoder.isValid() ? decoder.decode(message) : QString::fromUtf8(message));
}

QString trimErrorText(QString text)
{
    // From the end only: "Denied." with a line break after it becomes "Denied".
    while (!text.isEmpty()) {
        const QChar last = text.back();
        if (!last.isSpace() && last.category() != QChar::Other_Control && last != u'.')
            break;
        text.chop(1);
    }
    return text;
}

} // namespace querylog
