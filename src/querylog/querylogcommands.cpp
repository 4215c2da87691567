// The query log: collect results, save the log to a time-named file, clear it, open the
// program's folder.

#include "app/Unit1.h"

#include <QCoreApplication>

void TForm1::Button4Click(QObject *)
{
}

void TForm1::Button5Click(QObject *)
{
}

void TForm1::Button6Click(QObject *)
{
    Memo1->clear();
}

// The program's own folder, which is not always where Save writes (that is the current
// directory), handed to the file browser as one argument.
void TForm1::Button7Click(QObject *)
{
    m_platform.desktopOpener->openFolder(QCoreApplication::applicationDirPath());
}
