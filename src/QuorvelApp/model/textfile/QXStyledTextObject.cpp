// Making and wiring a text object, its settings, word counts, the edit pipeline and saving.

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QuorvelApp/model/textfile/QXTextObjectFollowers.h"

#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFNote.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/storage/QVWPWordAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/CaseMapping.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

#include <QUuid>

namespace {

// Settings live as nested dictionaries inside the document attributes: the attribute under
// SettingsKey holds one dictionary per group (document or outline settings), and each group holds
// the single values.
const QString SettingsKey = QStringLiteral("settings");
const QString DocumentSettingsKey = QStringLiteral("documentSettings");
const QString OutlineSettingsKey = QStringLiteral("outlineSettings");
const QString ErrorDomain = QStringLiteral("com.quorvel.quorvel.ErrorDomain");

} // namespace

// The followers and mirrors each get a reference to this object, and the pipeline gets the stages
// by reference, so all of them are held as members here for as long as the pipeline may call them.
QXStyledTextObject::QXStyledTextObject()
    : m_pipeline(std::make_unique<QXTextEditPipeline>())
    , m_selectionKeeping(std::make_unique<QXSelectionKeeping>(*this))
    , m_markerMirror(std::make_unique<QXMarkerMirror>(*this))
    , m_outlineMirror(std::make_unique<QXOutlineMirror>(*this))
    , m_wordCounts(std::make_unique<QXWordCounts>(*this))
    , m_outlineController(qv::make<QVOutlineController>())
{
    // The order the stages follow every edit in.
    m_pipeline->addStage(*m_selectionKeeping);
    m_pipeline->addStage(*m_markerMirror);
    m_pipeline->addStage(*m_outlineMirror);
    m_pipeline->addStage(*m_wordCounts);
    // The controller does not own its delegate, so every place that drops the controller has to
    // clear this link first.
    m_outlineController->setDelegate(this);
}

// Takes the wiring apart in an order that matters: the undo manager goes first, while the outline
// controller still exists and can be told, then the controller, then the storage's link back to
// this object.
QXStyledTextObject::~QXStyledTextObject()
{
    m_documentAttributes.clear();
    // Removes the three undo observers and, through setUndoManager, also clears the controller's
    // undo manager. With null it returns before adding new observers.
    setUndoManager(nullptr);
    // The controller is reference counted and may be held elsewhere, so it must not keep a pointer
    // to this object after it is gone.
    if (m_outlineController)
        m_outlineController->setDelegate(nullptr);
    m_outlineController = nullptr;
    stopObservingTitles();
    m_resourceMap.clear();
    // Another object may have become the storage's delegate since; only a link that still points
    // here is cleared.
    if (m_textStorage && m_textStorage->delegate() == this)
        m_textStorage->setDelegate(nullptr);
    qv::NotificationCenter::defaultCenter().removeObserver(this);
}

// Gives "id" followed by the 32 hex digits of a random UUID in upper case, 34 characters in all.
// Only the UUID part is upper-cased, and thanks to the prefix the result never starts with a
// digit.
QString QXStyledTextObject::uniqueID()
{
    return QStringLiteral("id") + QUuid::createUuid().toString(QUuid::WithoutBraces).remove(QLatin1Char('-')).toUpper();
}

// ---- Wiring ----

void QXStyledTextObject::setTextStorage(const qv::RefPtr<qv::TextStorage>& storage)
{
    auto* styled = dynamic_cast<QVStyledTextStorage*>(storage.get());
    // The cast gives null both for a null storage and for one of another type. Null is accepted
    // and detaches the text; a storage that is not a QVStyledTextStorage is refused.
    QV_ASSERT_PARAMETER(!storage || styled);
    // Clears the link in the old storage before it is replaced. When the same storage is set
    // again, the link is cleared here and restored below.
    if (m_textStorage && m_textStorage->delegate() == this)
        m_textStorage->setDelegate(nullptr);
    m_textStorage = qv::RefPtr<QVStyledTextStorage>(styled);
    m_outlineMirror->setMirrorsWholeText(false);
    if (m_textStorage) {
        m_textStorage->setDelegate(this);
        m_wordCounts->setWordCount(m_textStorage->wordCount());
    }
    if (m_outlineController) {
        // The undo manager must be in place before the storage: setting a storage whose first
        // character carries no outline entry starts a repair, and that repair registers its
        // changes on the undo manager.
        m_outlineController->setUndoManager(m_undoManager);
        m_outlineController->setTextStorage(storage);
    }
}

// Moves the observers from the old undo manager to the new one and passes the new one on to the
// outline controller. Setting the same manager again removes and re-adds the observers, so no
// callback is registered twice.
void QXStyledTextObject::setUndoManager(const qv::RefPtr<qv::UndoManager>& undoManager)
{
    auto& center = qv::NotificationCenter::defaultCenter();
    // The observers are registered per manager, so they have to be removed while m_undoManager
    // still names the old one.
    if (m_undoManager) {
        center.removeObserver(this, qv::UndoManagerDidUndoChangeNotification, m_undoManager.get());
        center.removeObserver(this, qv::UndoManagerDidRedoChangeNotification, m_undoManager.get());
        center.removeObserver(this, qv::UndoManagerWillCloseUndoGroupNotification, m_undoManager.get());
    }
    m_undoManager = undoManager;
    if (m_outlineController)
        m_outlineController->setUndoManager(undoManager);
    if (!m_undoManager)
        return;
    // The notification center keeps this callback, so it holds only a weak pointer: it neither
    // keeps the text object alive nor calls into one that is gone.
    auto didUndoRedo = [weak = qv::WeakPtr<QXStyledTextObject>(this)](const qv::Notification&) {
        if (auto self = weak.get())
            self->didUndoRedo();
    };
    center.addObserver(this, qv::UndoManagerDidUndoChangeNotification, m_undoManager.get(), didUndoRedo);
    center.addObserver(this, qv::UndoManagerDidRedoChangeNotification, m_undoManager.get(), didUndoRedo);
    center.addObserver(this, qv::UndoManagerWillCloseUndoGroupNotification, m_undoManager.get(),
        [weak = qv::WeakPtr<QXStyledTextObject>(this)](const qv::Notification&) {
            if (auto self = weak.get())
                self->willCloseUndoGroup();
        });
}

void QXStyledTextObject::setOutlineController(const qv::RefPtr<QVOutlineController>& controller)
{
    // A replaced controller must stop asking this object for entries. When the same controller is
    // passed again, its delegate stays set.
    if (m_outlineController && m_outlineController != controller)
        m_outlineController->setDelegate(nullptr);
    m_outlineController = controller;
    if (m_outlineController) {
        // The storage comes last because setting it can start a repair, which asks the delegate
        // for new entries and registers its changes on the undo manager.
        m_outlineController->setDelegate(this);
        m_outlineController->setUndoManager(m_undoManager);
        m_outlineController->setTextStorage(m_textStorage);
    }
}

void QXStyledTextObject::setDocumentAttributes(const std::optional<qv::ValueDictionary>& attributes)
{
    // No attributes at all differs from an empty dictionary: nullopt clears the flag, while an
    // empty dictionary sets it and still gets a documentSettings group below.
    if (!attributes) {
        m_documentAttributes.clear();
        m_hasDocumentAttributes = false;
        return;
    }
    m_documentAttributes = *attributes;
    m_hasDocumentAttributes = true;
    const qv::ValueDictionary documentSettings = ensureDocumentSettings();
    // The setter also writes the value back, so the key is present in the settings from here on,
    // and it syncs the outline with the loaded choice.
    setShouldHideBodyTextEntriesInOutline(documentSettings.value(QStringLiteral("shouldHideBodyTextEntriesInOutline")).toBool());
}

// Keeps the markers in two forms that must change together: the list of references keeps them
// alive, and the raw pointers allow quick look-ups.
void QXStyledTextObject::setAffectedMarkers(const QList<qv::Ref<QXTextMarker>>& markers)
{
    m_affectedMarkerRefs = markers;
    m_affectedMarkers.clear();
    for (const auto& marker : markers)
        m_affectedMarkers.insert(marker.ptr());
}

// ---- Settings ----

qv::Value QXStyledTextObject::settingsValue(const QString& dictionary, const QString& key) const
{
    // A missing level reads as an empty dictionary, so an unknown group or key ends in a null
    // value. Callers use that null to tell "not set" from a stored false.
    return m_documentAttributes.value(SettingsKey).toDictionary().value(dictionary).toDictionary().value(key);
}

// The dictionaries are values, so the code changes copies and puts them back from the inside out:
// the key into its group, the group into the settings, the settings into the attributes. Leaving
// out either of the last two steps would lose the change. Other groups and keys are kept.
void QXStyledTextObject::setSettingsValue(const QString& dictionary, const QString& key, const qv::Value& value)
{
    qv::ValueDictionary settings = m_documentAttributes.value(SettingsKey).toDictionary();
    qv::ValueDictionary inner = settings.value(dictionary).toDictionary();
    inner.insert(key, value);
    settings.insert(dictionary, inner);
    m_documentAttributes.insert(SettingsKey, settings);
    m_hasDocumentAttributes = true;
}

// Makes sure the attributes hold a documentSettings dictionary and returns a copy of it. Settings
// with only outlineSettings, for example, keep that group and gain an empty documentSettings; if
// both levels are already dictionaries, nothing is written.
qv::ValueDictionary QXStyledTextObject::ensureDocumentSettings()
{
    qv::ValueDictionary settings = m_documentAttributes.value(SettingsKey).toDictionary();
    const qv::Value documentSettings = settings.value(DocumentSettingsKey);
    if (documentSettings.kind() != qv::Value::Kind::Dictionary || m_documentAttributes.value(SettingsKey).kind() != qv::Value::Kind::Dictionary) {
        settings.insert(DocumentSettingsKey, documentSettings.toDictionary());
        m_documentAttributes.insert(SettingsKey, settings);
    }
    return settings.value(DocumentSettingsKey).toDictionary();
}

QVStylesheet* QXStyledTextObject::stylesheet() const
{
    return m_documentAttributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
}

QVMasterPage* QXStyledTextObject::masterPage() const
{
    return m_documentAttributes.value(QVMasterPagesKey).toDictionary().value(QStringLiteral("Standard")).object<QVMasterPage>();
}

// This getter can write, hence it is not const: when no array is stored, it puts an empty one into
// the settings.
qv::ValueArray QXStyledTextObject::outlineTemplate()
{
    const qv::Value stored = settingsValue(OutlineSettingsKey, QStringLiteral("outlineLevelSettings"));
    if (stored.kind() != qv::Value::Kind::Array)
        setSettingsValue(OutlineSettingsKey, QStringLiteral("outlineLevelSettings"), qv::ValueArray());
    return stored.toArray();
}

void QXStyledTextObject::setOutlineTemplate(const qv::ValueArray& outlineTemplate)
{
    setSettingsValue(OutlineSettingsKey, QStringLiteral("outlineLevelSettings"), outlineTemplate);
}

// A stored answer wins, even a stored false. Only when none is stored does the stylesheet decide:
// a text with a style of this name counts as a screenplay.
bool QXStyledTextObject::isScreenplay() const
{
    const qv::Value stored = settingsValue(DocumentSettingsKey, QStringLiteral("isScreenplay"));
    if (!stored.isNull())
        return stored.toBool();
    const QVStylesheet* sheet = stylesheet();
    return sheet && sheet->styleForName(QStringLiteral("Scene_20_Heading"));
}

void QXStyledTextObject::setIsScreenplay(bool screenplay)
{
    setSettingsValue(DocumentSettingsKey, QStringLiteral("isScreenplay"), screenplay);
}

bool QXStyledTextObject::tabCommandsEnabled() const
{
    return settingsValue(DocumentSettingsKey, QStringLiteral("tabCommandsEnabled")).toBool();
}

void QXStyledTextObject::setTabCommandsEnabled(bool enabled)
{
    setSettingsValue(DocumentSettingsKey, QStringLiteral("tabCommandsEnabled"), enabled);
}

bool QXStyledTextObject::returnCommandsEnabled() const
{
    return settingsValue(DocumentSettingsKey, QStringLiteral("returnCommandsEnabled")).toBool();
}

void QXStyledTextObject::setReturnCommandsEnabled(bool enabled)
{
    setSettingsValue(DocumentSettingsKey, QStringLiteral("returnCommandsEnabled"), enabled);
}

bool QXStyledTextObject::useApplicationTabAndReturnCommandSettings() const
{
    const qv::Value stored = settingsValue(DocumentSettingsKey, QStringLiteral("useApplicationTabAndReturnCommandSettings"));
    // Unlike the two command settings above, this one is on until something is stored.
    return stored.isNull() ? true : stored.toBool();
}

void QXStyledTextObject::setUseApplicationTabAndReturnCommandSettings(bool use)
{
    setSettingsValue(DocumentSettingsKey, QStringLiteral("useApplicationTabAndReturnCommandSettings"), use);
}

void QXStyledTextObject::setShouldCreateSheet(bool create)
{
    setSettingsValue(DocumentSettingsKey, QStringLiteral("shouldCreateSheetAutomatically"), create);
}

// The choice is held twice, in a member and in the document settings, and both are set before the
// outline is synced, so the sync sees the new value in either place.
void QXStyledTextObject::setShouldHideBodyTextEntriesInOutline(bool hide)
{
    m_shouldHideBodyTextEntriesInOutline = hide;
    setSettingsValue(DocumentSettingsKey, QStringLiteral("shouldHideBodyTextEntriesInOutline"), hide);
    syncOutline();
    // Observers of the file's outline refresh on a change of its items.
    if (auto file = textFileResource())
        file->setItems(RDFResourceList(file->items()));
}

// Like outlineTemplate, this stores an empty value on reading when none of the right kind is
// there.
qv::ValueDictionary QXStyledTextObject::completions()
{
    const qv::Value stored = settingsValue(DocumentSettingsKey, QStringLiteral("completions"));
    if (stored.kind() != qv::Value::Kind::Dictionary)
        setSettingsValue(DocumentSettingsKey, QStringLiteral("completions"), qv::ValueDictionary());
    return stored.toDictionary();
}

void QXStyledTextObject::setCompletions(const qv::ValueDictionary& completions)
{
    setSettingsValue(DocumentSettingsKey, QStringLiteral("completions"), completions);
}

// ---- Word counts ----

void QXStyledTextObject::setBaseURL(const QUrl& url)
{
    m_baseURL = url;
    // Every outline entry's and marker's address starts with it: made once, not at each look-up.
    m_fileURI = url.toString(QUrl::FullyEncoded);
}

qv::RefPtr<RDFResource> QXStyledTextObject::textFileResource() const
{
    // Without a model or before a base URL is set there is nothing to look up, and the callers
    // treat the null result as "no file resource".
    return m_model && !m_baseURL.isEmpty() ? m_model->findResource(fileURI()) : nullptr;
}

// Null also when the file's resource exists but is not an RDFNote.
qv::RefPtr<RDFNote> QXStyledTextObject::textFileNote() const
{
    auto resource = textFileResource();
    return qv::RefPtr<RDFNote>(dynamic_cast<RDFNote*>(resource.get()));
}

bool QXStyledTextObject::includeInProjectWordCount() const
{
    auto resource = textFileResource();
    return resource && resource->valueForKey(QStringLiteral("includeInProjectWordCount")).toBool();
}

namespace {

// Counts are stored as unsigned decimal text; a count that went below zero (a parent whose stored count
// was stale) is stored as 0 rather than as a wrapped-around number.
QString storedCount(qint64 count)
{
    return QString::number(std::max<qint64>(count, 0));
}

} // namespace

// Writes only when the stored count is missing, unreadable or different, which spares the model
// needless changes.
void QXStyledTextObject::setWordCount(qint64 count, RDFResource* resource)
{
    if (!resource)
        return;
    const auto present = resource->valueForProperty(QVWordCountProperty);
    bool ok = false;
    const qint64 stored = present ? present->stringValue().toLongLong(&ok) : 0;
    // Missing and unreadable text both leave `stored` at 0, so comparing numbers alone would
    // mistake them for a correct count of 0; the first two checks make sure "0" is then written.
    if (!present || !ok || stored != count)
        resource->setValueForKey(storedCount(count), QStringLiteral("wordCount"));
}

// Adds a change in one entry's count to every parent between it and the root, so their totals
// follow without a recount. `delta` may be negative: a parent at "120" with -20 becomes "100", and
// one at "5" with -8 becomes "0".
void QXStyledTextObject::addWordCountToParentsOfResource(qint64 delta, RDFResource& resource)
{
    // The parents are those of the mirror's root: the file itself when its outline shows under it.
    auto note = textFileNote();
    qv::RefPtr<RDFResource> root = note && note->showOutline() ? qv::RefPtr<RDFResource>(note) : outlineResource();
    if (!root)
        return;
    for (const auto& parent : root->parentsOfDescendent(resource)) {
        const auto present = parent->valueForProperty(QVWordCountProperty);
        // A missing or unreadable count is taken as 0, so the parent then starts from `delta`
        // alone.
        const qint64 count = present ? present->stringValue().toLongLong() : 0;
        parent->setValueForKey(storedCount(count + delta), QStringLiteral("wordCount"));
    }
}

// ---- The edit pipeline ----

qint64 QXStyledTextObject::wordCount() const
{
    return m_wordCounts->wordCount();
}

bool QXStyledTextObject::needsSync() const
{
    return m_outlineMirror->needsSync();
}

void QXStyledTextObject::setNeedsSync(bool needsSync)
{
    m_outlineMirror->setNeedsSync(needsSync);
}

qint64 QXStyledTextObject::internalUpdate() const
{
    return m_pipeline->internalUpdate().depth();
}

qint64 QXStyledTextObject::outlineUpdate() const
{
    return m_outlineMirror->batch().depth();
}

qint64 QXStyledTextObject::titleUpdate() const
{
    return m_outlineMirror->titles().depth();
}

// Hands each processed edit to the pipeline. The edited range and length change are read from the
// styled storage itself; the matching arguments are not used.
void QXStyledTextObject::textStorageDidProcessEditing(qv::TextStorage& storage, quint64, qv::Range, qint64)
{
    auto* styled = dynamic_cast<QVStyledTextStorage*>(&storage);
    QV_ASSERT_PARAMETER(styled);
    m_pipeline->didProcessEditing(QXProcessedEdit { *styled, styled->editedRange(), styled->changeInLength() });
}

// A span update waiting for its turn runs before any undo group closes.
void QXStyledTextObject::willCloseUndoGroup()
{
    // Runs while the group is still open, and before the outline step below, so the outline is
    // rebuilt with the spans up to date. Groups nested inside an undo or redo close at level 2 or
    // more and skip that outline step.
    if (m_updatePending)
        updateTextSpans();
    // The group an undo or redo fills is the outermost: the outline is rebuilt before it closes.
    if (isUndoManagerActive() && m_undoManager->groupingLevel() == 1)
        m_outlineMirror->undoStepWillEnd();
}

void QXStyledTextObject::didUndoRedo()
{
    m_outlineMirror->didUndoRedo();
}

// True only while an undo or redo is running; false without an undo manager.
bool QXStyledTextObject::isUndoManagerActive() const
{
    return m_undoManager && (m_undoManager->isUndoing() || m_undoManager->isRedoing());
}

// ---- Saving ----

void QXStyledTextObject::willWriteToFile()
{
    // Posted before anything is collected, so changes that observers make in response are included
    // in what gets saved.
    qv::NotificationCenter::defaultCenter().post(QXStyledTextObjectWillWriteNotification, this);
    ensureEntryRanges();
    for (const auto& marker : markers()) {
        if (marker->textMarkerType() != QXTextMarker::Comment)
            continue;
        // Copies the current summary of the comment's resource into its marker, so the written
        // text carries the latest wording. A comment whose resource is not found keeps what it
        // had.
        if (auto resource = m_model ? m_model->findResource(uriForIdentifier(marker->identifier())) : nullptr)
            marker->setRepresentedObject(resource->valueForKey(QStringLiteral("summary")).toString());
    }
}

// Converts the whole text to ODF whatever type is asked for. A missing storage and a failed
// conversion both leave `data` empty and end in the same text conversion error.
qv::Result<QByteArray> QXStyledTextObject::dataOfType(const QString&)
{
    // Has to come before the conversion, which reads the entry ranges and comment texts this step
    // refreshes.
    willWriteToFile();
    std::optional<QByteArray> data;
    if (m_textStorage)
        data = OpenDocAdditions::ODFFromRange(*m_textStorage, qv::Range(0, m_textStorage->length()), m_documentAttributes);
    // Tests whether there is a result, not whether it has bytes: an empty array would still be
    // returned as a success.
    if (data)
        return *data;
    return std::unexpected(qv::Error(ErrorDomain, qv::QuorvelError::TextConversion,
        qv::localizedString(QStringLiteral("The document could not be saved because of an internal error.")),
        qv::localizedString(QStringLiteral("An internal error prevented Quorvel from converting recently-edited text to the proper format."))));
}

// ---- Key-value coding ----

const qv::KeyTable& QXStyledTextObject::keyTable() const
{
    // Built once, on the first call, and shared by all text objects, which is why the getter
    // receives the object as `self` instead of capturing one. It extends the table of qv::Object
    // with the markers key.
    static const qv::KeyTable table = qv::KeyTableBuilder<QXStyledTextObject>(qv::Object::keyTable())
                                          .readOnly(Key::markers, [](const QXStyledTextObject& self) -> qv::Value {
                                              qv::ValueArray array;
                                              for (const auto& marker : self.markers())
                                                  array.append(marker);
                                              return array;
                                          })
                                          .build();
    return table;
}
