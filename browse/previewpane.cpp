#include "previewpane.h"

#include "filedescription.h"
#include "mediaplayerview.h"
#include "webbrowserview.h"

#include "core/base/twips.h"
#include "imaging/imagebox.h"
#include "imaging/pictureloader.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace
{

bool isOneOf(const QString &extension, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (extension == QLatin1String(n))
            return true;
    return false;
}

// Nothing larger than the screen is worth decoding for a preview.
QSize decodeLimit()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return screen->size() * screen->devicePixelRatio();
}

} // namespace

PreviewPane::PreviewPane(Kind kind, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_box(new ImageBox(this)), m_player(new MediaPlayerView(this)),
      m_browser(new WebBrowserView(this))
{
    m_box->setObjectName(QStringLiteral("Gvbox1"));
    m_player->hide();
    m_browser->hide();
}

QString PreviewPane::missingText(Kind kind)
{
    return kind == Kind::Viewer ? QStringLiteral("About:已到达列表头或尾！")
                                : QStringLiteral("About:文件不存在");
}

void PreviewPane::open(const QString &path)
{
    if (m_kind != Kind::Viewer)
        m_box->hide();

    // A folder is no file to show: it is described, and nothing is loaded for it (the web engine
    // in particular, whose first start would swallow the click that enters the folder).
    const QFileInfo entry(path);
    if (!path.isEmpty() && entry.isDir()) {
        if (setStatus)
            setStatus(FileDescription::other(path, 0, entry.lastModified(), QDate::currentDate()));
        m_player->setFileName(QString());
        showNothing();
        return;
    }

    PictureLoader::Result picture =
        PictureLoader::load(path, m_kind == Kind::Viewer ? QSize() : decodeLimit());
    if (picture.status == PictureLoader::Status::Ok) {
        m_box->setPicture(picture.image, picture.pictureSize);
        if (m_kind == Kind::Viewer) {
            m_box->show();
            m_browser->hide();
            m_player->hide();
        } else {
            m_browser->hide();
            m_player->hide();
            if (m_kind == Kind::Main)
                m_player->stop();
            fitPicture();
            m_box->show();
        }
        const QFileInfo info(path);
        if (setStatus)
            setStatus(FileDescription::picture(path, info.size(), m_box->pictureWidth(),
                                               m_box->pictureHeight(), info.lastModified(),
                                               QDate::currentDate()));
        return;
    }

    if (picture.status == PictureLoader::Status::Missing) {
        m_box->hide();
        m_browser->show();
        m_player->hide();
        m_browser->navigate(missingText(m_kind));
        return;
    }

    const QFileInfo info(path);
    if (setStatus)
        setStatus(
            FileDescription::other(path, info.size(), info.lastModified(), QDate::currentDate()));
    m_player->show();
    m_box->hide();
    m_browser->hide();
    m_player->setFileName(path);
    if (!m_player->fileName().isEmpty()) {
        m_player->play();
        return;
    }
    const QString ext = FileDescription::extension(path);
    if (!isOneOf(ext, {"htm", "HTM", "html", "HTML", "mht", "MHT", "txt", "TXT", "doc", "DOC",
                       "swf", "SWF"})) {
        // Neither picture, movie nor page: the previous file must not stay under this one's
        // description.
        showNothing();
        return;
    }
    m_box->hide();
    m_player->hide();
    m_browser->show();
    m_browser->navigate(path);
}

void PreviewPane::showNothing()
{
    m_player->hide();
    m_browser->hide();
    m_box->setPicture(QImage());
    m_box->show();
}

void PreviewPane::prepareBrowser()
{
    m_browser->prepare();
}

void PreviewPane::fitPicture()
{
    if (!m_box->hasPicture() || !boundingBox)
        return;
    const QSizeF bound = boundingBox();
    const double bw = std::nearbyint(bound.width()), bh = std::nearbyint(bound.height());
    m_box->setZoom(1);
    m_box->setSizingMode(ImageBox::NaturalSize);
    const double w = Twips::fromPixels(m_box->width()), h = Twips::fromPixels(m_box->height());
    bool byWidth = false, byHeight = false;
    if (w > bw && h > bh) {
        byWidth = float(w / bw) >= float(h / bh);
        byHeight = !byWidth;
    } else if (w > bw) {
        byWidth = true;
    } else if (h > bh) {
        byHeight = true;
    }
    if (byWidth) {
        m_box->setSizingMode(ImageBox::HeightFollows);
        m_box->setBoxWidth(Twips::toPixels(bw));
    } else if (byHeight) {
        m_box->setSizingMode(ImageBox::WidthFollows);
        m_box->setBoxHeight(Twips::toPixels(bh));
    }
}

void PreviewPane::resizeEvent(QResizeEvent *)
{
    layOut();
}

void PreviewPane::layOut()
{
    m_player->setGeometry(0, 0, width(), height());
    m_browser->setGeometry(0, 0, width(), height());
    fitPicture();
}
