#include "formathandler.h"

#include "formatreader.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <algorithm>

namespace
{

// Larger files are not read: no picture the program shows needs more.
constexpr qint64 MaxFileBytes = qint64(1) << 30;
// What a header-only size needs of the formats whose size is in their first bytes.
constexpr qint64 SizeHeadBytes = 64 * 1024;

QByteArray suffixOf(QIODevice *device, const QByteArray &hint)
{
    if (const auto *file = qobject_cast<QFileDevice *>(device))
        if (const QString suffix = QFileInfo(file->fileName()).suffix(); !suffix.isEmpty())
            return suffix.toLower().toLatin1();
    return hint.toLower();
}

// What is left on the device, at most count bytes. QIODevice makes room for as many bytes as
// asked before it reads, so never more are asked than the device holds.
qint64 available(QIODevice *device, qint64 count)
{
    const qint64 left =
        device->isSequential() ? device->bytesAvailable() : device->size() - device->pos();
    return std::clamp<qint64>(std::min(count, left), 0, MaxFileBytes);
}

QByteArray peek(QIODevice *device, qint64 count)
{
    if (!device)
        return {};
    return device->peek(available(device, count));
}

} // namespace

FormatHandler::FormatHandler(const QByteArray &hint) : m_hint(hint)
{
}

FormatDetector::Kind FormatHandler::detect(QIODevice *device, const QByteArray &hint)
{
    if (!device || !device->isOpen() || !device->isReadable())
        return FormatDetector::Kind::None;
    const qint64 size = device->isSequential() ? -1 : device->size() - device->pos();
    if (size > MaxFileBytes)
        return FormatDetector::Kind::None;
    return FormatDetector::detect(peek(device, FormatDetector::HeadBytes), suffixOf(device, hint),
                                  size, [device] { return peek(device, MaxFileBytes); });
}

FormatDetector::Kind FormatHandler::kind() const
{
    if (!m_detected) {
        m_kind = detect(device(), m_hint);
        m_detected = true;
    }
    return m_kind;
}

bool FormatHandler::canRead() const
{
    const FormatDetector::Kind k = kind();
    if (k == FormatDetector::Kind::None)
        return false;
    const_cast<FormatHandler *>(this)->setFormat(FormatDetector::name(k));
    return true;
}

bool FormatHandler::read(QImage *image)
{
    const FormatDetector::Kind k = kind();
    if (k == FormatDetector::Kind::None || !image)
        return false;
    const QByteArray bytes = device()->read(available(device(), MaxFileBytes));
    // One picture a file: a second read finds nothing.
    m_kind = FormatDetector::Kind::None;
    *image = FormatReader::read(k, bytes, m_scaled);
    // The reader kept every so many rows and columns; the last step to the size asked is made on
    // that small picture.
    if (m_scaled.isValid() && !image->isNull() && image->size() != m_scaled)
        *image = image->scaled(m_scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return !image->isNull();
}

bool FormatHandler::supportsOption(ImageOption option) const
{
    // The program's own readers decode straight at a reduced size; GraphicsMagick's are scaled
    // by QImageReader after decoding.
    if (option == ScaledSize) {
        const FormatDetector::Kind k = kind();
        return k != FormatDetector::Kind::None && !FormatDetector::coder(k);
    }
    return option == Size;
}

void FormatHandler::setOption(ImageOption option, const QVariant &value)
{
    if (option == ScaledSize && supportsOption(ScaledSize))
        m_scaled = value.toSize();
}

QVariant FormatHandler::option(ImageOption option) const
{
    if (option != Size)
        return {};
    const FormatDetector::Kind k = kind();
    if (k == FormatDetector::Kind::None)
        return {};
    // A metafile's largest bitmap may come anywhere; the other formats tell their size first.
    if (k != FormatDetector::Kind::Emf) {
        const QByteArray head = peek(device(), SizeHeadBytes);
        if (const QSize size = FormatReader::size(k, head); size.isValid())
            return size;
        if (head.size() < SizeHeadBytes)
            return {};
    }
    const QSize size = FormatReader::size(k, peek(device(), MaxFileBytes));
    return size.isValid() ? QVariant(size) : QVariant();
}
