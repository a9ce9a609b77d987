#pragma once

#include <QByteArray>
#include <QImage>

#include <sane/sane.h>

// Builds one picture from the frames a SANE device sends: a grey or RGB frame, or three
// single-colour frames, at 1, 8 or 16 bits a sample.
class SanePicture
{
public:
    // The next frame's parameters, as sane_get_parameters gives them. False for a frame this
    // program cannot show (another format or depth, no pixels).
    bool beginFrame(const SANE_Parameters &parameters);
    // Bytes of the frame, as sane_read hands them; whole lines need not line up with calls.
    void append(const char *data, qsizetype length);
    // False when the frame held no whole line.
    bool endFrame();

    // RGB32, white where no frame wrote; null before the first finished frame.
    QImage picture() const { return m_picture; }

    // Lines past this are refused: a device that never ends its frame must not eat the memory.
    static constexpr int MaxLines = 32767;

private:
    int sample(const uchar *line, int index) const;

    SANE_Parameters m_parameters{};
    QByteArray m_data;
    QImage m_picture;
};
