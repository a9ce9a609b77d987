#pragma once

#include <QObject>
#include <QUrl>

// Hands an address to the desktop's own program for it (xdg-open): the browser, the mail
// program, the viewer of a local page. failed() tells when nothing took it, so the caller can
// show the page itself or say so.
class DesktopOpener : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void open(const QUrl &url);

Q_SIGNALS:
    void failed(const QUrl &url);
};
