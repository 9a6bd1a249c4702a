/*
 * Checks how a search controller gathers results from its providers, shortens long result rows and
 * reports a chosen hit to its delegate. Hand-built hits and groups stand in for real searches: a
 * provider with a settable answer returns them whatever the string is, and a delegate stores the
 * URLs it receives. The model and row tests work without a view. The outline test uses a fixture
 * that connects provider, delegate and view first and sets the search string last, because that
 * call is what runs the search.
 */
#include "QVAppKit/views/search/QVSearchController.h"
#include "support/RenderFolder.h"

#include "platform/ui/itemviews/OutlineView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

qv::Ref<QVSearchResult> hit(const QString& line, qv::Range range, const QString& url)
{
    auto result = qv::make<QVSearchResult>();
    result->setPropertyName(QStringLiteral("Text"));
    result->setPropertyValue(line);
    result->setRange(range);
    result->setUrl(QUrl(url));
    return result;
}

qv::Ref<QVSearchResultGroup> group(const QString& title, const QList<qv::Ref<QVSearchResult>>& results)
{
    auto group = qv::make<QVSearchResultGroup>();
    group->setTitle(title);
    group->setSubgroups(results);
    return group;
}

// Answers the same results for every string and counts the searches.
class FixedProvider final : public QVSearchResultProvider {
public:
    // Starts out without a value, so a provider that is left alone returns std::nullopt and not an
    // empty list.
    std::optional<QList<qv::Ref<QVSearchResult>>> answer;
    // Gets one entry per call, in call order, so a repeated string shows up twice.
    QStringList asked;
    std::optional<QList<qv::Ref<QVSearchResult>>> search(const QString& string) override
    {
        asked << string;
        return answer;
    }
};

class RecordingDelegate final : public QVSearchControllerDelegate {
public:
    QList<QUrl> urls;
    void searchControllerDidSelectURL(QVSearchController&, const QUrl& url) override { urls << url; }
};

TEST(SearchModel, ProvidersAreAskedInOrderAndEverySearchStartsAfresh)
{
    FixedProvider first;
    FixedProvider silent; // answers nothing
    FixedProvider second;
    first.answer = QList<qv::Ref<QVSearchResult>> { group(QStringLiteral("A"), {}) };
    second.answer = QList<qv::Ref<QVSearchResult>> { group(QStringLiteral("B"), {}), group(QStringLiteral("C"), {}) };
    auto controller = qv::make<QVSearchController>();
    // The silent provider sits in the middle to show that a missing answer does not stop the
    // providers after it.
    controller->setSearchResultProviders({ &first, &silent, &second });
    EXPECT_TRUE(first.asked.isEmpty()); // setting providers runs nothing
    controller->setSearchString(QStringLiteral("rain"));
    QStringList titles;
    for (const auto& result : controller->rootGroup().subgroups())
        titles << result->title();
    EXPECT_EQ(titles, (QStringList { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }));
    // Setting the same string again still asks the providers; it is not skipped as unchanged.
    controller->setSearchString(QStringLiteral("rain"));
    EXPECT_EQ(first.asked, (QStringList { QStringLiteral("rain"), QStringLiteral("rain") }));
    EXPECT_EQ(controller->rootGroup().subgroups().size(), 3); // replaced, not added to
    // With both answers gone the next search has to leave the root group empty, so groups from the
    // earlier string cannot linger.
    first.answer.reset();
    second.answer.reset();
    controller->setSearchString(QStringLiteral("snow"));
    EXPECT_TRUE(controller->rootGroup().subgroups().isEmpty());
    EXPECT_EQ(qv::make<QVSearchResult>()->range().location, qv::NotFound);
}

TEST(SearchRows, LongLinesLoseTheirStartOnlyWhenTheMatchDoesNotFit)
{
    const QFontMetrics metrics(QApplication::font());
    const QString line = QStringLiteral("The harbour lights went out one by one as the fog came in from the sea");
    // "fog" starts at 46, so a row that keeps 12 characters before it drops the first 34.
    const qint64 at = line.indexOf(QStringLiteral("fog"));
    const struct {
        qint64 location;
        int width;
        bool shortened;
    } cases[] = {
        { 12, 10, false }, // at 12 or less: never shortened
        { at, 10000, false }, // fits
        { at, 50, true }, // does not fit
        { 13, 20, true },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.location);
        const QVSearchController::Row row = QVSearchController::rowForResult(*hit(line, { test.location, 3 }, {}), test.width, metrics);
        if (!test.shortened) {
            EXPECT_EQ(row.text, line);
            EXPECT_EQ(row.highlight.location, test.location);
            continue;
        }
        EXPECT_TRUE(row.text.startsWith(QStringLiteral("...")));
        // Three dots plus the 12 kept characters put the match at 15 wherever it was in the line:
        // location 46 loses 34 characters, location 13 just one.
        EXPECT_EQ(row.highlight.location, 15);
        EXPECT_EQ(row.text.mid(3, 12), line.mid(test.location - 12, 12)); // exactly 12 characters kept
        EXPECT_EQ(row.text.mid(15, 3), line.mid(test.location, 3));
    }
    // A group has no match to mark, which the row reports as NotFound and not as location 0.
    EXPECT_EQ(QVSearchController::rowForResult(*group(QStringLiteral("Chapter"), {}), 10, metrics).highlight.location, qv::NotFound);
}

class SearchOutlineTest : public ::testing::Test {
protected:
    FixedProvider provider;
    RecordingDelegate delegate;
    // Members are destroyed in reverse order, so the view goes before this reference to the
    // controller, and the delegate and provider it was given go after it.
    qv::Ref<QVSearchController> controller = qv::make<QVSearchController>();
    std::unique_ptr<qv::OutlineView> view = std::make_unique<qv::OutlineView>();
    // The second line contains the word twice, at 4 and at 73, and the range picks the later one.
    // The range inside its URL starts at 120: the place in the target and the place in the shown
    // line are separate values.
    qv::Ref<QVSearchResultGroup> chapter = group(QStringLiteral("Chapter One"), {
                                                                                    hit(QStringLiteral("It rained on the harbour all night.\n"), { 17, 7 }, QStringLiteral("file:///p/one.xml?range=%7B17,%207%7D")),
                                                                                    hit(QStringLiteral("The harbour master never slept, and when the fog finally lifted over the harbour he went home.\n"), { 73, 7 }, QStringLiteral("file:///p/one.xml?range=%7B120,%207%7D")),
                                                                                });

    void SetUp() override
    {
        provider.answer = QList<qv::Ref<QVSearchResult>> { group(QStringLiteral("Manuscript"), { chapter }) };
        controller->setSearchResultProviders({ &provider });
        controller->setDelegate(&delegate);
        controller->setOutlineView(view.get());
        view->resize(320, 200);
        view->show();
        controller->setSearchString(QStringLiteral("harbour"));
    }
};

TEST_F(SearchOutlineTest, EveryGroupIsExpandedAndChoosingAHitSendsItsURL)
{
    EXPECT_TRUE(view->isObjectExpanded(controller->rootGroup().subgroups().first().ptr()));
    EXPECT_TRUE(view->isObjectExpanded(chapter.ptr()));
    view->selectObjects({ chapter.ptr() }); // a group leads nowhere
    EXPECT_TRUE(delegate.urls.isEmpty());
    view->selectObjects({ chapter->subgroups()[1].ptr() });
    ASSERT_EQ(delegate.urls.size(), 1);
    EXPECT_EQ(delegate.urls[0], chapter->subgroups()[1]->url());
    view->selectObjects({ chapter->subgroups()[0].ptr(), chapter->subgroups()[1].ptr() }); // two rows: nothing
    EXPECT_EQ(delegate.urls.size(), 1);
    view->selectObjects({ chapter->subgroups()[0].ptr() });
    // Selecting the single row has already reported a URL, so the list is emptied to let the count
    // after the key press stand for Space alone.
    delegate.urls.clear();
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_Space);
    EXPECT_EQ(delegate.urls.size(), 1); // Space chooses the row again
    EXPECT_FALSE(view->itemModel()->flags(view->itemModel()->indexForObject(chapter->subgroups()[0].ptr())) & Qt::ItemIsEditable);

    const QString folder = testsupport::renderFolder();
    EXPECT_TRUE(view->grab().save(folder + QStringLiteral("/search-results.png")));
}

} // namespace
