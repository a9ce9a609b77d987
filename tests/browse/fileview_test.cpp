/*
 * Drives the file list widget through real folders in temporary directories. SetUp fills a folder
 * with three empty files and a subfolder, then opens it. The tests read back the listing order,
 * walk the selection with firstSelectedItem and nextSelectedItem, watch the folder and selection
 * signals, and cancel double clicks through the pointer the signal hands out. A second fixture
 * shows two lists side by side, one of them holding symbolic links, and compares the icons as
 * drawn on screen, pixel for pixel.
 */
#include "browse/fileview.h"
#include "tests/support/waitfor.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class FileViewTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FileView view;

    // The files are created empty, since only their names and kinds matter for the listing.
    void SetUp() override
    {
        for (const char *name : {"b.jpg", "A.png", "c.txt"}) {
            QFile f(dir.path() + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QDir(dir.path()).mkdir(QStringLiteral("zsub"));
        // Opening the folder after creating everything makes the view list all four entries.
        ASSERT_TRUE(view.setCurrentFolder(dir.path()));
    }

    QString at(const char *name) const
    {
        return dir.path() + QLatin1Char('/') + QLatin1String(name);
    }
};

} // namespace

TEST_F(FileViewTest, ListsFoldersFirstThenFilesByName)
{
    // Items are numbered from 1. The folder comes first, then the files by name regardless of
    // case, so A.png precedes b.jpg; past the last item an empty path is returned.
    ASSERT_EQ(view.itemCount(), 4);
    EXPECT_EQ(view.listItem(1), at("zsub"));
    EXPECT_EQ(view.listItem(2), at("A.png"));
    EXPECT_EQ(view.listItem(3), at("b.jpg"));
    EXPECT_EQ(view.listItem(4), at("c.txt"));
    EXPECT_TRUE(view.listItem(5).isEmpty());
}

TEST_F(FileViewTest, SelectionIsWalkedInTheOrderItWasMade)
{
    QList<int> countsSeen;
    // Records the selected count each time a selecting event fires.
    QObject::connect(&view, &FileView::selectionChange, [&](const QString &, bool selecting) {
        if (selecting)
            countsSeen << view.selectedCount();
    });
    // c.txt is selected first, then model rows 1 and 2, which hold A.png and b.jpg because row 0
    // is the subfolder.
    view.selectPaths({at("c.txt")});
    auto *selection = view.findChild<QAbstractItemView *>()->selectionModel();
    auto *model = view.findChild<QAbstractItemView *>()->model();
    selection->select(model->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(model->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(countsSeen, (QList<int>{0, 1, 2})) << "the event comes before the item counts";
    EXPECT_EQ(view.selectedCount(), 3);
    // The walk follows the order of selecting, not the list order: c.txt comes before A.png even
    // though it is listed after it.
    EXPECT_EQ(view.firstSelectedItem(), at("c.txt"));
    EXPECT_EQ(view.nextSelectedItem(), at("A.png"));
    EXPECT_EQ(view.nextSelectedItem(), at("b.jpg"));
    EXPECT_TRUE(view.nextSelectedItem().isEmpty());
}

TEST_F(FileViewTest, FolderChangesRaiseTheEventAndUnreadableFoldersChangeNothing)
{
    int changed = 0;
    QObject::connect(&view, &FileView::currentFolderChanged, [&] { ++changed; });
    // Going up raises the change once and lands on the parent of the temporary folder.
    view.goUp();
    ASSERT_EQ(changed, 1);
    EXPECT_EQ(view.currentFolder(), QDir(dir.path() + QStringLiteral("/..")).absolutePath());
    // A missing folder is refused; the current folder stays and no event fires.
    EXPECT_FALSE(view.setCurrentFolder(dir.path() + QStringLiteral("/missing")));
    EXPECT_EQ(changed, 1);
}

TEST_F(FileViewTest, CancelledDoubleClickDoesNotEnterTheFolder)
{
    // The handler cancels every double click, so the double click on row 0, the subfolder, must
    // not open it.
    QObject::connect(&view, &FileView::itemDblClick,
                     [](const QString &, bool *cancel) { *cancel = true; });
    auto *list = view.findChild<QAbstractItemView *>();
    // The list's doubleClicked signal is emitted directly, as a double click by the user would
    // emit it.
    Q_EMIT list->doubleClicked(list->model()->index(0, 0));
    EXPECT_EQ(view.currentFolder(), QDir(dir.path()).absolutePath());
}

namespace
{

// A folder whose first folder and first file are symbolic links, beside a folder without any.
class FileViewIcons : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FileView links;
    FileView plain;

    void SetUp() override
    {
        // plain holds a folder and a picture. links holds the same two plus a link to each, named
        // so that the links sort before them.
        const QString root = dir.path();
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("plain/folder")));
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("links/folder")));
        for (const char *name : {"plain/picture.png", "links/picture.png"}) {
            QFile f(root + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/plain/folder"),
                                root + QStringLiteral("/links/a-folder")));
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/plain/picture.png"),
                                root + QStringLiteral("/links/a-picture.png")));
        ASSERT_TRUE(links.setCurrentFolder(root + QStringLiteral("/links")));
        ASSERT_TRUE(plain.setCurrentFolder(root + QStringLiteral("/plain")));
        // The two views sit side by side, 20 pixels apart, so neither covers the other while they
        // are grabbed.
        int x = 0;
        for (FileView *view : {&links, &plain}) {
            view->setGeometry(x, 0, 400, 300);
            view->show();
            x += 420;
        }
        // Grabbing needs the views on screen, so the fixture waits until both are visible.
        ASSERT_TRUE(waitFor([&] { return links.isVisible() && plain.isVisible(); }));
    }

    static QAbstractItemView *items(FileView &view)
    {
        // The visible item view is the one drawing the current style.
        for (QAbstractItemView *v : view.findChildren<QAbstractItemView *>())
            if (v->isVisible())
                return v;
        return nullptr;
    }

    // The icon as the list draws it: the item's pixels apart from the background, its text drawn
    // in the background's colour.
    static QImage drawnIcon(FileView &view, const QString &name)
    {
        QAbstractItemView *list = items(view);
        if (!list)
            return {};
        // Painting the text in the background colour makes the label vanish, so only the icon
        // differs from the background.
        QPalette palette = list->palette();
        const QColor base = palette.color(QPalette::Base);
        palette.setColor(QPalette::Text, base);
        list->setPalette(palette);
        // Clearing the selection keeps a highlight out of the grab.
        list->clearSelection();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            // Items are matched by their displayed name.
            if (index.data().toString() != name)
                continue;
            // Pending events are processed so that the palette change is painted before the grab.
            QCoreApplication::processEvents();
            const QImage item = list->viewport()->grab(list->visualRect(index)).toImage();
            QRect drawn;
            // The bounding box of every pixel unlike the background is taken as the drawn icon.
            for (int y = 0; y < item.height(); ++y)
                for (int x = 0; x < item.width(); ++x)
                    if (item.pixelColor(x, y) != base)
                        drawn |= QRect(x, y, 1, 1);
            return item.copy(drawn);
        }
        // A missing item of that name, or no visible list, gives a null image.
        return {};
    }

    // Where the list stands on screen, for a look when a comparison fails.
    static QString keep(FileView &view, const QString &name)
    {
        // The file goes to the system temporary folder under the given name, overwriting any
        // earlier grab with that name.
        const QString file = QDir::temp().filePath(name + QStringLiteral(".png"));
        view.grab().save(file);
        return file;
    }
};

} // namespace

TEST_F(FileViewIcons, OnlyLinksCarryTheLinkMark)
{
    // Each style is set on both views before they are compared.
    for (int style : {FileView::Icon, FileView::SmallIcon}) {
        links.setViewStyle(style);
        plain.setViewStyle(style);
        for (const char *name : {"folder", "picture.png"}) {
            // An item that is not a link must look the same in both folders, so a link just before
            // it in the list must leave no mark on it.
            const QImage icon = drawnIcon(links, QLatin1String(name));
            ASSERT_FALSE(icon.isNull()) << name;
            EXPECT_EQ(icon, drawnIcon(plain, QLatin1String(name)))
                << name << " in view style " << style << " looks unlike the same item where no "
                << "link stands before it; see "
                << keep(links, QStringLiteral("links")).toStdString() << " and "
                << keep(plain, QStringLiteral("plain")).toStdString();
        }
        // A link must look unlike its target, which shows that the link mark is drawn.
        EXPECT_NE(drawnIcon(links, QStringLiteral("a-folder")),
                  drawnIcon(links, QStringLiteral("folder")))
            << "a linked folder is marked, in view style " << style;
        EXPECT_NE(drawnIcon(links, QStringLiteral("a-picture.png")),
                  drawnIcon(links, QStringLiteral("picture.png")))
            << "a linked file is marked, in view style " << style;
    }
}

TEST_F(FileViewIcons, LargeIconsAreLargerThanSmallOnes)
{
    for (FileView *view : {&links, &plain}) {
        // Every item in both folders, links included, is measured in both styles.
        for (int row = 1; row <= view->itemCount(); ++row) {
            const QString name = QFileInfo(view->listItem(row)).fileName();
            view->setViewStyle(FileView::SmallIcon);
            const QSize small = drawnIcon(*view, name).size();
            view->setViewStyle(FileView::Icon);
            const QSize large = drawnIcon(*view, name).size();
            ASSERT_FALSE(small.isEmpty()) << name.toStdString();
            // Small icons stay within 16 pixels high, and large ones must be at least half as big
            // again in each direction. For example, a 16-pixel small icon needs a large one of 24
            // or more.
            EXPECT_LE(small.height(), 16) << name.toStdString();
            EXPECT_GE(large.width(), small.width() * 3 / 2)
                << name.toStdString() << ": " << small.width() << " against " << large.width()
                << " wide; see " << keep(*view, QStringLiteral("large")).toStdString();
            EXPECT_GE(large.height(), small.height() * 3 / 2)
                << name.toStdString() << ": " << small.height() << " against " << large.height()
                << " high";
        }
    }
}

TEST_F(FileViewTest, DoubleClickIsRaisedBeforeItsItemCounts)
{
    struct Case {
        QStringList selected;
        int countSeen; // by the event, for a double click on A.png
    };
    // Row 1 holds A.png. The count the event sees leaves out the double-clicked item but keeps the
    // others: A.png alone shows 0, and c.txt with or without A.png shows 1.
    const Case cases[] = {
        {{at("A.png")}, 0},
        {{at("c.txt"), at("A.png")}, 1},
        {{at("c.txt")}, 1},
    };
    // Walks the selection as a caller would, firstSelectedItem and then nextSelectedItem, once for
    // each counted item.
    const auto walk = [this] {
        QStringList walked;
        for (int i = 0; i < view.selectedCount(); ++i)
            walked << (i == 0 ? view.firstSelectedItem() : view.nextSelectedItem());
        return walked;
    };
    auto *list = view.findChild<QAbstractItemView *>();
    const QModelIndex picture = list->model()->index(1, 0);
    for (const Case &c : cases) {
        // Each case first replaces the whole selection.
        view.selectPaths(c.selected);
        const QStringList before = walk();
        int seen = -1;
        // Cancelling keeps the double click from acting on the picture, and the connection is
        // dropped again after each case.
        auto connection = QObject::connect(&view, &FileView::itemDblClick,
                                           [&](const QString &path, bool *cancel) {
                                               EXPECT_EQ(path, at("A.png"));
                                               seen = view.selectedCount();
                                               *cancel = true;
                                           });
        Q_EMIT list->doubleClicked(picture);
        QObject::disconnect(connection);
        EXPECT_EQ(seen, c.countSeen) << c.selected.join(QLatin1Char(' ')).toStdString();
        // Afterwards the selection counts and walks as it did.
        EXPECT_EQ(view.selectedCount(), c.selected.size());
        EXPECT_EQ(walk(), before);
    }
}
