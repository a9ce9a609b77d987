#pragma once

#include <QStringList>
#include <QWidget>

class FolderModel;
class ThumbnailLoader;
class QImage;
class QListView;
class QTimer;
class QTreeView;
class QStackedWidget;
class QItemSelectionModel;
class QItemSelection;
class QAbstractItemView;

// The file list of the main window: one folder's items in four view styles, with multiple
// selection walked in the order the user selected. The icon view shows pictures by their
// thumbnails, made in the background, those on screen first.
class FileView : public QWidget
{
    Q_OBJECT
public:
    enum ViewStyle { Icon = 0, Report = 1, SmallIcon = 2, List = 3 };

    explicit FileView(QWidget *parent = nullptr);

    QString currentFolder() const;
    // Shows the folder and raises currentFolderChanged; false (and nothing changes) when the
    // folder cannot be listed.
    bool setCurrentFolder(const QString &folder);

    int viewStyle() const { return m_viewStyle; }
    void setViewStyle(int style);
    bool trackSelect() const { return m_trackSelect; }
    void setTrackSelect(bool on) { m_trackSelect = on; }
    bool hotTracking() const { return m_hotTracking; }
    void setHotTracking(bool on) { m_hotTracking = on; }

    // The icon view's icon size (Ctrl and the wheel step through the sizes as well).
    int iconViewSize() const { return m_iconViewSize; }
    void setIconViewSize(int pixels);

    int selectedCount() const { return int(m_selectionOrder.size()); }
    // Walks the selection in the order it was made; empty past the end.
    QString firstSelectedItem();
    QString nextSelectedItem();

    int itemCount() const;
    QString listItem(int n) const; // 1 to itemCount, in display order

    void goUp();
    void resetToDesktop();
    void refreshView();

    // Selects exactly these paths (those the folder holds).
    void selectPaths(const QStringList &paths);

    static QString desktopFolder();

Q_SIGNALS:
    // Raised before the selection counts the item (selectedCount() is the count before).
    void selectionChange(const QString &path, bool selecting);
    // Set *cancel to stop the list's own action (enter the folder or open the file). Raised
    // before the selection counts the item, like selectionChange.
    void itemDblClick(const QString &path, bool *cancel);
    void currentFolderChanged(const QString &newFolder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void activate(const QModelIndex &index);
    void setupView(QAbstractItemView *view);
    void layOutIconView();
    void askForThumbnails();
    void thumbnailArrived(const QString &path, const QImage &image);
    int thumbnailPixels() const;

    FolderModel *m_model;
    QItemSelectionModel *m_selection;
    QStackedWidget *m_stack;
    QListView *m_listView;
    QTreeView *m_reportView;
    ThumbnailLoader *m_thumbnails;
    QTimer *m_thumbnailTimer;
    int m_iconViewSize = 96;
    int m_viewStyle = Icon;
    bool m_trackSelect = false;
    bool m_hotTracking = false;
    QStringList m_selectionOrder;
    int m_walk = 0;
};
