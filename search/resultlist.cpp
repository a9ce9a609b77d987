/*
 * Keeps the search results in a QStringListModel together with a selection model of its own. Each
 * edit (append, removeSelected, keepRows) builds the whole new string list, hands it to the model
 * in one setStringList, and then reselects the surviving rows and puts the cursor back through
 * replaceRows. selectedFlags turns the selection's ranges into one flag per row, and the count,
 * the selected paths and the edits all work from those flags.
 */
#include "resultlist.h"

#include <algorithm>

ResultList::ResultList() = default;

QString ResultList::path(int row) const
{
    return m_model.data(m_model.index(row, 0)).toString();
}

void ResultList::clear()
{
    // Resetting the model also drops the selection and the current index.
    m_model.setStringList({});
}

void ResultList::append(const QStringList &paths)
{
    // An empty batch leaves the model alone, with no reset.
    if (paths.isEmpty())
        return;
    // Rows set one by one cost a view update each, ten times the walk itself for a large
    // search; one reset of the whole list costs a pass over it.
    const std::vector<bool> selected = selectedFlags();
    // New rows go after the old ones, so the selected rows keep their numbers in the new list.
    std::vector<int> reselect;
    for (size_t row = 0; row < selected.size(); ++row)
        if (selected[row])
            reselect.push_back(int(row));
    // currentIndex() gives row -1 when there is no cursor, and replaceRows then leaves it unset.
    replaceRows(m_model.stringList() + paths, reselect, m_selection.currentIndex().row());
}

bool ResultList::isSelected(int row) const
{
    return m_selection.isSelected(m_model.index(row, 0));
}

int ResultList::selectedCount() const
{
    const std::vector<bool> selected = selectedFlags();
    return int(std::count(selected.begin(), selected.end(), true));
}

std::vector<bool> ResultList::selectedFlags() const
{
    // Rows in a range outside the current row count are ignored by the bounds check below.
    std::vector<bool> flags(static_cast<size_t>(count()));
    for (const QItemSelectionRange &range : m_selection.selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (row >= 0 && size_t(row) < flags.size())
                flags[size_t(row)] = true;
    return flags;
}

QStringList ResultList::selectedPaths() const
{
    QStringList out;
    const QStringList all = m_model.stringList();
    const std::vector<bool> selected = selectedFlags();
    // The flags and the rows come from the same model, so they have the same length.
    for (int row = 0; row < all.size(); ++row)
        if (selected[size_t(row)])
            out << all.at(row);
    return out;
}

void ResultList::selectAll()
{
    if (count() == 0)
        return;
    m_selection.select(QItemSelection(m_model.index(0, 0), m_model.index(count() - 1, 0)),
                       QItemSelectionModel::Select);
}

void ResultList::removeSelected()
{
    std::vector<bool> keep = selectedFlags();
    // After the flip, selected rows are marked for removal. With nothing selected, every row is
    // kept and keepRows does no reset.
    keep.flip();
    keepRows(keep);
}

void ResultList::keepRows(const std::vector<bool> &keep)
{
    const QStringList all = m_model.stringList();
    const std::vector<bool> selected = selectedFlags();
    QStringList kept;
    kept.reserve(all.size());
    std::vector<int> reselect;
    int current = -1;
    const int oldCurrent = m_selection.currentIndex().row();
    bool anyRemoved = false;
    for (int row = 0; row < all.size(); ++row) {
        // Rows past the end of keep are kept.
        if (size_t(row) < keep.size() && !keep[size_t(row)]) {
            anyRemoved = true;
            continue;
        }
        // The cursor follows its row to that row's new place; if the current row is removed,
        // current stays -1.
        if (row == oldCurrent)
            current = int(kept.size());
        if (selected[size_t(row)])
            reselect.push_back(int(kept.size()));
        kept << all.at(row);
    }
    // When nothing is removed, the model is not reset, and the selection and the scroll position
    // stay as they are.
    if (anyRemoved)
        replaceRows(kept, reselect, current);
}

void ResultList::replaceRows(const QStringList &rows, const std::vector<int> &reselect, int current)
{
    m_model.setStringList(rows);
    QItemSelection selection;
    // Runs of consecutive rows are merged into single ranges, so reselect 2, 3, 4, 7 becomes the
    // ranges 2–4 and 7–7.
    for (size_t i = 0; i < reselect.size();) {
        size_t j = i;
        while (j + 1 < reselect.size() && reselect[j + 1] == reselect[j] + 1)
            ++j;
        selection.select(m_model.index(reselect[i], 0), m_model.index(reselect[j], 0));
        i = j + 1;
    }
    if (!selection.isEmpty())
        m_selection.select(selection, QItemSelectionModel::Select);
    if (current >= 0)
        m_selection.setCurrentIndex(m_model.index(current, 0), QItemSelectionModel::NoUpdate);
}
