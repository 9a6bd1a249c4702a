/*
 * Exercises the action registry from listing bundles to running an import and an export. Each test
 * builds a fixture in a temporary folder, writes action descriptions or registers converters as it
 * needs, and only then creates a registry over them. Lookups are checked by the identifier of the
 * bundle that was chosen, or by the error when none fits. Preferences travel between registries
 * through the fixture's shared defaults, and the last test feeds the importer's result straight
 * into an exporter.
 */
#include "QVWP/actions/QVActionRegistry.h"

#include "QVWP/actions/QVConverterActions.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A registry over its own converters, action folder and defaults file.
struct RegistryFixture {
    // Must stay the first member: members are initialised in order of declaration, and the path of
    // the defaults file is built from this folder. Being destroyed last, it also removes its files
    // only after the other members are gone.
    QTemporaryDir folder;
    QVConverterRegistry converters;
    qv::Ref<qv::UserDefaults> defaults = qv::make<qv::UserDefaults>(folder.filePath(QStringLiteral("defaults.plist")));

    QString actions() const { return folder.filePath(QStringLiteral("Automator")); }

    // An action description below the folder; `principal` names a built-in class or nothing.
    void addBundle(const QString& relativeFolder, const QString& identifier, const QStringList& accepts, const QStringList& provides,
        const QString& principal = QStringLiteral("QVConverterImportAction"))
    {
        // The relative folder may have several levels, as in "a/One.action"; mkpath creates the
        // missing parents, the actions folder included.
        const QString path = QDir(actions()).filePath(relativeFolder);
        // A failed ASSERT returns from this helper only. The calling test goes on without the
        // bundle and will most likely fail again at its own expectations.
        ASSERT_TRUE(QDir().mkpath(path));
        // The display name is the last dotted part of the identifier, so "com.example.one" is
        // named "one".
        QJsonObject description {
            { QStringLiteral("CFBundleIdentifier"), identifier },
            { QStringLiteral("AMName"), identifier.section(QLatin1Char('.'), -1) },
            { QStringLiteral("AMAccepts"), QJsonObject { { QStringLiteral("Types"), QJsonArray::fromStringList(accepts) } } },
            { QStringLiteral("AMProvides"), QJsonObject { { QStringLiteral("Types"), QJsonArray::fromStringList(provides) } } },
            { QStringLiteral("NSPrincipalClass"), principal },
        };
        QFile file(QDir(path).filePath(QStringLiteral("description.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // There is no explicit close: the QFile destructor closes and flushes the file on return,
        // before a test goes on to create its registry.
        file.write(QJsonDocument(description).toJson());
    }

    // Each call makes a new registry over the same converters, folder and defaults, so a second
    // one in the same test can show what the first has stored. Tests that need bundles add them
    // before this call.
    QVActionRegistry registry() { return QVActionRegistry(converters, actions(), *defaults); }
};

// Keeps the order of the bundles, so that one comparison checks both which bundles are there and
// their precedence.
QStringList identifiers(const QList<qv::Ref<QVActionBundle>>& bundles)
{
    QStringList list;
    for (const auto& bundle : bundles)
        list.append(bundle->bundleIdentifier);
    return list;
}

// A null action gives an empty string, so a failed lookup shows up as an ordinary mismatch and not
// as a null dereference.
QString identifierOf(const qv::RefPtr<QVAction>& action)
{
    return action ? action->bundle().bundleIdentifier : QString();
}

TEST(QVActionRegistryTests, BuiltInConvertersComeFirstAndTheLastDuplicateWins)
{
    RegistryFixture f;
    // Having a reader for public.rtf is enough for the built-in import action to be listed. The
    // reader itself can fail on every input, because this test never runs an import.
    f.converters.registerReader(QStringLiteral("public.rtf"), [](const QByteArray&) -> qv::Result<QVConverterRegistry::ReadResult> { return qv::failure(qv::Error(QVConverterErrorDomain, QVConverterRegistry::ReadFailed, QStringLiteral("unread"))); });
    f.addBundle(QStringLiteral("a/One.action"), QStringLiteral("com.example.one"), { QStringLiteral("public.rtf") }, { QVQuorvelContentUTI });
    f.addBundle(QStringLiteral("b/Two.action"), QStringLiteral("com.example.two"), { QStringLiteral("public.rtf") }, { QVQuorvelContentUTI });
    // Repeats the identifier of One.action but accepts another type, so the accepted types tell
    // which of the two was kept.
    f.addBundle(QStringLiteral("c/Again.action"), QStringLiteral("com.example.one"), { QStringLiteral("public.html") }, { QVQuorvelContentUTI });
    // Must not appear in the list: its folder name ends in ".actions", where the others end in
    // ".action".
    f.addBundle(QStringLiteral("d/NotABundle.actions"), QStringLiteral("com.example.ignored"), {}, {});
    QVActionRegistry registry = f.registry();
    // "two" comes before "one" because the first bundle called "one" has given way to the later
    // one, which stands at its own place after "two".
    EXPECT_EQ(identifiers(registry.allActionBundles()),
        (QStringList { QStringLiteral("com.quorvel.Automator.RTFImportAction"), QStringLiteral("com.example.two"), QStringLiteral("com.example.one") }));
    // The html type proves that the survivor is c/Again.action and not a/One.action.
    EXPECT_EQ(registry.allActionBundles().last()->acceptedTypes, QStringList { QStringLiteral("public.html") });
}

TEST(QVActionRegistryTests, PreferredImporterByTypeAndPreference)
{
    RegistryFixture f;
    // No converter is registered in this test, so the added bundles are the only candidates for
    // this type.
    const QString rtf = QStringLiteral("public.rtf");
    f.addBundle(QStringLiteral("1.action"), QStringLiteral("com.example.first"), { rtf, QStringLiteral("public.plain-text") }, { QVQuorvelContentUTI });
    f.addBundle(QStringLiteral("2.action"), QStringLiteral("com.example.second"), { rtf }, { QVQuorvelContentUTI });
    f.addBundle(QStringLiteral("3.action"), QStringLiteral("com.example.markdown"), { QStringLiteral("net.daringfireball.markdown") }, { QVQuorvelContentUTI });
    // The description is complete apart from its class, which does not exist. The bundle can
    // therefore be listed, but no action can be made from it.
    f.addBundle(QStringLiteral("4.action"), QStringLiteral("com.example.broken"), { QStringLiteral("public.html") }, { QVQuorvelContentUTI }, QStringLiteral("NoSuchClass"));
    QVActionRegistry registry = f.registry();

    // Two importers, the default preference names neither: the first found.
    EXPECT_EQ(identifierOf(registry.preferredActionForConversionFromUTI(rtf)), QStringLiteral("com.example.first"));
    // The identifier comes first and the type second. Both are strings, so swapping them would
    // still compile.
    registry.setPreferredImporterIdentifier(QStringLiteral("com.example.second"), rtf);
    EXPECT_EQ(identifierOf(registry.preferredActionForConversionFromUTI(rtf)), QStringLiteral("com.example.second"));
    // One importer: a stored preference for another bundle is not consulted.
    registry.setPreferredImporterIdentifier(QStringLiteral("com.example.gone"), QStringLiteral("net.daringfireball.markdown"));
    EXPECT_EQ(identifierOf(registry.preferredActionForConversionFromUTI(QStringLiteral("net.daringfireball.markdown"))), QStringLiteral("com.example.markdown"));
    // No importer of its own: a Fountain file is plain text, which "first" imports.
    EXPECT_EQ(identifierOf(registry.preferredActionForConversionFromUTI(QStringLiteral("com.quoteunquoteapps.fountain"))), QStringLiteral("com.example.first"));
    // Nothing to stand in, or a bundle that makes no action: nothing, and a clear error.
    for (const QString& type : { QStringLiteral("public.png"), QStringLiteral("public.html") }) {
        // Declared inside the loop so that the second type cannot pass on an error left over from
        // the first.
        qv::Error error;
        EXPECT_FALSE(registry.importActionForType(type, &error)) << type.toStdString();
        // Both kinds of failure share one description; the type that was asked for is found only
        // in the failure reason.
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("An importer for this format is not registered with Quorvel."));
        EXPECT_TRUE(error.localizedFailureReason().contains(type));
    }
    // Types come in bundle order and, within a bundle, in the order it accepts them. public.rtf is
    // listed once although two bundles accept it, and public.html is listed although its bundle
    // makes no action.
    EXPECT_EQ(registry.importableUTIs(), (QStringList { rtf, QStringLiteral("public.plain-text"), QStringLiteral("net.daringfireball.markdown"), QStringLiteral("public.html") }));
}

TEST(QVActionRegistryTests, ExportHasNoFallbackToMoreGeneralTypes)
{
    RegistryFixture f;
    f.addBundle(QStringLiteral("1.action"), QStringLiteral("com.example.text"), { QVQuorvelContentUTI }, { QStringLiteral("public.plain-text") }, QStringLiteral("QVConverterExportAction"));
    QVActionRegistry registry = f.registry();
    EXPECT_EQ(identifierOf(registry.preferredActionForConversionToUTI(QStringLiteral("public.plain-text"))), QStringLiteral("com.example.text"));
    qv::Error error;
    // The only exporter writes plain text, and it must not stand in for Markdown. Import is
    // different: there a Fountain file may fall back to the plain text importer.
    EXPECT_FALSE(registry.exportActionForType(QStringLiteral("net.daringfireball.markdown"), &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Export failed. An exporter for this format is not registered with Quorvel."));
    // The target can also be given as a file URL. Here the .txt name leads to the same plain text
    // exporter.
    EXPECT_EQ(identifierOf(registry.actionForConversionFromUTI(QVQuorvelContentUTI, QUrl::fromLocalFile(QStringLiteral("/x/notes.txt")))), QStringLiteral("com.example.text"));
}

TEST(QVActionRegistryTests, PreferencesPersistWholeAndStartFromDefaults)
{
    RegistryFixture f;
    {
        // The inner scope ends this registry's life before the next one is made, so what the
        // second one reports has to come from the defaults.
        QVActionRegistry registry = f.registry();
        EXPECT_EQ(registry.preferredImporterIdentifierForUTI(QStringLiteral("public.rtf")), QStringLiteral("com.quorvel.Automator.RTFImportAction"));
        EXPECT_EQ(registry.preferredExporterIdentifierForUTI(QStringLiteral("public.rtf")), QStringLiteral("com.quorvel.Automator.RTFExportAction"));
        registry.setPreferredExporterIdentifier(QStringLiteral("com.example.html"), QStringLiteral("public.html"));
        // Stores an empty identifier, which is a choice of its own and not the same as having no
        // entry.
        registry.setPreferredImporterIdentifier(QString(), QStringLiteral("public.rtf"));
    }
    // One exporter was set, yet two entries are stored: the default for public.rtf is written
    // along with the new one for public.html.
    EXPECT_EQ(f.defaults->dictionaryForKey(QVPreferredExportersKey).size(), 2);
    QVActionRegistry reread = f.registry();
    EXPECT_EQ(reread.preferredExporterIdentifierForUTI(QStringLiteral("public.html")), QStringLiteral("com.example.html"));
    EXPECT_EQ(reread.preferredExporterIdentifierForUTI(QStringLiteral("public.rtf")), QStringLiteral("com.quorvel.Automator.RTFExportAction"));
    // The stored empty identifier wins over the built-in default that the first registry reported
    // for this type.
    EXPECT_TRUE(reread.preferredImporterIdentifierForUTI(QStringLiteral("public.rtf")).isEmpty());
}

TEST(QVActionRegistryTests, TypesExtensionsAndDisplayNames)
{
    // Extensions match whatever their case, and an unknown one gives an empty type.
    const std::pair<const char*, const char*> extensions[] = {
        { "FoUnTaIn", "com.quoteunquoteapps.fountain" },
        { "fountain", "com.quoteunquoteapps.fountain" },
        { "rtf", "public.rtf" },
        { "nosuchextension", "" },
    };
    for (const auto& [extension, type] : extensions)
        EXPECT_EQ(QVActionRegistry::UTIForExtension(QString::fromUtf8(extension)), QString::fromUtf8(type)) << extension;
    RegistryFixture f;
    QVActionRegistry registry = f.registry();
    EXPECT_EQ(registry.displayNameForUTI(QStringLiteral("public.rtf")), QStringLiteral("Rich Text Format (.rtf)"));
    // The name shows a single extension, the first of the list checked below: "md" and not
    // "markdown".
    EXPECT_EQ(registry.displayNameForUTI(QStringLiteral("net.daringfireball.markdown")), QStringLiteral("Markdown document (.md)"));
    EXPECT_EQ(QVActionRegistry::extensionsForUTI(QStringLiteral("net.daringfireball.markdown")), (QStringList { QStringLiteral("md"), QStringLiteral("markdown") }));
}

TEST(QVActionRegistryTests, ConverterActionsImportAndExportThroughTheConverters)
{
    RegistryFixture f;
    QVConverterRegistry::registerStandardConverters(f.converters);
    QVActionRegistry registry = f.registry();
    const QString source = f.folder.filePath(QStringLiteral("in.rtf"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // On disk this reads {\rtf1\ansi Hello {\b bold}.}; the doubled backslashes are C++ escapes.
    // The braces and control words are markup, which leaves "Hello bold." as the text.
    file.write("{\\rtf1\\ansi Hello {\\b bold}.}");
    // Closing flushes the text to disk, which has to happen before the importer opens the same
    // path.
    file.close();

    qv::RefPtr<QVAction> importer = registry.importActionForType(QStringLiteral("public.rtf"), nullptr);
    ASSERT_TRUE(importer);
    qv::Error error;
    // Input and output are both arrays: a path goes in, and a dictionary holding the text comes
    // out as the first element.
    std::optional<qv::Value> imported = importer->runWithInput(qv::ValueArray { source }, &error);
    ASSERT_TRUE(imported) << error.message().toStdString();
    const qv::ValueDictionary result = imported->toArray().first().toDictionary();
    const auto* text = result.value(QVActionTextStorageKey).object<qv::AttributedString>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("Hello bold."));

    qv::RefPtr<QVAction> exporter = registry.exportActionForType(QStringLiteral("org.idpf.epub-container"), nullptr);
    ASSERT_TRUE(exporter);
    exporter->parameters().insert(QStringLiteral("newFileFolderPath"), f.folder.path());
    // The expected path below is book.epub directly in the chosen folder, so the leading "../"
    // must not move the file up a level.
    exporter->parameters().insert(QStringLiteral("newFileName"), QStringLiteral("../book"));
    // The dictionary from the import is passed on unchanged, so importer and exporter have to
    // agree on its keys.
    std::optional<qv::Value> written = exporter->runWithInput(qv::ValueArray { result }, &error);
    ASSERT_TRUE(written) << error.message().toStdString();
    ASSERT_EQ(written->toArray().size(), 1);
    EXPECT_EQ(written->toArray().first().toString(), f.folder.filePath(QStringLiteral("book.epub")));
    QFile book(written->toArray().first().toString());
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    // 58 bytes are a 30-byte ZIP local file header, the 8 letters of "mimetype" and the 20 of
    // "application/epub+zip". The match holds only if that entry comes first, uncompressed and
    // without an extra field.
    EXPECT_TRUE(book.read(58).endsWith("mimetypeapplication/epub+zip"));

    // A missing file is an error, not an empty text.
    EXPECT_FALSE(importer->runWithInput(qv::ValueArray { f.folder.filePath(QStringLiteral("missing.rtf")) }, &error));
    // The message has to name the file, so that a user can tell which input failed.
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("missing.rtf")));
}

} // namespace
