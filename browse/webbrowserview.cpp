/*
 * Holds one web view, made on first need by ensureEngine in a margin-free layout; navigate and
 * prepare both go through it, and navigate also records the address that address() returns.
 */
#include "webbrowserview.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

WebBrowserView::WebBrowserView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WebBrowser1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void WebBrowserView::ensureEngine()
{
    if (m_view)
        return;
    m_view = new QWebEngineView(this);
    layout()->addWidget(m_view);
}

void WebBrowserView::prepare()
{
    // An engine already made keeps its page; only a first start loads the empty one.
    if (m_view)
        return;
    ensureEngine();
    m_view->setHtml(QString());
}

void WebBrowserView::navigate(const QString &address)
{
    ensureEngine();
    m_address = address;
    if (address.startsWith(QLatin1String("About:"), Qt::CaseInsensitive)) {
        // "About:" is six characters, so "About:Hi <b>" shows the escaped text "Hi &lt;b&gt;".
        const QString text = address.mid(6).toHtmlEscaped();
        m_view->setHtml(QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>") + text +
                        QStringLiteral("</body></html>"));
        return;
    }
    m_view->load(QUrl::fromLocalFile(address));
}
