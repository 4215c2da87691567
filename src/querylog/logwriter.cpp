#include "querylog/logwriter.h"

#include "app/failure.h"
#include "querylog/logencoding.h"
#include "querylog/logrules.h"
#include "querylog/pendingfile.h"

#include <cerrno>

namespace querylog {

namespace {
// Far more saves in one second than anyone clicks; past it something else is wrong.
constexpr int MaxCopiesPerSecond = 9999;
}

QString saveLog(const QDir &folder, const QString &text, const QDateTime &now,
                const QByteArray &encoding)
{
    PendingFile file(folder, folder.absoluteFilePath(logFileName(now)));
    file.write(encodeText(text, encoding));
    for (int copy = 1; copy <= MaxCopiesPerSecond; ++copy) {
        const QString path = folder.absoluteFilePath(logFileName(now, copy));
        if (file.publishAs(path))
            return path;
    }
    throw Failure(cannotCreateMessage(folder.absoluteFilePath(logFileName(now, MaxCopiesPerSecond)), EEXIST));
}

} // namespace querylog
