// A project file whose story model has a folder holding itself (written by hand: the program's own edits
// refuse it) opens in a window: the sidebar shows the folder once, with its contents, the writer is told,
// and nothing hangs.

#include "WindowTestSupport.h"

#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/shell/app/DesktopDocumentPresenter.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/ui/menu/MenuItem.h"

#include "platform/ui/itemviews/OutlineView.h"

#include <QTimer>
#include <QTreeView>

namespace {

using windowtest::WindowFixture;

class CyclicProjectWindowTest : public WindowFixture {
protected:
    // root > "Loop" (a folder) > "Inside" (a text file); then "Loop" also made a member of itself.
    QString craftProject()
    {
        auto document = projecttest::makeEmptyProject<QuorvelDocument>(QStringLiteral("Loops"));
        document->cleanUp().ensureProjectResources();
        RDFModel& model = *document->model();
        qv::Ref<RDFResource> root = *ProjectItemEdits::of(*document).projectRoot();
        qv::Ref<RDFResource> loop = model.createResource(QString(), RDFSeqClass);
        loop->setTitle(QStringLiteral("Loop"));
        root->addItem(loop);
        qv::Ref<RDFResource> inside = model.createResource(QString(), QVCharacterClass);
        inside->setTitle(QStringLiteral("Inside"));
        loop->addItem(inside);
        const QString loopURI = loop->stringValue();
        const QString saved = scratch.filePath(QStringLiteral("Saved.quorv"));
        const std::optional<qv::Error> error = projecttest::saveDocument(document, QUrl::fromLocalFile(saved));
        EXPECT_FALSE(error) << error->message().toStdString();
        document->close();

        qv::Error zipError;
        const QString unpacked = scratch.filePath(QStringLiteral("unpacked"));
        EXPECT_TRUE(QVWPAdditions::unzipItemAtPath(saved, unpacked, &zipError)) << zipError.message().toStdString();
        QByteArray story = projecttest::readFile(unpacked + QStringLiteral("/story.rdf"));
        EXPECT_TRUE(story.contains("</rdf:RDF>"));
        story.replace("</rdf:RDF>", QStringLiteral(R"(<rdf:Description rdf:about="%1"><rdf:_2 rdf:resource="%1"/></rdf:Description></rdf:RDF>)").arg(loopURI).toUtf8());
        projecttest::writeFile(unpacked + QStringLiteral("/story.rdf"), story);
        const QString crafted = scratch.filePath(QStringLiteral("Loops.quorv"));
        EXPECT_TRUE(QVWPAdditions::zipItemAtPath(unpacked, crafted, &zipError)) << zipError.message().toStdString();
        return crafted;
    }
    static QStringList rowTitles(QTreeView& view)
    {
        view.expandAll();
        QStringList titles;
        for (QModelIndex index = view.model()->index(0, 0); index.isValid(); index = view.indexBelow(index))
            titles << index.data().toString();
        return titles;
    }
};

TEST_F(CyclicProjectWindowTest, AFolderHoldingItselfOpensShownOnceAndTheWriterIsTold)
{
    const QString path = craftProject();
    // The desktop's presenter tells the writer in an alert; its text is read and the alert closed.
    const projecttest::DocumentServicesScope desktop(projecttest::servicesWithPresenter(std::make_shared<DesktopDocumentPresenter>()));
    QString told;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told += box->text() + u'\n' + box->informativeText();
            box->accept();
        }
    });
    closer.start(20);
    qv::MenuItem recent(QStringLiteral("Loops"), QStringLiteral("openRecentDocument"));
    recent.setRepresentedObject(path);
    ASSERT_TRUE(commands->tryToPerform(QStringLiteral("openRecentDocument"), &recent));
    ASSERT_EQ(ProjectWindows::windows().size(), 1) << errors.join(u'\n').toStdString();
    MainWindowController& window = *ProjectWindows::windows().first();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return told.contains(QStringLiteral("“Loop” no longer holds “Loop”")); }, 3000)) << told.toStdString();
    closer.stop();

    // The sidebar shows the folder once, with what it holds; every row can be expanded.
    auto* sidebar = dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart));
    ASSERT_TRUE(sidebar);
    const QStringList rows = rowTitles(*sidebar->outlineController()->outlineView());
    EXPECT_EQ(rows.count(QStringLiteral("Loop")), 1) << rows.join(u',').toStdString();
    EXPECT_EQ(rows.count(QStringLiteral("Inside")), 1) << rows.join(u',').toStdString();
}

} // namespace
