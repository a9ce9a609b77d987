#include <QCoreApplication>
#include <gtest/gtest.h>

// For logic tests that need an event loop (timers) or an application object (image plug-ins,
// models) but no display.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
