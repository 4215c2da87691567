/*
 * Builds the lookup address and rewrites the service's plain-text answer as pure string functions.
 * RelabelAnswer walks the fixed label table in its listed order, applying each row to the whole
 * text.
 */
#include "lookup/lookuprules.h"

#include <QByteArray>

using namespace Qt::Literals::StringLiterals;

QString UpperCase(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        // Only the 26 ASCII letters are shifted down by 0x20; e.g. 'q' (0x71) becomes 'Q' (0x51).
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 0x20);
    }
    return result;
}

QString LookupAddress(const QString &number, const QString &serviceBase)
{
    // toPercentEncoding leaves only letters, digits and - . _ ~ as they are; e.g. "1 3&" becomes
    // "1%203%26".
    const QString encodedNumber = QString::fromLatin1(number.toUtf8().toPercentEncoding());
    return serviceBase + u"/locating/?m="_s + encodedNumber + u"&output=text"_s;
}

const QList<AnswerLabel> &AnswerLabels()
{
    // The table is built once, on the first call, and kept for the rest of the program.
    static const QList<AnswerLabel> labels = {
        {u"Mobile:"_s, u"手机号码:"_s},
        {u"QueryResult:"_s, u"号码验证:"_s},
        {u"False"_s, u"手机号错误"_s},
        {u"True"_s, u"手机号正确"_s},
        {u"Province:"_s, u"所属省份:"_s},
        {u"City:"_s, u"所属城市:"_s},
        {u"AreaCode:"_s, u"所属区号:"_s},
        {u"PostCode:"_s, u"城市邮编:"_s},
        {u"Corp:"_s, u"服务商:"_s},
        {u"Card:"_s, u"卡类型:"_s},
    };
    return labels;
}

QString RelabelAnswer(const QString &answer)
{
    QString text = answer;
    for (const AnswerLabel &row : AnswerLabels())
        text.replace(row.key, row.label, Qt::CaseSensitive);
    return text;
}
