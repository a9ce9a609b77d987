#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <atomic>

// Decodes pictures in velisto-decode, a small process of the program's own beside it in the
// program folder, so that no file can take the program down: the decoder runs under a bound on
// its memory and processor time, cannot reach the network or write files, and is killed when a
// request outlasts Seconds, when the caller no longer wants the result, or when the program
// ends. Finished decoders wait for the next request, so a folder of thumbnails does not start a
// process a file.
//
// decode() blocks the calling thread until the picture is back: call it from a worker thread,
// never from a window's.
class DecoderClient
{
public:
    enum class Mode {
        Picture,   // PictureLoader's reading, at most the size asked
        Thumbnail, // ThumbnailMaker's: the Exif preview or a reduced decode
        Size,      // the picture's own size only (by its header where it tells it)
    };
    enum class Status {
        Ok,
        Missing,
        NotAPicture,
        TooLarge,  // by the size its header claims
        Refused,   // the decoder went past a bound, failed or could not start
        Cancelled, // the caller stopped wanting it, or the program is ending
    };
    struct Result {
        Status status = Status::Refused;
        QImage image;
        QSize pictureSize; // the picture's own size, when it is known
        bool fromExif = false;
    };

    // The wall-clock seconds a request may take.
    static constexpr int Seconds = 5;

    // limit: the largest size worth decoding (aspect kept); invalid for the whole picture. A
    // thumbnail is at most limit.width() pixels on its longer side. While cancel is set the
    // request ends at once with Cancelled.
    static Result decode(const QString &path, QSize limit, Mode mode = Mode::Picture,
                         const std::atomic_bool *cancel = nullptr);

    // The decoder program: by default velisto-decode in the folder of the running program.
    static void setProgram(const QString &path);
    static QString program();

    // Ends every decoder and refuses what is asked from now on: the program is ending.
    static void endAll();
    // Every request, under way or asked from now on, ends within ms: the program is about to
    // end and has a last picture to read. A negative ms takes the hurry back.
    static void hurry(int ms);

    // The process ids of the decoders running now, busy or waiting.
    static QList<qint64> processes();
};
