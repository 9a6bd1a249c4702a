// The edit pipeline and the outline mirror: fast and full paths, rebuilds around undo, deletion of
// stale resources and titles carried both ways.

#include "TextObjectFixture.h"

#include "QVWP/storage/QVWPWordAdditions.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"

#include <random>

// Checks how edits to a styled text reach the outline mirror, the tree of RDF resources that
// follows the text's headings and sections, and how titles, word counts and deletions travel
// between the two. A test opens styled paragraphs, edits the storage, finds outline entries by
// character position and inspects their resources. To tell the fast path from a rebuild, the
// outline container is emptied before the edit and looked at afterwards. Whether a mirror is right
// is judged against the one syncOutline makes straight after. Many positions are counted by hand
// from the sample texts, so changing a sample means recounting them.
class QXStyledTextObjectOutlineTest : public TextObjectFixture {
public:
    // "Arrival" (heading 1) over two words of body text.
    void openChapter()
    {
        // The heading with its line feed takes positions 0 to 7 and the body 8 to 18. Tests rely
        // on this: 3 is inside the heading, 8 is the border, and the text holds three words.
        open({ { QStringLiteral("Heading 1"), QStringLiteral("Arrival\n") }, { QStringLiteral("Body Text"), QStringLiteral("It rained.\n") } });
    }
    // Two chapters, an empty heading before the second; the first's body is split into two sections by a
    // separator paragraph. Opened afresh each time.
    void openTwoChapters()
    {
        storage = QVStyledTextStorage::create();
        model = qv::make<RDFModel>();
        object = qv::make<QXStyledTextObject>();
        // "Done #" only ends in a number sign and is no separator, while the "#" alone after it is
        // one. Putting a line feed before the first sign leaves "#" alone in a paragraph too,
        // which is how a case below makes a second separator.
        open({ { QStringLiteral("Heading 1"), QStringLiteral("Arrival\n") }, { QStringLiteral("Body Text"), QStringLiteral("It rained all day.\n") },
            { QStringLiteral("Body Text"), QStringLiteral("Then it stopped.\n") }, { QStringLiteral("Body Text"), QStringLiteral("The sun came out\n") },
            { QStringLiteral("Body Text"), QStringLiteral("Done #\n") },
            { QStringLiteral("Body Text"), QStringLiteral("#\n") }, { QStringLiteral("Body Text"), QStringLiteral("After the storm.\n") },
            { QStringLiteral("Body Text"), QStringLiteral("Quiet again.\n") }, { QStringLiteral("Heading 2"), QStringLiteral("\n") },
            { QStringLiteral("Heading 1"), QStringLiteral("Second\n") }, { QStringLiteral("Body Text"), QStringLiteral("Last words.\n") } });
    }
    // A rebuild puts the outline container's items back; the fast path leaves them as they are.
    void forgetMirroredItems() { object->outlineResource()->setItems({}); }
    // Means something only after forgetMirroredItems(): a container just filled by opening has
    // items as well and would pass for rebuilt.
    bool rebuilt() { return !object->outlineResource()->items().isEmpty(); }

    // Every item under a container, depth first: its place, identifier, title, words and order.
    static QStringList mirrorOf(const RDFResource& container, int depth = 0)
    {
        QStringList lines;
        for (const auto& item : container.items()) {
            // Depth becomes leading blanks, so an entry that keeps its title and counts but moves
            // to another level still gives a different line.
            lines << QStringLiteral("%1 %2 \"%3\" words %4 order %5")
                         .arg(QString(depth, u' '), item->URL().fragment(), item->title(),
                             item->valueForKey(QStringLiteral("wordCount")).toString(), item->valueForKey(QStringLiteral("order")).toString());
            // Children follow their parent directly, so comparing two lists also compares sibling
            // order and nesting.
            lines += mirrorOf(*item, depth + 1);
        }
        return lines;
    }
    // What the mirror holds after an edit: each body entry counting the words its text holds now (a
    // rebuild keeps the counts it finds), the file the text's, and the entries, titles, words and orders
    // a rebuild right after makes.
    void expectTheMirrorARebuildMakes()
    {
        // Taken as strings before syncOutline() runs, because the resources are live and would
        // show the rebuilt state afterwards.
        const QStringList kept = mirrorOf(*object->outlineResource());
        for (const auto& entry : object->outlineItems()) {
            // Only level 0 entries are compared with their own range. A heading's resource also
            // counts what lies below it, so its range alone would give too small a number.
            if (entry->level() == 0) {
                EXPECT_EQ(resourceOf(*entry)->valueForKey(QStringLiteral("wordCount")).toInteger(), QVWPAdditions::wordsInRange(*storage, entry->range()))
                    << entry->title().toStdString();
            }
        }
        EXPECT_EQ(file->valueForKey(QStringLiteral("wordCount")).toInteger(), QVWPAdditions::wordsInRange(*storage, qv::Range(0, storage->length())));
        object->syncOutline();
        EXPECT_EQ(kept, mirrorOf(*object->outlineResource()));
    }
};

TEST_F(QXStyledTextObjectOutlineTest, OpeningMirrorsHeadingsAsContainersAndBodyTextAsLeaves)
{
    // Positions used below: the prologue starts at 0, "One" at 16, its body at 20, "One.A" at 26,
    // that heading's body at 32 and "Two" at 36.
    open({ { QStringLiteral("Body Text"), QStringLiteral("Prologue words.\n") },
        { QStringLiteral("Heading 1"), QStringLiteral("One\n") }, { QStringLiteral("Body Text"), QStringLiteral("a b c\n") },
        { QStringLiteral("Heading 2"), QStringLiteral("One.A\n") }, { QStringLiteral("Body Text"), QStringLiteral("d e\n") },
        { QStringLiteral("Heading 1"), QStringLiteral("Two\n") } });
    auto container = object->outlineResource();
    ASSERT_TRUE(container);
    EXPECT_EQ(container->stringValue(), uriOf(QStringLiteral("outline")));
    EXPECT_EQ(file->valueForProperty(QVOutlineProperty).get(), container.get());
    EXPECT_EQ(titles(*container), (QStringList { QStringLiteral("Untitled"), QStringLiteral("One"), QStringLiteral("Two") }));
    const auto one = container->items().at(1);
    EXPECT_TRUE(one->isContainer());
    EXPECT_EQ(one->stringValue(), uriOf(entryAt(16)->identifier()));
    // The two items are the leaf for "a b c" and the container for "One.A"; "d e" belongs one
    // level further down.
    ASSERT_EQ(one->items().size(), 2);
    EXPECT_EQ(one->items().at(1)->title(), QStringLiteral("One.A"));
    EXPECT_FALSE(container->items().at(0)->isContainer());
    // Counts: leaves their own words, containers their words and everything below them.
    EXPECT_EQ(container->items().at(0)->valueForKey(QStringLiteral("wordCount")).toInteger(), 2);
    EXPECT_EQ(one->items().at(1)->valueForKey(QStringLiteral("wordCount")).toInteger(), 1 + 2);
    // One word for "One", three for "a b c", one for "One.A" and two for "d e" make 7.
    EXPECT_EQ(one->valueForKey(QStringLiteral("wordCount")).toInteger(), 1 + 3 + 1 + 2);
    // Body-text resources are numbered in text order.
    EXPECT_EQ(object->resourceForIdentifier(entryAt(0)->identifier())->valueForKey(QStringLiteral("order")).toInteger(), 0);
    // The heading at 16 lies between the two body sections but uses up no number, so the second
    // section gets 1.
    EXPECT_EQ(object->resourceForIdentifier(entryAt(20)->identifier())->valueForKey(QStringLiteral("order")).toInteger(), 1);
}

TEST_F(QXStyledTextObjectOutlineTest, ARebuildNumbersBodyEntriesAgainAndRewritesAnOrderStoredOtherwise)
{
    // Three body sections split by separators: orders 0, 1, 2.
    open({ { QStringLiteral("Body Text"), QStringLiteral("One.\n") }, { QStringLiteral("Body Text"), QStringLiteral("#\n") },
        { QStringLiteral("Body Text"), QStringLiteral("Two.\n") }, { QStringLiteral("Body Text"), QStringLiteral("#\n") },
        { QStringLiteral("Body Text"), QStringLiteral("Three.\n") } });
    // "One." fills 0 to 4 and its separator 5 to 6, so the second section starts at 7; "Two." and
    // its separator fill 7 to 13, so the third starts at 14.
    const auto first = resourceOf(*entryAt(0));
    const auto second = resourceOf(*entryAt(7));
    const auto third = resourceOf(*entryAt(14));
    ASSERT_TRUE(first && second && third);
    // "value^^datatype" of the stored literal.
    auto storedOrder = [](const RDFResource& resource) {
        // The reference is held in a local so that the raw literal pointer taken from it below
        // stays valid until the string is built.
        const qv::RefPtr<RDFItem> value = resource.valueForProperty(QVOrderProperty);
        const auto* literal = dynamic_cast<const RDFLiteral*>(value.get());
        // A missing value, or one that is no literal, gives an empty string, which matches none of
        // the expected forms and so fails the comparison.
        return literal ? (literal->stringValue() + QStringLiteral("^^") + literal->datatype()).toStdString() : std::string();
    };
    const auto integer = [](qint64 n) { return (QString::number(n) + QStringLiteral("^^") + XSIntegerType).toStdString(); };
    // The right number kept as a plain literal (as another writer may store it), a wrong number, the right one.
    first->setValueForKey(QStringLiteral("0"), QStringLiteral("order"));
    second->setValueForKey(qint64(5), QStringLiteral("order"));
    // Makes sure the stored literal really has no datatype before the rebuild. Otherwise the check
    // for integer(0) below could pass without the rebuild having rewritten anything.
    ASSERT_EQ(storedOrder(*first), "0^^");
    object->syncOutline();
    // Each stored as setOrder stores it, whatever it was stored as before.
    EXPECT_EQ(storedOrder(*first), integer(0));
    EXPECT_EQ(storedOrder(*second), integer(1));
    EXPECT_EQ(storedOrder(*third), integer(2));
}

TEST_F(QXStyledTextObjectOutlineTest, OneLetterInsideAHeadingTakesTheFastPath)
{
    openChapter();
    // The entry is fetched once and asked again after both edits, so the checks also show that the
    // same entry object follows the text.
    auto heading = entryAt(0);
    forgetMirroredItems();
    type(3, QStringLiteral("X")); // "ArrXival"
    EXPECT_FALSE(rebuilt());
    EXPECT_EQ(heading->title(), QStringLiteral("ArrXival"));
    EXPECT_EQ(resourceOf(*heading)->title(), QStringLiteral("ArrXival"));
    // A letter at the heading's start still lies inside it (only the following character is probed).
    type(0, QStringLiteral("Y"));
    EXPECT_FALSE(rebuilt());
    EXPECT_EQ(heading->title(), QStringLiteral("YArrXival"));
}

TEST_F(QXStyledTextObjectOutlineTest, EveryOtherEditTakesTheFullPath)
{
    struct Case {
        const char* name;
        std::function<void(QXStyledTextObjectOutlineTest&)> change;
    };
    // Position 3 is inside "Arrival", where the test above shows a single plain letter takes the
    // fast path. The cases vary the character, the number of characters, the kind of edit or the
    // place; position 8 is the first body character, right behind the heading's line feed.
    const Case cases[] = {
        { "line feed", [](auto& t) { t.type(3, QStringLiteral("\n")); } },
        { "carriage return", [](auto& t) { t.type(3, QStringLiteral("\r")); } },
        { "vertical tab", [](auto& t) { t.type(3, QString(QChar(11))); } },
        { "next line", [](auto& t) { t.type(3, QString(QChar(0x85))); } },
        { "number sign", [](auto& t) { t.type(3, QStringLiteral("#")); } },
        { "paste of two letters", [](auto& t) { t.type(3, QStringLiteral("ab")); } },
        { "deletion", [](auto& t) { t.erase(qv::Range(3, 1)); } },
        { "replacement", [](auto& t) { t.edit(qv::Range(3, 1), QStringLiteral("z"), t.storage->attributesAtIndex(3)); } },
        { "letter at the border of two entries", [](auto& t) { t.type(8, QStringLiteral("x")); } },
        { "attribute change", [](auto& t) {
             t.undo->beginUndoGrouping();
             t.storage->addAttribute(qv::ForegroundColorAttributeName, qv::Color::blackColor(), qv::Range(0, 3));
             t.undo->endUndoGrouping();
         } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Storage, model and object are replaced for each case, since the previous one has changed
        // the text and the mirror. openChapter() works on these members, so they must be set
        // before it is called.
        storage = QVStyledTextStorage::create();
        model = qv::make<RDFModel>();
        object = qv::make<QXStyledTextObject>();
        openChapter();
        forgetMirroredItems();
        c.change(*this);
        EXPECT_TRUE(rebuilt());
    }
}

TEST_F(QXStyledTextObjectOutlineTest, AReturnOrADeletionAmongBodyParagraphsOfOneEntryMirrorsAsARebuildWould)
{
    // Finds the first occurrence in the text as it is when the case runs, not when the table is
    // built. In the two-chapter text "opped" is at 37, so a Return there splits "stopped" into
    // "st" and "opped". Text that is not found gives -1, so a changed sample would hand the edit a
    // wrong position.
    auto at = [this](const char* text) { return qint64(storage->string().indexOf(QLatin1String(text))); };
    struct Case {
        const char* name;
        bool fast;
        std::function<void(QXStyledTextObjectOutlineTest&)> change;
    };
    // The flag tells whether the mirror may be updated without a rebuild. Subtracting 1 from a
    // paragraph's start addresses the line feed before it: at("Done") - 1 is 60, the end of "The
    // sun came out", and erasing it joins the two paragraphs. Likewise at("again.") + 6 is 99, the
    // line feed in front of the empty heading.
    const Case cases[] = {
        { "Return inside a word", true, [&](auto& t) { t.type(at("opped"), QStringLiteral("\n")); } },
        { "Return between words", true, [&](auto& t) { t.type(at("it stopped"), QStringLiteral("\n")); } },
        { "Return at a paragraph's end", true, [&](auto& t) { t.type(at("The sun") - 1, QStringLiteral("\n")); } },
        { "Return in the second section", true, [&](auto& t) { t.type(at("storm"), QStringLiteral("\n")); } },
        { "Backspace joining two paragraphs", true, [&](auto& t) { t.erase(qv::Range(at("Done") - 1, 1)); } },
        { "Backspace joining two words", true, [&](auto& t) { t.erase(qv::Range(at(" stopped"), 1)); } },
        { "Backspace inside a word", true, [&](auto& t) { t.erase(qv::Range(at("opped"), 1)); } },
        { "Backspace of a paragraph's first letter", false, [&](auto& t) { t.erase(qv::Range(at("Then"), 1)); } },
        { "Return inside a heading", false, [&](auto& t) { t.type(3, QStringLiteral("\n")); } },
        { "Backspace joining a heading and its body", false, [&](auto& t) { t.erase(qv::Range(at("It") - 1, 1)); } },
        { "Backspace joining a separator to its paragraph", true, [&](auto& t) { t.erase(qv::Range(at("#\nAfter") - 1, 1)); } },
        { "Return making a separator", false, [&](auto& t) { t.type(at("#\n#"), QStringLiteral("\n")); } },
        { "Return in the paragraph before a heading", true, [&](auto& t) { t.type(at("again"), QStringLiteral("\n")); } },
        { "Return at the start of a heading's first paragraph", false, [&](auto& t) { t.type(at("It rained"), QStringLiteral("\n")); } },
        { "Backspace joining an empty heading to the heading after it", false, [&](auto& t) { t.erase(qv::Range(at("Second") - 1, 1)); } },
        { "Delete joining a paragraph to the empty heading after it", false, [&](auto& t) { t.erase(qv::Range(at("again.") + 6, 1)); } },
        // Until a rebuild has given every entry its resource (a text just set, resources handed over anew).
        { "Return in a text just set", false, [&](auto& t) {
             // The text itself stays the same; only the object's link to it is set anew, so the
             // Return that follows would take the fast path if this line were left out, as the
             // first case shows.
             t.object->setTextStorage(t.storage);
             t.type(at("opped"), QStringLiteral("\n"));
         } },
        { "Return after the resources were handed over", false, [&](auto& t) {
             t.object->setResourceMap({});
             t.type(at("opped"), QStringLiteral("\n"));
         } },
        { "Backspace joining two sections", false, [&](auto& t) { t.erase(qv::Range(at("After") - 1, 1)); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The way taken: a rebuild puts back the items taken from the container.
        openTwoChapters();
        // Emptying the container spoils the mirror for comparison, because the fast path would
        // leave it empty. That is why the text is opened a second time below and edited with the
        // mirror intact.
        forgetMirroredItems();
        c.change(*this);
        // Checked in both directions: a fast case must not rebuild, and a case that needs the
        // rebuild must not slip through on the fast path.
        EXPECT_EQ(rebuilt(), !c.fast);
        // What it leaves: the same entries, titles, words and orders as a rebuild after it.
        openTwoChapters();
        c.change(*this);
        expectTheMirrorARebuildMakes();
    }
}

TEST_F(QXStyledTextObjectOutlineTest, RandomReturnsAndBackspacesLeaveTheMirrorARebuildMakes)
{
    openTwoChapters();
    // A fixed seed gives the same edits on every run, so a failing step can be repeated. The
    // engine's raw output is used with a remainder because the results of the standard
    // distributions may differ between libraries.
    std::mt19937 random(20261217);
    // Stops at the first failing step; later ones would start from a mirror already known to be
    // wrong.
    for (int step = 0; step < 200 && !HasFailure(); ++step) {
        const qint64 length = storage->length();
        // The position is at most length - 1, and a Backspace there removes the character before
        // it. The last character therefore stays, the length never drops to zero and the remainder
        // is always defined.
        const qint64 at = qint64(random() % quint64(length));
        const bool typeReturn = random() % 2 == 0;
        // The text is copied into the trace before the edit, so a failure shows the state the step
        // started from. A Backspace drawn at 0 edits nothing, but the mirror is still checked.
        SCOPED_TRACE((typeReturn ? "Return at " : "Backspace at ") + std::to_string(at) + " of " + storage->string().toStdString());
        if (typeReturn)
            type(at, QStringLiteral("\n"));
        else if (at > 0)
            erase(qv::Range(at - 1, 1));
        // This also rebuilds the mirror, so each step tests one edit made on a freshly rebuilt
        // outline rather than piling up differences.
        expectTheMirrorARebuildMakes();
    }
}

TEST_F(QXStyledTextObjectOutlineTest, WordCountsFlowToEntryFileAndProject)
{
    openChapter();
    EXPECT_EQ(object->wordCount(), 3);
    // Position 10 is the blank after "It". With a second blank there, the letter typed at 11
    // stands alone between "It" and "rained", adding one word instead of lengthening a neighbour.
    type(10, QStringLiteral(" "));
    type(11, QStringLiteral("x")); // "It rained. x"
    EXPECT_EQ(object->wordCount(), 4);
    // The project is told the difference, 4 - 3 = 1, not the text's total.
    EXPECT_EQ(projectDelta, 1);
    EXPECT_EQ(file->valueForKey(QStringLiteral("wordCount")).toInteger(), 4);
    auto body = entryAt(9);
    EXPECT_EQ(resourceOf(*body)->valueForKey(QStringLiteral("wordCount")).toInteger(), 3);
    // The heading's container counts its own word and the three of its body, 1 + 3 = 4.
    EXPECT_EQ(resourceOf(*entryAt(0))->valueForKey(QStringLiteral("wordCount")).toInteger(), 4);
}

TEST_F(QXStyledTextObjectOutlineTest, TextsOutsideTheProjectCountLeaveTheProjectAlone)
{
    // Passing false opens the text as one that the project does not count. The file's own count
    // must still follow the edit, from 2 words to 3.
    open({ { QStringLiteral("Body Text"), QStringLiteral("one two\n") } }, false);
    // An old date makes any update visible by its year alone, with no need to compare exact times.
    file->setValueForKey(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC), QStringLiteral("modificationDate"));
    object->disableModificationDateUpdates();
    type(7, QStringLiteral(" three"));
    EXPECT_EQ(projectDelta, 0);
    EXPECT_EQ(file->valueForKey(QStringLiteral("wordCount")).toInteger(), 3);
    EXPECT_EQ(file->valueForKey(QStringLiteral("modificationDate")).toDate().date().year(), 2020);
    object->enableModificationDateUpdates();
    // The same kind of edit with updates enabled again must move the date. Without this half, the
    // check for 2020 above would also pass if the date were never written.
    type(0, QStringLiteral("zero "));
    EXPECT_GT(file->valueForKey(QStringLiteral("modificationDate")).toDate().date().year(), 2020);
}

TEST_F(QXStyledTextObjectOutlineTest, AnEditDuringUndoRebuildsOnceTheUndoHasEnded)
{
    openChapter();
    // Pasting several characters at the border makes an outline the undo has to take back, so the
    // undo itself processes an edit of the text.
    type(8, QStringLiteral("New part\n"));
    forgetMirroredItems();
    QList<bool> duringUndo; // for each edit processed while undoing: whether the mirror was still untouched
    // The callback refers to a local list, so the observer has to be removed before the test ends;
    // it goes directly after the undo.
    qv::NotificationCenter::defaultCenter().addObserver(this, qv::TextStorageDidProcessEditingNotification, storage.ptr(),
        [this, &duringUndo](const qv::Notification&) {
            if (undo->isUndoing())
                duringUndo << (!rebuilt() && object->needsSync());
        });
    undo->undo();
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    // An empty list contains no false either, so without this the next check would pass even if no
    // edit had been seen during the undo.
    ASSERT_FALSE(duringUndo.isEmpty());
    EXPECT_FALSE(duringUndo.contains(false));
    // Now the opposite must hold: the undo is over, the container is filled again and no
    // synchronisation is pending.
    EXPECT_TRUE(rebuilt());
    EXPECT_FALSE(object->needsSync());
    EXPECT_EQ(storage->string(), QStringLiteral("Arrival\nIt rained.\n"));
}

TEST_F(QXStyledTextObjectOutlineTest, DeletingAHeadingWithChildrenEmptiesItsSubtreeUndoably)
{
    // "A" starts at 0, "intro" at 2, "B" at 8 and "body" at 10; the range 8, 2 erased below is the
    // heading "B" with its line feed.
    open({ { QStringLiteral("Heading 1"), QStringLiteral("A\n") }, { QStringLiteral("Body Text"), QStringLiteral("intro\n") },
        { QStringLiteral("Heading 2"), QStringLiteral("B\n") }, { QStringLiteral("Body Text"), QStringLiteral("body\n") } });
    // These references keep the resources alive after they leave the model, so the pointers posted
    // in the notification and the revived items can still be compared with them.
    const auto a = resourceOf(*entryAt(0));
    const auto b = resourceOf(*entryAt(8));
    const auto bBody = resourceOf(*entryAt(10));
    ASSERT_TRUE(a && b && bBody);
    ASSERT_EQ(titles(*a).size(), 2);
    ASSERT_EQ(b->items().size(), 1);

    QList<qv::ValueArray> posted;
    qv::NotificationCenter::defaultCenter().addObserver(this, QXWillEmptyProjectTrash, object.ptr(),
        [&](const qv::Notification& note) { posted << note.userInfo.value(QStringLiteral("resources")).toArray(); });

    erase(qv::Range(8, 2)); // the paragraph "B"
    // One notification carries the whole subtree; one for each resource would fail here.
    ASSERT_EQ(posted.size(), 1);
    ASSERT_EQ(posted[0].size(), 2);
    EXPECT_EQ(posted[0][0].objectPointer(), bBody.get()); // children before their parent
    EXPECT_EQ(posted[0][1].objectPointer(), b.get());
    EXPECT_FALSE(model->findResource(b->stringValue()));
    EXPECT_FALSE(model->findResource(bBody->stringValue()));
    // Without "B", the paragraph "body" falls into the section of "intro" under "A", so a single
    // body entry remains.
    EXPECT_EQ(a->items().size(), 1);

    undo->undo(); // the text and both resources come back
    EXPECT_EQ(storage->string(), QStringLiteral("A\nintro\nB\nbody\n"));
    EXPECT_TRUE(model->findResource(b->stringValue()));
    EXPECT_TRUE(model->findResource(bBody->stringValue()));
    EXPECT_EQ(a->items().size(), 2);
    // Still the one from the deletion: bringing the resources back posts nothing.
    EXPECT_EQ(posted.size(), 1);
    // The revived heading still carries renames into the text.
    b->setTitle(QStringLiteral("Bee"));
    EXPECT_EQ(storage->string(), QStringLiteral("A\nintro\nBee\nbody\n"));
    qv::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(QXStyledTextObjectOutlineTest, AHeadingTakenBackByUndoLeavesTheModelAndRedoBringsTheSameItemBack)
{
    open({ { QStringLiteral("Heading 1"), QStringLiteral("A\n") }, { QStringLiteral("Body Text"), QStringLiteral("intro\n") } });
    const auto a = resourceOf(*entryAt(0));
    ASSERT_TRUE(a);
    const QStringList underA = titles(*a);
    // An empty range at 8, the end of the text, makes this a pure insertion with the heading's own
    // attributes.
    edit(qv::Range(8, 0), QStringLiteral("B\n"), styleAttributes(QStringLiteral("Heading 2")));
    const auto b = resourceOf(*entryAt(8));
    ASSERT_TRUE(b);
    // The summary cannot be worked out from the text. Finding it after a redo shows that the old
    // resource came back, not a new one made from the heading.
    b->setValueForKey(QStringLiteral("Where it turns."), QStringLiteral("summary"));
    const QString uri = b->stringValue();
    const QStringList mirrored = mirrorOf(*object->outlineResource());
    int posted = 0;
    qv::NotificationCenter::defaultCenter().addObserver(this, QXWillEmptyProjectTrash, object.ptr(), [&](const qv::Notification&) { ++posted; });

    // The second round checks that a redo leaves an undo step as complete as the first one, with
    // text and item still tied together.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        undo->undo(); // removes "B" and its item, as one step
        EXPECT_EQ(storage->string(), QStringLiteral("A\nintro\n"));
        EXPECT_FALSE(model->findResource(uri)) << "no item without a place in the outline";
        EXPECT_EQ(titles(*a), underA);
        EXPECT_TRUE(undo->canRedo());

        undo->redo(); // the same item, with what it held, in its place again
        EXPECT_EQ(storage->string(), QStringLiteral("A\nintro\nB\n"));
        // Compares the object itself, since a new resource with the same URI would otherwise look
        // right.
        EXPECT_EQ(model->findResource(uri).get(), b.get());
        EXPECT_EQ(resourceOf(*entryAt(8)).get(), b.get());
        EXPECT_EQ(b->title(), QStringLiteral("B"));
        EXPECT_EQ(b->valueForKey(QStringLiteral("summary")).toString(), QStringLiteral("Where it turns."));
        EXPECT_EQ(mirrorOf(*object->outlineResource()), mirrored);
        EXPECT_TRUE(undo->canUndo());
    }
    EXPECT_EQ(posted, 0) << "a deletion an undo makes is no emptying of the trash";
    qv::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(QXStyledTextObjectOutlineTest, TitlesMirrorBothWaysWithoutFeedingBack)
{
    openChapter();
    auto heading = entryAt(0);
    auto headingResource = resourceOf(*heading);
    auto body = entryAt(8);
    auto bodyResource = resourceOf(*body);

    // Model to text: the heading's characters are rewritten in place, keeping their attributes.
    const qv::Value styleBefore = storage->attribute(QVParagraphStyleAttributeName, 0);
    headingResource->setTitle(QStringLiteral("Departure"));
    EXPECT_EQ(storage->string(), QStringLiteral("Departure\nIt rained.\n"));
    EXPECT_EQ(heading->title(), QStringLiteral("Departure"));
    EXPECT_EQ(storage->attribute(QVParagraphStyleAttributeName, 0), styleBefore);
    // Position 8 was the first body character before the rename. The heading now covers 0 to 9,
    // "Departure" and its line feed, so the same position must lead to the heading's entry.
    EXPECT_EQ(entryAt(8).get(), heading.get());

    // The same title again changes nothing.
    headingResource->setTitle(QStringLiteral("Departure"));
    EXPECT_EQ(storage->string(), QStringLiteral("Departure\nIt rained.\n"));

    // A body section of a novel keeps its text; only the entry takes the title.
    bodyResource->setTitle(QStringLiteral("Weather"));
    EXPECT_EQ(storage->string(), QStringLiteral("Departure\nIt rained.\n"));
    EXPECT_EQ(body->title(), QStringLiteral("Weather"));

    // Text to model.
    type(9, QStringLiteral("s"));
    EXPECT_EQ(headingResource->title(), QStringLiteral("Departures"));

    // While a title comes in from the model, retitling from the text is refused and writes nothing.
    QList<bool> answers;
    // The question is asked from inside the edit that the new title causes, because the refusal is
    // expected only while that title is being carried into the text.
    qv::NotificationCenter::defaultCenter().addObserver(this, qv::TextStorageDidProcessEditingNotification, storage.ptr(),
        [&](const qv::Notification&) { answers << object->shouldSetTitleOfEntry(*object->outlineController(), *heading, QStringLiteral("Echo")); });
    headingResource->setTitle(QStringLiteral("Return"));
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    // Exactly one answer also shows that the rename reaches the text as a single processed edit,
    // without a second one echoing back.
    EXPECT_EQ(answers, QList<bool> { false });
    EXPECT_EQ(headingResource->title(), QStringLiteral("Return"));
    EXPECT_EQ(heading->title(), QStringLiteral("Return"));
    EXPECT_EQ(storage->string(), QStringLiteral("Return\nIt rained.\n"));
}

TEST_F(QXStyledTextObjectOutlineTest, RenamingAScreenplaySceneRewritesItsHeading)
{
    // The stylesheet is chosen before opening, and the assertion below makes sure the text really
    // counts as a screenplay.
    sheet = QVStylesheet::defaultScreenplayStylesheet();
    open({ { QStringLiteral("Scene Heading"), QStringLiteral("INT. HOUSE\n") }, { QStringLiteral("Action"), QStringLiteral("Rain.\n") } });
    ASSERT_TRUE(object->isScreenplay());
    auto scene = entryAt(0);
    // A scene has level 0 like a body section of a novel, whose text a rename leaves alone. What
    // decides here is the kind of document, not the level.
    ASSERT_EQ(scene->level(), 0);
    EXPECT_EQ(scene->title(), QStringLiteral("INT. HOUSE"));
    resourceOf(*scene)->setTitle(QStringLiteral("EXT. GARDEN"));
    EXPECT_EQ(storage->string(), QStringLiteral("EXT. GARDEN\nRain.\n"));
}

TEST_F(QXStyledTextObjectOutlineTest, ShownOutlineAndHiddenBodyText)
{
    // The lead fills 0 to 5, the heading 6 to 9, and its body starts at 10.
    open({ { QStringLiteral("Body Text"), QStringLiteral("Lead.\n") }, { QStringLiteral("Heading 1"), QStringLiteral("One\n") },
        { QStringLiteral("Body Text"), QStringLiteral("Text.\n") } });
    auto note = qv::RefPtr<RDFNote>(dynamic_cast<RDFNote*>(file.get()));
    note->setShowOutline(true);
    object->syncOutline();
    EXPECT_EQ(titles(*file), (QStringList { QStringLiteral("Untitled"), QStringLiteral("One") }));

    object->setShouldHideBodyTextEntriesInOutline(true);
    // Read without a call to syncOutline() in between: changing the setting has to refresh the
    // shown items by itself.
    EXPECT_EQ(titles(*file), (QStringList { QStringLiteral("One") }));
    // The body text below "One" is hidden as well, not just the section at the top level.
    EXPECT_TRUE(file->items().at(0)->items().isEmpty());
    // The body-text resources still exist and keep their order.
    auto lead = resourceOf(*entryAt(0));
    ASSERT_TRUE(lead);
    EXPECT_EQ(lead->valueForKey(QStringLiteral("order")).toInteger(), 0);
    EXPECT_EQ(resourceOf(*entryAt(10))->valueForKey(QStringLiteral("order")).toInteger(), 1);

    // With the outline no longer shown under the file, the next rebuild fills the outline container.
    object->setShouldHideBodyTextEntriesInOutline(false);
    note->setShowOutline(false);
    object->syncOutline();
    EXPECT_EQ(titles(*object->outlineResource()), (QStringList { QStringLiteral("Untitled"), QStringLiteral("One") }));
}

TEST_F(QXStyledTextObjectOutlineTest, ASeparatorParagraphEndsABodySection)
{
    open({ { QStringLiteral("Body Text"), QStringLiteral("One.\n") }, { QStringLiteral("Body Text"), QStringLiteral("#\n") },
        { QStringLiteral("Body Text"), QStringLiteral("Two.\n") } });
    EXPECT_EQ(entryAt(0).get(), entryAt(5).get()); // the separator closes the section it belongs to
    EXPECT_NE(entryAt(0).get(), entryAt(7).get());
    EXPECT_EQ(titles(*object->outlineResource()).size(), 2);
}

TEST_F(QXStyledTextObjectOutlineTest, ALeafHeadingFromAnOlderProjectBecomesAContainer)
{
    open({ { QStringLiteral("Heading 1"), QStringLiteral("Old\n") }, { QStringLiteral("Body Text"), QStringLiteral("text\n") } });
    auto heading = entryAt(0);
    const QString uri = uriOf(heading->identifier());
    // Rebuild the project as an older version left it: the heading as a leaf with a summary.
    object->setResourceMap({});
    // The resource map is cleared first, so that the rebuild has to look the heading up in the
    // model instead of using the container it already knew.
    auto container = object->outlineResource();
    container->setItems({});
    // The container made on opening has to go before a leaf can take over the same URI.
    model->shredURI(uri);
    auto leaf = model->createResource(uri, QVQuorvelObjectClass);
    leaf->setTitle(QStringLiteral("Old"));
    leaf->setValueForKey(QStringLiteral("kept"), QStringLiteral("summary"));
    container->addItem(*leaf);

    undo->beginUndoGrouping();
    // Runs inside an undo group because replacing the leaf deletes a resource as well as creating
    // one.
    object->syncOutline();
    undo->endUndoGrouping();
    ASSERT_EQ(container->items().size(), 1);
    auto copy = container->items().at(0);
    EXPECT_TRUE(copy->isContainer());
    EXPECT_EQ(copy->title(), QStringLiteral("Old"));
    EXPECT_EQ(copy->valueForKey(QStringLiteral("summary")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(copy->items().size(), 1);
    EXPECT_FALSE(model->findResource(uri)); // the leaf is gone
    // The entry keeps finding its container: a second rebuild changes nothing.
    object->syncOutline();
    // Compares pointers: a rebuild that converted the heading again would give an equal title but
    // another object.
    EXPECT_EQ(container->items().at(0).ptr(), copy.ptr());
}

TEST_F(QXStyledTextObjectOutlineTest, StaleResourcesAreGatheredChildrenFirstOnceEachSparingThoseInUse)
{
    openChapter();
    auto parent = model->createResource(QStringLiteral("urn:test:parent"), RDFSeqClass);
    auto child = model->createResource(QStringLiteral("urn:test:child"), QVQuorvelObjectClass);
    auto kept = model->createResource(QStringLiteral("urn:test:kept"), QVQuorvelObjectClass);
    // "child" is reachable through the parent and is also named in the call below, so it could be
    // gathered twice; "kept" is reachable too but is listed as still in use.
    parent->addItem(*child);
    parent->addItem(*kept);
    QStringList posted;
    qv::NotificationCenter::defaultCenter().addObserver(this, QXWillEmptyProjectTrash, object.ptr(), [&](const qv::Notification& note) {
        for (const auto& value : note.userInfo.value(QStringLiteral("resources")).toArray())
            posted << value.object<RDFResource>()->stringValue();
    });
    // The group joins the deletions into one step, so the single undo below restores the parent
    // with both of its items.
    undo->beginUndoGrouping();
    object->recursiveDeleteResources({ parent, child }, { kept });
    undo->endUndoGrouping();
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    // Children come first and "child" appears once, although it was reached in two ways.
    EXPECT_EQ(posted, (QStringList { QStringLiteral("urn:test:child"), QStringLiteral("urn:test:parent") }));
    EXPECT_FALSE(model->findResource(QStringLiteral("urn:test:parent")));
    EXPECT_TRUE(model->findResource(QStringLiteral("urn:test:kept")));
    undo->undo();
    EXPECT_EQ(parent->items().size(), 2);
}
