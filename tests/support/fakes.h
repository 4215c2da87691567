#pragma once

#include "app/Unit1.h"
#include "app/platform.h"
#include "support/lookupstubs.h"

#include <QStringList>

#include <chrono>

// A stand-in for the desktop's browser and file browser.
class RecordingDesktopOpener : public DesktopOpener
{
public:
    explicit RecordingDesktopOpener(QStringList *addresses, QStringList *folders)
        : m_addresses(addresses), m_folders(folders) {}
    void openAddress(const QString &address) override { *m_addresses << address; }
    void openFolder(const QString &folder) override { *m_folders << folder; }

private:
    QStringList *m_addresses;
    QStringList *m_folders;
};

// Addresses of the tests' own, unlike any the program is built with, so that a window that
// read the build's settings instead of its own would show it.
inline Settings testSettings()
{
    return Settings{
        .lookupServiceBase = QStringLiteral("http://127.0.0.1:9"),
        .publisherHomeBase = QStringLiteral("http://home.window-test.example"),
        .feedbackPageBase = QStringLiteral("https://forum.window-test.example:8443"),
    };
}

// A window with the real HTTP client aimed at a test server, a fixed answer to "online?",
// a desktop that only records what it was asked to open, and a clock the test sets.
struct TestWindowOptions
{
    Settings settings = testSettings();
    bool online = true;
    std::chrono::milliseconds httpTimeout{5000};
};

struct TestWindow
{
    explicit TestWindow(TestWindowOptions options = {});

    Settings settings;
    QStringList openedAddresses;
    QStringList openedFolders;
    QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7));
    std::unique_ptr<TForm1> form;
};
