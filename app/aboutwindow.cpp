/*
 * Builds the About dialog: a skinned frame with only a close button holds an icon from the program
 * folder beside rich-text credits, with an OK button under them. The close button rejects the
 * dialog and OK accepts it. The window's size is worked out once from its content and then fixed.
 */
#include "aboutwindow.h"

#include "chrome/skinnedbutton.h"
#include "chrome/skinnedframe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

QString AboutWindow::versionText()
{
    // Static, so the version line can be read without building a window; the constructor puts it
    // under the heading.
    return QStringLiteral("版本 4.0.0");
}

AboutWindow::AboutWindow(const QString &appDir, QWidget *parent)
    : QDialog(parent), m_frame(new SkinnedFrame(this)),
      m_ok(new SkinnedButton(QStringLiteral("确定")))
{
    setObjectName(QStringLiteral("frmAbout"));
    m_frame->setCaption(QStringLiteral("关于Velisto"));
    m_frame->setFixedSingle(true);
    m_frame->setTitleButtons(SkinnedFrame::CloseButton);
    connect(m_frame, &SkinnedFrame::closeClicked, this, &QDialog::reject);

    auto *inside = new QWidget;
    auto *layout = new QVBoxLayout(inside);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    auto *icon = new QLabel;
    // appDir is joined to the file name with no separator added, so it must already end in one. A
    // file that cannot be read leaves the label with an empty pixmap.
    icon->setPixmap(QPixmap(appDir + QStringLiteral("velisto.png")));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto *text = new QLabel(
        QStringLiteral("<h2>Velisto</h2><p>") + versionText() +
        QStringLiteral("</p><p>桌面壁纸管理：静态壁纸、花样更换壁纸、动画壁纸，<br>"
                       "图片浏览与处理、文件查找、电脑卫士。</p>"
                       "<p>制作：Velisto 开发组<br>示例壁纸与动画：Velisto 开发组绘制</p>"
                       "<p>本程序使用 Qt、libjpeg-turbo、libsodium、SANE 与 GStreamer。</p>"));
    text->setTextFormat(Qt::RichText);
    top->addWidget(text, 1);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    // The button gets twice its own hinted width: a hint of 40 pixels gives a minimum of 80.
    m_ok->setMinimumWidth(m_ok->sizeHint().width() * 2);
    layout->addWidget(m_ok, 0, Qt::AlignRight);
    connect(m_ok, &SkinnedButton::clicked, this, &QDialog::accept);

    // A fixed frame does not resize, so the window takes the room its content asks for.
    const QSize content = layout->sizeHint();
    // The size hint is taken before the content is handed to the frame.
    m_frame->setCentralWidget(inside);
    // The frame's two side borders, its title bar and one bottom border are added around the
    // content: a 400×200 content with a border of 4 and a title of 24 gives a 408×228 window.
    setFixedSize(content + QSize(2 * SkinnedFrame::borderWidth,
                                 SkinnedFrame::titleHeight + SkinnedFrame::borderWidth));
}
