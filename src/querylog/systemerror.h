#pragma once

#include <QString>

namespace querylog {

// The operating system's own words for an errno value, ready to end a sentence of ours.
QString systemErrorText(int errorNumber);

// Drops the blanks, control characters and full stops that some systems end their
// messages with, so "%1. %2" never shows a doubled stop or a stray line break.
QString trimErrorText(QString text);

} // namespace querylog
