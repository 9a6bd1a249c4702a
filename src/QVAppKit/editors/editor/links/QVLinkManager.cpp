/*
 * Keeps links in a text store tied to resources of an RDF model. A link is a pair of text
 * attributes, the link value and a span object, and the map files spans under their URI, so a
 * title change reported by the model can be written into the text. Spans enter the map by typing
 * "[[...]]", through the link dialog, or by a scan of existing text. The manager observes a
 * resource's title while its URI is in the map. Text changes made here register their own undo,
 * and those actions hold the manager weakly because they can outlive it.
 */
#include "QVAppKit/editors/editor/links/QVLinkManager.h"

#include "QVAppKit/views/controls/QVLinkOpening.h"
#include "QVAppKit/editors/editor/links/QVLinkSpanDialogController.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVLinkSpan.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/views/StandardIcons.h"

#include <QDebug>
#include <QStyle>

using qv::Range;

// Gives the string form of a link, which serves both as key of the link map and for the resource
// lookup. A URL is written fully encoded, so a space becomes %20; a null value gives a null
// string, which findResource answers with null.
QString QVLinkString(const qv::Value& link)
{
    if (link.kind() == qv::Value::Kind::Url)
        return link.toUrl().toString(QUrl::FullyEncoded);
    if (link.isNull())
        return QString();
    return link.toString();
}

namespace {

QIcon defaultItemImage() { return qv::standardIcon(QStyle::SP_FileIcon); }

} // namespace

std::optional<QIcon> QVLinkManagerDelegate::linkManagerImageForResource(QVLinkManager&, RDFResource&) { return defaultItemImage(); }

namespace {

// Bounds the backward search for "[[", so brackets in an earlier paragraph cannot open a link. The
// line separator U+2028 does not count: a link may run across it.
bool isParagraphSeparator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2029) || c == QChar(0x0085);
}

// Puts `oldText` back over `range` when undone; the inverse goes back on the stack, so redo works too.
// `fileOnRun` says whether running the action files the span in the map (redo) or takes it out (undo).
void registerLinkReplacement(qv::UndoManager& undo, const qv::Ref<qv::TextStorage>& storage, const QPointer<qv::TextView>& view,
    Range range, const qv::Ref<qv::AttributedString>& oldText, const qv::WeakPtr<QVLinkManager>& manager,
    const qv::Ref<QVLinkSpan>& span, const QString& uri, bool filed, bool fileOnRun)
{
    // The undo manager owns the action, so the action refers back to it weakly. The lambda copies
    // what the reference parameters refer to, since it runs long after this call has returned. Its
    // target is the storage, not the link manager, so the removal in the manager's destructor does
    // not cover it; hence the check of the weak manager inside.
    qv::WeakPtr<qv::UndoManager> undoLink(&undo);
    undo.registerUndo(storage.ptr(), [=] {
        // The recorded range may reach past the end of a text that has become shorter, so it is
        // clipped before use.
        Range current = range.clippedToLength(storage->length());
        // The link's text may have followed a new title since: take the span's run as it stands.
        if (QVLinkManager* owner = manager.get(); owner && !fileOnRun) {
            // Looked up on undo alone: on redo the span is not in the text yet, and the recorded
            // range is where the bracketed text was put back.
            const Range found = owner->rangeOfLinkSpan(*span);
            if (found.location != qv::NotFound)
                current = found;
        }
        // Must be copied before the replacement. The copy carries the span attribute, so redo
        // brings back the same span object, which rangeOfLinkSpan can find again by identity.
        qv::Ref<qv::AttributedString> replaced = storage->attributedSubstringFromRange(current);
        storage->replaceCharactersInRange(current, *oldText);
        if (QVLinkManager* owner = manager.get(); owner && filed) {
            if (fileOnRun)
                owner->addLink(*span, uri);
            else
                owner->removeLink(*span, uri);
        }
        if (view)
            view->setSelectedRange({ current.location + oldText->length(), 0 });
        // The inverse covers the text just put back, and the flag flips. For "[[T|D]" turned into
        // "D" at 2, undo replaces range (2, 1) with six characters and registers redo for range
        // (2, 6).
        if (qv::UndoManager* next = undoLink.get())
            registerLinkReplacement(*next, storage, view, { current.location, oldText->length() }, replaced, manager, span, uri, filed, !fileOnRun);
    });
}

// Resource types offered in the link dialog; subjects of other types are left out of its list.
const QStringList LinkableClasses {
    QVCharacterClass,
    QVPlotPointClass,
    QVSectionSheetClass,
    QVSceneSheetClass,
    QVSettingClass,
    QVNoteClass,
};

} // namespace

QVLinkManager::QVLinkManager() = default;

void QVLinkManager::setModel(const qv::RefPtr<RDFModel>& model) { m_model = model; }

void QVLinkManager::setTextStorage(const qv::RefPtr<qv::TextStorage>& storage) { m_textStorage = storage; }

QVLinkSpanDialogController* QVLinkManager::linkSpanDialogController() const { return m_dialog.data(); }

// Both steps take back references to this object: undo actions that have it as target, and the
// title observers it placed on resources.
QVLinkManager::~QVLinkManager()
{
    if (qv::UndoManager* undo = m_undoManager.get())
        undo->removeAllActionsWithTarget(this);
    setLinkMap(std::nullopt);
}

// Null without a model, for an empty URI and for a URI the model does not know, so callers can
// pass a link's target unchecked.
RDFResource* QVLinkManager::findResource(const QString& uri) const
{
    if (!m_model || uri.isEmpty())
        return nullptr;
    return m_model->findResource(uri).get();
}

// Resolves the URI in the model set at the time of the call and does nothing when there is no such
// resource. An observer can therefore be removed only while the model that holds its resource is
// still set.
void QVLinkManager::observeTitle(const QString& uri, bool observe)
{
    RDFResource* resource = findResource(uri);
    if (!resource)
        return;
    if (observe)
        resource->addObserver(this, QVTitleProperty);
    else
        resource->removeObserver(this, QVTitleProperty);
}

// Observers follow the keys of the map: those of the old map are removed before it is replaced,
// then the new keys are observed. No map means an empty one.
void QVLinkManager::setLinkMap(std::optional<LinkMap> map)
{
    for (auto it = m_linkMap.cbegin(); it != m_linkMap.cend(); ++it)
        observeTitle(it.key(), false);
    m_linkMap = map.value_or(LinkMap());
    for (auto it = m_linkMap.cbegin(); it != m_linkMap.cend(); ++it)
        observeTitle(it.key(), true);
}

// Files the span under the URI and keeps it alive while filed. Title observation starts with the
// first span of a URI, so several links to one resource share one observer. Adding the same span
// twice has no effect; spans are compared by identity.
void QVLinkManager::addLink(QVLinkSpan& span, const QString& uri)
{
    auto it = m_linkMap.find(uri);
    if (it == m_linkMap.end()) {
        it = m_linkMap.insert(uri, {});
        observeTitle(uri, true);
    }
    for (const qv::Ref<QVLinkSpan>& filed : *it) {
        if (filed.ptr() == &span)
            return;
    }
    it->append(qv::Ref<QVLinkSpan>(span));
}

// Counterpart of addLink: when the last span of a URI goes, the key goes too and the title is no
// longer observed. An unknown URI or span changes nothing.
void QVLinkManager::removeLink(QVLinkSpan& span, const QString& uri)
{
    auto it = m_linkMap.find(uri);
    if (it == m_linkMap.end())
        return;
    it->removeIf([&](const qv::Ref<QVLinkSpan>& filed) { return filed.ptr() == &span; });
    if (it->isEmpty()) {
        m_linkMap.erase(it);
        observeTitle(uri, false);
    }
}

// Registers undoableRemoveLink as the inverse, which in turn registers this method, so undo and
// redo alternate between the two. The action keeps the span alive, as it may by then be gone from
// both text and map. Without an undo manager the link is simply added.
void QVLinkManager::undoableAddLink(QVLinkSpan& span, const QString& uri)
{
    if (qv::UndoManager* undo = m_undoManager.get()) {
        qv::WeakPtr<QVLinkManager> self(this);
        qv::Ref<QVLinkSpan> kept(span);
        undo->registerUndo(this, [self, kept, uri] {
            if (QVLinkManager* manager = self.get())
                manager->undoableRemoveLink(*kept, uri);
        });
    }
    addLink(span, uri);
}

void QVLinkManager::undoableRemoveLink(QVLinkSpan& span, const QString& uri)
{
    if (qv::UndoManager* undo = m_undoManager.get()) {
        qv::WeakPtr<QVLinkManager> self(this);
        qv::Ref<QVLinkSpan> kept(span);
        undo->registerUndo(this, [self, kept, uri] {
            if (QVLinkManager* manager = self.get())
                manager->undoableAddLink(*kept, uri);
        });
    }
    removeLink(span, uri);
}

// Scans the text from the start for the first run that carries this very span object, so the
// answer stays right after edits elsewhere have moved the link. Not found when there is no storage
// or the span has left the text. The cost grows with the number of runs.
Range QVLinkManager::rangeOfLinkSpan(const QVLinkSpan& span) const
{
    if (!m_textStorage)
        return { qv::NotFound, 0 };
    const qint64 length = m_textStorage->length();
    qint64 index = 0;
    while (index < length) {
        Range run;
        const qv::Value value = m_textStorage->attribute(QVTextSpanAttributeName, index, &run, { 0, length });
        if (value.objectPointer() == &span)
            return run;
        // Moves at least one character on, so an empty run cannot keep the loop in place.
        index = std::max(run.end(), index + 1);
    }
    return { qv::NotFound, 0 };
}

// Gives a span to link runs that have none yet, judged by the run's first character, and files
// those whose resource the model knows. Runs that already have a span are passed over, and the
// existing map is not cleared.
void QVLinkManager::rebuildLinkMap()
{
    if (!m_textStorage)
        return;
    qv::TextStorage& storage = *m_textStorage;
    storage.beginEditing();
    qint64 index = 0;
    while (index < storage.length()) {
        Range run;
        const qv::Value link = storage.attribute(qv::LinkAttributeName, index, &run, { 0, storage.length() });
        if (!link.isNull() && storage.attribute(QVTextSpanAttributeName, run.location).isNull()) {
            qv::Ref<QVLinkSpan> span = qv::make<QVLinkSpan>(link);
            const QString uri = QVLinkString(link);
            if (RDFResource* resource = findResource(uri)) {
                // Text that equals the resource's title is taken as a link that follows the title;
                // text that differs is left as its writer put it.
                if (storage.string().mid(run.location, run.length) == resource->title()) {
                    span->setAutomaticallyUpdates(true);
                    span->setEditable(false);
                }
                addLink(*span, uri);
            }
            // Links to unknown targets, such as web pages, get a span as well but are not filed:
            // they have no title to follow.
            storage.addAttribute(QVTextSpanAttributeName, qv::Value(span), run);
        }
        index = std::max(run.end(), index + 1);
    }
    storage.endEditing();
}

// Finds the first note with exactly this title, or has the delegate make one, so a lookup can add
// a resource to the program's data. A null string means that neither was possible.
QString QVLinkManager::resourceURIForTitle(const QString& title)
{
    if (m_model) {
        for (const auto& resource : m_model->resourcesOfType(QVNoteClass)) {
            if (resource->title() == title)
                return resource->stringValue();
        }
    }
    if (!m_delegate)
        return QString();
    qv::RefPtr<RDFResource> made = m_delegate->makeResourceOfType(QVNoteClass);
    if (!made)
        return QString();
    made->setTitle(title);
    return made->stringValue();
}

// A null target means none was given, and the title serves as target too. Otherwise the target may
// be a web address, a resource URI or a note's title, tried in that order, while the title stays
// the text shown.
QVLinkDescription QVLinkManager::linkForTitle(const QString& title, const QString& target)
{
    QString uri;
    if (target.isNull())
        uri = title.startsWith(QLatin1String("http")) ? title : resourceURIForTitle(title);
    else if (target.startsWith(QLatin1String("http")) || findResource(target))
        uri = target;
    else
        uri = resourceURIForTitle(target);
    return { title, uri };
}

// Tells whether the typed character, not yet in the text, completes "[[" (kind 1) or "]]" (kind 2)
// at `index`. For "]" typed at 8 in "a [[T|D]", the closing bracket is at 7 and "[[" at 2: the
// link range is (2, 6), the inner range (4, 3), the target (4, 1) and the display range (6, 1).
bool QVLinkManager::isLinkForTypedCharacter(const QString& typed, qint64 index, const QString& text, QVLinkInfo* info) const
{
    QVLinkInfo found;
    if (info)
        *info = found;
    // The character before the insertion point is read below, so an index of 0 or one past the
    // text must be turned away first.
    if (index < 1 || index > text.size())
        return false;
    if (typed == QLatin1String("[") && text.at(index - 1) == u'[') {
        if (info)
            info->kind = 1;
        return true;
    }
    if (typed != QLatin1String("]") || text.at(index - 1) != u']')
        return false;
    const qint64 closing = index - 1;
    qint64 paragraphStart = closing;
    while (paragraphStart > 0 && !isParagraphSeparator(text.at(paragraphStart - 1)))
        --paragraphStart;
    // The last "[[" that ends before the "]" already typed, inside this paragraph.
    const qsizetype open = closing >= 2 ? text.lastIndexOf(QStringLiteral("[["), closing - 2) : -1;
    // A "[[" that begins before the paragraph does not count, nor does a missing one (-1).
    if (open < paragraphStart || open < 0)
        return false;
    found.kind = 2;
    found.linkRange = { open, index - open };
    found.innerRange = { open + 2, closing - (open + 2) };
    // The first bar divides target from shown text; further bars belong to the shown text.
    const qsizetype bar = text.mid(found.innerRange.location, found.innerRange.length).indexOf(u'|');
    if (bar >= 0) {
        found.targetRange = { found.innerRange.location, bar };
        found.displayRange = { found.innerRange.location + bar + 1, closing - (found.innerRange.location + bar + 1) };
    } else {
        found.targetRange = { qv::NotFound, 0 };
        found.displayRange = found.innerRange;
    }
    if (info)
        *info = found;
    return true;
}

// Gives a description for a completed "]]" alone. `info` is filled in either way, so a caller can
// still see that "[[" was typed (kind 1) when there is no link to make.
std::optional<QVLinkDescription> QVLinkManager::linkForTypedCharacter(const QString& typed, qint64 index, const QString& text, QVLinkInfo* info)
{
    QVLinkInfo found;
    if (!isLinkForTypedCharacter(typed, index, text, &found) || found.kind != 2) {
        if (info)
            *info = found;
        return std::nullopt;
    }
    if (info)
        *info = found;
    const QString title = text.mid(found.displayRange.location, found.displayRange.length).trimmed();
    const QString target = found.targetRange.location == qv::NotFound ? QString()
                                                                      : text.mid(found.targetRange.location, found.targetRange.length).trimmed();
    // "[[]]" names nothing: no item is looked up or made for an empty title.
    if (target.isEmpty() && title.isEmpty())
        return std::nullopt;
    return linkForTitle(title, target);
}

// Answers false when it has made the change itself, true to let the view go on. Completing a link
// replaces the whole bracketed text, so the typed "]" must not be inserted afterwards. A change to
// a different storage is let through untouched.
bool QVLinkManager::textViewShouldChangeTextInRange(qv::TextView& view, Range range, const QString& replacement)
{
    if (!m_textStorage || view.textStorage() != m_textStorage.get())
        return true;
    qv::TextStorage& storage = *m_textStorage;
    // Only a pure insertion can complete a link. The replacement must be the single character "]",
    // so pasting a longer text that ends in "]]" makes none.
    if (range.length == 0 && range.location > 0) {
        QVLinkInfo info;
        std::optional<QVLinkDescription> link = linkForTypedCharacter(replacement, range.location, storage.string(), &info);
        if (!link)
            return true;
        // A link needs a URL for both its values: a target that forms none leaves the typing as it is.
        const QUrl url(link->uri, QUrl::StrictMode);
        if (link->uri.isEmpty() || !url.isValid())
            return true;
        qv::Ref<QVLinkSpan> span = qv::make<QVLinkSpan>(qv::Value(url));
        span->setEditable(false);
        // Without a separate target the shown text is the title itself, so it follows later
        // renames; text written after a bar is the writer's own and stays.
        if (info.targetRange.location == qv::NotFound)
            span->setAutomaticallyUpdates(true);
        const bool filed = findResource(link->uri) != nullptr;
        if (filed)
            addLink(*span, link->uri);
        // The new text takes its look from the first character of the display part, with the two
        // link attributes put on top.
        qv::ValueDictionary attributes = storage.attributesAtIndex(std::min(info.displayRange.location, storage.length() - 1));
        attributes.insert(QVTextSpanAttributeName, qv::Value(span));
        attributes.insert(qv::LinkAttributeName, qv::Value(url));
        // Taken before the replacement: this is what undo puts back. The second "]" is not part of
        // it, as it never reached the text.
        qv::Ref<qv::AttributedString> before = storage.attributedSubstringFromRange(info.linkRange);
        const Range linked { info.linkRange.location, link->title.size() };
        m_undoManager = view.undoManager();
        if (qv::UndoManager* undo = view.undoManager()) {
            // Ends the run of typing collected so far, so that undoing the link is a step separate
            // from the typing before it.
            view.breakUndoCoalescing();
            registerLinkReplacement(*undo, qv::Ref<qv::TextStorage>(storage), QPointer<qv::TextView>(&view), linked, before,
                qv::WeakPtr<QVLinkManager>(this), span, link->uri, filed, false);
        }
        storage.replaceCharactersInRange(info.linkRange, link->title, attributes);
        view.setSelectedRange({ linked.end(), 0 });
        return false;
    }
    if (range.length > 0 && range.end() <= storage.length()) {
        // Text of automatically updating links that is deleted or typed over leaves the map.
        qint64 index = range.location;
        // A change that touches even part of such a link takes the whole span out of the map, so a
        // later rename no longer rewrites its text. The search limit is the full text, so a run
        // that begins before the range is still read to its end.
        while (index < range.end()) {
            Range run;
            const qv::Value value = storage.attribute(QVTextSpanAttributeName, index, &run, { 0, storage.length() });
            if (auto* span = value.object<QVLinkSpan>(); span && span->automaticallyUpdates())
                removeLink(*span, QVLinkString(span->link()));
            index = std::max(run.end(), index + 1);
        }
    }
    return true;
}

// Writes a changed title into the text of the links that follow it. A title set for the first
// time, with no old statement, is ignored, as are changes of other properties.
void QVLinkManager::observeStatement(const RDFStatement* oldStatement, const RDFStatement* newStatement)
{
    if (!m_delegate || !oldStatement || oldStatement->predicate != QVTitleProperty || !m_textStorage)
        return;
    const QString uri = oldStatement->subject->stringValue();
    // A copy of the list, since removeLink changes the map during the loop.
    const QList<qv::Ref<QVLinkSpan>> spans = m_linkMap.value(uri);
    for (const qv::Ref<QVLinkSpan>& span : spans) {
        if (!span->automaticallyUpdates())
            continue;
        const QString title = newStatement ? newStatement->object->stringValue() : QString();
        // With the title gone there is nothing left to follow: the span leaves the map and its
        // text stays as it is.
        if (!newStatement || title.isNull()) {
            removeLink(*span, uri);
            continue;
        }
        const Range range = rangeOfLinkSpan(*span);
        if (range.location == qv::NotFound) {
            qWarning().noquote() << QStringLiteral("%1 rangeOfLinkSpan is NSNotFound").arg(QStringLiteral("observeStatement:changedTo:"));
            continue;
        }
        if (!m_delegate->linkManagerShouldReplaceCharactersInRange(*this, range, title))
            continue;
        // The old text is copied before it is replaced and becomes the content of the undo step.
        qv::Ref<qv::AttributedString> before = m_textStorage->attributedSubstringFromRange(range);
        m_textStorage->replaceCharactersInRange(range, title);
        // The text changed under the text's undo stack: it gets a step of its own, so the steps before it
        // find the text they expect.
        if (qv::UndoManager* undo = m_undoManager.get(); undo && undo->isUndoRegistrationEnabled())
            registerSpanTextUndo(*undo, *span, before);
    }
}

// Registers a step that swaps the span's text with `text` and then registers itself again with the
// text it replaced, which gives redo. The place is looked up when the step runs, not stored,
// because other edits may have moved the link. If the span is no longer in the text, the step does
// nothing and the chain ends.
void QVLinkManager::registerSpanTextUndo(qv::UndoManager& undo, QVLinkSpan& span, const qv::Ref<qv::AttributedString>& text)
{
    qv::WeakPtr<QVLinkManager> self(this);
    qv::WeakPtr<qv::UndoManager> undoLink(&undo);
    qv::Ref<QVLinkSpan> kept(span);
    undo.registerUndo(this, [self, undoLink, kept, text] {
        QVLinkManager* manager = self.get();
        if (!manager || !manager->m_textStorage)
            return;
        const Range range = manager->rangeOfLinkSpan(*kept);
        if (range.location == qv::NotFound)
            return;
        qv::Ref<qv::AttributedString> current = manager->m_textStorage->attributedSubstringFromRange(range);
        manager->m_textStorage->replaceCharactersInRange(range, *text);
        if (qv::UndoManager* next = undoLink.get())
            manager->registerSpanTextUndo(*next, *kept, current);
    });
}

// Points links at a resource's new URI. The link is held twice, as text attribute and in the span,
// and both must change together. Spans not found in the text are skipped, which also covers a
// missing storage, so the storage can be used below.
void QVLinkManager::willMoveResourceWithURI(const QString& oldURI, const QString& newURI)
{
    // A copy, because addLink may insert a new key into the map while the loop runs.
    const QList<qv::Ref<QVLinkSpan>> spans = m_linkMap.value(oldURI);
    const QUrl url(newURI);
    for (const qv::Ref<QVLinkSpan>& span : spans) {
        const Range range = rangeOfLinkSpan(*span);
        if (range.location == qv::NotFound)
            continue;
        m_textStorage->addAttribute(qv::LinkAttributeName, qv::Value(url), range);
        span->setLink(qv::Value(url));
        addLink(*span, newURI);
    }
}

// A target known to the model goes to the delegate, and without a delegate the answer is false; it
// is not tried as a web address. Other targets are opened as web links.
bool QVLinkManager::openLink(const qv::Value& link)
{
    const QString target = QVLinkString(link);
    if (RDFResource* resource = findResource(target)) {
        if (!m_delegate)
            return false;
        m_delegate->linkManagerOpenResource(*this, *resource);
        return true;
    }
    return QVLinkOpening::openWebURL(QUrl(target, QUrl::StrictMode));
}

// Opens the link dialog as a sheet, filled from the selection; finishLinkDialog does the insertion
// when the sheet ends. A selection is described by the attributes of its first character.
void QVLinkManager::insertLinkInTextView(qv::TextView& view)
{
    const Range selection = view.rangeForUserTextChange();
    if (!m_textStorage || selection.location == qv::NotFound)
        return;
    qv::TextStorage& storage = *m_textStorage;
    QString shown;
    QString target;
    // With nothing selected, a new link follows its item's title by default. An existing span
    // keeps its own setting, and selected text without a span starts with updating off, so a
    // rename does not overwrite it.
    bool autoUpdates = true;
    if (selection.length > 0 && selection.end() <= storage.length()) {
        shown = storage.string().mid(selection.location, selection.length);
        const qv::Value spanValue = storage.attribute(QVTextSpanAttributeName, selection.location);
        if (auto* span = spanValue.object<QVLinkSpan>()) {
            target = QVLinkString(span->link());
            autoUpdates = span->automaticallyUpdates();
        } else {
            target = QVLinkString(storage.attribute(qv::LinkAttributeName, selection.location));
            autoUpdates = false;
        }
    }
    RDFResource* linked = findResource(target);
    QList<QVLinkSpanDialogController::LinkableObject> entries;
    qint64 linkedIndex = qv::NotFound;
    if (m_model) {
        for (const auto& resource : m_model->subjects()) {
            if (!LinkableClasses.contains(resource->resourceType()))
                continue;
            std::optional<QIcon> image = m_delegate ? m_delegate->linkManagerImageForResource(*this, *resource)
                                                    : std::optional<QIcon>(defaultItemImage());
            // A delegate can keep a resource out of the list by giving no image.
            if (!image)
                continue;
            // Recorded before the append, so it is the position in the filtered list and not among
            // the model's subjects.
            if (resource.ptr() == linked)
                linkedIndex = entries.size();
            entries.append({ resource->title(), *image, resource });
        }
    }
    auto* dialog = new QVLinkSpanDialogController(&view);
    m_dialog = dialog;
    dialog->setDisplayString(shown);
    dialog->setUrlString(target);
    dialog->setAutoUpdates(autoUpdates);
    dialog->setLinkableObjects(entries);
    // A web address in the target or the selected text outweighs the link type remembered from
    // last time, but only when text is selected.
    const bool web = !shown.isEmpty() && (target.startsWith(QLatin1String("http")) || shown.startsWith(QLatin1String("http")));
    const qv::Value lastType = qv::UserDefaults::standardUserDefaults().objectForKey(QVLinkControllerLastLinkType);
    if (!web && !lastType.isNull() && lastType.toInteger() != 0) {
        dialog->setLinkType(1);
        dialog->setInitialSelectedObjectIndex(linkedIndex);
    } else {
        dialog->setLinkType(0);
    }
    dialog->windowDidLoad();
    qv::WeakPtr<QVLinkManager> self(this);
    QPointer<qv::TextView> viewLink(&view);
    // The sheet ends later, when manager or view may be gone, so both are held weakly.
    qv::beginSheet(view.window(), dialog, [self, viewLink](int code) {
        QVLinkManager* manager = self.get();
        if (manager && viewLink)
            manager->finishLinkDialog(*viewLink, code);
    });
}

void QVLinkManager::finishLinkDialog(qv::TextView& view, int returnCode)
{
    QPointer<QVLinkSpanDialogController> dialog = m_dialog;
    // Cleared first, so a second call for the same sheet finds no dialog and returns.
    m_dialog = nullptr;
    if (!dialog)
        return;
    // Deletion waits for the event loop, so the dialog's values can still be read below.
    dialog->deleteLater();
    if (returnCode != 1 || !m_textStorage)
        return;
    qv::RefPtr<QVLinkSpan> span = dialog->linkSpan();
    const QString shown = dialog->displayString();
    if (!span || shown.isNull())
        return;
    qv::ValueDictionary attributes = view.typingAttributes();
    attributes.insert(QVTextSpanAttributeName, qv::Value(span));
    attributes.insert(qv::LinkAttributeName, span->link());
    const Range range = view.rangeForUserTextChange();
    // The view must agree before the text is touched; its didChangeText at the end closes the
    // change.
    if (range.location == qv::NotFound || !view.shouldChangeTextInRange(range, shown))
        return;
    m_textStorage->replaceCharactersInRange(range, shown, attributes);
    // Must be set before undoableAddLink, which registers its inverse with this manager.
    m_undoManager = view.undoManager();
    undoableAddLink(*span, QVLinkString(span->link()));
    view.setSelectedRange({ range.location + shown.size(), 0 });
    view.didChangeText();
}
