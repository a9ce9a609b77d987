#pragma once

#include <QItemSelectionModel>
#include <QObject>
#include <QStringList>
#include <QStringListModel>

class Prompter;

// List2: the full paths of the file list's current folder in its display order, never shown,
// with one selected row. The previous/next file commands step through it. The model and its
// selection belong to the main window.
class FolderList : public QObject
{
    Q_OBJECT
public:
    FolderList(QStringListModel &model, QItemSelectionModel &selection, Prompter &prompter,
               QObject *parent = nullptr);

    // The folder changed: the new folder's items, then the first one selected.
    void refill(const QStringList &paths);
    // The file list selected one item: the row holding that path becomes the selected row.
    void selectPath(const QString &path);

    int count() const { return m_model.rowCount(); }
    QString text(int row) const;
    int selectedRow() const; // -1 when none
    void setSelectedRow(int row);

    // "文件窗下一项" / "文件窗上一项": select the neighbouring row and preview it.
    void selectNext();
    void selectPrevious();

    static QString endMessage() { return QStringLiteral("到达文件列表尾！"); }
    static QString startMessage() { return QStringLiteral("到达文件列表头！"); }

Q_SIGNALS:
    // Shows a file in the main window's preview.
    void previewRequested(const QString &path);

private:
    void step(int offset, const QString &failure);

    Prompter &m_prompter;
    QStringListModel &m_model;
    QItemSelectionModel &m_selection;
};
