// The mirror between a text's outline entries and the resources of the project's story model.

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QuorvelApp/model/textfile/QXTextObjectFollowers.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFContainer.h"
#include "QVRDF/RDFNote.h"
#include "QVRDF/RDFQuorvelObject.h"
#include "QVWP/storage/QVWPWordAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"

// An entry and its resource are tied together by this string alone: the file's URI, a '#', then
// the entry's identifier, so identifier "a1" in file F gives "F#a1". Resources are created and
// looked up under it and m_resourceMap is keyed by it. identifierForResource() and outlineForURI()
// take it apart again, so a change of its form has to be made in all three.
QString QXStyledTextObject::uriForIdentifier(const QString& identifier) const
{
    return fileURI() + u'#' + identifier;
}

// The container's URI is formed like that of an entry, so the identifier "outline" is taken:
// rangeOfIdentifier() reads it as the whole text.
QString QXStyledTextObject::outlineURI() const
{
    return uriForIdentifier(QStringLiteral("outline"));
}

// Made on first use, and through setOutlineResource() so that the file's resource is linked to it
// as well. Stays null without a model or a base URL, and syncOutline() then leaves the model as it
// is.
qv::RefPtr<RDFResource> QXStyledTextObject::outlineResource()
{
    if (!m_outlineResource && m_model && !m_baseURL.isEmpty())
        setOutlineResource(m_model->createResource(outlineURI(), RDFSeqClass));
    return m_outlineResource;
}

// The member is set before the early return, so a container is kept even while the text has no
// file resource to link it from, and null clears it.
void QXStyledTextObject::setOutlineResource(const qv::RefPtr<RDFResource>& container)
{
    m_outlineResource = container;
    auto file = textFileResource();
    if (!file || !container)
        return;
    // Setting the container that is already linked writes nothing to the model.
    auto present = file->valueForProperty(QVOutlineProperty);
    if (present.get() != container.get())
        file->replaceValue(present.get(), QVOutlineProperty, container.get());
}

void QXStyledTextObject::observeTitle(RDFResource& resource)
{
    // Registering twice would mirror every change twice.
    resource.removeObserver(this, QVTitleProperty);
    resource.addObserver(this, QVTitleProperty);
    // Kept apart from m_resourceMap, with a reference of its own: a resource that has lost its
    // place in the map can still be found to take the observer off.
    m_titleObserved.insert(&resource, qv::Ref<RDFResource>(resource));
}

// Goes by the resources observed, not by m_resourceMap. The leaf that syncOutline() replaces by a
// container copy, for one, is no longer in the map but still has this object as observer.
void QXStyledTextObject::stopObservingTitles()
{
    for (const auto& resource : std::as_const(m_titleObserved))
        resource->removeObserver(this, QVTitleProperty);
    m_titleObserved.clear();
}

// The old observers are taken off before the new ones are added; the other way round
// stopObservingTitles() would remove those of the new map too. The mirror counts as partial from
// here until syncOutline() has walked the text again.
void QXStyledTextObject::setResourceMap(const QHash<QString, qv::Ref<RDFResource>>& map)
{
    m_outlineMirror->setMirrorsWholeText(false);
    stopObservingTitles();
    m_resourceMap = map;
    for (const auto& resource : std::as_const(m_resourceMap))
        observeTitle(*resource);
}

// Looks in the map first, then in the model, and takes what the model has into the map, observed
// from then on. It creates nothing: null means an empty identifier, no model or an unknown URI,
// and syncOutline() answers null with createResourceForOutline().
qv::RefPtr<RDFResource> QXStyledTextObject::resourceForIdentifier(const QString& identifier)
{
    if (identifier.isEmpty() || !m_model)
        return nullptr;
    const QString uri = uriForIdentifier(identifier);
    if (auto it = m_resourceMap.constFind(uri); it != m_resourceMap.cend())
        return qv::RefPtr<RDFResource>(it.value());
    auto resource = m_model->findResource(uri);
    if (!resource)
        return nullptr;
    // An object without a resource type gets its type and, if it has no title, that of its entry.
    // This comes before observeTitle(), so that a resource not yet observed does not report the
    // copied title back. The text is searched only when the title is empty.
    if (resource->className() == QStringLiteral("RDFQuorvelObject") && resource->resourceType().isEmpty()) {
        resource->setResourceType(QVQuorvelObjectClass);
        if (resource->title().isEmpty()) {
            if (auto entry = outlineForIdentifier(identifier))
                resource->setTitle(entry->title());
        }
    }
    observeTitle(*resource);
    m_resourceMap.insert(uri, qv::Ref<RDFResource>(*resource));
    return resource;
}

// Needs a model, and an entry whose identifier and title are already set, as both are read here. A
// heading (level 1 or more) becomes a sequence that can hold items, a body entry of level 0 a
// plain object. The map then leads from the entry's URI to the new resource, in place of whatever
// it held there.
qv::Ref<RDFResource> QXStyledTextObject::createResourceForOutline(QVOutline& entry)
{
    QV_ASSERT_PARAMETER(m_model);
    const QString uri = uriForIdentifier(entry.identifier());
    auto resource = m_model->createResource(uri, entry.level() > 0 ? RDFSeqClass : QVQuorvelObjectClass);
    {
        const QXReentryGuard::Scope mirroring = m_outlineMirror->titles().enter(); // the entry already has this title
        resource->setTitle(entry.title());
    }
    observeTitle(*resource);
    m_resourceMap.insert(uri, resource);
    return resource;
}

// The way back from uriForIdentifier(): the part after '#', with percent escapes decoded. A URI
// without a fragment gives an empty string, for which resourceForIdentifier() and
// outlineForIdentifier() return null.
QString QXStyledTextObject::identifierForResource(const RDFResource& resource) const
{
    return resource.URL().fragment(QUrl::FullyDecoded);
}

// The end of the text is no valid index here, as no character stands there to carry the attribute:
// in a text of 10 characters, 9 is the last that can give an entry.
qv::RefPtr<QVOutline> QXStyledTextObject::entryAt(qint64 index) const
{
    if (!m_textStorage || index < 0 || index >= m_textStorage->length())
        return nullptr;
    return qv::RefPtr<QVOutline>(m_textStorage->attribute(QVOutlineElementAttributeName, index).object<QVOutline>());
}

// Walks the attribute's runs from the start of the text, so the cost grows with their number. If
// two entries have the same identifier, the first one is returned.
qv::RefPtr<QVOutline> QXStyledTextObject::outlineForIdentifier(const QString& identifier) const
{
    if (!m_textStorage || identifier.isEmpty())
        return nullptr;
    qv::RefPtr<QVOutline> match;
    m_textStorage->enumerateAttribute(QVOutlineElementAttributeName, qv::Range(0, m_textStorage->length()), 0,
        [&](const qv::Value& value, qv::Range run, bool& stop) {
            auto* entry = value.object<QVOutline>();
            if (!entry)
                return;
            // Each entry passed gets its present range, and so does the one returned;
            // observeStatement() relies on that to find the title in the text. Entries after the
            // match keep the range they had.
            entry->setRange(run);
            if (entry->identifier() == identifier) {
                match = qv::RefPtr<QVOutline>(entry);
                stop = true;
            }
        });
    return match;
}

// The prefix includes the '#', so URIs of other files and the bare file URI give null.
qv::RefPtr<QVOutline> QXStyledTextObject::outlineForURI(const QString& uri) const
{
    const QString prefix = fileURI() + QLatin1Char('#');
    if (!uri.startsWith(prefix))
        return nullptr;
    return outlineForIdentifier(uri.mid(prefix.size()));
}

qv::RefPtr<QVOutline> QXStyledTextObject::outlineForResource(const RDFResource& resource) const
{
    return outlineForURI(resource.stringValue());
}

// Zero is also the level of a body entry, so a caller cannot tell from it whether the resource has
// an entry at all.
qint64 QXStyledTextObject::outlineLevelForResource(const RDFResource& resource) const
{
    auto entry = outlineForResource(resource);
    return entry ? entry->level() : 0;
}

QList<qv::Ref<QVOutline>> QXStyledTextObject::outlineItems() const
{
    return m_textStorage ? QVOutlineController::outlineItemsOfText(*m_textStorage) : QList<qv::Ref<QVOutline>>();
}

// The list is dropped; the call is made for the ranges the entries have after it, which
// syncOutline() also reads straight after outlineItems().
void QXStyledTextObject::ensureEntryRanges() const
{
    outlineItems();
}

void QXStyledTextObject::beginEditing()
{
    m_outlineMirror->batch().begin();
}

// syncOutline() does nothing while a batch is active, so the edits made between beginEditing() and
// here lead to one rebuild, run when end() reports that it is due.
void QXStyledTextObject::endEditing()
{
    if (m_outlineMirror->batch().end())
        syncOutline();
}

// Rebuilds the item lists from the text in one pass, with a stack of open headings. For entries A
// (level 1), B (2), s (0) and C (1): A opens under the root, B under A, s is listed in B, then C
// closes B and A and opens under the root. The result is root {A, C}, A {B}, B {s}. Items the text
// no longer has are deleted after the walk, when every entry has been seen.
void QXStyledTextObject::syncOutline()
{
    if (m_outlineMirror->batch().active() || !m_textStorage)
        return;
    auto note = textFileNote();
    if (!note)
        return;
    auto container = outlineResource();
    if (!container)
        return;

    // With the outline shown, the file itself holds the top items; otherwise the outline container
    // does.
    qv::Ref<RDFResource> root = note->showOutline() ? qv::Ref<RDFResource>(*note) : qv::Ref<RDFResource>(*container);
    // The items the outline held at its top before, under the file or under the outline container (the
    // other may still hold them from before the file's outline was shown or hidden).
    RDFResourceList oldItems = note->items() + container->items();
    // These three lists are one stack and must be pushed and popped together. The root at the
    // bottom stays open until the walk is over, so last() can always be used in it.
    QList<qv::Ref<RDFResource>> containers { root };
    QList<RDFResourceList> itemLists { RDFResourceList() };
    // The root has no entry in the text; this blank one gathers the words of the whole text for
    // it.
    QList<qv::Ref<QVOutline>> entries { qv::make<QVOutline>() };
    RDFResourceList used;
    qint64 order = 0;
    bool changed = false;

    // Pops the innermost container, writes its items and word count, and passes the count on to
    // the one around it. A heading of 4 words over sections of 100 and 50 is written with 154, and
    // 154 is added to its parent.
    auto closeContainer = [&] {
        const qv::Ref<RDFResource> top = containers.takeLast();
        const RDFResourceList items = itemLists.takeLast();
        const qv::Ref<QVOutline> entry = entries.takeLast();
        // Only a list that differs is written, so a sync after plain typing does not touch the
        // items in the model.
        if (!qv::sameObjects(top->items(), items)) {
            top->setItems(items);
            changed = true;
        }
        setWordCount(entry->wordCountIncludingChildren(), top.ptr());
        if (!entries.isEmpty())
            entries.last()->setWordCountIncludingChildren(entries.last()->wordCountIncludingChildren() + entry->wordCountIncludingChildren());
    };

    const QList<qv::Ref<QVOutline>> runs = outlineItems();
    for (const auto& entry : runs) {
        const qv::Range run = entry->range();
        // The identifier has to be there before the lookup, since the resource's URI is made from
        // it.
        if (entry->identifier().isEmpty())
            entry->setIdentifier(uniqueID());
        qv::RefPtr<RDFResource> found = resourceForIdentifier(entry->identifier());
        qv::Ref<RDFResource> resource = found ? qv::Ref<RDFResource>(*found) : createResourceForOutline(*entry);
        // Counting words is put off until the entry asks for it; a count of zero is taken as not
        // yet counted. Only leaves are written here, as a container gets its total when it is
        // closed.
        if (entry->wordCount() == 0 || entry->wordCountNeedsUpdate()) {
            entry->setWordCount(QVWPAdditions::wordsInRange(*m_textStorage, run));
            entry->setWordCountNeedsUpdate(false);
            if (resource->isLeaf())
                setWordCount(entry->wordCount(), resource.ptr());
        }
        // Back to the entry's own words before its children add theirs; otherwise the total of the
        // last sync would be counted in again.
        entry->setWordCountIncludingChildren(entry->wordCount());

        const qint64 level = entry->level();
        if (level >= 1) {
            if (!resource->isContainer()) {
                // An older project kept this heading as a leaf: a container copy takes its place.
                oldItems.append(resource);
                resource = containerizeResource(*resource);
                // The copy has a generated URI, so it is this map entry that makes
                // resourceForIdentifier() return the copy and not the old leaf.
                m_resourceMap.insert(uriForIdentifier(entry->identifier()), resource);
                observeTitle(*resource);
            }
            // Closes every open heading of the same or a deeper level. With the root and levels 1,
            // 2 and 3 open (size 4), a new level 2 closes two and leaves the root and level 1. The
            // level is at least 1 here, so the root is not closed.
            while (containers.size() > level)
                closeContainer();
            // The heading goes into its parent's list before its own list is pushed; after that,
            // last() would be the heading's own.
            itemLists.last().append(resource);
            used.append(resource);
            containers.append(resource);
            itemLists.append(RDFResourceList());
            entries.append(entry);
            // What the heading held before is looked over as well, also after a sibling heading: an
            // item that left the text is deleted here, not left behind without a parent.
            oldItems += resource->items();
        } else {
            if (!m_shouldHideBodyTextEntriesInOutline)
                itemLists.last().append(resource);
            // Counted as used even when hidden from the outline, or it would be deleted below as
            // gone from the text.
            used.append(resource);
            // Each sync numbers every body entry again; most keep their number.
            if (auto* object = dynamic_cast<RDFQuorvelObject*>(resource.ptr()); object && !object->storesOrder(order))
                object->setOrder(order);
            // Headings take no number: the order runs through the body entries of the whole text,
            // across headings.
            ++order;
            entries.last()->setWordCountIncludingChildren(entries.last()->wordCountIncludingChildren() + entry->wordCountIncludingChildren());
        }
    }
    // Closes what is still open, from the innermost out. The root comes last, when the totals of
    // all its headings have reached it.
    while (!containers.isEmpty())
        closeContainer();

    if (m_outlineMirror->mayDeleteStaleItems()) {
        RDFResourceList stale;
        // The file and the container may both have held an item, so it can be in oldItems twice;
        // it is taken once. Items are compared by identity, not by URI.
        for (const auto& item : std::as_const(oldItems)) {
            const bool inUse = std::any_of(used.cbegin(), used.cend(), [&](const auto& u) { return u.ptr() == item.ptr(); });
            const bool listed = std::any_of(stale.cbegin(), stale.cend(), [&](const auto& s) { return s.ptr() == item.ptr(); });
            if (!inUse && !listed)
                stale.append(item);
        }
        // The items in use are passed along because a heading that is gone may still list items
        // that now stand under another one.
        if (!stale.isEmpty())
            recursiveDeleteResources(stale, used);
    }
    if (changed)
        note->updateCountOfDescendents();
    // Reached only after a full walk; the early returns above leave the flag as it was.
    m_outlineMirror->setMirrorsWholeText(true);
}

// Each item after the items inside it; the walk keeps its own stack, for an outline read from a file may
// be as deep as the file is long.
void QXStyledTextObject::recursiveGatherItemsInContainer(const RDFResource& container, RDFResourceList& array)
{
    struct Level {
        const RDFResource* container;
        qv::RefPtr<RDFResource> item; // the container as an item of the one above; null at the top
        qsizetype next;
    };
    QList<Level> stack { { &container, nullptr, 0 } };
    while (!stack.isEmpty()) {
        // A reference into the stack: it must not be used after the append below, which may move
        // the elements. That is why next is stepped first.
        Level& level = stack.last();
        if (level.next < level.container->itemCount()) {
            const qv::Ref<RDFResource> item = level.container->items()[level.next++];
            stack.append({ item.ptr(), item, 0 });
            continue;
        }
        // Copied out before the level it belongs to is removed. For a container holding A, with B
        // and C inside A, the order is B, C, A; the container itself is not added.
        const qv::RefPtr<RDFResource> done = level.item;
        stack.removeLast();
        if (done)
            array.append(qv::Ref<RDFResource>(*done));
    }
}

void QXStyledTextObject::recursiveDeleteResources(const RDFResourceList& resources, const RDFResourceList& inUse)
{
    RDFResourceList gathered;
    for (const auto& resource : resources) {
        recursiveGatherItemsInContainer(*resource, gathered);
        // The gathering leaves out the resource it starts from, so it is added here, after its
        // contents.
        gathered.append(resource);
    }
    // Each resource once (an item may be listed under two containers), none that is still in use.
    QSet<const RDFResource*> skip;
    for (const auto& used : inUse)
        skip.insert(used.ptr());
    RDFResourceList doomed;
    for (const auto& resource : std::as_const(gathered)) {
        if (!skip.contains(resource.ptr())) {
            skip.insert(resource.ptr());
            doomed.append(resource);
        }
    }
    if (doomed.isEmpty())
        return;
    // What the rebuild ending an undo or redo deletes belongs to that step, which the other direction
    // takes back: the project's parts are not told to let go of it (a text view would make its typing a
    // new item, left behind when Redo brings the old one back).
    if (!isUndoManagerActive()) {
        qv::ValueArray list;
        for (const auto& resource : doomed)
            list.append(resource);
        qv::NotificationCenter::defaultCenter().post(QXWillEmptyProjectTrash, this, { { QStringLiteral("resources"), list } });
        if (m_document.willDeleteResources)
            m_document.willDeleteResources(doomed);
    }
    // Comes after the notification and the callback, so those who are told still find the
    // resources in the model.
    for (const auto& resource : doomed)
        deleteResource(*resource);
}

// The statements that the model hands back are kept in the undo action, for undeleteResource() to
// put back. That method registers a deletion in turn, and so undo and redo alternate. A resource
// without a model is left alone.
void QXStyledTextObject::deleteResource(RDFResource& resource)
{
    RDFModel* model = resource.model();
    if (!model)
        return;
    const RDFStatementList statements = model->deleteResource(resource);
    // Undo actions hold the text object weakly: it holds the undo manager.
    if (m_undoManager) {
        m_undoManager->registerUndo(this, [weakSelf = qv::WeakPtr<QXStyledTextObject>(this), target = qv::Ref<RDFResource>(resource), statements] {
            if (const qv::RefPtr<QXStyledTextObject> self = weakSelf.strong())
                self->undeleteResource(*target, statements);
        });
    }
}

void QXStyledTextObject::undeleteResource(RDFResource& resource, const RDFStatementList& statements)
{
    if (m_undoManager) {
        m_undoManager->registerUndo(this, [weakSelf = qv::WeakPtr<QXStyledTextObject>(this), target = qv::Ref<RDFResource>(resource)] {
            if (const qv::RefPtr<QXStyledTextObject> self = weakSelf.strong())
                self->deleteResource(*target);
        });
    }
    RDFModel* model = resource.model();
    if (!model)
        return;
    // The same undo may have put the item's marker back in the text first, and the marker tracking made
    // its item afresh (at the end of its container, with a new title): the item's former statements take
    // the place of those, or the item would be held twice.
    if (model->findResource(resource.stringValue()).get() == &resource)
        model->deleteResource(resource);
    model->addStatements(statements);
}

// The resource must belong to a model. The new sequence has its own type, so the old type
// statement is left out; members are added again as items, everything else is copied as it stands.
// The old resource is not changed: syncOutline() puts it among the old items, where it counts as
// stale.
qv::Ref<RDFResource> QXStyledTextObject::containerizeResource(RDFResource& resource)
{
    RDFModel& model = *resource.model();
    auto copy = model.createResource(RDFResource::uniqueIDForType(RDFSeqClass), RDFSeqClass);
    for (const auto& statement : resource.statements()) {
        if (statement.predicate == RDFTypeProperty)
            continue;
        if (statement.isMembership()) {
            if (auto* item = dynamic_cast<RDFResource*>(statement.object.ptr()))
                copy->addItem(*item);
        } else {
            copy->addValue(*statement.object, statement.predicate);
        }
    }
    return copy;
}

// Searches by value, since a container copy is filed under its entry's URI and not its own.
// Without this the map would go on returning the deleted resource.
void QXStyledTextObject::willDeleteResource(RDFResource& resource)
{
    m_outlineMirror->setMirrorsWholeText(false);
    for (auto it = m_resourceMap.begin(); it != m_resourceMap.end();) {
        if (it.value().ptr() == &resource)
            it = m_resourceMap.erase(it);
        else
            ++it;
    }
}

// ---- Names of levels ----

QString QXStyledTextObject::sectionLabel()
{
    const qv::ValueArray levels = outlineTemplate();
    if (levels.isEmpty())
        return qv::localizedString(QStringLiteral("Section"));
    // The template is indexed by level, so its first element names level 0, the body sections.
    return levels.first().toDictionary().value(QStringLiteral("displayName")).toString();
}

// With the display name "Chapter" at level 1 this gives "Untitled Chapter"; a level outside the
// template gives just "Untitled".
QString QXStyledTextObject::nameForHeaderLevel(qint64 level)
{
    const qv::ValueArray levels = outlineTemplate();
    if (level < 0 || level >= levels.size())
        return qv::localizedString(QStringLiteral("Untitled"));
    return QStringLiteral("%1 %2").arg(qv::localizedString(QStringLiteral("Untitled")),
        levels.at(level).toDictionary().value(QStringLiteral("displayName")).toString());
}

QString QXStyledTextObject::defaultNameForLevel(qint64 level)
{
    const qv::ValueArray levels = outlineTemplate();
    if (level >= 0 && level < levels.size())
        return levels.at(level).toDictionary().value(QStringLiteral("displayName")).toString();
    // Reached for level 0 only when the template is empty, where sectionLabel() gives the general
    // word. With a template of three levels (0 to 2), level 4 becomes "Heading 4".
    if (level == 0)
        return sectionLabel();
    return QStringLiteral("%1 %2").arg(qv::localizedString(QStringLiteral("Heading"))).arg(level);
}

// ---- Outline-controller delegate ----

qv::Ref<QVOutline> QXStyledTextObject::entryWithRange(qv::Range range, qint64 level)
{
    auto entry = QVOutline::entryWithRange(range, level);
    entry->setIdentifier(uniqueID());
    entry->setTitle(nameForHeaderLevel(level));
    // A body entry gets its resource at once; a heading gets one in the next syncOutline().
    // Identifier and title are set before, as the resource takes both.
    if (level == 0 && m_model && !m_baseURL.isEmpty())
        createResourceForOutline(*entry);
    return entry;
}

// Passes a new title from the text on to the resource. The guard stops the circle: the resource
// reports the change to observeStatement(), which would write it into the text again. While a
// title is being mirrored the answer is no.
bool QXStyledTextObject::shouldSetTitleOfEntry(QVOutlineController&, QVOutline& entry, const QString& title)
{
    if (m_outlineMirror->titles().active())
        return false;
    const QXReentryGuard::Scope mirroring = m_outlineMirror->titles().enter();
    if (auto resource = resourceForIdentifier(entry.identifier()))
        resource->setTitle(title);
    return true;
}

bool QXStyledTextObject::styleStartsSection(const QVStyle* style)
{
    if (!style || style->headerLevel() != 0)
        return false;
    return style->styleName() == QStringLiteral("Scene_20_Heading") || style->styleName() == QStringLiteral("Section_20_Title");
}

// The range must hold the separator and nothing else: with a separator of 3 characters, a range of
// 4 that takes in the line break does not match.
bool QXStyledTextObject::paragraphEndsSection(qv::Range paragraphRange, const QVStyle*)
{
    const QString separator = sectionSeparator();
    if (separator.isEmpty() || !m_textStorage || paragraphRange.length != separator.size() || paragraphRange.end() > m_textStorage->length())
        return false;
    return m_textStorage->string().mid(paragraphRange.location, paragraphRange.length) == separator;
}

// ---- Titles from the model ----

void QXStyledTextObject::observeStatement(const RDFStatement* oldStatement, const RDFStatement* newStatement)
{
    if (m_outlineMirror->titles().active())
        return;
    // With only a new statement the title was added, with only an old one it was removed, with
    // both it was replaced.
    const RDFStatement* statement = newStatement ? newStatement : oldStatement;
    if (!statement || statement->predicate != QVTitleProperty)
        return;
    if (oldStatement && oldStatement->predicate != QVTitleProperty)
        return;
    if (m_outlineResource && statement->subject.ptr() == m_outlineResource.get())
        return;
    auto entry = outlineForResource(*statement->subject);
    if (!entry)
        return;

    const QXReentryGuard::Scope mirroring = m_outlineMirror->titles().enter();
    const std::optional<QString> newTitle = newStatement ? std::optional<QString>(newStatement->object->stringValue()) : std::nullopt;
    const std::optional<QString> oldTitle = oldStatement ? std::optional<QString>(oldStatement->object->stringValue()) : std::nullopt;
    // No title and an empty title are different here, so removing an empty title still passes.
    if (newTitle != oldTitle) {
        // The text of a heading is its title, so a rename has to change the text; in a screenplay
        // that goes for level 0 too. Other body entries only have the title set on the entry.
        if (m_textStorage && (entry->level() > 0 || isScreenplay())) {
            const qint64 start = entry->range().location;
            // Cut to what is left of the text. Renaming "One" to "Three" replaces 3 characters at
            // the start of the entry and passes a change of 2 to the word counts.
            const qint64 length = std::min<qint64>(oldTitle.value_or(QString()).size(), m_textStorage->length() - start);
            if (start >= 0 && start <= m_textStorage->length()) {
                const QString title = newTitle.value_or(QString());
                {
                    const QXReentryGuard::Scope ownEdit = m_pipeline->internalUpdate().enter();
                    // The new title takes over the attributes of the character it replaces, the
                    // outline entry among them, so the paragraph still belongs to the same entry.
                    const qv::ValueDictionary attributes = start < m_textStorage->length() ? m_textStorage->attributesAtIndex(start) : qv::ValueDictionary();
                    m_textStorage->replaceCharactersInRange(qv::Range(start, std::max<qint64>(length, 0)), title, attributes);
                }
                // The heading's words count as the text's others do: the project's total follows the
                // rename at once, not at the next edit of the text.
                m_wordCounts->didProcessEditing({ *m_textStorage, qv::Range(start, title.size()), title.size() - std::max<qint64>(length, 0) });
            }
        }
        entry->setTitle(newTitle.value_or(QString()));
    }
}
