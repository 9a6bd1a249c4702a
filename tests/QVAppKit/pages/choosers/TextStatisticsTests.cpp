// The text statistics popover's counts over small texts, and the popover's labels showing them.

#include "QVAppKit/editors/pages/choosers/QXTextStatistics.h"
#include "QVAppKit/editors/pages/choosers/QXTextStatsController.h"

#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/KeyValueObserving.h"
#include "platform/layout/LayoutTestSupport.h"
#include "platform/ui/textview/TextView.h"

#include <QLabel>
#include <QLocale>

namespace {

struct StatisticsCase {
    const char* what;
    QString text;
    // The expected counts, in the order the table's rows give them. Neither character count takes
    // in line breaks; the second leaves out white space as well.
    quint64 words, lines, paragraphs, characters, charactersNoSpaces;
};

// In Liberation Mono 12 every character is 7.2 pt wide: the container holds five characters a line.
constexpr double FiveCharacters = 5 * qv::test::CharWidth + 0.5;

// A text laid out in narrow containers, five characters wide and 1000 pt high. It holds references
// to both the storage and the layout manager, so the two stay alive while a test counts them. With
// `containers` at 0 a test can add one of its own size.
struct CountedLayout {
    qv::Ref<qv::TextStorage> storage;
    qv::Ref<qv::LayoutManager> layoutManager = qv::LayoutManager::create();

    explicit CountedLayout(const QString& text, int containers = 1)
        : storage(qv::test::fixedStorage(text))
    {
        storage->addLayoutManager(layoutManager);
        for (int i = 0; i < containers; ++i) {
            auto container = qv::TextContainer::create(QSizeF(FiveCharacters, 1000));
            // Padding would take width from the line, and the five characters reckoned above would
            // no longer fit.
            container->setLineFragmentPadding(0);
            layoutManager->addTextContainer(container);
        }
    }
};

// Two rows traced: "One\nTwo" has seven code units, less one for the break, so 6 in both character
// counts. "aaaa bbbb cccc" breaks after each space at five characters a line, giving 3 lines in 1
// paragraph, 14 characters, and 12 without its two spaces.
const StatisticsCase statisticsCases[] = {
    { "one sentence", QStringLiteral("Hello"), 1, 1, 1, 5, 5 },
    { "a line break counts in neither character count", QStringLiteral("One\nTwo"), 2, 2, 2, 6, 6 },
    { "a tab is a character but not one without spaces", QStringLiteral("a\tb"), 2, 1, 1, 3, 2 },
    { "a paragraph wrapped over three lines", QStringLiteral("aaaa bbbb cccc"), 3, 3, 1, 14, 12 },
    { "a final line break ends the last paragraph", QStringLiteral("One\n"), 1, 1, 1, 3, 3 },
    { "an empty paragraph between two", QStringLiteral("a\n\nb"), 2, 3, 3, 2, 2 },
    { "CR LF is one break", QStringLiteral("ab\r\ncd"), 2, 2, 2, 4, 4 },
    { "a letter with its combining mark is one character", QString::fromUtf8("e\xCC\x81 a\xCC\x88"), 2, 1, 1, 3, 2 },
    { "no-break spaces are white space", QString::fromUtf8("a\xC2\xA0"
                                                           "b"),
        2, 1, 1, 3, 2 },
    { "an empty text", QString(), 0, 0, 0, 0, 0 },
};

} // namespace

TEST(TextStatistics, CountsWordsLinesParagraphsAndCharacters)
{
    for (const StatisticsCase& c : statisticsCases) {
        CountedLayout laidOut(c.text);
        const QXTextStatistics counted = QXTextStatistics::count(*laidOut.storage, laidOut.layoutManager.ptr());
        EXPECT_EQ(counted.words, c.words) << c.what;
        EXPECT_EQ(counted.lines, c.lines) << c.what;
        EXPECT_EQ(counted.paragraphs, c.paragraphs) << c.what;
        EXPECT_EQ(counted.characters, c.characters) << c.what;
        EXPECT_EQ(counted.charactersNoSpaces, c.charactersNoSpaces) << c.what;
        // Holds for the empty text as well: the page count comes from the one container, not from
        // whether anything is laid out in it.
        EXPECT_EQ(counted.pages, 1u) << c.what;
    }
}

TEST(TextStatistics, AnEmojiSequenceIsOneCharacter)
{
    // A family: man, zero-width joiner, woman, zero-width joiner, girl.
    auto storage = qv::TextStorage::create(QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 x"));
    // No layout manager is needed, as characters are counted from the text. The family is eight
    // UTF-16 units but one character, so with the space and the "x" the count is 3, and 2 without
    // the space.
    const QXTextStatistics counted = QXTextStatistics::count(*storage, nullptr);
    EXPECT_EQ(counted.characters, 3u);
    EXPECT_EQ(counted.charactersNoSpaces, 2u);
}

TEST(TextStatistics, PagesAreTheLayoutsContainersAndTextBeyondThemIsOnNoLine)
{
    CountedLayout threePages(QStringLiteral("x"), 3);
    // The single "x" fills part of the first container; the two empty ones behind it count as
    // pages all the same.
    EXPECT_EQ(QXTextStatistics::count(*threePages.storage, threePages.layoutManager.ptr()).pages, 3u);

    // A container two lines high: the third line has nowhere to go.
    CountedLayout clipped(QStringLiteral("aaaa bbbb cccc"), 0);
    // The text needs three lines at this width. Two lines and one point of height hold the first
    // two and leave no room for the third.
    auto short_ = qv::TextContainer::create(QSizeF(FiveCharacters, 2 * qv::test::lineHeight() + 1));
    short_->setLineFragmentPadding(0);
    clipped.layoutManager->addTextContainer(short_);
    EXPECT_EQ(QXTextStatistics::count(*clipped.storage, clipped.layoutManager.ptr()).lines, 2u);

    // The same storage without a layout: lines and pages have nothing to be counted from and are
    // 0, while the characters, taken from the text, are still all 14.
    const QXTextStatistics unlaid = QXTextStatistics::count(*clipped.storage, nullptr);
    EXPECT_EQ(unlaid.lines, 0u);
    EXPECT_EQ(unlaid.pages, 0u);
    EXPECT_EQ(unlaid.characters, 14u);
}

TEST(TextStatistics, AStorageWithARunningWordCountGivesThatCount)
{
    auto storage = QVStyledTextStorage::create();
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("Hello world, again."));
    EXPECT_EQ(QXTextStatistics::count(*storage, nullptr).words, 3u);
    // The running count is taken as it stands, without counting the text again.
    storage->setWordCount(41);
    // The text still has three words, so 41 can have come from nowhere but the stored count.
    EXPECT_EQ(QXTextStatistics::count(*storage, nullptr).words, 41u);
}

TEST(TextStatsController, CountsOnceWhenItsViewLoadsAndShowsEveryCount)
{
    qv::TextView view;
    view.resize(600, 300);
    view.setString(QStringLiteral("Hello world."));
    qv::TextStorage* storage = view.textStorage();
    view.show();

    for (auto layout : { QXTextStatsController::Layout::Standard, QXTextStatsController::Layout::Pages }) {
        auto stats = qv::make<QXTextStatsController>(layout);
        stats->setTextView(&view);
        int notices = 0;
        // The observation is declared after `notices`, so it is destroyed first and its callback
        // cannot reach a counter that is gone.
        auto observation = stats->observe(QXTextStatsController::Key::words, 0, [&](qv::Object&, const qv::KeyValueChange&) { ++notices; });
        EXPECT_EQ(stats->words(), 0u); // nothing counted before the view loads
        // Called for its effect: asking for the view loads it, and loading does the counting.
        stats->view();
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(stats->words(), 2u);
        EXPECT_EQ(stats->lines(), 1u);
        EXPECT_EQ(stats->paragraphs(), 1u);
        // "Hello world." is 12 characters with its full stop, and 11 without the one space.
        EXPECT_EQ(stats->characters(), 12u);
        EXPECT_EQ(stats->charactersNoSpaces(), 11u);
        EXPECT_EQ(stats->pages(), 1u);
        EXPECT_EQ(stats->valueForKey(QXTextStatsController::Key::charactersNoSpaces).toInteger(), 11);
        // The pages key is left out because its label is missing in the standard layout; it is
        // checked on its own below.
        const std::pair<QString, QString> shown[] = { { QXTextStatsController::Key::words, QStringLiteral("2") },
            { QXTextStatsController::Key::lines, QStringLiteral("1") }, { QXTextStatsController::Key::paragraphs, QStringLiteral("1") },
            { QXTextStatsController::Key::characters, QStringLiteral("12") },
            { QXTextStatsController::Key::charactersNoSpaces, QStringLiteral("11") } };
        for (const auto& [key, text] : shown) {
            ASSERT_NE(stats->labelForKey(key), nullptr) << key.toStdString();
            EXPECT_EQ(stats->labelForKey(key)->text(), text) << key.toStdString();
        }
        // The page count shows in the pages layout only.
        EXPECT_EQ(stats->labelForKey(QXTextStatsController::Key::pages) != nullptr, layout == QXTextStatsController::Layout::Pages);

        // Edits after loading change nothing shown.
        storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("Well, "));
        EXPECT_EQ(stats->words(), 2u);
        // Takes the six characters of "Well, " out again, so that the second layout starts from
        // the same text and the same expected counts.
        storage->replaceCharactersInRange({ 0, 6 }, QString());
    }

    // Without a text view every count is 0.
    auto empty = qv::make<QXTextStatsController>();
    empty->view();
    EXPECT_EQ(empty->characters(), 0u);
    // A count of nothing shows as "0", not as a blank label.
    EXPECT_EQ(empty->labelForKey(QXTextStatsController::Key::words)->text(), QStringLiteral("0"));
}
