// Export as a Scrivener project: the three top-level folders, the checked items in "Research" (a partly
// checked folder left out), comments carried as "scrivcmt://" links and a links file, an image's own
// bytes, and the package on disk.

#include "EditionExportTestSupport.h"
#include "ExportTestSupport.h"

#include "QuorvelApp/window/export/QXScrivenerExportController.h"
#include "QuorvelApp/model/plugins/ProjectPlugins.h"

#include "QVWP/converters/scrivener/QXScrivenerLinksFile.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/RegularFile.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using editiontest::EditionFixture;

// Lists the direct children only, in binder order. A text inside a folder doesn't show up in the
// list of the folder's parent, so nested levels are checked with a call of their own.
QStringList titlesOf(const QXScrivenerBinderItem& item)
{
    QStringList titles;
    for (const QXScrivenerBinderItem::Ptr& child : item.children())
        titles.append(child->title());
    return titles;
}

// Tests add items to the project, check some of them with `choose`, and then either call
// `buildBinder` to look at the tree in memory or `exportToURL` to write the package as well. One
// controller lasts for the whole test, so a second export also shows whether anything is left over
// from the first.
class ScrivenerExportTest : public EditionFixture {
protected:
    qv::Ref<QXScrivenerExportController> controller = qv::make<QXScrivenerExportController>(document.ptr());
    QTemporaryDir out;

    // The root's export tree, each item checked as `states` says by title (others off).
    void choose(const QMap<QString, qint64>& states)
    {
        QList<qv::Ref<QXExportItem>> items = ProjectExport::of(*document).rootExportItems();
        // A lambda can't call itself by name unless it is held in a variable, hence the
        // `std::function` captured by reference.
        const std::function<void(const QList<qv::Ref<QXExportItem>>&)> apply = [&](const QList<qv::Ref<QXExportItem>>& list) {
            for (const qv::Ref<QXExportItem>& item : list) {
                // Titles are the keys, so items used in one test need different titles. A title
                // missing from the map is turned off, which makes each call replace the whole
                // selection.
                item->setSelectionState(states.value(item->title(), QXExportItem::Off));
                // Children are visited whatever the state of their folder, so a text can be On
                // inside a folder that is Mixed, as "Kept" is in "Loose".
                apply(item->children());
            }
        };
        apply(items);
        controller->setExportableItems(items);
    }
    // A text of the working copy with a comment over each of the ranges.
    qv::Ref<RDFResource> commentedText(const QString& title, const QString& string, const QList<std::pair<qv::Range, QString>>& comments)
    {
        qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
        qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
        // Replacing the empty range at 0 inserts the string into the new storage, styled with the
        // sheet that is also saved with the file.
        storage->replaceCharactersInRange(qv::Range(0, 0), string, sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes());
        for (const auto& [range, comment] : comments) {
            // Each comment gets a marker with a new UUID, and the marker is stored as an attribute
            // over the range it names. A range is a start and a length: in "Rain fell on the
            // town." { 17, 4 } covers characters 17 to 20, "town".
            qv::Ref<QXTextMarker> marker = qv::make<QXTextMarker>(range);
            marker->setTextMarkerType(QXTextMarker::Comment);
            marker->setIdentifier(QUuid::createUuid().toString(QUuid::WithoutBraces));
            marker->setRepresentedObject(qv::Value(comment));
            storage->addAttribute(QXTextMarkerAttributeName, qv::Value(marker), range);
        }
        // The text is written out as a file, so the export has to find the comments in stored data
        // and not in the storage built here.
        std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(storage, { 0, storage->length() },
            qv::ValueDictionary { { QVStylesheetDocumentAttribute, qv::Value(sheet) } });
        // This is an EXPECT because an ASSERT can only be used in a function that returns nothing.
        // If the conversion fails, an empty file is written and the test is already marked as
        // failed.
        EXPECT_TRUE(data);
        const QString path = document->temporaryDirectory() + QStringLiteral("/notes/") + title + QStringLiteral(".xml");
        projecttest::writeFile(path, data.value_or(QByteArray()));
        qv::Ref<RDFResource> item = document->model()->createResource(RDFResource::URIForPath(path), QVNoteClass);
        item->setTitle(title);
        root->addItem(item);
        return item;
    }
};

// Two checked texts, one in a checked folder; a partly checked folder; the draft and trash stay empty.
TEST_F(ScrivenerExportTest, TheCheckedItemsGoToResearchBesideAnEmptyDraftAndTrash)
{
    exporttest::addText(*document, *root, QStringLiteral("Prologue"), QStringLiteral("Once."));
    qv::Ref<RDFResource> act = exporttest::addFolder(*document, *root, QStringLiteral("Act"));
    exporttest::addText(*document, *act, QStringLiteral("Scene"), QStringLiteral("Twice."));
    qv::Ref<RDFResource> loose = exporttest::addFolder(*document, *root, QStringLiteral("Loose"));
    exporttest::addText(*document, *loose, QStringLiteral("Kept"), QStringLiteral("Thrice."));
    exporttest::addText(*document, *loose, QStringLiteral("Dropped"), QStringLiteral("Never."));
    // The folder's "summary" is what comes out as the synopsis of its binder item below.
    act->setValueForKey(qv::Value(QStringLiteral("Where it turns")), QStringLiteral("summary"));
    // "Dropped" isn't listed and is therefore off, which is why "Loose" is Mixed. "Kept" is On,
    // yet it must not appear in "Research" either: it stays out with its folder.
    choose({ { "Prologue", QXExportItem::On }, { "Act", QXExportItem::On }, { "Scene", QXExportItem::On }, { "Loose", QXExportItem::Mixed }, { "Kept", QXExportItem::On } });
    controller->buildBinder();

    // The identifiers "0", "1" and "2" belong to the top-level folders, so the first exported item
    // gets "3", which the test of the links file relies on.
    const struct {
        const QXScrivenerBinderItem::Ptr& folder;
        const char* title;
        const char* type;
        const char* identifier;
    } tops[] = {
        { controller->draftFolder(), "Draft", "DraftFolder", "0" },
        { controller->researchFolder(), "Research", "ResearchFolder", "1" },
        { controller->trashFolder(), "Trash", "TrashFolder", "2" },
    };
    for (const auto& top : tops) {
        ASSERT_TRUE(top.folder) << top.title;
        EXPECT_EQ(top.folder->title(), QString::fromUtf8(top.title));
        EXPECT_EQ(top.folder->type(), QString::fromUtf8(top.type));
        EXPECT_EQ(top.folder->identifier(), QString::fromUtf8(top.identifier));
    }
    EXPECT_TRUE(controller->draftFolder()->children().isEmpty());
    EXPECT_TRUE(controller->trashFolder()->children().isEmpty());
    EXPECT_EQ(titlesOf(*controller->researchFolder()), (QStringList { "Prologue", "Act" }));
    // `exportedAct` and `scene` refer to items owned by the current binder. They are not used
    // after the second `buildBinder` below, which puts new folders in its place.
    const QXScrivenerBinderItem& exportedAct = *controller->researchFolder()->children().at(1);
    EXPECT_EQ(exportedAct.type(), QXScrivenerBinderItemFolderType);
    EXPECT_EQ(exportedAct.synopsis(), QStringLiteral("Where it turns"));
    EXPECT_EQ(titlesOf(exportedAct), (QStringList { "Scene" }));
    const QXScrivenerBinderItem& scene = *exportedAct.children().first();
    EXPECT_EQ(scene.type(), QXScrivenerBinderItemTextType);
    ASSERT_TRUE(scene.fileWrapper());
    // Only the start of the RTF and the words are checked, so changes in fonts or styles don't
    // break the test.
    EXPECT_TRUE(scene.fileWrapper()->regularFileContents().startsWith("{\\rtf1"));
    EXPECT_TRUE(scene.fileWrapper()->regularFileContents().contains("Twice."));
    EXPECT_TRUE(scene.comments().isEmpty());
    // A text without comments has no links file at all, not an empty one.
    EXPECT_FALSE(scene.commentsFileWrapper());

    // Another export starts from fresh folders.
    choose({ { "Prologue", QXExportItem::On } });
    controller->buildBinder();
    EXPECT_EQ(titlesOf(*controller->researchFolder()), (QStringList { "Prologue" }));
}

// Characters export as texts with their sheets' words; an item with nothing to write stops the export,
// named, before any package is written.
TEST_F(ScrivenerExportTest, SheetsBecomeTextsAndAnItemWithNothingToWriteIsNamedBeforeThePackage)
{
    // The plugins are updated before one is asked for by type in the loop below.
    ProjectPlugins::of(*document).updatePlugins();
    qv::Ref<RDFResource> cast = exporttest::addFolder(*document, *root, QStringLiteral("Characters"));
    for (const QString& name : { QStringLiteral("Ada Quill"), QStringLiteral("Bram Tolle") }) {
        qv::RefPtr<RDFResource> character = ProjectPlugins::of(*document).pluginForType(QVCharacterClass)->makeResourceOfType(QVCharacterClass, false);
        ASSERT_TRUE(character);
        character->setTitle(name);
        cast->addItem(*character);
    }
    choose({ { "Characters", QXExportItem::On }, { "Ada Quill", QXExportItem::On }, { "Bram Tolle", QXExportItem::On } });
    const QString target = out.filePath(QStringLiteral("Cast.scriv"));
    // There is no `buildBinder` call here: `exportToURL` builds the binder itself, and
    // `researchFolder` can be read afterwards.
    ASSERT_TRUE(controller->exportToURL(target));
    const QXScrivenerBinderItem& exported = *controller->researchFolder()->children().first();
    ASSERT_EQ(titlesOf(exported), (QStringList { "Ada Quill", "Bram Tolle" }));
    for (const QXScrivenerBinderItem::Ptr& character : exported.children()) {
        EXPECT_EQ(character->type(), QXScrivenerBinderItemTextType);
        ASSERT_TRUE(character->fileWrapper()) << character->title().toStdString();
        // The title is looked for as plain bytes in the RTF. That works because both names are
        // ASCII, which RTF writes unchanged.
        EXPECT_TRUE(character->fileWrapper()->regularFileContents().contains(character->title().toUtf8()));
    }

    // The package of the first export is a folder. It has to go, or the last check would find it
    // and say nothing about the second export.
    QDir(target).removeRecursively();
    // The path was never written, so this note has a title and a place in the project but no text
    // to export.
    qv::Ref<RDFResource> lost = document->model()->createResource(RDFResource::URIForPath(document->temporaryDirectory() + QStringLiteral("/notes/gone.xml")), QVNoteClass);
    lost->setTitle(QStringLiteral("Lost Chapter"));
    cast->addItem(lost);
    // The export items are fetched again inside `choose`, so the note just added is among them.
    // The two characters stay checked to show that one bad item stops the good ones too.
    choose({ { "Characters", QXExportItem::On }, { "Ada Quill", QXExportItem::On }, { "Bram Tolle", QXExportItem::On }, { "Lost Chapter", QXExportItem::On } });
    const qv::Result<void> result = controller->exportToURL(target);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().localizedFailureReason(), QStringLiteral("“Lost Chapter” cannot be exported in this format. Nothing was exported."));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(ScrivenerExportTest, TwoCommentsBecomeTwoLinksAndALinksFile)
{
    // The first range covers "Rain" and the second "town". They are given in text order, and the
    // binder item must list its comments in that order.
    commentedText(QStringLiteral("Marked"), QStringLiteral("Rain fell on the town."), { { { 0, 4 }, QStringLiteral("Too wet?") }, { { 17, 4 }, QStringLiteral("Which town?") } });
    choose({ { "Marked", QXExportItem::On } });
    controller->buildBinder();
    ASSERT_EQ(controller->researchFolder()->children().size(), 1);
    const QXScrivenerBinderItem& marked = *controller->researchFolder()->children().first();
    ASSERT_EQ(marked.comments().size(), 2);
    QStringList texts;
    for (const QXScrivenerComment& comment : marked.comments())
        texts.append(comment.attributedString()->string());
    EXPECT_EQ(texts, (QStringList { "Too wet?", "Which town?" }));
    EXPECT_EQ(marked.comments().at(0).range(), qv::Range(0, 4));
    EXPECT_EQ(marked.comments().at(1).range(), qv::Range(17, 4));

    // The links name the comments (a URL's host is in lower case; identifiers compare without case).
    const auto linksOf = [](const QXScrivenerBinderItem& item) {
        // An EXPECT, since this lambda returns a value. If the wrapper is missing, the text below
        // is empty and the list comes back empty.
        EXPECT_TRUE(item.fileWrapper());
        QStringList linked;
        const QString rtf = item.fileWrapper() ? QString::fromLatin1(item.fileWrapper()->regularFileContents()) : QString();
        // The match stops at the first character that is neither a hex digit nor a hyphen, so the
        // quote or brace that ends the link is left out.
        for (const QRegularExpressionMatch& match : QRegularExpression(QStringLiteral("scrivcmt://([0-9A-Fa-f-]+)")).globalMatch(rtf))
            linked.append(match.captured(1).toLower());
        return linked;
    };
    const auto identifiersOf = [](const QXScrivenerBinderItem& item) {
        QStringList identifiers;
        for (const QXScrivenerComment& comment : item.comments())
            identifiers.append(comment.identifier().toLower());
        return identifiers;
    };
    // Comparing whole lists checks the number and the order as well: one link for each comment, in
    // the order of the comments.
    EXPECT_EQ(linksOf(marked), identifiersOf(marked));
    // `value` gives an empty string past the end of the list, so two missing identifiers would be
    // equal and fail here too.
    EXPECT_NE(identifiersOf(marked).value(0), identifiersOf(marked).value(1));

    // On disk: the text as "<id>.rtf" beside its "<id>.links" holding both comments.
    ASSERT_TRUE(controller->exportToURL(out.filePath(QStringLiteral("Book"))));
    // `exportToURL` builds the binder again, so the item is fetched anew and `marked` is not used
    // from here on.
    const QXScrivenerBinderItem& written = *controller->researchFolder()->children().first();
    // The target was given as "Book" and the package is found as "Book.scriv": the export adds the
    // extension.
    const QString docs = out.filePath(QStringLiteral("Book.scriv/Files/Docs"));
    const QString identifier = written.identifier();
    // The text is the first item after the three folders. It still gets "3" on this second build,
    // so the numbering starts over each time.
    EXPECT_EQ(identifier, QStringLiteral("3"));
    // The listing is sorted by name, with ".links" before ".rtf", and it is complete: the empty
    // draft and trash add no files here.
    EXPECT_EQ(QDir(docs).entryList(QDir::Files, QDir::Name), (QStringList { identifier + ".links", identifier + ".rtf" }));
    std::optional<QXScrivenerLinksFile> links = QXScrivenerLinksFile::read(qv::RegularFile::read(docs + u'/' + identifier + QStringLiteral(".links")).value_or(QByteArray()));
    ASSERT_TRUE(links);
    QStringList stored;
    for (const QString& key : links->comments().keys())
        stored.append(key.toLower());
    QStringList expected = identifiersOf(written);
    // The comments of the item come in text order, while the stored ones are read by key. Sorting
    // the expected list puts the random identifiers in key order.
    expected.sort();
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(linksOf(written).size(), 2);
    // Some of these are files and some folders; `exists` accepts both.
    for (const char* name : { "Book.scrivx", "Files/version.txt", "Files/ProjectNotes", "QuickLook", "Settings", "Snapshots" })
        EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("Book.scriv/") + QString::fromUtf8(name)))) << name;
}

TEST_F(ScrivenerExportTest, AnImageKeepsItsFileNameAndBytes)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = document->temporaryDirectory() + QStringLiteral("/images/harbour.png");
    // `QImage::save` doesn't create folders, so the one for the picture is made first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(picture.save(path));
    // The resource has a generated identifier, not the URL of its file. The export can only reach
    // the picture through the "icon" value set below.
    qv::Ref<RDFResource> image = document->model()->createResource(RDFResource::uniqueIDForType(QVImageClass), QVImageClass);
    image->setTitle(QStringLiteral("Harbour"));
    image->setValueForKey(qv::Value(QUrl::fromLocalFile(path).toString()), QStringLiteral("icon"));
    root->addItem(image);
    choose({ { "Harbour", QXExportItem::On } });
    controller->buildBinder();
    ASSERT_EQ(controller->researchFolder()->children().size(), 1);
    const QXScrivenerBinderItem& exported = *controller->researchFolder()->children().first();
    EXPECT_EQ(exported.type(), QXScrivenerBinderItemImageType);
    ASSERT_TRUE(exported.fileWrapper());
    // The file name comes from the path and not from the title: the item is "Harbour", the file
    // "harbour.png".
    EXPECT_EQ(exported.fileWrapper()->preferredFilename(), QStringLiteral("harbour.png"));
    // The comparison is with the bytes on disk, so an export that decoded the picture and saved it
    // again could fail even if it looked the same.
    EXPECT_EQ(exported.fileWrapper()->regularFileContents(), qv::RegularFile::read(path).value_or(QByteArray()));
}

} // namespace
