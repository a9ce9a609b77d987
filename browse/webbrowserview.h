#pragma once

#include <QWidget>

class QWebEngineView;

// The preview's web browser. The engine is heavy, so it is made the first time a page is shown.
class WebBrowserView : public QWidget
{
    Q_OBJECT
public:
    explicit WebBrowserView(QWidget *parent = nullptr);

    // "About:text" shows the text as a page; anything else is a local file to show.
    void navigate(const QString &address);
    // Starts the engine with an empty page, so the first real page shows without a pause.
    void prepare();
    QString address() const { return m_address; }
    QWebEngineView *engine() const { return m_view; }

private:
    void ensureEngine();
    QWebEngineView *m_view = nullptr;
    QString m_address;
};
