/*
 * Checks a text storage that adjusts its word count by the difference an edit makes instead of
 * counting the whole text again. Most tests edit a storage and compare wordCount() with a worked
 * number or with recount(), which counts the whole text afresh. The two agree for a storage filled
 * from empty; one made from existing text starts at 0, so its count is an offset until the owner
 * calls setWordCount(). Further tests cover counting put off by a WordCountDeferral, the order in
 * which a delegate hears of edits, runs that skip attribute fix-ups, logging, and edits refused
 * because their range lies outside the text.
 */
#include "QVWP/storage/QVXMLStorage.h"
#include "../../support/LogCapture.h"

#include "QVWP/storage/QVWPWordAdditions.h"
#include "QVWP/storage/TextTestSupport.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <random>

namespace {

// The reference for the running count: it looks at the finished text and knows nothing of the
// edits that led there. Comparing it directly with wordCount() makes sense where the count began
// in step with the text; otherwise the owner's offset has to be added.
qint64 recount(const qv::AttributedString& text) { return QVWPAdditions::wordsInRange(text, { 0, text.length() }); }

TEST(XMLStorage, CountsWordsAsTheyAreTypedAndDeleted)
{
    auto storage = QVXMLStorage::create();
    const QString typed = QStringLiteral("one two");
    // Position i is the end of the text at each step, as in typing. The count must rise when a
    // word begins and not per character: "o", "on", "one" and "one " are all one word, and "one t"
    // is two.
    for (qsizetype i = 0; i < typed.size(); ++i)
        storage->replaceCharactersInRange({ i, 0 }, typed.mid(i, 1));
    EXPECT_EQ(storage->wordCount(), 2);
    // One edit takes out both words, so the count must fall by two and not by one per edit.
    storage->replaceCharactersInRange({ 0, storage->length() }, QString());
    EXPECT_EQ(storage->wordCount(), 0);
}

TEST(XMLStorage, KeepsTheCountAcrossEditsThatSplitAndJoinWords)
{
    // The range refers to "hello world", in which "hello" is {0, 5}, the space is at 5 and "world"
    // is {6, 5}. The word numbers are totals after the edit, not changes.
    struct Case {
        qv::Range range;
        const char* replacement;
        qint64 words;
        const char* result;
    };
    const Case cases[] = {
        { { 3, 5 }, "p, wo", 2, "help, world" }, // replacing 'lo wo'
        { { 5, 1 }, "", 1, "helloworld" }, // removing the space
        { { 2, 0 }, " ", 3, "he llo world" }, // a space inside the first word
        { { 11, 0 }, "s", 2, "hello worlds" }, // extending the last word
        { { 0, 11 }, "a b c d", 4, "a b c d" }, // replacing everything
    };
    for (const Case& c : cases) {
        // A fresh storage per case keeps a wrong count in one case from carrying over into the
        // next. The assertion on 2 words gives the edit a known starting point.
        auto storage = QVXMLStorage::create();
        storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("hello world"));
        ASSERT_EQ(storage->wordCount(), 2);
        storage->replaceCharactersInRange(c.range, QString::fromUtf8(c.replacement));
        EXPECT_EQ(storage->string(), QString::fromUtf8(c.result));
        EXPECT_EQ(storage->wordCount(), c.words) << c.result;
    }
}

TEST(XMLStorage, CountsAJoinAcrossPunctuationWithTheWordBeforeIt)
{
    // "2" and "é" are two words; "2.42" is one number. The word "2" lies before the edited word, outside
    // the edit's own widened range, and must still be counted before and after.
    auto storage = QVXMLStorage::create();
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("2.\u00e9"));
    ASSERT_EQ(storage->wordCount(), 2);
    // Here the words of the edited range alone mislead: "é" goes and "42" comes, which would leave
    // the count at 2. Since "42" joins the "2." before it into one number, the right change is -1.
    storage->replaceCharactersInRange({ 2, 1 }, QStringLiteral("42"));
    EXPECT_EQ(storage->wordCount(), 1);
    // The way back: the number falls apart into "2" and "é", so replacing two characters by one
    // letter must add a word.
    storage->replaceCharactersInRange({ 2, 2 }, QStringLiteral("\u00e9"));
    EXPECT_EQ(storage->wordCount(), 2);
}

// A marker's icon shown inside a word and hidden again, as the text editor does: the count never moves.
TEST(XMLStorage, AnIconPutIntoAWordAndTakenOutAgainChangesNoCount)
{
    auto storage = QVXMLStorage::create();
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("The pier was empty at dawn."));
    ASSERT_EQ(storage->wordCount(), 6);
    // In this sentence "empty" is {13, 5}. Position 15 falls between "em" and "pty", 13 just
    // before the word, 18 just after it and before the space, and 0 at the very start of the text.
    for (const qint64 at : { 15, 13, 18, 0 }) {
        storage->replaceCharactersInRange({ at, 0 }, QStringLiteral("\uFFFC"));
        EXPECT_EQ(storage->wordCount(), 6) << "shown at " << at;
        // The recount runs while the icon is still in the text, so both ways of counting have to
        // treat the object character alike.
        EXPECT_EQ(storage->wordCount(), recount(*storage));
        // The icon is one character long, so taking out {at, 1} restores the sentence and the next
        // position again refers to the original text.
        storage->replaceCharactersInRange({ at, 1 }, QString());
        EXPECT_EQ(storage->wordCount(), 6) << "hidden at " << at;
    }
}

TEST(XMLStorage, RunningCountMatchesARecountAfterRandomEdits)
{
    // The fixed seed repeats the same edits on each run with a given standard library, so a
    // failing step can be reproduced. The distributions may give other numbers with another
    // library.
    std::mt19937 random(7);
    const QStringList pieces { QStringLiteral("word"), QStringLiteral(" "), QStringLiteral("."), QStringLiteral("\n"), QStringLiteral("a"),
        QStringLiteral("don't"), QStringLiteral(", "), QStringLiteral("42"), QStringLiteral("é"), QStringLiteral("--"),
        // Characters counted by the iterator only, a tab, a word too long for the blanks around an
        // edit to be looked for, and an object character (a picture, a marker icon).
        QStringLiteral("\u0301"), QStringLiteral("\u65E5\u672C\u8A9E"), QStringLiteral("\t"), QStringLiteral("_"), QStringLiteral("\u2019"),
        QString(300, u'x'), QStringLiteral("\uFFFC") };
    auto storage = QVXMLStorage::create();
    for (int step = 0; step < 3000; ++step) {
        const qint64 length = storage->length();
        // Both bounds are inclusive, so the location can equal the length, which makes the edit an
        // append. The number removed is capped by what is left after the location, so the range
        // never passes the end.
        qint64 location = std::uniform_int_distribution<qint64>(0, length)(random);
        qint64 removed = std::uniform_int_distribution<qint64>(0, std::min<qint64>(4, length - location))(random);
        QString inserted;
        // Zero to three pieces are joined. With none drawn the edit is a plain deletion, and if
        // nothing is removed either, it is an empty edit that must leave the count alone.
        for (int n = std::uniform_int_distribution<int>(0, 3)(random); n > 0; --n)
            inserted += pieces[std::uniform_int_distribution<qsizetype>(0, pieces.size() - 1)(random)];
        // Taken before the edit, because the failure message needs the old text to show which
        // replacement went wrong. The assertion ends the test at the first mismatch; later steps
        // would just carry the same error on.
        const QString before = storage->string();
        storage->replaceCharactersInRange({ location, removed }, inserted);
        ASSERT_EQ(storage->wordCount(), recount(*storage)) << "step " << step << ": replacing " << location << "+" << removed << " of \""
                                                           << before.toStdString() << "\" by \"" << inserted.toStdString() << "\"";
    }
}

TEST(XMLStorage, StartsUncountedFromExistingText)
{
    // The text has five words but the new storage reports 0. After the owner sets 5, appending "
    // six" adds its one word to that number, giving 6.
    auto five = qv::AttributedString::create(QStringLiteral("one two three four five"));
    auto storage = qv::make<QVXMLStorage>(five.ptr());
    EXPECT_EQ(storage->string(), five->string());
    EXPECT_EQ(storage->wordCount(), 0);
    storage->setWordCount(5);
    storage->replaceCharactersInRange({ storage->length(), 0 }, QStringLiteral(" six"));
    EXPECT_EQ(storage->wordCount(), 6);

    EXPECT_EQ(qv::make<QVXMLStorage>(nullptr)->length(), 0);
    // A string without attributes (or attributes without a string) gives an empty storage.
    EXPECT_EQ(qv::make<QVXMLStorage>(QStringLiteral("text"), std::nullopt)->length(), 0);
    EXPECT_EQ(qv::make<QVXMLStorage>(std::nullopt, qv::ValueDictionary {})->length(), 0);
    auto both = qv::make<QVXMLStorage>(QStringLiteral("text"), qv::ValueDictionary { { QStringLiteral("k"), 1 } });
    EXPECT_EQ(both->string(), QStringLiteral("text"));
    // Attributes passed with a string cover its characters, not just the first: the value is read
    // at index 2 of "text".
    EXPECT_EQ(both->attribute(QStringLiteral("k"), 2).toInteger(), 1);
    EXPECT_EQ(both->wordCount(), 0);
}

TEST(XMLStorage, CountsEditsOfAnUncountedTextAsSignedChanges)
{
    // The owner of a storage made from existing text may set the count later; what edits did meanwhile
    // is an exact signed change, never a wrapped unsigned number.
    auto five = qv::AttributedString::create(QStringLiteral("one two three four five"));
    auto storage = qv::make<QVXMLStorage>(five.ptr());
    // {0, 8} is "one two ", two words and their blanks. Starting from 0, the count becomes 0 - 2 =
    // -2.
    storage->replaceCharactersInRange({ 0, 8 }, QString());
    EXPECT_EQ(storage->string(), QStringLiteral("three four five"));
    EXPECT_EQ(storage->wordCount(), -2);
    // Adding the five words of the original text to the change made so far gives -2 + 5 = 3, the
    // true count of "three four five". The insertion of "and " then makes it 4, and the count
    // matches a recount from here on.
    storage->setWordCount(storage->wordCount() + 5);
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("and "));
    EXPECT_EQ(storage->wordCount(), 4);
    EXPECT_EQ(storage->wordCount(), recount(*storage));
}

// A text read run by run is counted once at the end; the count moves exactly as the running count
// would have, words joined across runs included, and an uncounted storage keeps its offset.
TEST(XMLStorage, DeferredCountingMovesTheCountByTheWholeChange)
{
    // The text has three words and the count is set to 10, an offset of 7 that must survive the
    // deferral.
    auto storage = qv::make<QVXMLStorage>(qv::AttributedString::create(QStringLiteral("old words here")).ptr());
    storage->setWordCount(10); // an owner's count that is not a recount
    {
        QVXMLStorage::WordCountDeferral deferral(storage.ptr());
        storage->replaceCharactersInRange({ 0, storage->length() }, QString());
        // The runs are cut inside words: "Har" + "bour", "flick" + "ered" and "3" + ".5". Adding
        // up the words of the separate runs would count the halves twice; a count of the joined
        // text does not.
        for (const char* run : { "Har", "bour lights", " flick", "ered; 3", ".5 ", "miles" }) {
            storage->replaceCharactersInRange({ storage->length(), 0 }, QString::fromUtf8(run));
            EXPECT_EQ(storage->wordCount(), 10) << "no counting while deferred";
        }
        {
            // The inner deferral ends first, while the outer one is still alive. Its end must not
            // bring the count up to date, so wordCount() stays at 10 until the outer scope closes.
            QVXMLStorage::WordCountDeferral nested(storage.ptr());
            storage->replaceCharactersInRange({ storage->length(), 0 }, QStringLiteral(" more"));
        }
        EXPECT_EQ(storage->wordCount(), 10) << "only the outermost deferral counts";
    }
    EXPECT_EQ(storage->string(), QStringLiteral("Harbour lights flickered; 3.5 miles more"));
    // 10 - 3 old words + 6 new ones ("Harbour", "lights", "flickered", "3.5", "miles", "more").
    EXPECT_EQ(storage->wordCount(), 13);
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("Two "));
    EXPECT_EQ(storage->wordCount(), 14) << "counting runs again per edit";
    QVXMLStorage::WordCountDeferral none(nullptr); // a storage of another kind: nothing to defer
}

// The count after a deferral is made when first asked for: edits before that, a later deferral begun
// before it and a read inside that deferral all leave the count exact, the owner's offset kept.
TEST(XMLStorage, CountAfterADeferralIsExactWhenFirstRead)
{
    auto storage = qv::make<QVXMLStorage>(qv::AttributedString::create(QStringLiteral("one two")).ptr());
    // The text has two words, so 5 - 2 = 3 is the offset that the expectations below add to the
    // text's own words.
    storage->setWordCount(5); // an offset of 3 over the text's own words
    {
        QVXMLStorage::WordCountDeferral deferral(storage.ptr());
        storage->replaceCharactersInRange({ storage->length(), 0 }, QStringLiteral(" three four"));
    }
    // No one has read the count since the deferral ended, so these two edits meet a count that is
    // still owed. "one" becomes two words (+1) and "teen" extends "four" to "fourteen" (no
    // change), which leaves five words in the text.
    storage->replaceCharactersInRange({ 0, 3 }, QStringLiteral("un deux"));
    storage->replaceCharactersInRange({ storage->length(), 0 }, QStringLiteral("teen"));
    {
        QVXMLStorage::WordCountDeferral deferral(storage.ptr());
        storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("zero "));
        // Unlike a deferral begun with a settled count, this one starts while an earlier count is
        // owed, so the read has to settle it with the text as it stands: "zero un deux two three
        // fourteen" is six words, giving 9.
        EXPECT_EQ(storage->wordCount(), 3 + recount(*storage)) << "read inside a deferral begun while pending";
        storage->replaceCharactersInRange({ storage->length(), 0 }, QStringLiteral(" five six"));
        // The text now has eight words, but the read above settled the count, so the deferral
        // holds it at 9 until its scope ends; then it becomes 3 + 8 = 11.
        EXPECT_EQ(storage->wordCount(), 3 + 6) << "then held until the deferral ends";
    }
    EXPECT_EQ(storage->string(), QStringLiteral("zero un deux two three fourteen five six"));
    EXPECT_EQ(storage->wordCount(), 3 + 8);
    {
        // Two deferrals follow one another with no read between them, and then an ordinary edit.
        // Removing "zero " and "un " leaves six words and "a " makes seven, so the count must be 3
        // + 7 = 10.
        QVXMLStorage::WordCountDeferral deferral(storage.ptr());
        storage->replaceCharactersInRange({ 0, 5 }, QString());
    }
    {
        QVXMLStorage::WordCountDeferral deferral(storage.ptr());
        storage->replaceCharactersInRange({ 0, 3 }, QString());
    }
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("a "));
    EXPECT_EQ(storage->wordCount(), 3 + recount(*storage));
    EXPECT_EQ(recount(*storage), 7);
    // Setting the count replaces the number and with it the old offset of 3: the next inserted
    // word gives 1 + 1 = 2, although the text has eight words.
    storage->setWordCount(1);
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("b "));
    EXPECT_EQ(storage->wordCount(), 2) << "a count set by the owner runs per edit again";
}

TEST(XMLStorage, KeepsCharactersAndAttributesInItsContents)
{
    auto storage = QVXMLStorage::create();
    storage->appendAttributedString(*qv::AttributedString::create(QStringLiteral("abc"), { { QStringLiteral("k"), 1 } }));
    EXPECT_EQ(storage->contents()->string(), QStringLiteral("abc"));
    EXPECT_EQ(storage->contents()->attribute(QStringLiteral("k"), 1).toInteger(), 1);
    EXPECT_EQ(storage->wordCount(), 1);

    auto replacement = qv::MutableAttributedString::create(QStringLiteral("other text"));
    // "other text" has two words, yet the count stays at the 1 left by "abc". Whoever swaps the
    // contents has to call setWordCount() if the count is to describe the new text.
    storage->setContents(replacement);
    EXPECT_EQ(storage->string(), QStringLiteral("other text"));
    EXPECT_EQ(storage->wordCount(), 1); // taking new contents is no edit
}

// Writes down the calls it receives as strings, in order. It reads the storage's text, word count
// and recorded mask during the call, so the strings also pin down the state the storage is in at
// that moment.
class RecordingDelegate : public QVXMLStorageDelegate {
public:
    void edited(QVXMLStorage& storage, quint64 mask, qv::Range range, qint64 change) override
    {
        // In the masks expected below, 1 stands for changed attributes, 2 for changed characters
        // and 3 for both. The range is the one before the edit, with the change in length beside
        // it. The last value is the mask already recorded, which shows that the call comes before
        // this edit is added to it.
        events.append(QStringLiteral("edited %1 %2 %3 words %4 recorded %5")
                          .arg(mask)
                          .arg(range.toString())
                          .arg(change)
                          .arg(storage.wordCount())
                          .arg(storage.editedMask()));
    }
    void textStorageWillReplaceCharactersInRange(QVXMLStorage& storage, qv::Range range, const QString& string) override
    {
        // The storage's text is read here to prove that the call comes before the characters
        // change. Passing the three strings in one arg() call keeps a "%1" inside a text from
        // being replaced in turn.
        events.append(QStringLiteral("will replace %1 with \"%2\" in \"%3\"").arg(range.toString(), string, storage.string()));
    }
    void textStorageDidProcessEditing(qv::TextStorage&, quint64 mask, qv::Range range, qint64) override
    {
        events.append(QStringLiteral("processed %1 %2").arg(mask).arg(range.toString()));
    }
    QStringList events;
};

TEST(XMLStorage, TellsItsDelegateOfEveryEditBeforeRecordingIt)
{
    auto storage = QVXMLStorage::create();
    RecordingDelegate delegate;
    storage->setDelegate(&delegate);
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("hi you"));
    storage->addAttribute(QStringLiteral("k"), 1, { 0, 2 });
    // Inside the batch both edits are reported on their own, but processing happens once, at
    // endEditing(). The second report already finds mask 1 recorded from the attribute change.
    storage->beginEditing();
    storage->setAttributes({}, { 3, 3 });
    storage->replaceCharactersInRange({ 0, 2 }, QString());
    storage->endEditing();
    // Processed ranges are in the text after the edits. In the batch, {3, 3} and {0, 2} together
    // span {0, 6}; with two characters removed that is {0, 4}, the whole of " you", under the
    // combined mask 3.
    const QStringList expected {
        QStringLiteral("will replace {0, 0} with \"hi you\" in \"\""),
        QStringLiteral("edited 2 {0, 0} 6 words 2 recorded 0"),
        QStringLiteral("processed 2 {0, 6}"),
        QStringLiteral("edited 1 {0, 2} 0 words 2 recorded 0"),
        QStringLiteral("processed 1 {0, 2}"),
        QStringLiteral("edited 1 {3, 3} 0 words 2 recorded 0"),
        QStringLiteral("will replace {0, 2} with \"\" in \"hi you\""),
        QStringLiteral("edited 2 {0, 2} -2 words 1 recorded 1"),
        QStringLiteral("processed 3 {0, 4}"),
    };
    EXPECT_EQ(delegate.events, expected);
    // The delegate is declared after the storage and so is destroyed before it. Detaching it first
    // leaves the storage no pointer to a dead object.
    storage->setDelegate(nullptr);
}

TEST(XMLStorage, AppendingIsOneCountedEditThatItsDelegateSees)
{
    auto storage = QVXMLStorage::create();
    // Inserted before the delegate is set, so this edit leaves no events in the expected list.
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("hi"));
    RecordingDelegate delegate;
    storage->setDelegate(&delegate);
    storage->appendString(QStringLiteral("gh there"), { { QStringLiteral("k"), 1 } }); // joins the word "hi"
    storage->appendString(QString(), { { QStringLiteral("k"), 2 } }); // nothing to append: no edit
    storage->setDelegate(nullptr);
    // Characters and attributes arrive as one edit with mask 3, so there is one processing pass
    // and not two. Three events in all also prove that the empty append reported nothing.
    const QStringList expected {
        QStringLiteral("will replace {2, 0} with \"gh there\" in \"hi\""),
        QStringLiteral("edited 3 {2, 0} 8 words 2 recorded 0"),
        QStringLiteral("processed 3 {2, 8}"),
    };
    EXPECT_EQ(delegate.events, expected);
    EXPECT_EQ(storage->wordCount(), recount(*storage));
    EXPECT_EQ(storage->contents()->attribute(QStringLiteral("k"), 2).toInteger(), 1);
    EXPECT_TRUE(storage->contents()->attribute(QStringLiteral("k"), 1).isNull());
}

TEST(XMLStorage, ReplacingWithRunsIsOneCountedEditThatItsDelegateSees)
{
    auto storage = QVXMLStorage::create();
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("hi"));
    RecordingDelegate delegate;
    storage->setDelegate(&delegate);
    // The run lengths 3 and 5 add up to the eight characters inserted. Placed at 2, the first run
    // covers indexes 2 to 4 and the second 5 to 9, which is why the checks below read 4 and 5, the
    // two sides of the border, and 1 for the untouched "hi".
    storage->replaceCharactersWithRuns({ 2, 0 }, QStringLiteral("gh there"), { { 3, { { QStringLiteral("k"), 1 } } }, { 5, { { QStringLiteral("k"), 2 } } } });
    storage->setDelegate(nullptr);
    const QStringList expected {
        QStringLiteral("will replace {2, 0} with \"gh there\" in \"hi\""),
        QStringLiteral("edited 3 {2, 0} 8 words 2 recorded 0"),
        QStringLiteral("processed 3 {2, 8}"),
    };
    EXPECT_EQ(delegate.events, expected);
    EXPECT_EQ(storage->wordCount(), recount(*storage));
    EXPECT_EQ(storage->contents()->attribute(QStringLiteral("k"), 4).toInteger(), 1);
    EXPECT_EQ(storage->contents()->attribute(QStringLiteral("k"), 5).toInteger(), 2);
    EXPECT_TRUE(storage->contents()->attribute(QStringLiteral("k"), 1).isNull());
}

// Runs handed over as fixed skip the paragraph-style and attachment fix-ups of the edit that brings them,
// alone or after other edits in the same batch; an edit after them in the batch, or any later edit, is
// fixed as usual. The runs here deliberately need fixing ("b" in another style than the "a" its paragraph
// starts with, an attachment on a letter), so that skipping shows.
TEST(XMLStorage, FixedRunsSkipOnlyTheFixUpsOfTheirOwnEdit)
{
    const QString& style = qv::ParagraphStyleAttributeName;
    const QString& attachment = qv::AttachmentAttributeName;
    const qv::Value first = qv::Value(QStringLiteral("first")), second = qv::Value(QStringLiteral("second"));
    // Builds a new vector on each call, so no case can see runs that another one has used.
    const auto runs = [&] {
        return std::vector<qv::RunArray::Run> { { 1, { { style, first }, { attachment, 1 } } }, { 1, { { style, second } } } };
    };
    const struct {
        const char* name;
        std::function<void(QVXMLStorage&)> edit;
        // Whether the fix-ups are expected to have run once the edit is over: "b" then takes the
        // style of "a", and "a" loses its attachment.
        bool fixed;
    } cases[] = {
        { "fixed runs alone", [&](QVXMLStorage& storage) { storage.replaceAllWithFixedRuns(QStringLiteral("ab"), runs()); }, false },
        { "after a deletion in the batch",
            [&](QVXMLStorage& storage) {
                storage.beginEditing();
                storage.replaceCharactersInRange({ 0, 0 }, QStringLiteral("old"));
                storage.deleteCharactersInRange({ 0, storage.length() });
                storage.replaceAllWithFixedRuns(QStringLiteral("ab"), runs());
                storage.endEditing();
            },
            false },
        { "followed by an edit in the batch",
            [&](QVXMLStorage& storage) {
                storage.beginEditing();
                storage.replaceAllWithFixedRuns(QStringLiteral("ab"), runs());
                // The "c" touches neither faulty character, yet the whole batch must now be fixed.
                // Skipping is right just when the fixed runs are the last edit of the batch.
                storage.replaceCharactersInRange({ 2, 0 }, QStringLiteral("c"));
                storage.endEditing();
            },
            true },
        { "ordinary runs", [&](QVXMLStorage& storage) { storage.replaceCharactersWithRuns({ 0, 0 }, QStringLiteral("ab"), runs()); }, true },
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        auto storage = QVXMLStorage::create();
        example.edit(*storage);
        // Compares the beginning only, since one case appends a "c". The indexes 0 and 1 used
        // below then mean "a" and "b" in all the cases.
        ASSERT_TRUE(storage->string().startsWith(QStringLiteral("ab")));
        EXPECT_EQ(storage->attribute(style, 1) == first, example.fixed);
        EXPECT_EQ(storage->attribute(attachment, 0).isNull(), example.fixed);

        // A later edit of the paragraph is fixed as usual.
        storage->replaceCharactersInRange({ 1, 0 }, QStringLiteral("x"));
        // The "x" put in at 1 pushes "b" to index 2. Both "b" and the attachment at 0 lie outside
        // the inserted character, so the fix-ups have to reach over the whole paragraph, also in
        // the cases that skipped them before.
        EXPECT_EQ(storage->attribute(style, 2), first);
        EXPECT_TRUE(storage->attribute(attachment, 0).isNull());
    }
}

TEST(XMLStorage, LogsPrimitiveEditsOnlyWhenAsked)
{
    auto log = std::make_unique<LogCapture>();
    auto storage = QVXMLStorage::create();
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("quiet"));
    storage->setLog(true);
    storage->replaceCharactersInRange({ 5, 0 }, QStringLiteral(" words"));
    storage->setAttributes({ { QStringLiteral("k"), 2 } }, { 1, 3 });
    storage->addAttribute(QStringLiteral("j"), 1, { 0, 2 });
    // Appending logs what the two primitives would.
    storage->appendString(QStringLiteral("!"), { { QStringLiteral("k"), 3 } });
    // Putting in runs logs the characters and each run.
    storage->replaceCharactersWithRuns({ 12, 0 }, QStringLiteral("abc"), { { 1, { { QStringLiteral("k"), 4 } } }, { 2, { { QStringLiteral("k"), 5 } } } });
    // The lines are copied out first, because the capture object is gone after the reset.
    const QStringList lines = log->lines();
    log.reset();
    // Seven lines: one for " words", one for setAttributes, two for the append and three for the
    // runs. "quiet" came before logging was switched on, and addAttribute adds no line of its own.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[4], QStringLiteral("replaceCharactersInRange:<12, 0> withString:\"abc\""));
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral("} range:<12, 1>"))) << lines[5].toStdString();
    EXPECT_TRUE(lines[6].endsWith(QStringLiteral("} range:<13, 2>"))) << lines[6].toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("replaceCharactersInRange:<5, 0> withString:\" words\""));
    // Only the start and the end of an attribute line are compared, which leaves open how the
    // value between them is written.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("setAttributes:{k = "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("} range:<1, 3>"))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("replaceCharactersInRange:<11, 0> withString:\"!\""));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("} range:<11, 1>"))) << lines[3].toStdString();
}

TEST(XMLStorage, RefusesEditsOutsideTheText)
{
    auto storage = QVXMLStorage::create();
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("abc"));
    // {2, 5} would end at 7 in a text of three characters. {4, 0} is empty but starts past the
    // end, which is refused too; a location equal to the length is still valid, as the appends
    // above show.
    EXPECT_THROW(storage->replaceCharactersInRange({ 2, 5 }, QStringLiteral("x")), qv::Exception);
    EXPECT_THROW(storage->setAttributes({}, { 4, 0 }), qv::Exception);
    // A refused edit must leave no trace, so the range has to be checked before the characters or
    // the count are touched.
    EXPECT_EQ(storage->string(), QStringLiteral("abc"));
    EXPECT_EQ(storage->wordCount(), 1);
}

} // namespace
