// Text that flows through several containers of one layout manager (the pages of a text), each shown by a
// view of its own: the views share one selection, the view of the container that holds the insertion
// point shows it, and a view inside a larger scrolled document (a page in the page view) scrolls that
// document to show what it is asked to.

#include "platform/ui/textview/TextViewContainers.h"

#include "platform/ui/textview/TextView.h"

#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextViewDelegate.h"

#include <QScrollArea>

#include <algorithm>

namespace qv {

TextView* TextViewDelegate::textViewForContainer(TextView&, TextContainer& container) { return dynamic_cast<TextView*>(container.textView()); }

namespace {

// The other views of the layout manager's containers.
template<typename Visit>
void forEachOtherView(const LayoutManager& manager, const TextView& view, Visit visit)
{
    if (manager.textContainers().size() < 2)
        return;
    for (const Ref<TextContainer>& container : manager.textContainers()) {
        if (auto* other = dynamic_cast<TextView*>(container->textView()); other && other != &view)
            visit(*other);
    }
}

} // namespace

void TextView::shareSelectionWithOtherViews()
{
    if (!m_layoutManager)
        return;
    forEachOtherView(*m_layoutManager, *this, [this](TextView& other) {
        // What is typed next takes these attributes in whichever view shows the insertion point.
        other.m_typingAttributes = m_typingAttributes;
        if (other.m_selectedRanges == m_selectedRanges && other.m_anchor == m_anchor && other.m_affinity == m_affinity)
            return;
        other.m_selectedRanges = m_selectedRanges;
        other.m_anchor = m_anchor;
        other.m_affinity = m_affinity;
        other.viewport()->update();
    });
}

void TextView::takeSelectionFromOtherView()
{
    if (!m_layoutManager)
        return;
    bool taken = false;
    forEachOtherView(*m_layoutManager, *this, [this, &taken](TextView& other) {
        if (taken)
            return;
        m_selectedRanges = other.m_selectedRanges;
        m_anchor = other.m_anchor;
        m_affinity = other.m_affinity;
        taken = true;
    });
}

TextView* TextView::viewHoldingLocation(qint64 location)
{
    if (!m_layoutManager || !m_container || !m_storage || m_layoutManager->textContainers().size() < 2)
        return this;
    const qint64 length = m_storage->length();
    if (length == 0)
        return this;
    // The end of the text stands after its last character.
    const qint64 character = std::clamp<qint64>(location, 0, length - 1);
    TextContainer* container = m_layoutManager->textContainerForGlyphAtIndex(m_layoutManager->glyphIndexForCharacterAtIndex(character));
    if (!container || container == m_container.get())
        return this;
    TextView* holder = m_delegate ? m_delegate->textViewForContainer(*this, *container) : dynamic_cast<TextView*>(container->textView());
    return holder && holder->m_layoutManager == m_layoutManager ? holder : this;
}

std::optional<qint64> verticalStepAcrossContainers(TextView& view, double goalX, double y, bool down)
{
    LayoutManager* manager = view.layoutManager();
    TextContainer* container = view.textContainer();
    if (!manager || !container || manager->textContainers().size() < 2)
        return std::nullopt;
    const QRectF used = manager->usedRectForTextContainer(*container).translated(view.textContainerOrigin());
    if (down ? y < used.bottom() : y >= used.top())
        return std::nullopt;
    const QList<Ref<TextContainer>>& chain = manager->textContainers();
    qsizetype index = -1;
    for (qsizetype i = 0; i < chain.size() && index < 0; ++i) {
        if (chain[i].ptr() == container)
            index = i;
    }
    // The nearest container that way with text in it.
    for (qsizetype i = index + (down ? 1 : -1); index >= 0 && i >= 0 && i < chain.size(); i += down ? 1 : -1) {
        TextContainer& next = *chain[i];
        const Range glyphs = manager->glyphRangeForTextContainer(next);
        if (glyphs.length == 0)
            continue;
        TextView* holder = view.delegate() ? view.delegate()->textViewForContainer(view, next) : dynamic_cast<TextView*>(next.textView());
        if (!holder || holder->layoutManager() != manager)
            return std::nullopt;
        const QRectF line = manager->lineFragmentRectForGlyphAtIndex(down ? glyphs.location : glyphs.end() - 1);
        return holder->characterIndexForInsertionAtPoint(QPointF(goalX, holder->textContainerOrigin().y() + line.center().y()));
    }
    // Past the last line of the text, or above its first.
    TextStorage* storage = manager->textStorage();
    return down && storage ? storage->length() : 0;
}

QScrollArea* enclosingDocumentArea(const QWidget& view)
{
    QScrollArea* area = nullptr;
    for (QWidget* parent = view.parentWidget(); parent && !area; parent = parent->parentWidget())
        area = qobject_cast<QScrollArea*>(parent);
    return area && area->widget() && area->widget()->isAncestorOf(&view) ? area : nullptr;
}

void TextView::scrollEnclosingDocumentToShow(const QRectF& viewRect)
{
    QScrollArea* area = enclosingDocumentArea(*this);
    if (!area)
        return;
    const QRectF shown = viewportRectFromView(viewRect);
    const QRect inDocument(viewport()->mapTo(area->widget(), shown.topLeft().toPoint()), shown.size().toSize().expandedTo(QSize(1, 1)));
    // A little room around it, as the view keeps the insertion point off the very edge.
    constexpr int Room = 8;
    area->ensureVisible(inDocument.center().x(), inDocument.center().y(), inDocument.width() / 2 + Room, inDocument.height() / 2 + Room);
}

} // namespace qv
