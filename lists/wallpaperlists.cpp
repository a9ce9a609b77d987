#include "wallpaperlists.h"

#include "core/base/savedfile.h"

#include "addrule.h"
#include "listfile.h"

#include "core/appstate.h"
#include "core/base/prompter.h"

#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QStringListModel>
#include <algorithm>

namespace
{

// Above this many separate runs of selected rows one rebuild beats removing run by run.
constexpr int MaxRemovalRuns = 64;

// A path with a line break could never be saved with the list: it is refused like a file of the
// wrong class, and not dropped unseen at the end.
QString ruled(ListKind list, const QString &path)
{
    return AddRule::accepts(list, path) && ListFile::fitsOnOneLine(path) ? path
                                                                         : AddRule::refusal(list);
}

bool anyLineBreak(const QStringList &paths)
{
    return !std::all_of(paths.cbegin(), paths.cend(), &ListFile::fitsOnOneLine);
}

// The copy takes the source's extension. Only the file name is looked at: a dot in a folder
// name is no extension, and a name without one gets none.
QString copyTarget(const QString &chosen, const QString &source)
{
    const QString name = QFileInfo(source).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? chosen : chosen + name.mid(dot);
}

} // namespace

WallpaperLists::WallpaperLists(AppState &state, QStringListModel &rows,
                               QItemSelectionModel &selection, Prompter &prompter,
                               std::chrono::milliseconds refusalDelay, QObject *parent)
    : QObject(parent), m_state(state), m_rows(rows), m_selection(selection), m_prompter(prompter)
{
    m_refusalTimer.setInterval(refusalDelay);
    m_refusalTimer.setSingleShot(true);
    connect(&m_refusalTimer, &QTimer::timeout, this, &WallpaperLists::purgeRejected);
}

QString WallpaperLists::listFullMessage()
{
    return QStringLiteral("列表已满，最多只能加入%1个文件！").arg(MaxRows);
}

QString WallpaperLists::lineBreakMessage()
{
    return QStringLiteral("列表中有文件名含换行符，无法生成背景列表文件！");
}

QString WallpaperLists::lineBreakRefusedMessage()
{
    return QStringLiteral("文件名含换行符，无法加入列表！");
}

QString WallpaperLists::listFileFilter()
{
    // Lower case as well: other systems tell the two apart.
    return QStringLiteral("背景列表文件(*.LST) (*.LST *.lst)");
}

void WallpaperLists::addToList(const QString &path)
{
    addToList(QStringList{path});
}

void WallpaperLists::addToList(const QStringList &paths)
{
    const ListKind list = m_state.listMode;
    const int first = m_rows.rowCount();
    const qsizetype n = std::min<qsizetype>(paths.size(), std::max(MaxRows - first, 0));
    if (n > 0) {
        QStringList rows;
        rows.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            rows << ruled(list, paths.at(i));
        m_rows.insertRows(first, int(n));
        for (qsizetype i = 0; i < n; ++i)
            m_rows.setData(m_rows.index(first + int(i), 0), rows.at(i));
        storeShownRows();
        noteRefusals(rows);
        if (anyLineBreak(paths.first(n)))
            m_prompter.message(lineBreakRefusedMessage());
    }
    if (n < paths.size())
        m_prompter.message(listFullMessage());
}

void WallpaperLists::replaceWith(const QStringList &paths)
{
    const ListKind list = m_state.listMode;
    QStringList rows;
    rows.reserve(std::min<qsizetype>(paths.size(), MaxRows));
    for (const QString &p : paths.first(std::min<qsizetype>(paths.size(), MaxRows)))
        rows << ruled(list, p);
    // One reset, so a long list is not laid out row by row.
    m_rows.setStringList(rows);
    storeShownRows();
    m_refusalTimer.stop();
    noteRefusals(rows);
    if (anyLineBreak(paths.first(std::min<qsizetype>(paths.size(), MaxRows))))
        m_prompter.message(lineBreakRefusedMessage());
    if (paths.size() > MaxRows)
        m_prompter.message(listFullMessage());
}

void WallpaperLists::removeSelected()
{
    QList<int> rows;
    for (const QModelIndex &i : m_selection.selectedIndexes())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    // Runs of neighbouring rows, removed from the bottom so the rows above keep their numbers.
    QList<std::pair<int, int>> runs; // first row, count
    for (int r : rows) {
        if (!runs.isEmpty() && runs.last().first + runs.last().second == r)
            ++runs.last().second;
        else
            runs.append({r, 1});
    }
    if (runs.size() > MaxRemovalRuns) {
        QStringList kept;
        const QStringList all = m_rows.stringList();
        kept.reserve(all.size() - rows.size());
        qsizetype next = 0;
        for (int i = 0; i < all.size(); ++i) {
            if (next < rows.size() && rows.at(next) == i)
                ++next;
            else
                kept << all.at(i);
        }
        m_rows.setStringList(kept);
    } else {
        for (auto run = runs.crbegin(); run != runs.crend(); ++run)
            m_rows.removeRows(run->first, run->second);
    }
    storeShownRows();
}

void WallpaperLists::purgeRejected()
{
    m_selection.clearSelection();
    QItemSelection refused;
    for (int row = 0; row < m_rows.rowCount(); ++row)
        if (AddRule::isRefusal(rowText(row))) {
            const QModelIndex i = m_rows.index(row, 0);
            refused.select(i, i);
        }
    m_selection.select(refused, QItemSelectionModel::Select);
    removeSelected();
    m_refusalTimer.stop();
}

void WallpaperLists::showListOfMode(ListKind list)
{
    if (list != ListKind::Static && list != ListKind::Slideshow && list != ListKind::Movie)
        return;
    // A refusal row still pending would otherwise stay in the stored list being left, and go
    // into set.ini with it.
    if (hasPendingRefusals())
        purgeRejected();
    m_state.listMode = list;
    m_rows.setStringList(m_state.list(list));
    // Refusal rows kept by an older settings file go the usual way.
    m_refusalTimer.stop();
    noteRefusals(m_rows.stringList());
}

bool WallpaperLists::hasPendingRefusals() const
{
    const QStringList rows = m_rows.stringList();
    return std::any_of(rows.cbegin(), rows.cend(), &AddRule::isRefusal);
}

void WallpaperLists::selectAll()
{
    const int n = m_rows.rowCount();
    if (n > 0)
        m_selection.select(QItemSelection(m_rows.index(0, 0), m_rows.index(n - 1, 0)),
                           QItemSelectionModel::Select);
}

void WallpaperLists::selectNext()
{
    step(1, listEndMessage());
}

void WallpaperLists::selectPrevious()
{
    step(-1, listStartMessage());
}

void WallpaperLists::step(int offset, const QString &failure)
{
    const int row = focusedRow();
    if (row < 0) {
        m_prompter.message(failure);
        return;
    }
    m_selection.select(m_rows.index(row, 0), QItemSelectionModel::Deselect);
    const int next = row + offset;
    if (next < 0 || next >= m_rows.rowCount()) {
        m_prompter.message(failure);
        return;
    }
    m_selection.setCurrentIndex(m_rows.index(next, 0), QItemSelectionModel::Select);
    rowClicked();
}

void WallpaperLists::rowClicked()
{
    const QModelIndexList selected = m_selection.selectedIndexes();
    if (selected.size() == 1) {
        const int row = selected.first().row();
        m_state.viewerIndex = qint16(row);
        Q_EMIT previewRequested(rowText(row));
    } else {
        Q_EMIT statusChanged(QStringLiteral("选中了%1个项目").arg(selected.size()));
    }
}

void WallpaperLists::rowDoubleClicked()
{
    m_state.viewerFromFileList = false;
    Q_EMIT viewerRequested(rowText(focusedRow()));
}

void WallpaperLists::rightPressed(const QPoint &globalPos)
{
    Q_EMIT editMenuRequested(globalPos);
}

void WallpaperLists::saveCurrentFileAs(const QString &fileListSelection)
{
    const auto chosen = m_prompter.saveFileName(QStringLiteral("另存为"),
                                                QStringLiteral("所有文件(*.*) (*)"), QString());
    if (!chosen || chosen->isEmpty())
        return;
    const QString source = m_state.viewerFromFileList ? fileListSelection : rowText(focusedRow());
    if (source.isEmpty() || !SavedFile::copy(source, copyTarget(*chosen, source)))
        m_prompter.message(copyFailedMessage());
}

void WallpaperLists::saveListFile()
{
    purgeRejected();
    const QStringList rows = m_rows.stringList();
    if (rows.isEmpty()) {
        m_prompter.message(emptyListFileMessage(), Prompter::Buttons::Ok, Prompter::Icon::Critical,
                           QStringLiteral("错误"));
        return;
    }
    if (!std::all_of(rows.cbegin(), rows.cend(), &ListFile::fitsOnOneLine)) {
        m_prompter.message(lineBreakMessage(), Prompter::Buttons::Ok, Prompter::Icon::Critical,
                           QStringLiteral("错误"));
        return;
    }
    const auto name = m_prompter.saveFileName(QStringLiteral("另存为"), listFileFilter(),
                                              m_state.userDir + QStringLiteral("list1.LST"));
    if (!name || name->isEmpty())
        return;
    // Success is reported only once the file is really in place.
    if (ListFile::writeFile(*name, rows))
        m_prompter.message(createdMessage(), Prompter::Buttons::Ok, Prompter::Icon::Warning,
                           QStringLiteral("成功"));
}

void WallpaperLists::openListFile()
{
    const auto name = m_prompter.openFileName(QStringLiteral("打开"), listFileFilter(),
                                              m_state.userDir + QStringLiteral("list1.LST"));
    std::optional<ListFile::Content> content;
    if (name && !name->isEmpty())
        if (const auto bytes = ListFile::readFile(*name))
            content = ListFile::parse(*bytes);
    // A file that is no list file at all leaves the list as it was.
    if (!content) {
        m_prompter.message(readFailedMessage());
        return;
    }
    replaceWith(content->paths);
    if (!content->complete)
        m_prompter.message(readFailedMessage());
}

int WallpaperLists::focusedRow() const
{
    const QModelIndex i = m_selection.currentIndex();
    return i.isValid() ? i.row() : -1;
}

QString WallpaperLists::rowText(int row) const
{
    return m_rows.index(row, 0).data().toString();
}

void WallpaperLists::storeShownRows()
{
    m_state.list(m_state.listMode) = m_rows.stringList();
}

void WallpaperLists::noteRefusals(const QStringList &rows)
{
    // A new refusal restarts the wait, so every refusal row stays readable for the full delay.
    if (std::any_of(rows.cbegin(), rows.cend(), &AddRule::isRefusal))
        m_refusalTimer.start();
}
