#pragma once

// The layout manager of the page views. Beyond the engine's own work it
// - draws a mark for each invisible character (tab, paragraph end, page break, line separator, space,
//   no-break space) when asked to show them; the marks are typeset once, at creation, in "Symbola" at 12
//   points (any installed font with the six marks would do; the user font stands in when it is missing)
//   in the system's highlight colour, and showing or hiding them only redraws;
// - shows the text in alternate display attributes (a theme's colour) without changing it: the
//   attributes go on as temporary attributes over every run whose colour is absent or black (calibrated,
//   or device RGB 0, 0, 0, 1), and follow edits (text given another colour meanwhile shows that colour);
// - places the tail-indent ruler marker of a paragraph that counts its tail indent from the trailing edge;
// - passes every processed edit to its delegate first when the delegate numbers layout passes.

#include "platform/layout/LayoutManager.h"
#include "platform/text/Color.h"

#include <QGlyphRun>

#include <array>
#include <optional>

// What the page controller provides its layout manager and the page containers: the layout pass, raised
// by one for each processed edit passed to it.
class QVLayoutManagerDelegate : public qv::LayoutManagerDelegate {
public:
    virtual qint32 layoutPass() const = 0;
    virtual void processEditingForTextStorage(qv::TextStorage& storage, quint64 editedMask, qv::Range newCharRange, qint64 changeInLength,
        qv::Range invalidatedCharRange)
        = 0;
    // Whether every page cut follows from the text alone (pagination rules), so that a page cut short in
    // an earlier pass and holding the same text would be cut alike again.
    virtual bool cutsFollowFromText() const { return false; }
};

// An attachment cell that can draw in another colour while alternate attributes are shown.
class QVAlternateTextColorCell {
public:
    virtual ~QVAlternateTextColorCell() = default;
    // Null: the cell's own colours again.
    virtual void setAlternateTextColor(qv::RefPtr<qv::Color> color) = 0;
};

class QVLayoutManager : public qv::LayoutManager {
public:
    QVLayoutManager();
    ~QVLayoutManager() override;
    static qv::Ref<QVLayoutManager> create() { return qv::make<QVLayoutManager>(); }

    bool showsInvisibles() const { return m_showsInvisibles; }
    // Redraws the whole text; lays nothing out.
    void setShowsInvisibles(bool showsInvisibles);

    const std::optional<qv::ValueDictionary>& alternateTextAttributes() const { return m_alternateTextAttributes; }
    void applyAlternateTextAttributesInRange(qv::Range range);
    // None removes them; a dictionary other than the one in force replaces it (the old keys go first).
    void applyAlternateTextAttributes(const std::optional<qv::ValueDictionary>& attributes);
    void removeAlternateTextAttributes();

    // Bounds of the space and no-break-space marks (their widths centre them over their glyphs).
    QRectF spaceCharBounds() const { return marks().spaceBounds; }
    QRectF nonBreakingSpaceCharBounds() const { return marks().nonBreakingSpaceBounds; }

    // The tail-indent marker of a style whose tail indent is negative sits at the container's width plus
    // that indent (the first container's when none is given).
    QList<qv::RulerMarker> rulerMarkersForParagraphStyle(const qv::ParagraphStyle& style, qv::TextContainer* container) override;

    void processEditingForTextStorage(qv::TextStorage& storage, quint64 editedMask, qv::Range newCharRange, qint64 changeInLength,
        qv::Range invalidatedCharRange) override;
    void showAttachmentCell(qv::TextAttachmentCell& cell, const QRectF& rect, qint64 characterIndex, QPainter& painter) override;
    void setTextStorage(qv::TextStorage* storage) override;
    // The invisible-character marks, then the glyphs over them.
    void drawGlyphsForGlyphRange(qv::Range glyphRange, const QPointF& origin, QPainter& painter) override;

    // The mark of a character (U+2192, U+00B6, U+21A1, U+21B5, U+2022, U+02FD), 0 for none.
    static char16_t invisibleMarkForCharacter(char16_t character);

    QString className() const override { return QStringLiteral("QVLayoutManager"); }

protected:
    // Draws one mark with its baseline origin at `position`.
    virtual void drawInvisibleMark(char16_t mark, const QPointF& position, QPainter& painter);

private:
    struct PreparedLine {
        char16_t mark { 0 };
        QGlyphRun glyphs;
        double ascent { 0 };
        double width { 0 };
    };
    // The marks typeset once, when first drawn or measured: their font (Symbola) is never loaded by a
    // text whose invisibles stay hidden.
    struct Marks {
        std::array<PreparedLine, 6> lines;
        QRectF spaceBounds;
        QRectF nonBreakingSpaceBounds;
    };
    const Marks& marks() const;
    const PreparedLine* preparedLine(char16_t mark) const;

    mutable std::optional<Marks> m_marks;
    QColor m_markColor;
    bool m_showsInvisibles { false };
    std::optional<qv::ValueDictionary> m_alternateTextAttributes;
};
