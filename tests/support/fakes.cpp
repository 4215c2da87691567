/*
 * Builds a TForm1 whose online check gives a fixed answer, whose HTTP client is the real Qt one
 * with a whole-request timeout, whose desktop opener records into the window's lists, and whose
 * clock reads now.
 */
#include "support/fakes.h"

#include "lookup/network/qthttpget.h"

TestWindow::TestWindow(TestWindowOptions options)
    : settings(options.settings)
{
    Platform platform;
    platform.onlineCheck = std::make_unique<FixedOnlineCheck>(options.online);
    platform.httpGet = std::make_unique<QtHttpGet>(HttpLimits{.wholeRequest = options.httpTimeout});
    platform.desktopOpener = std::make_unique<RecordingDesktopOpener>(&openedAddresses, &openedFolders);
    platform.clock = [this] { return now; };
    form = std::make_unique<TForm1>(std::move(platform), settings);
}
