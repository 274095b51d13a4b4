#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>

namespace zimbro {

// A picture file larger than this is not a picture of ours; 4 MiB.
inline constexpr qint64 PictureSizeLimit = qint64{4} * 1024 * 1024;

// Whether data holds a GIF stream that runs whole to its trailer: header,
// screen descriptor, colour tables, extensions and images with all their data
// blocks, the data of each image spelling all of its pixels. A file cut short
// anywhere is not whole, and neither is an image whose data ends early.
bool GifIsWhole(const QByteArray& data);

// The GIF picture in the regular file at path, or a null pixmap when the file is
// missing, is no regular file (a pipe would block the window), is larger than
// PictureSizeLimit, or does not decode whole.
QPixmap LoadPictureFile(const QString& path);

// Reads one picture file; a null pixmap for a missing or broken one.
using PictureReader = std::function<QPixmap(const QString& path)>;

// The first of fileName's pictures that reads, folder by folder in the given
// order; in each folder a screen of more than one device pixel per unit
// (screenRatio) first tries the variant drawn twice as fine, "name@2x.gif",
// which is shown at its device pixel ratio of 2. Null when none reads.
QPixmap FindPicture(const QStringList& folders, const QString& fileName, qreal screenRatio, const PictureReader& read);

} // namespace zimbro
