// Folders that would hold themselves: a project file whose story model has them opens with each cycle
// broken (and the user told), so that counting words, searching, duplicating and deleting all end; and
// the edits that would make one are refused.

#include "ItemsTestSupport.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/items/ProjectItemCopies.h"
#include "QuorvelApp/model/search/ProjectSearch.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include <QTemporaryDir>

namespace {

using namespace projecttest;
using namespace itemstest;

// A saved project: root > Part > Chapter > a counted text (7 words) and "Loop", a folder of the root;
// then memberships written into its story model by hand: Chapter holds Part (a cycle through two folders)
// and Loop holds itself.
class CyclicProjectTest : public ::testing::Test {
protected:
    DataHome home;
    QTemporaryDir files;
    QString partURI, chapterURI, loopURI;

    QUrl craftProject()
    {
        auto document = makeEmptyProject<QuorvelDocument>(QStringLiteral("Novel"));
        document->cleanUp().ensureProjectResources();
        RDFModel& model = *document->model();
        qv::Ref<RDFResource> root = *ProjectItemEdits::of(*document).projectRoot();
        auto folder = [&](const QString& title, RDFResource& parent) {
            qv::Ref<RDFResource> made = model.createResource(QString(), RDFSeqClass);
            made->setTitle(title);
            parent.addItem(made);
            return made;
        };
        qv::Ref<RDFResource> part = folder(QStringLiteral("Part"), root);
        qv::Ref<RDFResource> chapter = folder(QStringLiteral("Chapter"), part);
        qv::Ref<RDFResource> loop = folder(QStringLiteral("Loop"), root);
        qv::Ref<RDFResource> counted = model.createResource(QString(), QVCharacterClass);
        counted->setTitle(QStringLiteral("Counted"));
        counted->setValueForKey(qv::Value(qint64(7)), QStringLiteral("wordCount"));
        counted->setValueForKey(qv::Value(true), QStringLiteral("includeInProjectWordCount"));
        chapter->addItem(counted);
        partURI = part->stringValue();
        chapterURI = chapter->stringValue();
        loopURI = loop->stringValue();
        const QUrl saved = QUrl::fromLocalFile(files.filePath(QStringLiteral("Saved.quorv")));
        std::optional<qv::Error> error = saveDocument(document, saved);
        EXPECT_FALSE(error) << error->message().toStdString();
        document->close();

        qv::Error zipError;
        const QString unpacked = files.filePath(QStringLiteral("unpacked"));
        EXPECT_TRUE(QVWPAdditions::unzipItemAtPath(saved.toLocalFile(), unpacked, &zipError)) << zipError.message().toStdString();
        QByteArray story = readFile(unpacked + QStringLiteral("/story.rdf"));
        const QByteArray memberships = QStringLiteral(R"(<rdf:Description rdf:about="%1"><rdf:_2 rdf:resource="%2"/></rdf:Description>)"
                                                      R"(<rdf:Description rdf:about="%3"><rdf:_1 rdf:resource="%3"/></rdf:Description>)")
                                           .arg(chapterURI, partURI, loopURI)
                                           .toUtf8();
        EXPECT_TRUE(story.contains("</rdf:RDF>"));
        story.replace("</rdf:RDF>", memberships + "</rdf:RDF>");
        writeFile(unpacked + QStringLiteral("/story.rdf"), story);
        const QString crafted = files.filePath(QStringLiteral("Crafted.quorv"));
        EXPECT_TRUE(QVWPAdditions::zipItemAtPath(unpacked, crafted, &zipError)) << zipError.message().toStdString();
        return QUrl::fromLocalFile(crafted);
    }
};

TEST_F(CyclicProjectTest, AProjectWhoseFoldersHoldThemselvesOpensAndEveryWalkEnds)
{
    const QUrl url = craftProject();
    auto presenter = std::make_shared<RecordingPresenter>();
    auto document = qv::make<QuorvelDocument>();
    document->setPresenter(presenter);
    document->addComponent(std::make_unique<ProjectSearch>(*document));
    qv::Error error;
    ASSERT_TRUE(document->initWithContentsOfURL(url, QVProjectDocumentType, &error)) << error.message().toStdString();
    runDeferredCalls();

    // The places that closed the cycles are gone, the first places stay; the user hears of each.
    RDFModel& model = *document->model();
    qv::Ref<RDFResource> part = *model.findResource(partURI);
    qv::Ref<RDFResource> chapter = *model.findResource(chapterURI);
    qv::Ref<RDFResource> loop = *model.findResource(loopURI);
    EXPECT_EQ(titles(part->items()), QStringList { QStringLiteral("Chapter") });
    EXPECT_EQ(titles(chapter->items()), QStringList { QStringLiteral("Counted") });
    EXPECT_TRUE(loop->items().isEmpty());
    ASSERT_EQ(presenter->errors.size(), 1);
    EXPECT_EQ(presenter->errors.first().localizedDescription(), QStringLiteral("Some folders of the project held themselves."));
    EXPECT_TRUE(presenter->errors.first().localizedFailureReason().contains(QStringLiteral("“Chapter” no longer holds “Part”")))
        << presenter->errors.first().localizedFailureReason().toStdString();
    EXPECT_TRUE(presenter->errors.first().localizedFailureReason().contains(QStringLiteral("“Loop” no longer holds “Loop”")));

    // Counting, searching, duplicating and deleting walk the tree and end.
    document->sessions().recalculateProjectWordCount();
    EXPECT_EQ(document->sessions().projectSession()->endWordCount(), 7);
    const auto found = document->component<ProjectSearch>()->search(QStringLiteral("counted"));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1);
    const auto* partHits = dynamic_cast<QVSearchResultGroup*>(found->first().ptr());
    ASSERT_TRUE(partHits);
    EXPECT_EQ(partHits->propertyValue(), QStringLiteral("Part"));
    ASSERT_EQ(partHits->subgroups().size(), 1); // Chapter, which no longer leads back to Part
    const qv::RefPtr<RDFResource> copy = ProjectItemCopies::of(*document).duplicateResource(part);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->itemCount(), 1);
    EXPECT_EQ(titles(copy->items().first()->items()), QStringList { QStringLiteral("Counted copy") });
    ProjectItemCopies::of(*document).deleteResource(part);
    EXPECT_FALSE(part->hasBacklinks());

    // What the next save writes opens without any cycle.
    ASSERT_FALSE(saveDocument(document, url));
    document->close();
    auto reopened = qv::make<QuorvelDocument>();
    auto quiet = std::make_shared<RecordingPresenter>();
    reopened->setPresenter(quiet);
    ASSERT_TRUE(reopened->initWithContentsOfURL(url, QVProjectDocumentType, &error)) << error.message().toStdString();
    runDeferredCalls();
    EXPECT_TRUE(quiet->errors.isEmpty());
    EXPECT_TRUE(reopened->model()->membershipsLeftOut().isEmpty());
    reopened->close();
}

class CycleEditsTest : public ProjectFixture { };

TEST_F(CycleEditsTest, EditsThatWouldPutAFolderIntoItselfAreRefusedWithoutAnUndoStep)
{
    qv::Ref<RDFResource> part = folder(QStringLiteral("Part"));
    qv::Ref<RDFResource> chapter = folder(QStringLiteral("Chapter"), part.ptr());
    const QStringList before = statements(model);
    struct Case {
        const char* name;
        std::function<bool()> edit;
    };
    const Case cases[] = {
        { "a folder into its own child", [&] { return edits.makeParentInsertChild(chapter, part, 0); } },
        { "a folder into itself", [&] { return edits.makeParentInsertChild(part, part, 1); } },
        { "the root into a folder of it", [&] { return edits.makeParentInsertTrashableChild(part, root(), 0); } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        step([&] { EXPECT_FALSE(test.edit()); });
        EXPECT_EQ(statements(model), before);
        EXPECT_FALSE(undo.canUndo());
    }
    // The same edit elsewhere goes through, and undoes.
    qv::Ref<RDFResource> other = folder(QStringLiteral("Other"));
    step([&] { EXPECT_TRUE(edits.makeParentInsertChild(chapter, other, 0)); });
    EXPECT_EQ(titles(chapter->items()), QStringList { QStringLiteral("Other") });
    undo.undo();
    EXPECT_TRUE(chapter->items().isEmpty());

    // A trash held inside the tree (as a damaged file may have it) is never moved into itself.
    root().addItem(trash());
    const QStringList withTrash = statements(model);
    step([&] { edits.trashResources({ trash() }); });
    EXPECT_EQ(statements(model), withTrash);
}

} // namespace
