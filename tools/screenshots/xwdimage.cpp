/*
 * Decodes an X Window Dump, as written by xwd, into a QImage. fromData reads the 25 big-endian
 * header words, checks that the dump is a 24- or 32-bit TrueColor ZPixmap of version 7, then
 * unpacks each pixel using the header's byte order and colour masks. fromFile and captureScreen
 * only gather the bytes, from a file or from running xwd on the root window, and pass them to
 * fromData. Every failure goes through failed, so callers get a null image and, when they pass a
 * pointer, a reason.
 */
#include "xwdimage.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>

namespace XwdImage {

namespace {

constexpr int kFields = 25; // CARD32 fields of the header before the window name
constexpr quint32 kVersion = 7;
constexpr quint32 kZPixmap = 2;
constexpr quint32 kTrueColor = 4;
// Each colour-map entry after the header takes this many bytes; the pixels only start after all of
// them, so they are skipped even for TrueColor.
constexpr int kColourEntryBytes = 12;

// Indexes into the header words in file order; only the first 20 of the kFields words are named
// here.
enum Field {
    HeaderSize,
    FileVersion,
    PixmapFormat,
    PixmapDepth,
    PixmapWidth,
    PixmapHeight,
    XOffset,
    ByteOrder,
    BitmapUnit,
    BitmapBitOrder,
    BitmapPad,
    BitsPerPixel,
    BytesPerLine,
    VisualClass,
    RedMask,
    GreenMask,
    BlueMask,
    BitsPerRgb,
    ColormapEntries,
    NColors
};

QImage failed(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return QImage();
}

// Counts the zero bits below the lowest set bit, so a mask of 0x00ff0000 gives 16; a zero mask
// gives 0.
int shiftOf(quint32 mask)
{
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

QImage fromData(const QByteArray &data, QString *error)
{
    if (data.size() < kFields * 4)
        return failed(error, QStringLiteral("shorter than an xwd header"));
    quint32 h[kFields];
    for (int i = 0; i < kFields; ++i)
        h[i] = qFromBigEndian<quint32>(data.constData() + 4 * i);
    if (h[FileVersion] != kVersion || h[PixmapFormat] != kZPixmap || h[VisualClass] != kTrueColor)
        return failed(error, QStringLiteral("not a TrueColor ZPixmap dump of version 7"));
    const quint32 bits = h[BitsPerPixel];
    if (bits != 32 && bits != 24)
        return failed(error, QStringLiteral("%1 bits per pixel").arg(bits));
    const qint64 width = h[PixmapWidth];
    const qint64 height = h[PixmapHeight];
    const qint64 line = h[BytesPerLine];
    // Pixels begin after the header, whose own size word is trusted, and the colour entries: a
    // 100-byte header with 2 colours puts the first pixel at byte 124.
    const qint64 start = qint64(h[HeaderSize]) + qint64(h[NColors]) * kColourEntryBytes;
    const int bytes = int(bits / 8);
    // The 16384 limits keep the sizes within int and the allocation bounded; qint64 keeps start +
    // line * height from wrapping before it is compared with the data size.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || line < width * bytes
        || start + line * height > data.size())
        return failed(error, QStringLiteral("cut or inconsistent dump"));
    const quint32 masks[3] = {h[RedMask], h[GreenMask], h[BlueMask]};
    int shifts[3];
    for (int c = 0; c < 3; ++c)
        shifts[c] = shiftOf(masks[c]);
    // A nonzero byte order means the most significant byte comes first: with 3 bytes per pixel,
    // bytes 12 34 56 give 0x123456 MSB-first and 0x563412 otherwise.
    const bool msbFirst = h[ByteOrder] != 0;
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const uchar *>(data.constData() + start + line * y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uchar *p = row + x * bytes;
            quint32 pixel = 0;
            for (int b = 0; b < bytes; ++b)
                pixel |= quint32(p[b]) << (msbFirst ? 8 * (bytes - 1 - b) : 8 * b);
            int rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = int((pixel & masks[c]) >> shifts[c]) & 0xff;
            out[x] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    return image;
}

QImage fromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(error, path + QStringLiteral(": ") + file.errorString());
    return fromData(file.readAll(), error);
}

QImage captureScreen(QString *error)
{
    QProcess xwd;
    xwd.start(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent")});
    if (!xwd.waitForStarted(5000))
        return failed(error, QStringLiteral("xwd did not start: ") + xwd.errorString());
    QByteArray dump;
    // Keeps reading while xwd runs until 10 seconds pass with no new output; whatever arrives
    // after the last wakeup is collected once waitForFinished returns.
    while (xwd.state() != QProcess::NotRunning && xwd.waitForReadyRead(10000))
        dump += xwd.readAllStandardOutput();
    xwd.waitForFinished(10000);
    dump += xwd.readAllStandardOutput();
    if (xwd.exitStatus() != QProcess::NormalExit || xwd.exitCode() != 0)
        return failed(error, QStringLiteral("xwd failed: ") + QString::fromLocal8Bit(xwd.readAllStandardError()));
    return fromData(dump, error);
}

} // namespace XwdImage
