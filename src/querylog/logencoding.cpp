#include "querylog/logencoding.h"

#include <QStringEncoder>

#include <langinfo.h>
#include <locale.h>

namespace querylog {

namespace {
const QByteArray Utf8 = QByteArrayLiteral("UTF-8");

// A name Qt can encode with. Encoders are built in place from it: a moved ICU-backed
// encoder stops reporting unencodable characters.
QByteArray usableEncoding(const QByteArray &encoding)
{
    return QStringEncoder(encoding.constData()).isValid() ? encoding : Utf8;
}

// Encoders disagree on what stands for a character they cannot hold: GB2312 puts a
// full-width space, GB18030 a control character, UTF-8 U+FFFD. The log shows "?" in
// every encoding. Each character is tried on a fresh encoder, as a failed one stays failed.
QString withUnencodableAsQuestionMarks(const QString &text, const QByteArray &encoding)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size()
                && text.at(i + 1).isLowSurrogate();
        const QStringView character = QStringView(text).mid(i, pair ? 2 : 1);
        QStringEncoder probe(encoding.constData());
        const QByteArray encoded = probe.encode(character); // the work happens here
        if (probe.hasError() || (!pair && character.front().isSurrogate()))
            result += u'?';
        else
            result += character;
        i += character.size();
    }
    return result;
}

} // namespace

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
    const QByteArray name = usableEncoding(encoding);
    QStringEncoder encoder(name.constData());
    const QByteArray bytes = encoder.encode(text);
    // A lone surrogate at the very end passes unreported: the encoder awaits its other half.
    const bool endsHalfWay = !text.isEmpty() && text.back().isHighSurrogate();
    if (!encoder.hasError() && !endsHalfWay)
        return bytes;
    QStringEncoder cleanEncoder(name.constData());
    return cleanEncoder.encode(withUnencodableAsQuestionMarks(text, name));
}

} // namespace querylog
