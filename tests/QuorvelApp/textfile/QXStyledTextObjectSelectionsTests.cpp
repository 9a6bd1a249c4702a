// Temporary markers following edits, selections kept across span rewrites, and the batched span update.

#include "TextObjectFixture.h"

#include "QVWP/textobjects/QVKVOPlainTextSpan.h"
#include "QVWP/textobjects/TestTextView.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"

#include <QCoreApplication>

// Checks how a text object keeps positions valid while its characters change, using a 20-character
// body text and one test view. Temporary markers registered with the object follow the edits. A
// recorded selection is made of such markers, so restoring it after an edit selects the same
// characters. The derived fixture adds two spans whose shown text is out of date. A span's request
// leaves the text alone at first; the rewrite follows when the open undo group closes or, with no
// group open, when the event loop runs.
class QXStyledTextObjectSelectionsTest : public TextObjectFixture {
public:
    void SetUp() override
    {
        TextObjectFixture::SetUp();
        open({ { QStringLiteral("Body Text"), QStringLiteral("0123456789ABCDEFGHIJ") } });
        object->setTextViews([this] { return QList<QVTextViewInterface*> { &view }; });
    }

    TestTextView view { storage };
};

TEST_F(QXStyledTextObjectSelectionsTest, TemporaryMarkersFollowEveryEditOfTheCharacters)
{
    struct Case {
        const char* name;
        qv::Range marker;
        // Decides what an edit swallowing the whole marker does: false collapses it to an empty
        // range at the edit's start, true leaves its range alone unless the text has become too
        // short.
        bool canDelete;
        qv::Range edit;
        QString replacement;
        qv::Range expected;
    };
    // Ranges are location and length. Replacing 2 characters at 1 by 3 moves the marker to 5 - 2 +
    // 3 = 6. Replacing 2 by 4 inside it gives the length 5 - 2 + 4 = 7. An edit of 4 characters at
    // 8 runs past the marker's end at 10, so 5 to 7 stay marked and the replacement stays outside.
    // In the last two cases the text shrinks below the kept location: the range falls to { 0, 0 },
    // the point to the new end, 16.
    const Case cases[] = {
        { "edit after the marker", { 5, 5 }, false, { 12, 2 }, QStringLiteral("x"), { 5, 5 } },
        { "edit before the marker", { 5, 5 }, false, { 1, 2 }, QStringLiteral("xyz"), { 6, 5 } },
        { "edit ending at the marker", { 5, 5 }, false, { 3, 2 }, QString(), { 3, 5 } },
        { "edit covering the marker", { 5, 5 }, false, { 4, 7 }, QStringLiteral("z"), { 4, 0 } },
        { "edit covering a deletable marker", { 5, 5 }, true, { 4, 7 }, QStringLiteral("z"), { 5, 5 } },
        { "exactly the marked text", { 5, 5 }, false, { 5, 5 }, QStringLiteral("new"), { 5, 0 } },
        { "edit inside the marker", { 5, 5 }, false, { 6, 2 }, QStringLiteral("abcd"), { 5, 7 } },
        { "edit from inside past the end", { 5, 5 }, false, { 8, 4 }, QStringLiteral("q"), { 5, 3 } },
        { "edit from before into the marker", { 5, 5 }, false, { 3, 4 }, QStringLiteral("xy"), { 5, 3 } },
        { "insertion at the start", { 5, 5 }, false, { 5, 0 }, QStringLiteral("ab"), { 7, 5 } },
        { "insertion inside", { 5, 5 }, false, { 7, 0 }, QStringLiteral("ab"), { 5, 7 } },
        { "insertion at the end", { 5, 5 }, false, { 10, 0 }, QStringLiteral("ab"), { 5, 5 } },
        { "point: edit at or after it", { 5, 0 }, false, { 5, 2 }, QString(), { 5, 0 } },
        { "point: swallowed by the edit", { 5, 0 }, false, { 3, 4 }, QStringLiteral("x"), { 3, 0 } },
        { "deletable point: swallowed by the edit", { 5, 0 }, true, { 3, 4 }, QStringLiteral("x"), { 5, 0 } },
        { "point: edit before it", { 5, 0 }, false, { 1, 2 }, QString(), { 3, 0 } },
        { "kept range past the new end", { 15, 5 }, true, { 10, 10 }, QString(), { 0, 0 } },
        { "kept point past the new end", { 18, 0 }, true, { 16, 4 }, QString(), { 16, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Storage, model and object are all renewed, since the previous case has already changed
        // its text.
        storage = QVStyledTextStorage::create();
        model = qv::make<RDFModel>();
        object = qv::make<QXStyledTextObject>();
        open({ { QStringLiteral("Body Text"), QStringLiteral("0123456789ABCDEFGHIJ") } });
        auto marker = QXTextMarker::textMarkerWithIdentifier(QXStyledTextObject::uniqueID(), c.marker);
        marker->setCanDelete(c.canDelete);
        object->setTemporaryMarker(marker, marker->identifier());
        edit(c.edit, c.replacement, storage->attributesAtIndex(0));
        EXPECT_EQ(marker->range(), c.expected);
        EXPECT_EQ(object->temporaryMarkerForIdentifier(marker->identifier()).get(), marker.ptr());
    }
}

TEST_F(QXStyledTextObjectSelectionsTest, AttributeChangesLeaveTemporaryMarkersAlone)
{
    auto marker = QXTextMarker::textMarkerWithIdentifier(QXStyledTextObject::uniqueID(), qv::Range(5, 5));
    object->setTemporaryMarker(marker, marker->identifier());
    undo->beginUndoGrouping();
    // Characters 5 to 7 lie in both ranges, so the marker would be touched if attribute changes
    // counted as edits.
    storage->addAttribute(qv::ForegroundColorAttributeName, qv::Color::blackColor(), qv::Range(0, 8));
    undo->endUndoGrouping();
    EXPECT_EQ(marker->range(), qv::Range(5, 5));
    object->setTemporaryMarker(nullptr, marker->identifier());
    EXPECT_FALSE(object->temporaryMarkerForIdentifier(marker->identifier()));
}

TEST_F(QXStyledTextObjectSelectionsTest, ASelectionRecordedBeforeAnEditComesBackWhereItsTextWent)
{
    view.selection = qv::Range(12, 3); // "CDE"
    const auto state = object->selectionState();
    ASSERT_EQ(state.size(), 1);
    ASSERT_EQ(state.first().markers.size(), 1);
    // Recording the state registers its marker with the object, which is how the edit below
    // reaches it.
    EXPECT_EQ(object->temporaryMarkers().size(), 1);
    type(0, QStringLiteral("+++"));
    // Moved away first, so that the range found afterwards has to come from the state: 12 + 3
    // typed characters = 15.
    view.selection = qv::Range(0, 0);
    object->setSelectionState(state);
    EXPECT_EQ(view.selection, qv::Range(15, 3));
    EXPECT_EQ(storage->string().mid(view.selection.location, 3), QStringLiteral("CDE"));
    // Restoring also takes the state's markers off the object, so they don't pile up.
    EXPECT_TRUE(object->temporaryMarkers().isEmpty());
}

class QXStyledTextObjectSpanUpdateTest : public QXStyledTextObjectSelectionsTest {
public:
    // Two spans whose bound text grew: "12" shows "one two", "AB" shows "a b".
    void SetUp() override
    {
        QXStyledTextObjectSelectionsTest::SetUp();
        first = span(QStringLiteral("one two"), qv::Range(1, 2));
        second = span(QStringLiteral("a b"), qv::Range(10, 2));
    }
    qv::RefPtr<QVKVOPlainTextSpan> first, second;

    // The span is marked out of date before it enters the text, but closing this group rewrites
    // nothing: that takes a request through textSpanNeedsUpdate.
    qv::RefPtr<QVKVOPlainTextSpan> span(const QString& text, qv::Range range)
    {
        auto made = qv::make<QVKVOPlainTextSpan>();
        made->setText(text);
        made->setNeedsUpdate(true);
        made->setDelegate(object.ptr());
        undo->beginUndoGrouping();
        storage->addAttribute(QVTextSpanAttributeName, made, range);
        undo->endUndoGrouping();
        return qv::RefPtr<QVKVOPlainTextSpan>(made);
    }
    static constexpr const char* Updated = "0one two3456789a bCDEFGHIJ";
};

TEST_F(QXStyledTextObjectSpanUpdateTest, RequestsInOneUndoGroupUpdateOnceWhenItCloses)
{
    // The spans before it grow from 2 to 7 and from 2 to 3 characters, so the selection has to
    // move from 14 to 14 + 5 + 1 = 20.
    view.selection = qv::Range(14, 2); // "EF"
    undo->beginUndoGrouping();
    object->textSpanNeedsUpdate(*first);
    object->textSpanNeedsUpdate(*second);
    EXPECT_TRUE(object->updatePending());
    EXPECT_EQ(storage->string(), QStringLiteral("0123456789ABCDEFGHIJ"));
    undo->endUndoGrouping();
    EXPECT_FALSE(object->updatePending());
    EXPECT_EQ(storage->string(), QString::fromLatin1(Updated));
    EXPECT_FALSE(first->needsUpdate());
    EXPECT_FALSE(second->needsUpdate());
    EXPECT_EQ(storage->string().mid(view.selection.location, view.selection.length), QStringLiteral("EF"));
}

TEST_F(QXStyledTextObjectSpanUpdateTest, ARequestOutsideAGroupUpdatesOnTheNextTurnOfTheEventLoop)
{
    // Only the first span asks, yet both are rewritten: one pass takes in the second because it is
    // marked out of date too.
    object->textSpanNeedsUpdate(*first);
    EXPECT_EQ(storage->string(), QStringLiteral("0123456789ABCDEFGHIJ"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(object->updatePending());
    EXPECT_EQ(storage->string(), QString::fromLatin1(Updated));
}

TEST_F(QXStyledTextObjectSpanUpdateTest, UndoAndRedoScheduleNoUpdate)
{
    // Starts as true so that the test fails if the undo action never runs.
    bool pendingWhileUndoing = true;
    undo->beginUndoGrouping();
    undo->registerUndo(this, [&] {
        object->textSpanNeedsUpdate(*first);
        pendingWhileUndoing = object->updatePending();
    });
    undo->endUndoGrouping();
    undo->undo();
    EXPECT_FALSE(pendingWhileUndoing);
    // The request was dropped, not carried out, so the span is still out of date.
    EXPECT_TRUE(first->needsUpdate());
}

TEST_F(QXStyledTextObjectSpanUpdateTest, SpansFindItemsByTypeAndPrefixButNoTokens)
{
    model->createResource(QString(), QVNoteClass)->setTitle(QStringLiteral("Harbour"));
    model->createResource(QString(), QVNoteClass)->setTitle(QStringLiteral("hill"));
    model->createResource(QString(), QVBookmarkClass)->setTitle(QStringLiteral("Hat"));
    QStringList found;
    // The prefix ignores case, so "h" finds "Harbour" too; "Hat" is a bookmark and falls out by
    // type.
    for (const auto& value : object->textSpanObjectsOfType(*first, QVNoteClass, QStringLiteral("h")))
        found << value.object<RDFResource>()->title();
    found.sort();
    EXPECT_EQ(found, (QStringList { QStringLiteral("Harbour"), QStringLiteral("hill") }));
    EXPECT_TRUE(object->textSpanObjectsOfType(*first, qv::Value(), QStringLiteral("h")).isEmpty());
    EXPECT_THROW(object->textSpanObjectForTitle(*first, QStringLiteral("Harbour")), qv::Exception);
}
