#pragma once

// Running the other programs the converter tests check our files with (soffice, pandoc, xmllint). A test
// that needs a missing program skips with a message; scripts/setup installs them, so CI runs them.

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

struct ToolRun {
    int exitCode { -1 };
    QByteArray output;
    QByteArray errors;
};

inline QString toolPath(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// Runs the program with the arguments and standard input; none when it cannot start or times out.
inline std::optional<ToolRun> runTool(const QString& program, const QStringList& arguments, const QByteArray& input = {}, int timeoutMs = 120000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return std::nullopt;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return std::nullopt;
    }
    return ToolRun { process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError() };
}

#define QV_REQUIRE_TOOL(name)                                                                      \
    do {                                                                                           \
        if (toolPath(QStringLiteral(name)).isEmpty())                                              \
            GTEST_SKIP() << name << " is not installed (scripts/setup installs it); test skipped"; \
    } while (false)
