/*
 * Treats a shared string model and its selection as a list to step through. refill and selectPath
 * set the selected row. step moves it by one and emits previewRequested with the new row's path,
 * or shows a message when the move would leave the list.
 */
#include "folderlist.h"

#include "core/base/prompter.h"

FolderList::FolderList(QStringListModel &model, QItemSelectionModel &selection, Prompter &prompter,
                       QObject *parent)
    : QObject(parent), m_prompter(prompter), m_model(model), m_selection(selection)
{
}

void FolderList::refill(const QStringList &paths)
{
    m_model.setStringList(paths);
    setSelectedRow(0);
}

void FolderList::selectPath(const QString &path)
{
    const QStringList rows = m_model.stringList();
    // When a path appears more than once, its last row is selected; a path not in the list leaves
    // the selection as it is.
    const qsizetype row = rows.lastIndexOf(path);
    if (row >= 0)
        setSelectedRow(int(row));
}

QString FolderList::text(int row) const
{
    return m_model.index(row, 0).data().toString();
}

int FolderList::selectedRow() const
{
    const QModelIndexList rows = m_selection.selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void FolderList::setSelectedRow(int row)
{
    const QModelIndex index = m_model.index(row, 0);
    // An out-of-range row gives an invalid index and the selection stays, so refilling with an
    // empty list selects nothing.
    if (index.isValid())
        m_selection.setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void FolderList::selectNext()
{
    step(1, endMessage());
}

void FolderList::selectPrevious()
{
    step(-1, startMessage());
}

void FolderList::step(int offset, const QString &failure)
{
    // With nothing selected the row before is -2 and the row after is the first one.
    const int row = selectedRow() + offset;
    // With three rows and row 2 selected, next gives 3, which equals count: the end message shows
    // and nothing is previewed.
    if (row < 0 || row >= count()) {
        m_prompter.message(failure);
        return;
    }
    setSelectedRow(row);
    Q_EMIT previewRequested(text(row));
}
