#pragma once

#include <QUrl>
#include <QWidget>

class QWebEngineView;

// The program's own window for its help pages, for a desktop that has no program to show them.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows page in front of the other windows.
    void showPage(const QUrl &page);
    QUrl page() const;

private:
    QWebEngineView *m_view;
};
