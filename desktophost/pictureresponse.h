#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace velisto::desktophost
{

// The answer of the picture route: a picture file of any format the program reads, made small
// enough for the area the page fills (scaled down, never up, aspect kept) and handed over in a
// form Chromium decodes cheaply. Runs off the window's thread.
class PictureResponse
{
public:
    enum class Status { Ok, Missing, NotAPicture, TooLarge };

    // Decoded pixels beyond this are refused unless the format decodes straight at a smaller
    // size (JPEG's scaled DCT, PNG's row-by-row scaling).
    static constexpr qint64 MaxDecodedBytes = qint64(256) << 20;
    // Files passed through untouched are at most this large.
    static constexpr qint64 MaxPassedBytes = qint64(64) << 20;

    static PictureResponse make(const QString &path, QSize box);

    Status status() const { return m_status; }
    const QByteArray &contentType() const { return m_contentType; }
    const QByteArray &body() const { return m_body; }

private:
    Status m_status = Status::Missing;
    QByteArray m_contentType;
    QByteArray m_body;
};

} // namespace velisto::desktophost
