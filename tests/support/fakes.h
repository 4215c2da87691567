#pragma once

#include "app/Unit1.h"
#include "app/platform.h"

#include <QStringList>

// Stand-ins for what cannot run here: the machine's network state and the desktop's browser.
class FixedOnlineCheck : public OnlineCheck
{
public:
    explicit FixedOnlineCheck(bool online) : m_online(online) {}
    bool isOnline() override { return m_online; }

private:
    bool m_online;
};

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

// A window with the real HTTP client aimed at a test server, a fixed answer to "online?",
// a desktop that only records what it was asked to open, and a clock the test sets.
struct TestWindowOptions
{
    QString serviceBase = QStringLiteral("http://127.0.0.1:9");
    bool online = true;
    std::chrono::milliseconds httpTimeout{5000};
};

struct TestWindow
{
    explicit TestWindow(TestWindowOptions options = {});

    QStringList openedAddresses;
    QStringList openedFolders;
    QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7));
    std::unique_ptr<TForm1> form;
};
