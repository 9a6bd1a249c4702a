// The story-sheet plug-in base: sheet URLs by type or by class label, and undoable deletion.

#include "QVAppKit/editors/plugins/QVPlugin.h"

#include "QVRDF/RDFClassDescription.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/document/Document.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

namespace {

// Supplies the name that the base leaves null. It becomes part of the sheet URLs: "Plot" gives
// chrome:/plot/content/.
class NamedPlugin : public QVPlugin {
public:
    explicit NamedPlugin(QString name)
        : m_name(std::move(name)) { }
    QString name() const override { return m_name; }

private:
    QString m_name;
};

class QVPluginTest : public ::testing::Test {
protected:
    qv::Ref<qv::Document> document = qv::make<qv::Document>();
    qv::Ref<RDFModel> model = qv::make<RDFModel>();
    qv::Ref<NamedPlugin> plugin = qv::make<NamedPlugin>(QStringLiteral("Plot"));

    void SetUp() override
    {
        // Grouping by event is turned off, so a test must open and close its undo groups itself.
        document->undoManager().setGroupsByEvent(false);
        plugin->initWithDocument(document);
    }
    // Decodes fully, so the result can be compared with the resource's URI as it was first
    // written.
    static QString idOf(const QUrl& url) { return QUrlQuery(url).queryItemValue("id", QUrl::FullyDecoded); }
};

TEST_F(QVPluginTest, SheetURLsComeFromTheTableElseFromTheClassLabel)
{
    const QString customClass = QuorvelNamespace + "CharacterArc";
    // The label becomes the page name: the apostrophe is dropped and the words are capitalized and
    // joined, so "character's arc" gives CharactersArc.html.
    model->vocabulary().addClass(*qv::make<RDFClassDescription>(customClass, QStringLiteral("character's arc")));
    // A table entry wins over the label. Its query is there to show that urlForResource() replaces
    // it with the id instead of adding to it.
    plugin->setSheetURLs({ { QVCharacterClass, QStringLiteral("chrome:/global/content/Character.html?old=1") } });

    struct Case {
        QString uri;
        QString type;
        QString page;
    };
    // The last URI holds characters with a meaning of their own in a URL, such as ?, &, # and %.
    // Left unescaped, they would cut the id short or split it.
    const Case cases[] = {
        { "urn:test:anna", QVCharacterClass, "chrome:/global/content/Character.html" },
        { "urn:test:twist", QVPlotPointClass, "chrome:/plot/content/PlotPoint.html" },
        { "urn:test:arc", customClass, "chrome:/plot/content/CharactersArc.html" },
        { "urn:test:odd?x=1&y=2#frag+ü %", QVPlotPointClass, "chrome:/plot/content/PlotPoint.html" },
    };
    for (const Case& c : cases) {
        qv::Ref<RDFResource> resource = model->createResource(c.uri, c.type);
        const QUrl url = plugin->urlForResource(resource);
        EXPECT_EQ(url.adjusted(QUrl::RemoveQuery).toString(), c.page) << c.uri.toStdString();
        EXPECT_EQ(QUrlQuery(url).queryItems().size(), 1) << "any query of the page is replaced";
        EXPECT_EQ(idOf(url), c.uri);
        EXPECT_EQ(idOf(QUrl(url.toString(QUrl::FullyEncoded))), c.uri) << "the URI survives the URL's text form";
    }
}

TEST_F(QVPluginTest, DeletionIsUndoneAndRedone)
{
    qv::Ref<RDFResource> root = model->createResource("urn:quorvel:plot", RDFSeqClass);
    qv::Ref<RDFResource> point = model->createResource("urn:test:twist", QVPlotPointClass);
    point->setTitle("Twist");
    root->addItem(point);
    // Taken before the deletion, which empties the resource's statements, so the undo has
    // something to be measured against.
    const RDFStatementList before = point->statements();
    qv::UndoManager& undo = document->undoManager();

    // The deletion changes both the point's statements and the root's list. One group around it
    // lets a single undo() bring back both, including the point's position 0.
    undo.beginUndoGrouping();
    plugin->deleteResource(point);
    undo.endUndoGrouping();
    EXPECT_TRUE(point->statements().isEmpty());
    EXPECT_FALSE(root->containsItem(point));
    ASSERT_TRUE(undo.canUndo());

    undo.undo();
    EXPECT_EQ(point->statements().size(), before.size());
    EXPECT_EQ(root->indexOfItem(point), 0);
    EXPECT_EQ(point->title(), "Twist");
    ASSERT_TRUE(undo.canRedo());

    undo.redo();
    EXPECT_TRUE(point->statements().isEmpty());
    EXPECT_TRUE(undo.canUndo());
}

TEST_F(QVPluginTest, TheBaseOnItsOwnHasNoNameControllerOrRoot)
{
    // Made without initWithDocument(), so each query must cope with having no document and answer
    // with null or false.
    qv::Ref<QVPlugin> base = qv::make<QVPlugin>();
    EXPECT_TRUE(base->name().isNull());
    EXPECT_FALSE(base->controllerForURL(QUrl("chrome:/global/content/Character.html")));
    EXPECT_TRUE(base->rootContainerURI().isNull());
    EXPECT_FALSE(base->undoManager()) << "no document, no undo manager";
    EXPECT_FALSE(base->registeredRDFTypes());
    EXPECT_FALSE(base->makesResources());
}

TEST_F(QVPluginTest, APluginNeverKeepsItsDocumentAlive)
{
    qv::Ref<NamedPlugin> held = qv::make<NamedPlugin>(QStringLiteral("Setting"));
    {
        // This reference is the document's sole owner, so the closing brace destroys it. The
        // plug-in's document() must then be null and not a dangling pointer.
        qv::Ref<qv::Document> shortLived = qv::make<qv::Document>();
        held->initWithDocument(shortLived);
        EXPECT_EQ(held->document(), shortLived.ptr());
    }
    EXPECT_FALSE(held->document());
}

} // namespace
