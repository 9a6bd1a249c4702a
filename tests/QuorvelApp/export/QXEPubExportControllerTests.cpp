// ePub and Kindle export: the roles given to arranged items, the proposed file name and title, the
// metadata and its preset, the ePub written, and the Kindle converter run through a small fake converter
// that follows the converter's contract (arguments, exit status, the book file, its log on standard
// output).

#include "EditionExportTestSupport.h"
#include "ExportTestSupport.h"

#include "QuorvelApp/window/export/QXEPubExportController.h"
#include "QuorvelApp/model/export/QXKindleGen.h"
#include "QuorvelApp/model/plugins/ProjectPlugins.h"

#include "QVWP/converters/epub/QVEPubPackage.h"
#include "QVWP/converters/epub/QVEPubWriter.h"

#include "QVAppKit/views/controls/QVLinkOpening.h"
#include "QVAppKit/model/files/QVAppKitExtensions.h"

#include "platform/foundation/RegularFile.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using editiontest::EditionFixture;

// Runs the ePub and Kindle export against a real document and a real folder on disk. GoogleTest
// builds a new fixture for each test, so contents, roles, title and converter path set on this
// controller do not reach the next test. The controller is made from the `document` of the base
// class, which is complete before the members here are initialised.
class EPubExportTest : public EditionFixture {
protected:
    qv::Ref<QXEPubExportController> controller = qv::make<QXEPubExportController>(document.ptr());
    // Holds the fake converter, the arguments it records and the exported books. The folder and
    // all of that are deleted when the fixture goes.
    QTemporaryDir out;

    // Two real texts, checked and arranged.
    void arrangeTexts()
    {
        QList<qv::Ref<QXExportItem>> items;
        for (const QString& title : { QStringLiteral("Opening"), QStringLiteral("Ending") }) {
            // The text is added to the document first, because its export item is then looked up
            // through that document.
            qv::Ref<RDFResource> text = exporttest::addText(*document, *root, title, title + QStringLiteral(" begins here."));
            items.append(ProjectExport::of(*document).exportItemForResource(*text));
            // Only checked items are taken over by `setExportableItems`; an item left at `Off`
            // would not show up in the contents.
            items.last()->setSelectionState(QXExportItem::On);
        }
        controller->setExportableItems(items);
    }
    // A converter that records its arguments, writes the book it is asked for next to the ePub, prints a
    // log and exits with `status`.
    QString fakeConverter(int status, const QString& extra = {})
    {
        // The path is the same on every call, so a second call in one test replaces the script of
        // the first.
        const QString path = out.filePath(QStringLiteral("kindlegen"));
        QFile script(path);
        // This has to be `EXPECT_TRUE`: the `ASSERT` macros return without a value and do not
        // compile in a method that returns a string.
        EXPECT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script gets the ePub as `$1`, `-o` as `$2` and the book's file name as `$3`, and
        // writes the book into the folder of `$1`. `extra` runs after the arguments are recorded
        // and before the book is written, so a command that never returns leaves arguments but no
        // book. The first `arg` call fills `%1` and `%2` in one go, the second fills the remaining
        // `%3` with the exit status; `%s` is no place marker and stays for the shell.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n%2\nprintf 'MOBI' > \"$(dirname \"$1\")/$3\"\necho 'Info(prcgen): made the book'\necho 'Warning(prcgen):W14001: hyperlink not resolved'\nexit %3\n")
                         .arg(out.filePath(QStringLiteral("arguments.txt")), extra)
                         .arg(status)
                         .toUtf8());
        // Closing writes out what is still buffered, so the script is whole before anything runs
        // it.
        script.close();
        // The execute bit is added to the permissions the file already has. Without it the script
        // would be an ordinary file like the `notes.txt` used below, which is refused as a
        // converter.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        return path;
    }
    QStringList recordedArguments() const
    {
        // Gives one entry per argument of the latest run, since the script overwrites the file
        // each time. If the converter never ran there is no file, and the result is an empty list.
        // `SkipEmptyParts` drops the piece after the last newline; it would drop an empty argument
        // too.
        return QString::fromUtf8(qv::RegularFile::read(out.filePath(QStringLiteral("arguments.txt"))).value_or(QByteArray())).split(u'\n', Qt::SkipEmptyParts);
    }
    // Chooses the Kindle format first and the converter second. A null string stands for no
    // converter at all.
    void useKindle(const QString& converter)
    {
        controller->setExportFormatExtension(QStringLiteral("mobi"));
        controller->setKindleGenPath(converter);
    }
};

TEST_F(EPubExportTest, ItemsWithoutARoleGetTheCoverForTheFirstImageAndTheBookBodyForTexts)
{
    QList<qv::Ref<QXExportItem>> items = makeItems({ "Front", "Map", "Plate" }, QVImageClass);
    items += makeItems({ "Chapter" });
    controller->setExportableItems(items);
    QStringList roles;
    for (const qv::Ref<QXExportItem>& item : controller->contents())
        roles.append(QXEPubExportController::roleOfItem(*item).opfRole);
    // Only the first of the three images becomes the cover. The other two get an empty role
    // instead of a guessed one, and the text becomes part of the book body.
    EXPECT_EQ(roles, (QStringList { "cover", "", "", "text" }));

    // A role the user chose stays when the same items come back from the chooser.
    controller->setRoleLabelOfItem(*items[2], QStringLiteral("Dedication"));
    controller->setExportableItems(items);
    // The role is set by its label, "Dedication", but read back as the OPF name, "dedication".
    EXPECT_EQ(QXEPubExportController::roleOfItem(*controller->contents().at(2)).opfRole, QStringLiteral("dedication"));
    // The second image still has no role, so taking the items in again did not hand out new ones.
    EXPECT_EQ(QXEPubExportController::roleOfItem(*controller->contents().at(1)).opfRole, QString());
}

// Takes "Part 1/2.Draft" as an example: the part from the last dot goes, leaving "Part 1/2", and
// the slash becomes a hyphen, giving "Part 1-2". "A.B.C" loses only ".C". In ".hidden" the only
// dot comes first, so nothing is left and the name falls back to "Untitled".
TEST_F(EPubExportTest, TheTitleProposesTheFileNameWithoutItsLastExtension)
{
    // Cleaned as every exported file's name is: no "/", and a name even when nothing is left.
    const QList<std::pair<QString, QString>> cases { { "My.Book", "My" }, { "A.B.C", "A.B" }, { "Novel", "Novel" }, { ".hidden", "Untitled" },
        { "A \"Tale\" / Part", "A \"Tale\" - Part" }, { "Part 1/2.Draft", "Part 1-2" } };
    for (const auto& [title, name] : cases) {
        controller->setPublicationTitle(title);
        EXPECT_EQ(controller->preferredFilename(), name) << title.toStdString();
    }
}

TEST_F(EPubExportTest, LeavingTheArrangeStepTitlesTheBookAfterItsFirstBookBody)
{
    controller->setExportableItems(makeItems({ "Cover" }, QVImageClass));
    // With only an image arranged there is no book body to take a title from, so the placeholder
    // is used.
    controller->willDisplayStep(1);
    EXPECT_EQ(controller->publicationTitle(), QStringLiteral("Untitled"));
    controller->setExportableItems(makeItems({ "Cover" }, QVImageClass) + makeItems({ "The Tide", "Later" }));
    controller->willDisplayStep(1);
    // The cover is passed over although it comes first, and the placeholder from the earlier visit
    // does not stop the real title from being taken.
    EXPECT_EQ(controller->publicationTitle(), QStringLiteral("The Tide"));
    // Steps are passed in counting from 0 but reported counting from 1, so displaying step 1 makes
    // the current step 2.
    EXPECT_EQ(controller->currentStep(), 2u);
}

TEST_F(EPubExportTest, MetadataGoesToTheWriterAndComesBackFromAPreset)
{
    controller->setPublicationTitle(QStringLiteral("Tide"));
    controller->setPublicationAuthor(QStringLiteral("Ann Lee"));
    // The rows mix the cases that matter: a key that may repeat (author), a key that holds one
    // value (publisher) but is given twice, and a key with an empty value.
    controller->setPublicationMetadata({ { "Author", "Bo" }, { "Publisher", "First" }, { "Author", "Cy" }, { "Publisher", "Second" }, { "Rights", "" } });
    const qv::ValueDictionary attributes = controller->metadataDocumentAttributes();
    // The main author comes first, followed by the author rows in the order they were entered.
    EXPECT_EQ(attributes.value(QXAuthorsDocumentAttribute), qv::Value(qv::ValueArray { "Ann Lee", "Bo", "Cy" }));
    // Where only one value is allowed, the first row wins and "Second" is dropped.
    EXPECT_EQ(attributes.value(QXDCPublisherDocumentAttribute), qv::Value("First"));
    // An empty value leaves the attribute out altogether; it is not written as an empty string.
    EXPECT_FALSE(attributes.contains(QXDCRightsDocumentAttribute));
    EXPECT_EQ(attributes.value(QXDCTitleDocumentAttribute), qv::Value("Tide"));

    qv::Ref<QXExportSettings> preset = controller->currentSettings();
    // A second controller loads the preset, so the values below can only have come from the preset
    // and not from state left in the first controller.
    qv::Ref<QXEPubExportController> loaded = qv::make<QXEPubExportController>(document.ptr());
    loaded->setCurrentSettings(*preset);
    EXPECT_EQ(loaded->publicationAuthor(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(loaded->publicationTitle(), QStringLiteral("Tide"));
    // The main author is kept apart from the author rows. If "Ann Lee" were listed here as well,
    // she would appear twice once the attributes are put together again.
    EXPECT_EQ(loaded->metadataValuesForKey(QXAuthorsDocumentAttribute), (QStringList { "Bo", "Cy" }));
    EXPECT_EQ(loaded->metadataValuesForKey(QXDCPublisherDocumentAttribute), (QStringList { "First" }));
}

TEST_F(EPubExportTest, BookEditionsAreNotOffered)
{
    const QList<qv::Ref<QXExportItem>> books = makeItems({ "Proof" }, QVBookClass);
    EXPECT_FALSE(controller->canExportItem(*books.first()));
    // A text made by the same helper is accepted, which shows that the refusal above depends on
    // the item's class.
    EXPECT_TRUE(controller->canExportItem(*makeItems({ "Text" }).first()));
}

TEST_F(EPubExportTest, AnEPubIsWrittenWithTheArrangedTexts)
{
    arrangeTexts();
    const QString path = out.filePath(QStringLiteral("Tide.epub"));
    ASSERT_TRUE(controller->exportToURL(path));
    const QByteArray data = qv::RegularFile::read(path).value_or(QByteArray());
    // A zip whose first entry is the stored "mimetype".
    ASSERT_GT(data.size(), 38);
    // A zip entry starts with a four-byte signature and has 30 fixed bytes before its name.
    // "mimetype" therefore fills bytes 30 to 37, and the 20 bytes of "application/epub+zip" follow
    // at 38. That position holds only if the entry has no extra field, and the text is readable
    // there only if it is not compressed.
    EXPECT_EQ(data.left(4), QByteArray("PK\x03\x04", 4));
    EXPECT_EQ(data.mid(30, 8), QByteArray("mimetype"));
    EXPECT_EQ(data.mid(38, 20), QByteArray("application/epub+zip"));
}

TEST_F(EPubExportTest, ASheetIsABookItemAndAnItemWithNothingToExportIsNamedBeforeAnythingIsWritten)
{
    ProjectPlugins::of(*document).updatePlugins();
    qv::Ref<RDFResource> chapter = exporttest::addText(*document, *root, QStringLiteral("Chapter"), QStringLiteral("It begins."));
    qv::RefPtr<RDFResource> setting = ProjectPlugins::of(*document).pluginForType(QVSettingClass)->makeResourceOfType(QVSettingClass, false);
    ASSERT_TRUE(setting);
    setting->setTitle(QStringLiteral("Saltmarsh Quay"));
    root->addItem(*setting);
    QList<qv::Ref<QXExportItem>> items;
    for (RDFResource* resource : { chapter.ptr(), setting.get() }) {
        items.append(ProjectExport::of(*document).exportItemForResource(*resource));
        items.last()->setSelectionState(QXExportItem::On);
    }
    controller->setExportableItems(items);
    const QList<QVEPubItem> book = controller->epubItems();
    ASSERT_EQ(book.size(), 2);
    // The sheet was given a title and no text of its own, so the text found here was made from the
    // sheet for the export. The null check comes first, so a missing text fails the test instead
    // of crashing it.
    EXPECT_TRUE(book.at(1).text && book.at(1).text->string().contains(QStringLiteral("Saltmarsh Quay")));

    // A picture whose file is gone joins them: the export names it and writes no book.
    qv::Ref<QXExportItem> picture = makeItems({ "Harbour Photo" }, QVImageClass).first();
    picture->setSelectionState(QXExportItem::On);
    items.append(picture);
    // The same two exportable items are passed again with the picture added, so the picture alone
    // is what turns the export down.
    controller->setExportableItems(items);
    const QString path = out.filePath(QStringLiteral("Quay.epub"));
    const qv::Result<void> result = controller->exportToURL(path);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().localizedFailureReason(), QStringLiteral("“Harbour Photo” cannot be exported in this format. Nothing was exported."));
    // One item that cannot be exported stops the whole book; no partial file with the other two is
    // left behind.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(EPubExportTest, TheConverterRunsOnTheEPubAndItsExitStatusDecides)
{
    struct Case {
        int status;
        bool succeeds;
    };
    // Status 1 counts as success, because the converter ends that way when it made the book with
    // warnings. The fake converter writes a book whatever its status, so for 2 and 255 a finished
    // book does exist beside the ePub and still must not reach the destination.
    for (const Case& test : { Case { 0, true }, Case { 1, true }, Case { 2, false }, Case { 255, false } }) {
        arrangeTexts();
        useKindle(fakeConverter(test.status));
        const QString book = out.filePath(QStringLiteral("Tide-%1.mobi").arg(test.status));
        qv::Result<void> done = controller->exportToURL(book);
        EXPECT_EQ(bool(done), test.succeeds) << test.status;
        const QStringList arguments = recordedArguments();
        // The count is asserted before the list is indexed, so a converter that was not started
        // ends the test here.
        ASSERT_EQ(arguments.size(), 3) << test.status;
        // Only the end of the path is compared, because the ePub is written to a working folder
        // whose name is not known beforehand. Its base name follows the book's: "Tide-0.mobi" is
        // made from "Tide-0.epub".
        EXPECT_TRUE(arguments[0].endsWith(QStringLiteral("/Tide-%1.epub").arg(test.status))) << arguments[0].toStdString();
        // After `-o` comes a bare file name and not a path; the converter puts the book next to
        // the ePub, and the controller then brings it to the destination.
        EXPECT_EQ(arguments.mid(1), (QStringList { "-o", QStringLiteral("Tide-%1.mobi").arg(test.status) }));
        if (test.succeeds) {
            EXPECT_EQ(qv::RegularFile::read(book).value_or(QByteArray()), QByteArray("MOBI"));
            EXPECT_TRUE(controller->kindleGenResults().contains(QStringLiteral("W14001")));
        } else {
            // Code 2 means that the conversion itself failed. A converter that is not set gives
            // code 1 instead.
            EXPECT_EQ(done.error().code(), 2);
            EXPECT_EQ(done.error().localizedDescription(), QStringLiteral("The Kindle document could not be created because the KindleGen tool encountered an error."));
            EXPECT_FALSE(QFileInfo::exists(book));
        }
    }
}

TEST_F(EPubExportTest, AFolderExportKeepsTheBookTheLogAndTheSources)
{
    arrangeTexts();
    useKindle(fakeConverter(1));
    controller->setSaveIntermediateHTMLFiles(true);
    controller->setSaveKindleGenLog(true);
    // With the sources and the log to be kept, one export yields several files, so a folder is
    // asked for instead of a single file name.
    ASSERT_TRUE(controller->wantsDirectoryURL());
    const QString folder = out.filePath(QStringLiteral("Novel"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(controller->exportToDirectory(folder));
    // Everything is named after the chosen folder: "Novel" gives "Novel.mobi", "Novel.log" and
    // "Novel-Source". The list is compared whole, so a leftover ePub or working file would fail
    // the test too.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), (QStringList { "Novel-Source", "Novel.log", "Novel.mobi" }));
    EXPECT_TRUE(QString::fromUtf8(qv::RegularFile::read(folder + QStringLiteral("/Novel.log")).value_or(QByteArray())).contains(QStringLiteral("W14001")));
    EXPECT_FALSE(QDir(folder + QStringLiteral("/Novel-Source")).isEmpty());
}

// The converter's working folder lives in the temporary folder, which is often a tmpfs of its own: the
// sources still reach the chosen folder.
TEST_F(EPubExportTest, TheSourcesAreKeptWhenTheTemporaryFolderIsOnAnotherFileSystem)
{
    // A plain rename cannot move a folder from one file system to another, so this is the case in
    // which the sources have to be copied.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/quorvel-tmp-XXXXXX"));
    struct stat memory {
    }, disk {};
    // The device numbers tell whether the two folders really lie on different file systems. Where
    // they do not, the test is skipped, since passing would prove nothing.
    if (!elsewhere.isValid() || ::stat(QFile::encodeName(elsewhere.path()).constData(), &memory) != 0
        || ::stat(QFile::encodeName(out.path()).constData(), &disk) != 0 || memory.st_dev == disk.st_dev)
        GTEST_SKIP() << "no second file system for the temporary folder";
    const QByteArray previous = qgetenv("TMPDIR");
    // Runs however the test ends, including an assertion that returns early. It is declared after
    // `elsewhere` and so runs before that folder is deleted; `TMPDIR` never points to a folder
    // that is already gone.
    const auto restore = qScopeGuard([&] { previous.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", previous); });
    // `out` was created before this change and stays on the first file system, which puts the
    // working folder and the destination on different ones.
    qputenv("TMPDIR", QFile::encodeName(elsewhere.path()));
    arrangeTexts();
    useKindle(fakeConverter(0));
    controller->setSaveIntermediateHTMLFiles(true);
    const QString folder = out.filePath(QStringLiteral("Novel"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const qv::Result<void> done = controller->exportToDirectory(folder);
    ASSERT_TRUE(done) << done.error().message().toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), (QStringList { "Novel-Source", "Novel.mobi" }));
    // The listing above would also accept an empty "Novel-Source", so one of the files inside is
    // checked by name.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Novel-Source/toc.opf")).isFile());
    // Nothing is left in the temporary folder.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST_F(EPubExportTest, AFailedConversionWritesNoLogButKeepsTheSourcesAndReportsTheConversion)
{
    arrangeTexts();
    useKindle(fakeConverter(2));
    controller->setSaveIntermediateHTMLFiles(true);
    controller->setSaveKindleGenLog(true);
    const QString folder = out.filePath(QStringLiteral("Novel"));
    ASSERT_TRUE(QDir().mkpath(folder));
    qv::Result<void> done = controller->exportToDirectory(folder);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().code(), 2);
    // The log was asked for but is left out, and so is the book, although the fake converter wrote
    // one. The sources stay, so the user can look into what failed.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList { "Novel-Source" }));
}

TEST_F(EPubExportTest, AConverterThatRunsPastTheTimeLimitIsStopped)
{
    arrangeTexts();
    // `exec` makes the sleeping command take the place of the shell, so the process the controller
    // started is the one that sleeps. Without it, stopping the shell could leave `sleep` running
    // on its own, still holding the output open.
    useKindle(fakeConverter(0, QStringLiteral("exec sleep 60")));
    // The limit of 300 milliseconds is far below the 60 seconds of sleep, so only a forced stop
    // can end this run.
    controller->setKindleGenTimeLimitMilliseconds(300);
    qv::Result<void> done = controller->exportToURL(out.filePath(QStringLiteral("Tide.mobi")));
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().code(), 2);
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("Tide.mobi"))));
}

TEST_F(EPubExportTest, AConverterThatCannotBeRunKeepsTheSetUpStepClosed)
{
    arrangeTexts();
    // From here on `document` is this path and hides the fixture's document of the same name.
    const QString document = out.filePath(QStringLiteral("notes.txt"));
    QFile(document).open(QIODevice::WriteOnly);
    struct Case {
        QString path;
        QString warning;
    };
    // Three ways a path can be unusable: a file that is not executable, a folder, and nothing at
    // all. The first two share a warning; a path that no longer exists has its own.
    const QList<Case> cases {
        { document, "This file does not appear to be a command line tool." },
        { out.path(), "This file does not appear to be a command line tool." },
        { out.filePath(QStringLiteral("gone")), "KindleGen is no longer at this location." },
    };
    for (const Case& test : cases) {
        useKindle(test.path);
        EXPECT_EQ(controller->kindleGenWarning(), test.warning) << test.path.toStdString();
        EXPECT_TRUE(controller->isKindleGenPathInvalid());
        ASSERT_EQ(controller->steps().first()->objectName(), QStringLiteral("kindleSetupView"));
        // `canGoForward` answers for the step on display, so the set-up step has to be displayed
        // before it is asked.
        controller->willDisplayStep(0);
        EXPECT_FALSE(controller->canGoForward());
    }
    // A converter that runs opens the step; the next export needs no set-up.
    controller->setKindleGenPath(fakeConverter(0));
    EXPECT_TRUE(controller->kindleGenWarning().isEmpty());
    // Setting a working path is enough to open the way forward; the step does not have to be
    // displayed again.
    EXPECT_TRUE(controller->canGoForward());
    // Choosing the format again stands for the next export: the steps are worked out anew, and
    // with a working converter they start at the arrange step.
    controller->setExportFormatExtension(QStringLiteral("mobi"));
    EXPECT_EQ(controller->steps().first()->objectName(), QStringLiteral("arrangeItemsView"));
    // The path is kept in the user defaults, which is how a later export can do without the
    // set-up.
    EXPECT_EQ(qv::UserDefaults::standardUserDefaults().stringForKey(QXKindleGen::PathKey), out.filePath(QStringLiteral("kindlegen")));
}

TEST_F(EPubExportTest, WithoutAConverterTheKindleExportSaysSo)
{
    arrangeTexts();
    useKindle(QString());
    qv::Result<void> done = controller->exportToURL(out.filePath(QStringLiteral("Tide.mobi")));
    ASSERT_FALSE(done);
    // Code 1 tells a converter that is not set apart from a conversion that failed, which gives 2.
    EXPECT_EQ(done.error().code(), 1);
}

TEST_F(EPubExportTest, DownloadKindleGenOpensThePageTheSettingNames)
{
    QList<QUrl> opened;
    QVLinkOpening::setURLOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    struct Case {
        QString setting;
        QUrl expected;
    };
    const QList<Case> cases {
        { QString(), QXKindleGen::defaultDownloadURL() },
        { QStringLiteral("https://example.org/kindlegen/"), QUrl(QStringLiteral("https://example.org/kindlegen/")) },
        // Anything but a web page falls back to the vendor's page.
        { QStringLiteral("file:///usr/bin/sh"), QXKindleGen::defaultDownloadURL() },
        { QStringLiteral("not an address"), QXKindleGen::defaultDownloadURL() },
    };
    for (const Case& test : cases) {
        opened.clear();
        // A null string clears the setting, which is the case of a user who never had one; the
        // other cases store their text as it is.
        defaults.setObject(test.setting.isNull() ? qv::Value() : qv::Value(test.setting), QXKindleGen::DownloadURLKey);
        // Without a converter the set-up step comes first, and that is the step that holds the
        // download button.
        useKindle(QString());
        // The button of the set-up step, as the writer clicks it.
        QWidget* setUp = controller->steps().first();
        ASSERT_EQ(setUp->objectName(), QStringLiteral("kindleSetupView"));
        setUp->findChild<QPushButton*>(QStringLiteral("downloadKindleGenButton"))->click();
        // The list was emptied at the start of the round, so being equal also means that one click
        // opened exactly one page.
        EXPECT_EQ(opened, (QList<QUrl> { test.expected })) << test.setting.toStdString();
    }
    // The cases above compare against whatever the default address is, so its scheme is checked
    // separately.
    EXPECT_EQ(QXKindleGen::defaultDownloadURL().scheme(), QStringLiteral("https"));
    // Both the setting and the opener outlive the fixture and are put back for the tests that
    // follow.
    defaults.setObject(qv::Value(), QXKindleGen::DownloadURLKey);
    QVLinkOpening::setURLOpener(nullptr);
}

TEST_F(EPubExportTest, ShowKindleGenInFinderRevealsTheConverterWhileItIsThere)
{
    QStringList revealed;
    qv::Workspace::setRevealer([&](const QString& path) {
        revealed.append(path);
        return true;
    });
    useKindle(QString());
    QWidget* setUp = controller->steps().first();
    auto* show = setUp->findChild<QPushButton*>(QStringLiteral("showKindleGenButton"));
    ASSERT_TRUE(show);
    // With no path set there is nothing to show: the button is disabled, and a direct call returns
    // false.
    EXPECT_FALSE(show->isEnabled());
    EXPECT_FALSE(controller->showKindleGenInFinder());

    // A converter that is set but not a tool is still shown, so the writer can find it.
    const QString notATool = out.filePath(QStringLiteral("notes.txt"));
    QFile(notATool).open(QIODevice::WriteOnly);
    controller->setKindleGenPath(notATool);
    // The button follows the path as soon as it changes. It depends on the file being there, not
    // on whether it can be run.
    EXPECT_TRUE(show->isEnabled());
    show->click();
    EXPECT_EQ(revealed, (QStringList { notATool }));

    controller->setKindleGenPath(out.filePath(QStringLiteral("gone")));
    EXPECT_FALSE(show->isEnabled());
    EXPECT_FALSE(controller->showKindleGenInFinder());
    // Still one entry, from the click above: for a path that is gone the revealer is not called at
    // all.
    EXPECT_EQ(revealed.size(), 1);
    qv::Workspace::setRevealer(nullptr);
}

TEST_F(EPubExportTest, WorkflowsAreListedFromTheResourcesThenFromTheUsersFolderAtAnyDepth)
{
    QTemporaryDir resources;
    // The lambda returns nothing, as the `ASSERT` macros inside it require. Parent folders are
    // made first, because opening a file for writing does not create them.
    auto make = [](const QString& path, bool folder = false) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (folder) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
        }
    };
    const QString builtIn = resources.filePath(QStringLiteral("Workflows/Export"));
    // A workflow may be a folder, as here, or a single file like the next one; the listing treats
    // both alike.
    make(builtIn + QStringLiteral("/Send to Reader.workflow"), true);
    make(builtIn + QStringLiteral("/Archive.workflow"));
    make(builtIn + QStringLiteral("/notes.txt"));
    // The resources are read at their top level only, so this one must not be listed, while
    // "Print/Proof.workflow" in the user's folder must be.
    make(builtIn + QStringLiteral("/deeper/Not Listed.workflow"));
    // The user's folder: the application-support folder of this test (XDG_DATA_HOME).
    const QString support = QVAppKitExtensions::processApplicationSupportFolder();
    // Stops the test before anything is written if the support folder is not inside the test's own
    // home, so the real user's folder is left alone.
    ASSERT_TRUE(support.startsWith(home.path()));
    const QString mine = support + QStringLiteral("/Workflows/Export");
    make(mine + QStringLiteral("/Mail.workflow"));
    make(mine + QStringLiteral("/Print/Proof.workflow"));
    // The name contains ".workflow" but does not end with it, so it does not count.
    make(mine + QStringLiteral("/Print/Proof.workflow.bak"));
    // Creates the folder "Bundle.workflow" on the way. That folder is listed as one workflow and
    // not searched, so "Inner.workflow" does not appear.
    make(mine + QStringLiteral("/Bundle.workflow/Contents/Inner.workflow"));
    // A link back up is not followed.
    ASSERT_TRUE(QFile::link(mine, mine + QStringLiteral("/Print/loop")));

    // The resources come before the user's folder, and the entries of each are in alphabetical
    // order, not in the order they were created above.
    EXPECT_EQ(QXEPubExportController::availableWorkflows(resources.path(), support),
        (QStringList {
            builtIn + QStringLiteral("/Archive.workflow"),
            builtIn + QStringLiteral("/Send to Reader.workflow"),
            mine + QStringLiteral("/Bundle.workflow"),
            mine + QStringLiteral("/Mail.workflow"),
            mine + QStringLiteral("/Print/Proof.workflow"),
        }));
    // The program's own folders: the installed resources hold none here, the user's folder is the same.
    EXPECT_EQ(controller->availableWorkflows().mid(controller->availableWorkflows().size() - 3),
        (QStringList { mine + QStringLiteral("/Bundle.workflow"), mine + QStringLiteral("/Mail.workflow"), mine + QStringLiteral("/Print/Proof.workflow") }));
    // A resources folder that does not exist and an empty support folder give an empty list, not
    // an error.
    EXPECT_TRUE(QXEPubExportController::availableWorkflows(resources.path() + QStringLiteral("/none"), QString()).isEmpty());
}

} // namespace
