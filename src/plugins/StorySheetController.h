#pragma once

// The page controller of one story sheet of the project: it loads the sheet page its chrome: URL names,
// shows the item the URL's "id" query names (looked up in the project's story model), binds the page's
// templates with that item as "$id" (fields whose "resource" parameter is empty edit that item), writes the sheet's word count into the item when it changes, and
// follows links by navigating its pane. The sheet's fields edit the model through it (it is the sheet
// document's model source).
//
// Made by a plug-in: `setModel`, `setPlugin` (the project its image wells read from), then `setUrl`. A page that cannot be loaded, or a URL set
// before there is a model, leaves the controller empty. Closing it removes the undo actions that target its text. Main thread only.

#include "QVAppKit/editors/plugins/QVPlugin.h"
#include "QVAppKit/editors/sheets/QVWebScriptObject.h"
#include "QVAppKit/editors/sheets/QVXMLPageController.h"
#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"
#include "QVAppKit/window/inspectors/QXInspectorProvider.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusViewProvider.h"

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include <QPoint>
#include <QPointer>

#include <memory>

namespace qv {
class Menu;
}
class QVResourceObjectElement;
class QuorvelDocument;
class SheetSectionMenus;

class StorySheetController : public QVXMLPageController,
                             public QVSheetModelSource,
                             public QVWebScriptObject,
                             public QXInspectorProvider,
                             public QXToolbarStatusViewProvider {
public:
    StorySheetController();
    ~StorySheetController() override;
    QString className() const override { return QStringLiteral("StorySheetController"); }

    RDFModel* model() const override { return m_model.get(); }
    void setModel(qv::RefPtr<RDFModel> model) { m_model = std::move(model); }
    const QUrl& url() const { return m_url; }
    // Loads the sheet of the URL's item; none empties the controller.
    void setUrl(const QUrl& url);
    RDFResource* item() const { return m_item.get(); }
    QVPlugin* plugin() const { return m_plugin.get(); }
    // The plug-in; its document becomes the sheet document's project.
    void setPlugin(QVPlugin* plugin);

    // The item's title, or the kind's own when it has none.
    QString sheetTitle() const;

    void setXmlDocument(qv::RefPtr<QVXMLStorageDocument> document) override;
    // The sheet's fields time their completion through the model source; the page owns the timer.
    void startCompletionTimerAtIndex(qint64 index) override { QVXMLPageController::startCompletionTimerAtIndex(index); }
    void stopCompletionTimer() override { QVXMLPageController::stopCompletionTimer(); }
    // Writes the count into the item, only when it differs from the item's.
    void setWordCount(qint64 count) override;
    // A string or URL link navigates the pane (the sheet's feature asks); other links are the view's.
    bool navigateToLink(const qv::Value& link);
    qv::RefPtr<RDFResource> makeResourceOfType(const QString& type) override;
    // The insert-link sheet offers each item with the sidebar's icon for it.
    std::optional<QIcon> linkManagerImageForResource(QVLinkManager& manager, RDFResource& resource) override;
    // Model changes made from the sheet (its menus' commands, a picture set in an image well) are steps
    // of the project's undo manager, so they mark the project edited and undo with its other edits; a
    // picture from outside becomes an image item of the project.
    qv::UndoManager* modelUndoManager() const override;
    qv::RefPtr<RDFResource> addImage(const QImage& image, const QUrl& source) override;
    // Image wells show only the project's own pictures, read through its images.
    const QVSheetImageSource* imageSource() const override;
    // The sheet's panels' help: the page of the anchor on the maker's support site.
    void showHelp(const QString& anchor) override;

    // The inspector panel shows the project's file inspector of the sheet's item.
    qv::ViewController* fileInspectorForController(QXInspectorController& panel) override;
    qv::ViewController* formatInspectorForController(QXInspectorController&) override { return nullptr; }
    void willShowInspector(qv::ViewController&) override { }
    void willHideInspector(qv::ViewController*) override { }
    quint64 supportedInspectorTypes() const override { return QXFileInspectorType; }

    // The window's status bar shows the placards of the user's sheet options (word count, Tab/Return and
    // selection unless changed).
    std::optional<QList<QXPlacardView*>> statusBarItemsForView(QXToolbarStatusView& view) override;

    // Sheet scripts: a page names a menu by its name (a bare name reads as itself) and opens it with
    // "popUpContextMenu(menu, 'uri')" where it was right-clicked; the item the URI names becomes the
    // menu's item (`currentMenuResource`). Other calls, or fewer than two arguments, do nothing.
    qv::Value valueForKey(const QString& key) const override;
    qv::Value invokeUndefinedMethodFromWebScript(const QString& name, const qv::ValueArray& arguments) override;
    RDFResource* currentMenuResource() const { return m_currentMenuResource.get(); }
    // The sheet's menu of that name: the section menus when the sheet has them; none by default.
    virtual qv::Menu* menuNamed(const QString& name) const;

    // The menu of a field that names a section, and its Assign to Section list (SheetSectionMenus.h),
    // on sheets that have such fields; null on the others.
    qv::Menu* sectionMenu() const;
    qv::Menu* sectionListMenu() const;
    // The section the section menu opens and checks, and the one chosen from its list (none for
    // "Unassigned"); sheets with section fields answer.
    virtual RDFResource* sectionOfSectionMenu() const { return nullptr; }
    virtual void assignSectionFromMenu(RDFResource*) { }

    // Every section of the model, by ascending order value.
    QList<qv::Ref<RDFResource>> sections() const;
    // Shows the item in the sheet's pane.
    void openItem(const RDFResource& resource);

    // Where chrome: URLs are read from: the program's resolver, or its installed resources when no
    // application delegate lives (tools and tests).
    static std::optional<QUrl> resolveChromeURL(const QUrl& url);

protected:
    // The item the URL's "id" names; the section sheet makes one when the model has none.
    virtual qv::RefPtr<RDFResource> itemForIdentifier(const QString& identifier);
    // The title shown for an item without one ("Character").
    virtual QString untitledTitle() const = 0;
    void setCurrentMenuResource(qv::RefPtr<RDFResource> resource) { m_currentMenuResource = std::move(resource); }
    // Pops the menu up where the sheet was last right-clicked.
    void popUpMenuAtLastClick(qv::Menu& menu);
    // Gives the sheet the section menus; a right click on a section field (the page's resource field) opens
    // the section menu, after `prepareSectionMenuForField`; elsewhere the sheet's own.
    void addSectionMenus();
    virtual void prepareSectionMenuForField(QVResourceObjectElement&) { }
    // The field that shows a linked item (a section field) under the click, or none.
    qv::RefPtr<QVResourceObjectElement> resourceFieldAt(QXRolloverTextView& view, const QMouseEvent& event) const;
    // Pops the section menu up where the click was.
    void popUpSectionMenu(QXRolloverTextView& view, const QMouseEvent& event);

private:
    // The sheet's features: links and right clicks (closing, ahead of the page's), section fields.
    class ClickFeature;
    class SectionFieldFeature;
    void bindFieldsToItem(QVXMLStorageDocument& document) const;
    // The plug-in's project, or none.
    QuorvelDocument* project() const;

    qv::RefPtr<RDFModel> m_model;
    QUrl m_url;
    qv::RefPtr<RDFResource> m_item;
    qv::WeakPtr<QVPlugin> m_plugin;
    qv::RefPtr<qv::ViewController> m_fileInspector;
    qv::RefPtr<RDFResource> m_currentMenuResource;
    std::unique_ptr<SheetSectionMenus> m_sectionMenus;
    QPointer<QWidget> m_clickedView;
    QPoint m_clickedPoint;
    QVPageFeature* m_clickFeature { nullptr };
    QVPageFeature* m_sectionFieldFeature { nullptr };
};
