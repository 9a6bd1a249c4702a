// Styled text copied out of one editor and pasted into another (or the same) keeps its named styles and
// outline entries; the pasteboard data of other programs is read with care.

#include "../styled/OutlineTestSupport.h"

#include "QVAppKit/editors/editor/pasteboard/QVStyledTextPasteboard.h"
#include "QVAppKit/model/textruns/QVAttributeRun.h"

#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextList.h"
#include "platform/ui/textview/TextViewPasteboardTypes.h"

#include <QClipboard>
#include <QMimeData>
#include <QTest>

using namespace outline;
using namespace QVStyledTextPasteboard;

namespace {

// Five paragraphs, added one behind the other, so their ranges touch and each counts its closing
// newline: opening is {0, 9}, scene {9, 17}, waits {26, 10}, garden {36, 18} and leaves {54, 11},
// 65 characters in all. Members are built in this order, so moving one shifts the offsets the
// tests calculate.
struct Scenes : ::testing::Test {
    TemporaryDefaults defaults;
    OutlinedText text { QVStylesheet::defaultScreenplayStylesheet() };
    qv::Range opening = text.add(QStringLiteral("FADE IN:"), "Transition");
    // The true argument starts an outline entry here. It runs on over the action line up to the
    // next such heading, so this scene's entry covers {9, 27}.
    qv::Range scene = text.add(QStringLiteral("INT. HOUSE - DAY"), "Scene_20_Heading", true);
    qv::Range waits = text.add(QStringLiteral("He waits."), "Action");
    qv::Range garden = text.add(QStringLiteral("EXT. GARDEN - DAY"), "Scene_20_Heading", true);
    qv::Range leaves = text.add(QStringLiteral("He leaves."), "Action");
};

// Turns the archive into plain pairs that a test can compare directly. Refused data and an archive
// without runs look the same here: both give an empty list.
QList<std::pair<qv::Range, qv::Value>> decoded(const QByteArray& data)
{
    QList<std::pair<qv::Range, qv::Value>> runs;
    for (const qv::Ref<QVAttributeRun>& run : runsFromData(data))
        runs.append({ run->range(), run->object() });
    return runs;
}

// Where no style object is found the name is empty, which the tests read as "nothing was applied
// here".
QString styleNameIn(const qv::AttributedString& text, qint64 index)
{
    auto* style = text.attribute(QVParagraphStyleAttributeName, index).object<QVStyle>();
    return style ? style->styleName() : QString();
}

} // namespace

// The copy is {14, 22}, five characters into the heading. The heading's run is clipped to {0, 12}
// and the action line follows at {12, 10}, both counted from 14 and not from the text's start.
TEST_F(Scenes, StyleRunsAreNamedAndCountFromTheCopysStart)
{
    const qv::Range copied { scene.location + 5, waits.end() - scene.location - 5 };
    const auto runs = decoded(styleRunsFromRange(copied, *text.storage));
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].first, qv::Range(0, scene.length - 5));
    // The style travels as its name, not as a style object, so that the receiving text can look it
    // up in its own sheet.
    EXPECT_EQ(runs[0].second, qv::Value(QStringLiteral("Scene_20_Heading")));
    EXPECT_EQ(runs[1].first, qv::Range(scene.length - 5, waits.length));
    EXPECT_EQ(runs[1].second, qv::Value(QStringLiteral("Action")));
    // In the platform's range notation.
    EXPECT_EQ(runs[1].first.toString(), QStringLiteral("{%1, %2}").arg(scene.length - 5).arg(waits.length));

    // An empty copy is an empty list; a run without a style has no name.
    const QByteArray empty = styleRunsFromRange({ 3, 0 }, *text.storage);
    // Even without runs there is a real archive, so an empty copy cannot be recognised by empty
    // bytes.
    EXPECT_FALSE(empty.isEmpty());
    EXPECT_TRUE(runsFromData(empty).isEmpty());
    auto plain = qv::MutableAttributedString::create(QStringLiteral("plain\n"));
    // A stretch without a style still gets a run, with a null object, so the runs cover the copied
    // text without gaps.
    const auto unnamed = decoded(styleRunsFromRange({ 0, 6 }, *plain));
    ASSERT_EQ(unnamed.size(), 1);
    EXPECT_EQ(unnamed[0].first, qv::Range(0, 6));
    EXPECT_TRUE(unnamed[0].second.isNull());
}

// The copy is {2, 37} and ends three characters into the garden heading. The expected runs are {0,
// 7} without an entry, {7, 27} with the whole first scene and {34, 3} without one: an entry cut
// off by the copy is left out, but its stretch is still recorded.
TEST_F(Scenes, OutlineRunsCarryOnlyTheEntriesWhollyCopied)
{
    // From inside the opening entry over the whole first scene into the second.
    const qv::Range copied { opening.location + 2, garden.location + 3 - opening.location - 2 };
    const auto runs = decoded(outlineRunsFromRange(copied, *text.storage));
    ASSERT_EQ(runs.size(), 3);
    EXPECT_TRUE(runs[0].second.isNull());
    EXPECT_EQ(runs[0].first, qv::Range(0, opening.length - 2));
    auto* entry = runs[1].second.object<QVOutline>();
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry, text.entryAt(scene.location)); // a decoded copy
    // The identifier must survive the archive, because pasting compares it with the entries
    // already in the text.
    EXPECT_EQ(entry->identifier(), text.entryAt(scene.location)->identifier());
    EXPECT_EQ(runs[1].first, qv::Range(opening.length - 2, scene.length + waits.length));
    EXPECT_TRUE(runs[2].second.isNull());
    EXPECT_EQ(runs[2].first.length, 3);

    // Any attribute the same way, its values as they are.
    const QString note = QStringLiteral("QVTestNote");
    // The note lies on {29, 2} and the copy below, {26, 4}, ends between its two characters.
    // Unlike an outline entry, a plain attribute is clipped and not dropped, so {3, 1} still
    // carries it.
    text.storage->addAttribute(note, qv::Value(QStringLiteral("look")), { waits.location + 3, 2 });
    const auto notes = decoded(runsForAttribute(note, { waits.location, 4 }, *text.storage));
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].first, qv::Range(0, 3));
    EXPECT_TRUE(notes[0].second.isNull());
    EXPECT_EQ(notes[1].first, qv::Range(3, 1));
    EXPECT_EQ(notes[1].second, qv::Value(QStringLiteral("look")));
}

// The refusals differ in reach. One object of an unexpected class voids the whole archive, its
// good runs included, while an unknown style name or a range outside the text costs only that run.
TEST_F(Scenes, DataFromElsewhereIsReadOnlyWhenItHoldsRunsOfTheKnownKinds)
{
    auto target = qv::MutableAttributedString::create(QStringLiteral("pasted text"));
    // A run holding an object of another class (the whole data is refused), garbage, a run reaching past
    // the text, one outside it and a name the sheet lacks.
    qv::ValueArray foreign { qv::Value(QVAttributeRun::create(qv::Value(QStringLiteral("Action")), { 0, 3 })),
        qv::Value(QVAttributeRun::create(qv::Value(qv::make<QXTextMarker>(qv::Range { 0, 1 })), { 0, 3 })) };
    const QByteArray foreignData = *qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(foreign));
    // The target has 11 characters, so {4, 400} has to be cut to {4, 7}, and {90, 4} starts beyond
    // the end and covers nothing.
    qv::ValueArray wide { qv::Value(QVAttributeRun::create(qv::Value(QStringLiteral("Action")), { 4, 400 })),
        qv::Value(QVAttributeRun::create(qv::Value(QStringLiteral("No_20_Such")), { 0, 2 })),
        qv::Value(QVAttributeRun::create(qv::Value(QStringLiteral("Action")), { 90, 4 })) };
    const QByteArray wideData = *qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(wide));

    EXPECT_TRUE(runsFromData(foreignData).isEmpty());
    EXPECT_TRUE(runsFromData(QByteArrayLiteral("bplist00 not really")).isEmpty());
    // These two calls must leave the target untouched, as the same text goes on to receive the
    // next data.
    addStyleRuns(foreignData, *target, *text.sheet);
    addStyleRuns(QByteArrayLiteral("\x01\x02"), *target, *text.sheet);
    EXPECT_TRUE(styleNameIn(*target, 0).isEmpty());

    addStyleRuns(wideData, *target, *text.sheet);
    EXPECT_TRUE(styleNameIn(*target, 0).isEmpty());
    EXPECT_TRUE(styleNameIn(*target, 3).isEmpty());
    // 4 and 10 are the first and last characters the clipped run can reach; index 3, just before
    // it, stays without a style.
    for (qint64 index : { 4, 10 })
        EXPECT_EQ(styleNameIn(*target, index), QStringLiteral("Action")) << index;
}

TEST(StyledTextPasteboard, PastedTextLosesItsTextBlocksAndJoinsTheListsAtThePastePoint)
{
    auto block = qv::make<qv::TextBlock>();
    auto boxed = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    boxed->setTextBlocks({ block });
    auto pasted = qv::MutableAttributedString::create(QStringLiteral("cell\nfree\n"));
    // Only the first paragraph, newline included, sits in a block. The second is given no
    // paragraph style here.
    pasted->addAttribute(qv::ParagraphStyleAttributeName, qv::Value(boxed), { 0, 5 });
    stripTextBlocks(*pasted);
    // Index 0 is in the boxed paragraph and 6 in the free one. Both must have a paragraph style
    // afterwards, so stripping may not simply remove the attribute.
    for (qint64 index : { 0, 6 }) {
        auto* style = pasted->attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>();
        ASSERT_NE(style, nullptr) << index;
        EXPECT_TRUE(style->textBlocks().isEmpty()) << index;
    }
    EXPECT_EQ(pasted->string(), QStringLiteral("cell\nfree\n"));

    // A two-level list pasted into a one-level list: the outer level becomes the text's list.
    auto outer = qv::TextList::create(QStringLiteral("{decimal}"));
    auto theirOuter = qv::TextList::create(QStringLiteral("{decimal}"));
    auto theirInner = qv::TextList::create(QStringLiteral("{lower-alpha}"));
    auto listStyle = [](qv::TextListList lists) {
        auto style = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
        style->setTextLists(std::move(lists));
        return style;
    };
    auto target = qv::MutableAttributedString::create(QStringLiteral("one\ntwo\n"));
    target->addAttribute(qv::ParagraphStyleAttributeName, qv::Value(listStyle({ outer })), { 0, 8 });
    auto list = qv::MutableAttributedString::create(QStringLiteral("a\nb\nplain\n"));
    // The first item is two levels deep, the second one level, and the last paragraph is in no
    // list.
    list->addAttribute(qv::ParagraphStyleAttributeName, qv::Value(listStyle({ theirOuter, theirInner })), { 0, 2 });
    list->addAttribute(qv::ParagraphStyleAttributeName, qv::Value(listStyle({ theirOuter })), { 2, 2 });
    list->addAttribute(qv::ParagraphStyleAttributeName, qv::Value(qv::ParagraphStyle::defaultParagraphStyle()), { 4, 6 });

    // The target has 8 characters, so none stands at index 8 whose list could be joined. This call
    // comes before the successful one, which changes the list.
    EXPECT_FALSE(joinLists(*list, 8, *target)); // at the end of the text
    EXPECT_TRUE(joinLists(*list, 4, *target));
    auto listsAt = [&](qint64 index) { return list->attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>()->textLists(); };
    // Only the outer level is exchanged: { theirOuter, theirInner } becomes { outer, theirInner },
    // so the item keeps its depth.
    EXPECT_EQ(listsAt(0), (qv::TextListList { outer, theirInner }));
    EXPECT_EQ(listsAt(2), (qv::TextListList { theirOuter })); // its innermost list stays its own
    EXPECT_TRUE(listsAt(4).isEmpty());
    // Outside a list nothing is joined.
    auto prose = qv::MutableAttributedString::create(QStringLiteral("prose\n"), { { qv::ParagraphStyleAttributeName, qv::Value(qv::ParagraphStyle::defaultParagraphStyle()) } });
    // Here a character and its paragraph style are present but the style holds no lists, a
    // different case from the index at the end of the text.
    EXPECT_FALSE(joinLists(*list, 0, *prose));
}

// Through the keys of the text views ------------------------------------------------------------------

TEST_F(Scenes, CopiedScenesPasteIntoAnotherTextWithItsOwnStylesByName)
{
    auto source = openText(text);
    qv::TextView& from = *source->firstTextView();
    // The other text's sheet has a scene heading style of its own and no "Action".
    OutlinedText other(QVStylesheet::defaultScreenplayStylesheet());
    // This reference keeps the style alive after the sheet lets go of it, since its links are cut
    // through it afterwards.
    const qv::Ref<QVStyle> removed(other.style("Action"));
    other.sheet->removeStyle(removed);
    // The removed style's own links (its next style is itself) would keep it alive in a cycle.
    removed->setNextStyle(nullptr);
    removed->setTabStyle(nullptr);
    removed->setParentStyle(nullptr);
    const qv::Range note = other.add(QStringLiteral("NOTE:"), "Transition");
    auto target = openText(other);
    qv::TextView& into = *target->firstTextView();

    from.setFocus();
    from.setSelectedRange(qv::Range::unionOf(scene, waits));
    QTest::keyClick(&from, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // Both types have to travel beside the text: one holds the style names, the other the outline
    // entries.
    EXPECT_TRUE(copied->hasFormat(qv::mimeTypeForPasteboardType(QVStylePboardType)));
    EXPECT_TRUE(copied->hasFormat(qv::mimeTypeForPasteboardType(QVOutlinePboardType)));

    into.setFocus();
    // The caret stands behind the newline of "NOTE:", at 6, so the pasted heading begins a
    // paragraph of its own.
    into.setSelectedRange({ note.end(), 0 });
    QTest::keyClick(&into, Qt::Key_V, Qt::ControlModifier);
    const qint64 at = note.end();
    // Asserted because the checks below count from it: 27 characters come in, with the heading at
    // 6 and the action line at 23.
    ASSERT_EQ(other.storage->string().mid(at), text.storage->string().mid(scene.location, scene.length + waits.length));
    // Compared by address: the shared name must lead to the receiving sheet's own style, not to
    // the one in the copied text.
    EXPECT_EQ(other.storage->attribute(QVParagraphStyleAttributeName, at).object<QVStyle>(), &other.style("Scene_20_Heading"));
    auto* action = other.storage->attribute(QVParagraphStyleAttributeName, at + scene.length).object<QVStyle>();
    EXPECT_NE(action, &text.style("Action")); // not the other sheet's object
    // A name the receiving sheet lacks is not added to it by the paste.
    EXPECT_EQ(other.sheet->styleForName(QStringLiteral("Action")), nullptr);
    // The scene's entry came along with its identifier (the text had none such).
    QVOutline* entry = other.entryAt(at);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->identifier(), text.entryAt(scene.location)->identifier());
    EXPECT_EQ(other.runAt(at), qv::Range(at, scene.length + waits.length));
    EXPECT_EQ(into.selectedRange(), qv::Range(other.storage->length(), 0));

    // One undo takes the paste back.
    QApplication::processEvents();
    target->undoManager().undo();
    EXPECT_EQ(other.storage->string(), QStringLiteral("NOTE:\n"));
}

TEST_F(Scenes, CopyAndPasteInOneTextMakesNewEntriesWhileCutAndPasteKeepsThem)
{
    auto controller = openText(text);
    qv::TextView& view = *controller->firstTextView();
    const QString sceneId = text.entryAt(scene.location)->identifier();
    const qv::Range wholeScene = qv::Range::unionOf(scene, waits);

    view.setSelectedRange(wholeScene);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // Pasting at the very end, 65, leaves the offsets of the first scene as they were, so
    // wholeScene still fits for the cut further down.
    const qint64 end = text.storage->length();
    view.setSelectedRange({ end, 0 });
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    QVOutline* copy = text.entryAt(end);
    ASSERT_NE(copy, nullptr);
    // The original is still in the text and holds sceneId, so the second entry needs a new
    // identifier for lookups to stay unambiguous.
    EXPECT_NE(copy->identifier(), sceneId);
    EXPECT_TRUE(copy->identifier().startsWith(QStringLiteral("id")));
    EXPECT_EQ(text.entryAt(scene.location)->identifier(), sceneId);
    EXPECT_EQ(text.styleNameAt(end), QStringLiteral("Scene_20_Heading"));
    QApplication::processEvents();

    // Cut: the entry leaves the text, so the paste keeps its identifier.
    view.setSelectedRange(wholeScene);
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(controller->outlineForIdentifier(sceneId), nullptr);
    // Read again after the cut: the first paste made the text 92 characters long and the cut took
    // 27 away.
    const qint64 last = text.storage->length();
    view.setSelectedRange({ last, 0 });
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_NE(text.entryAt(last), nullptr);
    EXPECT_EQ(text.entryAt(last)->identifier(), sceneId);
    // The lookup has to lead to the pasted entry itself, so the addresses are compared.
    EXPECT_EQ(controller->outlineForIdentifier(sceneId), text.entryAt(last));
}

namespace {

// Nested list items pasted into a numbered list take its outer level and are numbered again in their own.
TEST(StyledTextListPaste, ItemsPastedIntoAListAreNumberedOnFromIt)
{
    // Declared before the text and therefore destroyed after it.
    TemporaryDefaults defaults;
    OutlinedText text { QVStylesheet::defaultScreenplayStylesheet() };
    // The numbers are ordinary characters between two tabs, so numbering items again means
    // rewriting text, not only attributes.
    text.add(QStringLiteral("\t1.\tApples"), "Action");
    text.add(QStringLiteral("\t2.\tPears"), "Action");
    const qv::Range plums = text.add(QStringLiteral("\t3.\tPlums"), "Action");
    const auto listStyle = [](qv::TextListList lists) {
        auto style = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
        style->setTextLists(std::move(lists));
        return qv::Value(style);
    };
    const auto ours = qv::TextList::create(QStringLiteral("{decimal}"));
    text.storage->addAttribute(qv::ParagraphStyleAttributeName, listStyle({ ours }), { 0, text.storage->length() });
    auto editor = openText(text);
    qv::TextView& view = *editor->firstTextView();

    // Two items of another document's nested list arrive as rich text, numbered as they were there.
    auto items = qv::MutableAttributedString::create(QStringLiteral("\t1.\tFigs\n\t2.\tDates\n"));
    // This marker form, a letter and a dot, is why "1." and "2." are expected to turn into "a."
    // and "b." below.
    const auto inner = qv::TextList::create(QStringLiteral("{lower-alpha}."));
    items->addAttribute(qv::ParagraphStyleAttributeName, listStyle({ qv::TextList::create(QStringLiteral("{decimal}")), inner }), { 0, items->length() });
    const qv::RichTextConverter saved = qv::richTextConverter();
    // The reader ignores the bytes and hands out a copy of items, so no real rich text has to be
    // parsed. It holds items by reference and must not stay set once this test returns.
    qv::setRichTextConverter({ {}, [&](const QByteArray&) { return qv::RefPtr<qv::AttributedString>(items->copy().ptr()); } });
    auto* data = new QMimeData;
    data->setData(qv::mimeTypeForPasteboardType(qv::RichTextPboardType), "items");
    // The clipboard takes ownership of the data, so the test does not delete it.
    QApplication::clipboard()->setMimeData(data);

    view.setFocus();
    view.setSelectedRange({ plums.location, 0 });
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    // Put back before the checks, because a failing ASSERT returns at once and would leave the
    // test's converter in place.
    qv::setRichTextConverter(saved);
    // "Plums" keeps its 3: the nested items count in their own level and do not move the outer
    // numbering on.
    EXPECT_EQ(text.storage->string(), QStringLiteral("\t1.\tApples\n\t2.\tPears\n\ta.\tFigs\n\tb.\tDates\n\t3.\tPlums\n"));
    // The paste went in front of "Plums", so its old location, 21, is now the first character of
    // the "Figs" item.
    const auto* joined = text.storage->attribute(qv::ParagraphStyleAttributeName, plums.location).object<qv::ParagraphStyle>();
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->textLists(), (qv::TextListList { ours, inner })) << "the pasted items sit inside the text's list";
}

} // namespace
