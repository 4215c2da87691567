/*
 * Builds a URL from an address or a local folder path and passes it to QDesktopServices::openUrl,
 * ignoring its result.
 */
#include "app/desktopopener.h"

#include <QDesktopServices>

void SystemDesktopOpener::openAddress(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

void SystemDesktopOpener::openFolder(const QString &folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
