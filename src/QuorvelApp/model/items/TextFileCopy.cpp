/*
 * Writes a styled text out as flat ODF in which comments and bookmarks are renamed. It works on a
 * mutable copy of the storage and on its own dictionary of the document attributes, and puts the
 * new markers into both. One map from old marker to new serves the runs and the reference table
 * alike, so a marker found in both places ends up as the same new object.
 */
#include "QuorvelApp/model/items/TextFileCopy.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "platform/text/MutableAttributedString.h"

#include <QHash>

namespace TextFileCopy {

std::optional<QByteArray> dataWithFreshMarkerIdentifiers(QXStyledTextObject& text)
{
    // Comes before the storage and the attributes are read, so that anything it changes in them is
    // part of the copy.
    text.willWriteToFile();
    if (!text.textStorage())
        return std::nullopt;
    qv::Ref<qv::MutableAttributedString> copy = text.textStorage()->mutableCopy();
    qv::ValueDictionary attributes = text.documentAttributes();

    // One new marker per marker object, however many runs and table entries name it.
    QHash<const QXTextMarker*, qv::Value> renamed;
    auto freshMarker = [&](const QXTextMarker& marker) -> qv::Value {
        if (auto it = renamed.constFind(&marker); it != renamed.cend())
            return it.value();
        QString identifier;
        if (marker.textMarkerType() == QXTextMarker::Bookmark)
            identifier = text.uniqueBookmarkID();
        else if (marker.textMarkerType() == QXTextMarker::Comment)
            identifier = text.uniqueCommentID();
        // Stays null for other marker types, which means "keep the old marker". The null is
        // remembered too.
        qv::Value value;
        if (!identifier.isEmpty()) {
            qv::Ref<QXTextMarker> fresh = marker.copy();
            fresh->setIdentifier(identifier);
            value = qv::Value(fresh);
        }
        renamed.insert(&marker, value);
        return value;
    };

    // Collected first and applied after the enumeration, so the attribute is not changed while it
    // is being walked.
    QList<std::pair<qv::Range, qv::Value>> runs;
    copy->enumerateAttribute(QXTextMarkerAttributeName, qv::Range(0, copy->length()), 0, [&](const qv::Value& value, qv::Range run, bool&) {
        if (const auto* marker = value.object<QXTextMarker>()) {
            if (qv::Value fresh = freshMarker(*marker); !fresh.isNull())
                runs.append({ run, fresh });
        }
    });
    for (const auto& [run, value] : std::as_const(runs))
        copy->addAttribute(QXTextMarkerAttributeName, value, run);

    // The table is keyed by identifier, so a renamed marker moves to its new key. Entries that
    // keep their marker, or hold none, keep their key.
    qv::ValueDictionary references;
    const qv::ValueDictionary table = attributes.value(QVReferencesDocumentAttribute).toDictionary();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const auto* marker = it.value().object<QXTextMarker>();
        const qv::Value fresh = marker ? freshMarker(*marker) : qv::Value();
        if (fresh.isNull())
            references.insert(it.key(), it.value());
        else
            references.insert(fresh.object<QXTextMarker>()->identifier(), fresh);
    }
    // A text that had no table gets none, rather than an empty one.
    if (attributes.contains(QVReferencesDocumentAttribute))
        attributes.insert(QVReferencesDocumentAttribute, references);

    return OpenDocAdditions::ODFFromRange(*copy, qv::Range(0, copy->length()), attributes);
}

} // namespace TextFileCopy
