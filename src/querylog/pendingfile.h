#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

namespace querylog {

// A file being written under a hidden temporary name in its final folder. It shows up
// under a real name only once complete, never over an existing file, and if it never
// gets there the temporary file goes away with this object.
class PendingFile
{
public:
    // Throws Failure "Cannot create file ..." naming `intendedPath`, the name the user
    // will be looking for, rather than the temporary name nobody has heard of.
    PendingFile(const QDir &folder, const QString &intendedPath);
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // Writes all of `bytes` and makes them durable; throws Failure "Stream write error".
    void write(const QByteArray &bytes);

    // Gives the complete file the name `path`. False, with nothing changed, when that
    // name is already taken; throws Failure "Cannot create file ..." for other refusals.
    bool publishAs(const QString &path);

private:
    QByteArray m_tempPath;
    int m_fd = -1;
    bool m_published = false;
};

// The message for a file the system refused to create.
QString cannotCreateMessage(const QString &path, int errorNumber);

} // namespace querylog
