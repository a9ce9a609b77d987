#pragma once

#include <QObject>

class QWindow;

// Keeps every top-level window's WM_NAME true to its title, whatever the locale. Qt writes
// WM_NAME through the locale's encoding, so without a UTF-8 locale a Chinese title comes out
// garbled for the task bars and window lists that read WM_NAME rather than _NET_WM_NAME. This
// writes it again as the ICCCM's text: STRING for Latin-1 titles, COMPOUND_TEXT otherwise.
// One per program, made after the application object.
class WindowName : public QObject
{
    Q_OBJECT

public:
    explicit WindowName(QObject *parent = nullptr);

    static void write(QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
