// The rules of the base outline controller, asked directly over a real project: which moves are allowed,
// where new items go, what the add menus offer for each kind of target, and which keys and theme changes
// it answers.

#include "OutlineTestSupport.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVRDF/RDFNote.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/menu/MenuItem.h"

#include <QKeyEvent>

namespace {

using outlinetest::processEvents;

// Counts the redraws that theme changes ask for.
class CountingOutline final : public QXRDFOutlineController {
public:
    using QXRDFOutlineController::QXRDFOutlineController;
    // The override doesn't call the base method, so a reload refreshes no rows here and leaves
    // only the count.
    void reloadData() override { ++reloads; }
    int reloads { 0 };
};

// Root gets three items in this order: Box at 0, Story.xml at 1, Other.xml at 2. Inner lies in Box
// and Card in Inner. Several expected indexes below depend on this layout. The fixture never calls
// show(), so the sidebar and trash controllers stay null and the tests must go through `outline`.
class OutlineRules : public outlinetest::SidebarFixture {
protected:
    void SetUp() override
    {
        SidebarFixture::SetUp();
        box = folder(QStringLiteral("Box"));
        inner = folder(QStringLiteral("Inner"), box.get());
        note = item(QStringLiteral("Card"), *inner);
        story = textFile(QStringLiteral("Story.xml"), { { QStringLiteral("Heading 1"), QStringLiteral("One\n") }, { QStringLiteral("Heading 2"), QStringLiteral("One A\n") }, { QStringLiteral("Heading 1"), QStringLiteral("Two\n") } });
        other = textFile(QStringLiteral("Other.xml"), { { QStringLiteral("Heading 1"), QStringLiteral("Elsewhere\n") } });
        // The tests fetch headings as child items of the two texts, so each text is switched to
        // showing its outline first and then synced.
        for (RDFResource* text : { story.get(), other.get() }) {
            static_cast<RDFNote&>(*text).setShowOutline(true);
            document->syncOutlineOfTextAtURL(text->URL());
        }
        outline = qv::make<CountingOutline>(document.ptr());
        outline->setRepresentedObject(qv::Value(qv::Ref<RDFResource>(root())));
        outline->view()->resize(300, 400);
    }

    // Flattens a menu to strings that can be compared in one go: a separator becomes "-", and a
    // key equivalent follows the title in brackets, with a newline written as R. An item "Folder"
    // with the key "/" reads "Folder [/]". The owner lives only for this call, so text is returned
    // and no item pointers.
    QStringList menuTitles(const RDFResource* target, bool prefix)
    {
        QStringList titles;
        QObject owner;
        for (qv::MenuItem* item : outline->addMenuItemsForResource(target, prefix, &owner)) {
            QString line = item->isSeparator() ? QStringLiteral("-") : item->title();
            if (!item->keyEquivalent().isEmpty())
                line += QStringLiteral(" [") + QString(item->keyEquivalent()).replace(u'\n', u'R') + u']';
            titles << line;
        }
        return titles;
    }

    qv::RefPtr<RDFResource> box;
    qv::RefPtr<RDFResource> inner;
    qv::RefPtr<RDFResource> note;
    qv::RefPtr<RDFResource> story;
    qv::RefPtr<RDFResource> other;
    qv::RefPtr<CountingOutline> outline;
};

TEST_F(OutlineRules, MovesKeepFoldersOutOfThemselvesAndHeadingsInTheirTexts)
{
    // "One A" is nested under "One", so the story's direct items are "One" at index 0 and "Two" at
    // index 1.
    const qv::Ref<RDFResource> heading = story->objectInItemsAtIndex(0);
    const qv::Ref<RDFResource> foreignHeading = other->objectInItemsAtIndex(0);
    // The scene sheet and the character share one section and are both moved to Box, so the two
    // last cases differ only in the type of the moved item.
    qv::Ref<RDFResource> section = model.createResource(QString(), QVSectionClass);
    root().addItem(section);
    qv::Ref<RDFResource> scene = model.createResource(QString(), QVSceneSheetClass);
    section->addItem(scene);
    qv::Ref<RDFResource> stray = model.createResource(QString(), QVCharacterClass);
    section->addItem(stray);
    struct Case {
        const char* name;
        RDFResourceList moved;
        // A plain pointer that owns nothing: the fixture's members and the references above must
        // outlive the table.
        RDFResource* parent;
        bool allowed;
    };
    const std::vector<Case> cases {
        { "a folder into itself", { *box }, box.get(), false },
        { "a folder into its own child", { *box }, inner.get(), false },
        { "a folder into another", { *inner }, &root(), true },
        { "nothing", {}, box.get(), true },
        { "a heading within its text", { heading }, story.get(), true },
        { "a heading into another text", { heading }, other.get(), false },
        { "a heading under a heading of its text", { story->objectInItemsAtIndex(1) }, heading.ptr(), true },
        { "a heading under another text's heading", { heading }, foreignHeading.ptr(), false },
        { "a heading among folders", { heading }, box.get(), false },
        { "an item into a text file", { *note }, story.get(), false },
        { "an item under a heading", { *note }, heading.ptr(), false },
        { "a scene sheet out of its section", { scene }, box.get(), true },
        { "another item out of a section", { stray }, box.get(), false },
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the streamed
    // name tells which one it was.
    for (const Case& c : cases)
        EXPECT_EQ(outline->canMoveResources(c.moved, *c.parent, 0), c.allowed) << c.name;
}

TEST_F(OutlineRules, NewItemsGoAfterALeafIntoAContainerOrToTheEnd)
{
    // This item is never added to a parent. The calls below only ask for a place, so the root's
    // count taken in the table still holds in the loop.
    qv::Ref<RDFResource> made = model.createResource(QString(), QVCharacterClass);
    struct Case {
        const char* name;
        RDFResource* anchor;
        RDFResource* parent;
        qint64 index;
    };
    // With three items in the root, its end is index 3. Card is at index 0 of Inner, so the place
    // right after it is index 1.
    const std::vector<Case> cases {
        { "no anchor: the root's end", nullptr, &root(), root().itemCount() },
        { "a container: its top", inner.get(), inner.get(), 0 },
        { "a leaf: right after it", note.get(), inner.get(), 1 },
        { "a text file showing headings: refused there, the root's end", story.get(), &root(), root().itemCount() },
    };
    for (const Case& c : cases) {
        const QXOutlinePlacement placement = outline->parentForInsertingObject(made, c.anchor);
        EXPECT_EQ(placement.parent.get(), c.parent) << c.name;
        EXPECT_EQ(placement.index, c.index) << c.name;
    }
    // A project item walks forward from a text's heading to the first place it may go: after the text.
    const QXOutlinePlacement best = outline->bestParentForInsertingResource(made, story->objectInItemsAtIndex(1).ptr());
    EXPECT_EQ(best.parent.get(), &root());
    // Story is at index 1, so the answer is 2, ahead of Other.xml. That differs from the table's
    // last case, where the same text as anchor sends the item to the root's end, index 3.
    EXPECT_EQ(best.index, root().indexOfItem(*story) + 1);
}

TEST_F(OutlineRules, AddMenusFollowTheTarget)
{
    // A folder: the project items and its own kind last.
    EXPECT_EQ(menuTitles(box.get(), false), (QStringList { "Text File...", "Story Sheet...", "Folder [/]", "-", "Text File [R]" }));
    EXPECT_EQ(menuTitles(box.get(), true), (QStringList { "New Text File...", "New Story Sheet...", "New Folder [/]", "-", "New Text File [R]" }));
    // The preference is set on Box but asked through Inner, which has none of its own, so this
    // checks that a folder takes it from the folder around it. The image class after it is not
    // offered as a new item, and the entry falls back to Text File.
    box->setValueForKey(QVCharacterClass, QStringLiteral("preferredItemType"));
    EXPECT_EQ(menuTitles(inner.get(), false).last(), QStringLiteral("Character Sheet [R]"));
    box->setValueForKey(QVImageClass, QStringLiteral("preferredItemType"));
    EXPECT_EQ(menuTitles(inner.get(), false).last(), QStringLiteral("Text File [R]"));

    // A text showing its headings: the project items, then one entry per heading level.
    const QStringList forText = menuTitles(story.get(), false);
    // Must stop the test when it fails, because entries 4 and 5 are read by index below.
    ASSERT_GE(forText.size(), 6);
    // "Folder" has lost its "/" here: in a text's menu both keys belong to the first two heading
    // entries.
    EXPECT_EQ(forText.mid(0, 4), (QStringList { "Text File...", "Story Sheet...", "Folder", "-" }));
    EXPECT_TRUE(forText[4].endsWith(QStringLiteral("[R]"))) << forText[4].toStdString();
    EXPECT_TRUE(forText[5].endsWith(QStringLiteral("[/]"))) << forText[5].toStdString();
    // The 4 stands for the three project items and the separator, so the whole menu has at most 15
    // entries.
    EXPECT_LE(forText.size(), 4 + 11) << "at most eleven levels";

    // An outline over a text that shows no headings offers nothing to add.
    static_cast<RDFNote&>(*other).setShowOutline(false);
    auto overText = qv::make<QXRDFOutlineController>(document.ptr());
    overText->setRepresentedObject(qv::Value(qv::Ref<RDFResource>(*other)));
    QObject owner;
    // A null target leaves the represented text itself to decide what is offered.
    const QList<qv::MenuItem*> items = overText->addMenuItemsForResource(nullptr, false, &owner);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->title(), QStringLiteral("Outlining not enabled"));
    EXPECT_FALSE(overText->validateMenuItem(*items.first()));
}

TEST_F(OutlineRules, KeyEquivalentsAreExactlyCtrlSlashAndCtrlReturn)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool handled;
    };
    // The keypad's Enter arrives with KeypadModifier set, which must not spoil the chord, while an
    // added Shift or Alt must.
    const std::vector<Case> cases {
        { Qt::Key_Slash, Qt::ControlModifier, true },
        { Qt::Key_Return, Qt::ControlModifier, true },
        { Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, true },
        { Qt::Key_Slash, Qt::ControlModifier | Qt::ShiftModifier, false },
        { Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier, false },
        { Qt::Key_Return, Qt::NoModifier, false },
        { Qt::Key_A, Qt::ControlModifier, false },
    };
    for (const Case& c : cases) {
        // Nothing chosen: whatever is added goes to the root's end.
        outline->setSelectedObjects({});
        // Counted afresh on each pass, since every handled chord leaves its new item behind: the
        // root grows from 3 to 6 over the table.
        const qint64 before = root().itemCount();
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(outline->performKeyEquivalent(event), c.handled) << c.key << " " << int(c.modifiers);
        // Refused chords are checked too: returning false is not enough, they must also add
        // nothing.
        EXPECT_EQ(root().itemCount(), before + (c.handled ? 1 : 0)) << c.key;
    }
}

TEST_F(OutlineRules, ThemeChangesOfTextFileIconsRedrawTheRows)
{
    const auto post = [](const QString& key) {
        // The changed key travels in the notification's user info. Events are run after each post,
        // so a redraw put off to the event loop is counted before the next check.
        qv::NotificationCenter::defaultCenter().post(QXThemeDidChangeNotification, nullptr, { { QXThemeChangedKeyKey, key } });
        processEvents();
    };
    post(QXThemeTextFileImageNameKey);
    post(QXThemeTextFileWithOutlineImageNameKey);
    post(QXThemeAllKeysChangedKey);
    // The counter runs from construction and is never reset, so a reload during SetUp would show
    // up here as well.
    EXPECT_EQ(outline->reloads, 3);
    post(QXThemeDarkModeKey);
    post(QStringLiteral("paperColor"));
    EXPECT_EQ(outline->reloads, 3);
}

TEST_F(OutlineRules, DuplicationIsOfferedOnlyWhenEveryChoiceCanBeCopied)
{
    qv::Ref<RDFResource> mark = model.createResource(QString(), QVBookmarkClass);
    root().addItem(mark);
    processEvents();
    qv::MenuItem duplicate(QStringLiteral("Duplicate"), QStringLiteral("duplicateOutlineItem"));
    qv::MenuItem rename(QStringLiteral("Rename"), QStringLiteral("renameOutlineItem"));
    EXPECT_FALSE(outline->validateMenuItem(duplicate));
    EXPECT_FALSE(outline->validateMenuItem(rename));
    outline->setSelectedObjects({ *box, *note });
    EXPECT_TRUE(outline->validateMenuItem(duplicate));
    EXPECT_TRUE(outline->validateMenuItem(rename));
    // One bookmark beside a folder that can be copied is enough to turn the command off.
    outline->setSelectedObjects({ *box, mark });
    EXPECT_FALSE(outline->validateMenuItem(duplicate));
}

} // namespace

namespace {

using OutlineHeadings = OutlineRules;

// The alias gives this test a suite name of its own while it runs on the same fixture.
TEST_F(OutlineHeadings, ANewHeadingFollowsTheSelectedHeadingsOwnTextOrEndsTheText)
{
    qv::Ref<QXStyledTextObject> text = textOf(*story);
    const QString before = text->textStorage()->string();
    // "One" has a sub-heading "One A": the new heading goes after One's own text, before One A.
    outline->setSelectedObjects({ story->objectInItemsAtIndex(0) });
    // Running events afterwards matters for the end of the test: undo is grouped by event, so this
    // insertion stays a separate step from the next one.
    outline->addOutlineItem();
    processEvents();
    const QString after = text->textStorage()->string();
    ASSERT_GT(after.size(), before.size());
    const qsizetype one = after.indexOf(QStringLiteral("One\n"));
    const qsizetype oneA = after.indexOf(QStringLiteral("One A\n"));
    // Cuts out what stands between the two headings; 4 is the length of "One\n". Were the text
    // "One\nX\nOne A\nTwo\n", the positions would be 0 and 6 and the cut would be "X\n". The
    // search for "One\n" can't hit "One A\n", where a space follows the word.
    const QString inserted = after.mid(one + 4, oneA - one - 4);
    EXPECT_FALSE(inserted.isEmpty()) << after.toStdString();
    EXPECT_TRUE(after.startsWith(QStringLiteral("One\n"))) << after.toStdString();
    EXPECT_TRUE(after.endsWith(QStringLiteral("Two\n"))) << after.toStdString();

    // The text file itself (showing its headings): the new heading ends the text.
    outline->setSelectedObjects({ *story });
    outline->addOutlineItem();
    processEvents();
    const QString last = text->textStorage()->string();
    EXPECT_TRUE(last.startsWith(after)) << last.toStdString();
    EXPECT_GT(last.size(), after.size());
    // Undo takes the heading out of the text again.
    undoStep();
    // Compared with `after`, not `before`: one undo takes back only the second heading.
    EXPECT_EQ(text->textStorage()->string(), after);
}

} // namespace
