#include "querylog/logwriter.h"

#include "common/failure.h"
#include "querylog/logencoding.h"
#include "querylog/logrules.h"
#include "querylog/pendingfile.h"

#include <cerrno>

namespace querylog {

namespace {
// Far more saves in one second than anyone clicks; past it something else is wrong.
constexpr int MaxCopiesPerSecond = 9999;
}

QString saveLog(const QString &text, const QDateTime &now, const QByteArray &encoding)
{
    PendingFile file(logFileName(now));
    file.write(encodeText(text, encoding));
    for (int copy = 1; copy <= MaxCopiesPerSecond; ++copy) {
        const QString name = logFileName(now, copy);
        if (file.publishAs(name))
            return name;
    }
    throw Failure(cannotCreateMessage(logFileName(now, MaxCopiesPerSecond), EEXIST));
}

} // namespace querylog
