// What a project keeps by path follows it through File ▸ Revert to Backup… ▸ Restore Version and File ▸
// Revert to Saved, which read the project into a new working copy: a named workspace keeps its picture
// and a card placed by hand on the manuscript's free-style storyboard keeps its place after the next
// save and reopening, the settings files hold paths relative to the project only, and the total at the
// foot of the window is the reverted project's at once.

#include "BackupsWindowSupport.h"

#include "../shell/ShellTestSupport.h"
#include "../storyboard/StoryboardWindowSupport.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/shell/app/QuorvelController.h"
#include "QuorvelApp/window/workspaces/ProjectWorkspaces.h"
#include "QuorvelApp/window/workspaces/QXWorkspaceController.h"

#include "QVWP/sessions/QXSession.h"

#include "platform/foundation/PropertyListSerialization.h"

namespace {

class RevertKeepsStoredPathsWindow : public backupstest::BackupsFixture<storyboardtest::StoryboardWindow> {
protected:
    RevertKeepsStoredPathsWindow() { program->setNextResponder(commands.ptr()); }

    // What the project held when it was saved and backed up.
    struct Kept {
        QString cardTitle;
        QPointF cardPlace;
        qint64 words { 0 };
    };

    // A new novel: its manuscript's storyboard in free style, a chapter added with Ctrl+Return after the
    // first card (placed 32 points off it, over it: no layout puts it there), a named workspace added
    // from Window ▸ Workspaces; saved as Novel.quorv and backed up.
    MainWindowController* arrangedNovel(Kept& kept)
    {
        MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
        if (!window)
            return nullptr;
        QXStoryboardController* storyboard = showStoryboard(*window, Manuscript);
        EXPECT_TRUE(storyboard);
        if (!storyboard)
            return nullptr;
        chooseFromContextMenu(*storyboard, QStringLiteral("Free Style"));
        clickCard(*storyboard, 0);
        QTest::keyClick(storyboard->stackView(), Qt::Key_Return, Qt::ControlModifier);
        QCoreApplication::processEvents();
        if (storyboard->stackView()->isEditing())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        const qv::RefPtr<RDFResource> added = manuscriptSection(*window, 1);
        EXPECT_TRUE(added);
        if (!added)
            return nullptr;
        kept.cardTitle = added->title();
        kept.cardPlace = storyboard->storedFrameForStack(*added).topLeft();
        EXPECT_EQ(kept.cardPlace, storyboard->storedFrameForStack(*manuscriptSection(*window, 0)).topLeft() + QPointF(32, 32));

        chooseMenuItem(*window, "addWorkspace");
        QXWorkspaceController& panel = program->workspacesPanel();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.window()));
        EXPECT_EQ(panel.names(), QStringList { "New Workspace" });
        panel.window()->close();

        saveAsNovel(*window);
        backUp(*window, QStringLiteral("before the storm"));
        kept.words = projectOf(*window).sessions().projectSession()->wordCount();
        return window;
    }
    // The manuscript's section at the index, or null.
    qv::RefPtr<RDFResource> manuscriptSection(MainWindowController& window, qsizetype index)
    {
        QuorvelDocument& project = projectOf(window);
        const qv::RefPtr<RDFResource> manuscript = project.model()->findResource(project.manuscriptURL().toString());
        return manuscript && index < manuscript->itemCount() ? qv::RefPtr<RDFResource>(manuscript->items()[index].ptr()) : nullptr;
    }
    // Words added to the manuscript: its first chapter renamed on the board.
    void addWords(MainWindowController& window, const Kept& kept)
    {
        QXStoryboardController* storyboard = showStoryboard(window, Manuscript);
        ASSERT_TRUE(storyboard);
        renameCard(*storyboard, 0, QStringLiteral("Where the gulls cry"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return totalWordsShown(window) != totalWords(kept.words); }, 2000)) << "the words count";
    }
    static QString totalWords(qint64 words) { return QStringLiteral("%1 total words").arg(words); }

    // After File ▸ Save, a close and a reopening: the workspace's picture is shown in the Workspaces
    // panel, the card is where it was placed, and the settings files name nothing outside the project.
    void expectKeptAfterReopening(MainWindowController& window, const Kept& kept)
    {
        const QString workingCopy = projectOf(window).temporaryDirectory();
        MainWindowController* reopened = saveCloseAndReopenFromRecent(window);
        ASSERT_TRUE(reopened);
        QuorvelDocument& project = projectOf(*reopened);
        EXPECT_FALSE(QFileInfo::exists(workingCopy)) << "the working copy before the revert is gone";

        chooseMenuItem(*reopened, "showWorkspaces");
        QXWorkspaceController& panel = program->workspacesPanel();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window()));
        ASSERT_EQ(panel.names(), QStringList { "New Workspace" });
        EXPECT_FALSE(panel.tableView()->item(0)->icon().pixmap(64, 48).isNull()) << "the workspace has its picture";
        panel.window()->close();

        const QString settings = project.settingsDirectory();
        const QStringList workspacePaths = storedStrings(settings + QStringLiteral("/workspaces.plist"), QStringLiteral("thumbnailPath"));
        EXPECT_EQ(workspacePaths.join(u'|').toStdString(), "../thumbnails/workspace.png");
        const QStringList identifiers = storedStrings(settings + QStringLiteral("/display-properties.plist"), QStringLiteral("identifier"));
        EXPECT_FALSE(identifiers.isEmpty());
        for (const QString& identifier : identifiers) {
            EXPECT_FALSE(identifier.startsWith(QStringLiteral("file:")) || identifier.startsWith(u'/')) << identifier.toStdString();
            EXPECT_FALSE(identifier.contains(QStringLiteral(".."))) << identifier.toStdString();
        }

        outlineViewOf(*reopened).expandAll();
        QXStoryboardController* storyboard = showStoryboard(*reopened, Manuscript);
        ASSERT_TRUE(storyboard);
        qv::RefPtr<RDFResource> card;
        for (qsizetype index = 0; qv::RefPtr<RDFResource> section = manuscriptSection(*reopened, index); ++index)
            if (section->title() == kept.cardTitle)
                card = section;
        ASSERT_TRUE(card) << kept.cardTitle.toStdString();
        EXPECT_EQ(storyboard->storedFrameForStack(*card).topLeft(), kept.cardPlace);
    }
    // Every string under the key, at any depth, of the property list in the file.
    static QStringList storedStrings(const QString& path, const QString& key)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const qv::Result<qv::Value> list = qv::PropertyListSerialization::propertyListWithData(file.readAll());
        EXPECT_TRUE(list.has_value()) << path.toStdString();
        QStringList found;
        const std::function<void(const qv::Value&)> collect = [&](const qv::Value& value) {
            if (value.kind() == qv::Value::Kind::Array) {
                for (const qv::Value& element : value.toArray())
                    collect(element);
            } else if (value.kind() == qv::Value::Kind::Dictionary) {
                const qv::ValueDictionary dictionary = value.toDictionary();
                for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
                    if (it.key() == key && it.value().kind() == qv::Value::Kind::String)
                        found << it.value().toString();
                    collect(it.value());
                }
            }
        };
        if (list)
            collect(*list);
        return found;
    }

    inline static const QString Manuscript = QStringLiteral("My Manuscript");
    RecordingHost host;
    qv::Ref<QuorvelController> program = qv::make<QuorvelController>(host, scratch.filePath(QStringLiteral("resources")));
};

TEST_F(RevertKeepsStoredPathsWindow, RestoreVersionKeepsTheWorkspacePictureAndTheCardPlaceAndShowsTheRestoredTotal)
{
    Kept kept;
    MainWindowController* window = arrangedNovel(kept);
    ASSERT_TRUE(window);
    addWords(*window, kept);

    restoreOnlyVersion(*window);
    EXPECT_EQ(projectOf(*window).sessions().projectSession()->wordCount(), kept.words);
    EXPECT_EQ(totalWordsShown(*window).toStdString(), totalWords(kept.words).toStdString()) << "the total follows the restore at once";
    EXPECT_TRUE(presented->errors.isEmpty()) << presented->errors.first().localizedDescription().toStdString();

    expectKeptAfterReopening(*window, kept);
}

TEST_F(RevertKeepsStoredPathsWindow, RevertToSavedKeepsTheWorkspacePictureAndTheCardPlaceAndShowsTheSavedTotal)
{
    Kept kept;
    MainWindowController* window = arrangedNovel(kept);
    ASSERT_TRUE(window);
    addWords(*window, kept);

    chooseMenuItem(*window, "revertDocumentToSaved");
    answerAlert(window->window(), QStringLiteral("Revert"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(projectOf(*window).isDocumentEdited());
    EXPECT_EQ(projectOf(*window).sessions().projectSession()->wordCount(), kept.words);
    EXPECT_EQ(totalWordsShown(*window).toStdString(), totalWords(kept.words).toStdString()) << "the total follows the revert at once";

    expectKeptAfterReopening(*window, kept);
}

} // namespace
