#pragma once

#include "lookup/httpget.h"
#include "lookup/onlinecheck.h"

#include <QUrl>

// The entry points of the network module, looked up by name after loading it. The objects
// they make are the caller's; their code stays in the module, which is never unloaded.
extern "C" {
using CreateHttpGet = HttpGet *();
using CreateOnlineCheck = OnlineCheck *(const QUrl &serviceBase);
}

inline constexpr char CreateHttpGetName[] = "quorvinCreateHttpGet";
inline constexpr char CreateOnlineCheckName[] = "quorvinCreateOnlineCheck";
