// Qt's own dialogs speak Chinese once the program's translation is in.
#include "app/qttranslation.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

// True when the text holds any character in the CJK Unified Ideographs block, U+4E00 to U+9FFF.
bool chinese(const QString &text)
{
    return text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")));
}

TEST(QtTranslation, FileAndColourDialogsAreChinese)
{
    // The translation is installed on the running application before the dialogs are built.
    ASSERT_TRUE(QtTranslation::install(*qApp));
    QFileDialog files(nullptr, QStringLiteral("打开"));
    // Qt's own dialog widgets are requested instead of a native dialog, so the named label can be
    // found and its text checked.
    files.setOption(QFileDialog::DontUseNativeDialog);
    const QLabel *lookIn = files.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_TRUE(chinese(lookIn->text())) << lookIn->text().toStdString();
    QColorDialog colours;
    colours.setOption(QColorDialog::DontUseNativeDialog);
    EXPECT_TRUE(chinese(colours.windowTitle())) << colours.windowTitle().toStdString();
}

} // namespace
