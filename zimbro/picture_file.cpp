/*
 * Finds a picture by trying file names folder by folder, and loads a GIF without hanging the
 * caller on a bad path. LoadPictureFile reads the bytes into memory once, GifIsWhole walks their
 * block structure, and only then does Qt decode those same bytes, so what was checked is what is
 * shown. Failure at any stage becomes a null pixmap, which FindPicture takes as the signal to try
 * its next candidate.
 */
#include "picture_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zimbro {
namespace {

// Walks the blocks of a GIF stream; each step fails once the data runs out.
class GifWalk {
public:
    explicit GifWalk(const QByteArray& data)
        : data(data)
    {
    }

    bool Skip(qsizetype count)
    {
        // Compared with what is left rather than as at + count, which could overflow; at never
        // passes the end, so the difference is never negative.
        if (count > data.size() - at)
            return false;
        at += count;
        return true;
    }
    bool Byte(unsigned char& value)
    {
        if (at >= data.size())
            return false;
        value = static_cast<unsigned char>(data[at++]);
        return true;
    }
    // A flags byte's colour table: 3 bytes for each of 2^(n+1) colours when its top bit is set.
    bool SkipColourTable(unsigned char flags)
    {
        // Flags 0x80 give 3 * 2 = 6 bytes, 0x87 give 3 * 256 = 768; with the top bit clear nothing
        // is skipped.
        return (flags & 0x80) == 0 || Skip(3 * (qsizetype(2) << (flags & 0x07)));
    }
    // Data sub-blocks, each led by its length, up to the empty one.
    bool SkipSubBlocks()
    {
        for (unsigned char length = 0;;) {
            if (!Byte(length))
                return false;
            if (length == 0)
                return true;
            if (!Skip(length))
                return false;
        }
    }

private:
    const QByteArray& data;
    qsizetype at = 0;
};

constexpr unsigned char extensionIntroducer = 0x21;
constexpr unsigned char imageSeparator = 0x2C;
constexpr unsigned char trailer = 0x3B;

bool IsRegularWithinLimit(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_size <= PictureSizeLimit;
}

// The picture file's bytes, read without ever blocking: a pipe, a device or a
// file over the limit is never opened and gives nothing, and neither does a
// file put in the named one's place between the look and the open.
std::optional<QByteArray> ReadRegularFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat named {};
    if (::stat(name.constData(), &named) != 0 || !IsRegularWithinLimit(named))
        return std::nullopt;
    // The path may have become a pipe since stat; O_NONBLOCK keeps open from waiting for a writer,
    // and the fstat below then rejects it.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    QFile file;
    // Once this succeeds the QFile owns the descriptor and closes it on every return below; on
    // failure it is still ours to close.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !IsRegularWithinLimit(opened) || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino)
        return std::nullopt;
    // Asks for one byte over the limit, so a file that grew after fstat shows up as too large
    // instead of being silently cut.
    QByteArray data = file.read(PictureSizeLimit + 1);
    if (data.size() > PictureSizeLimit)
        return std::nullopt;
    return data;
}

} // namespace

bool GifIsWhole(const QByteArray& data)
{
    if (!data.startsWith("GIF87a") && !data.startsWith("GIF89a"))
        return false;
    GifWalk walk(data);
    constexpr qsizetype headerAndScreen = 6 + 7;
    constexpr qsizetype screenFlags = 10;
    // The flags byte is read only after Skip has proved that 13 bytes exist, so index 10 is in
    // range.
    if (!walk.Skip(headerAndScreen) || !walk.SkipColourTable(static_cast<unsigned char>(data[screenFlags])))
        return false;
    for (unsigned char block = 0; walk.Byte(block);) {
        if (block == trailer)
            return true;
        if (block == extensionIntroducer) {
            // The one byte is the extension's label; whatever its kind, its data follows as
            // sub-blocks.
            if (!walk.Skip(1) || !walk.SkipSubBlocks())
                return false;
        } else if (block == imageSeparator) {
            constexpr qsizetype placeAndSize = 8;
            unsigned char flags = 0;
            constexpr qsizetype minimumCodeSize = 1;
            if (!walk.Skip(placeAndSize) || !walk.Byte(flags) || !walk.SkipColourTable(flags) ||
                !walk.Skip(minimumCodeSize) || !walk.SkipSubBlocks())
                return false;
        } else {
            return false;
        }
    }
    return false;
}

QPixmap LoadPictureFile(const QString& path)
{
    const std::optional<QByteArray> data = ReadRegularFile(path);
    if (!data || !GifIsWhole(*data))
        return {};
    QBuffer buffer;
    buffer.setData(*data);
    QImageReader reader(&buffer, "gif");
    QImage image;
    if (!reader.read(&image))
        return {};
    return QPixmap::fromImage(image);
}

QPixmap FindPicture(const QStringList& folders, const QString& fileName, qreal screenRatio, const PictureReader& read)
{
    struct Variant {
        QString fileName;
        qreal ratio;
    };
    const QString sharpName = QString(fileName).insert(fileName.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
    std::vector<Variant> variants;
    if (screenRatio > 1)
        variants.push_back({sharpName, 2});
    variants.push_back({fileName, 1});
    // Folder order outranks sharpness: a plain picture in the first folder wins over an "@2x" one
    // in the second.
    for (const QString& folder : folders)
        for (const Variant& variant : variants) {
            QPixmap picture = read(QDir(folder).filePath(variant.fileName));
            if (!picture.isNull()) {
                // A 600-pixel-wide "@2x" picture thus takes 300 units, the same room as its
                // 300-pixel plain version.
                picture.setDevicePixelRatio(variant.ratio);
                return picture;
            }
        }
    return {};
}

} // namespace zimbro
