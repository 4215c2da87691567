#include "app/memotext.h"

#include "app/boxtext.h"

#include <QPlainTextEdit>
#include <QTextDocument>

QString memoText(const QPlainTextEdit *box)
{
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return withCrLf(text);
}

void setMemoText(QPlainTextEdit *box, const QString &text)
{
    box->setPlainText(withLf(text));
}
