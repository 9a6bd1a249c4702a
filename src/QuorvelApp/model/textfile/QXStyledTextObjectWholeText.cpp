// Operations on the whole text: appending another text object (files being merged) and giving the text
// a new style sheet by a map from present styles to new ones.

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QuorvelApp/model/textfile/QXTextObjectFollowers.h"

#include "QVRDF/RDFConstants.h"
#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/Exception.h"

#include <QHash>

namespace {

// Gives every run of `name` in `text` the value that `replace` makes for it; one replacement per
// distinct value, so a value spread over several runs stays one object.
template<typename T, typename Replace>
void replaceObjects(qv::MutableAttributedString& text, const QString& name, Replace&& replace)
{
    QHash<const T*, qv::Value> replacements;
    QList<std::pair<qv::Range, qv::Value>> runs;
    text.enumerateAttribute(name, qv::Range(0, text.length()), 0, [&](const qv::Value& value, qv::Range run, bool&) {
        const T* object = value.object<T>();
        if (!object)
            return;
        auto it = replacements.constFind(object);
        if (it == replacements.cend())
            it = replacements.insert(object, replace(*object));
        if (!it.value().isNull())
            runs.append({ run, it.value() });
    });
    for (const auto& [run, value] : std::as_const(runs))
        text.addAttribute(name, value, run);
}

} // namespace

void QXStyledTextObject::appendStyledTextObject(QXStyledTextObject& other)
{
    QV_ASSERT_PARAMETER(&other != this);
    if (!m_textStorage || !other.textStorage())
        return;
    const qint64 start = m_textStorage->length();
    qv::Ref<qv::MutableAttributedString> appended = other.textStorage()->mutableCopy();

    // Styles: the other text's styles in use come into this sheet; each run takes the style standing
    // for its former one here, or the default paragraph style.
    if (QVStylesheet* sheet = stylesheet()) {
        const qv::ValueDictionary map = sheet->importStyles(QVWPAdditions::stylesInUse(*appended), false);
        const qv::Ref<QVStyle> fallback = sheet->defaultParagraphStyle();
        replaceObjects<QVStyle>(*appended, QVParagraphStyleAttributeName, [&](const QVStyle& style) {
            const qv::Value mapped = map.value(style.styleName());
            return mapped.object<QVStyle>() ? mapped : qv::Value(fallback);
        });
    }

    // Entries and markers are copied: the other text keeps its own, which its resources and its file
    // still name. An entry whose identifier this text already uses (a text merged with its duplicate)
    // gets a new one, or the two would share one resource.
    QSet<QString> identifiersInUse;
    for (const auto& entry : outlineItems())
        identifiersInUse.insert(entry->identifier());
    QHash<QString, QString> sourceIdentifiers; // identifier here -> identifier in the other text
    replaceObjects<QVOutline>(*appended, QVOutlineElementAttributeName, [&](const QVOutline& entry) {
        auto copy = QVOutline::entryWithRange(entry.range(), entry.level());
        const QString identifier = identifiersInUse.contains(entry.identifier()) ? uniqueID() : entry.identifier();
        sourceIdentifiers.insert(identifier, entry.identifier());
        copy->setIdentifier(identifier);
        copy->setTitle(entry.title());
        copy->setTextTransform(entry.textTransform());
        return qv::Value(copy);
    });
    QList<qv::Ref<QXTextMarker>> newMarkers;
    replaceObjects<QXTextMarker>(*appended, QXTextMarkerAttributeName, [&](const QXTextMarker& marker) {
        QString identifier;
        if (marker.textMarkerType() == QXTextMarker::Bookmark)
            identifier = uniqueBookmarkID();
        else if (marker.textMarkerType() == QXTextMarker::Comment)
            identifier = uniqueCommentID();
        else
            return qv::Value(); // reference marks and scene markers stay as they are
        auto copy = marker.copy();
        copy->setIdentifier(identifier);
        newMarkers.append(copy);
        return qv::Value(copy);
    });

    // One outline rebuild at the end, once the resources carry the other text's titles.
    beginEditing();
    try {
        m_textStorage->beginEditing();
        m_textStorage->appendAttributedString(*appended);
        m_textStorage->endEditing();

        for (const auto& entry : QVWPAdditions::outlineEntriesInRange(*m_textStorage, qv::Range(start, m_textStorage->length() - start))) {
            auto source = other.resourceForIdentifier(sourceIdentifiers.value(entry->identifier()));
            if (!source || !m_model || m_baseURL.isEmpty())
                continue;
            qv::RefPtr<RDFResource> resource = resourceForIdentifier(entry->identifier());
            if (!resource)
                resource = createResourceForOutline(*entry);
            {
                const QXReentryGuard::Scope mirroring = m_outlineMirror->titles().enter(); // the entry already has its title
                resource->setTitle(source->title());
            }
            const qv::Value summary = source->valueForKey(QStringLiteral("summary"));
            if (!summary.isNull())
                resource->setValueForKey(summary, QStringLiteral("summary"));
        }
        for (const auto& marker : std::as_const(newMarkers)) {
            if (!markerForIdentifier(marker->identifier()))
                setMarker(marker, marker->identifier());
        }
    } catch (...) {
        endEditing();
        throw;
    }
    endEditing();
}

void QXStyledTextObject::replaceStylesheet(const qv::Ref<QVStylesheet>& newSheet, const qv::ValueArray& stylesMap)
{
    QVStylesheet* present = stylesheet();
    QVMasterPage* master = masterPage();
    using Getter = const QVMasterPage::Text& (QVMasterPage::*)() const;
    using Setter = void (QVMasterPage::*)(QVMasterPage::Text);
    static const std::pair<Getter, Setter> pageTexts[] = {
        { &QVMasterPage::header, &QVMasterPage::setHeader },
        { &QVMasterPage::footer, &QVMasterPage::setFooter },
        { &QVMasterPage::firstHeader, &QVMasterPage::setFirstHeader },
        { &QVMasterPage::firstFooter, &QVMasterPage::setFirstFooter },
        { &QVMasterPage::leftHeader, &QVMasterPage::setLeftHeader },
        { &QVMasterPage::leftFooter, &QVMasterPage::setLeftFooter },
    };

    for (const auto& row : stylesMap) {
        const qv::ValueDictionary names = row.toDictionary();
        auto from = present ? present->styleForDisplayName(names.value(QXStyleMapCurrentStyleKey).toString()) : nullptr;
        auto to = newSheet->styleForDisplayName(names.value(QXStyleMapReplacementStyleKey).toString());
        if (!from || !to)
            continue;
        if (m_textStorage)
            QVWPAdditions::convertTextWithStyle(*m_textStorage, *from, *to, qv::Range(0, m_textStorage->length()));
        if (!master)
            continue;
        for (const auto& [get, set] : pageTexts) {
            const QVMasterPage::Text& text = (master->*get)();
            if (!text)
                continue;
            auto copy = qv::make<qv::TextStorage>(*text);
            QVWPAdditions::convertTextWithStyle(*copy, *from, *to, qv::Range(0, copy->length()));
            (master->*set)(copy);
        }
    }

    qv::ValueDictionary attributes = m_documentAttributes;
    attributes.insert(QVStylesheetDocumentAttribute, newSheet);
    setDocumentAttributes(attributes);
}
