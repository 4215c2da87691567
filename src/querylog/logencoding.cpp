#include "querylog/logencoding.h"

#include <QStringEncoder>

#include <langinfo.h>
#include <locale.h>

namespace querylog {

namespace {
const QByteArray Utf8 = QByteArrayLiteral("UTF-8");
}

QByteArray localeEncoding()
{
    // A locale object of our own reads the same environment as setlocale(LC_CTYPE, "")
    // without switching the whole process, and other threads, to it behind Qt's back.
    locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
    if (locale == locale_t(nullptr))
        return Utf8;
    const QByteArray codeSet = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    if (codeSet.isEmpty() || codeSet == "ANSI_X3.4-1968")
        return Utf8;
    return codeSet;
}

QByteArray encodeText(const QString &text, const QByteArray &encoding)
{
    QStringEncoder encoder(encoding.constData());
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringEncoder::Utf8);
    return encoder.encode(text);
}

} // namespace querylog
