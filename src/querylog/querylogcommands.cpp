// The query log: collect results, save the log to a time-named file, clear it, open the
// program's folder.

#include "app/Unit1.h"
#include "app/boxtext.h"
#include "app/memotext.h"
#include "querylog/logencoding.h"
#include "querylog/logrules.h"
#include "querylog/logwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextCursor>

void TForm1::Button4Click(QObject *)
{
    const QString log = memoText(Memo1);
    const QString grown = querylog::addToLog(log, memoText(MemoGetInfo));
    // Adding only ever writes behind the end, so insert just that: the user's edits, the
    // caret and the undo history of the log box stay as they were.
    QTextCursor end(Memo1->document());
    end.movePosition(QTextCursor::End);
    end.insertText(withLf(grown.mid(log.size())));
    MemoGetInfo->clear();
}

// Saves into the current directory, which need not be the program's folder. A failure
// escapes to the application's error report.
void TForm1::Button5Click(QObject *)
{
    querylog::saveLog(QDir::current(), memoText(Memo1), m_platform.clock(),
                      querylog::localeEncoding());
}

void TForm1::Button6Click(QObject *)
{
    Memo1->clear();
}

// The program's own folder, handed to the file browser as one argument.
void TForm1::Button7Click(QObject *)
{
    m_platform.desktopOpener->openFolder(QCoreApplication::applicationDirPath());
}
