#pragma once

#include <QWidget>

class FileView;
class FolderTree;
class ImageBox;
class PreviewPane;
class QListView;
class QSplitter;
class QStringListModel;

// WallFrame: the main window's browse panel. The folder tree, the file list above the wallpaper
// list and the preview stand side by side; the user moves the bars between them, and none comes
// closer than 400 twips to the panel's edges or to the bar before it.
class BrowsePanel : public QWidget
{
    Q_OBJECT
public:
    explicit BrowsePanel(QWidget *parent = nullptr);

    FolderTree *folderTree() const { return m_folderTree; }      // FolderView1
    FileView *fileView() const { return m_fileView; }            // FileView1
    QListView *wallpaperList() const { return m_wallpaperList; } // List1
    QStringListModel *wallpaperRows() const { return m_wallpaperRows; }
    PreviewPane *preview() const { return m_preview; }
    ImageBox *imageBox() const; // Gvbox1, the preview's
    // The bars beside the file list column and the one between the file list and List1.
    QSplitter *columnBars() const { return m_columnBars; } // VSplitterBar1, VSplitterBar2
    QSplitter *listBar() const { return m_listBar; }       // HSplitterBar1

private:
    QSplitter *m_columnBars;
    QSplitter *m_listBar;
    FolderTree *m_folderTree;
    FileView *m_fileView;
    QListView *m_wallpaperList;
    QStringListModel *m_wallpaperRows;
    PreviewPane *m_preview;
};
