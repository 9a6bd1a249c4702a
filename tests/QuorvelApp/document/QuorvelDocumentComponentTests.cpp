// Components added by later layers: the steps they are called at, in order, and what a failing one does
// to a save.

#include "ProjectTestSupport.h"

namespace {

using namespace projecttest;

// Writes down every step it is called at; can fail the update of the working copy.
class StepLog : public QuorvelDocumentComponent {
public:
    // The log is held by reference, so the list passed in has to outlive the component. The
    // fixture owns it, and the test's document is a local that goes first.
    explicit StepLog(QStringList& log)
        : m_log(log) { }
    // Empty means the update succeeds. It has to be set before the component is moved into a
    // document, because the test gives up its pointer there.
    std::optional<qv::Error> failure;

    // The version goes into the entry, so comparing the log also checks which version the reading
    // carried.
    void prepareProject(const QuorvelProjectReading& reading) override { m_log << QStringLiteral("prepare %1").arg(reading.version); }
    void upgradeProject(const QuorvelProjectReading&) override { m_log << "upgrade"; }
    void repairProject(const QuorvelProjectReading&) override { m_log << "repair"; }
    void projectDidReadModels() override { m_log << "didReadModels"; }
    void projectDidOpen() override { m_log << "didOpen"; }
    // The step is logged before the outcome is decided, so a refused update leaves its entry too.
    // On failure the stored error is handed out through the parameter together with false.
    bool willUpdateWorkingCopy(qv::Error* error) override
    {
        m_log << "willUpdateWorkingCopy";
        if (!failure)
            return true;
        qv::setError(error, *failure);
        return false;
    }
    void projectDidSave() override { m_log << "didSave"; }
    void projectWillClose() override { m_log << "willClose"; }

private:
    QStringList& m_log;
};

class ComponentTest : public ::testing::Test {
protected:
    DataHome home;
    QTemporaryDir files;
    QStringList log;

    QUrl url(const QString& name) const { return QUrl::fromLocalFile(files.filePath(name)); }
};

TEST_F(ComponentTest, AnAddedComponentTakesPartInOpeningSavingAndClosingInStepOrder)
{
    {
        auto document = makeEmptyProject<QuorvelDocument>(QStringLiteral("Novel"));
        ASSERT_FALSE(saveDocument(document, url(QStringLiteral("Novel.quorv"))));
        document->close();
    }
    // The document is made without being initialised, so the component is already attached when
    // the opening starts and sees its first step.
    auto document = qv::make<QuorvelDocument>();
    document->addComponent(std::make_unique<StepLog>(log));
    qv::Error error;
    ASSERT_TRUE(document->initWithContentsOfURL(url(QStringLiteral("Novel.quorv")), QVProjectDocumentType, &error)) << error.message().toStdString();
    EXPECT_EQ(log, QStringList({ "prepare 32", "upgrade", "repair", "didReadModels", "didOpen" }));

    // Clearing between phases lets each comparison be exact: a step called twice or in the wrong
    // phase fails the test.
    log.clear();
    ASSERT_FALSE(saveDocument(*document, url(QStringLiteral("Novel.quorv"))));
    EXPECT_EQ(log, QStringList({ "willUpdateWorkingCopy", "didSave" }));

    log.clear();
    document->close();
    EXPECT_EQ(log, QStringList { "willClose" });
}

TEST_F(ComponentTest, AComponentThatCannotWriteItsFilesStopsTheSaveBeforeTheModels)
{
    auto document = makeEmptyProject<QuorvelDocument>(QStringLiteral("Novel"));
    auto component = std::make_unique<StepLog>(log);
    component->failure = qv::Error(qv::ErrorDomain::Quorvel, 42, QStringLiteral("The component could not write."));
    document->addComponent(std::move(component));
    writeFile(files.filePath(QStringLiteral("Novel.quorv")), "previous project file");

    const std::optional<qv::Error> error = saveDocument(document, url(QStringLiteral("Novel.quorv")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 42);
    EXPECT_FALSE(QFileInfo::exists(document->temporaryDirectory() + "/story.rdf")) << "the models are not written";
    EXPECT_FALSE(document->temporaryFileUpdated());
    EXPECT_EQ(readFile(files.filePath(QStringLiteral("Novel.quorv"))), QByteArray("previous project file"));
    EXPECT_FALSE(log.contains(QStringLiteral("didSave")));
}

// The same store is used on both sides of the removal. The document's update must leave its file
// unwritten, while a direct call on the store still writes it, so removal only ends the calls made
// by the document.
TEST_F(ComponentTest, ARemovedComponentIsNoLongerCalledButStaysUsable)
{
    auto document = makeEmptyProject<QuorvelDocument>(QStringLiteral("Novel"));
    document->removeComponent(document->viewStateStore());
    auto item = document->model()->createResource(QStringLiteral("urn:quorvel:test:item"), QVNoteClass);
    // Asking for a state gives the store something to write, so a missing file after the update is
    // not just the result of an empty store.
    document->viewStateStore().viewStateForResource(*item);
    ASSERT_TRUE(document->updateArchiveDirectoryAndReturnError(nullptr));
    EXPECT_FALSE(QFileInfo::exists(document->viewStateStore().viewStatesPath())) << "the view states took no part in the update";
    document->viewStateStore().updateViewStatesInTemporaryDirectory();
    EXPECT_TRUE(QFileInfo::exists(document->viewStateStore().viewStatesPath()));
}

} // namespace
