// Repairing outline-entry runs after edits.

#include "QuorvelApp/model/textfile/QVOutlineController.h"

#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include <gtest/gtest.h>

namespace {

// Checks how an outline controller splits, merges and titles the runs of outline entries when a
// text is restyled or edited. The tests fill the storage first and then hand it to the controller,
// which makes the initial entries; later changes are followed by an explicit call to repair the
// edited range. The delegate numbers the entries it makes e1, e2 and so on, so the expected
// strings show whether an entry was kept or replaced.
struct Delegate : QVOutlineControllerDelegate {
    int made = 0;
    bool refuseTitles = false;
    qv::Ref<QVOutline> entryWithRange(qv::Range range, qint64 level) override
    {
        auto entry = QVOutline::entryWithRange(range, level);
        entry->setIdentifier(QStringLiteral("e%1").arg(++made));
        return entry;
    }
    bool styleStartsSection(const QVStyle* style) override { return style && style->styleName() == QStringLiteral("Scene_20_Heading"); }
    bool paragraphEndsSection(qv::Range, const QVStyle*) override { return false; }
    bool shouldSetTitleOfEntry(QVOutlineController&, QVOutline&, const QString&) override { return !refuseTitles; }
};

class QVOutlineControllerTest : public ::testing::Test {
protected:
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultScreenplayStylesheet();
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    qv::Ref<qv::UndoManager> undo = qv::make<qv::UndoManager>();
    qv::Ref<QVOutlineController> controller = qv::make<QVOutlineController>();
    Delegate delegate;

    // Undo groups are opened and closed by hand, because no event loop turns here to close them.
    // The storage is not attached yet, so that a test can fill it first.
    void SetUp() override
    {
        undo->setGroupsByEvent(false);
        controller->setDelegate(&delegate);
        controller->setUndoManager(undo);
    }
    // Looks the style up in the current sheet at the time of the call, so a test that swaps the
    // sheet must do so before it appends text.
    qv::ValueDictionary style(const QString& name) { return sheet->styleForDisplayName(name)->attributes(); }
    void append(const QString& styleName, const QString& text)
    {
        storage->replaceCharactersInRange(qv::Range(storage->length(), 0), text, style(styleName));
    }
    // "level:identifier:title@location+length" for each entry run.
    QStringList runs()
    {
        QStringList list;
        for (const auto& entry : controller->outlineItems())
            list << QStringLiteral("%1:%2:%3@%4+%5").arg(entry->level()).arg(entry->identifier(), entry->title()).arg(entry->range().location).arg(entry->range().length);
        return list;
    }
    // The attributes change first, since the repair reads the styles it finds in the text. Both
    // steps share one undo group, so a single undo takes back the style and the entry runs
    // together.
    void restyle(qv::Range range, const QString& styleName)
    {
        undo->beginUndoGrouping();
        storage->addAttributes(style(styleName), range);
        controller->fixEntriesInRange(range, *storage);
        undo->endUndoGrouping();
    }
};

} // namespace

TEST_F(QVOutlineControllerTest, AnEmptyTextIsLeftAlone)
{
    controller->setTextStorage(storage);
    controller->fixEntriesInRange(qv::Range(0, 0), *storage);
    EXPECT_TRUE(runs().isEmpty());
    EXPECT_EQ(delegate.made, 0);
}

TEST_F(QVOutlineControllerTest, ATextWithoutEntriesGetsOnePerHeadingAndPerSection)
{
    append(QStringLiteral("Action"), QStringLiteral("Lead.\n"));
    append(QStringLiteral("Scene Heading"), QStringLiteral("int. house\n"));
    append(QStringLiteral("Action"), QStringLiteral("Rain.\n"));
    controller->setTextStorage(storage);
    // The scene heading starts a section titled by its (upper-cased) text; the lead keeps its own.
    EXPECT_EQ(runs(), (QStringList { QStringLiteral("0:e1:@0+6"), QStringLiteral("0:e2:INT. HOUSE@6+17") }));
}

TEST_F(QVOutlineControllerTest, RestylingSplitsAndMergesSectionsAndOneUndoTakesItBack)
{
    append(QStringLiteral("Action"), QStringLiteral("One.\n"));
    append(QStringLiteral("Action"), QStringLiteral("Two.\n"));
    append(QStringLiteral("Action"), QStringLiteral("Three.\n"));
    controller->setTextStorage(storage);
    // Three paragraphs that start no section share one entry: 5 + 5 + 7 = 17 characters.
    ASSERT_EQ(runs(), QStringList { QStringLiteral("0:e1:@0+17") });

    restyle(qv::Range(5, 5), QStringLiteral("Scene Heading")); // "Two." starts a section
    EXPECT_EQ(runs(), (QStringList { QStringLiteral("0:e1:@0+5"), QStringLiteral("0:e2:TWO.@5+12") }));

    undo->undo(); // the attributes and the entry runs come back in one step
    EXPECT_EQ(runs(), QStringList { QStringLiteral("0:e1:@0+17") });
    // The undo brought e1 back over the whole text without asking the delegate for a new entry;
    // the two made are e1 and e2.
    EXPECT_EQ(delegate.made, 2);

    // Taking the only section start away again extends the earlier section over both.
    restyle(qv::Range(5, 5), QStringLiteral("Scene Heading"));
    restyle(qv::Range(5, 5), QStringLiteral("Action"));
    // The merged run keeps the identifier of the section before it, although the heading had its
    // own entry in between.
    EXPECT_EQ(runs(), QStringList { QStringLiteral("0:e1:@0+17") });
}

TEST_F(QVOutlineControllerTest, HeadingsGetEntriesOfTheirLevelAndTitlesFromTheirText)
{
    sheet = QVStylesheet::defaultStylesheet();
    append(QStringLiteral("Body Text"), QStringLiteral("Before.\n"));
    append(QStringLiteral("Body Text"), QStringLiteral("Title\n"));
    append(QStringLiteral("Body Text"), QStringLiteral("After.\n"));
    controller->setTextStorage(storage);
    // "Before.\n" takes 8 characters, so this range is exactly the paragraph "Title\n".
    restyle(qv::Range(8, 6), QStringLiteral("Heading 2"));
    // The body before keeps its entry and so does the body after the heading: one entry, two runs, listed
    // twice with the range of the last run.
    EXPECT_EQ(runs(), (QStringList { QStringLiteral("0:e1:@14+7"), QStringLiteral("2:e2:Title@8+6"), QStringLiteral("0:e1:@14+7") }));

    restyle(qv::Range(8, 6), QStringLiteral("Heading 1")); // another level: a new entry
    EXPECT_EQ(runs().at(1), QStringLiteral("1:e3:Title@8+6"));

    delegate.refuseTitles = true;
    undo->beginUndoGrouping();
    // Index 13 lies before the paragraph's line break, so the heading now reads "Titles". The run
    // grows from 6 to 7 characters, but the refused title stays "Title".
    storage->replaceCharactersInRange(qv::Range(13, 0), QStringLiteral("s"), storage->attributesAtIndex(12));
    controller->fixEntriesInRange(qv::Range(13, 1), *storage);
    undo->endUndoGrouping();
    EXPECT_EQ(runs().at(1), QStringLiteral("1:e3:Title@8+7"));
}

TEST_F(QVOutlineControllerTest, APassDuringUndoMakesNoEntries)
{
    sheet = QVStylesheet::defaultStylesheet();
    append(QStringLiteral("Body Text"), QStringLiteral("Body.\n"));
    controller->setTextStorage(storage);
    const int made = delegate.made;
    undo->beginUndoGrouping();
    // The edit and the repair run inside the undo action, so the controller sees a pass while the
    // undo manager is undoing.
    undo->registerUndo(this, [this] {
        storage->replaceCharactersInRange(qv::Range(0, 0), QStringLiteral("Head\n"), style(QStringLiteral("Heading 1")));
        controller->fixEntriesInRange(qv::Range(0, 5), *storage);
    });
    undo->endUndoGrouping();
    undo->undo();
    // The inserted heading would otherwise call for an entry of its own. The text check below
    // shows that the action did run.
    EXPECT_EQ(delegate.made, made);
    EXPECT_EQ(storage->string(), QStringLiteral("Head\nBody.\n"));
}
