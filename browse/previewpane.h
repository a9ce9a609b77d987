#pragma once

#include "imaging/pictureloader.h"

#include <QSize>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ImageBox;
class MediaPlayerView;
class QEventLoop;
class WebBrowserView;

// The preview area of a window: an image box, a media player and a web browser over each other,
// exactly one of them visible after a preview. The main window, the viewer and the search window
// each have one; they differ in small ways (Kind).
//
// Pictures are read on other threads, so the window paints and answers input while a large one
// is decoded. Only what was asked for last ever shows: a file asked for while another is still
// being read supersedes it, and nothing of the earlier one appears.
class PreviewPane : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Main, Viewer, Search };

    PreviewPane(Kind kind, QWidget *parent = nullptr);
    ~PreviewPane() override;

    ImageBox *imageBox() const { return m_box; }
    MediaPlayerView *player() const { return m_player; }
    WebBrowserView *browser() const { return m_browser; }

    // The preview routine: picture, else movie, else page; a folder or a file that is none of
    // them leaves the area empty. Returns at once; the outcome and the description show once the
    // file is read (shown()).
    void open(const QString &path);
    // Shows the picture in path in the image box, fitted, when it is one; otherwise nothing
    // changes. Read like open().
    void openPicture(const QString &path);

    // What was asked for last is still being read.
    bool isReading() const { return m_pending.has_value(); }
    // Runs the event loop until what was asked for last is on show: the window keeps painting,
    // the user's input waits (a command then acts on the picture its file name says).
    void waitUntilShown();
    // Forgets what is being read: nothing of it will show.
    void dropReading();

    // Makes the web browser ready ahead of its first page, which takes a noticeable moment.
    void prepareBrowser();

    // Shrinks the image box to the bounding box (twips), keeping the aspect.
    void fitPicture();

    // Where the description goes (the window's status line).
    std::function<void(const QString &)> setStatus;
    // The bounding box for fitting, in twips.
    std::function<QSizeF()> boundingBox;

    static QString missingText(Kind kind);

Q_SIGNALS:
    // What open() or openPicture() asked for last is on show.
    void shown();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // What a read is for: the preview routine, a picture alone, or the picture on show again
    // at a larger size, the area having grown.
    enum class Purpose { Preview, Picture, Sharpen };
    struct Request {
        QString path;
        QSize limit;
        Purpose purpose = Purpose::Preview;
        quint64 generation = 0;
    };

    void supersede();
    void read(const Request &request);
    void startReading(const Request &request);
    void readingEnded(const Request &request, const PictureLoader::Result &picture);
    // False while the player still decides on the file (playerSettled() ends it).
    bool present(const QString &path, QSize limit, const PictureLoader::Result &picture);
    void playerSettled();
    void afterPlayer(const QString &path);
    bool presentPicture(const QString &path, QSize limit, const PictureLoader::Result &picture);
    QSize decodeLimit() const;
    void sharpenIfEnlarged();
    void settled();
    void put(const QImage &picture, QSize pictureSize);
    void layOut();
    void showNothing();

    Kind m_kind;
    ImageBox *m_box;
    MediaPlayerView *m_player;
    WebBrowserView *m_browser;

    // Every request gets the next number; a read that ends under an older one is thrown away.
    quint64 m_generation = 0;
    std::optional<Request> m_pending; // asked for last, not on show yet
    std::optional<Request> m_queued;  // waits for one of this pane's reads to end
    int m_reads = 0;                  // under way, superseded ones included
    bool m_putting = false;
    bool m_waitingForPlayer = false; // the pending preview waits for the player's answer
    // The file whose picture is on show and the size it was decoded for.
    QString m_shownPath;
    QSize m_shownLimit;
    QEventLoop *m_waiting = nullptr;
    // Set when the read started last is no longer wanted.
    std::shared_ptr<std::atomic_bool> m_cancel;
};
