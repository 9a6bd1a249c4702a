/*
 * Gives the paragraphs of a list's items their text list and indents. In the flow, the list is
 * applied once its items are in the storage, and again when a list already inserted is reflowed;
 * text built outside the flow gets it in innerAttributedString(). All of these go through
 * applyListToFlow(), which skips runs that already hold this list, so applying it twice adds
 * nothing.
 */
#include "QVAppKit/editors/sheets/QVListElement.h"

#include "QVAppKit/editors/sheets/QVParagraphStyleRuns.h"
#include "QVAppKit/editors/sheets/QVXMLStorageSupport.h"

#include "platform/foundation/Exception.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextTab.h"

#include <QtDebug>

namespace {
constexpr double LevelIndent = 36;
constexpr double MarkerOffset = 11;
}

QVListElement::QVListElement(xmlNodePtr node)
    : QVXMLStorageElement(node)
{
}

// Created on first use and then kept: applyListToFlow() recognises its list by identity, so a new
// object per call would add the list to the same paragraphs again.
const qv::Ref<qv::TextList>& QVListElement::textList()
{
    if (!m_textList)
        m_textList = qv::TextList::create(localName() == QStringLiteral("ol") ? QStringLiteral("{decimal}") : QStringLiteral("{disc}"));
    return *m_textList;
}

qint64 QVListElement::listLevel() const
{
    qint64 level = 0;
    // The list itself is not counted, so an outermost list has level 0 and a list inside one of
    // its items level 1.
    for (qv::RefPtr<QVXMLNode> node = parentNode(); node; node = node->parentNode()) {
        if (QVXMLStorageSupport::elementAs<QVListElement>(node.get()))
            ++level;
    }
    return level;
}

QString QVListElement::beforeContent()
{
    return m_hasBeforeContent ? QStringLiteral("\n") : QString();
}

qint64 QVListElement::insertBeforeContentIntoFlow(qv::MutableAttributedString& storage, qint64 location)
{
    return QVXMLStorageSupport::startParagraphInFlow(*this, storage, location, m_hasBeforeContent);
}

qint64 QVListElement::insertAfterContentIntoFlow(qv::MutableAttributedString& storage, qint64 location)
{
    // With a range starting at 20, a before content of 1 character and `location` 50, the items
    // are { 21, 29 }.
    const qint64 start = QVXMLStorageSupport::rangeInFlow(*this).location + beforeContentLength();
    const qv::Range items { start, location - start };
    const qv::Range paragraphs = storage.paragraphRangeForRange(items);
    if (paragraphs.location != items.location || paragraphs.length != items.length) {
        const QString text = storage.string();
        qWarning().noquote() << QStringLiteral("WARNING: %1 not aligned at the start of a pragraph").arg(localName());
        qWarning().noquote() << QStringLiteral("curRange %1").arg(text.mid(items.location, items.length));
        qWarning().noquote() << QStringLiteral("paraRange %1").arg(text.mid(paragraphs.location, paragraphs.length));
    }
    // Whole paragraphs get the list even when the items are misaligned. Only attributes change, so
    // `location` is still the end.
    applyListToFlow(storage, paragraphs);
    return location;
}

qint64 QVListElement::reflowEnd(qv::MutableAttributedString& storage, qint64 location)
{
    // A list this reflow inserts took its list with its after content, over the same paragraphs.
    const bool wasInserted = isInserted();
    const qint64 end = QVXMLStorageElement::reflowEnd(storage, location);
    if (wasInserted)
        applyListToFlow(storage, range());
    return end;
}

qv::RefPtr<qv::AttributedString> QVListElement::innerAttributedString()
{
    qv::RefPtr<qv::AttributedString> inner = QVXMLStorageElement::innerAttributedString();
    if (!inner)
        return nullptr;
    qv::Ref<qv::MutableAttributedString> result = inner->mutableCopy();
    applyListToFlow(*result, { 0, result->length() });
    return qv::RefPtr<qv::AttributedString>(result);
}

void QVListElement::applyListToFlow(qv::MutableAttributedString& text, qv::Range range)
{
    const qv::Ref<qv::TextList>& list = textList();
    const double level = double(listLevel());
    QVParagraphStyleRuns::change(text, range, [&](const qv::ParagraphStyle* style) -> qv::RefPtr<qv::ParagraphStyle> {
        QV_ASSERT(style, QStringLiteral("Span has no paragraph style"));
        const qv::TextListList& lists = style->textLists();
        if (std::any_of(lists.begin(), lists.end(), [&](const qv::Ref<qv::TextList>& held) { return held.ptr() == list.ptr(); }))
            return nullptr;
        qv::Ref<qv::MutableParagraphStyle> changed = style->mutableCopy();
        qv::TextListList withList = lists;
        // Each list puts itself in front, so when a nested list is applied before the one around
        // it, the outer one comes first.
        withList.prepend(list);
        changed->setTextLists(withList);
        // Only the first list to reach a run sets its indents: at level 1 the text is at 72 and
        // the marker at 47. Older stops up to 72 are dropped, or the item's two tabs could stop at
        // them instead.
        if (lists.isEmpty()) {
            const double headIndent = (level + 1) * LevelIndent;
            changed->setFirstLineHeadIndent(0);
            changed->setHeadIndent(headIndent);
            qv::TextTabList tabs;
            tabs.reserve(style->tabStops().size() + 2);
            for (const qv::Ref<qv::TextTab>& tab : style->tabStops()) {
                if (tab->location() > headIndent)
                    tabs.append(tab);
            }
            tabs.append(qv::TextTab::create(qv::TextTab::Left, level * LevelIndent + MarkerOffset));
            tabs.append(qv::TextTab::create(qv::TextTab::Left, headIndent));
            changed->setTabStops(std::move(tabs));
        }
        return qv::RefPtr<qv::ParagraphStyle>(changed);
    });
}
