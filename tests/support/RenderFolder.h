#pragma once

// Where tests put the pictures they render, to be looked at after a change of the interface: the folder
// QV_UI_RENDER_DIR names, else "ui-renders" in the build tree (beside the folder of the test executable),
// never the folder a test was started from, which may be the checkout itself.

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace testsupport {

inline QString renderFolder()
{
    QString folder = qEnvironmentVariable("QV_UI_RENDER_DIR");
    if (folder.isEmpty())
        folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../ui-renders"));
    folder = QDir::cleanPath(folder);
    QDir().mkpath(folder);
    return folder;
}

} // namespace testsupport
