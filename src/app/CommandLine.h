#pragma once

#include <QStringList>

#include <cstdio>

// The program's command line, read before any window system is needed: --help and --version answer
// without a display, an unknown option is a usage error, and the rest names project files to open.
// The options Qt's application object takes for itself (-platform, -style, …) are let through.
class CommandLine {
public:
    enum class Outcome {
        Run,
        ExitSuccess,
        ExitUsageError,
    };
    // The exit status of a usage error, as the desktop's command-line tools use it.
    static constexpr int UsageErrorStatus = 2;

    // Reads `arguments` (the program's name first); what --help or --version print goes to `out`, an
    // error to `err`.
    static CommandLine parse(const QStringList& arguments, std::FILE* out, std::FILE* err);
    static QStringList argumentsOf(int argc, char** argv);

    Outcome outcome() const { return m_outcome; }
    // The exit status when the outcome is not to run.
    int exitStatus() const { return m_outcome == Outcome::ExitUsageError ? UsageErrorStatus : 0; }
    const QStringList& projectFiles() const { return m_projectFiles; }

private:
    Outcome m_outcome { Outcome::Run };
    QStringList m_projectFiles;
};
