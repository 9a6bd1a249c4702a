#pragma once

// What the tests of crafted project files share: a new project saved, closed and unpacked into a folder,
// where a test changes its files and packs the folder again as a project to open.

#include "WindowTestSupport.h"

#include "QVWP/util/QVWPFileManagerAdditions.h"

namespace windowtest {

class CraftedProjectFixture : public WindowFixture {
protected:
    QString unpacked() const { return scratch.filePath(QStringLiteral("unpacked")); }

    // A new project saved, closed and unpacked.
    void unpackSavedProject()
    {
        MainWindowController& window = newProject();
        const QString path = scratch.filePath(QStringLiteral("Saved.quorv"));
        chooseMenuItem(window, "saveDocument");
        answerSavePanel(window.window(), path);
        waitForSave(*window.document());
        window.window()->performClose();
        QCoreApplication::processEvents();
        ASSERT_TRUE(ProjectWindows::windows().isEmpty());
        qv::Error error;
        ASSERT_TRUE(QVWPAdditions::unzipItemAtPath(path, unpacked(), &error)) << error.message().toStdString();
    }
    // The unpacked project, as it is now, packed again as `name`.quorv.
    QString packedProject(const QString& name)
    {
        const QString path = scratch.filePath(name + QStringLiteral(".quorv"));
        qv::Error error;
        EXPECT_TRUE(QVWPAdditions::zipItemAtPath(unpacked(), path, &error)) << error.message().toStdString();
        return path;
    }
};

} // namespace windowtest
