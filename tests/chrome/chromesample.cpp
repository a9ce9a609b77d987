// Shows a sample window in the skinned frame over a wallpaper and saves screenshots of it,
// active and inactive, for looking the skin over: chrome-sample ACTIVE.png INACTIVE.png

#include "chrome/skinimages.h"
#include "chrome/skinnedbutton.h"
#include "chrome/skinnedcheckbox.h"
#include "chrome/skinnedframe.h"
#include "tests/support/waitfor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>

namespace
{

// Spins for a fixed 300 ms, in slices of up to 20 ms, instead of stopping once no event is
// pending.
void settle()
{
    // Lets the X server draw what the last events asked for.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A widget painting one fixed image, used full screen behind the sample so every shot has a known
// background around the frame.
class Wallpaper : public QWidget
{
public:
    explicit Wallpaper(const QImage &image) : m_image(image) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Stretches the image over the widget's whole rectangle, whatever its size.
        p.drawImage(rect(), m_image);
    }

private:
    QImage m_image;
};

// Builds a sample dialog body with a list, a group of skinned check boxes, a line edit and a row
// of skinned buttons; the caller takes ownership of the returned widget, which owns all the rest
// through its layouts.
QWidget *sampleContent()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);
    auto *intro = new QLabel(QStringLiteral("把选中的图片批量转换为 JPEG 文件，并加入壁纸列表。"));
    layout->addWidget(intro);

    auto *files = new QListWidget;
    files->addItems({QStringLiteral("C:/Pictures/黄昏山丘.bmp"),
                     QStringLiteral("C:/Pictures/丝绸波浪.png"),
                     QStringLiteral("C:/Pictures/星空.gif")});
    files->setCurrentRow(1);
    layout->addWidget(files, 1);

    auto *options = new QGroupBox(QStringLiteral("选项"));
    auto *grid = new QGridLayout(options);
    auto *keep = new SkinnedCheckBox(QStringLiteral("保留原文件"));
    // The check boxes get values 1 and 2, the default, and one is disabled, so the shot shows them
    // in differing values and the disabled look.
    keep->setValue(1);
    auto *add = new SkinnedCheckBox(QStringLiteral("转换后加入列表"));
    auto *mixed = new SkinnedCheckBox(QStringLiteral("部分文件使用原尺寸"));
    mixed->setValue(2);
    auto *off = new SkinnedCheckBox(QStringLiteral("扫描仪输入（不可用）"));
    off->setValue(1);
    off->setEnabled(false);
    grid->addWidget(keep, 0, 0);
    grid->addWidget(add, 0, 1);
    grid->addWidget(mixed, 1, 0);
    grid->addWidget(off, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("宽度：")), 2, 0);
    grid->addWidget(new QLineEdit(QStringLiteral("1024")), 2, 1);
    layout->addWidget(options);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new SkinnedButton(QStringLiteral("确定(&O)"));
    // The buttons differ too: one has its state set to 1, one is left as built and one is
    // disabled.
    ok->setState(1);
    buttons->addWidget(ok);
    buttons->addWidget(new SkinnedButton(QStringLiteral("取消")));
    auto *help = new SkinnedButton(QStringLiteral("帮助"));
    help->setEnabled(false);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    return content;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Exit code 2 marks wrong usage, 1 a failed wait or save, and 0 success.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ACTIVE.png INACTIVE.png\n", argv[0]);
        return 2;
    }
    // Skin pictures and the wallpaper both come from the folder VELISTO_APPDIR gives at build
    // time.
    SkinImages::setFolder(QStringLiteral(VELISTO_APPDIR));
    QScreen *screen = QGuiApplication::primaryScreen();

    Wallpaper back(QImage(QStringLiteral(VELISTO_APPDIR "1.jpg")));
    back.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    back.setGeometry(screen->geometry());
    back.show();

    QWidget window;
    window.setWindowTitle(QStringLiteral("批量转换 - Velisto"));
    auto *frame = new SkinnedFrame(&window);
    frame->setCentralWidget(sampleContent());
    window.setGeometry(200, 160, 520, 400);
    window.show();

    // A second framed window, placed away from the sample, exists to take the focus later so the
    // sample's frame looks inactive.
    QWidget other;
    auto *otherFrame = new SkinnedFrame(&other);
    otherFrame->setCaption(QStringLiteral("Velistov4.0"));
    other.setGeometry(760, 600, 360, 220);
    other.show();

    // 16 pixels of margin on every side bring some wallpaper into each shot around the frame.
    const QRect shot = window.geometry().adjusted(-16, -16, 16, 16);
    // Each failure is folded into ok, yet the steps go on, so both files are still attempted.
    bool ok = waitFor([&] { return window.windowHandle()->isExposed(); });
    window.activateWindow();
    ok &= waitFor([&] { return window.isActiveWindow(); });
    settle();
    // Grabs the screen area rather than the widget, so the shot shows what is actually on screen,
    // wallpaper included.
    ok &= screen->grabWindow(0, shot.x(), shot.y(), shot.width(), shot.height())
              .save(QString::fromLocal8Bit(argv[1]));

    other.activateWindow();
    // Waiting for the frame's own inactive look, not only for the other window's activation, makes
    // sure the frame has reacted before the second shot.
    ok &= waitFor([&] { return other.isActiveWindow() && !frame->isActiveLook(); });
    settle();
    ok &= screen->grabWindow(0, shot.x(), shot.y(), shot.width(), shot.height())
              .save(QString::fromLocal8Bit(argv[2]));
    return ok ? 0 : 1;
}
