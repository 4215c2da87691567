#pragma once

#include <QString>

// The addresses the program is built with. Only the program's start reads them from the
// build; the window gets them from whoever makes it, so tests can hand it their own.
// Each is the scheme and host of a web address, with no trailing slash.
struct Settings
{
    QString lookupServiceBase;   // the number-location service
    QString publisherHomeBase;   // the publisher's home page
    QString feedbackPageBase;    // the publisher's feedback forum
};
