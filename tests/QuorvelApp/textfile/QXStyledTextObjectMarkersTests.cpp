// Markers of a text: identifiers, resources, tracking through edits and the comment highlight.

#include "TextObjectFixture.h"

#include "QVWP/textobjects/QXMarkerIcon.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextAttachment.h"

// Follows text markers between three places that have to agree: the attribute on the text, the
// object's table of markers by identifier, and the resources in the model. Most tests open a short
// text with a comment over "rained", change the text or the table, and then compare the other
// places. Deleting text removes a marker from the table when that marker was announced beforehand
// as affected. The remaining tests cover numbering, observing the markers, the highlight and the
// clean-up after an import.
class QXStyledTextObjectMarkersTest : public TextObjectFixture {
protected:
    // Created by the tests that need it. New bookmarks end up here when the document names no
    // container for them.
    qv::RefPtr<RDFResource> root;

    // "Arrival\n" takes 8 characters and "It " three more, so the comment starts at 11 and covers
    // 11 to 16. Type and text are set before the marker goes onto the storage, because the object
    // makes the comment's resource from them as soon as it sees the attribute.
    void openWithComment(const QString& commentText = QStringLiteral("Check the date"))
    {
        root = model->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
        open({ { QStringLiteral("Heading 1"), QStringLiteral("Arrival\n") }, { QStringLiteral("Body Text"), QStringLiteral("It rained all day.\n") } });
        comment = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("comment1"), qv::Range(11, 6));
        comment->setTextMarkerType(QXTextMarker::Comment);
        comment->setRepresentedObject(commentText);
        undo->beginUndoGrouping();
        storage->addAttribute(QXTextMarkerAttributeName, qv::Ref<QXTextMarker>(*comment), qv::Range(11, 6)); // "rained"
        undo->endUndoGrouping();
    }

    // Collects the marker notifications of the object.
    struct Changes {
        QList<QStringList> added, deleted;
    };
    // Each notice adds one list to added and one to deleted, even when a list is empty, so the
    // same index in both belongs to the same notice. The observer keeps a reference to the
    // caller's Changes, which must exist for as long as markers can change.
    void listen(Changes& changes)
    {
        qv::NotificationCenter::defaultCenter().addObserver(this, QXStyledTextObjectMarkersDidChangeNotification, object.ptr(),
            [&changes](const qv::Notification& note) {
                auto ids = [](const qv::Value& list) {
                    QStringList names;
                    for (const auto& value : list.toArray())
                        names << value.object<QXTextMarker>()->identifier();
                    // Sorted, so that expectations do not depend on the order in which markers are
                    // reported.
                    names.sort();
                    return names;
                };
                changes.added << ids(note.userInfo.value(QStringLiteral("newMarkers")));
                changes.deleted << ids(note.userInfo.value(QStringLiteral("deletedMarkers")));
            });
    }
    // Ends what listen registered; the fixture itself is the observer's key.
    void TearDown() override { qv::NotificationCenter::defaultCenter().removeObserver(this); }

    qv::RefPtr<QXTextMarker> comment;
};

TEST_F(QXStyledTextObjectMarkersTest, ACommentSeenInTheTextGetsItsResourceLinkedToItsSection)
{
    openWithComment();
    // The table holds the very marker that was put on the text, not an equal one.
    ASSERT_EQ(object->markerForIdentifier(QStringLiteral("comment1")).get(), comment.get());
    auto resource = model->findResource(uriOf(QStringLiteral("comment1")));
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->resourceType(), QVAnnotationClass);
    EXPECT_EQ(resource->title(), QStringLiteral("Comment"));
    EXPECT_EQ(resource->valueForKey(QStringLiteral("summary")).toString(), QStringLiteral("Check the date"));
    // Index 11 lies in the body paragraph, so the comment is linked to the body's entry and not to
    // the heading "Arrival".
    auto section = resourceOf(*entryAt(11));
    const auto related = section->valueForKey(QStringLiteral("relatedResources")).toArray();
    ASSERT_EQ(related.size(), 1);
    EXPECT_EQ(related[0].objectPointer(), resource.get());

    // Saving takes the comment's text from its resource.
    resource->setValueForKey(QStringLiteral("Edited in the inspector"), QStringLiteral("summary"));
    object->willWriteToFile();
    EXPECT_EQ(comment->representedObject().toString(), QStringLiteral("Edited in the inspector"));
}

TEST_F(QXStyledTextObjectMarkersTest, TypingInsideACommentExtendsItButNotRightAfterIt)
{
    openWithComment();
    type(13, QStringLiteral("x")); // "raxined"
    EXPECT_EQ(storage->attribute(QXTextMarkerAttributeName, 13).objectPointer(), comment.get());
    // The comment now covers 11 to 17, so 17 is its last character and 18 the first place outside
    // it.
    qv::ValueDictionary plain = storage->attributesAtIndex(17);
    plain.remove(QXTextMarkerAttributeName); // typed right after "raxined", without the marker
    edit(qv::Range(18, 0), QStringLiteral("y"), plain);
    EXPECT_TRUE(storage->attribute(QXTextMarkerAttributeName, 18).isNull());
}

TEST_F(QXStyledTextObjectMarkersTest, DeletingAnAnnouncedCommentRemovesItAndItsResourceUndoably)
{
    openWithComment();
    Changes changes;
    listen(changes);
    // Announces the marker as one the coming edit may remove. Without this the comment would stay
    // in the table after its text is gone, as the next test shows.
    object->setAffectedMarkers({ qv::Ref<QXTextMarker>(*comment) });
    erase(qv::Range(11, 6));
    ASSERT_EQ(changes.deleted.size(), 1);
    EXPECT_EQ(changes.deleted[0], QStringList { QStringLiteral("comment1") });
    EXPECT_FALSE(object->markerForIdentifier(QStringLiteral("comment1")));
    EXPECT_FALSE(model->findResource(uriOf(QStringLiteral("comment1"))));

    // The announcement belonged to the deletion, so it is withdrawn before the undo puts the text
    // back.
    object->setAffectedMarkers({});
    undo->undo();
    EXPECT_TRUE(model->findResource(uriOf(QStringLiteral("comment1"))));
    // The undo restores the same marker object, so references held to it elsewhere stay valid.
    EXPECT_EQ(object->markerForIdentifier(QStringLiteral("comment1")).get(), comment.get());
}

TEST_F(QXStyledTextObjectMarkersTest, UnannouncedNeighboursAreReportedNewAndNothingIsEverDeletedWithoutAnnouncement)
{
    openWithComment();
    Changes changes;
    listen(changes);
    type(17, QStringLiteral("!")); // right after the comment: it is the marker before the edit
    ASSERT_EQ(changes.added.size(), 1);
    EXPECT_EQ(changes.added[0], QStringList { QStringLiteral("comment1") });
    EXPECT_TRUE(changes.deleted[0].isEmpty());
    erase(qv::Range(11, 6)); // the whole comment, not announced
    // The text is gone but the marker stays, because the edit was not announced as touching it.
    EXPECT_TRUE(object->markerForIdentifier(QStringLiteral("comment1")));
    for (const auto& deleted : changes.deleted)
        EXPECT_TRUE(deleted.isEmpty());
}

// A comment that starts with a picture is highlighted like any other; only a run that starts with a
// marker's own icon is not.
TEST_F(QXStyledTextObjectMarkersTest, TheHighlightFollowsCommentsHiddenExceptOverMarkerIcons)
{
    openWithComment();
    enum Typed { Letter,
        Picture,
        Icon }; // a letter inside the comment, or an attachment at its start
    struct Case {
        const char* name;
        bool hidden;
        Typed typed;
        bool highlighted;
    };
    const Case cases[] = {
        { "shown", false, Letter, true },
        { "hidden", true, Letter, false },
        { "shown, the comment starting with a picture", false, Picture, true },
        { "shown, the comment starting with a marker's icon", false, Icon, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Any edit over the comment while comments are hidden clears its background.
        object->setCommentsHidden(true);
        undo->beginUndoGrouping();
        // The colour itself is of no interest; it is an edit over the comment that makes the
        // object look at the highlight again.
        storage->addAttribute(qv::ForegroundColorAttributeName, qv::Color::blackColor(), qv::Range(11, 6));
        undo->endUndoGrouping();
        // With the background cleared first, a highlight found later in this round must come from
        // the insertion below, not from an earlier case.
        ASSERT_TRUE(storage->attribute(qv::BackgroundColorAttributeName, 13).isNull());
        object->setCommentsHidden(c.hidden);
        // A letter goes inside the run. An attachment goes to 11, because what matters is the
        // character the run starts with.
        const qint64 at = c.typed == Letter ? 13 : 11;
        // Taken from the comment's first character, so that the inserted character carries the
        // marker and becomes part of the run.
        qv::ValueDictionary attributes = storage->attributesAtIndex(11);
        if (c.typed == Picture)
            attributes.insert(qv::AttachmentAttributeName, qv::TextAttachment::create(qv::FileWrapper::createRegularFile("PNG", "pier.png")));
        else if (c.typed == Icon)
            attributes.insert(qv::AttachmentAttributeName, qv::TextAttachment::create(QXMarkerIcon::fileWrapperForMarker(*comment)));
        // An attachment stands in the text as the object replacement character U+FFFC, which
        // carries the picture or icon as an attribute.
        edit(qv::Range(at, 0), c.typed == Letter ? QStringLiteral("x") : QString(QChar(0xFFFC)), attributes);
        // The insertion made the run 11 to 17, so 13 lies inside the comment in all four cases.
        ASSERT_EQ(storage->attribute(QXTextMarkerAttributeName, 13).objectPointer(), comment.get());
        const qv::Value background = storage->attribute(qv::BackgroundColorAttributeName, at);
        if (c.highlighted) {
            // Compared by value, since the background need not be the same colour object.
            EXPECT_TRUE(background.objectPointer() && background.objectPointer()->isEqual(*QXStyledTextObject::commentHighlightColor()));
        } else {
            EXPECT_TRUE(background.isNull());
        }
        // Brings the comment back to 11 to 16, the positions that the next case relies on.
        erase(qv::Range(at, 1));
    }
}

TEST_F(QXStyledTextObjectMarkersTest, NewBookmarksAreNamedAndGoToTheBookmarkContainerOrTheRoot)
{
    openWithComment();
    // No name is given, so the object supplies one and writes it to the resource's title as well
    // as back to the marker.
    auto unnamed = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("bookmark40"), qv::Range(0, 1));
    unnamed->setTextMarkerType(QXTextMarker::Bookmark);
    object->addMarker(unnamed);
    auto resource = model->findResource(uriOf(QStringLiteral("bookmark40")));
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->resourceType(), QVBookmarkClass);
    EXPECT_EQ(resource->title(), QStringLiteral("New Bookmark"));
    EXPECT_EQ(unnamed->representedObject().toString(), QStringLiteral("New Bookmark"));
    // No document has named a container for bookmarks yet, so the resource falls back to the root.
    EXPECT_TRUE(root->containsItem(*resource));

    auto bookmarks = model->createResource(QStringLiteral("urn:quorvel:bookmarks"), RDFSeqClass);
    // Answers with a container for bookmarks and with null for other types. The lambda refers to
    // the local variable, so the object may call it only while this test runs.
    object->setDocument(QXStyledTextObjectDocument { {}, [&](const QString& type) {
                                                        return type == QVBookmarkClass ? qv::RefPtr<RDFResource>(bookmarks) : nullptr;
                                                    },
        {}, {} });
    auto named = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("bookmark41"), qv::Range(0, 1));
    named->setTextMarkerType(QXTextMarker::Bookmark);
    named->setRepresentedObject(QStringLiteral("Climax"));
    object->addMarker(named);
    auto second = model->findResource(uriOf(QStringLiteral("bookmark41")));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->title(), QStringLiteral("Climax"));
    EXPECT_TRUE(bookmarks->containsItem(*second));
    // The container replaces the root as the place for the new bookmark; the resource is not put
    // into both.
    EXPECT_FALSE(root->containsItem(*second));

    // Removing a marker from the table deletes its resource.
    undo->beginUndoGrouping();
    // A null marker under an identifier removes that entry from the table.
    object->setMarker(nullptr, QStringLiteral("bookmark41"));
    undo->endUndoGrouping();
    EXPECT_FALSE(model->findResource(uriOf(QStringLiteral("bookmark41"))));
}

TEST_F(QXStyledTextObjectMarkersTest, TheMarkersKeyIsObservable)
{
    openWithComment();
    QList<qint64> counts; // the markers' count each notice carries
    // The returned observation is held in a local variable for the rest of the test, so that the
    // notices of both changes below are counted.
    auto observation = object->observe(QStringLiteral("markers"), qv::KeyValueObservingOption::New,
        [&](qv::Object&, const qv::KeyValueChange& change) { counts << change.newValue.value_or(qv::Value()).toArray().size(); });
    auto bookmark = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("bookmark50"), qv::Range(0, 1));
    bookmark->setTextMarkerType(QXTextMarker::Bookmark);
    object->addMarker(bookmark);
    undo->beginUndoGrouping();
    object->setMarker(nullptr, QStringLiteral("comment1"));
    undo->endUndoGrouping();
    // The comment was there before observing began: adding the bookmark makes 2, removing the
    // comment leaves 1.
    EXPECT_EQ(counts, (QList<qint64> { 2, 1 }));
}

// Each text numbers its bookmarks and comments on its own, each kind counting separately and skipping
// identifiers its references already hold; what other texts handed out does not matter.
TEST(QXStyledTextObjectMarkerIdentifiersTest, EachTextNumbersItsMarkersOnItsOwn)
{
    auto first = qv::make<QXStyledTextObject>();
    first->setDocumentAttributes(qv::ValueDictionary {});
    // Asking is enough to use a number up: no marker is added here, yet the next request of the
    // same kind gets the following number.
    EXPECT_EQ(first->uniqueCommentID(), QStringLiteral("comment1"));
    EXPECT_EQ(first->uniqueBookmarkID(), QStringLiteral("bookmark1"));
    EXPECT_EQ(first->uniqueBookmarkID(), QStringLiteral("bookmark2")) << "numbers continue within a text";
    EXPECT_EQ(first->uniqueCommentID(), QStringLiteral("comment2")) << "comments count on their own";

    auto second = qv::make<QXStyledTextObject>();
    second->setDocumentAttributes(qv::ValueDictionary {});
    EXPECT_EQ(second->uniqueBookmarkID(), QStringLiteral("bookmark1")) << "another text starts at one";

    auto third = qv::make<QXStyledTextObject>();
    qv::ValueDictionary taken;
    for (const char* identifier : { "bookmark1", "bookmark2", "comment1" })
        taken.insert(QString::fromLatin1(identifier), QXTextMarker::textMarkerWithIdentifier(QString::fromLatin1(identifier), qv::Range(0, 0)));
    // The references are keyed by identifier. With bookmark1, bookmark2 and comment1 taken, the
    // first free numbers are 3 and 2.
    third->setDocumentAttributes(qv::ValueDictionary { { QVReferencesDocumentAttribute, taken } });
    EXPECT_EQ(third->uniqueBookmarkID(), QStringLiteral("bookmark3")) << "taken identifiers are skipped";
    EXPECT_EQ(third->uniqueCommentID(), QStringLiteral("comment2"));
}

TEST_F(QXStyledTextObjectMarkersTest, ImportTurnsSceneMarkersIntoResourcesAndDropsThemFromTheTable)
{
    root = model->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    auto typed = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("scene1"), qv::Range(0, 1));
    typed->setTextMarkerType(QXTextMarker::Scene);
    // The resource's class and title come from this dictionary; a scene marker without one gives
    // no resource.
    typed->setRepresentedObject(qv::ValueDictionary { { QStringLiteral("resourceType"), QVSceneSheetClass },
        { QStringLiteral("title"), QStringLiteral("Opening") } });
    auto untyped = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("scene2"), qv::Range(1, 1));
    untyped->setTextMarkerType(QXTextMarker::Scene);
    auto bookmark = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("bookmark7"), qv::Range(2, 1));
    bookmark->setTextMarkerType(QXTextMarker::Bookmark);
    open({ { QStringLiteral("Body Text"), QStringLiteral("Words.\n") } });
    // Set after the text is open and before the import step, which works on these references. The
    // sheet is passed again alongside them.
    object->setDocumentAttributes(qv::ValueDictionary { { QVStylesheetDocumentAttribute, sheet },
        { QVReferencesDocumentAttribute, qv::ValueDictionary { { QStringLiteral("scene1"), typed }, { QStringLiteral("scene2"), untyped }, { QStringLiteral("bookmark7"), bookmark } } } });

    object->didImportObject();
    auto scene = model->findResource(uriOf(QStringLiteral("scene1")));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->resourceType(), QVSceneSheetClass);
    EXPECT_EQ(scene->title(), QStringLiteral("Opening"));
    EXPECT_FALSE(model->findResource(uriOf(QStringLiteral("scene2"))));
    // Three markers went in. Both scenes are dropped, the one that gave a resource and the one
    // that gave none, which leaves the bookmark.
    EXPECT_EQ(object->markers().size(), 1);
    EXPECT_TRUE(model->findResource(uriOf(QStringLiteral("bookmark7"))));
    EXPECT_FALSE(undo->canUndo()); // the import is not undoable
}
