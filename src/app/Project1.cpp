// Quorvin: where is a Chinese mobile number registered? The program starts here.

#include "app/Unit1.h"
#include "app/application.h"
#include "buildsettings.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// Without a display Qt would only abort with a message of its own; say what to do instead.
bool hasDisplay()
{
    auto set = [](const char *name) {
        const char *value = std::getenv(name);
        return value && *value;
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char **argv)
{
    if (!hasDisplay()) {
        std::fputs("quorvin: no display to open the window on (DISPLAY is not set); "
                   "run it in a desktop session, or without one under Xvfb: xvfb-run -a scripts/run\n",
                   stderr);
        return 1;
    }

    // A save that runs into the file-size limit must fail as a write, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);

    QuorvinApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromUtf8(BuildSettings::ResourceVersion));
    // Lets Wayland compositors and task bars match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(BuildSettings::DesktopFileName));
    const Settings settings{
        .lookupServiceBase = QString::fromUtf8(BuildSettings::LookupServiceBase),
        .publisherHomeBase = QString::fromUtf8(BuildSettings::PublisherHomeBase),
        .feedbackPageBase = QString::fromUtf8(BuildSettings::FeedbackPageBase),
    };
    TForm1 Form1(Platform::system(settings), settings);
    Form1.show();
    return application.exec();
}
