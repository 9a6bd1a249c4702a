// The text editor of a project text: creation, binding of the text object, the settings and master page
// kept among the document attributes, the outline-entry hooks, links and the deletion support.

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QuorvelApp/editors/texteditor/QXOpenInPaneFeature.h"
#include "QuorvelApp/editors/texteditor/QXTextContextMenuFeature.h"
#include "QuorvelApp/editors/texteditor/QXTextPasteboardFeature.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/QuorvelDocumentPresenter.h"
#include "QuorvelApp/editors/factory/LinkItemImages.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QuorvelApp/model/textfile/QXTextOutlineRoot.h"

#include "QVAppKit/editors/editor/links/QVLinkManager.h"
#include "QVAppKit/editors/editor/styled/QVCompletionFeature.h"
#include "QVWP/controllers/QVCompletionController.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/storage/QVWPWordAdditions.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Ties the styled page editor to one project text object. setStyledTextObject drops the old
// observation and swaps the text; bindTextObject then sends the attributes, and after them the
// storage, through this class's own overrides, which fill in missing settings, settle the master
// page, refresh the outline entries and rebuild the links. The model and undo manager must be set
// before the first text, because the link manager takes them when it is made. Outline entries
// reach their project items by identifier through the text object, and most hooks fall back or do
// nothing while none is bound.
const QString SettingsKey = QStringLiteral("settings");
const QString DocumentSettingsKey = QStringLiteral("documentSettings");

// A member property of a container (rdf:_1, rdf:_2, ...).
bool isContainerMemberProperty(const QString& uri)
{
    // The namespace is escaped because its dots would otherwise match any character, and the
    // pattern is anchored so that the whole URI must match: "_12" after the namespace passes,
    // "_12a" does not.
    static const QRegularExpression member(QRegularExpression::anchoredPattern(QRegularExpression::escape(RDFNamespace::RDF) + QStringLiteral("_[0-9]+")));
    return member.match(uri).hasMatch();
}

bool isSheetType(const QString& type) { return type == QVSectionSheetClass || type == QVSceneSheetClass; }

} // namespace

// Creation and teardown -----------------------------------------------------------------------------------

QXTextController::QXTextController()
{
    // The styled editor owns the features. The three pointers kept here only borrow them, so they
    // must not be deleted or used once the feature has been removed.
    m_editGuard = &addFeature(std::make_unique<QXEditGuardFeature>(*this));
    m_comments = &addFeature(std::make_unique<QXCommentsFeature>(*this));
    m_tokenCompletion = &addFeature(std::make_unique<QXTokenCompletionFeature>(*this));
    addFeature(std::make_unique<QXOpenInPaneFeature>(*this));
    addMarkerAndImageActions();
    addFeature(std::make_unique<QXTextContextMenuFeature>(*this));
    addFeature(std::make_unique<QXTextPasteboardFeature>(*this));
    addStylesheetActions();
    addFileActions();
    addStyleActions();
    // Comes after the other features are added, since the editor's own selection and image
    // handling has to run behind them.
    addOwnFeatures();
}

// Cuts every tie through which something longer-lived could still call this editor. It has to
// happen here, while the members are still intact: the base class, which owns the features, is
// destroyed only after them.
QXTextController::~QXTextController()
{
    qv::NotificationCenter& center = qv::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    m_comments->closeCommentPopover();
    // The undo manager belongs to the document and can outlive the editor, so records aimed at
    // this object must leave it.
    undoManager().removeAllActionsWithTarget(this);
    // The link manager is made lazily by processLinks, so an editor that never loaded a text may
    // have none.
    if (linkManager())
        linkManager()->setDelegate(nullptr);
    // Both features belong to this class and work on its state, so they go before that state does.
    removeFeature(*m_typingFeature);
    removeFeature(*m_ownFeature);
}

QuorvelDocument* QXTextController::document() const { return m_document.get(); }

void QXTextController::setDocument(QuorvelDocument* document)
{
    // Without this disconnect, emptying the trash of a project the editor has left would still
    // reach it. Passing null only detaches.
    if (QuorvelDocument* before = m_document.get())
        before->trashWillEmpty().disconnect(this);
    m_document = document;
    if (document) {
        document->trashWillEmpty().connect(this, [this](const RDFResourceList& resources) {
            // The signal carries a typed resource list, while willDeleteProjectResource takes
            // generic values, so each resource is wrapped first.
            qv::ValueArray doomed;
            for (const auto& resource : resources)
                doomed.append(qv::Value(resource));
            willDeleteProjectResource(doomed);
        });
    }
}

void QXTextController::presentError(const qv::Error& error) const
{
    if (QuorvelDocument* project = document())
        project->presenter().presentError(*project, error);
    else
        qWarning().noquote() << QStringLiteral("WARNING: %1").arg(error.message());
}

QXHistoryViewController* QXTextController::delegate() const { return m_delegate.get(); }

void QXTextController::setDelegate(QXHistoryViewController* pane) { m_delegate = pane; }

// Binding -------------------------------------------------------------------------------------------------

void QXTextController::setStyledTextObject(qv::RefPtr<QXStyledTextObject> textObject)
{
    qv::NotificationCenter& center = qv::NotificationCenter::defaultCenter();
    // The observation is bound to the old text but its handler writes to whichever text is
    // current. Left in place, a save of the old text would push completions into the new one.
    if (m_markersObservation) {
        center.removeObserver(m_markersObservation);
        m_markersObservation = {};
    }
    m_styledTextObject = std::move(textObject);
    // Unbinding: the empty attributes stop setDocumentAttributes before it touches settings or
    // master page, and the null storage skips the outline scan and the links.
    if (!m_styledTextObject) {
        setDocumentAttributes({});
        replaceTextStorage(nullptr);
        return;
    }
    bindTextObject();
}

void QXTextController::bindTextObject()
{
    // Requires a bound text object; the member is dereferenced unchecked. It is already set at
    // this point because replaceTextStorage looks up outline items through it.
    QXStyledTextObject& text = *m_styledTextObject;
    setDocumentAttributes(text.documentAttributes());
    // The editor works on the text object's own storage, not on a copy, so edits in the view are
    // edits of the project text.
    replaceTextStorage(qv::RefPtr<qv::TextStorage>(text.textStorage().get()));
    // The text's live spans (the values a sheet kept as a text file shows) are rewritten through the view
    // of the editor that showed it last.
    text.setTextViews([weak = qv::WeakPtr<QXTextController>(this)] {
        // The text object may outlive the editor, so the callback holds it weakly and answers an
        // empty list once the editor or its first view is gone.
        QXTextController* editor = weak.get();
        auto* view = editor ? dynamic_cast<QVTextViewInterface*>(editor->firstTextView()) : nullptr;
        return view ? QList<QVTextViewInterface*> { view } : QList<QVTextViewInterface*>();
    });
    // The completion lists learnt or edited here go back into the text's settings before it is written.
    m_markersObservation = qv::NotificationCenter::defaultCenter().addObserver(this, QXStyledTextObjectWillWriteNotification, &text,
        [this](const qv::Notification&) { writeCompletionsToText(); });
}

void QXTextController::setDocumentAttributes(const qv::ValueDictionary& given)
{
    QVStyledPageController::setDocumentAttributes(given);
    if (given.isEmpty())
        return;
    // The base class has already taken the attributes as given. Additions are made to this copy
    // and go in through storeDocumentAttributes, which avoids running this method a second time.
    qv::ValueDictionary attributes = given;
    qv::ValueDictionary settings = attributes.value(SettingsKey).toDictionary();
    // A null entry counts as missing. Attributes without any settings end up with settings holding
    // an empty documentSettings dictionary; other settings already there are kept.
    if (!settings.contains(DocumentSettingsKey) || settings.value(DocumentSettingsKey).isNull()) {
        settings.insert(DocumentSettingsKey, qv::ValueDictionary());
        attributes.insert(SettingsKey, settings);
        storeDocumentAttributes(attributes);
    }
    // Read back from the stored attributes. There are three cases: a dictionary with a standard
    // page uses that page, a dictionary without one gets a page built from the print information,
    // and no dictionary at all keeps the editor's current master page.
    const qv::Value masterPages = documentAttributes().value(QVMasterPagesKey);
    if (masterPages.kind() == qv::Value::Kind::Dictionary) {
        auto* standard = masterPages.toDictionary().value(QVStandardMasterPageName).object<QVMasterPage>();
        if (standard) {
            setMasterPage(qv::Ref<QVMasterPage>(*standard));
        } else {
            setMasterPage(QVMasterPage::masterPageWithPrintInfo(printInfo()));
        }
    } else {
        setMasterPage(qv::Ref<QVMasterPage>(masterPage()));
    }
}

void QXTextController::storeStylesheetInTextObject(const qv::Ref<QVStylesheet>& stylesheet)
{
    if (!m_styledTextObject)
        return;
    // Changes one key of the text object's own attributes and hands the whole dictionary back,
    // leaving the other attributes as they were. The editor's attributes are not touched here.
    qv::ValueDictionary stored = m_styledTextObject->documentAttributes();
    stored.insert(QVStylesheetDocumentAttribute, qv::Value(stylesheet));
    m_styledTextObject->setDocumentAttributes(stored);
}

void QXTextController::setMasterPage(qv::Ref<QVMasterPage> page)
{
    // The flags are set on the page object itself, so anyone else holding the same page sees them
    // too.
    page->setHasHeaders(true);
    page->setHasFooters(true);
    page->setCanMirrorPages(true);
    qv::ValueDictionary attributes = documentAttributes();
    // With no attributes, as after unbinding, nothing is stored and the page goes to the base
    // class only. Otherwise it replaces the standard entry and pages under other names stay.
    // Calling setDocumentAttributes here would lead straight back into this method.
    if (!attributes.isEmpty()) {
        qv::ValueDictionary pages = attributes.value(QVMasterPagesKey).toDictionary();
        pages.insert(QVStandardMasterPageName, page);
        attributes.insert(QVMasterPagesKey, pages);
        // Only the stored dictionary changes here: the margins were applied when the attributes came.
        storeDocumentAttributes(attributes);
    }
    QVStyledPageController::setMasterPage(std::move(page));
}

void QXTextController::replaceTextStorage(qv::RefPtr<qv::TextStorage> storage)
{
    if (storage && storage->length() > 0) {
        const qv::TextStorage& text = *storage;
        // Walks the text run by run rather than by character. With an entry over 0 to 6 and none
        // over 6 to 10, the index goes 0, 6, 10 and the loop ends after two lookups.
        for (qint64 index = 0; index < text.length();) {
            qv::Range run;
            auto* entry = text.attribute(QVOutlineElementAttributeName, index, &run, { index, text.length() - index }).object<QVOutline>();
            if (entry) {
                // The range an entry remembers may no longer fit the text, so it is set from where
                // the attribute really lies.
                entry->setRange(run);
                // Zero stands for "not counted yet", so a section without words is counted again
                // at each load, while any other stored count is trusted as it is.
                if (entry->wordCount() == 0) {
                    entry->setWordCount(QVWPAdditions::wordsInRange(text, run));
                    entry->setWordCountNeedsUpdate(false);
                }
                qv::RefPtr<RDFResource> resource;
                if (!entry->identifier().isEmpty() && m_styledTextObject)
                    resource = m_styledTextObject->resourceForIdentifier(entry->identifier());
                // Only an item of the plain class, from this editor's own model, is converted;
                // items that already have a more specific class stay as they are.
                if (resource && m_model && resource->model() == m_model.get() && resource->className() == QStringLiteral("RDFResource"))
                    resource = convertToProjectObject(*resource);
                // Only untitled entries at level 0 get a title here, from their item when there is
                // one.
                if (entry->title().isEmpty() && entry->level() == 0)
                    entry->setTitle(resource ? resource->title() : qv::localizedString(QStringLiteral("Untitled Section")));
            }
            // The step of at least one character keeps the loop moving even if a lookup reports an
            // empty run.
            index = std::max(run.end(), index + 1);
        }
    }
    QVStyledPageController::replaceTextStorage(storage);
    if (m_styledTextObject && storage) {
        // Loading a text never counts as a change of the file.
        const bool disabled = m_styledTextObject->disableModificationDateChanges();
        // The earlier state is saved and put back instead of simply being switched on again, so a
        // caller that had already turned date changes off keeps them off.
        m_styledTextObject->disableModificationDateUpdates();
        processLinks();
        m_styledTextObject->setDisableModificationDateChanges(disabled);
    }
}

qv::RefPtr<RDFResource> QXTextController::convertToProjectObject(RDFResource& plain)
{
    // The caller has checked that both the model and the text object are set; neither is checked
    // again here.
    qv::Ref<RDFResource> converted = m_model->convertResource(plain, QVQuorvelObjectClass);
    // The text object finds the entry's item through its map from now on as well.
    QHash<QString, qv::Ref<RDFResource>> map = m_styledTextObject->resourceMap();
    // Compares by object identity and does not stop at the first hit, so an item filed under
    // several identifiers is replaced under each. The loop works on a copy of the map, which takes
    // effect only through setResourceMap.
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().ptr() == &plain)
            it.value() = converted;
    }
    m_styledTextObject->setResourceMap(map);
    return qv::RefPtr<RDFResource>(converted.ptr());
}

// Queries -------------------------------------------------------------------------------------------------

RDFResource* QXTextController::resource() const { return representedObject().object<RDFResource>(); }

QString QXTextController::title() const
{
    RDFResource* item = resource();
    return item ? item->valueForKey(QStringLiteral("title")).toString() : QString();
}

bool QXTextController::isScreenplay() const { return m_styledTextObject && m_styledTextObject->isScreenplay(); }

qv::RefPtr<RDFResource> QXTextController::outlineResource() const
{
    // The headings the navigation bar lists: under the text file itself when its outline shows there.
    return m_styledTextObject ? QXTextOutlineRoot::outlineRoot(*m_styledTextObject) : nullptr;
}

void QXTextController::setOutlineResource(const qv::RefPtr<RDFResource>& container)
{
    if (m_styledTextObject)
        m_styledTextObject->setOutlineResource(container);
}

bool QXTextController::shouldShowOutlineInNavBar() const
{
    RDFResource* item = resource();
    return item && item->valueForKey(QStringLiteral("showOutline")).toBool();
}

bool QXTextController::stylePickerEnabled() const
{
    // The style picker follows the text's Return setting, and tabStyleShortcutEnabled its Tab
    // setting. Either is used only when the text does not follow the application's settings.
    if (!m_styledTextObject || m_styledTextObject->useApplicationTabAndReturnCommandSettings())
        return QVStyledPageController::stylePickerEnabled();
    return m_styledTextObject->returnCommandsEnabled();
}

bool QXTextController::tabStyleShortcutEnabled() const
{
    if (!m_styledTextObject || m_styledTextObject->useApplicationTabAndReturnCommandSettings())
        return QVStyledPageController::tabStyleShortcutEnabled();
    return m_styledTextObject->tabCommandsEnabled();
}

void QXTextController::conditionallyReleaseTextCommand()
{
    // A warning on screen still needs the change it is asking about.
    if (!m_editGuard->deleteWarningActive())
        QVStyledPageController::conditionallyReleaseTextCommand();
}

void QXTextController::resetTypingAttributes(const qv::ValueDictionary& attributes)
{
    if (qv::TextView* view = firstTextView())
        view->setTypingAttributes(attributes);
}

// Outline entries -----------------------------------------------------------------------------------------

qv::Ref<QVOutline> QXTextController::entryWithRange(qv::Range range, qint64 level)
{
    if (!m_styledTextObject)
        return QVStyledPageController::entryWithRange(range, level);
    // The text object makes the entry so that it can be matched to a project item by its
    // identifier; the base class version serves only while no text is bound.
    return m_styledTextObject->entryWithRange(range, level);
}

void QXTextController::updateEntryToHaveWordCount(QVOutline& entry, qint64 count)
{
    QVStyledPageController::updateEntryToHaveWordCount(entry, count);
    if (!m_styledTextObject || entry.identifier().isEmpty())
        return;
    // The count is mirrored only to items of class RDFSection, and as a string: 1250 words are
    // stored as "1250". Entries without an identifier or an item change only in the outline.
    qv::RefPtr<RDFResource> item = m_styledTextObject->resourceForIdentifier(entry.identifier());
    if (item && item->className() == QStringLiteral("RDFSection"))
        item->setValueForKey(QString::number(count), QStringLiteral("wordCount"));
}

void QXTextController::removeEntry(QVOutline&)
{
    QV_ASSERT_PARAMETER(0);
}

bool QXTextController::entryHasSectionSeparator(const QVOutline* entry, const QString& separator) const
{
    // An entry that carries its own text is judged by that text alone; otherwise the end of its
    // range in the storage is compared.
    if (entry && entry->attributedString())
        return entry->attributedString()->string().endsWith(separator);
    const qv::Range range = entry ? entry->range() : qv::Range(0, 0);
    // For a range from 10 to 25 and a separator of two characters, positions 23 and 24 are
    // compared. The check below turns away a null entry, whose range is empty, and a range
    // reaching past the end of the text.
    const qint64 start = range.end() - separator.size();
    if (start < 0 || range.end() > textStorage().length())
        return false;
    return textStorage().string().mid(start, separator.size()) == separator;
}

// Links ---------------------------------------------------------------------------------------------------

void QXTextController::processLinks()
{
    // Made once, on the first call, with the model, storage and undo manager of that moment. Later
    // calls only rebuild the map.
    if (!linkManager()) {
        qv::Ref<QVLinkManager> manager = qv::make<QVLinkManager>();
        manager->setModel(m_model);
        manager->setTextStorage(qv::RefPtr<qv::TextStorage>(&textStorage()));
        manager->setUndoManager(&undoManager());
        manager->setDelegate(this);
        setLinkManager(manager);
    }
    // A counter rather than a flag, so that an update nested in another does not end the outer one
    // early.
    ++internalUpdate;
    linkManager()->rebuildLinkMap();
    --internalUpdate;
}

bool QXTextController::linkManagerShouldReplaceCharactersInRange(QVLinkManager&, qv::Range, const QString&)
{
    // While a title update is counted through setTitleUpdate, the link manager may not replace
    // characters in the text.
    return m_titleUpdate == 0;
}

qv::RefPtr<RDFResource> QXTextController::makeResourceOfType(const QString& type)
{
    QuorvelDocument* project = document();
    // Two different failures: without a project this raises, while a project that lacks the item
    // types component gives null, which the caller must handle.
    if (!project)
        qv::raiseInternalInconsistency(QStringLiteral("Could not create new link"));
    ProjectItemTypes* types = project->component<ProjectItemTypes>();
    return types ? qv::RefPtr<RDFResource>(types->makeResourceOfType(type).ptr()) : nullptr;
}

void QXTextController::linkManagerOpenResource(QVLinkManager&, RDFResource& target)
{
    if (QXHistoryViewController* pane = delegate())
        pane->navigateResource(target);
}

std::optional<QIcon> QXTextController::linkManagerImageForResource(QVLinkManager&, RDFResource& resource)
{
    return linkImageForResource(resource, delegate());
}

// Deleting items ------------------------------------------------------------------------------------------

bool QXTextController::resourceHasNotes(const RDFResource* item) const
{
    if (!item)
        return false;
    // Type, title, order, word count and bound resource are taken out first, so only properties
    // beyond these can count as notes.
    QStringList properties = item->allPropertyURIs();
    for (const QString& plain : { RDFTypeProperty, QVTitleProperty, QVOrderProperty, QVWordCountProperty, QVBoundResourceProperty })
        properties.removeAll(plain);
    // Membership alone is no note: a container left with rdf:_1 and rdf:_2 answers false, and one
    // further property of another kind makes it true.
    if (item->isContainer()) {
        for (const QString& property : properties) {
            if (!isContainerMemberProperty(property))
                return true;
        }
        return false;
    }
    // Nothing left means no notes, and two or more properties always mean notes. Only a single
    // remaining property needs a closer look.
    if (properties.size() != 1)
        return !properties.isEmpty();
    if (properties.first() != QVRelatedResourceProperty)
        return true;
    const qv::ValueArray related = item->valueForKey(QStringLiteral("relatedResources")).toArray();
    if (related.isEmpty())
        return false;
    // A lone link to a section or scene sheet does not count by itself; the sheet is examined by
    // the same rules, so a blank sheet gives false. Several links, or one to any other item, count
    // as notes.
    if (related.size() == 1) {
        const auto* sheet = related.first().object<RDFResource>();
        if (sheet && isSheetType(sheet->resourceType()))
            return resourceHasNotes(sheet);
    }
    return true;
}

void QXTextController::willDeleteProjectResource(const qv::ValueArray& resources)
{
    qv::TextView* view = firstTextView();
    if (!view || !m_styledTextObject)
        return;
    // The entry in the typing attributes decides which outline item newly typed text belongs to.
    // If that item is deleted, further typing would still be tied to it.
    auto* entry = view->typingAttributes().value(QVOutlineElementAttributeName).object<QVOutline>();
    qv::RefPtr<RDFResource> item = entry ? m_styledTextObject->resourceForIdentifier(entry->identifier()) : nullptr;
    if (!item)
        return;
    bool doomed = false;
    // Matches by object identity, so the list must hold the same resource object the text object's
    // map returns.
    for (const qv::Value& value : resources)
        doomed = doomed || value.objectPointer() == item.get();
    if (!doomed)
        return;
    qv::ValueDictionary attributes = view->typingAttributes();
    // The replacement keeps the level, so typing goes on at the same depth, and starts with an
    // empty range because no text carries it yet.
    qv::Ref<QVOutline> fresh = m_styledTextObject->entryWithRange({ 0, 0 }, entry->level());
    attributes.insert(QVOutlineElementAttributeName, fresh);
    qv::WeakPtr<QXTextController> self(this);
    // Applied on the next turn of the event loop, after the current deletion call has returned.
    // The attributes are captured by value and the editor weakly, since it may be gone by then.
    QTimer::singleShot(0, [self, attributes] {
        if (QXTextController* controller = self.get())
            controller->resetTypingAttributes(attributes);
    });
    // Set at once, not in the delayed step, and only when the entry was really replaced.
    m_styledTextObject->setNeedsSync(true);
}

void QXTextController::writeCompletionsToText()
{
    if (!m_styledTextObject)
        return;
    const qv::ValueDictionary lists = completion().completionController().completions();
    // Empty lists leave the text's stored ones alone, and equal lists are not set again, so a
    // write without new completions does not touch the settings.
    if (lists.isEmpty() || lists == m_styledTextObject->completions())
        return;
    m_styledTextObject->setCompletions(lists);
}
