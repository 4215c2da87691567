#pragma once

#include <QString>

// The text of the error report: the failure's message, with a full stop added when the
// message is not empty and its last character sorts after "." (a letter, a digit, a Chinese
// character), so that "failed!" or "failed." are left as they are.
QString errorReportText(const QString &message);
