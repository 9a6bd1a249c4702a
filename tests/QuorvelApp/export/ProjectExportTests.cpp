// The project's export facet: preset files in the settings folder (names, sub-folders, removal, the
// edited mark), the exported text with its own copy of the style sheet and its filled-in attributes, and
// image items that export only from a readable picture inside the working copy.

#include "../../support/BlockingFiles.h"
#include "../document/ProjectTestSupport.h"
#include "ExportTestSupport.h"

#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/model/plugins/ProjectPlugins.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/text/TextStorage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace projecttest;

namespace {

// Tests the export facet of a new, empty project against real files. Presets are followed from a
// record in memory to a property list in the settings folder and back through the list of presets.
// Items are turned into a dictionary that holds a text or a picture together with document
// attributes, or into nothing when they cannot be exported. The helpers put each item under one
// root and write what it needs into the working copy, so a test decides only what differs.
class ProjectExportTest : public ::testing::Test {
protected:
    DataHome home;
    qv::Ref<QuorvelDocument> document = makeEmptyProject<QuorvelDocument>(QStringLiteral("Tide"));
    // Taken from the document, as the root below is, so both must stay declared after it: members
    // are initialised in the order of their declaration.
    ProjectExport& exports = ProjectExport::of(*document);
    qv::Ref<RDFResource> root = document->model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);

    QString settings() const { return document->settingsDirectory(); }

    static qv::Ref<QXExportSettings> preset(const QString& name)
    {
        // The record exists in memory only and has no file until a test adds it or writes it.
        qv::Ref<QXExportSettings> made = qv::make<QXExportSettings>();
        made->setPresetName(name);
        return made;
    }

    qv::Ref<RDFResource> addText(const QString& title, const QString& text) { return exporttest::addText(*document, *root, title, text); }

    qv::Ref<RDFResource> addImage(const QString& title, const QString& icon)
    {
        // The item's own URI is a generated identifier, not a path, so the picture can be found
        // only through the "icon" value.
        qv::Ref<RDFResource> item = document->model()->createResource(RDFResource::uniqueIDForType(QVImageClass), QVImageClass);
        item->setTitle(title);
        // An empty string leaves the value unset altogether, which is what the "no icon" case
        // relies on.
        if (!icon.isEmpty())
            item->setValueForKey(icon, QStringLiteral("icon"));
        root->addItem(item);
        return item;
    }

    static QByteArray png()
    {
        // One test writes these bytes to a file and compares the export with a second call, so the
        // picture has to come out the same each time.
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
};

TEST_F(ProjectExportTest, PresetsTakeTheFirstFreeNamesAndRemovingOneDeletesItsFileAndMarksTheProjectEdited)
{
    // The names expected below hold only if no preset file exists yet.
    ASSERT_TRUE(exports.exportPresets().isEmpty());
    qv::Ref<QXExportSettings> chapters = preset(QStringLiteral("Chapters"));
    qv::Ref<QXExportSettings> book = preset(QStringLiteral("Book"));
    ASSERT_TRUE(exports.addExportPreset(chapters));
    ASSERT_TRUE(exports.addExportPreset(book));
    // The first name has no number and counting starts with the second: "Chapters" gets
    // export-preset.plist and "Book" gets export-preset-1.plist.
    EXPECT_EQ(exports.pathOfExportPreset(*chapters), settings() + QStringLiteral("/export-preset.plist"));
    EXPECT_EQ(exports.pathOfExportPreset(*book), settings() + QStringLiteral("/export-preset-1.plist"));
    EXPECT_TRUE(QFile::exists(settings() + QStringLiteral("/export-preset.plist")));
    EXPECT_TRUE(QFile::exists(settings() + QStringLiteral("/export-preset-1.plist")));
    const QList<qv::Ref<QXExportSettings>> listed = exports.exportPresets();
    ASSERT_EQ(listed.size(), 2);
    // The list does not follow the order of adding: "Book" was added second and comes first.
    EXPECT_EQ(listed[0]->presetName(), QStringLiteral("Book"));
    EXPECT_EQ(listed[1]->presetName(), QStringLiteral("Chapters"));

    // Adding a preset marks the project edited too, so the mark is cleared here to show that the
    // removal sets it again.
    document->updateChangeCount(qv::DocumentChangeType::Cleared);
    exports.removeExportPreset(*chapters);
    EXPECT_FALSE(QFile::exists(settings() + QStringLiteral("/export-preset.plist")));
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_EQ(exports.exportPresets().size(), 1);

    // A record that is not one of the presets changes nothing.
    document->updateChangeCount(qv::DocumentChangeType::Cleared);
    // This new record bears the same name as the preset still listed. Presets are matched by
    // record, not by name; otherwise the file of "Book" would be deleted here.
    exports.removeExportPreset(*preset(QStringLiteral("Book")));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(QFile::exists(settings() + QStringLiteral("/export-preset-1.plist")));

    // The freed name is the next one taken.
    ASSERT_TRUE(exports.addExportPreset(preset(QStringLiteral("Again"))));
    EXPECT_TRUE(QFile::exists(settings() + QStringLiteral("/export-preset.plist")));
    // The mark was cleared before the removal that did nothing, so it can only come from adding
    // "Again".
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(ProjectExportTest, PresetFilesAreFoundBelowTheSettingsFolderAndOthersAreSkipped)
{
    // The folders are made while the path argument is worked out, so they are there when the file
    // is written. The number 7 also shows that the numbers need not be consecutive.
    ASSERT_TRUE(preset(QStringLiteral("Deep"))->writeToFile([&] {
        QDir().mkpath(settings() + QStringLiteral("/old/older"));
        return settings() + QStringLiteral("/old/older/export-preset-7.plist");
    }()));
    ASSERT_TRUE(preset(QStringLiteral("Top"))->writeToFile(settings() + QStringLiteral("/export-preset.plist")));
    // This file and the next hold valid presets, and each breaks one half of the naming rule: here
    // the base name, there the extension.
    ASSERT_TRUE(preset(QStringLiteral("Other name"))->writeToFile(settings() + QStringLiteral("/layout.plist")));
    ASSERT_TRUE(preset(QStringLiteral("Other kind"))->writeToFile(settings() + QStringLiteral("/export-preset.xml")));
    // Here the name fits and the content does not. The file must be passed over without ending the
    // search or adding an empty preset.
    writeFile(settings() + QStringLiteral("/export-preset-2.plist"), "not a property list");
    // Opening a pipe to read waits for a writer, and none ever comes, so a search that opened
    // everything with a fitting name would hang here.
    testsupport::namedPipe(settings() + QStringLiteral("/export-preset-3.plist"));
    // A link is no file of the project, even when it points at a preset.
    const QString outside = home.path() + QStringLiteral("/export-preset.plist");
    // The target is a valid preset and the link's name fits the pattern, so being a link is the
    // only ground for leaving it out.
    ASSERT_TRUE(preset(QStringLiteral("Outside"))->writeToFile(outside));
    ASSERT_TRUE(QFile::link(outside, settings() + QStringLiteral("/export-preset-4.plist")));

    QStringList names;
    for (const qv::Ref<QXExportSettings>& found : exports.exportPresets())
        names.append(found->presetName());
    EXPECT_EQ(names, QStringList({ QStringLiteral("Deep"), QStringLiteral("Top") }));

    // Adding skips every taken name, whatever its file holds.
    qv::Ref<QXExportSettings> added = preset(QStringLiteral("Added"));
    ASSERT_TRUE(exports.addExportPreset(added));
    // The first gap is filled, rather than the number after the highest: the plain name belongs to
    // "Top", 1 is free, and 2, 3 and 4 are in use.
    EXPECT_EQ(exports.pathOfExportPreset(*added), settings() + QStringLiteral("/export-preset-1.plist"));
}

TEST_F(ProjectExportTest, AnExportedTextHasItsOwnStylesheetCopyAndFilledInAttributes)
{
    qv::Ref<RDFResource> item = addText(QStringLiteral("Harbour"), QStringLiteral("The boats came in."));
    item->setValueForKey(QStringLiteral("Arrival at dusk."), QStringLiteral("summary"));
    // A fixed provider makes the author the same on every machine.
    exports.setUserNameProvider([] { return ProjectExport::UserName { QStringLiteral("Ada"), QStringLiteral("Byron") }; });

    std::optional<qv::ValueDictionary> exported = exports.exportableObjectForResource(item);
    ASSERT_TRUE(exported);
    // The typed access gives null for a value of another kind, so the assertion checks the type as
    // well as the presence.
    auto* storage = exported->value(ProjectExport::Key::textStorage).object<qv::TextStorage>();
    ASSERT_TRUE(storage);
    // The file keeps the paragraph's end.
    EXPECT_EQ(storage->string(), QStringLiteral("The boats came in.\n"));
    const qv::ValueDictionary attributes = exported->value(ProjectExport::Key::documentAttributes).toDictionary();
    // The metadata attribute carries the project's model itself, compared by address.
    EXPECT_EQ(attributes.value(QVRDFMetadataDocumentAttribute).objectPointer(), document->model().get());
    EXPECT_EQ(attributes.value(NSTitleDocumentAttribute).toString(), QStringLiteral("Harbour"));
    EXPECT_EQ(attributes.value(NSAuthorDocumentAttribute).toString(), QStringLiteral("Ada Byron"));
    // The comment attribute is filled from the item's "summary" value set above.
    EXPECT_EQ(attributes.value(NSCommentDocumentAttribute).toString(), QStringLiteral("Arrival at dusk."));

    auto* copy = attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    // This is the project's own text for the same item, which the export must leave untouched.
    qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(item->URL());
    ASSERT_TRUE(copy && text && text->stylesheet());
    EXPECT_NE(copy, text->stylesheet());
    auto* used = storage->attribute(QVParagraphStyleAttributeName, 0).object<QVStyle>();
    ASSERT_TRUE(used);
    // A copied sheet is not enough. If the paragraphs still pointed at the project's styles, an
    // exporter that changed a style would change the project.
    EXPECT_EQ(used, copy->styleForName(used->styleName()).get()) << "the exported text refers to the copy's style";
    // Changes a style through the exported text, as an exporter might; the checks below look for
    // the effect in the project.
    used->setDisplayName(QStringLiteral("Renamed by an exporter"));
    EXPECT_TRUE(text->stylesheet()->styleForDisplayName(QStringLiteral("Body Text")));
    EXPECT_FALSE(text->stylesheet()->styleForDisplayName(QStringLiteral("Renamed by an exporter")));
    // The sheet and the paragraph are checked separately, since the text holds its own reference
    // to a style.
    auto* projectStyle = text->textStorage()->attribute(QVParagraphStyleAttributeName, 0).object<QVStyle>();
    ASSERT_TRUE(projectStyle);
    EXPECT_EQ(projectStyle->displayName(), QStringLiteral("Body Text"));
}

TEST_F(ProjectExportTest, AnAuthorNeedsBothNamesAndATextsOwnAttributesAreKept)
{
    qv::Ref<RDFResource> item = addText(QStringLiteral("Harbour"), QStringLiteral("Gulls."));
    struct Case {
        QString first, last, author;
    };
    // One name alone gives no author, not a half-filled one. Qt treats null and empty strings as
    // equal, so these rows accept an empty attribute as well as an absent one.
    for (const Case& c : { Case { QStringLiteral("Ada"), QString(), QString() }, Case { QString(), QStringLiteral("Byron"), QString() },
             Case { QStringLiteral("Ada"), QStringLiteral("Byron"), QStringLiteral("Ada Byron") } }) {
        exports.setUserNameProvider([&] { return ProjectExport::UserName { c.first, c.last }; });
        std::optional<qv::ValueDictionary> exported = exports.exportableObjectForResource(item);
        ASSERT_TRUE(exported);
        EXPECT_EQ(exported->value(ProjectExport::Key::documentAttributes).toDictionary().value(NSAuthorDocumentAttribute).toString(), c.author)
            << c.first.toStdString() << "|" << c.last.toStdString();
    }

    qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(item->URL());
    ASSERT_TRUE(text);
    // Starts from the attributes the text already has, because the dictionary is set back as a
    // whole.
    qv::ValueDictionary own = text->documentAttributes();
    own.insert(NSAuthorDocumentAttribute, QStringLiteral("M. Shelley"));
    own.insert(NSTitleDocumentAttribute, QStringLiteral("Gulls, a poem"));
    text->setDocumentAttributes(own);
    const qv::ValueDictionary attributes = exports.exportableObjectForResource(item)->value(ProjectExport::Key::documentAttributes).toDictionary();
    EXPECT_EQ(attributes.value(NSAuthorDocumentAttribute).toString(), QStringLiteral("M. Shelley"));
    // The text's own title wins over the item's title, "Harbour", which is only a fallback.
    EXPECT_EQ(attributes.value(NSTitleDocumentAttribute).toString(), QStringLiteral("Gulls, a poem"));
    // This item has no summary, so the key is left out entirely instead of being present with an
    // empty text.
    EXPECT_FALSE(attributes.contains(NSCommentDocumentAttribute));
}

TEST_F(ProjectExportTest, AnImageExportsOnlyFromAReadablePictureInsideTheProject)
{
    const QString images = document->temporaryDirectory() + QStringLiteral("/images");
    writeFile(images + QStringLiteral("/map.png"), png());
    writeFile(images + QStringLiteral("/broken.png"), "not a picture");
    // A perfectly good picture, so that only its place outside the working copy can be the reason
    // for refusing it.
    writeFile(home.path() + QStringLiteral("/elsewhere.png"), png());
    QDir().mkpath(images);
    testsupport::namedPipe(images + QStringLiteral("/pipe.png"));

    qv::Ref<RDFResource> map = addImage(QStringLiteral("Map"), QUrl::fromLocalFile(images + QStringLiteral("/map.png")).toString());
    std::optional<qv::ValueDictionary> exported = exports.exportableObjectForResource(map);
    ASSERT_TRUE(exported);
    // The data is compared with the complete encoded PNG, not with decoded pixels.
    EXPECT_EQ(exported->value(ProjectExport::Key::image).toData(), png());
    EXPECT_EQ(exported->value(ProjectExport::Key::url).toUrl(), QUrl::fromLocalFile(images + QStringLiteral("/map.png")));
    EXPECT_EQ(exported->value(ProjectExport::Key::documentAttributes).toDictionary().value(NSTitleDocumentAttribute).toString(), QStringLiteral("Map"));

    struct Case {
        const char* name;
        QString icon;
    };
    // Each row makes a new item that differs only in its icon, and each must give no dictionary at
    // all. An export that tried to read the pipe would show up as a test that hangs.
    for (const Case& c : { Case { "no icon", QString() }, Case { "not a picture", QUrl::fromLocalFile(images + QStringLiteral("/broken.png")).toString() },
             Case { "outside the project", QUrl::fromLocalFile(home.path() + QStringLiteral("/elsewhere.png")).toString() },
             Case { "a named pipe", QUrl::fromLocalFile(images + QStringLiteral("/pipe.png")).toString() },
             Case { "missing", QUrl::fromLocalFile(images + QStringLiteral("/gone.png")).toString() } })
        EXPECT_FALSE(exports.exportableObjectForResource(addImage(QStringLiteral("Picture"), c.icon))) << c.name;
}

TEST_F(ProjectExportTest, OtherItemsExportOnlyThroughTheObjectProvider)
{
    qv::Ref<RDFResource> character = document->model()->createResource(RDFResource::uniqueIDForType(QVCharacterClass), QVCharacterClass);
    root->addItem(character);
    // Up to here the test has set no provider and has not called updatePlugins(), and a character
    // has no text file or picture to fall back on.
    EXPECT_FALSE(exports.exportableObjectForResource(character));
    QString basePath;
    // The closure stands in for a plug-in. A plain string is enough as its text, because the test
    // checks only that a result comes back and which folder was passed.
    exports.setObjectProvider([&](const RDFResource&, const QString& base) {
        basePath = base;
        return std::optional<qv::ValueDictionary>(qv::ValueDictionary { { ProjectExport::Key::textStorage, QStringLiteral("sheet") } });
    });
    ASSERT_TRUE(exports.exportableObjectForResource(character));
    EXPECT_EQ(basePath, document->temporaryDirectory());
}

TEST_F(ProjectExportTest, EverySheetKindExportsAsItsSheetsTextThroughTheProgramsPlugins)
{
    // No provider of the test's own: the one the program installs when it starts.
    ASSERT_TRUE(ProjectExport::hasPluginObjectProvider());
    // Must come before the plug-ins are asked for, so that they work on this project's model.
    ProjectPlugins::of(*document).updatePlugins();
    for (const QString& type : { QVCharacterClass, QVSettingClass, QVPlotPointClass, QVSectionSheetClass }) {
        SCOPED_TRACE(type.toStdString());
        qv::RefPtr<QVPlugin> plugin = ProjectPlugins::of(*document).pluginForType(type);
        ASSERT_TRUE(plugin);
        qv::RefPtr<RDFResource> sheet = plugin->makeResourceOfType(type, false);
        ASSERT_TRUE(sheet);
        root->addItem(*sheet);
        // The title is given after the plug-in has made the item, so the exported sheet has to
        // show the item's present title and not the one it began with.
        sheet->setTitle(QStringLiteral("Wren Halloway"));
        std::optional<qv::ValueDictionary> exported = exports.exportableObjectForResource(*sheet);
        ASSERT_TRUE(exported);
        // The provider has to deliver a real text storage here; a plain string, as in the test
        // above, would give null.
        auto* text = exported->value(ProjectExport::Key::textStorage).object<qv::TextStorage>();
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->string().contains(QStringLiteral("Wren Halloway"))) << text->string().toStdString();
    }
}

} // namespace
