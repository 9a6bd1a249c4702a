// The markers of a text (comments, bookmarks): their table, identifiers, resources and tracking.

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVRDF/RDFConstants.h"
#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXMarkerIcon.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"

namespace {

// Fallback home for a new bookmark's resource, used by `noteNewMarker` when the project document
// offers no default container.
const QString ProjectRootContainerURI = QStringLiteral("urn:quorvel:projectItems");

} // namespace

// The colour is read from the theme at the first call and kept for the rest of the run.
qv::Ref<qv::Color> QXStyledTextObject::commentHighlightColor()
{
    // The theme's comment highlight, as a device colour of the text.
    static const qv::Ref<qv::Color> color = qv::Color::colorWithQColor(QXThemeRegistry::currentTheme().commentHighlightColor(), qv::Color::Space::DeviceRGB);
    return color;
}

QString QXStyledTextObject::markerIdentifier(const QXTextMarker& marker)
{
    return marker.identifier();
}

// Answers a working copy: callers change it and hand it to `setReferences`. An empty table is
// stored only once document attributes exist, so merely asking does not make a text without
// attributes look as if it had some.
qv::ValueDictionary QXStyledTextObject::references()
{
    const qv::Value stored = m_documentAttributes.value(QVReferencesDocumentAttribute);
    if (stored.kind() != qv::Value::Kind::Dictionary && m_hasDocumentAttributes)
        m_documentAttributes.insert(QVReferencesDocumentAttribute, qv::ValueDictionary());
    return stored.toDictionary();
}

void QXStyledTextObject::setReferences(const qv::ValueDictionary& references)
{
    m_documentAttributes.insert(QVReferencesDocumentAttribute, references);
    m_hasDocumentAttributes = true;
}

// Lists the markers the table records, in the table's order and not in text order. Values that are
// not markers are skipped.
QList<qv::Ref<QXTextMarker>> QXStyledTextObject::markers() const
{
    QList<qv::Ref<QXTextMarker>> list;
    const qv::ValueDictionary table = m_documentAttributes.value(QVReferencesDocumentAttribute).toDictionary();
    for (const auto& value : table) {
        if (auto* marker = value.object<QXTextMarker>())
            list.append(qv::Ref<QXTextMarker>(*marker));
    }
    return list;
}

qv::RefPtr<QXTextMarker> QXStyledTextObject::markerForIdentifier(const QString& identifier) const
{
    const qv::ValueDictionary table = m_documentAttributes.value(QVReferencesDocumentAttribute).toDictionary();
    return qv::RefPtr<QXTextMarker>(table.value(identifier).object<QXTextMarker>());
}

// Reads the text's attribute runs, not the table. Nothing removes duplicates here, so a marker
// whose stretch is interrupted by unmarked text is listed once for each run.
QList<qv::Ref<QXTextMarker>> QXStyledTextObject::markersInRange(qv::Range range) const
{
    QList<qv::Ref<QXTextMarker>> list;
    if (!m_textStorage)
        return list;
    const qv::Range clipped = range.clippedToLength(m_textStorage->length());
    m_textStorage->enumerateAttribute(QXTextMarkerAttributeName, clipped, 0, [&](const qv::Value& value, qv::Range, bool&) {
        if (auto* marker = value.object<QXTextMarker>())
            list.append(qv::Ref<QXTextMarker>(*marker));
    });
    return list;
}

namespace {

// Advances the counter past identifiers the table already holds: with the counter at 0 and
// "bookmark1" and "bookmark2" taken, it answers "bookmark3" and leaves the counter at 3. Because
// the counter keeps its place, an identifier handed out but not yet recorded is not handed out
// again.
QString nextIdentifier(qint64& counter, const QString& prefix, const qv::ValueDictionary& table)
{
    QString identifier;
    do
        identifier = prefix + QString::number(++counter);
    while (table.contains(identifier));
    return identifier;
}

} // namespace

QString QXStyledTextObject::uniqueBookmarkID() const
{
    return nextIdentifier(m_bookmarkCounter, QStringLiteral("bookmark"), m_documentAttributes.value(QVReferencesDocumentAttribute).toDictionary());
}

QString QXStyledTextObject::uniqueCommentID() const
{
    return nextIdentifier(m_commentCounter, QStringLiteral("comment"), m_documentAttributes.value(QVReferencesDocumentAttribute).toDictionary());
}

// Records the marker under the identifier, or removes that row when the marker is null, then
// brings the model in line. The identifier must be the marker's own: the lookup below uses the
// parameter, while `noteNewMarker` builds the URI from the marker.
void QXStyledTextObject::setMarker(const qv::RefPtr<QXTextMarker>& marker, const QString& identifier)
{
    willChangeValueForKey(Key::markers);
    qv::ValueDictionary table = references();
    if (marker)
        table.insert(identifier, marker);
    else
        table.remove(identifier);
    setReferences(table);
    didChangeValueForKey(Key::markers);

    // Without a model or base URL there is no URI to look up, so only the table changes. A marker
    // that already has a resource keeps it untouched, which makes recording the same marker twice
    // harmless to its title and summary.
    auto resource = m_model && !m_baseURL.isEmpty() ? m_model->findResource(uriForIdentifier(identifier)) : nullptr;
    if (marker && !resource)
        noteNewMarker(*marker);
    else if (!marker && resource)
        deleteResource(*resource);
}

// Makes the resource that mirrors a marker. A bookmark is titled and filed in a container; a
// comment is tied to the outline entry it stands in. Other marker types get nothing.
void QXStyledTextObject::noteNewMarker(QXTextMarker& marker)
{
    if (!m_model || m_baseURL.isEmpty())
        return;
    const QString uri = uriForIdentifier(marker.identifier());
    if (marker.textMarkerType() == QXTextMarker::Bookmark) {
        qv::RefPtr<RDFResource> container;
        if (m_document.defaultContainerForItemType)
            container = m_document.defaultContainerForItemType(QVBookmarkClass);
        if (!container)
            container = m_model->findResource(ProjectRootContainerURI);
        auto resource = m_model->createResource(uri, QVBookmarkClass);
        QString name = marker.representedObject().toString();
        if (name.isEmpty()) {
            name = qv::localizedString(QStringLiteral("New Bookmark"));
            // The default name goes back into the marker too, so that marker and resource agree.
            marker.setRepresentedObject(name);
        }
        resource->setTitle(name);
        if (container)
            container->addItem(*resource);
    } else if (marker.textMarkerType() == QXTextMarker::Comment) {
        auto resource = m_model->createResource(uri, QVAnnotationClass);
        resource->setTitle(QStringLiteral("Comment"));
        // A summary the resource already has wins over the marker's text.
        if (!marker.representedObject().isNull() && !resource->valueForProperty(QVSummaryProperty))
            resource->setValueForKey(marker.representedObject().toString(), QStringLiteral("summary"));
        if (!m_textStorage)
            return;
        // A comment whose marker is not in the text, or stands under no outline entry, keeps its
        // resource but gets no link.
        const qv::Range range = QVWPAdditions::rangeOfMarker(*m_textStorage, marker);
        if (range.location == qv::NotFound)
            return;
        auto entry = entryAt(range.location);
        if (!entry)
            return;
        if (auto entryResource = resourceForIdentifier(entry->identifier()))
            entryResource->addValue(*resource, QVRelatedResourceProperty);
    }
}

// Compares the markers at the edited place with those recorded as affected. If A and B were
// recorded and B and C are found now, C is recorded through `setMarker`, A is removed, and B is
// left alone provided the table holds it.
void QXStyledTextObject::updateMarkersInRange(qv::Range range)
{
    if (!m_textStorage)
        return;
    QVStyledTextStorage& text = *m_textStorage;
    const qint64 length = text.length();
    const qv::Range edited = range.clippedToLength(length);
    QList<qv::Ref<QXTextMarker>> found;
    auto addFound = [&](QXTextMarker* marker) {
        if (marker && std::none_of(found.cbegin(), found.cend(), [&](const auto& m) { return m.ptr() == marker; }))
            found.append(qv::Ref<QXTextMarker>(*marker));
    };

    // The neighbours count as found, so a deletion inside a marked stretch does not lose its
    // marker. If a marker covers 10 to 19 and characters 12 to 14 go, the edited range is (12, 0),
    // and the characters at 11 and 12 still carry it.
    QXTextMarker* before = edited.location > 0 ? text.attribute(QXTextMarkerAttributeName, edited.location - 1).object<QXTextMarker>() : nullptr;
    QXTextMarker* after = edited.end() < length ? text.attribute(QXTextMarkerAttributeName, edited.end()).object<QXTextMarker>() : nullptr;
    addFound(before);
    addFound(after);
    // Text typed inside a marked stretch becomes part of it.
    if (edited.length > 0 && before && before == after)
        text.addAttribute(QXTextMarkerAttributeName, qv::Ref<QXTextMarker>(*before), edited);

    // During undo or redo the comment background is left as the replay puts it.
    const bool replaying = isUndoManagerActive();
    text.enumerateAttribute(QXTextMarkerAttributeName, edited, 0, [&](const qv::Value& value, qv::Range run, bool&) {
        auto* marker = value.object<QXTextMarker>();
        if (!marker)
            return;
        if (marker->textMarkerType() == QXTextMarker::Comment && marker->textMarkerLocation() == QXTextMarker::CoversRange && !replaying) {
            if (m_commentsHidden)
                text.removeAttribute(qv::BackgroundColorAttributeName, run);
            else if (!QXMarkerIcon::isMarkerIconAt(text, run.location)) // a picture at its start is no icon
                text.addAttribute(qv::BackgroundColorAttributeName, commentHighlightColor(), run);
        }
        addFound(marker);
    });

    // A marker the table lacks is new here too: an undo puts markers back without the change check that
    // records the markers an edit affects.
    const qv::ValueDictionary table = m_documentAttributes.value(QVReferencesDocumentAttribute).toDictionary();
    QList<qv::Ref<QXTextMarker>> appeared;
    for (const auto& marker : found) {
        if (!m_affectedMarkers.contains(marker.ptr()) || !table.contains(marker->identifier()))
            appeared.append(marker);
    }
    QList<qv::Ref<QXTextMarker>> went;
    for (const auto& marker : std::as_const(m_affectedMarkerRefs)) {
        if (std::any_of(found.cbegin(), found.cend(), [&](const auto& m) { return m.ptr() == marker.ptr(); }))
            continue;
        // An undo changes the text without the change check, so the markers recorded may be an older
        // edit's: one still in the text elsewhere has not gone.
        if (replaying && QVWPAdditions::rangeOfMarker(text, marker).location != qv::NotFound)
            continue;
        went.append(marker);
    }
    // Table and resources change before the notification is posted, so its receivers already find
    // the new state.
    for (const auto& marker : appeared)
        setMarker(marker, marker->identifier());
    for (const auto& marker : went)
        setMarker(nullptr, marker->identifier());
    if (appeared.isEmpty() && went.isEmpty())
        return;
    qv::ValueArray newMarkers;
    for (const auto& marker : appeared)
        newMarkers.append(marker);
    qv::ValueArray deletedMarkers;
    for (const auto& marker : went)
        deletedMarkers.append(marker);
    qv::NotificationCenter::defaultCenter().post(QXStyledTextObjectMarkersDidChangeNotification, this,
        { { QStringLiteral("newMarkers"), newMarkers }, { QStringLiteral("deletedMarkers"), deletedMarkers } });
}

// Settles the reference table after an import: scene markers become resources of the type they
// name and leave the table, and the remaining markers get their resources.
void QXStyledTextObject::didImportObject()
{
    if (m_documentAttributes.value(QVReferencesDocumentAttribute).kind() != qv::Value::Kind::Dictionary)
        return;
    // Registration stays off until the end of the method, so any return added in between must
    // switch it on again.
    if (m_undoManager)
        m_undoManager->disableUndoRegistration();
    qv::ValueDictionary table = references();
    for (auto it = table.begin(); it != table.end();) {
        auto* marker = it.value().object<QXTextMarker>();
        if (!marker || marker->textMarkerType() != QXTextMarker::Scene) {
            ++it;
            continue;
        }
        // The represented object carries the resource's values: "resourceType" picks the type, and
        // each other non-null entry is set under its own key.
        const qv::ValueDictionary properties = marker->representedObject().toDictionary();
        const QString type = properties.value(QStringLiteral("resourceType")).toString();
        if (!type.isEmpty() && m_model && !m_baseURL.isEmpty()) {
            auto resource = m_model->createResource(uriForIdentifier(marker->identifier()), type);
            for (auto property = properties.cbegin(); property != properties.cend(); ++property) {
                if (property.key() != QStringLiteral("resourceType") && !property.value().isNull())
                    resource->setValueForKey(property.value(), property.key());
            }
        }
        // `erase` answers the next position, so only the branch that keeps a row advances the
        // iterator itself.
        it = table.erase(it);
    }
    willChangeValueForKey(Key::markers);
    setReferences(table);
    didChangeValueForKey(Key::markers);
    // The table already holds these markers, so their resources are made directly instead of
    // through `setMarker`, which would announce a change for each one.
    for (const auto& marker : markers())
        noteNewMarker(*marker);
    if (m_undoManager)
        m_undoManager->enableUndoRegistration();
}
