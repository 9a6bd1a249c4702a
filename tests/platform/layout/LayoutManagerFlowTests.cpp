// The flow of text through a chain of containers: filling, moving on, the delegate's completions,
// lazy invalidation on edits and on changes of the chain.

#include "LayoutTestSupport.h"

#include "platform/foundation/Exception.h"

#include <QImage>
#include <QPainter>

using namespace qv;
using namespace qv::test;

namespace {

// `count` one-line paragraphs "line 0\n", "line 1\n", ... (the last without a newline).
QString shortParagraphs(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

// A text, its layout manager and the containers it fills, built in one go. The layout manager is
// handed the address of the delegate member, so a Chain has to stay where it was constructed.
struct Chain {
    Ref<TextStorage> storage;
    Ref<LayoutManager> layoutManager = LayoutManager::create();
    std::vector<Ref<RecordingContainer>> containers;
    RecordingDelegate delegate;

    Chain(const QString& text, int containerCount, double linesPerContainer, double width = 100)
        : storage(fixedStorage(text))
    {
        storage->addLayoutManager(layoutManager);
        layoutManager->setDelegate(&delegate);
        for (int i = 0; i < containerCount; ++i)
            add(linesPerContainer, width);
    }
    // Appends to both the vector and the layout manager's chain, so the two agree until a test
    // changes the chain through the layout manager directly. The returned reference is to the
    // container itself, not to the vector's slot, so it outlives a reallocation of the vector.
    RecordingContainer& add(double linesPerContainer, double width = 100)
    {
        // Callers mostly pass a fraction such as 3.5: three lines fit, and the spare half line
        // keeps a rounding difference in the line height from admitting or refusing a line.
        containers.push_back(make<RecordingContainer>(QSizeF(width, lineHeight() * linesPerContainer)));
        layoutManager->addTextContainer(containers.back());
        return *containers.back();
    }
};

// The same text laid out from scratch, to compare an incrementally updated layout with.
std::vector<Fragment> freshFragments(const TextStorage& storage, const std::vector<QSizeF>& sizes)
{
    // A storage and layout manager of its own: nothing cached by the layout under test can leak
    // into the reference it is compared with.
    auto copy = TextStorage::create();
    copy->setAttributedString(storage);
    auto layoutManager = LayoutManager::create();
    copy->addLayoutManager(layoutManager);
    for (QSizeF size : sizes) {
        auto container = TextContainer::create(size);
        // The default padding of 5 points a side would leave 90 of 100 points for text, twelve
        // characters instead of thirteen, and lines would break elsewhere than in the chain under
        // test.
        container->setLineFragmentPadding(0);
        layoutManager->addTextContainer(container);
    }
    // A Fragment names its container by its index in the chain, not by pointer, so fragments of
    // two different layout managers can compare equal.
    return fragments(*layoutManager);
}

// Reads the sizes from the layout manager, not from Chain::containers, because some tests insert
// or remove containers without touching that vector. Call it after the change, so that the
// reference layout gets the chain as it is now.
std::vector<QSizeF> sizesOf(const LayoutManager& layoutManager)
{
    std::vector<QSizeF> sizes;
    for (const auto& container : layoutManager.textContainers())
        sizes.push_back(container->containerSize());
    return sizes;
}

} // namespace

TEST(LayoutManagerFlowTests, TextFlowsFromAFullContainerIntoTheNext)
{
    // Twelve five-character words, ten characters to a 100-point line: six lines, three to a container.
    Chain chain(QStringLiteral("wxyz ").repeated(12), 2, 3.5);
    LayoutManager& layoutManager = *chain.layoutManager;
    // Two words and their spaces are 10 characters; a third word would reach character 14, and 14
    // * 7.2 = 100.8 points is just over the width. Three lines of 10 make the 30 glyphs.
    EXPECT_EQ(layoutManager.glyphRangeForTextContainer(*chain.containers[0]), (Range { 0, 30 }));
    EXPECT_EQ(layoutManager.glyphRangeForTextContainer(*chain.containers[1]), (Range { 30, 30 }));
    EXPECT_EQ(layoutManager.textContainerForGlyphAtIndex(29), chain.containers[0].ptr());
    EXPECT_EQ(layoutManager.textContainerForGlyphAtIndex(30), chain.containers[1].ptr());
    // Glyph 60 is one past the last. With text present that belongs to no container, whereas index
    // 0 of an empty text does have one, as EmptyTextEndsInTheFirstContainer checks.
    EXPECT_EQ(layoutManager.textContainerForGlyphAtIndex(60), nullptr);

    const double height = lineHeight();
    std::vector<Fragment> all = fragments(layoutManager);
    // An assertion rather than an expectation, since the loop's arithmetic holds for six lines
    // only.
    ASSERT_EQ(all.size(), 6u);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].container, qint64(i / 3));
        // y starts again from 0 in each container. For i = 4 the line is in container 1, one line
        // height down, with glyphs 40 to 49.
        EXPECT_DOUBLE_EQ(all[i].rect.y(), (i % 3) * height);
        EXPECT_EQ(all[i].glyphRange, (Range { qint64(i) * 10, 10 }));
    }
    EXPECT_DOUBLE_EQ(layoutManager.usedRectForTextContainer(*chain.containers[1]).height(), 3 * height);
    // Each container was told of exactly its own lines.
    EXPECT_EQ(chain.containers[1]->placed.size(), 3u);
    EXPECT_EQ(chain.containers[1]->placed.front().glyphRange, (Range { 30, 10 }));
}

TEST(LayoutManagerFlowTests, TheDelegateSeesEachContainerCompleteAndTheEndOnce)
{
    // Eight lines over three containers split 3, 3 and 2, so the last container has room left and
    // is the one where the text ends.
    Chain chain(shortParagraphs(8), 3, 3.5);
    chain.layoutManager->ensureLayoutForCharacterRange({ 0, chain.storage->length() });
    // Asks again for what the call above has already laid out. The expected list holds each
    // container once, so a repeated request must not report a second time.
    chain.layoutManager->ensureLayoutForTextContainer(*chain.containers[2]);
    std::vector<Completion> expected {
        { chain.containers[0].ptr(), false }, { chain.containers[1].ptr(), false }, { chain.containers[2].ptr(), true }
    };
    EXPECT_EQ(chain.delegate.completions, expected);

    // An edit in the second paragraph of the last container lays out (and reports) that container alone.
    chain.delegate.completions.clear();
    chain.storage->replaceCharactersInRange({ chain.storage->length() - 1, 1 }, QStringLiteral("X"));
    EXPECT_TRUE(chain.delegate.completions.empty()); // nothing is laid out before it is asked for
    chain.layoutManager->ensureLayoutForCharacterRange({ 0, chain.storage->length() });
    EXPECT_EQ(chain.delegate.completions, (std::vector<Completion> { { chain.containers[2].ptr(), true } }));
}

TEST(LayoutManagerFlowTests, RunningOutOfContainersIsReportedOnceAndANewContainerTakesTheRest)
{
    // Seven lines for a container of three: 21 of the 48 characters find a place and four lines
    // are left over.
    Chain chain(shortParagraphs(7), 1, 3.5);
    chain.layoutManager->ensureLayoutForCharacterRange({ 0, chain.storage->length() });
    chain.layoutManager->ensureLayoutForCharacterRange({ 0, chain.storage->length() });
    // The null container stands for text left over with no container to take it. The second
    // request above finds the same situation and must not report it again.
    EXPECT_EQ(chain.delegate.completions, (std::vector<Completion> { { chain.containers[0].ptr(), false }, { nullptr, false } }));
    EXPECT_EQ(chain.layoutManager->firstUnlaidGlyphIndex(), 21); // three lines of "line n\n"

    // A delegate that adds a container whenever text is left over, as pagination does.
    chain.delegate.completions.clear();
    // Adds to the chain from inside the completion call, so the layout manager has to cope with
    // its list of containers growing while it is laying out.
    chain.delegate.onComplete = [&](LayoutManager&, TextContainer* container, bool) {
        if (!container)
            chain.add(3.5);
    };
    chain.layoutManager->addTextContainer(chain.containers.emplace_back(make<RecordingContainer>(QSizeF(100, lineHeight() * 3.5))));
    chain.layoutManager->ensureLayoutForCharacterRange({ 0, chain.storage->length() });
    // The original container, the one added by hand and the delegate's one. A fourth would mean
    // the delegate was told of leftover text once too often; fewer would make containers[2] below
    // invalid.
    ASSERT_EQ(chain.containers.size(), 3u);
    std::vector<Completion> expected { { chain.containers[1].ptr(), false }, { nullptr, false }, { chain.containers[2].ptr(), true } };
    EXPECT_EQ(chain.delegate.completions, expected);
    EXPECT_EQ(chain.layoutManager->glyphRangeForTextContainer(*chain.containers[2]).end(), chain.storage->length());
}

TEST(LayoutManagerFlowTests, EmptyTextEndsInTheFirstContainer)
{
    Chain chain(QString(), 2, 3);
    // This query is what triggers the layout, so it has to come before the check of the
    // completions. The second container is never reported, because the text has already ended in
    // the first.
    EXPECT_EQ(chain.layoutManager->glyphRangeForTextContainer(*chain.containers[0]), (Range { 0, 0 }));
    EXPECT_EQ(chain.layoutManager->textContainerForGlyphAtIndex(0), chain.containers[0].ptr());
    EXPECT_EQ(chain.delegate.completions, (std::vector<Completion> { { chain.containers[0].ptr(), true } }));
}

namespace {

// Refuses every line that would reach below `limit`, however tall it is.
class BandContainer : public RecordingContainer {
public:
    // A width of 0 means no narrowing. The container itself is 1000 points tall, so it is the
    // limit, not the container's size, that turns lines away.
    BandContainer(double limit, double x = 0, double width = 0)
        : RecordingContainer(QSizeF(100, 1000)), limit(limit), x(x), width(width) { }
    QRectF lineFragmentRectForProposedRect(const QRectF& proposed, LineSweepDirection sweep, LineMovementDirection movement,
        QRectF* remaining) const override
    {
        // The base class answers first, so the limit is tested against the rect it would really
        // grant, and `remaining` is left as it set it.
        QRectF rect = TextContainer::lineFragmentRectForProposedRect(proposed, sweep, movement, remaining);
        // An empty rect is the refusal. With a limit of 0 any line of positive height from the top
        // down is refused, which ContainersThatTakeNoLineNeverHoldLayoutUp relies on.
        if (rect.bottom() > limit)
            return {};
        // Only x and width are replaced; the vertical place stays the one granted. The layout
        // manager proposed a wider line, so it has to break the text again for the width it gets
        // back.
        if (width > 0)
            rect = QRectF(x, rect.y(), width, rect.height());
        return rect;
    }
    double limit, x, width;
};

} // namespace

TEST(LayoutManagerFlowTests, ARefusedFragmentMovesTheLineOnAndANarrowedOneBreaksItAgain)
{
    auto storage = fixedStorage(QStringLiteral("wxyz ").repeated(12));
    auto layoutManager = LayoutManager::create();
    storage->addLayoutManager(layoutManager);
    const double height = lineHeight();
    // The third line would end at 3 line heights, beyond 2.5, so it is refused although the
    // container has plenty of height left. Two lines of 10 characters make the 20 glyphs expected
    // below.
    auto twoLines = make<BandContainer>(height * 2.5);
    auto narrow = make<BandContainer>(1000, 40, 50); // 50 points from x 40: six characters a line
    layoutManager->addTextContainer(twoLines);
    layoutManager->addTextContainer(narrow);

    EXPECT_EQ(layoutManager->glyphRangeForTextContainer(*twoLines), (Range { 0, 20 }));
    EXPECT_TRUE(narrow->placed.empty()); // laid out as far as asked only
    // Asking for the first container did not reach this one, so its lines have to be requested
    // before `placed` can be examined.
    layoutManager->ensureLayoutForTextContainer(*narrow);
    ASSERT_EQ(twoLines->placed.size(), 2u);
    // Without this, front() and back() would be called on an empty vector.
    ASSERT_FALSE(narrow->placed.empty());
    EXPECT_EQ(narrow->placed.front().glyphRange.location, 20);
    EXPECT_DOUBLE_EQ(narrow->placed.front().rect.y(), 0);
    for (const auto& placed : narrow->placed) {
        EXPECT_EQ(placed.rect.x(), 40);
        EXPECT_EQ(placed.rect.width(), 50);
        EXPECT_LE(placed.glyphRange.length, 6 + 1); // six characters and the space that hangs
        // A glyph's location is relative to its line fragment, so it is 0 even though the fragment
        // itself starts at x 40.
        EXPECT_DOUBLE_EQ(layoutManager->locationForGlyphAtIndex(placed.glyphRange.location).x(), 0);
    }
    // Checks that no text was lost on the way: the narrow container takes everything from glyph 20
    // to the end.
    EXPECT_EQ(narrow->placed.back().glyphRange.end(), storage->length());
}

TEST(LayoutManagerFlowTests, AnEditInParagraphThreeKeepsTheFragmentsBeforeIt)
{
    QStringList paragraphs;
    for (int i = 0; i < 10; ++i)
        paragraphs << QStringLiteral("Paragraph %1 has words enough to wrap").arg(i);
    Chain chain(paragraphs.join(QLatin1Char('\n')), 3, 12);
    std::vector<Fragment> before = fragments(*chain.layoutManager);
    // Numbering starts at 0, so "Paragraph 2" is the third paragraph. Each one is 36 characters
    // and a newline, which puts it at 74.
    const qint64 third = chain.storage->string().indexOf(QStringLiteral("Paragraph 2"));
    // Building the old layout filled these records. Cleared here, they hold only lines placed
    // after the edit.
    for (auto& container : chain.containers)
        container->placed.clear();

    chain.storage->replaceCharactersInRange({ third + 4, 0 }, QStringLiteral("XYZW "));
    for (auto& container : chain.containers)
        EXPECT_TRUE(container->placed.empty()); // invalidation is lazy
    std::vector<Fragment> after = fragments(*chain.layoutManager);

    // Counts the old lines that end at or before the third paragraph. The two paragraphs before it
    // wrap to four lines each, which gives eight.
    size_t kept = 0;
    while (kept < before.size() && before[kept].glyphRange.end() <= third)
        ++kept;
    // Keeps the comparison below from passing on an empty or nearly empty prefix.
    ASSERT_GT(kept, 2u);
    EXPECT_EQ(std::vector<Fragment>(after.begin(), after.begin() + kept), std::vector<Fragment>(before.begin(), before.begin() + kept));
    for (auto& container : chain.containers) {
        for (const auto& placed : container->placed)
            EXPECT_GE(placed.glyphRange.location, third); // only paragraph 3 on was laid out again
    }
    EXPECT_EQ(after, freshFragments(*chain.storage, sizesOf(*chain.layoutManager)));
}

TEST(LayoutManagerFlowTests, EditedTextLaysOutAsTheSameTextLaidOutAfresh)
{
    // Mixes "\n", "\r\n" and "\r" with an empty paragraph. The cases index into this string: the
    // first newline is at 15, the second paragraph starts at 16, and the CRLF is at 35 and 36, so
    // an insertion at 36 falls between its halves.
    const QString text = QStringLiteral("one one one one\ntwo two two two two\r\nthree\n\nfour four four four four four\rfive");
    struct Case {
        const char* name;
        std::function<void(TextStorage&)> edit;
    };
    const Case cases[] = {
        { "split a paragraph", [](TextStorage& s) { s.replaceCharactersInRange({ 4, 0 }, QStringLiteral("\n")); } },
        { "join two paragraphs", [](TextStorage& s) { s.replaceCharactersInRange({ 15, 1 }, QString()); } },
        { "break a CRLF", [](TextStorage& s) { s.replaceCharactersInRange({ 36, 0 }, QStringLiteral("x")); } },
        { "make a CRLF", [](TextStorage& s) { s.replaceCharactersInRange({ 75, 0 }, QStringLiteral("\n")); } },
        { "across paragraphs", [](TextStorage& s) { s.replaceCharactersInRange({ 10, 40 }, QStringLiteral("a\u2029b")); } },
        { "delete all", [](TextStorage& s) { s.replaceCharactersInRange({ 0, s.length() }, QString()); } },
        { "append", [](TextStorage& s) { s.replaceCharactersInRange({ s.length(), 0 }, QStringLiteral("\nsix six six six six six")); } },
        { "same width", [](TextStorage& s) { s.replaceCharactersInRange({ 1, 1 }, QStringLiteral("X")); } },
        { "same width, last paragraph", [](TextStorage& s) { s.replaceCharactersInRange({ s.length() - 2, 1 }, QStringLiteral("X")); } },
        { "two edits before layout",
            [](TextStorage& s) {
                // No layout runs between these edits, and the second lies before the first. What
                // is out of date therefore reaches from index 2 to index 40, and remembering just
                // the latest edit would leave a stale line.
                s.replaceCharactersInRange({ 40, 1 }, QStringLiteral("X"));
                s.replaceCharactersInRange({ 2, 1 }, QStringLiteral("Y"));
            } },
        { "bigger font in one paragraph",
            [](TextStorage& s) { s.addAttribute(FontAttributeName, fixedFont()->fontWithSize(30), { 16, 10 }); } },
    };
    for (const auto& c : cases) {
        // A new chain for each case, so that the offsets refer to the original text and not to
        // what an earlier case left.
        Chain chain(text, 3, 4);
        // The result is dropped on purpose. The call makes a complete layout for the edit to
        // update; without it, both sides of the comparison would be first layouts.
        fragments(*chain.layoutManager);
        c.edit(*chain.storage);
        EXPECT_EQ(fragments(*chain.layoutManager), freshFragments(*chain.storage, sizesOf(*chain.layoutManager))) << c.name;
    }
    // From an empty text to some.
    Chain chain(QString(), 2, 4);
    // Lays the empty text out first, so the insertion has to replace a layout that had already
    // ended in the first container.
    fragments(*chain.layoutManager);
    chain.storage->replaceCharactersInRange({ 0, 0 }, text);
    EXPECT_EQ(fragments(*chain.layoutManager), freshFragments(*chain.storage, sizesOf(*chain.layoutManager)));
}

TEST(LayoutManagerFlowTests, ChangesOfTheChainLayTheTextOutAgainFromThere)
{
    // 150 characters make fifteen lines of ten, but three containers of four lines hold twelve.
    // The chain is overfull, so a change to it also alters how much of the text finds a place.
    const QString text = QStringLiteral("wxyz ").repeated(30);
    struct Case {
        const char* name;
        std::function<void(Chain&)> change;
    };
    // The first three changes go through the layout manager, the last two through the container
    // alone, so a container has to let its layout manager know when its size changes.
    const Case cases[] = {
        { "remove the first", [](Chain& c) { c.layoutManager->removeTextContainerAtIndex(0); } },
        { "remove the second", [](Chain& c) { c.layoutManager->removeTextContainerAtIndex(1); } },
        { "insert at the front", [](Chain& c) { c.layoutManager->insertTextContainer(make<RecordingContainer>(QSizeF(60, 50)), 0); } },
        { "shrink the second", [](Chain& c) { c.containers[1]->setContainerSize(QSizeF(100, 20)); } },
        { "widen the first", [](Chain& c) { c.containers[0]->setContainerSize(QSizeF(300, 60)); } },
    };
    for (const auto& c : cases) {
        Chain chain(text, 3, 4);
        fragments(*chain.layoutManager);
        c.change(chain);
        // sizesOf runs after the change, so the reference is laid out in the altered chain.
        EXPECT_EQ(fragments(*chain.layoutManager), freshFragments(*chain.storage, sizesOf(*chain.layoutManager))) << c.name;
    }
}

TEST(LayoutManagerFlowTests, AContainerBelongsToOneChain)
{
    auto container = TextContainer::create();
    auto first = LayoutManager::create();
    auto second = LayoutManager::create();
    first->addTextContainer(container);
    EXPECT_EQ(container->layoutManager(), first.ptr());
    // Written out instead of using EXPECT_THROW because the exception's name is checked too.
    try {
        second->addTextContainer(container);
        FAIL() << "a container joined two chains";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), QStringLiteral("NSInvalidArgumentException"));
    }
    // Index 1 is one past the only container. The removal at 0 that follows shows the chain is
    // still usable after the failed call.
    EXPECT_THROW(first->removeTextContainerAtIndex(1), Exception);
    // Removal clears the container's link to its layout manager, and that is what lets the second
    // chain accept it.
    first->removeTextContainerAtIndex(0);
    EXPECT_EQ(container->layoutManager(), nullptr);
    second->addTextContainer(container);
    EXPECT_EQ(second->indexOfTextContainer(*container), 0);
}

TEST(LayoutManagerFlowTests, ContainersThatTakeNoLineNeverHoldLayoutUp)
{
    // Every container refuses every line, and the delegate keeps adding such containers: layout gives up
    // after a bounded number of rounds instead of running forever.
    auto storage = fixedStorage(QStringLiteral("some text"));
    auto layoutManager = LayoutManager::create();
    storage->addLayoutManager(layoutManager);
    RecordingDelegate delegate;
    // Every container added here refuses its lines as well, so each round again ends with text
    // left over and calls this again. Only a limit in the layout manager can end that.
    delegate.onComplete = [](LayoutManager& manager, TextContainer* container, bool) {
        if (!container)
            manager.addTextContainer(make<BandContainer>(0));
    };
    layoutManager->setDelegate(&delegate);
    layoutManager->addTextContainer(make<BandContainer>(0));
    layoutManager->ensureLayoutForCharacterRange({ 0, storage->length() });
    EXPECT_EQ(layoutManager->firstUnlaidGlyphIndex(), 0);
    // More than one container proves the delegate was called at all; the upper bound is generous,
    // since the test asks for an end and not for a particular number of rounds.
    EXPECT_GT(layoutManager->textContainers().size(), 1);
    EXPECT_LT(layoutManager->textContainers().size(), 2000);
    EXPECT_EQ(layoutManager->textContainerForGlyphAtIndex(0), nullptr);
}

TEST(LayoutManagerFlowTests, AnEditThatKeepsItsParagraphsShapeLaysOutThatParagraphAlone)
{
    QStringList paragraphs;
    for (int i = 0; i < 10; ++i)
        paragraphs << QStringLiteral("Paragraph %1 has words enough to wrap").arg(i);
    Chain chain(paragraphs.join(QLatin1Char('\n')), 3, 12);
    fragments(*chain.layoutManager);
    const qint64 third = chain.storage->string().indexOf(QStringLiteral("Paragraph 2"));
    // Taken before the edits. The first edit replaces one character by one, so 74 and 111 still
    // mark the third paragraph's start and end afterwards.
    const qint64 fourth = chain.storage->string().indexOf(QStringLiteral("Paragraph 3"));
    for (auto& container : chain.containers)
        container->placed.clear();

    // "Paragraph" -> "Parbgraph": the same width, so the lines after paragraph 3 stay where they were.
    chain.storage->replaceCharactersInRange({ third + 3, 1 }, QStringLiteral("b"));
    std::vector<Fragment> after = fragments(*chain.layoutManager);
    size_t placed = 0;
    for (auto& container : chain.containers) {
        for (const auto& line : container->placed) {
            EXPECT_GE(line.glyphRange.location, third);
            EXPECT_LT(line.glyphRange.location, fourth);
            ++placed;
        }
    }
    // The range checks in the loop would pass if no line had been reported, so at least one is
    // required.
    EXPECT_GT(placed, 0u);
    EXPECT_EQ(after, freshFragments(*chain.storage, sizesOf(*chain.layoutManager)));
    // A longer edit moves the rest: everything after it is laid out again.
    for (auto& container : chain.containers)
        container->placed.clear();
    chain.storage->replaceCharactersInRange({ third + 3, 0 }, QStringLiteral("a long insertion that adds a line "));
    EXPECT_EQ(fragments(*chain.layoutManager), freshFragments(*chain.storage, sizesOf(*chain.layoutManager)));
    bool laterLaidAgain = false;
    for (auto& container : chain.containers) {
        // The insertion is 34 characters long, so the fourth paragraph, at 111 before it, now
        // starts at 145. Lines beyond that belong to text the edit did not touch.
        for (const auto& line : container->placed)
            laterLaidAgain |= line.glyphRange.location > fourth + 34;
    }
    EXPECT_TRUE(laterLaidAgain);
}

TEST(LayoutManagerFlowTests, ASeriesOfEditsKeepsTheLayoutOfTheSameTextLaidOutAfresh)
{
    // Short and long paragraphs in small containers, so that edits move lines across containers, and
    // lines set aside by one edit meet the next.
    QStringList paragraphs;
    // The repeat count is (i % 5) * 3, so paragraphs cycle through 0, 3, 6, 9 and 12 words after
    // their label.
    for (int i = 0; i < 24; ++i)
        paragraphs << QStringLiteral("p%1 ").arg(i) + QStringLiteral("word ").repeated(i % 5 * 3);
    Chain chain(paragraphs.join(QLatin1Char('\n')), 6, 7);
    const QString inserts[] = { QStringLiteral("x"), QStringLiteral("\n"), QStringLiteral("more words here "), QString() };
    // A fixed seed gives the same edits on each run, so a failing step number can be reproduced.
    quint32 seed = 12345;
    auto next = [&](quint32 bound) {
        seed = seed * 1103515245u + 12345u;
        // The unsigned multiplication wraps at 32 bits. The low bits of such a generator repeat
        // after short periods, so they are dropped before the remainder is taken.
        return (seed >> 8) % bound;
    };
    fragments(*chain.layoutManager);
    for (int step = 0; step < 60; ++step) {
        const qint64 length = chain.storage->length();
        // `next` divides by its bound, so the text must not become empty. It starts with well over
        // 600 characters and loses at most 3 in each of 60 steps.
        const qint64 at = next(quint32(length));
        // Removes 0 to 3 characters, cut down to what is left: two before the end, a draw of 3
        // removes 2.
        const qint64 removed = std::min<qint64>(next(4), length - at);
        chain.storage->replaceCharactersInRange({ at, removed }, inserts[next(4)]);
        if (step % 3 == 2)
            continue; // the next edit comes before any layout
        // Stops at the first mismatch, because the following edits would build on a layout that is
        // already wrong.
        ASSERT_EQ(fragments(*chain.layoutManager), freshFragments(*chain.storage, sizesOf(*chain.layoutManager))) << "step " << step;
    }
}

namespace {

QImage drawn(LayoutManager& layoutManager, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; without the fill, two equal drawings could compare
    // unequal.
    image.fill(Qt::white);
    QPainter painter(&image);
    layoutManager.drawGlyphsForGlyphRange({ 0, layoutManager.numberOfGlyphs() }, QPointF(0, 0), painter);
    return image;
}

} // namespace

TEST(LayoutManagerFlowTests, InAScrollingColumnTheLinesAfterAnEditThatChangesItsLineCountMoveUnchanged)
{
    QStringList paragraphs;
    for (int i = 0; i < 30; ++i)
        paragraphs << QStringLiteral("Paragraph %1 has words enough to wrap").arg(i);
    // One tall column, as a scrolling view has.
    Chain chain(paragraphs.join(QLatin1Char('\n')), 1, 1000);
    const std::vector<Fragment> before = fragments(*chain.layoutManager);
    const qint64 third = chain.storage->string().indexOf(QStringLiteral("Paragraph 2"));
    struct Edit {
        const char* name;
        Range range;
        QString replacement;
    };
    // These run one after another on the same chain. The second removes exactly the 34 characters
    // the first inserted, so the third starts from the original text again.
    const Edit edits[] = {
        { "a line more", { third + 3, 0 }, QStringLiteral("a long insertion that adds a line ") },
        { "a line less", { third + 3, 34 }, QString() },
        { "a paragraph more", { third + 3, 0 }, QStringLiteral("split\nhere ") },
    };
    for (const Edit& edit : edits) {
        chain.containers[0]->placed.clear();
        chain.storage->replaceCharactersInRange(edit.range, edit.replacement);
        // Looked up anew after each edit because the paragraph moves: to 145, back to 111, then to
        // 122 after the 11 characters of the last insertion.
        const qint64 fourth = chain.storage->string().indexOf(QStringLiteral("Paragraph 3"));
        // fragments() carries out the pending layout, so it has to come before `placed` is read.
        EXPECT_EQ(fragments(*chain.layoutManager), freshFragments(*chain.storage, sizesOf(*chain.layoutManager))) << edit.name;
        // Only the edited paragraph was laid out again: the container heard of no later line.
        EXPECT_FALSE(chain.containers[0]->placed.empty()) << edit.name;
        for (const auto& line : chain.containers[0]->placed)
            EXPECT_LT(line.glyphRange.location, fourth) << edit.name;
        // The moved lines draw where the same text laid out afresh draws.
        auto copy = TextStorage::create();
        copy->setAttributedString(*chain.storage);
        // Repeats what freshFragments does, but keeps the layout manager, which is needed for
        // drawing.
        auto fresh = LayoutManager::create();
        copy->addLayoutManager(fresh);
        auto column = TextContainer::create(chain.containers[0]->containerSize());
        column->setLineFragmentPadding(0);
        fresh->addTextContainer(column);
        EXPECT_EQ(drawn(*chain.layoutManager, QSize(120, 900)), drawn(*fresh, QSize(120, 900))) << edit.name;
    }
    // The last edit leaves an extra paragraph behind, so the layout must differ from the first
    // one; equality would mean the edits had no effect.
    EXPECT_NE(fragments(*chain.layoutManager), before);
}

TEST(LayoutManagerFlowTests, InAScrollingColumnEveryKindOfEditLaysOutItsOwnParagraphsAlone)
{
    // Three-line paragraphs "P<n> ..." in a tall column. Each edit changes the line count of what it
    // touches (Return, a wrap, a line less, a join, a deletion across paragraphs) near the start, in
    // the middle or at the end of the text: the lines after it move and match the text laid out
    // afresh, and the column is asked only for lines before the first paragraph the edit left alone.
    QStringList paragraphs;
    // Two-digit labels make each paragraph 34 characters long, so offset 34 is its end in every
    // case and paragraph n starts at n * 35.
    for (int i = 0; i < 30; ++i)
        paragraphs << QStringLiteral("P%1 has words enough to wrap twice").arg(i, 2, 10, QLatin1Char('0'));
    const QString text = paragraphs.join(QLatin1Char('\n'));
    struct Case {
        const char* name;
        int paragraph;
        qint64 offset; // from the paragraph's start
        qint64 removed;
        QString inserted;
        int untouched; // the first paragraph after the edit that keeps its lines; -1: none
    };
    // Offsets follow from that length: 60 characters removed from offset 5 of paragraph 14 end at
    // 65, inside paragraph 15, so 16 is the first left alone. A join at offset 34 removes the
    // newline and likewise draws in the next paragraph.
    const Case cases[] = {
        { "Return at the start", 0, 0, 0, QStringLiteral("\n"), 1 },
        { "Return in the middle", 14, 8, 0, QStringLiteral("\n"), 15 },
        { "Return at the end", 29, 34, 0, QStringLiteral("\n"), -1 },
        { "wrap at the start", 0, 4, 0, QStringLiteral("and more "), 1 },
        { "wrap in the middle", 14, 4, 0, QStringLiteral("and more "), 15 },
        { "a line less in the middle", 14, 4, 14, QString(), 15 },
        { "join in the middle", 14, 34, 1, QString(), 16 },
        { "join at the end", 28, 34, 1, QString(), -1 },
        { "deletion across paragraphs at the start", 0, 5, 60, QString(), 2 },
        { "deletion across paragraphs in the middle", 14, 5, 60, QString(), 16 },
        { "deletion across paragraphs at the end", 27, 5, 80, QString(), -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chain chain(text, 1, 1000);
        fragments(*chain.layoutManager);
        chain.containers[0]->placed.clear();
        // Searched in the original text, since the offsets are given for it; `kept` below is
        // searched in the edited text, where the label has moved.
        const qint64 at = text.indexOf(QStringLiteral("P%1 ").arg(c.paragraph, 2, 10, QLatin1Char('0'))) + c.offset;
        chain.storage->replaceCharactersInRange({ at, c.removed }, c.inserted);
        const std::vector<Fragment> updated = fragments(*chain.layoutManager);
        EXPECT_EQ(updated, freshFragments(*chain.storage, sizesOf(*chain.layoutManager)));
        ASSERT_FALSE(chain.containers[0]->placed.empty());
        if (c.untouched >= 0) {
            const qint64 kept = chain.storage->string().indexOf(QStringLiteral("P%1 ").arg(c.untouched, 2, 10, QLatin1Char('0')));
            // indexOf gives -1 when the label is gone, and this catches that before the loop uses
            // it as a bound.
            ASSERT_GT(kept, at);
            for (const auto& line : chain.containers[0]->placed)
                EXPECT_LT(line.glyphRange.location, kept);
        }
    }
}
