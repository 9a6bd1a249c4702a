#pragma once

// The typesetter of the page controllers' layout managers: while pages are shown, a paragraph whose style
// asks for a page break before it starts at the top of the next page. At the top of a page already it
// keeps its style's spacing before (no empty page). In the scrolling view it sets like any paragraph.
// The empty line after the last paragraph end takes the spacing before of the style the first text view
// will type in, when that style breaks the page, in every mode.
//
// Line fragments reach the page containers directly from the layout manager (QVTextContainer records the
// pass and glyphs of its last line), so the typesetter has no part in that.

#include "platform/layout/Typesetter.h"

class QVTypesetter : public qv::Typesetter {
public:
    static qv::Ref<QVTypesetter> create() { return qv::make<QVTypesetter>(); }

    bool hasMultiplePages() const { return m_hasMultiplePages; }
    // The layout is not dropped: the page controller lays the text out again when it switches modes.
    void setHasMultiplePages(bool multiple) { m_hasMultiplePages = multiple; }
    // Whether the paragraph set last begins with a page break.
    bool pageBreakBefore() const { return m_pageBreakBefore; }

    double spacingBeforeParagraph(qv::LayoutManager& layoutManager, qv::TextContainer& container, qv::Range paragraphRange,
        const QRectF& proposedRect, double spacing) override;
    void adjustExtraLineFragment(qv::LayoutManager& layoutManager, qv::TextContainer& container, QRectF& rect, QRectF& usedRect) override;

    QString className() const override { return QStringLiteral("QVTypesetter"); }

private:
    bool m_hasMultiplePages { false };
    bool m_pageBreakBefore { false };
};
