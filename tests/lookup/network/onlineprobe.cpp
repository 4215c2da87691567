// Prints "online" or "offline" as the program's online test sees it for a service address.
#include "lookup/network/systemonlinecheck.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SystemOnlineCheck check(QUrl(QString::fromLocal8Bit(argc > 1 ? argv[1] : "")));
    std::puts(check.isOnline() ? "online" : "offline");
    return 0;
}
