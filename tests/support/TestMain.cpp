// The main of every test executable: an application object of the kind the library needs
// (QV_TEST_APPLICATION is QCoreApplication, QGuiApplication or QApplication), then GoogleTest.
#include QV_TEST_APPLICATION_HEADER

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QV_TEST_APPLICATION application(argc, argv);
    return RUN_ALL_TESTS();
}
