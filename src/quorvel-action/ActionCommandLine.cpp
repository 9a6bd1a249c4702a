/*
 * Reads the argument list from left to right into an ActionCommandLine and holds the help text.
 * The first word picks the command; for “run”, each further word becomes an action, an option of
 * the latest action, a setting or a file. Along the way everything a worker process needs is also
 * collected in its original order, so that parsing it again builds the same chain. The first
 * mistake ends the reading with a message in the caller's string.
 */
#include "ActionCommandLine.h"

QString actionUsage()
{
    return QStringLiteral(
        "Usage:\n"
        "  quorvel-action list\n"
        "  quorvel-action describe ID\n"
        "  quorvel-action run ID [--option KEY=VALUE]... [--then ID [--option KEY=VALUE]...]... FILES...\n"
        "                 [--output DIR] [--to EXTENSION] [--overwrite] [--jobs N]\n"
        "\n"
        "Runs the program's document actions over files. ID is an action's identifier or its last part\n"
        "(\"FountainImporter\"). A chain passes each action's output to the next. A chain that starts with a\n"
        "text action reads each file with the preferred importer of its type; with --output or --to, a chain\n"
        "that ends with a text action writes each text with the preferred exporter (of the file's own type,\n"
        "or of --to). Files are written into --output (default: beside each input); an existing file is\n"
        "never replaced without --overwrite. Files are converted in parallel (--jobs, default: all cores).\n"
        "\n"
        "Exit status: 0 all files converted, 1 some files failed, 2 the command line is wrong.\n");
}

// `error` is written only on failure, so the caller passes in an empty string and tests that
// afterwards, not the returned line. With no arguments the command keeps its default, Help.
ActionCommandLine ActionCommandLine::parse(const QStringList& arguments, QString* error)
{
    ActionCommandLine line;
    // Returns the line as far as it was read; after a failure its fields may be half filled and
    // must not be acted on.
    const auto fail = [&](const QString& message) {
        *error = message;
        return line;
    };
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h") || arguments.first() == QLatin1String("help"))
        return line;
    const QString command = arguments.first();
    if (command == QLatin1String("list")) {
        line.command = Command::List;
        if (arguments.size() > 1)
            return fail(QStringLiteral("“list” takes no arguments."));
        return line;
    }
    if (command == QLatin1String("describe")) {
        line.command = Command::Describe;
        if (arguments.size() != 2)
            return fail(QStringLiteral("“describe” takes one action identifier."));
        line.steps.append({ arguments[1], {} });
        return line;
    }
    if (command != QLatin1String("run"))
        return fail(QStringLiteral("Unknown command “%1”.").arg(command));
    line.command = Command::Run;
    line.argumentsWithoutFiles.append(command);
    bool optionsEnded = false;
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        // Takes the word after the current option and moves the loop past it, so that it is not
        // read again as a file. Both words are recorded before the index moves. When the option is
        // the last word, nothing is recorded and the result is empty.
        const auto value = [&](const char* name) -> std::optional<QString> {
            if (index + 1 >= arguments.size())
                return std::nullopt;
            line.argumentsWithoutFiles.append(argument);
            line.argumentsWithoutFiles.append(arguments[index + 1]);
            Q_UNUSED(name);
            return arguments[++index];
        };
        // The first plain word is the action and later ones are files, so further actions can come
        // only through “--then”. In “run A x --then B y” the chain is A, B and the files are x, y.
        if (optionsEnded || !argument.startsWith(QLatin1String("--"))) {
            if (line.steps.isEmpty()) {
                line.steps.append({ argument, {} });
                line.argumentsWithoutFiles.append(argument);
            } else {
                line.files.append(argument);
            }
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--then")) {
            const std::optional<QString> identifier = value("--then");
            if (!identifier || line.steps.isEmpty())
                return fail(QStringLiteral("“--then” needs an action before and after it."));
            line.steps.append({ *identifier, {} });
        } else if (argument == QLatin1String("--option")) {
            const std::optional<QString> option = value("--option");
            if (!option || line.steps.isEmpty() || !option->contains(QLatin1Char('=')) || option->startsWith(QLatin1Char('=')))
                return fail(QStringLiteral("“--option” needs KEY=VALUE after an action."));
            // Only the first equals sign separates: “title=a=b” gives the key “title” and the
            // value “a=b”, and “title=” gives an empty value.
            line.steps.last().options.append({ option->section(QLatin1Char('='), 0, 0), option->section(QLatin1Char('='), 1) });
        } else if (argument == QLatin1String("--output")) {
            const std::optional<QString> folder = value("--output");
            if (!folder || folder->isEmpty())
                return fail(QStringLiteral("“--output” needs a folder."));
            line.outputFolder = *folder;
        } else if (argument == QLatin1String("--to")) {
            const std::optional<QString> extension = value("--to");
            if (!extension || extension->isEmpty())
                return fail(QStringLiteral("“--to” needs a file extension."));
            line.targetExtension = extension->startsWith(QLatin1Char('.')) ? extension->mid(1) : *extension;
        } else if (argument == QLatin1String("--jobs")) {
            const std::optional<QString> count = value("--jobs");
            bool ok = false;
            // A missing number leaves `ok` false, so it fails below just as “abc” or “0” does. The
            // 0 that stands for all cores is therefore only ever the default.
            line.jobs = count ? count->toInt(&ok) : 0;
            if (!ok || line.jobs < 1)
                return fail(QStringLiteral("“--jobs” needs a number of at least 1."));
        } else if (argument == QLatin1String("--overwrite")) {
            line.overwrite = true;
            line.argumentsWithoutFiles.append(argument);
        } else if (argument == QLatin1String("--worker")) {
            // Not added to argumentsWithoutFiles, unlike the other settings: the mark belongs to
            // this process alone.
            line.worker = true;
        } else {
            return fail(QStringLiteral("Unknown option “%1”.").arg(argument));
        }
    }
    if (line.steps.isEmpty())
        return fail(QStringLiteral("“run” needs an action."));
    if (line.files.isEmpty())
        return fail(QStringLiteral("“run” needs at least one file."));
    return line;
}
