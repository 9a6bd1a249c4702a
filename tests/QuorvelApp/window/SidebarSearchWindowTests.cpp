// The sidebar's search field in a project window, typed into as a writer does: the keys only wait for the
// pause, then the results show the items that hold the last text typed; Return searches at once and an
// emptied field brings the outline back at once. A word on every line shows the first hits and a row
// saying how many more there are.

#include "../export/ExportTestSupport.h"
#include "WindowTestSupport.h"

#include "QuorvelApp/model/search/ProjectSearch.h"
#include "QVAppKit/views/search/QVSearchResult.h"
#include "platform/ui/itemviews/ItemViewModel.h"
#include "platform/ui/itemviews/OutlineView.h"

#include <QTreeView>

using namespace windowtest;

namespace {

class SidebarSearchWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        window = &newProject();
        // The program gives every project its search (src/app/main.cpp).
        projectOf(*window).addComponent(std::make_unique<ProjectSearch>(projectOf(*window)));
        const QList<std::pair<QString, QString>> texts {
            { "Harbour", "The harbour was quiet.\nBoats slept." },
            { "Garden", "Roses grew by the wall." },
            { "Letters", "She wrote of the harbour at night." },
        };
        for (const auto& [title, body] : texts)
            exporttest::addText(projectOf(*window), *projectRoot(*window), title, body);
        sidebar = &sidebarOf(*window);
        field = sidebar->searchField();
        ASSERT_TRUE(field);
        QTest::mouseClick(field, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // The outline of results shown in place of the project outline, or null.
    QTreeView* resultsView() const
    {
        for (QTreeView* view : sidebar->view()->findChildren<QTreeView*>()) {
            if (view != sidebar->outlineView() && view->isVisible())
                return view;
        }
        return nullptr;
    }
    // The titles of the result groups shown in place of the outline.
    QStringList resultTitles() const
    {
        QStringList titles;
        if (QTreeView* view = resultsView()) {
            for (int row = 0; row < view->model()->rowCount(); ++row)
                titles.append(view->model()->index(row, 0).data().toString());
        }
        return titles;
    }
    bool showsResults(const QStringList& titles) const { return !sidebar->searchViewIsHidden() && resultTitles() == titles; }

    MainWindowController* window = nullptr;
    QXProjectOutlineController* sidebar = nullptr;
    QLineEdit* field = nullptr;
};

TEST_F(SidebarSearchWindowTest, KeysWaitForThePauseAndTheLastTextTypedIsSearched)
{
    QTest::keyClicks(field, QStringLiteral("harb"));
    // Nothing is searched while the keys come: the outline stays until the pause.
    EXPECT_TRUE(sidebar->isSearchPending());
    EXPECT_TRUE(sidebar->searchViewIsHidden());
    EXPECT_TRUE(outlineViewOf(*window).isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsResults({ "Harbour", "Letters" }); }, 5000)) << resultTitles().join(u',').toStdString();
    EXPECT_FALSE(sidebar->isSearchPending());

    // A new word typed over the old one: the results follow the last text, not a text on the way.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("rosesx"));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(resultTitles(), (QStringList { "Harbour", "Letters" })) << "the shown results wait for the pause";
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsResults({ "Garden" }); }, 5000)) << resultTitles().join(u',').toStdString();
}

TEST_F(SidebarSearchWindowTest, ReturnSearchesAtOnceAndAnEmptiedFieldShowsTheOutlineAtOnce)
{
    QTest::keyClicks(field, QStringLiteral("wall"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(sidebar->isSearchPending());
    EXPECT_TRUE(showsResults({ "Garden" })) << resultTitles().join(u',').toStdString();

    // Return with nothing pending leaves the results as they are.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(showsResults({ "Garden" }));

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(sidebar->isSearchPending());
    EXPECT_TRUE(sidebar->searchViewIsHidden());
    EXPECT_TRUE(outlineViewOf(*window).isVisible());
}

TEST_F(SidebarSearchWindowTest, AWordOnEveryLineShowsTheFirstHitsAndARowSayingHowManyMore)
{
    QString body;
    for (int line = 1; line <= 130; ++line)
        body += QStringLiteral("Tide %1 came in.\n").arg(line);
    exporttest::addText(projectOf(*window), *projectRoot(*window), QStringLiteral("Tides"), body);
    QTest::keyClicks(field, QStringLiteral("tide"));
    QTest::keyClick(field, Qt::Key_Return);
    QTreeView* results = resultsView();
    ASSERT_TRUE(results);
    ASSERT_EQ(resultTitles(), QStringList { "Tides" });
    const QModelIndex tides = results->model()->index(0, 0);
    const int rows = results->model()->rowCount(tides);
    ASSERT_EQ(rows, ProjectSearch::PerItemHitLimit + 1);
    EXPECT_TRUE(results->isExpanded(tides));

    // The last hit opens the text with its match selected.
    const QModelIndex last = results->model()->index(rows - 2, 0, tides);
    EXPECT_EQ(last.data().toString(), QStringLiteral("Tide %1 came in.\n").arg(ProjectSearch::PerItemHitLimit));
    clickRow(*results, last);
    const qv::Range match { body.indexOf(QStringLiteral("Tide %1 ").arg(ProjectSearch::PerItemHitLimit)), 4 };
    qv::TextView* text = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (text = textViewOfPane(window->currentEditor())) && text->selectedRange() == match; }, 3000));

    // The count row says how many more and leads nowhere: the text keeps its selection.
    const QModelIndex more = results->model()->index(rows - 1, 0, tides);
    EXPECT_EQ(more.data().toString(), QStringLiteral("30 more matches"));
    clickRow(*results, more);
    QTest::qWait(100);
    EXPECT_EQ(textViewOfPane(window->currentEditor()), text);
    EXPECT_EQ(text->selectedRange(), match);
}

TEST_F(SidebarSearchWindowTest, AGroupRowShowsItsItemsIconAndAHitRowNone)
{
    QTest::keyClicks(field, QStringLiteral("harbour"));
    QTest::keyClick(field, Qt::Key_Return);
    auto* results = dynamic_cast<qv::OutlineView*>(resultsView());
    ASSERT_TRUE(results);
    ASSERT_EQ(resultTitles(), (QStringList { "Harbour", "Letters" }));
    for (int row = 0; row < 2; ++row) {
        const QModelIndex group = results->model()->index(row, 0);
        auto* result = dynamic_cast<QVSearchResult*>(results->itemModel()->objectForIndex(group));
        ASSERT_TRUE(result);
        qv::RefPtr<RDFResource> item;
        for (const auto& candidate : projectRoot(*window)->items()) {
            if (candidate->title() == group.data().toString())
                item = qv::RefPtr<RDFResource>(candidate.ptr());
        }
        ASSERT_TRUE(item);
        const QIcon expected = sidebar->imageForItem(*item);
        ASSERT_FALSE(expected.isNull());
        EXPECT_FALSE(result->icon().isNull()) << group.data().toString().toStdString();
        EXPECT_EQ(result->icon().pixmap(16).toImage(), expected.pixmap(16).toImage()) << "the sidebar's icon of the item";
        ASSERT_GT(results->model()->rowCount(group), 0);
        auto* hit = dynamic_cast<QVSearchResult*>(results->itemModel()->objectForIndex(results->model()->index(0, 0, group)));
        ASSERT_TRUE(hit);
        EXPECT_TRUE(hit->icon().isNull());
    }
}

} // namespace
