#pragma once

// What the four story-sheet plug-ins share: the project's story model (none until the document has read
// the project), the process-wide counters that number new items' titles, making and inserting new items,
// and the page table that picks the controller of a sheet URL: each plug-in registers the sheet controller
// class of each of its pages (`SheetPages::add<CharacterController>("Character.html")`), so every sheet
// made is of a known controller class.
//
// Titles: "<base text> <N>", one counter per item type for the whole process, shared by every open
// project, starting at 1. Main thread only.

#include "plugins/StorySheetController.h"

#include "QVAppKit/editors/plugins/QVPlugin.h"

#include "QVRDF/RDFModel.h"

#include <functional>
#include <type_traits>

class StorySheetPlugin : public QVPlugin {
public:
    // One kind of item the plug-in makes: its RDF type, the base text of its titles and its counter's key.
    struct ItemKind {
        QString type;
        const char* baseTitle;
    };
    // The sheet controller class of each page, by the page's file name.
    class SheetPages {
    public:
        template<class Sheet>
        void add(const QString& page)
        {
            static_assert(std::is_base_of_v<StorySheetController, Sheet>, "a sheet page is shown by a story-sheet controller");
            m_makers.insert(page, [] { return qv::Ref<StorySheetController>(qv::make<Sheet>()); });
        }
        // A new controller of the page's class; null for a page not registered.
        qv::RefPtr<StorySheetController> make(const QString& page) const;

    private:
        QHash<QString, std::function<qv::Ref<StorySheetController>()>> m_makers;
    };

    void noteDocumentUpdated() override;
    RDFModel* model() const { return m_model.get(); }
    void setModel(qv::RefPtr<RDFModel> model) { m_model = std::move(model); }
    // Only once the project has been read: before that there is no model to make items in.
    bool makesResources() const override { return m_model != nullptr; }

    // A new item of one of the plug-in's kinds, appended to the root container when asked (see
    // `insertResource`); null for any other type, and while there is no model.
    qv::RefPtr<RDFResource> makeResourceOfType(const QString& type, bool insert) override;
    // The controller of the page the URL names (its last path component), given the model, the URL and
    // this plug-in; null for a page the plug-in does not show.
    qv::RefPtr<QVXMLPageController> controllerForURL(const QUrl& url) override;

    // The item's sheet as export input: {"NSTextStorage": the sheet's text (its tokens as words, without
    // the prompts of empty fields and lists) with attachments and links relative to `basePath`,
    // "DocumentAttributes": {}};
    // empty when the item has no sheet. The controller
    // that rendered it lives until the event loop turns (with every other one made meanwhile).
    qv::ValueDictionary exportableObjectForResource(const RDFResource& resource, const QString& basePath);
    const QList<qv::Ref<StorySheetController>>* exportControllers() const { return m_exportControllers ? &*m_exportControllers : nullptr; }
    void releaseExportControllers() { m_exportControllers.reset(); }

    // The process-wide counter of new items' titles by base text (1 before the first item).
    static qint64 nextTitleNumber(const QString& baseTitle);
    static void setNextTitleNumber(const QString& baseTitle, qint64 number);

protected:
    // The kinds this plug-in makes, the first being its own item type (the one it asks the document's
    // default container for); the pages it shows by file name; the text of the failure when a new item
    // has nowhere to go.
    virtual QList<ItemKind> itemKinds() const = 0;
    virtual void registerPages(SheetPages& pages) const = 0;
    virtual QString missingRootMessage() const { return {}; }
    // Whether `controllerForURL` may make a controller before the model exists.
    virtual bool showsSheetsWithoutModel() const { return true; }
    // Appends a new item to the root container, else to the document's default container of the
    // plug-in's item type; fails the assertion with `missingRootMessage` when there is neither.
    void insertResource(RDFResource& resource);
    // A new resource of the kind titled with its next number; the number is used even without a model.
    qv::RefPtr<RDFResource> createResourceOfKind(const ItemKind& kind);

private:
    qv::RefPtr<StorySheetController> makeController(const QUrl& url);

    qv::RefPtr<RDFModel> m_model;
    std::optional<QList<qv::Ref<StorySheetController>>> m_exportControllers;
};
