/*
 * A top-level window holding a web view for help pages; the window's title follows each page's
 * title when that title is not empty.
 */
#include "helpwindow.h"

#include <QVBoxLayout>
#include <QWebEngineView>

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window), m_view(new QWebEngineView)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("使用说明"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(900, 680);
    connect(m_view, &QWebEngineView::titleChanged, this, [this](const QString &title) {
        if (!title.isEmpty())
            setWindowTitle(title);
    });
}

void HelpWindow::showPage(const QUrl &page)
{
    m_view->setUrl(page);
    // showNormal also restores a minimized window before it is raised and activated.
    showNormal();
    raise();
    activateWindow();
}

QUrl HelpWindow::page() const
{
    return m_view->url();
}
