/*
 * Drives the import and export actions as a chain would: an action made by the registry gets an
 * array of paths or text dictionaries, and its answer is often the input of the next one.
 * Importers turn paths into dictionaries holding a text storage and document attributes; exporters
 * turn such dictionaries into files and answer their paths. The tests pin down what comes back on
 * empty, foreign and failing input, where some actions skip an entry and others give up the whole
 * run. The last test hands the written files to external tools, and passes over a tool that is not
 * installed.
 */
#include "ActionsTestSupport.h"

#include "QVWP/storage/QVStyledTextStorage.h"

#include <QFileInfo>

using actionstest::Actions;
using actionstest::runTool;
using actionstest::storageOf;
using actionstest::textDictionary;

namespace {

// Shared by the tests below, which rely on two parts of it: the scene heading has to be the first
// line, and "Anna pours tea." is the phrase searched for after a conversion.
const QByteArray screenplay = "INT. KITCHEN - NIGHT\n\nAnna pours tea.\n\nANNA\nIt's late.\n";

TEST(ConverterActionsTests, EveryActionLoadsFromItsModuleByItsIdentifier)
{
    Actions actions;
    // These are the names the registry is asked for, so an action that is renamed or added has to
    // be changed here as well.
    const char* classes[] = { "ReplaceStyles", "ApplyStylesByMatchingText", "FountainImporter", "RTFImportAction", "FDXImporter", "FCFImporter", "FountainExporter",
        "RTFExportAction", "FDXExporter", "FCFExporter", "EPubExporter", "CocoaImportAction", "CocoaExportAction", "ChangeTypography", "RemoveLeadingTabs",
        "AddLeadingTabs", "ConvertToStraightQuotes", "ConvertToSmartQuotes", "ConvertUnderliningToItalics", "ConvertItalicsToUnderline" };
    for (const char* name : classes) {
        qv::Ref<QVAction> action = actions.make(QString::fromLatin1(name));
        EXPECT_FALSE(action->bundle().path.isEmpty()) << name; // from a bundle folder, not a built-in
        // Nothing in, nothing out.
        std::optional<qv::Value> result = action->runWithInput(qv::ValueArray {}, nullptr);
        // An empty optional means the action failed, so a run without input has to answer an empty
        // array instead.
        ASSERT_TRUE(result) << name;
        EXPECT_TRUE(result->toArray().isEmpty()) << name;
    }
    // Each use gets a fresh action.
    EXPECT_NE(actions.make(QStringLiteral("FDXExporter")).ptr(), actions.make(QStringLiteral("FDXExporter")).ptr());
    // The module actions take the place of the built-in converters of the same identifier.
    EXPECT_EQ(actions.registry.preferredActionForConversionFromUTI(QStringLiteral("com.quoteunquoteapps.fountain"))->className(), QStringLiteral("FountainImporter"));
    EXPECT_EQ(actions.registry.preferredActionForConversionToUTI(QStringLiteral("public.rtf"))->className(), QStringLiteral("RTFExportAction"));
}

// An importer that skips a file returns a value and fills the error as well, so a result alone
// does not mean that each file was read. The RTF importer returns no value once a file fails.
TEST(ConverterActionsTests, OnlyTheRTFImporterStopsAtTheFirstBadFile)
{
    Actions actions;
    const QString missing = actions.folder.filePath(QStringLiteral("missing.file"));
    const struct {
        const char* name;
        QString good;
    } importers[] = {
        { "FountainImporter", actions.write(QStringLiteral("a.fountain"), screenplay) },
        { "FDXImporter", actions.write(QStringLiteral("a.fdx"), "<?xml version=\"1.0\"?><FinalDraft DocumentType=\"Script\" Version=\"1\"><Content><Paragraph Type=\"Action\"><Text>Anna pours tea.</Text></Paragraph></Content></FinalDraft>") },
    };
    for (const auto& importer : importers) {
        // Declared inside the loop so that the message of one importer cannot satisfy the checks
        // of the next.
        qv::Error error;
        // The missing file comes first, so the single text that comes back proves the importer
        // went on after the failure.
        std::optional<qv::Value> result = actions.make(QString::fromLatin1(importer.name))->runWithInput(qv::ValueArray { missing, importer.good }, &error);
        ASSERT_TRUE(result) << importer.name;
        ASSERT_EQ(result->toArray().size(), 1) << importer.name;
        EXPECT_TRUE(storageOf(result->toArray().first()).string().contains(QStringLiteral("Anna pours tea."))) << importer.name;
        // The skipped file is reported, with the others converted.
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("1 of 2 files could not be imported.")) << importer.name;
        EXPECT_TRUE(error.localizedFailureReason().contains(QStringLiteral("missing.file"))) << importer.name;
    }
    const QString rtf = actions.write(QStringLiteral("a.rtf"), "{\\rtf1\\ansi Fine.\\par}");
    qv::Error error;
    // The readable file after the missing one makes no difference: there is no partial result.
    EXPECT_FALSE(actions.make(QStringLiteral("RTFImportAction"))->runWithInput(qv::ValueArray { missing, rtf }, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("missing.file")));
    const QString notRTF = actions.write(QStringLiteral("b.rtf"), "plain words");
    // Now the good file comes first, and its text is given up too when the second one fails. The
    // error still holds the message of the run before, so the exact comparison below also shows
    // that it was replaced.
    EXPECT_FALSE(actions.make(QStringLiteral("RTFImportAction"))->runWithInput(qv::ValueArray { rtf, notRTF }, &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The file is corrupted or is not an RTF file."));
}

TEST(ConverterActionsTests, ImportersGiveStyledTextExceptFCF)
{
    Actions actions;
    const QString fountain = actions.write(QStringLiteral("s.fountain"), screenplay);
    std::optional<qv::Value> read = actions.make(QStringLiteral("FountainImporter"))->runWithInput(qv::ValueArray { fountain }, nullptr);
    ASSERT_TRUE(read && read->toArray().size() == 1);
    // Kept as the whole dictionary and not just its storage, because the FCF exporter further down
    // takes it as its input.
    const qv::Value text = read->toArray().first();
    // storageOf gives the storage by its base type, and the cast tells a styled storage from a
    // plain one.
    EXPECT_TRUE(dynamic_cast<QVStyledTextStorage*>(&storageOf(text)));
    // The style sheet travels beside the text, in the document attributes of the same dictionary.
    // This is where an action finds the sheet of a text when it has no host.
    EXPECT_TRUE(text.toDictionary().value(QVActionDocumentAttributesKey).toDictionary().value(QVStylesheetDocumentAttribute).object<QVStylesheet>());

    // Written as FCF and read back: a plain text storage with the same words.
    qv::Ref<QVAction> fcf = actions.exporter(QStringLiteral("FCFExporter"), QStringLiteral("s.fcf"));
    std::optional<qv::Value> written = fcf->runWithInput(qv::ValueArray { text }, nullptr);
    ASSERT_TRUE(written && written->toArray().size() == 1);
    // The exporter's answer is an array of paths, which is just what an importer takes, so it goes
    // in as it is.
    std::optional<qv::Value> back = actions.make(QStringLiteral("FCFImporter"))->runWithInput(written->toArray(), nullptr);
    ASSERT_TRUE(back && back->toArray().size() == 1);
    qv::TextStorage& plain = storageOf(back->toArray().first());
    EXPECT_FALSE(dynamic_cast<QVStyledTextStorage*>(&plain));
    EXPECT_TRUE(plain.string().contains(QStringLiteral("Anna pours tea.")));
}

TEST(ConverterActionsTests, EveryTextOfAnExportGetsAFileOfItsOwn)
{
    Actions actions;
    const qv::ValueDictionary first = textDictionary(qv::make<qv::TextStorage>(QStringLiteral("First text")));
    const qv::ValueDictionary second = textDictionary(qv::make<qv::TextStorage>(QStringLiteral("Second text")));
    for (const char* name : { "RTFExportAction", "FDXExporter", "FountainExporter", "EPubExporter", "CocoaExportAction" }) {
        qv::Ref<QVAction> exporter = actions.exporter(QString::fromLatin1(name), QStringLiteral("book"));
        // The string between the two texts is dropped and does not use up a number: the second
        // text becomes "book 2", not "book 3".
        std::optional<qv::Value> written = exporter->runWithInput(qv::ValueArray { first, QStringLiteral("not a text"), second }, nullptr);
        ASSERT_TRUE(written) << name;
        ASSERT_EQ(written->toArray().size(), 2) << name;
        const QString one = written->toArray()[0].toString();
        const QString two = written->toArray()[1].toString();
        // Only the base names are compared, since the extension differs from exporter to exporter.
        // The check on the suffix below asks just that both files of one exporter agree.
        EXPECT_EQ(QFileInfo(one).completeBaseName(), QStringLiteral("book")) << name;
        EXPECT_EQ(QFileInfo(two).completeBaseName(), QStringLiteral("book 2")) << name;
        EXPECT_EQ(QFileInfo(one).suffix(), QFileInfo(two).suffix()) << name;
        EXPECT_TRUE(QFileInfo(one).isFile() && QFileInfo(two).isFile()) << name;
    }
    // Only texts count: dictionaries without a text storage write nothing.
    qv::Ref<QVAction> exporter = actions.exporter(QStringLiteral("FDXExporter"), QStringLiteral("empty"));
    // The entry is a dictionary, so it passes a check on the type alone; it is the lack of a
    // storage that rules it out. The answer is an empty array, not a failure.
    EXPECT_TRUE(exporter->runWithInput(qv::ValueArray { qv::ValueDictionary { { QStringLiteral("DocumentAttributes"), qv::ValueDictionary {} } } }, nullptr)->toArray().isEmpty());
    // The RTF exporter takes a single dictionary too.
    std::optional<qv::Value> single = actions.exporter(QStringLiteral("RTFExportAction"), QStringLiteral("single.rtf"))->runWithInput(first, nullptr);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->toArray().size(), 1);
}

TEST(ConverterActionsTests, AnExportWithNowhereToWriteFailsAsItsGroupDoes)
{
    Actions actions;
    const qv::ValueDictionary text = textDictionary(qv::make<qv::TextStorage>(QStringLiteral("Words")));
    qv::Error error;
    // The action comes from make, and no folder or file name is set on it before the run. The RTF
    // exporter treats that as a failure of the whole run and returns no value.
    EXPECT_FALSE(actions.make(QStringLiteral("RTFExportAction"))->runWithInput(qv::ValueArray { text }, &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The export has no place to write to."));
    // For the FDX exporter the same lack is a failure of one text: the value is there but empty,
    // and the error carries the count.
    std::optional<qv::Value> skipped = actions.make(QStringLiteral("FDXExporter"))->runWithInput(qv::ValueArray { text }, &error);
    ASSERT_TRUE(skipped);
    EXPECT_TRUE(skipped->toArray().isEmpty());
    // The noun follows the total, so 1 of 1 is "file" where 1 of 2 is "files".
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("1 of 1 file could not be exported."));
    // A folder that is not there cannot be written to either; the exporter reports it and goes on.
    qv::Ref<QVAction> lost = actions.make(QStringLiteral("FountainExporter"));
    lost->setOption(QStringLiteral("newFileFolderPath"), actions.folder.filePath(QStringLiteral("no/such/folder")));
    lost->setOption(QStringLiteral("newFileName"), QStringLiteral("x.fountain"));
    EXPECT_TRUE(lost->runWithInput(qv::ValueArray { text }, &error)->toArray().isEmpty());
}

// The exporter can learn from two places whether a text is a screenplay: the isScreenplay flag in
// the document settings, and the style names of the sheet. The first export has only the sheet to
// go by; the second adds a flag that contradicts it.
TEST(ConverterActionsTests, TheFountainExporterTakesTheScreenplayFlagFromTheSettingsFirst)
{
    Actions actions;
    const QString path = actions.write(QStringLiteral("play.fountain"), screenplay);
    std::optional<qv::Value> read = actions.make(QStringLiteral("FountainImporter"))->runWithInput(qv::ValueArray { path }, nullptr);
    ASSERT_TRUE(read && read->toArray().size() == 1);
    qv::ValueDictionary text = read->toArray().first().toDictionary();
    // Exports one entry with a new exporter and gives back the text of the file, so that two
    // entries can be compared by their output.
    const auto write = [&](const QString& name, const qv::ValueDictionary& entry) {
        std::optional<qv::Value> written = actions.exporter(QStringLiteral("FountainExporter"), name)->runWithInput(qv::ValueArray { entry }, nullptr);
        QFile file(written->toArray().first().toString());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    };
    // The style sheet has "Scene Heading": a screenplay, the heading written plain.
    EXPECT_TRUE(write(QStringLiteral("as-script.fountain"), text).startsWith(QStringLiteral("INT. KITCHEN - NIGHT")));
    qv::ValueDictionary attributes = text.value(QVActionDocumentAttributesKey).toDictionary();
    // The flag sits three levels down, under settings, documentSettings and isScreenplay. Each
    // level on the way has to be a dictionary.
    attributes.insert(QStringLiteral("settings"), qv::ValueDictionary { { QStringLiteral("documentSettings"), qv::ValueDictionary { { QStringLiteral("isScreenplay"), false } } } });
    text.insert(QVActionDocumentAttributesKey, attributes);
    const QString prose = write(QStringLiteral("as-prose.fountain"), text);
    // Both exports start from the same words and the same sheet and differ only in the flag. If
    // the sheet decided first, the two outputs would be equal. The entry from "read" is used here
    // because "text" now carries the flag.
    EXPECT_NE(prose, write(QStringLiteral("as-script-again.fountain"), read->toArray().first().toDictionary()));
}

// The peers' own tools read what the exporters write.
TEST(ConverterActionsTests, PeerToolsReadWhatTheExportersWrite)
{
    Actions actions;
    const QString path = actions.write(QStringLiteral("play.fountain"), screenplay);
    const qv::Value text = actions.make(QStringLiteral("FountainImporter"))->runWithInput(qv::ValueArray { path }, nullptr)->toArray().first();
    // Exports the one text and gives the path of its file, ready to be an argument of a tool.
    const auto exported = [&](const char* exporter, const char* name) {
        return actions.exporter(QString::fromLatin1(exporter), QString::fromLatin1(name))->runWithInput(qv::ValueArray { text }, nullptr)->toArray().first().toString();
    };
    const QString fdx = exported("FDXExporter", "play.fdx");
    // runTool gives an exit code and the output, or nothing when the tool cannot be used, which
    // ends in the skip message and not in a failure.
    if (auto checked = runTool(QStringLiteral("xmllint"), { QStringLiteral("--noout"), fdx })) {
        EXPECT_EQ(checked->first, 0) << checked->second.toStdString();
    } else {
        std::cout << "[ SKIPPED  ] xmllint is not installed\n";
    }
    const QString rtf = exported("RTFExportAction", "play.rtf");
    if (auto read = runTool(QStringLiteral("pandoc"), { QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"), QStringLiteral("plain"), rtf })) {
        EXPECT_EQ(read->first, 0) << read->second.toStdString();
        // The exit code alone would accept a file read as empty, so a phrase of the script has to
        // come through too.
        EXPECT_TRUE(read->second.contains(QStringLiteral("Anna pours tea."))) << read->second.toStdString();
    } else {
        std::cout << "[ SKIPPED  ] pandoc is not installed\n";
    }
    qv::Ref<QVAction> html = actions.exporter(QStringLiteral("CocoaExportAction"), QStringLiteral("play"));
    // Index 1 is HTML. It also gives the bare name "play" its extension, which the check on the
    // path relies on.
    html->setOption(QStringLiteral("formatIndex"), 1);
    const QString page = html->runWithInput(qv::ValueArray { text }, nullptr)->toArray().first().toString();
    EXPECT_TRUE(page.endsWith(QStringLiteral("play.html")));
    if (auto read = runTool(QStringLiteral("pandoc"), { QStringLiteral("-f"), QStringLiteral("html"), QStringLiteral("-t"), QStringLiteral("plain"), page })) {
        EXPECT_TRUE(read->second.contains(QStringLiteral("Anna pours tea."))) << read->second.toStdString();
    }
    // A book of prose (the writer's screenplay style table carries an empty CSS declaration of its own).
    const QString novel = actions.write(QStringLiteral("novel.rtf"), "{\\rtf1\\ansi Chapter One\\par It was a dark night.\\par}");
    const qv::Value prose = actions.make(QStringLiteral("RTFImportAction"))->runWithInput(qv::ValueArray { novel }, nullptr)->toArray().first();
    const QString epub = actions.exporter(QStringLiteral("EPubExporter"), QStringLiteral("novel.epub"))->runWithInput(qv::ValueArray { prose }, nullptr)->toArray().first().toString();
    // The Debian package installs epubcheck as a jar.
    const QString checker = QStandardPaths::findExecutable(QStringLiteral("epubcheck"));
    // An empty checker path must not reach java as the argument of -jar, so it becomes nullopt and
    // takes the branch of the skip message.
    if (auto checked = checker.isEmpty() ? std::nullopt : runTool(QStringLiteral("java"), { QStringLiteral("-jar"), checker, epub }, 300000)) {
        EXPECT_EQ(checked->first, 0) << checked->second.toStdString();
    } else {
        std::cout << "[ SKIPPED  ] epubcheck is not installed\n";
    }
}

} // namespace
