/*
 * Creates one QAction per tool name from the tool bands. Each pop-up menu is built from its band,
 * and the menu bar, tool bar and side bar are assembled by looking actions up by name, so the same
 * command is one action in every place it shows. Every action's trigger goes through click, which
 * emits toolClicked with the name and caption. The pop-up menus must exist before makeMenuBar
 * runs, and makeSideBar must run before setSideBarPage has an effect.
 */
#include "toolactions.h"

#include "toolband.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

ToolActions::ToolActions(QWidget *window) : QObject(window), m_window(window)
{
    // A tool that stands with several captions (the web sites) gets an action a caption.
    for (const ToolBand &band : ToolBand::all()) {
        // Only pop-up bands get a QMenu; the menu bar is put together later from these menus.
        if (band.kind != ToolBand::Kind::PopupMenu)
            continue;
        auto *menu = new QMenu(m_window);
        menu->setObjectName(band.name);
        m_popups.insert(band.name, menu);
        for (const Tool &tool : band.tools) {
            if (tool.name.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            // A name already made is reused, so a tool listed in several menus is one action.
            // miGWall is the exception: a caption that differs from the first miGWall action's
            // caption gets an action of its own. m_actions keeps only the first, so each later
            // site has an action that only its menu holds.
            QAction *a = m_actions.value(tool.name);
            if (!a || (tool.name == QLatin1String("miGWall") && a->text() != tool.caption))
                a = makeAction(tool.name, tool.caption);
            menu->addAction(a);
        }
    }
    // Tools that stand only on the tool bar or the side bar.
    for (const ToolBand &band : ToolBand::all())
        for (const Tool &tool : band.tools)
            if (!tool.name.isEmpty() && !m_actions.contains(tool.name) &&
                band.kind != ToolBand::Kind::MenuBar)
                makeAction(tool.name, tool.caption);
    // These four tools toggle; their marks are set only by the program, as click shows.
    for (const char *name : {"TimeChange", "MovieWall", "WallSetFrame", "ToJPGFrame"})
        m_actions.value(QString::fromLatin1(name))->setCheckable(true);
}

QAction *ToolActions::makeAction(const QString &name, const QString &caption)
{
    auto *a = new QAction(caption, m_window);
    a->setObjectName(name);
    // The first action of a name stays the registered one; later ones for other captions are only
    // returned to the caller.
    if (!m_actions.contains(name))
        m_actions.insert(name, a);
    connect(a, &QAction::triggered, this, [this, a] { click(a); });
    return a;
}

// QAction flips a checkable action's mark before it emits triggered, so flipping it again here
// puts the mark back. A click therefore never changes the mark. The caption in the signal tells
// the miGWall sites apart, since they all share that name.
void ToolActions::click(QAction *a)
{
    if (a->isCheckable())
        a->setChecked(!a->isChecked());
    Q_EMIT toolClicked(a->objectName(), a->text());
}

QMenuBar *ToolActions::makeMenuBar()
{
    auto *menuBar = new QMenuBar;
    menuBar->setObjectName(QStringLiteral("mnuMain"));
    // Keeps the menu bar inside the window instead of handing it to a platform menu bar.
    menuBar->setNativeMenuBar(false);
    // Each title opens the pop-up menu of its name: mnuFile opens popFile.
    for (const Tool &tool : ToolBand::find(QStringLiteral("mnuMain"))->tools) {
        QMenu *menu = m_popups.value(QStringLiteral("pop") + tool.name.mid(3));
        menu->setTitle(tool.caption);
        menuBar->addMenu(menu);
    }
    return menuBar;
}

QToolBar *ToolActions::makeToolBar()
{
    // The tool bar takes the band's caption as its title and shares each action with the menus by
    // name.
    const ToolBand *band = ToolBand::find(QStringLiteral("bar"));
    auto *toolBar = new QToolBar(band->caption);
    toolBar->setObjectName(band->name);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const Tool &tool : band->tools) {
        if (tool.name.isEmpty())
            toolBar->addSeparator();
        else
            toolBar->addAction(action(tool.name));
    }
    return toolBar;
}

QToolBox *ToolActions::makeSideBar(int width)
{
    m_sideBar = new QToolBox;
    m_sideBar->setObjectName(QStringLiteral("toolbar2"));
    m_sideBar->setFixedWidth(width);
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
            // The button's own check state was toggled by the click. Putting it back to the
            // action's mark before triggering leaves the action, through click, as the only thing
            // that sets it.
            button->setCheckable(a->isCheckable());
            button->setChecked(a->isChecked());
            // The button shows the action's mark, whoever sets it.
            connect(button, &QToolButton::clicked, a, [a, button] {
                button->setChecked(a->isChecked());
                a->trigger();
            });
            // changed fires when the program calls setChecked on the action, so the button follows
            // marks set anywhere.
            connect(a, &QAction::changed, button,
                    [a, button] { button->setChecked(a->isChecked()); });
            layout->addWidget(button);
        }
        layout->addStretch();
        m_sideBar->addItem(page, band.caption);
        // Page names are kept in page order, so a toolbox index maps straight to its band name.
        m_pageNames << band.name;
    }
    m_sideBar->setCurrentIndex(m_pageNames.indexOf(QStringLiteral("ActiveWall")));
    // QToolBox reports -1 when it has no current page, so the index is checked before it is used.
    connect(m_sideBar, &QToolBox::currentChanged, this, [this](int index) {
        if (index >= 0 && index < m_pageNames.size())
            Q_EMIT pageChanged(m_pageNames.at(index));
    });
    return m_sideBar;
}

// An unknown name, or a call made before makeSideBar, does nothing.
void ToolActions::setSideBarPage(const QString &bandName)
{
    const int index = m_pageNames.indexOf(bandName);
    if (index >= 0 && m_sideBar)
        m_sideBar->setCurrentIndex(index);
}
