#pragma once

// What the editor pane's tests share: a small project of RDF items (root, trash, a folder, two texts with
// headings), a delegate that makes recording content controllers and counts what it made, and a window
// context that records what the pane asked of it.

#include "QVAppKit/views/workspace/QXHistoryItem.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerContext.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerDelegate.h"
#include "QVAppKit/views/workspace/QXPaneContentView.h"
#include "support/RenderFolder.h"

#include "QVRDF/RDFContainer.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVAppKit/views/workspace/QXViewController.h"

#include <QDir>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace panetest {

// The type that makes a resource a text for the two styled-text questions of FakeProject. Being
// inline, it is one object for all test files that include this header.
inline const QString TextType = QStringLiteral("urn:test:Text");

// A content controller that records what the pane told it; its view holds a line edit that takes focus.
class RecordingClient : public QXViewController, public QXHistoryViewControllerClient {
public:
    RecordingClient(QString uri, quint64 mode)
        : uri(std::move(uri)), mode(mode) { }
    // The view may have been destroyed already along with a parent widget. The QPointer is null
    // then, and deleting null does nothing.
    ~RecordingClient() override { delete view.data(); }

    // Built on the first call and returned again later, so the field is null until the pane has
    // asked for the view. If the view was destroyed elsewhere, a new one is made.
    QWidget* historyContentView() override
    {
        if (!view) {
            view = new QWidget;
            // The mode is filled into the literal alone, before it is joined to the URI. A URI
            // holding %20 would otherwise be taken to contain a place marker.
            view->setObjectName(uri + QStringLiteral(" mode %1").arg(mode));
            auto* layout = new QVBoxLayout(view);
            field = new QLineEdit(uri, view);
            layout->addWidget(field);
            layout->addStretch(1);
        }
        return view;
    }
    qv::Value representedObject() const override { return represented; }
    void setRepresentedObject(const qv::Value& object) override { represented = object; }
    // Null until historyContentView has run.
    QWidget* initialFirstResponder() override { return field; }
    void selectItems(const qv::ValueArray& items, bool extending) override
    {
        selected = items;
        extended = extending;
    }
    void historyViewControllerWillNavigateToItem(QXHistoryViewController&, QXHistoryItem& item) override
    {
        events.append(QStringLiteral("will ") + item.resourceIdentifier());
    }
    void historyViewControllerDidNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item) override
    {
        events.append(QStringLiteral("did ") + item.resourceIdentifier());
        // Runs inside the navigation, so a wrong order fails the test at the moment it happens.
        // The test goes on afterwards.
        EXPECT_EQ(pane.selectedViewController(), this) << "the controller is selected before it hears it was shown";
    }
    void historyViewControllerUpdateStateForItem(QXHistoryViewController&, QXHistoryItem& item) override
    {
        events.append(QStringLiteral("save ") + item.resourceIdentifier());
        // Leaves a mark in the item's own state, from which a test can tell which controller saved
        // it.
        item.state().insert(QStringLiteral("savedBy"), uri);
    }
    void historyViewControllerDidChangeActiveState(QXHistoryViewController& pane) override
    {
        events.append(QStringLiteral("active %1").arg(pane.isActiveController()));
    }
    qv::Value selectedObject() const override { return selection; }
    // Writes the client's URI, so that a test can follow the entry through a workspace to the
    // client that reads it back into decoded.
    void encodeWorkspace(qv::ValueDictionary& workspace) override { workspace.insert(QStringLiteral("writtenBy"), uri); }
    void decodeWorkspace(const qv::ValueDictionary& workspace) override { decoded = workspace; }

    QString uri;
    qv::ValueDictionary decoded;
    quint64 mode;
    qv::Value represented;
    qv::Value selection;
    qv::ValueArray selected;
    // Starts as true, so a false shows that selectItems was called and told not to extend.
    bool extended { true };
    QStringList events;
    QPointer<QWidget> view;
    QPointer<QLineEdit> field;
};

// The project: urn:test:root holds folder (holding a.xml, whose headings #h1 and #h2 make the container
// outlineOfA) and b.xml; the trash holds old.xml. Texts have the text type; a heading is a URI with a fragment below a text.
class FakeProject : public qv::Object, public QXHistoryViewControllerDelegate {
public:
    // Builds the whole tree up front. The headings go into outlineOfA only, which is not added to
    // the root or to the folder.
    FakeProject()
        : model(qv::make<RDFModel>())
        , root(RDFContainer::create(QStringLiteral("urn:test:root"), model))
        , trash(RDFContainer::create(QStringLiteral("urn:test:trash"), model))
        , folder(RDFContainer::create(QStringLiteral("urn:test:folder"), model))
        , outlineOfA(RDFContainer::create(QStringLiteral("urn:test:outline-a"), model))
        , a(text(QStringLiteral("file:///wc/a.xml"), QStringLiteral("A")))
        , b(text(QStringLiteral("file:///wc/b.xml"), QStringLiteral("B")))
        , old(text(QStringLiteral("file:///wc/old.xml"), QStringLiteral("Old")))
    {
        root->setTitle(QStringLiteral("Project"));
        trash->setTitle(QStringLiteral("Trash"));
        folder->setTitle(QStringLiteral("Folder"));
        root->addItem(folder);
        folder->addItem(a);
        root->addItem(b);
        trash->addItem(old);
        for (const QString& id : { QStringLiteral("h1"), QStringLiteral("h2") }) {
            qv::Ref<RDFResource> heading = model->createResource(QStringLiteral("file:///wc/a.xml#") + id);
            heading->setTitle(QStringLiteral("Heading ") + id);
            outlineOfA->addItem(heading);
        }
    }

    qv::Ref<RDFResource> text(const QString& uri, const QString& title)
    {
        qv::Ref<RDFResource> made = model->createResource(uri, TextType);
        made->setTitle(title);
        return made;
    }
    // Only for URIs the model holds: the result of the lookup is dereferenced unchecked.
    qv::Ref<RDFResource> resource(const QString& uri) const { return *model->findResource(uri); }
    // Distinct top-level texts t1, t2, ... for long histories.
    QUrl numbered(int n)
    {
        const QString uri = QStringLiteral("file:///wc/t%1.xml").arg(n);
        if (!model->findResource(uri))
            root->addItem(text(uri, QStringLiteral("T%1").arg(n)));
        return QUrl(uri);
    }

    bool canCreateViewControllerWithResource(RDFResource& resource, QXHistoryViewController&) override
    {
        // A test puts a URI into refused to make the pane meet an item that has no controller.
        return !refused.contains(resource.stringValue());
    }
    qv::Ref<QXViewController> viewControllerWithResource(RDFResource& resource, QXHistoryViewController& pane) override
    {
        // One entry per controller made, holding the URI and the mode, so the size of the list is
        // the number of controllers made.
        made.append(QStringLiteral("%1 %2").arg(resource.stringValue()).arg(pane.historyViewMode()));
        return qv::make<RecordingClient>(resource.stringValue(), pane.historyViewMode());
    }
    // Null for an empty URI and for one the model does not know.
    qv::RefPtr<RDFResource> resourceForIdentifier(const QString& uri) override { return uri.isEmpty() ? nullptr : model->findResource(uri); }
    // True for a heading: a.xml#h1 without its fragment is a.xml, which is in the model with the
    // text type. A URL without a fragment, the fragment "sheets", and a fragment below something
    // unknown to the model all give false.
    bool resourceIsStyledTextFragment(const RDFResource* resource) override
    {
        if (!resource)
            return false;
        const QUrl url = resource->URL();
        if (!url.hasFragment() || url.fragment() == u"sheets")
            return false;
        const qv::RefPtr<RDFResource> base = model->findResource(url.adjusted(QUrl::RemoveFragment).toString());
        return base && base->type() == TextType;
    }
    // The fragment test keeps this apart from the method above: no resource is both a text and a
    // fragment of one.
    bool resourceIsStyledTextObject(const RDFResource* resource) override { return resource && resource->type() == TextType && !resource->URL().hasFragment(); }
    QIcon imageForResource(const RDFResource&) override { return {}; }
    qv::RefPtr<RDFResource> projectContainer() override { return qv::RefPtr<RDFResource>(root.ptr()); }
    qv::RefPtr<RDFResource> trashContainer() override { return qv::RefPtr<RDFResource>(trash.ptr()); }
    QString temporaryDirectory() override { return QStringLiteral("/wc"); }

    QString className() const override { return QStringLiteral("FakeProject"); }

    // Must stay the first member. Members are initialised in the order of declaration, and the
    // containers and the text() calls below all use the model.
    qv::Ref<RDFModel> model;
    qv::Ref<RDFResource> root;
    qv::Ref<RDFResource> trash;
    qv::Ref<RDFResource> folder;
    qv::Ref<RDFResource> outlineOfA; // the headings of a.xml
    qv::Ref<RDFResource> a;
    qv::Ref<RDFResource> b;
    qv::Ref<RDFResource> old;
    QStringList made;
    QStringList refused;
};

// Answers the pane's questions about its window, mostly with fixed values. The zoom factor can be
// set and read back, while a grid zoom is dropped and always reads 1.0.
class RecordingWindow : public qv::Object, public QXHistoryViewControllerContext {
public:
    void revealObjectInProjectPane(const qv::Value& object) override { revealed = object; }
    bool pageGuidesVisible() const override { return true; }
    bool isRulerVisible() const override { return false; }
    quint64 zoomMode() const override { return 2; }
    double zoomFactor() const override { return zoom; }
    void setZoomFactor(double factor) override { zoom = factor; }
    double gridZoomFactor() const override { return 1.0; }
    void setGridZoomFactor(double) override { }
    void invalidateRestorableState() override { ++invalidated; }

    qv::Value revealed;
    // 1.25 is exact in single precision too, so it survives a workspace whose zoom is read as a
    // float.
    double zoom { 1.25 };
    int invalidated { 0 };
};

// A pane that counts its beeps instead of sounding them.
class QuietPane : public QXHistoryViewController {
public:
    // Lets a test check that a request was turned down silently, by expecting 0.
    int beeps { 0 };

protected:
    void beep() override { ++beeps; }
};

// Fixture with one wired pane, which is given a size but not shown. Tests of several panes add
// their own.
class PaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pane->setDelegate(project.ptr());
        pane->setWindowController(window.ptr());
        pane->view()->resize(640, 420);
    }

    // Null when the pane shows nothing.
    RecordingClient* shown() const { return dynamic_cast<RecordingClient*>(pane->selectedViewController()); }
    QStringList historyURIs() const
    {
        QStringList uris;
        for (const auto& item : pane->arrangedObjects())
            uris.append(item->resourceIdentifier());
        return uris;
    }

    // The pane is declared last and so is released first, while its delegate and window controller
    // still exist.
    qv::Ref<FakeProject> project = qv::make<FakeProject>();
    qv::Ref<RecordingWindow> window = qv::make<RecordingWindow>();
    qv::Ref<QuietPane> pane = qv::make<QuietPane>();
};

// Where a rendered picture goes: the render folder (testsupport::renderFolder).
inline QString paneRenderPath(const QString& name)
{
    // The name is passed without its extension, which is added here.
    const QString folder = testsupport::renderFolder();
    return QDir(folder).filePath(name + QStringLiteral(".png"));
}

} // namespace panetest
