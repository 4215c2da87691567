#include "querylog/pendingfile.h"

#include "app/failure.h"
#include "querylog/systemerror.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace querylog {

namespace {

const QString StreamWriteError = QStringLiteral("Stream write error");

// Another program, or another save, may hold a name we drew; a fresh draw is cheap.
constexpr int TempNameAttempts = 100;

QByteArray randomTempPath(const QDir &folder)
{
    const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
    return QFile::encodeName(folder.absoluteFilePath(QStringLiteral(".quorvin-log-") + suffix + QStringLiteral(".tmp")));
}

// Zero when `from` now has the name `to`, else the errno; EEXIST when `to` is taken.
int moveWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    // Some file systems cannot refuse to replace on rename, but link() never replaces.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

} // namespace

QString cannotCreateMessage(const QString &path, int errorNumber)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, systemErrorText(errorNumber));
}

PendingFile::PendingFile(const QDir &folder, const QString &intendedPath)
{
    int error = EEXIST;
    for (int attempt = 0; attempt < TempNameAttempts && error == EEXIST; ++attempt) {
        m_tempPath = randomTempPath(folder);
        // 0666 lets the user's umask decide, as for any other file the user saves.
        m_fd = ::open(m_tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return;
        error = errno;
    }
    throw Failure(cannotCreateMessage(intendedPath, error));
}

PendingFile::~PendingFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_published)
        ::unlink(m_tempPath.constData());
}

void PendingFile::write(const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(m_fd, bytes.constData() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            throw Failure(StreamWriteError);
        written += count;
    }
    // Without this a crash soon after saving could leave the name with an empty file.
    const bool synced = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed)
        throw Failure(StreamWriteError);
}

bool PendingFile::publishAs(const QString &path)
{
    const int error = moveWithoutReplacing(m_tempPath, QFile::encodeName(path));
    if (error == EEXIST)
        return false;
    if (error != 0)
        throw Failure(cannotCreateMessage(path, error));
    m_published = true;
    return true;
}

} // namespace querylog
