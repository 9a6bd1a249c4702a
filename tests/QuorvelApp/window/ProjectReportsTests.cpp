// What a project tells the user in its window: the missing-files report (once: the items go when it has
// been read) and the offer to duplicate an older project before it is upgraded, both sheets on the window.

#include "WindowTestSupport.h"

#include "QuorvelApp/model/backups/ProjectBackups.h"
#include "QuorvelApp/shell/app/DesktopDocumentPresenter.h"

#include "QVRDF/RDFModel.h"

namespace {

using windowtest::WindowFixture;

// Each row pairs a list of titles with the whole text expected for it. No titles give an empty
// string, and an empty title still takes a line, under a placeholder. Four titles is the last case
// without a count: six titles list 1 to 4 and then 6 - 4 = 2 more.
TEST(MissingFilesMessageTest, ListsAtMostFourTitlesAndCountsTheRest)
{
    const QList<std::pair<QStringList, QString>> cases {
        { {}, "" },
        { { "Chapter 1" }, "   * Chapter 1\n" },
        { { "A", "" }, "   * A\n   * <untitled file>\n" },
        { { "1", "2", "3", "4" }, "   * 1\n   * 2\n   * 3\n   * 4\n" },
        { { "1", "2", "3", "4", "5", "6" }, "   * 1\n   * 2\n   * 3\n   * 4\n... and 2 more\n" },
    };
    // The comparison is exact, so a lost line break or a changed indent fails the row as well. The
    // joined titles name the failing row.
    for (const auto& [titles, message] : cases)
        EXPECT_EQ(QuorvelDocument::missingFilesMessageWithFiles(titles), message) << titles.join(",").toStdString();
}

// Both tests need a project file on disk that is then opened as a user opens it, so they build the
// project in a window, pass it through saveAndClose and open the path it returns.
class ProjectReportsTest : public WindowFixture {
protected:
    // Projects opened here tell the writer through the desktop's presenter.
    std::shared_ptr<ApplicationServices> services = projecttest::servicesWithPresenter(std::make_shared<DesktopDocumentPresenter>());
    // Declared after services because it is built from them. Members are destroyed in reverse
    // order, so this scope ends while the services still exist.
    projecttest::DocumentServicesScope desktop { services };

    // Saves straight to a file URL without a save panel, closes the window and returns the full
    // path. Saving again under the same name writes to the same path, which the missing-files test
    // relies on.
    QString saveAndClose(MainWindowController& window, const QString& name)
    {
        const QString path = scratch.filePath(name);
        // This reference keeps the document alive after its window has closed, until the function
        // returns.
        qv::Ref<QuorvelDocument> project(projectOf(window));
        bool saved = false;
        // The callback writes to a local variable, so the wait below has to finish before the
        // function returns. Until a save without an error is reported, saved stays false.
        project->saveToURL(QUrl::fromLocalFile(path), QVProjectDocumentType, qv::SaveOperationType::Save, [&](const std::optional<qv::Error>& error) { saved = !error; });
        waitForSave(*project);
        EXPECT_TRUE(saved);
        window.window()->close();
        QCoreApplication::processEvents();
        return path;
    }
};

// The project is opened twice: the first opening must report the item and remove it, and the
// second shows that the removal was saved and nothing is left to report.
TEST_F(ProjectReportsTest, MissingFilesAreReportedOnceOnTheWindowAndThenRemoved)
{
    MainWindowController& window = newProject();
    RDFModel& model = *projectOf(window).model();
    qv::Ref<RDFResource> root = *model.findResource("urn:quorvel:projectItems");
    // The item gets a fixed identifier so that it can be looked up in the reopened project, which
    // has a model of its own. The test makes only this entry and gives it no text.
    qv::Ref<RDFResource> lost = model.createResource("urn:quorvel:test:lost-scene", QVNoteClass);
    lost->setTitle("Lost Scene");
    root->addItem(lost);
    const QString path = saveAndClose(window, "Missing.quorv");

    commands->openURL(QUrl::fromLocalFile(path));
    ASSERT_EQ(ProjectWindows::windows().size(), 1);
    MainWindowController& reopened = *ProjectWindows::windows().first();
    auto* report = qobject_cast<QMessageBox*>(waitForSheet(reopened.window()));
    ASSERT_TRUE(report) << "a sheet on the project's window";
    EXPECT_EQ(report->text(), "Missing Files");
    // Only the start is compared, which leaves the wording after the list free. With one lost item
    // the list is a single line.
    EXPECT_TRUE(report->informativeText().startsWith("This project is missing the following files:\n\n   * Lost Scene\n"));
    answerAlert(reopened.window(), "OK");
    QCoreApplication::processEvents();
    EXPECT_FALSE(projectOf(reopened).model()->findResource("urn:quorvel:test:lost-scene")) << "the item is gone";
    // The removal is an unsaved change. Without the save that follows, the file would still name
    // the lost item.
    EXPECT_TRUE(projectOf(reopened).isDocumentEdited());

    const QString again = saveAndClose(reopened, "Missing.quorv");
    commands->openURL(QUrl::fromLocalFile(again));
    ASSERT_EQ(ProjectWindows::windows().size(), 1);
    // The absence of a sheet cannot be waited for, so a late report gets 50 ms to appear before
    // the check.
    QTest::qWait(50);
    EXPECT_FALSE(qv::attachedSheet(ProjectWindows::windows().first()->window())) << "no report the second time";
}

// Follows the offer from its sheet to the copy's window, then compares the original file byte for
// byte.
TEST_F(ProjectReportsTest, DuplicateBeforeEditingIsASheetWhoseDuplicateOpensAnUntitledCopy)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> root = *projectOf(window).model()->findResource("urn:quorvel:projectItems");
    qv::Ref<RDFResource> folder = projectOf(window).model()->createResource(QString(), RDFSeqClass);
    folder->setTitle("Part One");
    root->addItem(folder);
    const QString path = saveAndClose(window, "Old.quorv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read before the project is opened again, so the comparison at the end covers the opening,
    // the offer and the duplication. The file is closed afterwards because the same QFile is
    // opened a second time below.
    const QByteArray before = file.readAll();
    file.close();

    commands->openURL(QUrl::fromLocalFile(path));
    MainWindowController& old = *ProjectWindows::windows().first();
    projectOf(old).addComponent(std::make_unique<ProjectBackups>(projectOf(old))); // as the program adds it
    // The offer is called for directly, so the test does not depend on how the program decides
    // that a project is old.
    services->defaultPresenter().offerBackup(projectOf(old));
    auto* offer = qobject_cast<QMessageBox*>(waitForSheet(old.window()));
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->text(), "Duplicate Before Editing?");
    answerAlert(old.window(), "Duplicate");
    QCoreApplication::processEvents();

    // One window means that the old one has closed, so the reference to it must not be used from
    // here on.
    ASSERT_EQ(ProjectWindows::windows().size(), 1) << "the copy takes the project's place";
    MainWindowController& copy = *ProjectWindows::windows().first();
    EXPECT_TRUE(projectOf(copy).fileURL().isEmpty()) << "untitled";
    qv::RefPtr<RDFResource> copiedRoot = projectOf(copy).model()->findResource("urn:quorvel:projectItems");
    ASSERT_TRUE(copiedRoot);
    // The size is asserted first because first() may not be called on an empty list.
    ASSERT_EQ(copiedRoot->items().size(), 1);
    EXPECT_EQ(copiedRoot->items().first()->title(), "Part One");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before) << "the project file is left as it was";
}

} // namespace
