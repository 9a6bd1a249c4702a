// Who makes a document's editors: a maker set on the services, else the services' makers, else the
// standard ones the shell installs, else nobody; and the editor factory joins a document when first asked.

#include "ProjectTestSupport.h"

#include "QuorvelApp/model/document/DocumentServices.h"
#include "QuorvelApp/editors/factory/ProjectEditors.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/plugins/QVPlugin.h"
#include "QVAppKit/views/workspace/QXViewController.h"
#include "QVRDF/RDFModel.h"

#include <map>

namespace {

// Makers that each make an editor titled after where the maker came from, for the kinds given.
class NamedMakers : public EditorMakers {
public:
    // Each maker captures its own copy of the name, so the caller's string may go away. A kind
    // listed twice keeps its first maker, as emplace does not replace.
    NamedMakers(const QString& name, std::initializer_list<QXEditorKind> kinds)
    {
        for (QXEditorKind kind : kinds)
            m_makers.emplace(kind, [name](const QXEditorRequest&) { return titled(name); });
    }
    // The pointer leads into the map and is good as long as this object lives. Null for an
    // unlisted kind is how the lookup learns that these makers have none.
    const Maker* editorMaker(QXEditorKind kind) const override
    {
        const auto found = m_makers.find(kind);
        return found != m_makers.end() ? &found->second : nullptr;
    }
    // Static, so a test can make a titled editor for a maker that belongs to no NamedMakers.
    static qv::RefPtr<QXViewController> titled(const QString& name)
    {
        auto controller = qv::make<QXViewController>();
        controller->setTitle(name);
        return qv::RefPtr<QXViewController>(controller.ptr());
    }

private:
    std::map<QXEditorKind, Maker> m_makers;
};

// Puts other standard makers in place for one test and the earlier ones back afterwards.
class StandardMakersScope {
public:
    // The earlier makers are read in the initializer list, before the body replaces them. Scopes
    // may be nested as long as they end in reverse order, which local variables do.
    explicit StandardMakersScope(std::shared_ptr<const EditorMakers> makers)
        : m_previous(DocumentServices::standardEditorMakers()) { DocumentServices::setStandardEditorMakers(std::move(makers)); }
    ~StandardMakersScope() { DocumentServices::setStandardEditorMakers(m_previous); }
    // A copy would put the earlier makers back a second time, perhaps over those of a later scope.
    StandardMakersScope(const StandardMakersScope&) = delete;
    StandardMakersScope& operator=(const StandardMakersScope&) = delete;

private:
    std::shared_ptr<const EditorMakers> m_previous;
};

class DocumentServicesTest : public ::testing::Test {
protected:
    projecttest::DataHome home;
    // Apart from the document's own model: it only supplies the resource that an editor request
    // must carry.
    qv::Ref<RDFModel> model = qv::make<RDFModel>();

    // Which maker the services find for the kind: the made editor's title, or "none".
    QString makerOf(const DocumentServices& services, QXEditorKind kind, QuorvelDocument& document)
    {
        // Null means that no source had a maker. A maker that is found but returns no editor gives
        // "nothing made", so the two failures stay distinct in the results.
        const EditorMakers::Maker* maker = services.editorMaker(kind);
        if (!maker)
            return QStringLiteral("none");
        qv::Ref<RDFResource> resource = model->createResource(QStringLiteral("urn:test:item"), QVNoteClass);
        qv::RefPtr<QXViewController> editor = (*maker)(QXEditorRequest { document, resource, 0, kind, nullptr, nullptr, QUrl(), nullptr });
        return editor ? editor->title() : QStringLiteral("nothing made");
    }
};

TEST_F(DocumentServicesTest, AMakerSetOnTheServicesComesBeforeTheirMakersWhichComeBeforeTheStandardOnes)
{
    using K = QXEditorKind;
    StandardMakersScope standard { std::make_shared<NamedMakers>(QStringLiteral("standard"), std::initializer_list<K> { K::TextEditor, K::FolderView, K::ImageViewer }) };
    auto services = std::make_shared<DocumentServices>();
    qv::Ref<QuorvelDocument> document = qv::make<QuorvelDocument>(services);
    services->setEditorMaker(K::TextEditor, [](const QXEditorRequest&) { return NamedMakers::titled(QStringLiteral("set")); });

    // The two columns are the answers before and after the services get makers of their own. Those
    // replace the standard ones as a whole, not kind by kind: ImageViewer goes from "standard" to
    // "none" because the own makers lack it, while OutlineEditor goes from "none" to "own".
    // TextEditor stays "set", since the single maker is asked first.
    struct Case {
        K kind;
        const char* withStandardMakers;
        const char* withMakersOfTheirOwn;
    };
    const Case cases[] = {
        { K::TextEditor, "set", "set" },
        { K::FolderView, "standard", "own" },
        { K::ImageViewer, "standard", "none" },
        { K::OutlineEditor, "none", "own" },
        { K::Storyboard, "none", "none" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(makerOf(*services, c.kind, *document), c.withStandardMakers) << int(c.kind);

    services->setEditorMakers(std::make_shared<NamedMakers>(QStringLiteral("own"), std::initializer_list<K> { K::FolderView, K::OutlineEditor }));
    for (const Case& c : cases)
        EXPECT_EQ(makerOf(*services, c.kind, *document), c.withMakersOfTheirOwn) << int(c.kind) << ": the services' own makers replace the standard ones";

    // With the set maker gone, the lookup reaches the own makers, which cover FolderView and
    // OutlineEditor only, so TextEditor finds none. Dropping those makers below uncovers the
    // standard ones, which do have it.
    services->setEditorMaker(K::TextEditor, {});
    EXPECT_EQ(makerOf(*services, K::TextEditor, *document), "none") << "an empty maker takes the set one away";
    services->setEditorMakers(nullptr);
    EXPECT_EQ(makerOf(*services, K::TextEditor, *document), "standard") << "null goes back to the standard makers";
}

TEST_F(DocumentServicesTest, ServicesMadeBeforeTheStandardMakersFindThem)
{
    // Clears whatever standard makers the test run began with, so the first lookups find nothing.
    StandardMakersScope none { nullptr };
    qv::Ref<QuorvelDocument> document = qv::make<QuorvelDocument>();
    EXPECT_EQ(makerOf(document->services(), QXEditorKind::TextEditor, *document), "none");
    // This call already joins the factory to the document. The same factory is asked again after
    // the standard makers arrive, so it must look them up when asked and not remember the first
    // answer.
    EXPECT_FALSE(ProjectEditors::of(*document).hasMaker(QXEditorKind::TextEditor));

    // Ends before the scope above, so null comes back first and then the makers from before the
    // test.
    StandardMakersScope later { std::make_shared<NamedMakers>(QStringLiteral("standard"), std::initializer_list<QXEditorKind> { QXEditorKind::TextEditor }) };
    EXPECT_EQ(makerOf(document->services(), QXEditorKind::TextEditor, *document), "standard");
    EXPECT_TRUE(ProjectEditors::of(*document).hasMaker(QXEditorKind::TextEditor));
}

TEST_F(DocumentServicesTest, TheEditorFactoryJoinsTheDocumentOnceWhenFirstAsked)
{
    qv::Ref<QuorvelDocument> document = qv::make<QuorvelDocument>();
    // Must come before the first call of ProjectEditors::of, which adds the component.
    EXPECT_FALSE(document->component<ProjectEditors>()) << "the document makes no editor factory itself";

    ProjectEditors& editors = ProjectEditors::of(*document);
    // Compares addresses: the factory returned is the one the document now holds, not a separate
    // object.
    EXPECT_EQ(document->component<ProjectEditors>(), &editors);
    EXPECT_EQ(&ProjectEditors::of(*document), &editors) << "asked again, the same factory";
}

} // namespace
