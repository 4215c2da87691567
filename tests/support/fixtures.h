#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

// Fixtures for tests of every layer; Qt Core only.

// The query log's separator line as the tests expect it, spelt out apart from the program's.
inline const QString ExpectedSeparator = QString(44, u'-');

// Sets an environment variable for one scope, so later tests see the original.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Lowers this process's file-size limit for one scope; writes past it fail with EFBIG
// instead of the default SIGXFSZ ending the test.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

// Makes a fresh temporary folder the current directory for one scope, then goes back.
class InTemporaryDirectory
{
public:
    InTemporaryDirectory();
    ~InTemporaryDirectory();
    InTemporaryDirectory(const InTemporaryDirectory &) = delete;
    InTemporaryDirectory &operator=(const InTemporaryDirectory &) = delete;

    QString path() const { return m_dir.path(); }
    // Everything in the folder, hidden files included, so a stray temporary file shows.
    QStringList entries() const { return entriesOf(m_dir.path()); }
    QByteArray read(const QString &name) const;

    static QStringList entriesOf(const QString &folder);

private:
    QString m_previous = QDir::currentPath();
    QTemporaryDir m_dir;
};

// Makes the current directory one that has since been removed, for one scope: the process
// is still in it, but it has no name any more. It stood in a temporary folder of its own.
class InRemovedDirectory
{
public:
    InRemovedDirectory();
    ~InRemovedDirectory();
    InRemovedDirectory(const InRemovedDirectory &) = delete;
    InRemovedDirectory &operator=(const InRemovedDirectory &) = delete;

    bool isRemoved() const { return m_removed; }
    QString parentPath() const { return m_parent.path(); }

private:
    QString m_previous = QDir::currentPath();
    QTemporaryDir m_parent;
    bool m_removed = false;
};

// The saved logs and their temporary files in a folder: what a save may have left there.
QStringList savedLogsIn(const QString &folder);
