// New projects from the default template, and writing a project file with an out-of-date working copy.

#include "ProjectTestSupport.h"
#include "../../support/LogCapture.h"

#include "QVRDF/RDFConstants.h"
#include "platform/foundation/UserDefaults.h"

#include <minizip/unzip.h>

#include <mutex>
#include <thread>

namespace {

using namespace projecttest;

// Returns the unpacked bytes of one member. An archive that cannot be opened, an absent member and
// an empty member all give an empty array, so callers should also check for something they expect
// to find. The 1 passed to unzLocateFile makes the name match case-sensitive.
QByteArray archivedMember(const QString& archive, const QString& member)
{
    QByteArray data;
    unzFile zip = unzOpen64(QFile::encodeName(archive).constData());
    if (!zip)
        return data;
    if (unzLocateFile(zip, member.toUtf8().constData(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[4096];
        // unzReadCurrentFile gives the number of bytes read, 0 at the end and a negative value on
        // an error. Both of the latter end the loop, so a failed read returns what was gathered up
        // to then.
        for (int count; (count = unzReadCurrentFile(zip, buffer, sizeof(buffer))) > 0;)
            data.append(buffer, count);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return data;
}

class CreationTest : public ::testing::Test {
protected:
    DataHome home;
    QTemporaryDir files;

    // Each test gets its own defaults, kept in a file of the temporary folder, so options set by
    // one test do not reach the next. TearDown lets go of them while that folder still exists,
    // since members are destroyed after it.
    void SetUp() override { qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(files.filePath(QStringLiteral("test.defaults")))); }
    void TearDown() override { qv::UserDefaults::setStandardUserDefaults(nullptr); }

    // Saves a project with one recognisable item and closes it, keeping its identifier for later
    // comparison. The save is checked with EXPECT because a fatal gtest assertion cannot be used
    // in a function that returns a value.
    QString savedTemplate()
    {
        auto document = makeEmptyProject<QuorvelDocument>();
        addProjectItem(*document, QStringLiteral("urn:quorvel:test:template-item"), QVPlotPointClass)->setTitle(QStringLiteral("Act One"));
        const QString path = files.filePath(QStringLiteral("Template.quorv"));
        EXPECT_FALSE(saveDocument(document, QUrl::fromLocalFile(path)));
        templateIdentifier = document->documentUUID();
        document->close();
        return path;
    }
    QString templateIdentifier;
};

TEST_F(CreationTest, TheDefaultTemplateIsUsedOnlyWhenChosenAndPresent)
{
    const QString present = savedTemplate();
    struct Case {
        qint64 option;
        QString path;
        bool answersURL;
        qint64 optionAfter;
    };
    // Only option 1 with a file that exists gives a URL. Option 1 with a missing file gives an
    // empty one and is also set back to 0, while options 0 and 2 ignore the path and stay as they
    // are.
    const Case cases[] = {
        { 1, present, true, 1 },
        { 1, files.filePath(QStringLiteral("Gone.quorv")), false, 0 },
        { 0, present, false, 0 },
        { 2, present, false, 2 },
    };
    qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.option << " " << test.path.toStdString());
        defaults.setInteger(test.option, QVDocumentTemplateOption);
        defaults.setObject(test.path, QVDocumentTemplatePath);
        // The URL has to be asked for before the option is read back, because that call is what
        // resets the option when the file is gone.
        EXPECT_EQ(QuorvelDocument::defaultTemplateURL(), test.answersURL ? QUrl::fromLocalFile(test.path) : QUrl());
        EXPECT_EQ(defaults.integerForKey(QVDocumentTemplateOption), test.optionAfter);
    }
}

TEST_F(CreationTest, ANewProjectStartsFromTheTemplateWithANewIdentifier)
{
    const QString path = savedTemplate();
    qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    defaults.setInteger(1, QVDocumentTemplateOption);
    defaults.setObject(path, QVDocumentTemplatePath);

    auto document = qv::make<QuorvelDocument>();
    document->initWithType(QVProjectDocumentType);
    ASSERT_TRUE(document->model());
    EXPECT_TRUE(document->model()->findResource(QStringLiteral("urn:quorvel:test:template-item")));
    EXPECT_FALSE(document->temporaryDirectory().isEmpty());
    // The identifier must differ from the template's, or every project begun from one template
    // would share it. The next check makes sure the manifest carries the new value too, not only
    // the document object.
    EXPECT_NE(document->documentUUID(), templateIdentifier);
    EXPECT_EQ(document->manifestResource()->valueForProperty(QVDocumentIDProperty)->stringValue(), document->documentUUID());
    EXPECT_TRUE(document->isDocumentEdited()) << "unsaved: closing asks";
    EXPECT_TRUE(document->isCreatingFromTemplate()) << "until its first save";

    // Only the option changes; the path still names an existing template. The blank result
    // therefore comes from the option alone.
    defaults.setInteger(0, QVDocumentTemplateOption);
    auto blank = qv::make<QuorvelDocument>();
    blank->initWithType(QVProjectDocumentType);
    EXPECT_TRUE(blank->temporaryDirectory().isNull()) << "without a template the window asks for one";
    EXPECT_FALSE(blank->model());
}

// Both rounds make the same edit without saving it, so the model is ahead of the working copy when
// writeToURL runs. On the main thread the edit reaches the archive. On another thread the write
// still succeeds, but with the older working copy and a line in the log.
TEST_F(CreationTest, AWriteWithAnOutOfDateWorkingCopyUpdatesItOnlyOnTheMainThread)
{
    const QString path = savedTemplate();
    for (bool onMainThread : { true, false }) {
        SCOPED_TRACE(onMainThread ? "main thread" : "writer thread");
        // The template is opened afresh in each round and is never written to, so the late edit of
        // the first round cannot show up in the second.
        auto document = openProject<QuorvelDocument>(QUrl::fromLocalFile(path));
        ASSERT_TRUE(document);
        addProjectItem(*document, QStringLiteral("urn:quorvel:test:late-edit"), QVSettingClass);
        document->updateChangeCount(qv::DocumentChangeType::Done);
        const QString target = files.filePath(onMainThread ? QStringLiteral("main.quorv") : QStringLiteral("thread.quorv"));

        // The capture starts after the opening and the edit, and belongs to one round, so the line
        // looked for below can only come from this write.
        LogCapture log;
        bool written = false;
        qv::Error error;
        if (onMainThread) {
            written = document->writeToURL(QUrl::fromLocalFile(target), QVProjectDocumentType, &error);
        } else {
            std::thread writer([&] { written = document->writeToURL(QUrl::fromLocalFile(target), QVProjectDocumentType, &error); });
            // The lambda writes to two locals by reference. Joining first keeps them alive for the
            // thread and makes its results visible before they are read.
            writer.join();
        }
        ASSERT_TRUE(written) << error.message().toStdString();
        const bool logged = log.lines().contains(QStringLiteral("Project written to disk doesn't include the most recent changes."));
        EXPECT_EQ(logged, !onMainThread);
        const QByteArray story = archivedMember(target, QStringLiteral("story.rdf"));
        // The template's item has to be there in both rounds. This shows that the member was
        // really read, so a missing late edit means old content and not an empty result.
        EXPECT_TRUE(story.contains("template-item"));
        EXPECT_EQ(story.contains("late-edit"), onMainThread) << "only the main thread may bring the working copy up to date";
        document->close();
    }
}

} // namespace
