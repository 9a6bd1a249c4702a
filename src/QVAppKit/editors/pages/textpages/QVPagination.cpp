/*
 * Adds and removes pages as the layout manager fills containers, and moves lines or whole
 * paragraphs to the next page where their style forbids a bad break. A finished page is tested
 * first against the page before it, then at its own foot. A move is made by storing a shorter
 * height in the container and invalidating layout from the first glyph that moves, so completion
 * is reported again before pages are counted. The pass number, raised by each text edit, ties
 * stored heights to the edit they were computed for.
 */
#include "QVAppKit/editors/pages/textpages/QVPagination.h"

#include "QVAppKit/editors/pages/textpages/QVPageController.h"

#include "QVWP/layout/QVTextContainer.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/text/Paragraphs.h"
#include "platform/text/TextStorage.h"

namespace {

// Null outside the text, the index just past its end included; callers take null as having no
// pagination rules.
QVStyle* styleAt(const qv::TextStorage& storage, qint64 index)
{
    if (index < 0 || index >= storage.length())
        return nullptr;
    return storage.attribute(QVParagraphStyleAttributeName, index).object<QVStyle>();
}

} // namespace

void QVPagination::processEditingForTextStorage(qv::TextStorage&, quint64, qv::Range, qint64, qv::Range) { ++m_layoutPass; }

void QVPagination::layoutManagerDidCompleteLayoutForTextContainer(qv::LayoutManager& layoutManager, qv::TextContainer* container, bool atEnd)
{
    if (!m_controller.hasMultiplePages() || !m_controller.pageView())
        return;
    // A true result means layout was just invalidated, so adding or removing pages now would go by
    // stale positions.
    if (container && m_postProcessesContainers) {
        auto* page = dynamic_cast<QVTextContainer*>(container);
        if (page && page->layoutPassOfLastTouch() == m_layoutPass && processTextContainer(*container))
            return;
    }
    const auto& containers = layoutManager.textContainers();
    if (container && atEnd) {
        const qint64 index = layoutManager.indexOfTextContainer(*container);
        // Counted before the first removal, since the container list may shrink meanwhile. With
        // five containers and text ending in index 2, extra runs 2, 1: two pages go.
        for (qint64 extra = containers.size() - index - 1; extra > 0; --extra)
            m_controller.removePage();
    } else if (!containers.isEmpty() && (!container || container == containers.last().ptr())) {
        const qv::Range glyphs = layoutManager.glyphRangeForTextContainer(*containers.last(), true);
        // The last page must hold glyphs. Without this test, text that fits on no page would add
        // empty pages without end.
        if (glyphs.location != qv::NotFound && glyphs.length > 0)
            m_controller.addPage();
    }
    if (atEnd && m_needsPageCountUpdate) {
        // Cleared before the call, so that a request the handler makes is kept for the next
        // completed layout.
        m_needsPageCountUpdate = false;
        if (m_pageCountHandler)
            m_pageCountHandler(m_controller.numberOfPages());
    }
}

qv::Range QVPagination::paragraphRangeAt(qint64 index) const
{
    return qv::paragraphRangeForRange(m_controller.textStorage().string(), { index, 0 });
}

QRectF QVPagination::lineFragment(qint64 glyph, qv::Range* lineGlyphs) const
{
    return m_controller.layoutManager().lineFragmentRectForGlyphAtIndex(glyph, lineGlyphs, true);
}

bool QVPagination::processTextContainer(qv::TextContainer& container)
{
    const qv::Range glyphs = m_controller.layoutManager().glyphRangeForTextContainer(container, true);
    if (glyphs.location == qv::NotFound || glyphs.length == 0)
        return false;
    const qv::Range characters = m_controller.layoutManager().characterRangeForGlyphRange(glyphs);
    const qint64 index = m_controller.layoutManager().indexOfTextContainer(container);
    if (index > 0) {
        auto* previous = dynamic_cast<QVTextContainer*>(m_controller.layoutManager().textContainers()[index - 1].ptr());
        if (previous && previous->layoutPass() != m_layoutPass && processWidowsForTextContainer(container, glyphs, characters))
            return true;
    }
    return processOrphansAndKeepNextForTextContainer(container, glyphs, characters);
}

// Walks back from the page's last paragraph, gathering those that must move. Say the page holds
// characters 0 to 150, with a kept heading at 100–120 and one line of a paragraph at 120–400. The
// paragraph moves and limit becomes 120; the heading ends at 120, so it follows and limit becomes
// 100. The page is then cut at the heading's top.
bool QVPagination::processOrphansAndKeepNextForTextContainer(qv::TextContainer& container, qv::Range glyphRange, qv::Range charRange)
{
    const qint64 c0 = charRange.location, limitEnd = charRange.end();
    if (charRange.length <= 0)
        return false;
    qv::Range paragraph = paragraphRangeAt(limitEnd - 1);
    if (paragraph.location < c0)
        return false; // one paragraph fills the whole page
    const qint64 textLength = m_controller.textStorage().length();
    qint64 limit = limitEnd;
    double height = 0;
    for (;;) {
        QVStyle* style = styleAt(m_controller.textStorage(), paragraph.location);
        if (!style)
            break;
        const qint64 first = m_controller.layoutManager().glyphIndexForCharacterAtIndex(paragraph.location);
        // The text's last paragraph has no next one to be kept with.
        if (style->keepWithNextGivenPagiationStyle() && paragraph.end() < textLength && paragraph.end() >= limit) {
            height = lineFragment(first).y();
            limit = paragraph.location;
        } else if (style->avoidsWidowsAndOrphansGivenPagiationStyle() && paragraph.end() > limit) {
            qv::Range line;
            const QRectF fragment = lineFragment(first, &line);
            if (line.location != qv::NotFound && line.end() < glyphRange.end())
                break; // the paragraph has a second line on this page
            height = fragment.y();
            limit = paragraph.location;
        } else {
            break;
        }
        if (paragraph.location == 0)
            break;
        paragraph = paragraphRangeAt(paragraph.location - 1);
        if (paragraph.location < c0)
            return false; // the whole page would move
    }
    auto* page = dynamic_cast<QVTextContainer*>(&container);
    // A height still 0 means that no paragraph has to move.
    if (!page || paragraph.location <= c0 || height == 0)
        return false;
    page->setOrphanLayoutHeight(height, m_layoutPass);
    // The page is cut at the first paragraph that moves: only the lines from there on are laid out again.
    m_controller.layoutManager().invalidateLayoutFromGlyphIndex(m_controller.layoutManager().glyphIndexForCharacterAtIndex(limit));
    return true;
}

// Looks for a paragraph from the previous page that leaves a single line at the top of this one,
// and sends the previous page's last line over to join it.
bool QVPagination::processWidowsForTextContainer(qv::TextContainer& container, qv::Range glyphRange, qv::Range charRange)
{
    const qint64 c0 = charRange.location, g0 = glyphRange.location;
    QVStyle* style = styleAt(m_controller.textStorage(), c0);
    if (!style || !style->avoidsWidowsAndOrphansGivenPagiationStyle())
        return false;
    const qv::Range paragraph = paragraphRangeAt(c0);
    // The paragraph must begin on an earlier page and end before this page does.
    if (paragraph.location >= c0 || paragraph.end() >= charRange.end())
        return false;
    qv::Range firstLine;
    lineFragment(g0, &firstLine);
    if (firstLine.location == qv::NotFound || firstLine.end() < paragraph.end())
        return false; // two or more lines of the paragraph on this page
    const qint64 index = m_controller.layoutManager().indexOfTextContainer(container);
    if (index <= 0 || g0 == 0)
        return false;
    auto* previous = dynamic_cast<QVTextContainer*>(m_controller.layoutManager().textContainers()[index - 1].ptr());
    if (!previous)
        return false;
    qv::Range lastLine;
    const double y = lineFragment(g0 - 1, &lastLine).y();
    const qint64 L = lastLine.location;
    const qv::Range previousGlyphs = m_controller.layoutManager().glyphRangeForTextContainer(*previous, true);
    if (L == qv::NotFound || previousGlyphs.location == qv::NotFound)
        return false;
    const qint64 s = previousGlyphs.location;
    const qv::Range shortened { s, L - s };
    // Tests the previous page as if its last line were already gone. A paragraph split two lines
    // and one would leave one line behind, so it may move whole, with any heading kept with it;
    // split three and one, it only gives up its last line below.
    if (shortened.length > 0
        && processOrphansAndKeepNextForTextContainer(*previous, shortened, m_controller.layoutManager().characterRangeForGlyphRange(shortened)))
        return true;
    // If the last line is also the page's first, moving it would leave that page empty.
    if (L > s && y != 0) {
        previous->setOrphanLayoutHeight(y, m_layoutPass);
        m_controller.layoutManager().invalidateLayoutFromGlyphIndex(L);
        return true;
    }
    return false;
}
