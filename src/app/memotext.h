#pragma once

#include <QString>

class QPlainTextEdit;

// The text of a multi-line box as the program handles it: exactly what stands there, with
// CR LF line breaks. (QPlainTextEdit::toPlainText() would turn non-breaking spaces into
// blanks.)
QString memoText(const QPlainTextEdit *box);

// Replaces the whole text of a box; CR LF, LF and lone CR all start a new line.
void setMemoText(QPlainTextEdit *box, const QString &text);

// Adds `text` at the very end of a box as one edit the user can undo, leaving the caret
// and everything before it alone; line breaks as for setMemoText().
void appendMemoText(QPlainTextEdit *box, const QString &text);
