/*
 * Reads the file with the PNG reader only, with format detection off, and wraps the image in an
 * icon.
 */
#include "app/pngicon.h"

#include <QImageReader>
#include <QPixmap>

QIcon pngIcon(const QString &fileName)
{
    QImageReader reader(fileName, "PNG");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}
