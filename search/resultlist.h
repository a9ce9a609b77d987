#pragma once

#include <QItemSelectionModel>
#include <QStringList>
#include <QStringListModel>
#include <vector>

// List1 of the search window: the results, one full path a row, in the order found, with an
// extended selection. Every edit resets the model in one pass, keeping the selection and the
// cursor, so that lists of many thousand rows stay quick.
class ResultList
{
public:
    ResultList();

    QStringListModel &model() { return m_model; }
    QItemSelectionModel &selection() { return m_selection; }

    int count() const { return m_model.rowCount(); }
    QString path(int row) const;
    QStringList paths() const { return m_model.stringList(); }

    void clear();
    void append(const QStringList &paths);

    bool isSelected(int row) const;
    // One flag a row; asking the selection row by row would cost a pass over its ranges each.
    std::vector<bool> selectedFlags() const;
    int selectedCount() const;
    // The selected rows' paths, first row first.
    QStringList selectedPaths() const;
    void selectAll();
    void removeSelected();
    // Keeps the rows whose flag is true; the kept rows keep their selection and order.
    void keepRows(const std::vector<bool> &keep);

private:
    // The model takes the rows at once; the given rows (of the new list) are selected again and
    // the cursor put back.
    void replaceRows(const QStringList &rows, const std::vector<int> &reselect, int current);

    QStringListModel m_model;
    QItemSelectionModel m_selection{&m_model};
};
