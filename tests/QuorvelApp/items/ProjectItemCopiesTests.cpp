// Deleting items for good (with their files, never with files outside the project) and duplicating
// them (texts with their files, outlines and fresh marker identifiers).

#include "ItemsTestSupport.h"

#include "QuorvelApp/model/items/ProjectItemCopies.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVRDF/RDFQuorvelObject.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using itemstest::titles;

// Drives deletion and duplication through the document's ProjectItemCopies, on items whose files
// live in the document's temporary directory, the working copy. Each test builds resources in the
// model, and files where the item needs them, runs one operation, then checks that the places
// which must agree do so: the model's statements, the files on disk, the open texts and the
// manuscript URL. The resources stay readable after deletion because the tests hold references,
// which is how a path or URI can still be asked for once the item is gone.
class ItemCopiesTest : public itemstest::ProjectFixture {
protected:
    ProjectItemCopies& copies = ProjectItemCopies::of(*document);
    ProjectItemTypes& types = ProjectItemTypes::of(*document);

    static QString path(const RDFResource& resource) { return resource.URL().toLocalFile(); }
    // An item counts as deleted once it has no statements left. The resource object itself
    // survives as long as a test refers to it, so a null check would prove nothing.
    bool inModel(const RDFResource& resource) const { return !resource.statements().isEmpty(); }

    qv::Ref<RDFResource> chapter(const QString& name = QStringLiteral("chapter.xml"), RDFResource* parent = nullptr)
    {
        // The marker ranges used further down are offsets into this text. "Arrival\n" takes 0 to
        // 7, so "It rained all day." starts at 8 and "rained" at 11.
        return textFile(name, { { "Heading 1", "Arrival\n" }, { "Body Text", "It rained all day.\n" }, { "Heading 1", "Departure\n" }, { "Body Text", "The sun came out.\n" } }, parent);
    }

    qv::Ref<QXTextMarker> addMarker(QXStyledTextObject& text, const QString& identifier, quint64 type, qv::Range range)
    {
        qv::Ref<QXTextMarker> marker = QXTextMarker::textMarkerWithIdentifier(identifier, range);
        // Type and represented object are set before the marker goes into the text, so the
        // attribute added below already carries a complete marker.
        marker->setTextMarkerType(type);
        marker->setRepresentedObject(QStringLiteral("a note"));
        step([&] { text.textStorage()->addAttribute(QXTextMarkerAttributeName, marker, range); });
        return marker;
    }

    static QStringList markerIdentifiers(QXStyledTextObject& text)
    {
        // Sorted, so that lists from two texts can be compared by position whatever order
        // markers() gives.
        QStringList ids;
        for (const auto& marker : text.markers())
            ids << marker->identifier();
        ids.sort();
        return ids;
    }
};

TEST_F(ItemCopiesTest, DeletingATextRemovesItsFileAndItIsGoneFromTheSavedProject)
{
    qv::Ref<RDFResource> first = chapter("one.xml");
    qv::Ref<RDFResource> second = chapter("two.xml");
    // Makes the text about to be deleted the manuscript, so that the deletion has to choose a
    // successor.
    document->setManuscriptURL(first->URL());
    textOf(first); // open, so the open text is forgotten too

    copies.deleteResource(first);
    EXPECT_FALSE(QFileInfo::exists(path(first)));
    EXPECT_FALSE(inModel(first));
    // Open texts are listed under a key derived from the URL, so the lookup must go through
    // openURLKey rather than compare the URL itself.
    EXPECT_FALSE(document->textObjects().openURLs().contains(ProjectTextObjects::openURLKey(first->URL())));
    EXPECT_EQ(document->manuscriptURL(), second->URL()) << "the next text becomes the manuscript";

    QTemporaryDir saved;
    const QUrl projectURL = QUrl::fromLocalFile(saved.path() + "/Novel.quorv");
    // saveDocument gives back an optional error, so false here means that the save succeeded.
    EXPECT_FALSE(projecttest::saveDocument(*document, projectURL));
    // A second document unpacks the saved project into its own temporary directory. That shows
    // what was really written, independently of the working copy the file was deleted from.
    qv::Ref<QuorvelDocument> reopened = qv::make<QuorvelDocument>();
    qv::Error error;
    ASSERT_TRUE(reopened->readFromURL(projectURL, QVProjectDocumentType, &error)) << error.message().toStdString();
    EXPECT_FALSE(QFileInfo::exists(reopened->temporaryDirectory() + "/one.xml"));
    EXPECT_TRUE(QFileInfo::exists(reopened->temporaryDirectory() + "/two.xml"));
    reopened->close();

    copies.deleteResource(second);
    EXPECT_TRUE(document->manuscriptURL().isEmpty()) << "no text is left to be the manuscript";
}

TEST_F(ItemCopiesTest, NothingOutsideTheWorkingCopyIsEverRemoved)
{
    QTemporaryDir outside;
    const QString outsideFile = outside.path() + "/keep.xml";
    projecttest::writeFile(outsideFile, "precious");
    QDir().mkpath(outside.path() + "/book");
    projecttest::writeFile(outside.path() + "/book/contents.json", "{}");
    const QString wc = document->temporaryDirectory();

    struct Case {
        const char* name;
        QString uri;
        QString type;
    };
    // Each URI tempts a careless containment check. The ".." path begins with the working copy's
    // path but climbs out of it once resolved. The sibling passes a plain prefix test: with a
    // working copy /tmp/ab, the file /tmp/abx/keep.xml also starts with /tmp/ab. The working copy
    // itself is inside by any prefix test, yet removing it as a book folder would take the whole
    // open project along.
    const Case cases[] = {
        { "a text outside", QUrl::fromLocalFile(outsideFile).toString(), QVNoteClass },
        { "a book folder outside", QUrl::fromLocalFile(outside.path() + "/book/").toString(), QVBookClass },
        { "the working copy as a book", QUrl::fromLocalFile(wc + "/").toString(), QVBookClass },
        { "an image reached through ..", "file://" + wc + "/images/../../../../../../../../../../.." + outsideFile, QVImageClass },
        { "a sibling sharing the working copy's name", QUrl::fromLocalFile(wc + "x/keep.xml").toString(), QVImageClass },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qv::Ref<RDFResource> resource = model.createResource(c.uri, c.type);
        resource->setTitle("hostile");
        // The item gets a place in the trash first, so it is deleted as a member of a container
        // and not as a loose resource.
        trash().addItem(resource);
        copies.deleteResource(resource);
        // Refusing to touch the file must not keep the item: the model side of the deletion goes
        // through in all the cases.
        EXPECT_FALSE(inModel(resource)) << "the item goes";
        EXPECT_TRUE(QFileInfo(outsideFile).isFile());
        EXPECT_TRUE(QFileInfo(outside.path() + "/book/contents.json").isFile());
        // Checked after each case, though it matters most for the book whose URI is the working
        // copy's own folder.
        EXPECT_TRUE(QFileInfo(wc).isDir());
    }
}

TEST_F(ItemCopiesTest, FilesOfOtherItemsAndBooksInsideTheProjectGoWithThem)
{
    const QString wc = document->temporaryDirectory();
    QDir().mkpath(wc + "/images");
    projecttest::writeFile(wc + "/images/cat.jpeg", "jpeg");
    QDir().mkpath(wc + "/books/Paperback");
    projecttest::writeFile(wc + "/books/Paperback/contents.json", "{}");
    qv::Ref<RDFResource> image = model.createResource(QUrl::fromLocalFile(wc + "/images/cat.jpeg").toString(), QVImageClass);
    qv::Ref<RDFResource> book = model.createResource(QUrl::fromLocalFile(wc + "/books/Paperback/").toString(), QVBookClass);
    qv::Ref<RDFResource> sheet = model.createResource(QString(), QVSectionSheetClass);
    qv::Ref<RDFResource> heading = model.createResource(QString(), QVQuorvelObjectClass);
    // Binding the sheet gives the heading a backlink, which the end of the test uses to see
    // whether the deletion left a dangling reference.
    sheet->setBoundResource(heading.ptr());

    for (const auto& resource : { image, book, sheet })
        copies.deleteResource(resource);
    EXPECT_FALSE(QFileInfo::exists(wc + "/images/cat.jpeg"));
    EXPECT_FALSE(QFileInfo::exists(wc + "/books/Paperback"));
    // Only the book's own folder goes. The folder holding the books stays, even when the last book
    // has left it.
    EXPECT_TRUE(QFileInfo(wc + "/books").isDir());
    EXPECT_FALSE(inModel(image));
    EXPECT_FALSE(inModel(book));
    EXPECT_FALSE(inModel(sheet));
    // The heading was not deleted, so an empty backlink list means that the binding went away
    // together with the sheet.
    EXPECT_TRUE(heading->backlinks().isEmpty());
}

TEST_F(ItemCopiesTest, DeletingAHeadingItemLeavesTheTextAlone)
{
    qv::Ref<RDFResource> text = chapter();
    const QString before = textOf(text)->textStorage()->string();
    // The headings are resources in the text's outline, not files. Deleting one may drop its
    // statements but must not reach into the text storage it was derived from.
    const RDFResourceList headings = textOf(text)->outlineResource()->items();
    ASSERT_FALSE(headings.isEmpty());
    copies.deleteResource(headings.first());
    EXPECT_FALSE(inModel(headings.first()));
    EXPECT_EQ(textOf(text)->textStorage()->string(), before);
}

TEST_F(ItemCopiesTest, DuplicatingAFolderCopiesItsTextsBesideTheirSources)
{
    qv::Ref<RDFResource> part = folder("Part One");
    qv::Ref<RDFResource> text = chapter("chapter.xml", part.ptr());
    item("Anna", part);

    qv::RefPtr<RDFResource> copy = copies.duplicateResource(part);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->title(), "Part One copy");
    // The copy is complete but has no place in the tree yet, so a caller that forgets to insert it
    // leaves it outside the project's items.
    EXPECT_FALSE(root().containsItem(*copy)) << "the caller inserts the copy";
    ASSERT_EQ(copy->itemCount(), 2);
    const qv::Ref<RDFResource> textCopy = copy->items().first();
    EXPECT_EQ(textCopy->title(), "chapter copy");
    // chapter.xml is taken, so the copy's file gets a number after its base name, in the same
    // directory.
    EXPECT_EQ(path(textCopy), document->temporaryDirectory() + "/chapter-1.xml");
    EXPECT_EQ(textOf(textCopy)->textStorage()->string(), textOf(text)->textStorage()->string());
    EXPECT_EQ(copy->items().last()->title(), "Anna copy");
    // Compares the objects, since a copied folder that merely listed the source's own items would
    // otherwise look right.
    EXPECT_NE(copy->items().last().ptr(), part->items().last().ptr());

    // Copying a copy that was never inserted works too. Both names build on the direct source: the
    // title gains a second "copy", and chapter-1.xml leads to chapter-1-1.xml rather than
    // chapter-2.xml.
    qv::RefPtr<RDFResource> again = copies.duplicateResource(*copy);
    EXPECT_EQ(again->title(), "Part One copy copy");
    EXPECT_EQ(path(again->items().first()), document->temporaryDirectory() + "/chapter-1-1.xml");
}

TEST_F(ItemCopiesTest, ATextCopyHoldsTheEditedTextItsOutlineAndFreshMarkers)
{
    qv::Ref<RDFResource> text = chapter();
    qv::Ref<QXStyledTextObject> source = textOf(text);
    // Location 11 and length 6 cover "rained"; the bookmark below covers "Arrival" at 0 with
    // length 7.
    addMarker(source, source->uniqueCommentID(), QXTextMarker::Comment, qv::Range(11, 6));
    addMarker(source, source->uniqueBookmarkID(), QXTextMarker::Bookmark, qv::Range(0, 7));
    // Appended at the very end, so that the ranges of the two markers don't shift. The text is not
    // saved before it is duplicated, so a copy made from the file on disk alone would lack this
    // line.
    step([&] { source->textStorage()->replaceCharactersInRange(qv::Range(source->textStorage()->length(), 0), "Unsaved.\n"); });
    const QStringList sourceMarkers = markerIdentifiers(source);
    ASSERT_EQ(sourceMarkers.size(), 2);

    qv::RefPtr<RDFResource> copy = copies.duplicateResource(text);
    ASSERT_TRUE(copy);
    qv::Ref<QXStyledTextObject> copied = textOf(*copy);
    EXPECT_EQ(copied->textStorage()->string(), source->textStorage()->string()) << "unsaved edits are copied";
    const QStringList copiedMarkers = markerIdentifiers(copied);
    ASSERT_EQ(copiedMarkers.size(), 2);
    for (const QString& id : copiedMarkers)
        EXPECT_FALSE(sourceMarkers.contains(id)) << id.toStdString();
    // The markers are paired by their place in the sorted lists. This holds as long as the fresh
    // identifiers sort in the same order as the source's, comment against bookmark.
    EXPECT_EQ(copied->markerForIdentifier(copiedMarkers.last())->range(), source->markerForIdentifier(sourceMarkers.last())->range());

    // The outline resources are copied under the new file with their identifiers, and match its text.
    const RDFResourceList sourceHeadings = source->outlineResource()->items();
    const RDFResourceList copiedHeadings = copied->outlineResource()->items();
    ASSERT_EQ(copiedHeadings.size(), sourceHeadings.size());
    for (qsizetype i = 0; i < copiedHeadings.size(); ++i) {
        // The fragment is kept and only the file part changes, so a heading chapter.xml#x has its
        // copy at chapter-1.xml#x. Fresh identifiers are for markers, not for headings.
        EXPECT_EQ(copiedHeadings[i]->URL().fragment(), sourceHeadings[i]->URL().fragment());
        EXPECT_EQ(copiedHeadings[i]->URL().adjusted(QUrl::RemoveFragment), copy->URL());
        EXPECT_EQ(copiedHeadings[i]->title(), sourceHeadings[i]->title());
    }
}

TEST_F(ItemCopiesTest, HeadingsAndBookmarksAreNotDuplicated)
{
    qv::Ref<RDFResource> text = chapter();
    const qv::Ref<RDFResource> heading = textOf(text)->outlineResource()->items().first();
    // A bookmark is addressed as a fragment of its text's URI, so it has no file of its own that
    // could be copied.
    qv::Ref<RDFResource> bookmark = model.createResource(text->stringValue() + "#bookmark1", QVBookmarkClass);
    EXPECT_FALSE(copies.canDuplicateResource(heading));
    EXPECT_FALSE(copies.canDuplicateResource(bookmark));
    EXPECT_TRUE(copies.canDuplicateResource(text));
    // Refusal is a null result, not an exception, so callers have to test what they get back.
    EXPECT_FALSE(copies.duplicateResource(heading));
}

TEST_F(ItemCopiesTest, OtherItemsAreCopiedWithAFreshURIAndTheirValues)
{
    const QString wc = document->temporaryDirectory();
    QDir().mkpath(wc + "/images");
    projecttest::writeFile(wc + "/images/cat.jpeg", "jpeg");
    qv::Ref<RDFResource> image = types.resourceWithURL(QUrl::fromLocalFile(wc + "/images/cat.jpeg"), QVImageClass, "cat.jpeg", "A cat", QUrl::fromLocalFile(wc + "/images/cat.jpeg"));
    qv::Ref<RDFResource> sheet = model.createResource(QString(), QVSectionSheetClass);
    sheet->setTitle("Section");
    sheet->setBoundResource(model.createResource(QString(), QVQuorvelObjectClass).ptr());

    qv::RefPtr<RDFResource> imageCopy = copies.duplicateResource(image);
    // The copy's URI is no longer the image file's, because two items can't share one URI. The
    // icon value still points to the same file.
    EXPECT_FALSE(imageCopy->URL().isLocalFile());
    EXPECT_EQ(imageCopy->resourceType(), QVImageClass);
    EXPECT_EQ(imageCopy->valueForKey("icon"), image->valueForKey("icon"));
    EXPECT_EQ(imageCopy->valueForKey("summary").toString(), "A cat");
    EXPECT_EQ(QDir(wc + "/images").entryList(QDir::Files).size(), 1) << "no file is copied";

    qv::RefPtr<RDFResource> sheetCopy = copies.duplicateResource(sheet);
    EXPECT_EQ(sheetCopy->title(), "Section copy");
    // Title and type carry over but the binding doesn't, or two sheets would claim one heading.
    // The source keeps its own binding.
    EXPECT_FALSE(sheetCopy->boundResource()) << "a copy is not bound to the source's heading";
    EXPECT_TRUE(sheet->boundResource());
}

} // namespace
