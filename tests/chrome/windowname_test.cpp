// WM_NAME, which older task bars and window lists read, carries the title whatever the locale.
#include "tests/support/waitfor.h"

#include "chrome/skinnedframe.h"
#include "chrome/windowname.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

Display *display()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

struct WmName {
    std::string encoding;
    QString text; // as a window list reads it, converted to UTF-8 by Xlib
};

WmName wmName(const QWidget &window)
{
    XSync(display(), False);
    XTextProperty property{};
    WmName out;
    if (!XGetWMName(display(), Window(window.winId()), &property) || !property.value)
        return out;
    char *name = XGetAtomName(display(), property.encoding);
    out.encoding = name ? name : "";
    XFree(name);
    char **list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display(), &property, &list, &count) >= Success && count > 0)
        out.text = QString::fromUtf8(list[0]);
    if (list)
        XFreeStringList(list);
    XFree(property.value);
    return out;
}

// The program's process as a shell without LANG starts it: LC_CTYPE "C".
class InCLocale
{
public:
    InCLocale() : m_saved(std::setlocale(LC_CTYPE, nullptr)) { std::setlocale(LC_CTYPE, "C"); }
    ~InCLocale() { std::setlocale(LC_CTYPE, m_saved.c_str()); }

private:
    std::string m_saved;
};

} // namespace

TEST(WindowName, WmNameIsTheTitleWithoutAUtf8Locale)
{
    InCLocale c;
    WindowName names;
    const struct {
        QString title;
        const char *encoding;
    } cases[] = {
        {QStringLiteral("搜索"), "COMPOUND_TEXT"},
        {QStringLiteral("图像宽最小值"), "COMPOUND_TEXT"},
        {QStringLiteral("Velistov4.0"), "STRING"},
        {QStringLiteral("Café"), "STRING"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // A skinned window as the program's are, titled when made.
        QWidget window;
        window.setWindowTitle(c.title);
        new SkinnedFrame(&window);
        window.resize(200, 100);
        window.show();
        ASSERT_TRUE(waitFor([&] { return window.windowHandle()->isExposed(); }));
        const WmName name = wmName(window);
        EXPECT_EQ(name.text, c.title);
        EXPECT_EQ(name.encoding, c.encoding);
    }
}

TEST(WindowName, WmNameFollowsATitleChange)
{
    InCLocale c;
    WindowName names;
    QWidget window;
    auto *frame = new SkinnedFrame(&window);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.windowHandle()->isExposed(); }));
    frame->setCaption(QStringLiteral("批量转换"));
    EXPECT_EQ(wmName(window).text, QStringLiteral("批量转换"));
    // A title given to a plain window directly, as Qt's dialogs get theirs.
    window.setWindowTitle(QStringLiteral("错误"));
    EXPECT_EQ(wmName(window).text, QStringLiteral("错误"));
}
