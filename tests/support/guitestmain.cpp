#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // The web engine shares GL contexts with the widgets; this must be said before the app exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
