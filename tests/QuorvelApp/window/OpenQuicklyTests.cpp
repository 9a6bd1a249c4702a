// Open Quickly: how titles match typed letters and rank, which items of the tree are searched, and the
// window driven from the File menu with keys: typing, moving the choice, Return showing the item in the
// project window, Escape and a click elsewhere closing it.

#include "WindowTestSupport.h"

#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/window/main/QXOpenQuicklyController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"

#include <QLineEdit>
#include <QListView>

namespace {

using windowtest::WindowFixture;

// Walks the set from its first index to each next greater one until NotFound comes back. The empty
// set is caught before firstIndex is asked, and gives an empty list.
QList<qint64> indexesOf(const qv::IndexSet& set)
{
    QList<qint64> indexes;
    for (qint64 index = set.isEmpty() ? qv::NotFound : set.firstIndex(); index != qv::NotFound; index = set.indexGreaterThanIndex(index))
        indexes << index;
    return indexes;
}

// Drives the search on single titles with no window. Each typed letter takes the first place after
// the letter before it, and the rank is the length of the longest stretch of neighbouring places.
// "cho" in "Chapter One" lands on 0, 1 and 8, so its longest run is 0 to 1 and the rank is 2.
TEST(OpenQuicklySearchTest, TypedLettersMatchInOrderAtTheirEarliestPlaceAndRankByTheLongestRun)
{
    auto model = qv::make<RDFModel>();
    struct Case {
        const char* title;
        const char* typed;
        std::optional<quint64> rank; // none: no result
        QList<qint64> positions;
    };
    // "Baby" shows that the earliest place wins over the better run: "by" stands together at 2 and
    // 3, but b is taken at 0 and y at 3, which ranks 1. A space counts as a letter to match, so "r
    // o" takes 6, 7 and 8 in "Chapter One" and finds nothing in "Chapter". Typing nothing gives no
    // result, not a match of everything.
    const Case cases[] = {
        { "Baby", "by", 1, { 0, 3 } },
        { "Chapter One", "cho", 2, { 0, 1, 8 } },
        { "Chapter One", "CHO", 2, { 0, 1, 8 } },
        { "Chapter One", "ct", 1, { 0, 4 } },
        { "Chapter One", "cha", 3, { 0, 1, 2 } },
        { "Chapter One", "r o", 3, { 6, 7, 8 } },
        { "Chapter", "r o", std::nullopt, {} },
        { "Chapter", "Chapters", std::nullopt, {} },
        { "Chapter", "", std::nullopt, {} },
        { "", "a", std::nullopt, {} },
    };
    for (const Case& test : cases) {
        qv::Ref<RDFResource> item = model->createResource(QString(), RDFSeqClass);
        item->setTitle(QString::fromUtf8(test.title));
        const auto result = QXOpenQuicklySearch::resultForResource(item, QString::fromUtf8(test.typed));
        // Ends the test when only one side has a result, so past the check for a missing result
        // below both the result and the expected rank hold a value.
        ASSERT_EQ(result.has_value(), test.rank.has_value()) << test.title << " / " << test.typed;
        if (!result)
            continue;
        EXPECT_EQ(result->rank, *test.rank) << test.title << " / " << test.typed;
        EXPECT_EQ(indexesOf(result->matchResultIndices), test.positions) << test.title << " / " << test.typed;
    }
}

// Window tests over a small tree of items. A test calls makeItems after newProject and before it
// uses the items, which are null until then.
class OpenQuicklyTest : public WindowFixture {
protected:
    // root > Drafts > Chapter One (a text with the headings The Harbour and The Storm), Chapter Two.
    void makeItems(MainWindowController& window)
    {
        QuorvelDocument& project = projectOf(window);
        RDFModel& model = *project.model();
        // The root gets no title here, yet paths are expected to begin with "Project".
        qv::Ref<RDFResource> root = model.createResource("urn:quorvel:projectItems", RDFSeqClass);
        drafts = model.createResource(QString(), RDFSeqClass);
        drafts->setTitle("Drafts");
        root->addItem(*drafts);
        ProjectItemTypes& types = ProjectItemTypes::of(project);
        chapterOne = types.makeResourceOfType(QVNoteClass, false);
        chapterOne->setTitle("Chapter One");
        drafts->addItem(*chapterOne);
        // The headings hang below the chapter as items of their own, each named by the chapter's
        // identifier and the heading without spaces, as in "#TheHarbour". That puts them one level
        // deeper in the tree, so their path includes "Chapter One".
        for (const char* heading : { "The Harbour", "The Storm" }) {
            qv::Ref<RDFResource> entry = model.createResource(chapterOne->stringValue() + "#" + QString::fromUtf8(heading).remove(u' '), RDFSeqClass);
            entry->setTitle(QString::fromUtf8(heading));
            chapterOne->addItem(entry);
        }
        chapterTwo = types.makeResourceOfType(QVNoteClass, false);
        chapterTwo->setTitle("Chapter Two");
        drafts->addItem(*chapterTwo);
    }
    static QXOpenQuicklyController& openQuickly(MainWindowController& window)
    {
        chooseMenuItem(window, "openQuickly");
        QXOpenQuicklyController* controller = window.openQuicklyController();
        EXPECT_TRUE(controller && controller->isVisible());
        return *controller;
    }
    // One line for each result in ranked order, title first and then the path of the titles above
    // it, so one comparison checks order, title and place together.
    static QStringList titles(const QXOpenQuicklyController& controller)
    {
        QStringList found;
        for (const QXOpenQuicklyResult& result : controller.results())
            found << result.resource->title() + " | " + result.path();
        return found;
    }
    // Pending events are handled before returning, so that the checks that follow see the results
    // and window height after the last key.
    static void type(QXOpenQuicklyController& controller, const QString& text)
    {
        QTest::keyClicks(controller.searchField(), text);
        QCoreApplication::processEvents();
    }
    // Measured on the first row, so it needs at least one result listed: Qt answers -1 for a row
    // that does not exist.
    static int rowHeight(QXOpenQuicklyController& controller) { return controller.tableView()->sizeHintForRow(0); }

    qv::RefPtr<RDFResource> drafts;
    qv::RefPtr<RDFResource> chapterOne;
    qv::RefPtr<RDFResource> chapterTwo;
};

TEST_F(OpenQuicklyTest, HeadingsAreFoundOnlyWhileTheirTextShowsItsOutlineWithTheTitlesAboveThem)
{
    MainWindowController& window = newProject();
    makeItems(window);
    // The cast relies on makeItems having made this item with QVNoteClass.
    static_cast<RDFNote&>(*chapterOne).setShowOutline(false);
    RDFResource& root = *projectOf(window).model()->findResource("urn:quorvel:projectItems");
    EXPECT_EQ(root.title(), "Project");
    const auto found = [&](const char* typed) {
        QStringList titles;
        for (const QXOpenQuicklyResult& result : QXOpenQuicklySearch::resultsBelow(root, typed))
            titles << result.resource->title() + " | " + result.path();
        return titles;
    };
    // Both chapters have a at 2 and r at 6, a rank of 1 each, so the tree's order decides.
    // "Drafts" is no match because its r comes before its a.
    EXPECT_EQ(found("ar"), (QStringList { "Chapter One | Project ▸ Drafts", "Chapter Two | Project ▸ Drafts" }));
    EXPECT_TRUE(found("sto").isEmpty()) << "the headings of a text that hides its outline are not searched";
    static_cast<RDFNote&>(*chapterOne).setShowOutline(true);
    // "The Harbour" has a at 5 and r at 6, a run of 2, which puts it above the chapter that holds
    // it.
    EXPECT_EQ(found("ar"), (QStringList { "The Harbour | Project ▸ Drafts ▸ Chapter One", "Chapter One | Project ▸ Drafts", "Chapter Two | Project ▸ Drafts" }))
        << "best first (a and r side by side), the tree's order among equals";
    EXPECT_EQ(found("sto"), QStringList { "The Storm | Project ▸ Drafts ▸ Chapter One" });
    EXPECT_TRUE(found("Project").isEmpty()) << "the root is never a result";
}

TEST_F(OpenQuicklyTest, TypingListsMatchesBestFirstAndReturnShowsTheChosenItemInThePane)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    makeItems(window);
    QXOpenQuicklyController& quickly = openQuickly(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(quickly.window()));
    // The height of the strip around the search field, taken as the base for every window height
    // checked below.
    const int strip = quickly.searchField()->parentWidget()->sizeHint().height();
    EXPECT_EQ(quickly.window()->height(), strip) << "no text: the search strip alone";
    EXPECT_TRUE(quickly.results().isEmpty());
    EXPECT_EQ(quickly.selectedRow(), -1);

    type(quickly, "cha");
    EXPECT_EQ(titles(quickly), (QStringList { "Chapter One | Project ▸ Drafts", "Chapter Two | Project ▸ Drafts" }));
    EXPECT_EQ(quickly.selectedRow(), 0) << "the best one is chosen";
    // The strip, one row for each of the two results, and one pixel more.
    EXPECT_EQ(quickly.window()->height(), strip + 2 * rowHeight(quickly) + 1);

    // Up on the first row stays; Down twice stops at the last.
    QTest::keyClick(quickly.searchField(), Qt::Key_Up);
    EXPECT_EQ(quickly.selectedRow(), 0);
    QTest::keyClick(quickly.searchField(), Qt::Key_Down);
    QTest::keyClick(quickly.searchField(), Qt::Key_Down);
    EXPECT_EQ(quickly.selectedRow(), 1);
    EXPECT_TRUE(quickly.searchField()->hasFocus()) << "typing goes on in the field";

    // Row 1 is chosen at this point, so Return must show Chapter Two and not the best match.
    QTest::keyClick(quickly.searchField(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(quickly.isVisible());
    EXPECT_TRUE(quickly.results().isEmpty());
    ASSERT_TRUE(window.currentEditor());
    // Both addresses are cut to their base first, so only the item shown is compared.
    EXPECT_EQ(QXHistoryViewController::baseURLForURL(window.currentEditor()->currentURL()), QXHistoryViewController::baseURLForURL(chapterTwo->URL()));

    // Opened again: the last text, selected, with results afresh; typing replaces it.
    QXOpenQuicklyController& again = openQuickly(window);
    EXPECT_EQ(&again, &quickly) << "one per window";
    EXPECT_EQ(again.searchText(), "cha");
    EXPECT_EQ(again.searchField()->selectedText(), "cha");
    // Closing emptied the results but kept the typed text, so these two come from a new search on
    // "cha".
    EXPECT_EQ(again.results().size(), 2);
    type(again, "zzz");
    EXPECT_TRUE(again.results().isEmpty());
    EXPECT_EQ(again.window()->height(), strip) << "no results: the search strip alone";
    QTest::keyClick(again.searchField(), Qt::Key_Return);
    EXPECT_TRUE(again.isVisible()) << "Return without a result leaves the window open";
    QTest::keyClick(again.searchField(), Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
}

TEST_F(OpenQuicklyTest, ManyResultsScrollBelowSevenRowsAndAClickElsewhereCloses)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    makeItems(window);
    // None of the makeItems titles matches "scene", so exactly these twelve are listed.
    for (int n = 1; n <= 12; ++n) {
        qv::Ref<RDFResource> scene = projectOf(window).model()->createResource(QString(), RDFSeqClass);
        scene->setTitle(QStringLiteral("Scene %1").arg(n));
        drafts->addItem(scene);
    }
    QXOpenQuicklyController& quickly = openQuickly(window);
    const int strip = quickly.searchField()->parentWidget()->sizeHint().height();
    type(quickly, "scene");
    ASSERT_EQ(quickly.results().size(), 12);
    // Twelve results, but the height stops growing at seven rows.
    EXPECT_EQ(quickly.window()->height(), strip + 7 * rowHeight(quickly) + 1);
    // From row 0, nine steps reach row 9, beyond the seven rows that fit, so the list has to
    // scroll to show it.
    for (int step = 0; step < 9; ++step)
        QTest::keyClick(quickly.searchField(), Qt::Key_Down);
    EXPECT_EQ(quickly.selectedRow(), 9);
    EXPECT_TRUE(quickly.tableView()->viewport()->rect().contains(quickly.tableView()->visualRect(quickly.tableView()->model()->index(9, 0)))) << "scrolled into view";

    // Another window becomes active: the open-quickly window goes.
    window.window()->activateWindow();
    QApplication::setActiveWindow(window.window());
    // Waits for the window to go, as it may react to the change of active window only once events
    // are handled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !quickly.isVisible(); }, 2000));
    EXPECT_TRUE(quickly.results().isEmpty());
}

} // namespace
