#pragma once

// The page controller's pagination: the delegate of its layout manager in the page modes. It adds a
// page whenever text is left over, removes the pages the text no longer reaches, and keeps the last
// paragraph of a page from leaving its first line alone at the bottom (orphan) or its last line alone
// at the top of the next page (widow), and a keep-with-next paragraph with the one after it, by
// cutting the page short for the current layout pass (one pass per processed edit). Cut pages are laid
// out again; the cuts converge within a pass.
//
// Owned by its page controller, which it asks for the pages and the text. Main thread only.

#include "QVWP/layout/QVLayoutManager.h"

#include "platform/foundation/Range.h"

#include <QRectF>

#include <functional>

class QVPageController;

namespace qv {
class TextContainer;
}

class QVPagination final : public QVLayoutManagerDelegate {
public:
    explicit QVPagination(QVPageController& controller)
        : m_controller(controller) { }

    // The widow, orphan and keep-with-next cuts (on unless the style sheet asks for none).
    bool postProcessesContainers() const { return m_postProcessesContainers; }
    void setPostProcessesContainers(bool on) { m_postProcessesContainers = on; }
    // Told the page count at the end of a layout that added or removed pages.
    void setPageCountHandler(std::function<void(quint64 count)> handler) { m_pageCountHandler = std::move(handler); }
    // A page was added or removed: the count is told at the end of the layout.
    void pagesDidChange() { m_needsPageCountUpdate = true; }

    qint32 layoutPass() const override { return m_layoutPass; }
    // The cuts depend on the text of the pages alone.
    bool cutsFollowFromText() const override { return true; }
    void processEditingForTextStorage(qv::TextStorage& storage, quint64 editedMask, qv::Range newCharRange, qint64 changeInLength,
        qv::Range invalidatedCharRange) override;
    void layoutManagerDidCompleteLayoutForTextContainer(qv::LayoutManager& layoutManager, qv::TextContainer* container, bool atEnd) override;

    // Cuts the page short where a rule asks for it; true when it did (the page is laid out again).
    bool processTextContainer(qv::TextContainer& container);
    bool processWidowsForTextContainer(qv::TextContainer& container, qv::Range glyphRange, qv::Range charRange);
    bool processOrphansAndKeepNextForTextContainer(qv::TextContainer& container, qv::Range glyphRange, qv::Range charRange);

private:
    qv::Range paragraphRangeAt(qint64 index) const;
    QRectF lineFragment(qint64 glyph, qv::Range* lineGlyphs = nullptr) const;

    QVPageController& m_controller;
    qint32 m_layoutPass { 0 };
    bool m_postProcessesContainers { true };
    bool m_needsPageCountUpdate { true };
    std::function<void(quint64)> m_pageCountHandler;
};
