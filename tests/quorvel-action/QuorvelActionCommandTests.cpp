/*
 * Runs the quorvel-action program as a separate process and judges it by exit status, printed
 * output and the files it leaves. Each test makes its own Command, writes inputs into that
 * object's temporary folder, runs the program there and reads the results back by relative name.
 * The expected statuses form a small contract: 0 when everything was converted, 1 when a file or
 * the output was refused, and 2 when the command line itself is wrong. Together the tests cover
 * chains of actions, single text tools, bad inputs, protection against overwriting and parallel
 * work.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// quorvel-action run as a user runs it, over files in a temporary folder.
struct Command {
    QTemporaryDir folder;

    // What one run left behind. A status of -1 stands for a process that did not exit normally,
    // which keeps a crash apart from the 0, 1 and 2 the tests expect.
    struct Run {
        int status { -1 };
        QString out;
        QString err;
    };

    // Starts the program that lies beside the test executable, with the temporary folder as its
    // working directory. Relative names in the arguments, such as "out", therefore resolve to the
    // same files that write() and read() use.
    Run run(const QStringList& arguments) const
    {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quorvel-action")), arguments);
        // waitForFinished is false for a program that could not be started as well as for one
        // still running after 180000 ms, three minutes. The joined arguments show which run it
        // was.
        EXPECT_TRUE(process.waitForFinished(180000)) << arguments.join(QLatin1Char(' ')).toStdString();
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    // Creates the parent folders too, so "out/a.fdx" can be written before "out" exists. The file
    // is closed when the function returns, so its contents are on disk before a following run
    // starts.
    QString write(const QString& name, const QByteArray& contents) const
    {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    // Yields an empty array for a file that cannot be opened, so a missing result fails the
    // caller's comparison instead of needing a check of its own. The bytes come back without any
    // line-ending translation.
    QByteArray read(const QString& name) const
    {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Holds a double hyphen, three full stops and straight quotes, the characters on which the
// typography actions can be seen to work.
const QByteArray fountain = "INT. HOUSE - DAY\n\nBob waits -- and waits...\n\nBOB\n\"Hello.\"\n";

TEST(QuorvelActionCommandTests, ListsDescribesAndHelps)
{
    Command command;
    const Command::Run list = command.run({ QStringLiteral("list") });
    EXPECT_EQ(list.status, 0);
    for (const char* identifier : { "com.quorvel.Automator.FountainImporter", "com.quorvel.Automator.ReplaceStylesByMatchingText", "com.quorvel.Automator.CocoaExportAction",
             "com.quorvel.Automator.ChangeTypography", "com.quorvel.Automator.EPubExporter" })
        EXPECT_TRUE(list.out.contains(QString::fromLatin1(identifier))) << identifier;
    // The list prints full identifiers, but an action may be named by its last part alone, as here
    // and in the runs below.
    const Command::Run describe = command.run({ QStringLiteral("describe"), QStringLiteral("CocoaExportAction") });
    EXPECT_EQ(describe.status, 0);
    EXPECT_TRUE(describe.out.contains(QStringLiteral("formatIndex (integer)")));
    EXPECT_TRUE(describe.out.contains(QStringLiteral("4 = Word 2007")));
    const Command::Run help = command.run({ QStringLiteral("--help") });
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("quorvel-action run ID")));
}

TEST(QuorvelActionCommandTests, AChainConvertsEachFileIntoTheOutputFolder)
{
    Command command;
    command.write(QStringLiteral("one.fountain"), fountain);
    command.write(QStringLiteral("two.fountain"), "EXT. FIELD - NIGHT\n\nRain...\n");
    // "--then" starts the next action, and each "--option" belongs to the action named before it:
    // the two typography modes go to ChangeTypography and formatIndex to CocoaExportAction.
    const Command::Run run = command.run({ QStringLiteral("run"), QStringLiteral("FountainImporter"), QStringLiteral("one.fountain"), QStringLiteral("two.fountain"), QStringLiteral("--then"),
        QStringLiteral("ChangeTypography"), QStringLiteral("--option"), QStringLiteral("emDashMode=1"), QStringLiteral("--option"), QStringLiteral("ellipsisMode=1"),
        QStringLiteral("--then"), QStringLiteral("CocoaExportAction"), QStringLiteral("--option"), QStringLiteral("formatIndex=3"), QStringLiteral("--output"), QStringLiteral("out") });
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // Standard output carries one line for each file written, so two inputs give two lines.
    EXPECT_EQ(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2);
    // The double hyphen became U+2014 and the three stops U+2026, while the quotes stayed straight
    // because no quote mode was given. The blank lines of the source separate paragraphs and are
    // not carried into the text.
    EXPECT_EQ(QString::fromUtf8(command.read(QStringLiteral("out/one.txt"))),
        QStringLiteral("INT. HOUSE - DAY\nBob waits \u2014 and waits\u2026\nBOB\n\"Hello.\"\n"));
    EXPECT_TRUE(command.read(QStringLiteral("out/two.txt")).contains("Rain\u2026"));
}

TEST(QuorvelActionCommandTests, ATextToolAloneReadsAndWritesThroughThePreferredConverters)
{
    Command command;
    command.write(QStringLiteral("a.rtf"), "{\\rtf1\\ansi \"quoted\" text\\par}");
    // No importer or exporter is named: the reader has to be found from the input, and "--to"
    // chooses the kind of output.
    const Command::Run run = command.run({ QStringLiteral("run"), QStringLiteral("ConvertToSmartQuotes"), QStringLiteral("a.rtf"), QStringLiteral("--to"), QStringLiteral("html"),
        QStringLiteral("--output"), QStringLiteral("web") });
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(command.read(QStringLiteral("web/a.html"))).contains(QStringLiteral("\u201Cquoted\u201D")));
}

TEST(QuorvelActionCommandTests, BadInputIsNamedAndTheOtherFilesStillConvert)
{
    Command command;
    command.write(QStringLiteral("good.fountain"), fountain);
    command.write(QStringLiteral("notes.txt"), "plain notes");
    // A folder with the importer's own extension, so the name alone looks acceptable and the
    // program has to notice what it really is.
    QDir(command.folder.path()).mkdir(QStringLiteral("folder.fountain"));
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        { "missing.fountain", "missing.fountain: The file “missing.fountain” couldn’t be opened. (There is no such file.)" },
        { "folder.fountain", "folder.fountain: The file “folder.fountain” couldn’t be opened. (It is a folder, not a file.)" },
        { "notes.txt", "notes.txt: “notes.txt” is a Plain text document; FountainImporter reads com.quoteunquoteapps.fountain." },
    };
    for (const Case& test : cases) {
        // The bad file comes first, so the good one converts only if work goes on after a failure.
        // "--overwrite" is needed because every pass writes out/good.fdx again, and the second
        // pass would otherwise be refused.
        const Command::Run run = command.run({ QStringLiteral("run"), QStringLiteral("FountainImporter"), QString::fromUtf8(test.file), QStringLiteral("good.fountain"), QStringLiteral("--then"),
            QStringLiteral("FDXExporter"), QStringLiteral("--output"), QStringLiteral("out"), QStringLiteral("--overwrite") });
        // One failed file is enough for status 1, even though the other was converted.
        EXPECT_EQ(run.status, 1) << test.file;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(test.message))) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("good.fdx"))) << test.file;
    }
    EXPECT_TRUE(command.read(QStringLiteral("out/good.fdx")).contains("<FinalDraft"));
}

TEST(QuorvelActionCommandTests, UsageErrorsExitWithTwo)
{
    Command command;
    // The input exists, so the cases that name it fail on their arguments and not on a missing
    // file.
    command.write(QStringLiteral("a.fountain"), fountain);
    struct Case {
        QStringList arguments;
        const char* message;
    };
    const Case cases[] = {
        { { QStringLiteral("frobnicate") }, "Unknown command “frobnicate”." },
        { { QStringLiteral("run"), QStringLiteral("NoSuchAction"), QStringLiteral("a.fountain") }, "There is no action “NoSuchAction”" },
        { { QStringLiteral("run"), QStringLiteral("ChangeTypography"), QStringLiteral("--option"), QStringLiteral("quoteMode=7"), QStringLiteral("a.fountain") },
            "The option “quoteMode” of ChangeTypography does not take “7”" },
        { { QStringLiteral("run"), QStringLiteral("ChangeTypography"), QStringLiteral("--option"), QStringLiteral("colour=red"), QStringLiteral("a.fountain") }, "ChangeTypography has no option “colour”" },
        { { QStringLiteral("run"), QStringLiteral("ChangeTypography"), QStringLiteral("--option"), QStringLiteral("quoteMode") }, "“--option” needs KEY=VALUE after an action." },
        { { QStringLiteral("run"), QStringLiteral("FountainImporter") }, "“run” needs at least one file." },
        { { QStringLiteral("describe"), QStringLiteral("Nothing") }, "there is no action “Nothing”" },
        { { QStringLiteral("run"), QStringLiteral("FountainImporter"), QStringLiteral("a.fountain"), QStringLiteral("--jobs"), QStringLiteral("0") }, "“--jobs” needs a number of at least 1." },
    };
    for (const Case& test : cases) {
        const Command::Run run = command.run(test.arguments);
        // Status 2 separates a wrong command line from the status 1 of a file that could not be
        // converted.
        EXPECT_EQ(run.status, 2) << test.message;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(test.message))) << run.err.toStdString();
    }
}

TEST(QuorvelActionCommandTests, NothingIsReplacedUnlessToldAndAnUnwritableFolderIsRefused)
{
    Command command;
    command.write(QStringLiteral("a.fountain"), fountain);
    // Reads and writes the same type with no output folder, so the result for a.fountain would be
    // a.fountain itself.
    const QStringList sameType { QStringLiteral("run"), QStringLiteral("FountainImporter"), QStringLiteral("a.fountain"), QStringLiteral("--then"), QStringLiteral("FountainExporter") };
    Command::Run run = command.run(sameType);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("would replace the input; give --overwrite to allow it.")));
    // The refusal must come before anything is written: the input is compared byte for byte.
    EXPECT_EQ(command.read(QStringLiteral("a.fountain")), fountain);

    // An earlier result with recognisable contents. The first run must leave it as it is, and the
    // same command with "--overwrite" must replace it.
    command.write(QStringLiteral("out/a.fdx"), "keep me");
    run = command.run({ QStringLiteral("run"), QStringLiteral("FountainImporter"), QStringLiteral("a.fountain"), QStringLiteral("--then"), QStringLiteral("FDXExporter"), QStringLiteral("--output"), QStringLiteral("out") });
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("exists already; give --overwrite to replace it.")));
    EXPECT_EQ(command.read(QStringLiteral("out/a.fdx")), QByteArray("keep me"));
    run = command.run({ QStringLiteral("run"), QStringLiteral("FountainImporter"), QStringLiteral("a.fountain"), QStringLiteral("--then"), QStringLiteral("FDXExporter"), QStringLiteral("--output"), QStringLiteral("out"), QStringLiteral("--overwrite") });
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(command.read(QStringLiteral("out/a.fdx")).contains("<FinalDraft"));

    // Two inputs of one base name would be written under one name: the second is refused.
    command.write(QStringLiteral("a.rtf"), "{\\rtf1\\ansi Letter\\par}");
    run = command.run({ QStringLiteral("run"), QStringLiteral("ConvertToSmartQuotes"), QStringLiteral("a.fountain"), QStringLiteral("a.rtf"), QStringLiteral("--to"), QStringLiteral("html"), QStringLiteral("--output"), QStringLiteral("web") });
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("a.rtf: it would be written under the same name as “a.fountain”; rename one of them."))) << run.err.toStdString();
    // The scene heading comes from a.fountain, so the input named first keeps web/a.html and is
    // still converted although the run ends with status 1.
    EXPECT_TRUE(command.read(QStringLiteral("web/a.html")).contains("INT. HOUSE"));

    // A plain file occupies the name of the output folder, so no folder can be made there.
    command.write(QStringLiteral("taken"), "a file where the folder should be");
    run = command.run({ QStringLiteral("run"), QStringLiteral("FountainImporter"), QStringLiteral("a.fountain"), QStringLiteral("--then"), QStringLiteral("FDXExporter"), QStringLiteral("--output"), QStringLiteral("taken") });
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("the output folder “taken” cannot be written to")));
}

TEST(QuorvelActionCommandTests, ManyFilesAreSplitAmongWorkersAndAllArrive)
{
    Command command;
    QStringList arguments { QStringLiteral("run"), QStringLiteral("FountainImporter") };
    // Writes s0.fountain to s23.fountain, each ending in its own number so that the texts differ.
    // write() returns a full path, and only the file name is passed on, as a user in that folder
    // would type it.
    for (int index = 0; index < 24; ++index)
        arguments.append(QFileInfo(command.write(QStringLiteral("s%1.fountain").arg(index), fountain + QByteArray::number(index) + "\n")).fileName());
    // The 25th input does not exist. It must cost the run its zero status but none of the other 24
    // results.
    arguments.append(QStringLiteral("not-there.fountain"));
    arguments << QStringLiteral("--then") << QStringLiteral("RTFExportAction") << QStringLiteral("--output") << QStringLiteral("rtf") << QStringLiteral("--jobs") << QStringLiteral("4");
    const Command::Run run = command.run(arguments);
    EXPECT_EQ(run.status, 1);
    // The failed file adds no line here, yet the progress message below counts it as done: 24
    // lines written, 25 of 25 finished.
    EXPECT_EQ(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 24);
    EXPECT_EQ(QDir(command.folder.filePath(QStringLiteral("rtf"))).entryList(QDir::Files).size(), 24);
    EXPECT_TRUE(run.err.contains(QStringLiteral("not-there.fountain: The file")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("25 of 25 files done")));
    EXPECT_TRUE(command.read(QStringLiteral("rtf/s17.rtf")).contains("17"));
}

} // namespace
