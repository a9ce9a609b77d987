/*
 * Builds the About dialog: the icon loaded from appDir sits top-aligned beside a rich-text block
 * that embeds versionText(), and an OK button below closes the dialog as accepted. Each widget and
 * layout is handed to a layout, so the dialog owns and deletes them.
 */
#include "aboutwindow.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

QString AboutWindow::versionText()
{
    return QStringLiteral("版本 4.0.0");
}

AboutWindow::AboutWindow(const QString &appDir, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于Velisto"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    auto *icon = new QLabel;
    // appDir is joined directly to the file name, so it must end with a separator; a missing file
    // gives a null pixmap and an empty label.
    icon->setPixmap(QPixmap(appDir + QStringLiteral("velisto.png")));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto *text = new QLabel(
        QStringLiteral("<h2>Velisto</h2><p>") + versionText() +
        QStringLiteral("</p><p>桌面壁纸管理：静态壁纸、花样更换壁纸、动画壁纸，<br>"
                       "图片浏览与处理、文件查找、电脑卫士。</p>"
                       "<p>制作：Velisto 开发组<br>示例壁纸与动画：Velisto 开发组绘制</p>"
                       "<p>本程序使用 Qt、libjpeg-turbo、libsodium、SANE 与 GStreamer。</p>"));
    // Forces HTML so the text never falls back to plain display.
    text->setTextFormat(Qt::RichText);
    top->addWidget(text, 1);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
