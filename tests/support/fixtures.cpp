/*
 * Scoped helpers for the tests: each constructor changes one piece of process state (an
 * environment variable, the file-size limit and SIGXFSZ handling, or the current directory), and
 * the destructor puts it back. InRemovedDirectory leaves the process sitting in a folder it has
 * deleted. savedLogsIn lists the names in a folder that end in _Log.txt or start with
 * .quorvin-log-.
 */
#include "support/fixtures.h"

#include <QFile>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

ScopedEnv::ScopedEnv(const char *name, const QByteArray &value)
    : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
{
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        qputenv(m_name, m_old);
    else
        qunsetenv(m_name);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_old);
    // SIGXFSZ would otherwise end the process when a write passes the limit; while it is ignored,
    // the write fails instead.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise the
    // soft limit back.
    const rlimit lowered{bytes, m_old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lowered);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

InTemporaryDirectory::InTemporaryDirectory()
{
    QDir::setCurrent(m_dir.path());
}

InTemporaryDirectory::~InTemporaryDirectory()
{
    QDir::setCurrent(m_previous);
}

QByteArray InTemporaryDirectory::read(const QString &name) const
{
    QFile file(m_dir.filePath(name));
    // A missing file reads as <missing>, so it cannot pass for an empty file in a comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList InTemporaryDirectory::entriesOf(const QString &folder)
{
    // Hidden and system entries are listed too, so leftover dot-files are counted.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

InRemovedDirectory::InRemovedDirectory()
{
    const QByteArray gone = QFile::encodeName(m_parent.filePath(QStringLiteral("gone")));
    // Each step runs only if the one before succeeded, and m_removed records whether all three
    // did.
    m_removed = ::mkdir(gone.constData(), 0700) == 0 && ::chdir(gone.constData()) == 0
            && ::rmdir(gone.constData()) == 0;
}

InRemovedDirectory::~InRemovedDirectory()
{
    QDir::setCurrent(m_previous);
}

QStringList savedLogsIn(const QString &folder)
{
    QStringList logs;
    for (const QString &name : InTemporaryDirectory::entriesOf(folder)) {
        if (name.endsWith(QStringLiteral("_Log.txt")) || name.startsWith(QStringLiteral(".quorvin-log-")))
            logs << name;
    }
    return logs;
}
