// The main of every test executable: an application object of the kind the library needs
// (QV_TEST_APPLICATION is QCoreApplication, QGuiApplication or QApplication), then GoogleTest.
//
// Every test executable runs with settings and data folders of its own, never the user's: HOME and the XDG
// base folders (config, data, cache, state) all lie inside the one folder QV_TEST_HOME names. CTest gives
// each test such a folder (tests/CMakeLists.txt); run by hand, an executable makes one in the temporary
// folder for the length of the run. An executable given folders outside QV_TEST_HOME refuses to run, and a
// test that changes these variables and leaves them changed fails the run (they are put back for the tests
// after it).
#include QV_TEST_APPLICATION_HEADER

#include "support/TestSourceDir.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

QString qvtest::sourcePath(const QString& relative)
{
    return QStringLiteral(QV_TEST_SOURCE_DIR "/") + relative;
}

namespace {

// The variables that name a test's folders, HOME first, with the folder each gets inside a test home.
struct FolderVariable {
    const char* name;
    const char* folder;
};
constexpr FolderVariable folderVariables[] = {
    { "HOME", "home" },
    { "XDG_CONFIG_HOME", "config" },
    { "XDG_DATA_HOME", "data" },
    { "XDG_CACHE_HOME", "cache" },
    { "XDG_STATE_HOME", "state" },
};

bool isInside(const QString& path, const QString& root)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString top = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    return clean == top || clean.startsWith(top + QLatin1Char('/'));
}

class TestFolders {
public:
    // Makes private folders when the process was given none; answers what is wrong, empty when every
    // folder is the test's own.
    QString setUp()
    {
        if (qEnvironmentVariableIsEmpty("QV_TEST_HOME")) {
            m_madeHere = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qv-test-home-XXXXXX"));
            if (!m_madeHere->isValid())
                return QStringLiteral("no private test folder could be made in %1").arg(QDir::tempPath());
            qputenv("QV_TEST_HOME", m_madeHere->path().toLocal8Bit());
            for (const FolderVariable& variable : folderVariables) {
                const QString folder = m_madeHere->filePath(QLatin1String(variable.folder));
                QDir().mkpath(folder);
                qputenv(variable.name, folder.toLocal8Bit());
            }
        }
        const QString root = qEnvironmentVariable("QV_TEST_HOME");
        QStringList outside;
        for (const FolderVariable& variable : folderVariables) {
            const QString value = qEnvironmentVariable(variable.name);
            // An unset XDG folder lies under HOME, which is checked itself.
            if (value.isEmpty() ? variable.name == QByteArrayLiteral("HOME") : !isInside(value, root))
                outside << QStringLiteral("%1=%2").arg(QLatin1String(variable.name), value);
            m_values << qgetenv(variable.name);
        }
        if (!outside.isEmpty())
            return QStringLiteral("the test's folders must lie inside QV_TEST_HOME=%1, not %2").arg(root, outside.join(QStringLiteral(", ")));
        return {};
    }

    // After each test: variables found changed are named and put back.
    void checkAfterTest(const QString& testName)
    {
        bool changed = false;
        for (qsizetype i = 0; i < std::ssize(folderVariables); ++i) {
            if (qgetenv(folderVariables[i].name) != m_values[i]) {
                changed = true;
                qputenv(folderVariables[i].name, m_values[i]);
            }
        }
        if (changed)
            m_leftChanged << testName;
    }
    const QStringList& testsThatLeftThemChanged() const { return m_leftChanged; }

private:
    std::unique_ptr<QTemporaryDir> m_madeHere;
    QList<QByteArray> m_values;
    QStringList m_leftChanged;
};

class FolderWatch : public ::testing::EmptyTestEventListener {
public:
    explicit FolderWatch(TestFolders& folders)
        : m_folders(folders) { }
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        m_folders.checkAfterTest(QStringLiteral("%1.%2").arg(QLatin1String(test.test_suite_name()), QLatin1String(test.name())));
    }

private:
    TestFolders& m_folders;
};

} // namespace

int main(int argc, char** argv)
{
    TestFolders folders;
    if (const QString wrong = folders.setUp(); !wrong.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(wrong));
        return 2;
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FolderWatch(folders));
    int status = 0;
    {
        QV_TEST_APPLICATION application(argc, argv);
        status = RUN_ALL_TESTS();
    }
    if (!folders.testsThatLeftThemChanged().isEmpty()) {
        std::fprintf(stderr, "These tests changed HOME or an XDG folder variable and left it changed: %s\n",
            qPrintable(folders.testsThatLeftThemChanged().join(QStringLiteral(", "))));
        status = 1;
    }
    return status;
}
