/*
 * Turns the raw arguments into an outcome and a list of project files with nothing but QtCore, so
 * it can run before QApplication exists. argumentsOf decodes argv; parse checks the result, prints
 * any answer itself and returns an object whose outcome tells main whether to go on.
 */
#include "CommandLine.h"

#include <QCommandLineParser>

namespace {

const char* const Usage = "Usage: quorvel [options] [project files...]\n"
                          "A writing program for novelists, screenwriters and playwrights.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     Show this help and exit.\n"
                          "  --version      Show the program's version and exit.\n"
                          "\n"
                          "Arguments:\n"
                          "  project files  Projects to open (.quorv files).\n";

// The options QGuiApplication and QApplication read and remove themselves, with or without a value.
const char* const QtOptionsWithValue[] = { "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
    "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display", "geometry", "name", "title", "visual",
    "ncols", "style", "stylesheet", "qwindowscreen" };
// The table an option stands in decides what happens to the word after it: were "platform" listed
// here, "-platform offscreen" would leave "offscreen" behind as a project file.
const char* const QtFlags[] = { "reverse", "widgetcount", "nograb", "dograb", "sync", "cmap", "testability" };

void writeText(std::FILE* stream, const QString& text)
{
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // for the whole call.
    std::fputs(text.toLocal8Bit().constData(), stream);
}

}

QStringList CommandLine::argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    // Index 0 is kept because QCommandLineParser::parse skips the first entry as the program's
    // name; without it the first real argument would be lost.
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    return arguments;
}

CommandLine CommandLine::parse(const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    QCommandLineParser parser;
    // Qt's own options are single-dash words ("-platform offscreen"), not bundles of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList { QStringLiteral("h"), QStringLiteral("help") });
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : QtOptionsWithValue)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* name : QtFlags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    CommandLine commandLine;
    // Errors come before any answer: "--help --bogus" prints the error and exits with 2, not the
    // help.
    if (!parser.parse(arguments)) {
        writeText(err, QStringLiteral("quorvel: %1\nTry 'quorvel --help' for more information.\n").arg(parser.errorText()));
        commandLine.m_outcome = Outcome::ExitUsageError;
        return commandLine;
    }
    if (parser.isSet(help)) {
        std::fputs(Usage, out);
        commandLine.m_outcome = Outcome::ExitSuccess;
        return commandLine;
    }
    if (parser.isSet(version)) {
        // QV_APPLICATION_VERSION must be a string literal, as adjacent literals are joined at
        // compile time.
        std::fputs("Quorvel " QV_APPLICATION_VERSION "\n", out);
        commandLine.m_outcome = Outcome::ExitSuccess;
        return commandLine;
    }
    // Names stay as typed, and main makes them absolute. With none, the list is empty and the
    // outcome is still Run.
    commandLine.m_projectFiles = parser.positionalArguments();
    return commandLine;
}
