#pragma once

#include <QIcon>
#include <QString>

// An icon from a PNG file. QIcon(fileName), and even a reader told the format, would first
// ask every image-format plugin whether it knows the file, loading each of them at start;
// a reader kept to the named format skips that.
QIcon pngIcon(const QString &fileName);
