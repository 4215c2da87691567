#pragma once

#include "lookup/httpget.h"
#include "lookup/onlinecheck.h"

#include <QStringList>
#include <QUrl>

#include <memory>

// Stand-ins for the real HTTP GET and online test that load the network module on their
// first use and then hand every call to the real one it makes, so the program starts
// without Qt Network. The module is the first of the given files that exists; when none
// loads, that first use fails with a Failure that names the files.
std::unique_ptr<HttpGet> deferredHttpGet(QStringList moduleFiles);
std::unique_ptr<OnlineCheck> deferredOnlineCheck(QStringList moduleFiles, QUrl serviceBase);
