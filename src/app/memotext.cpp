/*
 * Moves text between a QPlainTextEdit and the program's CR LF form. Reading takes the document's
 * raw text and turns Qt's paragraph and line separators into CR LF. Writing and appending first
 * turn every break into LF.
 */
#include "app/memotext.h"

#include "common/boxtext.h"

#include <QPlainTextEdit>
#include <QTextCursor>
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

void appendMemoText(QPlainTextEdit *box, const QString &text)
{
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(withLf(text));
}
