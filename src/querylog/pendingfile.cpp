#include "querylog/pendingfile.h"

#include "common/failure.h"
#include "querylog/systemerror.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

namespace querylog {

namespace {

const QString StreamWriteError = QStringLiteral("Stream write error");

// Another program, or another save, may hold a name we drew; a fresh draw is cheap.
constexpr int TempNameAttempts = 100;

QByteArray randomTempName()
{
    const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
    return QFile::encodeName(QStringLiteral(".quorvin-log-") + suffix + QStringLiteral(".tmp"));
}

// For the user's eyes only: the files themselves are always reached by their relative names.
QString shownPath(const QString &name)
{
    const std::unique_ptr<char, decltype(&std::free)> directory(::getcwd(nullptr, 0), &std::free);
    if (!directory)
        return name;
    return QDir(QFile::decodeName(directory.get())).filePath(name);
}

// Zero when `from` now has the name `to`, else the errno; EEXIST when `to` is taken.
int moveWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    // Some file systems cannot refuse to replace on rename, but link() never replaces.
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0) != 0)
        return errno;
    ::unlinkat(AT_FDCWD, from.constData(), 0);
    return 0;
}

} // namespace

QString cannotCreateMessage(const QString &name, int errorNumber)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(shownPath(name), systemErrorText(errorNumber));
}

PendingFile::PendingFile(const QString &intendedName)
{
    int error = EEXIST;
    for (int attempt = 0; attempt < TempNameAttempts && error == EEXIST; ++attempt) {
        m_tempName = randomTempName();
        // 0666 lets the user's umask decide, as for any other file the user saves.
        m_fd = ::openat(AT_FDCWD, m_tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return;
        error = errno;
    }
    throw Failure(cannotCreateMessage(intendedName, error));
}

PendingFile::~PendingFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_published)
        ::unlinkat(AT_FDCWD, m_tempName.constData(), 0);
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

bool PendingFile::publishAs(const QString &name)
{
    const int error = moveWithoutReplacing(m_tempName, QFile::encodeName(name));
    if (error == EEXIST)
        return false;
    if (error != 0)
        throw Failure(cannotCreateMessage(name, error));
    m_published = true;
    return true;
}

} // namespace querylog
