/*
 * Checks how a text storage gathers edits and hands them on: open batches add up the edited range,
 * the change in length and a mask, and closing the outermost batch processes them in one pass. The
 * fixture wires a storage, a layout manager and a delegate to one shared log, so a test can check
 * both what each was told and in which order. Further tests cover changes made while the pass
 * runs, the fix-ups of paragraph styles and attachments, and calls that must be refused without
 * leaving a batch open.
 */
#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/Paragraphs.h"
#include "platform/text/TextStorage.h"

#include <gtest/gtest.h>

#include <random>

using namespace qv;

namespace {

// An attribute name of the tests' own. The fix-ups leave it where it was put, so it shows where
// the attributes of an edit landed.
const QString StorageMark = QStringLiteral("mark");

// The arguments of one processing call. In the mask, bit 1 stands for changed attributes and bit 2
// for changed characters, so 3 means both. The edited range counts in the text as it is after the
// edit, and the invalidated range is that range widened to whole paragraphs.
struct Processed {
    quint64 mask;
    Range edited;
    qint64 delta;
    Range invalidated;
};

// Records what the storage tells it, and what happened in which order.
struct RecordingLayoutManager : AbstractLayoutManager {
    void processEditingForTextStorage(TextStorage&, quint64 mask, Range edited, qint64 delta, Range invalidated) override
    {
        calls.push_back({ mask, edited, delta, invalidated });
        if (log)
            log->push_back("layout");
    }
    std::vector<Processed> calls;
    // Points into the log of the storage under test, so that layout calls line up with the
    // delegate's and the fix-up's entries. While it is null the calls are still recorded, just not
    // their place in the order.
    std::vector<std::string>* log { nullptr };
};

// A storage whose fix-up step is observable.
struct LoggingStorage : TextStorage {
    using TextStorage::TextStorage;
    void fixAttributesInRange(Range range) override
    {
        // The entry goes in before the real fix-up runs. The call to the base class has to stay:
        // without it the paragraph style and attachment tests would see attributes that nobody has
        // tidied.
        log.push_back("fix");
        fixedRanges.push_back(range);
        TextStorage::fixAttributesInRange(range);
    }
    std::vector<std::string> log;
    std::vector<Range> fixedRanges;
};

// Logs both delegate calls and then runs an optional hook, through which a test changes the
// storage in the middle of the pass. It keeps a reference to the log it is given, so the owner of
// that log has to outlive it.
struct LoggingDelegate : TextStorageDelegate {
    explicit LoggingDelegate(std::vector<std::string>& log)
        : log(log) { }
    void textStorageWillProcessEditing(TextStorage& storage, quint64, Range, qint64) override
    {
        log.push_back("will");
        if (onWill)
            onWill(storage);
    }
    void textStorageDidProcessEditing(TextStorage& storage, quint64 mask, Range range, qint64) override
    {
        log.push_back("did");
        didMask = mask;
        didRange = range;
        if (onDid)
            onDid(storage);
    }
    std::vector<std::string>& log;
    std::function<void(TextStorage&)> onWill;
    std::function<void(TextStorage&)> onDid;
    quint64 didMask { 0 };
    Range didRange;
};

struct StorageFixture : ::testing::Test {
    void SetUp() override
    {
        // The lines take 11, 12 and 5 characters with their line feeds: they start at 0, 11 and
        // 23, and the length is 28. The ranges in the tests below count on these numbers.
        storage = make<LoggingStorage>(QStringLiteral("first line\nsecond line\nthird"));
        layout = make<RecordingLayoutManager>();
        // The log lives in the storage, so the storage must be created first and not be replaced
        // afterwards, or the layout manager and the delegate would write to a log that is gone.
        layout->log = &storage->log;
        storage->addLayoutManager(layout);
        delegate = std::make_unique<LoggingDelegate>(storage->log);
        // The storage gets a plain pointer here; the fixture's unique_ptr is what keeps the
        // delegate alive.
        storage->setDelegate(delegate.get());
    }
    Ref<LoggingStorage> storage = make<LoggingStorage>();
    Ref<RecordingLayoutManager> layout = make<RecordingLayoutManager>();
    std::unique_ptr<LoggingDelegate> delegate;
};

} // namespace

TEST_F(StorageFixture, TwoEditsInABatchAreProcessedOnceWithTheUnionAndSummedChange)
{
    // Batches nest. The first endEditing takes the depth from 2 to 1 and must not process
    // anything; the second closes the outer batch and starts the single pass.
    storage->beginEditing();
    storage->beginEditing();
    storage->replaceCharactersInRange({ 0, 5 }, QStringLiteral("1st")); // -2, edited {0, 3}
    storage->endEditing();
    EXPECT_TRUE(layout->calls.empty()); // the outer batch is still open
    storage->replaceCharactersInRange({ 8, 0 }, QStringLiteral("!!!!")); // +4, edited {8, 4}
    // Attributes alone widen the edited range but add nothing to the change in length. The range
    // ends at 22 here, so the union with {0, 3} and {8, 4} is {0, 22}, and the change stays -2 + 4
    // = 2.
    storage->addAttribute(StorageMark, true, { 20, 2 });
    EXPECT_TRUE(layout->calls.empty());
    storage->endEditing();

    ASSERT_EQ(layout->calls.size(), 1u);
    const Processed& p = layout->calls[0];
    EXPECT_EQ(p.mask, 3u);
    EXPECT_EQ(p.edited, (Range { 0, 22 }));
    EXPECT_EQ(p.delta, 2);
    // The first line now has 13 characters and the second still 12. The edit ends at 22, inside
    // the second line, so the invalidated range runs on to 13 + 12 = 25 and leaves the third line
    // out.
    EXPECT_EQ(p.invalidated, (Range { 0, 25 })); // whole paragraphs: the first two lines
    EXPECT_EQ(storage->string(), QStringLiteral("1st line!!!!\nsecond line\nthird"));
    // Reset after processing.
    EXPECT_EQ(storage->editedMask(), 0u);
    // With no edit recorded the location is NotFound and not 0, since 0 would be a real position
    // at the start of the text.
    EXPECT_EQ(storage->editedRange().location, NotFound);
    EXPECT_EQ(storage->changeInLength(), 0);
}

// The recorded range has to be kept in the coordinates of the current text. In the first case {10,
// 2} is recorded, then four characters at 0 become one: the old range moves by -3 to {7, 2}, and
// its union with {0, 1} is {0, 9}. In the second, {2, 5} loses one character inside it and becomes
// {2, 4}. In the last, the second edit covers the whole recorded range, so just its own {2, 1} is
// left.
TEST_F(StorageFixture, EditedRangeFollowsLaterEdits)
{
    struct Case {
        Range first;
        qint64 firstLength; // the new text's length
        Range second;
        qint64 secondLength;
        Range expected;
        qint64 delta;
    } cases[] = {
        { { 10, 2 }, 2, { 0, 4 }, 1, { 0, 9 }, -3 }, // an earlier edit moves the recorded range
        { { 2, 2 }, 5, { 3, 1 }, 0, { 2, 4 }, 2 }, // an edit inside the recorded range
        { { 2, 2 }, 2, { 20, 0 }, 3, { 2, 21 }, 3 }, // a later edit extends it
        { { 5, 3 }, 3, { 2, 10 }, 1, { 2, 1 }, -9 }, // an edit swallowing it
    };
    for (const auto& c : cases) {
        auto s = TextStorage::create(QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz"));
        // The open batch keeps the record alive between the two replacements. Without it each
        // would be processed and reset by itself, and there would be nothing left to read.
        s->beginEditing();
        s->replaceCharactersInRange(c.first, QString(c.firstLength, u'x'));
        s->replaceCharactersInRange(c.second, QString(c.secondLength, u'y'));
        EXPECT_EQ(s->editedRange(), c.expected) << c.first.toString().toStdString() << " " << c.second.toString().toStdString();
        EXPECT_EQ(s->changeInLength(), c.delta);
        s->endEditing();
    }
}

TEST_F(StorageFixture, ProcessingOrderIsWillFixDidLayout)
{
    std::vector<std::string> notifications;
    auto& center = NotificationCenter::defaultCenter();
    // The observers are registered under the fixture and for this storage alone. Their lambdas
    // refer to a local vector, so they have to be removed before the test returns.
    center.addObserver(this, TextStorageWillProcessEditingNotification, storage.ptr(), [&](const Notification&) {
        notifications.push_back("will");
        storage->log.push_back("will-notification");
    });
    center.addObserver(this, TextStorageDidProcessEditingNotification, storage.ptr(), [&](const Notification&) {
        notifications.push_back("did");
        storage->log.push_back("did-notification");
        // A plain replacement sets the characters bit alone. The mask may be reset only after this
        // notification, which comes last in the pass.
        EXPECT_EQ(storage->editedMask(), 2u); // still readable for observers
    });
    storage->replaceCharactersInRange({ 12, 0 }, QStringLiteral("x"));
    center.removeObserver(this);
    // The fix-up runs after "will", so it also covers what that step changes, and before the
    // layout managers, so they lay out tidied attributes.
    EXPECT_EQ(storage->log, (std::vector<std::string> { "will", "will-notification", "fix", "did", "layout", "did-notification" }));
    ASSERT_EQ(storage->fixedRanges.size(), 1u);
    // The insertion at 12 falls in the second line, which starts at 11 and grows from 12 to 13
    // characters.
    EXPECT_EQ(storage->fixedRanges[0], (Range { 11, 13 })); // the paragraph around the edit
}

// Characters and attributes arrive together, so the layout manager must get one call with mask 3
// and not one for each. Five characters replace five, hence the change of 0. The attribute set
// afterwards is an edit of its own, with mask 1.
TEST_F(StorageFixture, ReplacingWithAttributedTextIsOneEditWithBothBits)
{
    storage->replaceCharactersInRange({ 0, 5 }, *AttributedString::create(QStringLiteral("FIRST"), { { StorageMark, true } }));
    ASSERT_EQ(layout->calls.size(), 1u);
    EXPECT_EQ(layout->calls[0].mask, 3u);
    EXPECT_EQ(layout->calls[0].edited, (Range { 0, 5 }));
    EXPECT_EQ(layout->calls[0].delta, 0);
    EXPECT_TRUE(storage->attribute(StorageMark, 4).toBool());

    storage->addAttribute(StorageMark, true, { 6, 4 });
    ASSERT_EQ(layout->calls.size(), 2u);
    EXPECT_EQ(layout->calls[1].mask, 1u);
    EXPECT_EQ(layout->calls[1].delta, 0);
}

TEST_F(StorageFixture, AppendingAStringIsOneEditWithBothBits)
{
    const qint64 end = storage->length();
    storage->appendString(QStringLiteral("!!"), { { StorageMark, true } });
    ASSERT_EQ(layout->calls.size(), 1u);
    EXPECT_EQ(layout->calls[0].mask, 3u);
    EXPECT_EQ(layout->calls[0].edited, (Range { end, 2 }));
    EXPECT_EQ(layout->calls[0].delta, 2);
    EXPECT_TRUE(storage->attribute(StorageMark, end + 1).toBool());
    // The last character of the old text stays unmarked: the attributes given go to the appended
    // characters and do not spread backwards.
    EXPECT_TRUE(storage->attribute(StorageMark, end - 1).isNull());
}

TEST_F(StorageFixture, ReplacingWithRunsIsOneEditWithBothBits)
{
    const qint64 end = storage->length();
    // Each run gives a length and its attributes, and the lengths add up to the text's: 2 + 1 = 3.
    // The first two new characters get the mark, and the third, from the run with no attributes,
    // stays without it.
    storage->replaceCharactersWithRuns({ end, 0 }, QStringLiteral("!!?"), { { 2, { { StorageMark, true } } }, { 1, {} } });
    ASSERT_EQ(layout->calls.size(), 1u);
    EXPECT_EQ(layout->calls[0].mask, 3u);
    EXPECT_EQ(layout->calls[0].edited, (Range { end, 3 }));
    EXPECT_EQ(layout->calls[0].delta, 3);
    EXPECT_TRUE(storage->attribute(StorageMark, end + 1).toBool());
    EXPECT_TRUE(storage->attribute(StorageMark, end + 2).isNull());
}

TEST_F(StorageFixture, ChangesDuringProcessing)
{
    // "Will" may change characters; the change joins the edit.
    delegate->onWill = [](TextStorage& s) {
        // The hook acts just on an edit that starts at the beginning of the text. It inserts at
        // 28, the end, so the edit grows from {0, 1} to {0, 30} and the change from 0 to 2.
        if (s.editedRange().location == 0)
            s.replaceCharactersInRange({ 28, 0 }, QStringLiteral("++"));
    };
    // "Did" may change attributes; the layout managers see them.
    delegate->onDid = [](TextStorage& s) { s.addAttribute(StorageMark, true, { 25, 1 }); };
    storage->replaceCharactersInRange({ 0, 1 }, QStringLiteral("F"));
    ASSERT_EQ(layout->calls.size(), 1u);
    EXPECT_EQ(layout->calls[0].edited, (Range { 0, 30 }));
    EXPECT_EQ(layout->calls[0].delta, 2);
    // The replacement and the insertion set bit 2; bit 1 comes from the attribute the "did" hook
    // adds. The layout manager is told after that hook, so one call carries both.
    EXPECT_EQ(layout->calls[0].mask, 3u);
    EXPECT_TRUE(storage->attribute(StorageMark, 25).toBool());

    // "Did" may not change characters.
    delegate->onWill = nullptr;
    // By this time the fix-up is over, so new characters would reach the layout managers untidied.
    // The storage throws instead, and the exception comes out of the call that started the pass,
    // here addAttribute.
    delegate->onDid = [](TextStorage& s) { s.replaceCharactersInRange({ 0, 0 }, QStringLiteral("x")); };
    QString before = storage->string();
    try {
        storage->addAttribute(StorageMark, false, { 0, 1 });
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), QStringLiteral("NSInternalInconsistencyException"));
    }
    EXPECT_EQ(storage->string(), before);
    // The exception must also end the pass. A processing flag or a mask left behind would disturb
    // the next edit, which the insertion below tries out.
    EXPECT_FALSE(storage->isProcessingEditing());
    EXPECT_EQ(storage->editedMask(), 0u);

    // The storage works normally afterwards.
    delegate->onDid = nullptr;
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("y"));
    EXPECT_EQ(storage->string().at(0), u'y');
}

// Layout managers come last and may only read: even an attribute change is refused at this point,
// unlike in the "did" step. The mark must not be on the first character afterwards, so the refusal
// comes before anything is changed.
TEST_F(StorageFixture, LayoutManagersMayNotChangeTheText)
{
    struct Meddler : AbstractLayoutManager {
        void processEditingForTextStorage(TextStorage& s, quint64, Range, qint64, Range) override
        {
            s.addAttribute(QStringLiteral("mark"), true, { 0, 1 });
        }
    };
    storage->addLayoutManager(make<Meddler>());
    EXPECT_THROW(storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("x")), Exception);
    EXPECT_TRUE(storage->attribute(StorageMark, 0).isNull());
}

TEST_F(StorageFixture, ParagraphStyleFixUpMakesEachParagraphUniform)
{
    auto centred = ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    centred->setAlignment(TextAlignment::Center);
    auto right = ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    right->setAlignment(TextAlignment::Right);
    // The batch puts both styles in place before the fix-up runs, so one pass meets a style at the
    // start of a paragraph and another in the middle of one.
    storage->beginEditing();
    storage->addAttribute(ParagraphStyleAttributeName, centred->copy(), { 0, 3 }); // start of line 1
    storage->addAttribute(ParagraphStyleAttributeName, right->copy(), { 15, 3 }); // inside line 2
    storage->endEditing();
    Range longest;
    Value first = storage->attribute(ParagraphStyleAttributeName, 0, &longest, { 0, storage->length() });
    EXPECT_EQ(first.object<ParagraphStyle>()->alignment(), TextAlignment::Center);
    // The first character's style spreads from three characters over the whole line, its line feed
    // included: {0, 11}.
    EXPECT_EQ(longest, (Range { 0, 11 }));
    // Line 2 starts without a style: none throughout.
    EXPECT_TRUE(storage->attribute(ParagraphStyleAttributeName, 15, &longest, { 0, storage->length() }).isNull());
    EXPECT_EQ(longest, (Range { 11, 17 }));
}

// Random paragraphs (LF, CRLF, CR and U+2029 endings) with random styles per stretch: after the fix-up over a
// random range, every paragraph that range touches holds its first character's style (or none) throughout,
// and every other character keeps what it had.
TEST(TextStorageFixUps, ParagraphStylesMatchAPerCharacterModel)
{
    std::mt19937 random(5);
    const QString endings[] { QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r"), QString(QChar(0x2029)) };
    for (int round = 0; round < 60; ++round) {
        QString text;
        // Gives 1 to 12 paragraphs of 0 to 8 characters; the last one gets no ending. An empty
        // paragraph can bring a CR and an LF together, so the paragraphs are worked out from the
        // finished text and not from this loop.
        for (int paragraph = int(random() % 12); paragraph >= 0; --paragraph)
            text += QString(int(random() % 9), u'x') + (paragraph ? endings[random() % 4] : QString());
        if (text.isEmpty())
            continue;
        auto storage = TextStorage::create(text);
        std::vector<qint64> styles(text.size(), -1); // -1: no style
        for (int stretch = int(random() % 12); stretch > 0; --stretch) {
            const qint64 location = qint64(random() % text.size());
            const qint64 length = std::min<qint64>(qint64(random() % 6) + 1, text.size() - location);
            const qint64 style = qint64(random() % 4);
            // Each stretch opens one more batch and none is closed before the checks. The styles
            // therefore stay uneven until the explicit fix-up below, which is the one under test.
            storage->beginEditing(); // no fix-up yet
            if (style == 3)
                storage->removeAttribute(ParagraphStyleAttributeName, { location, length });
            else
                storage->addAttribute(ParagraphStyleAttributeName, style, { location, length });
            std::fill(styles.begin() + location, styles.begin() + location + length, style == 3 ? -1 : style);
        }
        const qint64 location = qint64(random() % text.size());
        // The range may be empty or reach the end of the text. For an empty one the model expects
        // no change at all.
        const Range fixed { location, qint64(random() % (text.size() - location + 1)) };
        storage->fixParagraphStyleAttributeInRange(fixed);

        std::vector<qint64> expected = styles;
        if (fixed.length > 0) {
            const Range touched = paragraphRangeForRange(text, fixed);
            for (qint64 start = touched.location; start < touched.end();) {
                const Range paragraph = paragraphRangeForRange(text, { start, 0 });
                // The style is read from the untouched copy, at the first character of the
                // paragraph. That character may lie before the range: a range that starts in the
                // middle of a paragraph still fixes all of it.
                std::fill(expected.begin() + paragraph.location, expected.begin() + paragraph.end(), styles[paragraph.location]);
                start = paragraph.end();
            }
        }
        for (qint64 i = 0; i < text.size(); ++i) {
            const Value value = storage->attribute(ParagraphStyleAttributeName, i);
            ASSERT_EQ(value.isNull() ? -1 : value.toInteger(), expected[i]) << "round " << round << " index " << i;
        }
        // Closing the batches starts normal processing with its own fix-up, which could hide a
        // mistake, so it waits until the comparison is done.
        while (storage->editingDepth() > 0)
            storage->endEditing();
    }
}

TEST_F(StorageFixture, AttachmentAttributeStaysOnAttachmentCharacters)
{
    auto attachment = make<Object>();
    QString text = QStringLiteral("a") + QChar(AttachmentCharacter) + QStringLiteral("b");
    // The attribute is given to all three characters, but the fix-up keeps it on the attachment
    // character alone and takes it off the letters beside it.
    storage->replaceCharactersInRange({ 0, 0 }, *AttributedString::create(text, { { AttachmentAttributeName, Value(RefPtr<Object>(attachment)) } }));
    EXPECT_TRUE(storage->attribute(AttachmentAttributeName, 0).isNull());
    EXPECT_FALSE(storage->attribute(AttachmentAttributeName, 1).isNull());
    EXPECT_TRUE(storage->attribute(AttachmentAttributeName, 2).isNull());
}

TEST_F(StorageFixture, UnbalancedEndEditingIsRefused)
{
    // The refused call must leave the depth usable: the edit that follows is still processed,
    // exactly once.
    EXPECT_THROW(storage->endEditing(), Exception);
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("z"));
    EXPECT_EQ(layout->calls.size(), 1u);
}

TEST_F(StorageFixture, LayoutManagersAreAttachedOnce)
{
    // The fixture has attached this manager already, so adding it again must not list it twice, or
    // it would be told of each edit twice.
    storage->addLayoutManager(layout);
    EXPECT_EQ(storage->layoutManagers().size(), 1);
    EXPECT_EQ(layout->textStorage(), storage.ptr());
    auto other = TextStorage::create();
    other->addLayoutManager(layout); // moves it
    EXPECT_TRUE(storage->layoutManagers().isEmpty());
    EXPECT_EQ(layout->textStorage(), other.ptr());
    other->removeLayoutManager(*layout);
    EXPECT_EQ(layout->textStorage(), nullptr);
}

TEST_F(StorageFixture, RangeErrorsChangeNothing)
{
    try {
        // Position 100 lies beyond the 28 characters. The range has to be checked before a batch
        // is opened; a depth left at 1 would hold back the processing of later edits.
        storage->replaceCharactersInRange({ 100, 1 }, QStringLiteral("x"));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), QStringLiteral("NSRangeException"));
    }
    EXPECT_THROW(storage->addAttribute(StorageMark, true, { 0, 100 }), Exception);
    EXPECT_TRUE(layout->calls.empty());
    EXPECT_EQ(storage->editingDepth(), 0);
}
