// The main of every test executable: an application object of the kind the library needs
// (QV_TEST_APPLICATION is QCoreApplication, QGuiApplication or QApplication), then GoogleTest.
#include QV_TEST_APPLICATION_HEADER

#include "support/TestSourceDir.h"

#include <gtest/gtest.h>

#include <cstdio>

QString qvtest::sourcePath(const QString& relative)
{
    return QStringLiteral(QV_TEST_SOURCE_DIR "/") + relative;
}

int main(int argc, char** argv)
{
    // Under ctest stdout is a pipe and fully buffered: a crash would lose the name of the test it
    // happened in. Line buffering keeps every "[ RUN ]" line that was reached.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ::testing::InitGoogleTest(&argc, argv);
    QV_TEST_APPLICATION application(argc, argv);
    return RUN_ALL_TESTS();
}
