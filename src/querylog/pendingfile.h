#pragma once

#include <QByteArray>
#include <QString>

namespace querylog {

// A file being written under a hidden temporary name in the process's current directory.
// It shows up under a real name only once complete, never over an existing file, and if it
// never gets there the temporary file goes away with this object. Every name is relative,
// so the files land in the directory the process is really in, or nowhere when that
// directory has been removed: a path rebuilt from the directory's name could point
// somewhere else by then.
class PendingFile
{
public:
    // Throws Failure "Cannot create file ..." naming `intendedName`, the name the user
    // will be looking for, rather than the temporary name nobody has heard of.
    explicit PendingFile(const QString &intendedName);
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // Writes all of `bytes` and makes them durable; throws Failure "Stream write error".
    void write(const QByteArray &bytes);

    // Gives the complete file the name `name`. False, with nothing changed, when that name
    // is already taken; throws Failure "Cannot create file ..." for other refusals.
    bool publishAs(const QString &name);

private:
    QByteArray m_tempName;
    int m_fd = -1;
    bool m_published = false;
};

// The message for a file of the current directory that the system refused to create. It
// names the file by its full path, or by `name` alone when the directory has no path any
// more because it has been removed.
QString cannotCreateMessage(const QString &name, int errorNumber);

} // namespace querylog
