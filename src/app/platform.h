#pragma once

#include "app/desktopopener.h"
#include "app/settings.h"
#include "lookup/httpget.h"
#include "lookup/onlinecheck.h"

#include <QDateTime>

#include <functional>
#include <memory>

// What the window needs from outside itself. The program runs with the system's layers;
// tests put their own in where the real thing cannot run here.
struct Platform
{
    std::unique_ptr<OnlineCheck> onlineCheck;
    std::unique_ptr<HttpGet> httpGet;
    std::unique_ptr<DesktopOpener> desktopOpener;
    std::function<QDateTime()> clock;   // the local time that names a saved log

    static Platform system(const Settings &settings);
};
