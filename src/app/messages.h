#pragma once

#include <QString>

// A modal notice: the application title as caption, the text, no icon, one OK button that Enter
// and Escape press, centred on the screen.
void ShowMessage(const QString &text);

// The error report: the application title as caption, the error icon, the failure's message.
void ShowErrorReport(const QString &message);
