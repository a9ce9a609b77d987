#include "viewercontroller.h"

#include "core/base/savedfile.h"

#include "copyname.h"
#include "picturesavedialog.h"
#include "viewersurface.h"

#include "core/appstate.h"
#include "core/base/backgroundwork.h"
#include "core/base/numbertext.h"
#include "core/base/prompter.h"
#include "imaging/effects/bmpfile.h"
#include "imaging/effects/pictureeffects.h"
#include "imaging/jpegwriter.h"
#include "platform/scanner/sanescanner.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <cmath>

ViewerController::ViewerController(AppState &state, Prompter &prompter,
                                   PictureSaveDialog &saveDialog, ViewerSurface &surface,
                                   velisto::ProgressSink *progress)
    : m_state(state), m_prompter(prompter), m_saveDialog(saveDialog), m_surface(surface),
      m_frame(state.userDir, progress)
{
}

void ViewerController::setLists(const QItemSelectionModel *folderList,
                                const QItemSelectionModel *wallpaperList)
{
    m_folderList = folderList;
    m_wallpaperList = wallpaperList;
}

int ViewerController::currentRow() const
{
    if (m_state.viewerFromFileList) {
        if (!m_folderList)
            return -1;
        const QModelIndexList rows = m_folderList->selectedRows();
        if (!rows.isEmpty())
            return rows.first().row();
        const QModelIndex current = m_folderList->currentIndex();
        return current.isValid() ? current.row() : -1;
    }
    if (!m_wallpaperList)
        return -1;
    const QModelIndex current = m_wallpaperList->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QString ViewerController::rowText(int row) const
{
    const QItemSelectionModel *list = m_state.viewerFromFileList ? m_folderList : m_wallpaperList;
    if (!list || !list->model() || row < 0 || row >= list->model()->rowCount())
        return {};
    return list->model()->index(row, 0).data().toString();
}

QString ViewerController::wallpaperListCurrentText() const
{
    if (!m_wallpaperList)
        return {};
    const QModelIndex current = m_wallpaperList->currentIndex();
    return current.isValid() ? current.data().toString() : QString();
}

QStringList ViewerController::zoomSteps()
{
    return {QStringLiteral("munZoom25"), QStringLiteral("munZoom50"), QStringLiteral("munZoom100"),
            QStringLiteral("munZoom200"), QStringLiteral("munZoom400")};
}

double ViewerController::zoomOfStep(int index)
{
    static const double steps[] = {0.25, 0.5, 1, 2, 4};
    return steps[qBound(0, index, 4)];
}

QString ViewerController::zoomPrompt()
{
    return QStringLiteral(
        "请填写缩放比率（填写方法：1 即为一倍放大，2即为2倍放大，0.5即为0.5倍缩小）");
}

QStringList ViewerController::pictureFilters()
{
    return {QStringLiteral("位图文件（*.bmp） (*.bmp)"),
            QStringLiteral("JPEG图像文件（*.jpg） (*.jpg)")};
}

void ViewerController::zoomTo(double zoom)
{
    m_surface.waitUntilShown();
    m_surface.setZoom(zoom);
}

std::optional<float> ViewerController::askZoom()
{
    const std::optional<QString> answer = m_prompter.input(zoomPrompt(), zoomTitle(), QString());
    if (!answer)
        return std::nullopt;
    const std::optional<double> value = NumberText::parse(*answer);
    if (!value)
        return std::nullopt;
    // The factor is a single-precision number; a value past its range becomes infinite and is
    // refused like any other.
    return float(*value);
}

void ViewerController::zoomTyped()
{
    // Whether the box takes a factor depends on the picture's size.
    m_surface.waitUntilShown();
    const std::optional<float> zoom = askZoom();
    if (!zoom || m_surface.setZoom(*zoom) || *zoom == 0)
        return;
    if (m_prompter.message(zoomRetryQuestion(), Prompter::Buttons::RetryCancel,
                           Prompter::Icon::Critical,
                           QStringLiteral("错误")) != Prompter::Answer::Retry)
        return;
    // One more try; a second refusal leaves the zoom as it was without asking again.
    if (const std::optional<float> again = askZoom())
        m_surface.setZoom(*again);
}

void ViewerController::flip(Qt::Orientation axis)
{
    m_surface.waitUntilShown();
    const QImage shown = m_surface.picture();
    if (shown.isNull())
        return;
    m_surface.setZoom(1);
    m_frame.keepForUndo(shown);
    // Left-right: column x goes to W - 1 - x; top-bottom: row y goes to H - 1 - y.
    m_surface.setPicture(shown.mirrored(axis == Qt::Horizontal, axis == Qt::Vertical));
    m_surface.layOut();
}

bool ViewerController::applyEffect(int n)
{
    m_surface.waitUntilShown();
    const QImage shown = m_surface.picture();
    if (shown.isNull() || n < 1 || n > velisto::effects::count)
        return false;
    m_surface.setZoom(1);
    m_surface.layOut();
    const QImage result = m_frame.apply(n, shown, QRandomGenerator::global()->generate64());
    // The frame hands the shown picture back when there was no memory for the result.
    if (result.isNull() || result.cacheKey() == shown.cacheKey())
        return false;
    m_surface.setPicture(result);
    m_state.pictureModified = true;
    return true;
}

void ViewerController::undo()
{
    m_surface.waitUntilShown();
    // Before the first effect or flip there is nothing to go back to.
    if (!m_frame.undoPicture().isNull())
        m_surface.setPicture(m_frame.undoPicture());
}

void ViewerController::next()
{
    step(1);
}

void ViewerController::previous()
{
    step(-1);
}

void ViewerController::step(int offset)
{
    const int row = int(m_state.viewerIndex) + offset;
    m_surface.openFile(rowText(row));
    m_state.viewerIndex = qint16(qBound(-32768, row, 32767));
    m_state.pictureModified = false;
}

std::optional<QString> ViewerController::savePicture()
{
    m_surface.waitUntilShown();
    const auto choice = m_saveDialog.choose(QStringLiteral("保存当前图像"), pictureFilters());
    if (!choice)
        return std::nullopt;
    const QImage picture = m_surface.picture();
    bool saved = false;
    if (!picture.isNull()) {
        // The name is used as typed: "x" with the JPEG type is a JPEG file named x.
        saved = choice->filter == 0 ? velisto::BmpFile::write(picture, choice->path)
                                    : JpegWriter::write(picture, choice->path, JpegOptions());
    }
    m_surface.layOut();
    if (!saved)
        return std::nullopt;
    return choice->path;
}

void ViewerController::copyFile()
{
    // The file copied is the one on show.
    m_surface.waitUntilShown();
    const std::optional<QString> chosen =
        m_prompter.saveFileName(QStringLiteral("另存为"), copyFilter(), QString());
    if (!chosen)
        return;
    // The file's own bytes: what the viewer changed is not part of the copy.
    const QString source = rowText(m_state.viewerIndex);
    if (source.isEmpty() || !SavedFile::copy(source, CopyName::target(*chosen, source)))
        m_prompter.message(copyFailedMessage());
}

void ViewerController::addToWallpaperList()
{
    m_surface.waitUntilShown();
    QString path;
    if (m_state.pictureModified) {
        // The changed picture is what the user sees: it goes to the list as a file of its own.
        const std::optional<QString> saved = savePicture();
        if (!saved)
            return;
        path = *saved;
    } else {
        path = rowText(m_state.viewerIndex);
        // Past either end of the list there is no file to add.
        if (path.isEmpty())
            return;
    }
    if (addToList)
        addToList(path);
    m_prompter.message(addedMessage());
    m_surface.bringToFront();
}

void ViewerController::scan()
{
    const SaneScanner::Result result =
        BackgroundWork<SaneScanner::Result>::run([] { return SaneScanner::scanFirstDevice(); });
    QImage picture;
    if (!result.picture.isNull()) {
        // The scan travels through the clipboard, where the user can paste it elsewhere too.
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setImage(result.picture);
        picture = clipboard->image();
    }
    if (picture.isNull()) {
        if (!result.error.isEmpty())
            qWarning("scan failed: %s", qPrintable(result.error));
        m_prompter.message(scanFailedMessage(), Prompter::Buttons::Ok, Prompter::Icon::Critical,
                           QStringLiteral("错误"));
        return;
    }
    m_surface.setPicture(picture.convertToFormat(QImage::Format_RGB32));
    m_state.pictureModified = true;
}

void ViewerController::showPicture(const QImage &picture)
{
    m_surface.setPicture(picture);
}

QImage ViewerController::picture() const
{
    return m_surface.picture();
}
