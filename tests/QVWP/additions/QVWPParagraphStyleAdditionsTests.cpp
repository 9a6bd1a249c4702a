/*
 * Checks the helpers that read and set line spacing, turn paragraphs into list paragraphs and
 * back, recognise ordered lists and widen a comment range. Most tests build a style, call one
 * helper and compare the resulting indents, heights and tab stops in points. The last one works on
 * a text storage seen through a test view, whose change range is set by hand before each call.
 */
#include "QVWP/additions/QVWPParagraphStyleAdditions.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "QVWP/storage/TextTestSupport.h"
#include "QVWP/textobjects/TestTextView.h"

#include <gtest/gtest.h>

namespace {

// Returns the tab locations in their stored order, so comparisons also check sorting. A stop of
// another type is reported, but its location is still collected.
QList<double> leftTabs(const qv::ParagraphStyle& style)
{
    QList<double> locations;
    for (const auto& tab : style.tabStops()) {
        EXPECT_EQ(tab->tabStopType(), qv::TextTab::Left);
        locations.append(tab->location());
    }
    return locations;
}

TEST(ParagraphStyleAdditions, ReadsTheLineSpacingMode)
{
    struct Case {
        double multiple;
        double minimum;
        double maximum;
        quint64 mode;
        // Without a value here, the call has to clear the info it was given.
        std::optional<double> info;
    };
    // Multiples of 1, 1.5 and 2 have modes of their own, and another positive multiple gives mode
    // 5. With a multiple of 0 the heights decide: equal ones give 4, differing ones 3, and zero or
    // negative ones fall back to 0.
    const Case cases[] = {
        { 1.0, 0, 0, 0, std::nullopt },
        { 1.5, 0, 0, 1, std::nullopt },
        { 2.0, 0, 0, 2, std::nullopt },
        { 1.2, 0, 0, 5, 1.2 },
        { 0, 14, 14, 4, 14.0 },
        { 0, 14, 0, 3, 14.0 },
        { 0, 0, 20, 3, 0.0 },
        { 0, 0, 0, 0, std::nullopt },
        { 0, -2, 0, 0, std::nullopt },
    };
    for (const Case& c : cases) {
        auto style = qv::MutableParagraphStyle::create();
        style->setLineHeightMultiple(c.multiple);
        style->setMinimumLineHeight(c.minimum);
        style->setMaximumLineHeight(c.maximum);
        // Filled beforehand to show that the call overwrites the info even when the mode has no
        // value to report.
        qv::Value info = QStringLiteral("stale");
        EXPECT_EQ(QVWPExtensions::lineSpacingModeWithInfo(*style, &info), c.mode) << c.multiple << " " << c.minimum << " " << c.maximum;
        if (c.info) {
            // In mode 3 the value is the minimum, which is why a style with only a maximum of 20
            // reports 0.
            EXPECT_EQ(info.toDouble(), *c.info);
        } else {
            EXPECT_TRUE(info.isNull());
        }
    }
}

TEST(ParagraphStyleAdditions, SetsTheLineSpacingMode)
{
    auto style = qv::MutableParagraphStyle::create();
    // Mode 4 sets minimum and maximum to the same height and leaves no multiple.
    QVWPAdditions::setLineSpacingMode(*style, 4, 18.0);
    EXPECT_EQ(style->lineHeightMultiple(), 0.0);
    EXPECT_EQ(style->minimumLineHeight(), 18.0);
    EXPECT_EQ(style->maximumLineHeight(), 18.0);
    // A null value counts as 0, and the minimum of 18 from the previous call has to go.
    QVWPAdditions::setLineSpacingMode(*style, 5, qv::Value());
    EXPECT_EQ(style->lineHeightMultiple(), 0.0);
    EXPECT_EQ(style->minimumLineHeight(), 0.0);
    // An unknown mode gives single spacing, and its value of 3 is ignored.
    QVWPAdditions::setLineSpacingMode(*style, 9, 3.0);
    EXPECT_EQ(style->lineHeightMultiple(), 1.0);
    EXPECT_EQ(style->minimumLineHeight(), 0.0);
    EXPECT_EQ(style->maximumLineHeight(), 0.0);
}

TEST(ParagraphStyleAdditions, TurnsParagraphsIntoListParagraphsAndBack)
{
    auto style = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy(); // left tabs every 28 points
    // A stop of the paragraph's own, in front of the list's indent of 36, to see what becomes of
    // it.
    style->addTabStop(qv::TextTab::create(qv::TextTab::Left, 20));
    auto list = qv::TextList::create(QStringLiteral("{disc}"));
    QVWPAdditions::applyLists(*style, qv::TextListList { list });
    EXPECT_EQ(style->headIndent(), 36.0);
    ASSERT_EQ(style->textLists().size(), 1);
    EXPECT_EQ(style->textLists().first().ptr(), list.ptr());
    // The list brings stops at 11 and 36. Those at 20 and 28 lie before the indent and are
    // dropped; the default ones from 56 to 336 stay.
    QList<double> expected { 11, 36 };
    for (int i = 2; i <= 12; ++i)
        expected.append(28.0 * i);
    EXPECT_EQ(leftTabs(*style), expected);

    // Passing no lists at all undoes the list. The default stop at 28 returns, but the added one
    // at 20 is lost.
    QVWPAdditions::applyLists(*style, std::nullopt);
    EXPECT_EQ(style->headIndent(), 0.0);
    EXPECT_TRUE(style->textLists().isEmpty());
    expected.removeFirst();
    expected.removeFirst();
    expected.prepend(28); // the default stop the list's indent had hidden
    EXPECT_EQ(leftTabs(*style), expected);

    // The first-line indent shifts both stops.
    auto indented = qv::MutableParagraphStyle::create();
    indented->setTabStops({});
    indented->setFirstLineHeadIndent(10);
    QVWPAdditions::applyLists(*indented, qv::TextListList { list });
    // 10 + 36 = 46 for the indent, and 10 + 11 = 21 for the first stop.
    EXPECT_EQ(indented->headIndent(), 46.0);
    EXPECT_EQ(leftTabs(*indented), (QList<double> { 21, 46 }));
}

TEST(ParagraphStyleAdditions, TellsOrderedListsByTheirKeyword)
{
    struct Case {
        const char* format;
        bool ordered;
    };
    // The keyword must stand between two braces. Spaces and tabs inside them and text around them
    // do no harm, but a line break inside does.
    const Case cases[] = {
        { "{decimal}", true },
        { "Part {upper-roman}.", true },
        { "({ lower-alpha\t})", true },
        { "{lower-latin}", true },
        { "{octal}", true },
        { "{upper-hexadecimal}", true },
        { "{disc}", false },
        { "1.", false },
        { "{decimal", false },
        { "decimal}", false },
        { "{\ndecimal}", false },
        { "{}", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVWPAdditions::isOrderedList(*qv::TextList::create(QString::fromUtf8(c.format))), c.ordered) << c.format;
}

TEST(ParagraphStyleAdditions, CommentChangesTakeInNeighbouringMarkers)
{
    // "Some commented words here" with a comment marker over "commented".
    auto storage = qv::TextStorage::create(QStringLiteral("Some commented words here"));
    // The marker covers 5 to 14, the end not included.
    storage->addAttribute(QXTextMarkerAttributeName, QXTextMarker::textMarkerWithIdentifier(QStringLiteral("c"), { 5, 9 }), { 5, 9 });
    TestTextView view(storage);
    view.userChangeRange = { 14, 0 }; // right after the commented word
    EXPECT_EQ(QVWPAdditions::rangeForUserCommentChange(view), (qv::Range { 5, 9 }));
    // The range starts at 15 and the marker ends at 14, so the space between them keeps them
    // apart.
    view.userChangeRange = { 15, 5 }; // "words": no marker next to it
    EXPECT_EQ(QVWPAdditions::rangeForUserCommentChange(view), (qv::Range { 15, 5 }));
    // The range ends at 5, just where the marker starts, and the result joins both: 0 to 14.
    view.userChangeRange = { 0, 5 }; // "Some ": the marker after it
    EXPECT_EQ(QVWPAdditions::rangeForUserCommentChange(view), (qv::Range { 0, 14 }));
    // With no range to change, the value comes back as it is and the text is not searched.
    view.userChangeRange = { qv::NotFound, 0 };
    EXPECT_EQ(QVWPAdditions::rangeForUserCommentChange(view), (qv::Range { qv::NotFound, 0 }));

    // At the text's start only the marker after the caret can widen the range.
    storage->addAttribute(QXTextMarkerAttributeName, QXTextMarker::textMarkerWithIdentifier(QStringLiteral("d"), { 0, 4 }), { 0, 4 });
    // There is no character before index 0 to look at, so this case guards against reading in
    // front of the text.
    view.userChangeRange = { 0, 0 };
    EXPECT_EQ(QVWPAdditions::rangeForUserCommentChange(view), (qv::Range { 0, 4 }));
}

} // namespace
