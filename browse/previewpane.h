#pragma once

#include <QSize>
#include <QWidget>
#include <functional>

class ImageBox;
class MediaPlayerView;
class WebBrowserView;

// The preview area of a window: an image box, a media player and a web browser over each other,
// exactly one of them visible after a preview. The main window, the viewer and the search window
// each have one; they differ in small ways (Kind).
class PreviewPane : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Main, Viewer, Search };

    PreviewPane(Kind kind, QWidget *parent = nullptr);

    ImageBox *imageBox() const { return m_box; }
    MediaPlayerView *player() const { return m_player; }
    WebBrowserView *browser() const { return m_browser; }

    // The preview routine: picture, else movie, else page; a folder or a file that is none of
    // them leaves the area empty.
    void open(const QString &path);

    // Makes the web browser ready ahead of its first page, which takes a noticeable moment.
    void prepareBrowser();

    // Shrinks the image box to the bounding box (twips), keeping the aspect.
    void fitPicture();

    // Where the description goes (the window's status line).
    std::function<void(const QString &)> setStatus;
    // The bounding box for fitting, in twips.
    std::function<QSizeF()> boundingBox;

    static QString missingText(Kind kind);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();
    void showNothing();

    Kind m_kind;
    ImageBox *m_box;
    MediaPlayerView *m_player;
    WebBrowserView *m_browser;
};
