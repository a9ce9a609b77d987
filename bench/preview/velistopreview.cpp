// velisto-preview [--runs N] PICTURE...: a window with a file list and the main window's preview
// area. Each run clicks the next file of the list and measures, from the press of the button:
// the picture read (the preview's outcome is there), and the end of the image box's first paint
// with it. The pictures are clicked in turn, so every click shows a new one. For reference it
// also times the same decode done in place, as the preview did it on the window's thread.
//
// velisto-preview --outcome [--runs N] FILE...: any files (movies, refused pictures): measures
// the click to the preview's outcome only, and how long the window's thread was away from its
// event loop meanwhile (the longest gap between the ticks of a 10 ms timer).
#include "browse/previewpane.h"
#include "core/base/twips.h"
#include "imaging/imagebox.h"
#include "imaging/pictureloader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListView>
#include <QScreen>
#include <QStringListModel>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

struct Figures {
    std::vector<double> values;
    void add(double ms) { values.push_back(ms); }
    double median() const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : (v[v.size() / 2] + v[(v.size() - 1) / 2]) / 2;
    }
    double min() const
    {
        return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    }
    double max() const
    {
        return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    }
    void print(const char *name) const
    {
        std::printf("%-24s median %7.1f ms   min %7.1f   max %7.1f   (%zu runs)\n", name, median(),
                    min(), max(), values.size());
    }
};

// Watches the press in the list and the image box's paint; paints the box itself once the new
// picture is in it, so the end of that paint can be timed.
class Stopwatch : public QObject
{
public:
    QElapsedTimer clock;
    qint64 pressed = -1, read = -1, painted = -1;
    bool armed = false;
    QEventLoop *waiting = nullptr;
    QWidget *listArea = nullptr;
    ImageBox *box = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == listArea && event->type() == QEvent::MouseButtonPress) {
            pressed = clock.nsecsElapsed();
        } else if (watched == box && event->type() == QEvent::Paint && armed) {
            armed = false;
            watched->event(event);
            painted = clock.nsecsElapsed();
            if (waiting)
                waiting->quit();
            return true;
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList files;
    int runs = 15;
    bool outcomeOnly = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
            runs = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--outcome"))
            outcomeOnly = true;
        else
            files << args.at(i);
    }
    if (files.size() < (outcomeOnly ? 1 : 2) || runs < 1) {
        std::fprintf(stderr, "usage: velisto-preview [--runs N] PICTURE PICTURE...\n"
                             "       velisto-preview --outcome [--runs N] FILE...\n");
        return 2;
    }

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *list = new QListView;
    QStringListModel model(files);
    list->setModel(&model);
    list->setFixedWidth(240);
    auto *pane = new PreviewPane(PreviewPane::Kind::Main);
    pane->boundingBox = [pane] {
        return QSizeF(Twips::fromPixels(pane->width()), Twips::fromPixels(pane->height()));
    };
    layout->addWidget(list);
    layout->addWidget(pane, 1);
    const QSize screen = window.screen()->availableGeometry().size();
    window.resize(screen * 9 / 10);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    Stopwatch watch;
    watch.listArea = list->viewport();
    watch.box = pane->imageBox();
    list->viewport()->installEventFilter(&watch);
    pane->imageBox()->installEventFilter(&watch);
    QObject::connect(list, &QListView::clicked, pane, [pane, &model](const QModelIndex &index) {
        pane->open(model.data(index).toString());
    });
    QObject::connect(pane, &PreviewPane::shown, [&watch] {
        watch.read = watch.clock.nsecsElapsed();
        watch.armed = true;
    });
    watch.clock.start();

    if (outcomeOnly) {
        QString status;
        pane->setStatus = [&status](const QString &text) { status = text; };
        // The longest time the window's thread did not come back to its event loop.
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        Figures toOutcome, gaps;
        for (int run = 0; run < runs * int(files.size()); ++run) {
            const int row = run % files.size();
            watch.pressed = watch.read = -1;
            longestGap = 0;
            sinceTick.start();
            ticker.start(10);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(model.index(row, 0)).center());
            QEventLoop loop;
            QObject::connect(pane, &PreviewPane::shown, &loop, &QEventLoop::quit);
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            if (watch.read < 0)
                loop.exec();
            longestGap = std::max(longestGap, sinceTick.elapsed());
            ticker.stop();
            if (watch.read < 0 || watch.pressed < 0) {
                std::fprintf(stderr, "velisto-preview: %s had no outcome\n",
                             qPrintable(files.at(row)));
                return 1;
            }
            toOutcome.add((watch.read - watch.pressed) / 1e6);
            gaps.add(double(longestGap));
            std::printf("%s: %.1f ms, gap %lld ms: %s\n",
                        qPrintable(QFileInfo(files.at(row)).fileName()),
                        (watch.read - watch.pressed) / 1e6, longestGap,
                        qPrintable(status.mid(status.indexOf(QStringLiteral("大小")))));
            QTest::qWait(150);
        }
        toOutcome.print("click to outcome");
        gaps.print("longest loop gap");
        return 0;
    }

    Figures toRead, toPainted, inPlace;
    // One click ahead, not counted: the first decode loads the reader.
    for (int run = -1; run < runs; ++run) {
        const int row = (run + 1) % files.size();
        watch.pressed = watch.read = watch.painted = -1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(model.index(row, 0)).center());
        // Waiting in an event loop leaves the processor to the reading thread.
        QEventLoop loop;
        watch.waiting = &loop;
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        if (watch.painted < 0)
            loop.exec();
        watch.waiting = nullptr;
        if (watch.painted < 0 || watch.pressed < 0) {
            std::fprintf(stderr, "velisto-preview: %s was not shown\n", qPrintable(files.at(row)));
            return 1;
        }
        if (run >= 0) {
            toRead.add((watch.read - watch.pressed) / 1e6);
            toPainted.add((watch.painted - watch.pressed) / 1e6);
        }
        // A moment of rest between clicks, as a person takes.
        QTest::qWait(150);
    }

    // The same decode on this thread, as the preview did it before it read on another one; and
    // for comparison at the size of the preview area rather than the screen's.
    const QSize limit = window.screen()->size() * window.screen()->devicePixelRatio();
    Figures inArea;
    for (int run = 0; run < runs; ++run) {
        for (const bool area : {false, true}) {
            QElapsedTimer t;
            t.start();
            const PictureLoader::Result r =
                PictureLoader::load(files.at(run % files.size()), area ? pane->size() : limit);
            (area ? inArea : inPlace).add(t.nsecsElapsed() / 1e6);
            if (r.status != PictureLoader::Status::Ok)
                return 1;
        }
    }

    std::printf("screen %dx%d, preview area %dx%d, picture %dx%d decoded at %dx%d\n",
                window.screen()->size().width(), window.screen()->size().height(), pane->width(),
                pane->height(), pane->imageBox()->pictureWidth(), pane->imageBox()->pictureHeight(),
                pane->imageBox()->picture().width(), pane->imageBox()->picture().height());
    toRead.print("click to picture read");
    toPainted.print("click to picture painted");
    inPlace.print("decode alone (in place)");
    inArea.print("decode to the area size");
    return 0;
}
