#pragma once

#include "formatdetector.h"

#include <QByteArray>
#include <QImageIOHandler>
#include <QSize>
#include <QVariant>

// Reads the formats of FormatDetector for QImageReader. Which format a device holds is told by
// its content; the file's suffix (or the format asked for) only settles the formats without a
// mark of their own.
class FormatHandler : public QImageIOHandler
{
public:
    // hint: the format QImageReader was asked for or found from the file's suffix.
    explicit FormatHandler(const QByteArray &hint);

    bool canRead() const override;
    bool read(QImage *image) override;
    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant &value) override;

    // The kind of picture on the device, None for one not read here. The device is only peeked.
    static FormatDetector::Kind detect(QIODevice *device, const QByteArray &hint);

private:
    FormatDetector::Kind kind() const;

    QByteArray m_hint;
    mutable FormatDetector::Kind m_kind = FormatDetector::Kind::None;
    mutable bool m_detected = false;
    QSize m_scaled; // the size asked for, when the reader decodes straight at it
};
