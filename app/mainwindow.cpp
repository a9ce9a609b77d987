#include "mainwindow.h"

#include "optioneffects.h"
#include "programoptionspanel.h"
#include "settingsbinding.h"
#include "toolband.h"

#include "browse/fileview.h"
#include "browse/foldertree.h"
#include "browse/previewpane.h"
#include "chrome/skinnedcheckbox.h"
#include "chrome/skinnedframe.h"
#include "core/base/twips.h"
#include "imaging/imagebox.h"
#include "wallpaper/activewallpaperpanel.h"
#include "wallpaper/regioneditor.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStringListModel>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace
{

int px(float twips)
{
    return Twips::toPixels(twips);
}

float twips(int pixels)
{
    return float(Twips::fromPixels(pixels));
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool),
      m_title(new SkinnedFrame(this)), m_panels(new QStackedWidget),
      m_wallSet(new ActiveWallpaperPanel), m_options(new ProgramOptionsPanel), m_status(new QLabel)
{
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_QuitOnClose, false);
    buildActions();

    auto *inside = new QWidget;
    inside->setObjectName(QStringLiteral("InsideForm"));
    m_title->setCentralWidget(inside);
    auto *insideLayout = new QVBoxLayout(inside);
    insideLayout->setContentsMargins(4, 0, 4, 4);
    insideLayout->setSpacing(2);

    auto *menuBar = new QMenuBar;
    menuBar->setObjectName(QStringLiteral("mnuMain"));
    menuBar->setNativeMenuBar(false);
    for (const Tool &tool : ToolBand::find(QStringLiteral("mnuMain"))->tools) {
        const QString popName = QStringLiteral("pop") + tool.name.mid(3);
        QMenu *menu = m_popups.value(popName);
        menu->setTitle(tool.caption);
        menuBar->addMenu(menu);
    }
    insideLayout->addWidget(menuBar);

    auto *toolBar = new QToolBar(QStringLiteral("Standard"));
    toolBar->setObjectName(QStringLiteral("bar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const Tool &tool : ToolBand::find(QStringLiteral("bar"))->tools) {
        if (tool.name.isEmpty())
            toolBar->addSeparator();
        else
            toolBar->addAction(action(tool.name));
    }
    insideLayout->addWidget(toolBar);

    auto *body = new QHBoxLayout;
    insideLayout->addLayout(body, 1);
    body->addWidget(buildSideBar());
    auto *right = new QVBoxLayout;
    body->addLayout(right, 1);
    m_panels->addWidget(buildBrowsePanel());
    m_panels->addWidget(m_wallSet);
    m_panels->addWidget(m_options);
    right->addWidget(m_panels, 1);
    m_status->setObjectName(QStringLiteral("Sta"));
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setMinimumWidth(1);
    right->addWidget(m_status);

    connect(m_title, &SkinnedFrame::closeClicked, this, &MainWindow::closeRequested);
    connect(m_title, &SkinnedFrame::minimizeClicked, this, &QWidget::showMinimized);
    connect(m_title, &SkinnedFrame::maximizeClicked, m_title, &SkinnedFrame::toggleMaximize);
    m_title->setCaption(caption());
    resize(px(9630), px(6990));
    bindSettings();
}

void MainWindow::buildActions()
{
    // One action a tool name; a tool that stands with several captions (the web sites) gets one
    // action a caption, all with the same name.
    for (const ToolBand &band : ToolBand::all()) {
        if (band.kind != ToolBand::Kind::PopupMenu)
            continue;
        auto *menu = new QMenu(this);
        menu->setObjectName(band.name);
        m_popups.insert(band.name, menu);
        for (const Tool &tool : band.tools) {
            if (tool.name.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            QAction *a = m_actions.value(tool.name);
            if (!a || (tool.name == QLatin1String("miGWall") && a->text() != tool.caption)) {
                a = new QAction(tool.caption, this);
                a->setObjectName(tool.name);
                if (!m_actions.contains(tool.name))
                    m_actions.insert(tool.name, a);
                connect(a, &QAction::triggered, this, [this, a] { emitClick(a); });
            }
            menu->addAction(a);
        }
    }
    // Tools that stand only on the tool bar or the side bar.
    for (const ToolBand &band : ToolBand::all()) {
        for (const Tool &tool : band.tools) {
            if (tool.name.isEmpty() || m_actions.contains(tool.name) ||
                band.kind == ToolBand::Kind::MenuBar)
                continue;
            auto *a = new QAction(tool.caption, this);
            a->setObjectName(tool.name);
            m_actions.insert(tool.name, a);
            connect(a, &QAction::triggered, this, [this, a] { emitClick(a); });
        }
    }
    for (const char *name : {"TimeChange", "MovieWall", "WallSetFrame", "ToJPGFrame"})
        m_actions.value(QString::fromLatin1(name))->setCheckable(true);
}

void MainWindow::emitClick(QAction *a)
{
    // Check marks are the program's to set, not the click's.
    if (a->isCheckable())
        a->setChecked(!a->isChecked());
    Q_EMIT toolClicked(a->objectName(), a->text());
}

QWidget *MainWindow::buildSideBar()
{
    m_sideBar = new QToolBox;
    m_sideBar->setObjectName(QStringLiteral("toolbar2"));
    m_sideBar->setFixedWidth(px(1560) - 8);
    for (const ToolBand &band : ToolBand::all()) {
        if (band.kind != ToolBand::Kind::SideBarPage)
            continue;
        auto *page = new QWidget;
        page->setObjectName(band.name);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(2, 2, 2, 2);
        for (const Tool &tool : band.tools) {
            if (tool.name.isEmpty()) {
                auto *line = new QFrame;
                line->setFrameShape(QFrame::HLine);
                layout->addWidget(line);
                continue;
            }
            QAction *a = action(tool.name);
            auto *button = new QToolButton;
            button->setObjectName(tool.name);
            button->setText(tool.caption);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            button->setCheckable(a->isCheckable());
            button->setChecked(a->isChecked());
            connect(button, &QToolButton::clicked, a, [a, button] {
                button->setChecked(a->isChecked());
                a->trigger();
            });
            connect(a, &QAction::changed, button,
                    [a, button] { button->setChecked(a->isChecked()); });
            layout->addWidget(button);
        }
        layout->addStretch();
        m_sideBar->addItem(page, band.caption);
        m_pageNames << band.name;
    }
    m_sideBar->setCurrentIndex(m_pageNames.indexOf(QStringLiteral("ActiveWall")));
    connect(m_sideBar, &QToolBox::currentChanged, this, [this](int index) {
        if (index >= 0 && index < m_pageNames.size())
            Q_EMIT pageChanged(m_pageNames.at(index));
    });
    return m_sideBar;
}

QWidget *MainWindow::buildBrowsePanel()
{
    m_browse = new QWidget;
    m_browse->setObjectName(QStringLiteral("WallFrame"));
    auto *layout = new QHBoxLayout(m_browse);
    layout->setContentsMargins(0, 0, 0, 0);

    m_browseSplitter = new QSplitter(Qt::Horizontal);
    m_browseSplitter->setObjectName(QStringLiteral("VSplitterBar1"));
    layout->addWidget(m_browseSplitter);

    m_folderTree = new FolderTree;
    m_browseSplitter->addWidget(m_folderTree);

    m_listSplitter = new QSplitter(Qt::Vertical);
    m_listSplitter->setObjectName(QStringLiteral("HSplitterBar1"));
    m_fileView = new FileView;
    m_listSplitter->addWidget(m_fileView);
    m_list1 = new QListView;
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1Model = new QStringListModel(this);
    m_list1->setModel(m_list1Model);
    m_list1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listSplitter->addWidget(m_list1);
    m_browseSplitter->addWidget(m_listSplitter);
    // The file list keeps its height; the wallpaper list takes what the window adds.
    m_listSplitter->setStretchFactor(0, 0);
    m_listSplitter->setStretchFactor(1, 1);

    m_preview = new PreviewPane(PreviewPane::Kind::Main);
    m_preview->setObjectName(QStringLiteral("PreviewArea"));
    // The picture may use the panel's width right of the file list and its full height.
    m_preview->boundingBox = [this] {
        const int left = m_preview->mapTo(m_browse, QPoint(0, 0)).x();
        return QSizeF(std::nearbyint(twips(m_browse->width()) - twips(left)),
                      std::nearbyint(twips(m_browse->height())));
    };
    m_preview->setStatus = [this](const QString &text) { m_status->setText(text); };
    m_browseSplitter->addWidget(m_preview);
    // No bar comes closer than 400 twips to the panel's edges or to the bar before it.
    const int least = px(400);
    m_folderTree->setMinimumWidth(least);
    m_fileView->setMinimumSize(least, least);
    m_list1->setMinimumHeight(least);
    m_preview->setMinimumWidth(least);
    for (QSplitter *bar : {m_browseSplitter, m_listSplitter}) {
        bar->setChildrenCollapsible(false);
        bar->setHandleWidth(px(30));
    }
    // The tree and the file list keep their widths; the preview takes what the window adds.
    m_browseSplitter->setStretchFactor(0, 0);
    m_browseSplitter->setStretchFactor(1, 0);
    m_browseSplitter->setStretchFactor(2, 1);

    connect(m_folderTree, &FolderTree::folderSelected, m_fileView, &FileView::setCurrentFolder);
    return m_browse;
}

ImageBox *MainWindow::gvbox() const
{
    return m_preview->imageBox();
}

QAction *MainWindow::action(const QString &toolName) const
{
    return m_actions.value(toolName);
}

QMenu *MainWindow::popup(const QString &bandName) const
{
    return m_popups.value(bandName);
}

void MainWindow::showPanel(Panel panel)
{
    m_panels->setCurrentIndex(int(panel));
}

MainWindow::Panel MainWindow::shownPanel() const
{
    return Panel(m_panels->currentIndex());
}

void MainWindow::setSideBarPage(const QString &bandName)
{
    const int index = m_pageNames.indexOf(bandName);
    if (index >= 0)
        m_sideBar->setCurrentIndex(index);
}

void MainWindow::takeOptionEffects(const OptionEffects &e)
{
    if (e.viewStyle)
        m_fileView->setViewStyle(*e.viewStyle);
    if (e.look) {
        m_fileView->setTrackSelect(e.look->trackSelect);
        m_fileView->setHotTracking(e.look->hotTracking);
    }
    JpegOptions &jpeg = gvbox()->jpeg();
    if (e.jpegMethod)
        jpeg.method = *e.jpegMethod;
    if (e.jpegBest)
        jpeg.best = *e.jpegBest;
    jpeg.quality = e.jpegQuality;
    jpeg.smoothing = e.jpegSmoothing;
}

void MainWindow::bindSettings()
{
    using D = SettingsData;
    SettingsBinding &b = m_settings;

    // The window's place; a maximised or minimised window keeps its normal placement.
    b.add(
        [this](const D &s) {
            setGeometry(px(s.windowLeft), px(s.windowTop), px(s.windowWidth), px(s.windowHeight));
        },
        [this](D &s) {
            const QRect g = (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
                                ? normalGeometry()
                                : geometry();
            s.windowHeight = twips(g.height());
            s.windowTop = twips(g.top());
            s.windowLeft = twips(g.left());
            s.windowWidth = twips(g.width());
        });
    // The browse panel's bars, inside the window's size.
    b.add(
        [this](const D &s) {
            const int rest = qMax(1, width() - px(s.folderTreeWidth) - px(s.fileListWidth));
            m_browseSplitter->setSizes({px(s.folderTreeWidth), px(s.fileListWidth), rest});
            m_listSplitter->setSizes(
                {px(s.fileListHeight), qMax(1, height() - px(s.fileListHeight))});
        },
        [this](D &s) {
            const QList<int> across = m_browseSplitter->sizes();
            const QList<int> down = m_listSplitter->sizes();
            s.folderTreeWidth = twips(across.value(0));
            s.fileListWidth = twips(across.value(1));
            s.fileListHeight = twips(down.value(0));
        });
    FileView *files = m_fileView;
    b.add<qint32>(
        &D::viewStyle, [files](qint32 style) { files->setViewStyle(style); },
        [files] { return files->viewStyle(); });
    b.add<bool>(
        &D::trackSelect, [files](bool on) { files->setTrackSelect(on); },
        [files] { return files->trackSelect(); });
    b.add<bool>(
        &D::hotTracking, [files](bool on) { files->setHotTracking(on); },
        [files] { return files->hotTracking(); });
    // The saved state comes back as it was saved.
    b.add<qint16>(
        &D::windowState,
        [this](qint16 state) {
            setWindowState(state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
        },
        [this] { return qint16((windowState() & Qt::WindowMaximized) ? 2 : 0); });
    b.add<QString>(
        &D::currentFolder,
        [this, files](const QString &folder) {
            if (!files->setCurrentFolder(folder))
                files->resetToDesktop();
            m_folderTree->showFolder(files->currentFolder());
        },
        [files] { return files->currentFolder(); });

    const ProgramOptionsPanel *o = m_options;
    for (const auto &[member, button] : {std::pair{&D::option1, o->option1},
                                         {&D::option3, o->option3},
                                         {&D::option4, o->option4},
                                         {&D::option5, o->option5},
                                         {&D::option6, o->option6},
                                         {&D::option7, o->option7},
                                         {&D::option8, o->option8},
                                         {&D::option9, o->option9},
                                         {&D::option10, o->option10},
                                         {&D::option11, o->option11},
                                         {&D::option12, o->option12},
                                         {&D::option13, o->option13},
                                         {&D::slow, o->slow},
                                         {&D::fast, o->fast},
                                         {&D::voluntarily, o->voluntarily},
                                         {&D::best, o->best},
                                         {&D::better, o->better}})
        b.add(member, button);
    b.add(&D::text1, o->text1);
    b.add(&D::text2, o->text2);
    b.add(&D::cph, o->cph);
    b.add(&D::cpw, o->cpw);

    ActiveWallpaperPanel *w = m_wallSet;
    b.add(&D::filtertime, w->filtertime);
    b.add(&D::delaytime, w->delaytime);
    b.add(&D::randomBegin, w->randombegin);
    b.add(&D::stretchPic, w->stretchpic);
    b.add(&D::tranMethod, w->tranmethod);
    b.add(&D::screenQuietPic, w->screenQuietPic);
    b.add(&D::movieBackMusic, w->movieBackMusic);
    b.add<qint32>(
        &D::movieBackColor, [w](qint32 colour) { w->setBackColor(colour); },
        [w] { return w->backColor(); });
    b.add(&D::movieChangeTime, w->movieChangeTime);
    b.add(&D::scheme, w->combo1);
    b.add(
        [w](const D &s) {
            w->picture1->setRegion(
                QRectF(s.regionLeft, s.regionTop, s.regionWidth, s.regionHeight));
        },
        [w](D &s) {
            const QRectF r = w->picture1->region();
            s.regionTop = float(r.top());
            s.regionWidth = float(r.width());
            s.regionLeft = float(r.left());
            s.regionHeight = float(r.height());
        });
    b.add(&D::movieTrack, w->movieTrack);
}

void MainWindow::applySettings(const SettingsData &settings)
{
    m_settings.show(settings);
}

void MainWindow::collectSettings(SettingsData &settings) const
{
    m_settings.collect(settings);
}
