/*
 * Builds the folder chooser inside a skinned frame. It has a drive combo box filled from
 * DriveList, a folder list filled from FolderLevels, a path box and two buttons. setDrive and
 * setFolder keep these in step: a new drive opens at its current folder, and an activated row
 * opens its own folder. Each opening rebuilds the list and rewrites the path box. The OK button
 * emits chosen and then, like cancel, hides the window and deletes it later.
 */
#include "folderchooser.h"

#include "drivelist.h"
#include "folderlevels.h"

#include "chrome/skinnedframe.h"
#include "core/base/twips.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

FolderChooser::FolderChooser(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool),
      m_frame(new SkinnedFrame(this)), m_drives(new QComboBox), m_folders(new QListWidget),
      m_path(new QLineEdit), m_ok(new QPushButton(QStringLiteral("确 定"))),
      m_cancel(new QPushButton(QStringLiteral("取 消"))), m_body(new QWidget)
{
    setObjectName(QStringLiteral("BrowserPath"));
    // Closing this window does not end the application, even when it is the last window shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_frame->setCaption(QStringLiteral("选择目录"));
    m_frame->setFixedSingle(true);
    m_frame->setTitleButtons(SkinnedFrame::CloseButton);
    m_frame->setCentralWidget(m_body);
    m_drives->setObjectName(QStringLiteral("Drive1"));
    m_folders->setObjectName(QStringLiteral("Dir1"));
    m_path->setObjectName(QStringLiteral("Text1"));
    m_ok->setObjectName(QStringLiteral("Command1"));
    m_cancel->setObjectName(QStringLiteral("Command2"));

    auto *layout = new QVBoxLayout(m_body);
    // The content keeps its distance from the window's edge inside the frame's borders.
    const int margin = Twips::toPixels(120);
    // The frame's border is taken off the side and bottom margins, so the visible gap is the full
    // margin; the top uses half of it.
    const int side = std::max(0, margin - SkinnedFrame::borderWidth);
    layout->setContentsMargins(side, margin / 2, side, side);
    layout->addWidget(m_drives);
    layout->addWidget(m_folders, 1);
    layout->addWidget(m_path);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    m_driveList = DriveList::mountPoints();
    m_drives->addItems(m_driveList);
    const QString start = DriveList::driveOf(QDir::currentPath(), m_driveList);
    // std::max turns the -1 that indexOf gives for an unlisted drive into the first entry, which
    // is the root.
    m_drives->setCurrentIndex(std::max(0, int(m_driveList.indexOf(start))));
    // The combo box connection is made only below, so the index set above triggered nothing; this
    // call fills the folder list for the first time.
    setDrive(drive());

    connect(m_drives, &QComboBox::currentIndexChanged, this, [this] { setDrive(drive()); });
    connect(m_folders, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { setFolder(item->data(Qt::UserRole).toString()); });
    connect(m_ok, &QPushButton::clicked, this, &FolderChooser::accept);
    connect(m_cancel, &QPushButton::clicked, this, &FolderChooser::cancel);
    connect(m_frame, &SkinnedFrame::closeClicked, this, &QWidget::hide);

    setFixedSize(Twips::toPixels(3975), Twips::toPixels(6165));
    // Centring uses rect(), so it has to come after the fixed size is set.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString FolderChooser::drive() const
{
    return m_drives->currentText();
}

void FolderChooser::setDrive(const QString &drive)
{
    // If the drive differs from the current one, only the index changes here and the connection
    // calls back with that drive now current. A drive that is not listed (index -1) goes straight
    // on to setFolder.
    const int index = m_drives->findText(drive);
    if (index >= 0 && index != m_drives->currentIndex()) {
        m_drives->setCurrentIndex(index); // comes back here through the change
        return;
    }
    setFolder(DriveList::currentFolder(drive, m_driveList));
}

void FolderChooser::setFolder(const QString &path)
{
    // Rows are built against the combo box's drive; a path that is not on that drive opens at the
    // drive's root.
    const QList<FolderLevels::Row> rows = FolderLevels::rows(drive(), path);
    const int current = FolderLevels::currentRow(rows);
    // The root row always comes first, so rows is never empty and current is a valid index.
    m_folder = rows.at(current).path;
    m_folders->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const FolderLevels::Row &row : rows) {
        auto *item = new QListWidgetItem(row.open ? open : closed,
                                         QString(row.depth * 2, QLatin1Char(' ')) + row.name);
        item->setData(Qt::UserRole, row.path);
        m_folders->addItem(item);
    }
    m_folders->setCurrentRow(current);
    // Every opening overwrites the path box, so anything typed there before is lost.
    m_path->setText(m_folder);
}

void FolderChooser::accept()
{
    Q_EMIT chosen(m_path->text());
    hide();
    // deleteLater lets this slot return first. A pointer kept to the window must not be used once
    // the event loop has run.
    deleteLater();
}

void FolderChooser::cancel()
{
    hide();
    deleteLater();
}
