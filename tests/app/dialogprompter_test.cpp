// The real input boxes: what the user types comes back, and a password is never shown.
#include "app/dialogprompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace
{

struct BoxCase {
    const char *name;
    std::function<std::optional<QString>(DialogPrompter &)> ask;
    QLineEdit::EchoMode echo;
    friend void PrintTo(const BoxCase &c, std::ostream *os) { *os << c.name; }
};

class InputBoxes : public testing::TestWithParam<BoxCase>
{
};

TEST_P(InputBoxes, TypedTextComesBackShownOrMasked)
{
    QWidget window;
    window.show();
    DialogPrompter prompter(&window);
    std::optional<QLineEdit::EchoMode> echo;
    // Types into the box once it is up, as the user would, and confirms.
    std::function<void()> answer = [&] {
        auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(20, answer);
            return;
        }
        QLineEdit *edit = box->findChild<QLineEdit *>();
        if (edit) {
            echo = edit->echoMode();
            QTest::keyClicks(edit, QStringLiteral("Ab 1"));
        }
        box->accept();
    };
    QTimer::singleShot(0, answer);
    const std::optional<QString> typed = GetParam().ask(prompter);
    ASSERT_TRUE(echo.has_value()) << "no line edit in the box";
    EXPECT_EQ(*echo, GetParam().echo);
    EXPECT_EQ(typed, QStringLiteral("Ab 1"));
}

INSTANTIATE_TEST_SUITE_P(
    DialogPrompter, InputBoxes,
    testing::Values(BoxCase{"Input",
                            [](DialogPrompter &p) {
                                return p.input(QStringLiteral("名字"), QStringLiteral("输入"),
                                               QString());
                            },
                            QLineEdit::Normal},
                    BoxCase{"Secret",
                            [](DialogPrompter &p) {
                                return p.secret(QStringLiteral("密码"), QStringLiteral("输入密码"));
                            },
                            QLineEdit::Password}),
    [](const testing::TestParamInfo<BoxCase> &info) { return std::string(info.param.name); });

} // namespace
