/*
 * Turns the service's answer bytes into text, trying in turn the charset named in Content-Type, a
 * byte-order mark, strict UTF-8, and finally GB18030. It also cuts text at a NUL. Only the UTF-8
 * attempt is strict; the others decode whatever they are given.
 */
#include "lookup/answertext.h"

#include <QList>
#include <QStringDecoder>

namespace {

// Skips the media type in part 0 and returns the first charset parameter. The name is matched
// without regard to case and the value is unquoted; e.g. 'text/plain; Charset="gbk"' gives gbk,
// and no charset gives an empty array.
QByteArray charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = param.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// A decoder that could not be built, or that met an invalid byte, counts as failure so the caller
// can fall through to the next choice.
std::optional<QString> decodeStrictly(QStringDecoder &&decoder, const QByteArray &bytes)
{
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString decodeAnswerBody(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        // An unknown charset name yields an invalid decoder, and the body is then judged as if no
        // charset were named.
        QStringDecoder declared(charset.constData());
        if (declared.isValid())
            return declared.decode(body);
    }
    if (const auto bom = QStringConverter::encodingForData(body))
        return QStringDecoder(*bom).decode(body);
    if (const auto utf8 = decodeStrictly(QStringDecoder(QStringConverter::Utf8), body))
        return *utf8;
    return QStringDecoder("GB18030").decode(body);
}

QString textUpToNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}
