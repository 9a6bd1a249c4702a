#pragma once

// The in-memory model of one text file of a project: it owns the text's styled storage and its document
// attributes (style sheet, master pages, references, per-text settings) and, as the storage's delegate,
// keeps three things in step with every edit:
//   - the text's outline (headings and sections), mirrored as resources of the project's story model;
//   - the text's markers (comments and bookmarks), mirrored as resources too;
//   - the word counts of the outline entries, of the file and of the project.
//
// Wiring, in this order: `setDocument` (the project document's hooks), `setTextStorage`,
// `setDocumentAttributes`, `setUndoManager`, `setModel`, `setBaseURL`. The outline container and the
// resources are made when first needed.
//
// URIs: the file's resource has the absolute string of `baseURL`; every outline and marker resource has
// that string, "#" and the entry's or marker's identifier; the outline container is "<file>#outline".
//
// Edits reach the object as the storage's delegate and go through its edit pipeline
// (QXTextEditPipeline.h), whose stages follow them in a declared order (QXTextObjectFollowers.h):
// selection keeping, the marker mirror, the outline mirror, the word counts. A later facet that follows
// the text is another stage. Each stage has its own re-entry guard; besides, `internalUpdate` (edits the
// object writes itself reach no stage), the outline mirror's `outlineUpdate` (a batch of outline changes
// rebuilds once at its end) and `titleUpdate` (a title being mirrored is not mirrored back).
//
// Notifications (object: the text object): "QXStyledTextObjectMarkersDidChangeNotification" with
// "newMarkers" and "deletedMarkers" (arrays of markers), and "QXWillEmptyProjectTrash" with "resources"
// (the resources about to be deleted). "markers" is observable by key-value observing.
//
// Main thread only.

#include "QuorvelApp/model/textfile/QVOutlineController.h"

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFStatement.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStyleMapKeys.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QVTextSpan.h"
#include "QVWP/textobjects/QVTextViewInterface.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/Value.h"
#include "platform/text/Color.h"

#include <QHash>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QVMasterPage;
class QXMarkerMirror;
class QXOutlineMirror;
class QXSelectionKeeping;
class QXTextEditPipeline;
class QXWordCounts;
class QVStylesheet;
class RDFContainer;
class RDFNote;

inline const QString QXStyledTextObjectMarkersDidChangeNotification = QStringLiteral("QXStyledTextObjectMarkersDidChangeNotification");
// Posted by the text object before its text is written (saved or copied): editors put back what they keep.
inline const QString QXStyledTextObjectWillWriteNotification = QStringLiteral("QXStyledTextObjectWillWriteNotification");
inline const QString QXWillEmptyProjectTrash = QStringLiteral("QXWillEmptyProjectTrash");

// What a text object asks of the project document that owns it. Until the project document hands out
// these itself, its owner fills them in; an empty function means "no such service".
struct QXStyledTextObjectDocument {
    // The project's word count changed by this many words (a counted text's edit).
    std::function<void(qint64 delta)> updateProjectWordCount;
    // The project's default container for new items of a type (bookmarks go there), or null.
    std::function<qv::RefPtr<RDFResource>(const QString& type)> defaultContainerForItemType;
    // A new item of a type, made and inserted as the project makes new items, or null.
    std::function<qv::RefPtr<RDFResource>(const QString& type)> makeResourceOfType;
    // Items of the project are about to be deleted for good (the project's parts let go of them).
    std::function<void(const RDFResourceList& resources)> willDeleteResources;
};

class QXStyledTextObject : public qv::Object,
                           public QVXMLStorageDelegate,
                           public QVOutlineControllerDelegate,
                           public QVTextSpanDelegate,
                           public RDFStatementObserver {
public:
    struct Key {
        static inline const QString markers = QStringLiteral("markers");
    };

    QXStyledTextObject();
    ~QXStyledTextObject() override;

    static QString uniqueID();

    // Wiring.
    const QXStyledTextObjectDocument& document() const { return m_document; }
    void setDocument(QXStyledTextObjectDocument document) { m_document = std::move(document); }
    const qv::RefPtr<QVStyledTextStorage>& textStorage() const { return m_textStorage; }
    // Only a QVStyledTextStorage (or nothing) may be set: anything else raises "Invalid parameter
    // not satisfying: ...".
    void setTextStorage(const qv::RefPtr<qv::TextStorage>& storage);
    const qv::ValueDictionary& documentAttributes() const { return m_documentAttributes; }
    bool hasDocumentAttributes() const { return m_hasDocumentAttributes; }
    // Stores the attributes (nothing clears them), makes sure of "settings.documentSettings" and takes
    // `shouldHideBodyTextEntriesInOutline` from the settings (which rebuilds the outline).
    void setDocumentAttributes(const std::optional<qv::ValueDictionary>& attributes);
    const qv::RefPtr<qv::UndoManager>& undoManager() const { return m_undoManager; }
    void setUndoManager(const qv::RefPtr<qv::UndoManager>& undoManager);
    const qv::RefPtr<QVOutlineController>& outlineController() const { return m_outlineController; }
    void setOutlineController(const qv::RefPtr<QVOutlineController>& controller);
    const qv::RefPtr<RDFModel>& model() const { return m_model; }
    void setModel(const qv::RefPtr<RDFModel>& model) { m_model = model; }
    const QUrl& baseURL() const { return m_baseURL; }
    void setBaseURL(const QUrl& url);

    // Plain fields.
    qint64 wordCount() const;
    bool needsSync() const;
    void setNeedsSync(bool needsSync);
    bool updatePending() const { return m_updatePending; }
    void setUpdatePending(bool pending) { m_updatePending = pending; }
    bool disableModificationDateChanges() const { return m_disableModificationDateChanges; }
    void setDisableModificationDateChanges(bool disable) { m_disableModificationDateChanges = disable; }
    void disableModificationDateUpdates() { m_disableModificationDateChanges = true; }
    void enableModificationDateUpdates() { m_disableModificationDateChanges = false; }
    bool commentsHidden() const { return m_commentsHidden; }
    void setCommentsHidden(bool hidden) { m_commentsHidden = hidden; }
    bool bookmarksHidden() const { return m_bookmarksHidden; }
    void setBookmarksHidden(bool hidden) { m_bookmarksHidden = hidden; }
    const QSet<QXTextMarker*>& affectedMarkers() const { return m_affectedMarkers; }
    void setAffectedMarkers(const QList<qv::Ref<QXTextMarker>>& markers);
    const QHash<QString, qv::Ref<QXTextMarker>>& temporaryMarkers() const { return m_temporaryMarkers; }
    void setTemporaryMarkers(const QHash<QString, qv::Ref<QXTextMarker>>& markers) { m_temporaryMarkers = markers; }
    qint64 internalUpdate() const;
    qint64 outlineUpdate() const;
    qint64 titleUpdate() const;
    // The edit pipeline and the stage that mirrors the outline (whose guards the outline code uses).
    QXTextEditPipeline& editPipeline() { return *m_pipeline; }
    QXOutlineMirror& outlineMirror() { return *m_outlineMirror; }

    // Settings (the "settings" document attribute; made on first write).
    QVStylesheet* stylesheet() const;
    QVMasterPage* masterPage() const;
    qv::ValueArray outlineTemplate();
    void setOutlineTemplate(const qv::ValueArray& outlineTemplate);
    bool isScreenplay() const;
    void setIsScreenplay(bool screenplay);
    bool tabCommandsEnabled() const;
    void setTabCommandsEnabled(bool enabled);
    bool returnCommandsEnabled() const;
    void setReturnCommandsEnabled(bool enabled);
    bool useApplicationTabAndReturnCommandSettings() const;
    void setUseApplicationTabAndReturnCommandSettings(bool use);
    // Sheets are never made automatically any more: the stored flag is kept for the file only.
    bool shouldCreateSheet() const { return false; }
    void setShouldCreateSheet(bool create);
    bool shouldHideBodyTextEntriesInOutline() const { return m_shouldHideBodyTextEntriesInOutline; }
    void setShouldHideBodyTextEntriesInOutline(bool hide);
    qv::ValueDictionary completions();
    void setCompletions(const qv::ValueDictionary& completions);
    qv::ValueDictionary ensureDocumentSettings();

    // Word counts and dates.
    qv::RefPtr<RDFResource> textFileResource() const;
    bool includeInProjectWordCount() const;
    void setWordCount(qint64 count, RDFResource* resource);
    void addWordCountToParentsOfResource(qint64 delta, RDFResource& resource);

    // Edit hooks (the text system calls these).
    void textStorageDidProcessEditing(qv::TextStorage& storage, quint64 editedMask, qv::Range editedRange, qint64 changeInLength) override;
    void didUndoRedo();
    bool isUndoManagerActive() const;

    // Saving.
    void willWriteToFile();
    // The flat ODF document of the whole text with the document attributes; the type is not looked at.
    // A failing writer answers the program's error 9.
    qv::Result<QByteArray> dataOfType(const QString& type);

    // ---- Outline mirror ----
    qv::RefPtr<RDFResource> outlineResource();
    void setOutlineResource(const qv::RefPtr<RDFResource>& container);
    qv::RefPtr<RDFResource> resourceForIdentifier(const QString& identifier);
    qv::Ref<RDFResource> createResourceForOutline(QVOutline& entry);
    QString identifierForResource(const RDFResource& resource) const;
    qv::RefPtr<QVOutline> outlineForIdentifier(const QString& identifier) const;
    qv::RefPtr<QVOutline> outlineForURI(const QString& uri) const;
    qv::RefPtr<QVOutline> outlineForResource(const RDFResource& resource) const;
    qint64 outlineLevelForResource(const RDFResource& resource) const;
    QList<qv::Ref<QVOutline>> outlineItems() const;
    void ensureEntryRanges() const;
    void syncOutline();
    void beginEditing();
    void endEditing();
    void deleteResource(RDFResource& resource);
    void undeleteResource(RDFResource& resource, const RDFStatementList& statements);
    static void recursiveGatherItemsInContainer(const RDFResource& container, RDFResourceList& array);
    void recursiveDeleteResources(const RDFResourceList& resources, const RDFResourceList& inUse);
    qv::Ref<RDFResource> containerizeResource(RDFResource& resource);
    void willDeleteResource(RDFResource& resource) override;
    const QHash<QString, qv::Ref<RDFResource>>& resourceMap() const { return m_resourceMap; }
    void setResourceMap(const QHash<QString, qv::Ref<RDFResource>>& map);
    QString sectionSeparator() const { return m_sectionSeparator.value_or(QStringLiteral("#\n")); }
    void setSectionSeparator(const std::optional<QString>& separator) { m_sectionSeparator = separator; }

    // Names of outline levels, from the outline template.
    QString sectionLabel();
    QString nameForHeaderLevel(qint64 level);
    QString defaultNameForLevel(qint64 level);

    // Outline-controller delegate.
    qv::Ref<QVOutline> entryWithRange(qv::Range range, qint64 level) override;
    bool shouldSetTitleOfEntry(QVOutlineController& controller, QVOutline& entry, const QString& title) override;
    bool styleStartsSection(const QVStyle* style) override;
    bool paragraphEndsSection(qv::Range paragraphRange, const QVStyle* style) override;

    // Titles changed in the model come back into the text.
    void observeStatement(const RDFStatement* oldStatement, const RDFStatement* newStatement) override;

    // ---- Markers ----
    qv::ValueDictionary references();
    QList<qv::Ref<QXTextMarker>> markers() const;
    qv::RefPtr<QXTextMarker> markerForIdentifier(const QString& identifier) const;
    QList<qv::Ref<QXTextMarker>> markersInRange(qv::Range range) const;
    // The next identifier of the kind that the text's references do not hold; each text numbers its
    // bookmarks and comments on its own.
    QString uniqueBookmarkID() const;
    QString uniqueCommentID() const;
    void setMarker(const qv::RefPtr<QXTextMarker>& marker, const QString& identifier);
    void addMarker(const qv::Ref<QXTextMarker>& marker) { setMarker(marker, markerIdentifier(*marker)); }
    void noteNewMarker(QXTextMarker& marker);
    void updateMarkersInRange(qv::Range range);
    void didImportObject();

    // ---- Outline edits through the text ----
    // Items are named by identifier: an outline entry's, a marker's, or "outline" for the whole text.
    // An entry with children reaches down to the next heading of its own level or above (level 0
    // entries and deeper headings belong to it). (NotFound, 0) when nothing matches.
    qv::Range rangeOfIdentifier(const QString& identifier, bool includeChildren) const;
    qv::Range rangeOfIdentifier(const QString& identifier) const { return rangeOfIdentifier(identifier, false); }
    // A new heading (or section) paragraph, not yet in the text: an entry whose `attributedString`
    // holds the text to insert and whose resource already exists. Null without a style to make it in.
    qv::RefPtr<QVOutline> makeOutlineElementForLevel(qint64 level);
    qv::Ref<QVOutline> makeOutlineElementForStyle(const QVStyle& style, const QString& displayName);
    // Text edits whose undo is the mirror edit (so redo works the same way). Each passes through the
    // edit pipeline like typing.
    void undoableInsertAttributedString(const qv::Ref<qv::AttributedString>& string, qint64 index);
    void undoableDeleteCharactersInRange(qv::Range range);
    // The location must lie outside the range.
    void undoableMoveRange(qv::Range range, qint64 location);
    // Ends the range with the section separator unless it already ends with it; answers how many
    // characters were added (a line break goes first when the range does not end a paragraph).
    qint64 addSectionSeparatorToRangeIfNecessary(qv::Range range);
    // Removes an outline item or bookmark by removing its text (or, for a bookmark without text, the
    // marker or the resource itself).
    void undoableRemoveResource(RDFResource& resource);
    void undoableRemoveResourceFromParent(RDFResource& parent, qint64 index);
    // Moves outline items, in the given order, before the container's item at `index` (or after its last
    // item) by moving their text; the outline is rebuilt once. Items already at the destination, and
    // items that would move into their own text, stay.
    void undoableMoveResources(const RDFResourceList& resources, RDFResource& container, qint64 index);
    // New items are made with `makeOutlineElementForLevel` and inserted as text: calling this raises.
    [[noreturn]] void undoableInsertResource(RDFResource& resource, RDFResource& parent, qint64 index);

    // ---- Whole-text operations ----
    // Appends the other text with its styles (imported into this sheet), its outline resources (titles
    // and summaries carried over) and its bookmarks and comments (copied under new identifiers; the
    // other text keeps its own). Appending a text to itself is refused.
    void appendStyledTextObject(QXStyledTextObject& other);
    // Converts the text and the master page's headers and footers style by style, by rows of
    // QXStyleMapCurrentStyleKey / QXStyleMapReplacementStyleKey display names (rows naming a missing
    // style are skipped), then installs the new sheet.
    void replaceStylesheet(const qv::Ref<QVStylesheet>& stylesheet, const qv::ValueArray& stylesMap);

    // ---- Selections, temporary markers and text spans ----
    // The text views that show this text, one per layout manager (their owner lists them while they
    // live); selections are recorded and restored for these.
    void setTextViews(std::function<QList<QVTextViewInterface*>()> textViews) { m_textViews = std::move(textViews); }
    QList<QVTextViewInterface*> textViews() const { return m_textViews ? m_textViews() : QList<QVTextViewInterface*>(); }
    struct ViewSelection {
        QVTextViewInterface* view;
        QList<qv::Ref<QXTextMarker>> markers; // one per selected range, in the view's order
    };
    // Records every view's selection as temporary markers, which follow the edits until restored.
    QList<ViewSelection> selectionState();
    // Gives each view back its selection from its markers' present ranges and forgets those markers.
    // The views take one selected range (the first) until they take several.
    void setSelectionState(const QList<ViewSelection>& state);
    qv::RefPtr<QXTextMarker> temporaryMarkerForIdentifier(const QString& identifier) const;
    void setTemporaryMarker(const qv::RefPtr<QXTextMarker>& marker, const QString& identifier);
    // Where a temporary marker's range goes when the characters of `editRange` (as it was before the
    // edit) change length by `delta`, fitted to the text's new length.
    static qv::Range temporaryMarkerRangeAfterEdit(qv::Range marker, bool canDelete, qv::Range editRange, qint64 delta, qint64 textLength);
    void edited(QVXMLStorage& storage, quint64 editedMask, qv::Range range, qint64 changeInLength) override;
    // Span delegate: one deferred update for any number of requests (none while undoing or redoing);
    // an undo group that closes first runs it at once.
    void textSpanNeedsUpdate(QVTextSpan& span) override;
    void updateTextSpans();
    void willCloseUndoGroup();
    // The item of the token span's `propertyClass` titled `title` (the first one), else a new item of
    // that type made by the project, which takes the title. Only token spans may ask.
    qv::RefPtr<qv::Object> textSpanObjectForTitle(QVTextSpan& span, const QString& title) override;
    // Items of an RDF type whose titles start with the prefix (case-insensitive); nothing without a type.
    qv::ValueArray textSpanObjectsOfType(QVTextSpan& span, const qv::Value& type, const QString& prefix) override;

    // The background laid over commented text while comments show. The themes are not part of the
    // program yet: a fixed colour stands in until they are.
    static qv::Ref<qv::Color> commentHighlightColor();

    const qv::KeyTable& keyTable() const override;
    QString className() const override { return QStringLiteral("QXStyledTextObject"); }

private:
    const QString& fileURI() const { return m_fileURI; }
    QString uriForIdentifier(const QString& identifier) const;
    QString outlineURI() const;
    qv::RefPtr<RDFNote> textFileNote() const;
    void observeTitle(RDFResource& resource);
    void stopObservingTitles();
    qv::RefPtr<QVOutline> entryAt(qint64 index) const;
    // The text range an outline container stands for: the text file and its outline container stand for
    // the whole text.
    qv::Range rangeOfContainer(const RDFResource& container) const;

    // Reads and writes one value under "settings".
    qv::Value settingsValue(const QString& dictionary, const QString& key) const;
    void setSettingsValue(const QString& dictionary, const QString& key, const qv::Value& value);

    static QString markerIdentifier(const QXTextMarker& marker);
    void setReferences(const qv::ValueDictionary& references);

    QXStyledTextObjectDocument m_document;
    qv::ValueDictionary m_documentAttributes;
    bool m_hasDocumentAttributes { false };
    qv::RefPtr<RDFResource> m_outlineResource;
    std::unique_ptr<QXTextEditPipeline> m_pipeline;
    std::unique_ptr<QXSelectionKeeping> m_selectionKeeping;
    std::unique_ptr<QXMarkerMirror> m_markerMirror;
    std::unique_ptr<QXOutlineMirror> m_outlineMirror;
    std::unique_ptr<QXWordCounts> m_wordCounts;
    bool m_shouldHideBodyTextEntriesInOutline { false };
    bool m_commentsHidden { true };
    bool m_bookmarksHidden { true };
    bool m_updatePending { false };
    bool m_disableModificationDateChanges { false };
    qv::RefPtr<QVStyledTextStorage> m_textStorage;
    qv::RefPtr<qv::UndoManager> m_undoManager;
    qv::RefPtr<QVOutlineController> m_outlineController;
    qv::RefPtr<RDFModel> m_model;
    QUrl m_baseURL;
    QString m_fileURI;
    QHash<QString, qv::Ref<RDFResource>> m_resourceMap;
    // Every resource this object observes for titles, also those the map forgot when they were deleted
    // (an undo may bring them back), so that going away ends every observation.
    QHash<const RDFResource*, qv::Ref<RDFResource>> m_titleObserved;
    std::optional<QString> m_sectionSeparator;
    QSet<QXTextMarker*> m_affectedMarkers;
    QList<qv::Ref<QXTextMarker>> m_affectedMarkerRefs; // keeps the announced markers alive
    QHash<QString, qv::Ref<QXTextMarker>> m_temporaryMarkers;
    mutable qint64 m_bookmarkCounter { 0 };
    mutable qint64 m_commentCounter { 0 };
    std::function<QList<QVTextViewInterface*>()> m_textViews;
};
