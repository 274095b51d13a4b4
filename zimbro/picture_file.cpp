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
    // A 16-bit number, low byte first.
    bool Word(int& value)
    {
        unsigned char low = 0;
        unsigned char high = 0;
        if (!Byte(low) || !Byte(high))
            return false;
        value = low | high << 8;
        return true;
    }
    // A flags byte's colour table: 3 bytes for each of 2^(n+1) colours when its top bit is set.
    bool SkipColourTable(unsigned char flags)
    {
        return (flags & 0x80) == 0 || Skip(3 * (qsizetype(2) << (flags & 0x07)));
    }
    // Data sub-blocks, each led by its length, up to the empty one; their bytes are added to joined when given.
    bool SkipSubBlocks(QByteArray* joined = nullptr)
    {
        for (unsigned char length = 0;;) {
            if (!Byte(length))
                return false;
            if (length == 0)
                return true;
            if (length > data.size() - at)
                return false;
            if (joined)
                joined->append(data.constData() + at, length);
            at += length;
        }
    }

private:
    const QByteArray& data;
    qsizetype at = 0;
};

constexpr unsigned char extensionIntroducer = 0x21;
constexpr unsigned char imageSeparator = 0x2C;
constexpr unsigned char trailer = 0x3B;

// Whether GIF's LZW codes, packed low bit first, spell at least `pixels` pixels before their end
// code or the end of the data. Only the length of each table entry is kept: one pixel for the codes
// below the clear code, and for the entry that each further code makes, one more than the previous
// code's. A code may name the entry it makes itself, never a later one.
bool CodesFillImage(const QByteArray& codes, int minimumCodeSize, qint64 pixels)
{
    constexpr int largestCodeSize = 12;
    constexpr int tableSize = 1 << largestCodeSize;
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    std::vector<int> entryLength(tableSize, 1);
    int codeSize = minimumCodeSize + 1;
    int nextEntry = endCode + 1;
    int previous = -1; // no code since the last clear code
    quint32 bits = 0;
    int bitCount = 0;
    qint64 filled = 0;
    for (qsizetype at = 0; filled < pixels;) {
        for (; bitCount < codeSize; bitCount += 8) {
            if (at == codes.size())
                return false;
            bits |= quint32(static_cast<unsigned char>(codes[at++])) << bitCount;
        }
        const int code = int(bits & ((1U << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;
        if (code == clearCode) {
            codeSize = minimumCodeSize + 1;
            nextEntry = endCode + 1;
            previous = -1;
            continue;
        }
        if (code == endCode || (previous < 0 ? code > clearCode : code > nextEntry))
            return false;
        if (previous >= 0 && nextEntry < tableSize) {
            entryLength[std::size_t(nextEntry)] = entryLength[std::size_t(previous)] + 1;
            if (++nextEntry == 1 << codeSize && codeSize < largestCodeSize)
                ++codeSize;
        }
        filled += entryLength[std::size_t(code)];
        previous = code;
    }
    return true;
}

// An image's LZW data, led by its minimum code size (2 to 8: up to 256 colours), must fill the
// image; a decoder shows what is missing as black.
bool SkipImageData(GifWalk& walk, qint64 pixels)
{
    constexpr int fewestBits = 2;
    constexpr int mostBits = 8;
    unsigned char minimumCodeSize = 0;
    QByteArray codes;
    return walk.Byte(minimumCodeSize) && minimumCodeSize >= fewestBits && minimumCodeSize <= mostBits &&
           walk.SkipSubBlocks(&codes) && CodesFillImage(codes, minimumCodeSize, pixels);
}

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
            constexpr qsizetype place = 4;
            int width = 0;
            int height = 0;
            unsigned char flags = 0;
            if (!walk.Skip(place) || !walk.Word(width) || !walk.Word(height) || !walk.Byte(flags) ||
                !walk.SkipColourTable(flags) || !SkipImageData(walk, qint64(width) * height))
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
