/*
 * Builds a style sheet from the styles file and puts its styles back into imported texts. Reading
 * first collects the style elements by identifier, then makes a QVStyle for each paragraph style
 * and keeps it both in the sheet and in a map under the same identifier. Fixing a text walks its
 * markers in order, deletes each one, remembers where a passage opened and formats the passage
 * when its end arrives, looking paragraph styles up in that map.
 */
#include "QXScrivenerStylesFile.h"

#include "QXScrivenerStyleMarkers.h"
#include "QXScrivenerXML.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"

#include <libxml/tree.h>

std::optional<QXScrivenerStylesFile> QXScrivenerStylesFile::read(const QByteArray& data)
{
    QXScrivenerXML::DocumentPtr document = QXScrivenerXML::parse(data, "Example.xml");
    if (!document)
        return std::nullopt;
    QXScrivenerStylesFile file(qv::make<QVStylesheet>());
    xmlNode* root = QXScrivenerXML::rootElement(document.get());
    for (xmlNode* child = root ? root->children : nullptr; child; child = child->next) {
        if (!QXScrivenerXML::isElementNamed(child, "Style"))
            continue;
        QXScrivenerStyle style(child);
        // A repeated identifier replaces the earlier style, so the last one in the file wins.
        file.m_styles.insert(style.identifier(), style);
    }

    qv::Ref<QVStyle> parent = QVStyle::defaultParagraphStyle();
    file.m_stylesheet->addStyle(parent);
    // The map iterates in identifier order, so the sheet receives the styles in that order and not
    // in the order of the file.
    for (auto it = file.m_styles.cbegin(); it != file.m_styles.cend(); ++it) {
        if (!it->isParagraphStyle())
            continue;
        qv::Ref<QVStyle> style = qv::make<QVStyle>();
        style->setParentStyle(parent);
        it->applyToStyle(*style);
        file.m_stylesheet->addStyle(style);
        file.m_quorvelStyles.insert(it.key(), style);
    }
    return file;
}

qv::RefPtr<QVStyle> QXScrivenerStylesFile::styleForIdentifier(const QString& identifier) const
{
    auto it = m_quorvelStyles.find(identifier);
    return it == m_quorvelStyles.end() ? nullptr : qv::RefPtr<QVStyle>(it->ptr());
}

void QXScrivenerStylesFile::fixStylesInTextStorage(qv::MutableAttributedString& text, const QStringList& stylesMap) const
{
    const QList<QXScrivenerStyleMarker> markers = QXScrivenerStyleMarkers::find(text.string());
    text.beginEditing();
    // This base layer goes on first because the passages below overwrite it; text outside them, or
    // with an unknown identifier, keeps the default style.
    if (text.length() > 0)
        text.addAttribute(QVParagraphStyleAttributeName, qv::Value(m_stylesheet->defaultParagraphStyle()), { 0, text.length() });

    std::optional<std::pair<qint64, int>> heading;
    std::optional<std::pair<qint64, int>> paragraphStyle;
    std::optional<qint64> characterStyle;
    qint64 shift = 0;
    for (const QXScrivenerStyleMarker& marker : markers) {
        // Marker ranges refer to the text before any deletion, so the length removed so far is
        // subtracted. In "<$Scr_H::2>Title<!$Scr_H::2>" the end marker is found at 16; after 11
        // characters are gone it sits at 5, and the passage is 0 to 5.
        const qint64 position = marker.range.location - shift;
        text.deleteCharactersInRange({ position, marker.range.length });
        shift += marker.range.length;
        switch (marker.kind) {
        case QXScrivenerStyleMarker::Kind::Heading:
            if (!marker.isEnd) {
                if (!heading)
                    heading = std::make_pair(position, marker.digit);
            } else if (heading) {
                const auto [start, level] = *heading;
                heading.reset();
                // A heading opened at the very end of the text has no character to carry the
                // level, and a lookup there would be out of range.
                if (start >= text.length())
                    break;
                // The level goes to the paragraphs of the passage only, also where the formatting at its
                // start runs on beyond it.
                const qv::Range passage = text.paragraphRangeForRange({ start, std::max<qint64>(position - start, 0) });
                qv::Range run;
                const qv::Value value = text.attribute(qv::ParagraphStyleAttributeName, start, &run, passage);
                const auto* current = value.object<qv::ParagraphStyle>();
                // The level goes into a copy, since the paragraph style object may be shared with
                // text outside this run.
                qv::Ref<qv::MutableParagraphStyle> copy = current ? current->mutableCopy() : qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
                copy->setHeaderLevel(level);
                text.addAttribute(qv::ParagraphStyleAttributeName, qv::Value(copy), run);
            }
            break;
        case QXScrivenerStyleMarker::Kind::ParagraphStyle:
            if (!marker.isEnd) {
                if (!paragraphStyle)
                    paragraphStyle = std::make_pair(position, marker.digit);
            } else if (paragraphStyle) {
                const auto [start, index] = *paragraphStyle;
                paragraphStyle.reset();
                // The digit may exceed the map of this text, and an empty passage has nothing to
                // style; both leave only the marker's removal.
                if (index < stylesMap.size() && position > start) {
                    if (qv::RefPtr<QVStyle> style = styleForIdentifier(stylesMap[index].trimmed()))
                        text.addAttribute(QVParagraphStyleAttributeName, qv::Value(style), { start, position - start });
                }
            }
            break;
        case QXScrivenerStyleMarker::Kind::CharacterStyle:
            if (!marker.isEnd)
                characterStyle = position;
            else
                characterStyle.reset();
            break;
        }
    }
    text.endEditing();
}
