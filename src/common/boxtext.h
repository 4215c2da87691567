#pragma once

#include <QString>

// The program's multi-line boxes hand out their text with CR LF line breaks, whatever
// breaks came in; the edit widgets themselves keep plain LF.
QString withCrLf(const QString &text);
QString withLf(const QString &text);
