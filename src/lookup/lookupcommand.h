#pragma once

#include "lookup/httpget.h"
#include "lookup/onlinecheck.h"

#include <QString>

#include <optional>

// The Query command apart from the window: what it tells, and what it makes of the service.

inline const QString OfflineNotice = QStringLiteral("网络未连接无法获取数据.");
inline const QString EmptyEntryNotice = QStringLiteral("手机号不能为空.");
inline const QString ReadingStatus = QStringLiteral("读取中,请稍候...");
inline const QString DoneStatus = QStringLiteral("读取完成.");

// The notice that ends a lookup before anything is asked, or nothing when it may go on.
// Being offline is told first, so an empty entry is not even looked at then; only the
// empty text is refused, an entry of blanks goes on.
std::optional<QString> lookupRefusal(OnlineCheck &onlineCheck, const QString &entry);

// What the result box shows for `number`: the service's answer, decoded, cut at its first
// NUL and relabelled; nothing when the service could not be asked or did not answer, so
// that the box keeps what it had.
std::optional<QString> shownAnswer(HttpGet &httpGet, const QString &serviceBase, const QString &number);
