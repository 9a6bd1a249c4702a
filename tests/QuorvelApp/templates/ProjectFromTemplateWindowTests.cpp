// A new project made from a template through File ▸ New Project from Template…, as a writer makes one:
// the built-in Novel counts the words typed into its manuscript, and a project starts with statistics and
// a window layout of its own, unsaved, so that closing asks and Save saves.

#include "../shell/ShellTestSupport.h"
#include "TemplateChooserSupport.h"
#include "../window/WindowTestSupport.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/editors/templates/QXTemplateController.h"
#include "QuorvelApp/model/templates/TemplateLibrary.h"
#include "QuorvelApp/window/main/ProjectWindowLayout.h"

#include "QVRDF/RDFModel.h"

#include <QLabel>
#include <QListWidget>

namespace {

class ProjectFromTemplateWindow : public windowtest::WindowFixture {
protected:
    ProjectFromTemplateWindow() { TemplateLibrary::setFolders(scratch.filePath("Templates"), QString()); }
    ~ProjectFromTemplateWindow() override { TemplateLibrary::setFolders({}, {}); }

    // File > New Project from Template…, the card of that title chosen among all templates; the new window.
    MainWindowController* newProjectFromTemplate(const QString& title) { return templatetest::newProjectFromTemplate(*commands, title, errors); }
    // The project's word count at the foot of the window.
    static QString placardText(MainWindowController& window)
    {
        qv::ViewController* part = window.partController(MainWindowStatusBarPart);
        auto* placard = part ? qobject_cast<QLabel*>(part->view()) : nullptr;
        return placard ? placard->text() : QString();
    }
    static qint64 totalWords(MainWindowController& window)
    {
        const QString text = placardText(window);
        return text.endsWith(" total words") ? text.section(u' ', 0, 0).remove(u',').toLongLong() : -1;
    }
    // The sidebar row of the item with that title, scrolled into view; its folders opened.
    static QModelIndex rowTitled(QTreeView& outline, const QString& title)
    {
        outline.expandAll();
        const std::function<QModelIndex(const QModelIndex&)> find = [&](const QModelIndex& parent) -> QModelIndex {
            for (int row = 0; row < outline.model()->rowCount(parent); ++row) {
                const QModelIndex index = outline.model()->index(row, 0, parent);
                if (index.data().toString() == title)
                    return index;
                if (const QModelIndex below = find(index); below.isValid())
                    return below;
            }
            return {};
        };
        const QModelIndex found = find(QModelIndex());
        if (found.isValid())
            outline.scrollTo(found);
        return found;
    }
};

TEST_F(ProjectFromTemplateWindow, TheNovelTemplateCountsTheWordsTypedIntoItsManuscript)
{
    MainWindowController* window = newProjectFromTemplate("Novel");
    ASSERT_TRUE(window);
    window->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return totalWords(*window) >= 0; }, 3000)) << placardText(*window).toStdString();
    const qint64 before = totalWords(*window);

    // A click on "My Manuscript" in the sidebar shows it; the writer types at its end.
    QTreeView& outline = *sidebarOf(*window).outlineView();
    const QModelIndex manuscript = rowTitled(outline, "My Manuscript");
    ASSERT_TRUE(manuscript.isValid());
    QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier, outline.visualRect(manuscript).center());
    qv::TextView* text = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (text = textViewOfPane(window->currentEditor())) != nullptr; }, 3000)) << "the manuscript is shown";
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, "The lights came on one by one. ");
    EXPECT_TRUE(QTest::qWaitFor([&] { return totalWords(*window) == before + 7; }, 3000))
        << "before: " << before << ", now: " << placardText(*window).toStdString();
    EXPECT_EQ(window->quorvelDocument()->sessions().projectSession()->endWordCount(), before + 7) << "the goals count them too";
}

TEST_F(ProjectFromTemplateWindow, TheNovelOpensWithItsManuscriptShownAndRevealed)
{
    MainWindowController* window = newProjectFromTemplate("Novel");
    ASSERT_TRUE(window);
    QuorvelDocument& project = projectOf(*window);
    ASSERT_FALSE(project.manuscriptURL().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->currentEditor() && window->currentEditor()->currentURL() == project.manuscriptURL(); }, 3000))
        << "the pane shows the manuscript without a click";
    EXPECT_TRUE(QTest::qWaitFor([&] { return textViewOfPane(window->currentEditor()) != nullptr; }, 3000));
    QTreeView& outline = *sidebarOf(*window).outlineView();
    EXPECT_EQ(outline.currentIndex().data().toString(), "My Manuscript") << "and the sidebar shows where it is";
    EXPECT_TRUE(project.isDocumentEdited());
}

TEST_F(ProjectFromTemplateWindow, ANewProjectLeavesTheTemplatesStatisticsAndLayoutBehindAndIsUnsaved)
{
    // A project with a history and a goal, saved where the template chooser finds it.
    MainWindowController& original = newProject();
    QuorvelDocument& old = projectOf(original);
    ProjectSessions& history = old.sessions();
    history.projectSession()->setWordCountGoal(500);
    QList<qv::Ref<QXSession>> days;
    for (int daysAgo : { 30, 20, 10 }) {
        qv::Ref<QXSession> day = qv::make<QXSession>();
        day->setStartDate(QDateTime::currentDateTime().addDays(-daysAgo));
        day->setEndWordCount(100);
        days << day;
    }
    history.setDailySessions(days);
    const QString templatePath = scratch.filePath("Templates/Old Harbour.quorv");
    QDir().mkpath(scratch.filePath("Templates"));
    bool saved = false;
    old.saveToURL(QUrl::fromLocalFile(templatePath), QVProjectDocumentType, qv::SaveOperationType::SaveTo, [&](const std::optional<qv::Error>& error) { saved = !error; });
    waitForSave(old);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(QFileInfo::exists(old.temporaryDirectory() + "/" + QVStatisticsFileName)) << "the template carries statistics";
    ASSERT_TRUE(QFileInfo::exists(old.settingsDirectory() + "/" + QXCurrentWorkspaceFileName)) << "and a window layout";

    MainWindowController* window = newProjectFromTemplate("Old Harbour");
    ASSERT_TRUE(window);
    QuorvelDocument& made = projectOf(*window);
    EXPECT_TRUE(made.fileURL().isEmpty()) << "untitled";
    EXPECT_TRUE(made.isDocumentEdited()) << "closing asks, Save saves";
    EXPECT_EQ(made.sessions().projectSession()->wordCountGoal(), 0) << "no goal of the template's";
    EXPECT_EQ(made.sessions().dailySessions().size(), 1) << "only today";
    EXPECT_TRUE(ProjectWindowLayout::of(made).savedWorkspace().isEmpty()) << "the template's layout is not applied";

    // Once saved, the project is a project like any other: its own statistics are read back.
    made.sessions().projectSession()->setWordCountGoal(800);
    const QString path = scratch.filePath("New Harbour.quorv");
    saved = false;
    made.saveToURL(QUrl::fromLocalFile(path), QVProjectDocumentType, qv::SaveOperationType::Save, [&](const std::optional<qv::Error>& error) { saved = !error; });
    waitForSave(made);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(made.isDocumentEdited());
    EXPECT_FALSE(made.isCreatingFromTemplate());
    made.sessions().setupGoals();
    EXPECT_EQ(made.sessions().projectSession()->wordCountGoal(), 800);
}

} // namespace
