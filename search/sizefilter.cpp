/*
 * Asks the user for a minimum height and width, then walks the result list from its last row to
 * its first, measuring each file and marking for removal any picture below either limit. Files
 * that cannot be measured are kept. The walk runs in slices of about 50 ms, each rescheduled with
 * a zero-delay timer. A file that needs the decoder process is measured on the thread pool, and
 * the walk resumes when that finishes. A non-null m_progress means a walk is under way, and
 * walkEnded reports the outcome once the marked rows have been dropped in one pass.
 */
#include "sizefilter.h"

#include "filterprogress.h"
#include "resultlist.h"

#include "core/base/numbertext.h"
#include "core/base/prompter.h"
#include "imaging/decoderclient.h"
#include "imaging/pictureloader.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

// How long a slice of the walk runs before the event loop has its turn.
constexpr qint64 SliceMs = 50;

} // namespace

SizeFilter::SizeFilter(ResultList &results, Limits &limits, Prompter &prompter, QObject *parent)
    : QObject(parent), m_results(results), m_limits(limits), m_prompter(prompter)
{
}

SizeFilter::~SizeFilter()
{
    // A walk cut short leaves no progress window standing.
    if (m_progress)
        m_progress->closeWindow();
}

QString SizeFilter::heightPrompt()
{
    return QStringLiteral("请填写所需筛选的图像高的最小值，凡是图像高大于高最小值 且 "
                          "图像宽大于图像宽最小值的图像的会被保留下来。"
                          "如果不填此项或所填不为数字则此项计为0（即忽略图像高）");
}

QString SizeFilter::widthPrompt()
{
    return QStringLiteral("请填写所需筛选的图像宽的最小值，凡是图像高大于高最小值 且 "
                          "图像宽大于图像宽最小值的图像的会被保留下来。"
                          "如果不填此项或所填不为数字则此项计为0（即忽略图像宽）");
}

// Rounds under the default rounding mode, so "12.5" gives 12, "13.5" gives 14 and "40000" gives 0.
// A negative limit lets every size pass on that side.
qint16 SizeFilter::limitFrom(const std::optional<QString> &answer)
{
    if (!answer)
        return 0;
    const std::optional<double> number = NumberText::parse(*answer);
    if (!number)
        return 0;
    const double whole = std::nearbyint(*number);
    if (whole < -32768 || whole > 32767)
        return 0;
    return qint16(whole);
}

void SizeFilter::askMinHeight()
{
    m_limits.minHeight = limitFrom(m_prompter.input(heightPrompt(), heightTitle(), QString()));
}

void SizeFilter::askMinWidth()
{
    m_limits.minWidth = limitFrom(m_prompter.input(widthPrompt(), widthTitle(), QString()));
}

// Static and free of member state, because measureAside runs it on a pool thread.
std::optional<QSize> SizeFilter::measure(const QString &path)
{
    // A pipe or a device named like a picture would block the open.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    // Beyond JPEG, PNG and BMP the decoder process tells the size, bounded as it decodes.
    if (!PictureLoader::readsHere(path)) {
        const DecoderClient::Result sized =
            DecoderClient::decode(path, QSize(), DecoderClient::Mode::Size);
        if (sized.status != DecoderClient::Status::Ok || !sized.pictureSize.isValid())
            return std::nullopt;
        return sized.pictureSize;
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::nullopt;
    QSize size = reader.size();
    if (size.isValid()) {
        // A 4000x3000 header with a quarter-turn orientation yields 3000x4000, the size as shown.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        return size;
    }
    // A format that does not tell its size up front: decode it (already turned).
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image.size();
}

bool SizeFilter::start(Scope scope, FilterProgress &progress)
{
    if (isRunning())
        return false;
    if (m_limits.minHeight == 0 && m_limits.minWidth == 0) {
        m_prompter.message(noLimitsMessage());
        return false;
    }
    Q_EMIT walkStarting();
    progress.setCaption(caption());
    progress.showWindow();
    progress.setPercent(0);

    m_progress = &progress;
    m_scope = scope;
    m_outcome = Outcome();
    m_paths = m_results.paths();
    // The walk counts down from the last index, and an empty list skips the loop straight to the
    // end.
    m_row = int(m_paths.size()) - 1;
    // Serves as the percentage denominator and shrinks with each removal.
    m_current = int(m_paths.size());
    m_selected = m_results.selectedFlags();
    m_keep.assign(size_t(m_paths.size()), true);
    // Deferred, so start returns and the walk begins on the event loop.
    QTimer::singleShot(0, this, &SizeFilter::walkSlice);
    return true;
}

void SizeFilter::take(int row, const QString &path, const std::optional<QSize> &size)
{
    if (!size)
        return;
    m_outcome.lastLoaded = path;
    // The test is strict, so a side equal to its limit is kept; with a minimum height of 600, a
    // picture 600 high stays.
    if (size->height() < m_limits.minHeight || size->width() < m_limits.minWidth) {
        m_keep[size_t(row)] = false;
        --m_current;
        ++m_outcome.removed;
    }
}

void SizeFilter::measureAside(int row, const QString &path)
{
    using Size = std::optional<QSize>;
    auto promise = std::make_shared<QPromise<Size>>();
    auto *watcher = new QFutureWatcher<Size>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, row, path] {
        const QFuture<Size> future = watcher->future();
        watcher->deleteLater();
        // A finished future with no result counts as unmeasurable, so the row is kept.
        take(row, path, future.resultCount() > 0 ? future.result() : Size());
        // The loop's own decrement was skipped when walkSlice returned to wait for this row.
        --m_row;
        walkSlice();
    });
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, path] {
        promise->addResult(measure(path));
        promise->finish();
    });
}

void SizeFilter::walkSlice()
{
    // Taken as a local reference because m_progress is cleared before the window is closed.
    FilterProgress &progress = *m_progress;
    QElapsedTimer clock;
    clock.start();
    for (; m_row >= 0; --m_row) {
        if (clock.elapsed() >= SliceMs) {
            QTimer::singleShot(0, this, &SizeFilter::walkSlice);
            return;
        }
        const int row = m_row;
        if (m_scope == Scope::Selected && !m_selected[size_t(row)])
            continue;
        ++m_outcome.examined;
        // With 3 examined of 10 remaining rows this shows 30%; removals shrink the denominator, so
        // the value can pass 100 and is clamped.
        progress.setPercent(std::clamp(double(m_outcome.examined) / m_current * 100.0, 0.0, 100.0));
        if (m_scope == Scope::All) {
            progress.setCaption(rowCaption());
            progress.hideEffectControls();
        }
        progress.repaintNow();

        const QString path = m_paths.at(row);
        // The decoder process measures the others, on another thread: the window goes on.
        if (QFileInfo(path).isFile() && !PictureLoader::readsHere(path)) {
            // Only one file is measured aside at a time; the walk waits until its watcher
            // finishes.
            measureAside(row, path);
            return;
        }
        take(row, path, measure(path));
    }
    // The list is hidden during the walk, so the rows go in one pass at its end.
    m_results.keepRows(m_keep);
    // Cleared first, so isRunning turns false and the destructor does not close the window a
    // second time.
    m_progress = nullptr;
    m_paths.clear();
    progress.closeWindow();
    Q_EMIT walkEnded(m_outcome);
}
