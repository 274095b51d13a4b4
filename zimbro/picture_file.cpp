#include "picture_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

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

#ifdef _WIN32
using FileStatus = struct _stat64;
#else
using FileStatus = struct stat;
#endif

bool IsRegularWithinLimit(const FileStatus& status)
{
    return S_ISREG(status.st_mode) && status.st_size <= PictureSizeLimit;
}

#ifdef _WIN32
// Opening a name on Windows never blocks and does nothing to what it names, so the file is opened
// first and only the opened file is looked at; the C runtime numbers a file's device differently
// in stat and fstat, so a look at the name before the open could not be matched to it.
int OpenPictureFile(const QString& path, FileStatus& opened)
{
    const int descriptor =
        ::_wopen(reinterpret_cast<const wchar_t*>(path.utf16()), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (descriptor >= 0 && ::_fstat64(descriptor, &opened) != 0) {
        ::_close(descriptor);
        return -1;
    }
    return descriptor;
}
#else
// Opening a pipe would block and opening a device may act on it, so the name is looked at before the
// open, and the opened file must then be the one looked at, not one put in its place meanwhile.
int OpenPictureFile(const QString& path, FileStatus& opened)
{
    const QByteArray name = QFile::encodeName(path);
    FileStatus named{};
    if (::stat(name.constData(), &named) != 0 || !IsRegularWithinLimit(named))
        return -1;
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor >= 0 &&
        (::fstat(descriptor, &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}
#endif

// The picture file's bytes, read without ever blocking: nothing but a regular file within the limit
// is read.
std::optional<QByteArray> ReadRegularFile(const QString& path)
{
    FileStatus opened{};
    const int descriptor = OpenPictureFile(path, opened);
    if (descriptor < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
    if (!IsRegularWithinLimit(opened))
        return std::nullopt;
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
    if (!walk.Skip(headerAndScreen) || !walk.SkipColourTable(static_cast<unsigned char>(data[screenFlags])))
        return false;
    for (unsigned char block = 0; walk.Byte(block);) {
        if (block == trailer)
            return true;
        if (block == extensionIntroducer) {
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
    for (const QString& folder : folders)
        for (const Variant& variant : variants) {
            QPixmap picture = read(QDir(folder).filePath(variant.fileName));
            if (!picture.isNull()) {
                picture.setDevicePixelRatio(variant.ratio);
                return picture;
            }
        }
    return {};
}

} // namespace zimbro
