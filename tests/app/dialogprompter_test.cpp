// The real input boxes: what the user types comes back, and a password is never shown.
#include "app/dialogprompter.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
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

// Answers the first modal dialog of type D once it is up with what(dialog).
template <typename D> void whenShown(std::function<void(D *)> what)
{
    auto check = std::make_shared<std::function<void()>>();
    *check = [what, check] {
        if (auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget())) {
            what(dialog);
            return;
        }
        QTimer::singleShot(20, *check);
    };
    QTimer::singleShot(0, *check);
}

TEST(DialogPrompter, LongQuestionsWrap)
{
    QWidget window;
    window.show();
    DialogPrompter prompter(&window);
    const QString question = QStringLiteral(
        "请输入图像宽的最小值（单位：像素）。只有宽度不小于这个数值的图像才会被列出，"
        "输入0表示不限制宽度，输入的数值必须是不大于32767的整数，其它输入将被忽略。");
    int width = 0;
    whenShown<QInputDialog>([&](QInputDialog *box) {
        width = box->width();
        box->reject();
    });
    prompter.input(question, QStringLiteral("大小"), QString());
    EXPECT_GT(width, 0);
    EXPECT_LT(width, 640) << "one line of " << width << " pixels";
}

TEST(DialogPrompter, FileFiltersShowTheirCaptionsOnce)
{
    QWidget window;
    window.show();
    DialogPrompter prompter(&window);
    QStringList shown;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < types->count(); ++i)
                shown << types->itemText(i);
        dialog->reject();
    });
    prompter.openFileName(QStringLiteral("打开"),
                          QStringLiteral("位图文件（*.bmp） (*.bmp);;所有文件(*.*) (*)"),
                          QString());
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("位图文件（*.bmp）"), QStringLiteral("所有文件(*.*)")}));
}

} // namespace
