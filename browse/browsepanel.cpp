#include "browsepanel.h"

#include "fileview.h"
#include "foldertree.h"
#include "previewpane.h"

#include "core/base/twips.h"

#include <QHBoxLayout>
#include <QListView>
#include <QSplitter>
#include <QStringListModel>
#include <cmath>

BrowsePanel::BrowsePanel(QWidget *parent)
    : QWidget(parent), m_columnBars(new QSplitter(Qt::Horizontal)),
      m_listBar(new QSplitter(Qt::Vertical)), m_folderTree(new FolderTree),
      m_fileView(new FileView), m_wallpaperList(new QListView),
      m_wallpaperRows(new QStringListModel(this)),
      m_preview(new PreviewPane(PreviewPane::Kind::Main))
{
    setObjectName(QStringLiteral("WallFrame"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_columnBars->setObjectName(QStringLiteral("VSplitterBar1"));
    layout->addWidget(m_columnBars);
    m_columnBars->addWidget(m_folderTree);

    m_listBar->setObjectName(QStringLiteral("HSplitterBar1"));
    m_listBar->addWidget(m_fileView);
    m_wallpaperList->setObjectName(QStringLiteral("List1"));
    m_wallpaperList->setModel(m_wallpaperRows);
    m_wallpaperList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_wallpaperList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listBar->addWidget(m_wallpaperList);
    m_columnBars->addWidget(m_listBar);
    // The file list keeps its height; the wallpaper list takes what the window adds.
    m_listBar->setStretchFactor(0, 0);
    m_listBar->setStretchFactor(1, 1);

    m_preview->setObjectName(QStringLiteral("PreviewArea"));
    // The picture may use the panel's width right of the file list and its full height.
    m_preview->boundingBox = [this] {
        const auto twips = [](int pixels) { return float(Twips::fromPixels(pixels)); };
        const int left = m_preview->mapTo(this, QPoint(0, 0)).x();
        return QSizeF(std::nearbyint(twips(width()) - twips(left)),
                      std::nearbyint(twips(height())));
    };
    m_columnBars->addWidget(m_preview);
    // No bar comes closer than 400 twips to the panel's edges or to the bar before it.
    const int least = Twips::toPixels(400);
    m_folderTree->setMinimumWidth(least);
    m_fileView->setMinimumSize(least, least);
    m_wallpaperList->setMinimumHeight(least);
    m_preview->setMinimumWidth(least);
    for (QSplitter *bar : {m_columnBars, m_listBar}) {
        bar->setChildrenCollapsible(false);
        bar->setHandleWidth(Twips::toPixels(30));
    }
    // The tree and the file list keep their widths; the preview takes what the window adds.
    m_columnBars->setStretchFactor(0, 0);
    m_columnBars->setStretchFactor(1, 0);
    m_columnBars->setStretchFactor(2, 1);

    connect(m_folderTree, &FolderTree::folderSelected, m_fileView, &FileView::setCurrentFolder);
}

ImageBox *BrowsePanel::imageBox() const
{
    return m_preview->imageBox();
}
