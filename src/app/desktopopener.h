#pragma once

#include <QString>
#include <QUrl>

// Hands an address or a folder to the desktop (its web browser, its file browser) and does
// not wait; whether the desktop managed is not the program's business to report.
class DesktopOpener
{
public:
    virtual ~DesktopOpener() = default;
    virtual void openAddress(const QString &address) = 0;
    virtual void openFolder(const QString &folder) = 0;
};

// Through QDesktopServices, which runs the desktop's opener (xdg-open on Linux) as a process
// of its own with the address as one argument: no shell ever sees it.
class SystemDesktopOpener : public DesktopOpener
{
public:
    void openAddress(const QString &address) override;
    void openFolder(const QString &folder) override;
};
