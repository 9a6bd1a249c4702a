#pragma once

// Lays the text of a storage out into a chain of text containers, with Qt's line layout (QTextLayout)
// doing the shaping, the bidirectional ordering and the line breaking of each paragraph.
//
// Glyphs: every character is one glyph, so a glyph index is a character index and the glyph range of a
// character range is that range. (Ligatures and clusters still shape as one; hit testing and locations go
// through the line's cursor positions.)
//
// Layout is sequential and lazy. Paragraphs (LF, CR, CRLF, U+2029) are laid out one line at a time: the
// layout manager proposes each line to the current container (TextContainer.h) and places it where the
// container answers, or moves on to the next container when the answer is empty; the delegate hears of
// every container completed (LayoutManagerDelegate.h). Only a query or `ensureLayout…` lays text out, and
// only as far as it needs. An edit keeps the lines before the first paragraph it touches and sets the
// lines after the paragraphs it touches aside: when the new layout of those paragraphs ends where the old
// one did, and the containers concerned are simple rectangles, the set-aside lines are taken back as they
// are (the containers are not asked again, nor reported complete again); when it ends higher or lower and
// the set-aside lines all lie in that one simple container (a scrolling view's column), they are moved by
// the difference; when the containers allow taking back pages (page bodies), the set-aside lines are
// taken back from the first page that begins with the same paragraph start as before, whatever that
// page's index now is, and pages before it are laid out afresh; otherwise they are laid out afresh. A
// paragraph laid out afresh loses its set-aside lines (they belong to its old line layout), except while
// its first line is refused at a page's foot: then the next page may take them back. Once layout reaches
// the end of the text, nothing stays set aside, so that the next edit sets the lines after it aside
// again. A container's change of geometry drops the lines from its first line on, and so does a change of
// the chain.
//
// Line fragments are in the coordinates of their container. Each fragment's height holds the paragraph's
// spacing before (first line, not for the text's first paragraph), the line, the line spacing and the
// paragraph's spacing after (last line). The text of a line starts at fragment x + padding + indent;
// positive tail indents count from the leading edge, others from the trailing edge of the padded width.
//
// Queries that can lay out take `withoutAdditionalLayout`: then they answer from what is laid out already
// (NotFound, null or empty when the glyph is not). While a layout runs (inside the delegate and container
// callbacks) no query lays out more.
//
// Temporary attributes are display-only attributes kept beside the text (colours, backgrounds): they
// never change the layout; changing them only invalidates the display. An edit drops them from the
// characters it replaced.

#include "platform/layout/GlyphGenerator.h"
#include "platform/layout/LayoutManagerDelegate.h"
#include "platform/layout/LineRecords.h"
#include "platform/layout/RecentLineLayouts.h"
#include "platform/layout/RulerMarker.h"
#include "platform/layout/TextContainer.h"
#include "platform/layout/Typesetter.h"
#include "platform/text/AbstractLayoutManager.h"
#include "platform/text/RunArray.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextLayout;

namespace qv {

class Hyphenator;
class ParagraphStyle;
class TextAttachmentCell;

class LayoutManager : public AbstractLayoutManager {
public:
    LayoutManager();
    ~LayoutManager() override;
    static Ref<LayoutManager> create() { return make<LayoutManager>(); }

    // The storage calls it when the layout manager is added or removed: all layout is dropped.
    void setTextStorage(TextStorage* storage) override;
    // Moves this layout manager from its storage (if any) onto `storage`.
    void replaceTextStorage(TextStorage& storage);

    // The chain of containers. Adding or inserting a container makes it point at this layout manager;
    // a container already in a chain raises NSInvalidArgumentException, an index outside the chain
    // NSRangeException.
    const QList<Ref<TextContainer>>& textContainers() const { return m_containers; }
    void addTextContainer(const Ref<TextContainer>& container);
    void insertTextContainer(const Ref<TextContainer>& container, qint64 index);
    void removeTextContainerAtIndex(qint64 index);
    // NotFound when the container is not in the chain.
    qint64 indexOfTextContainer(const TextContainer& container) const;
    // The container's size, padding or shape changed: its lines and all after it are laid out again.
    void textContainerChangedGeometry(TextContainer& container);

    LayoutManagerDelegate* delegate() const { return m_delegate; }
    // The typesetter asked about spacing before paragraphs; none by default. Setting one drops the layout.
    Typesetter* typesetter() const { return m_typesetter.get(); }
    void setTypesetter(RefPtr<Typesetter> typesetter);
    // What each paragraph shows in place of its characters (none: the characters themselves). Setting
    // one lays the whole text out again.
    GlyphGenerator* glyphGenerator() const { return m_glyphGenerator.get(); }
    void setGlyphGenerator(RefPtr<GlyphGenerator> generator);
    // Hyphenation of the paragraphs whose style sets no factor of its own (a style's factor above 0 wins):
    // 0 breaks lines only between words; a factor f above 0 breaks a word with a hyphen where a line
    // would otherwise be filled less than f of its width (LineHyphenation.h), so 1 hyphenates wherever a
    // word is left over. Setting another factor lays the whole text out again. The break points are those
    // of the writer's locale's patterns (Hyphenator.h); with none installed, lines break between words.
    float hyphenationFactor() const { return m_hyphenationFactor; }
    void setHyphenationFactor(float factor);
    void setDelegate(LayoutManagerDelegate* delegate) { m_delegate = delegate; }

    // Glyphs (one per character).
    qint64 numberOfGlyphs() const;
    Range glyphRangeForCharacterRange(Range characterRange) const { return characterRange; }
    Range characterRangeForGlyphRange(Range glyphRange) const { return glyphRange; }
    qint64 characterIndexForGlyphAtIndex(qint64 glyphIndex) const { return glyphIndex; }
    qint64 glyphIndexForCharacterAtIndex(qint64 characterIndex) const { return characterIndex; }

    // Layout.
    void ensureLayoutForTextContainer(TextContainer& container);
    void ensureLayoutForGlyphRange(Range glyphRange);
    void ensureLayoutForCharacterRange(Range characterRange) { ensureLayoutForGlyphRange(characterRange); }
    // Drops the layout from the paragraph holding the range's start on.
    void invalidateLayoutForCharacterRange(Range characterRange);
    // Drops the layout from the line holding the glyph on; the lines before it stay. For a container
    // that now refuses that line (a page cut short): cheaper than its change of geometry, which lays
    // the whole container out again, with the same result.
    void invalidateLayoutFromGlyphIndex(qint64 glyphIndex);
    // The first glyph not laid out (numberOfGlyphs() when all is).
    qint64 firstUnlaidGlyphIndex() const;
    // Lets go of the line layouts (shaping, glyphs, formats) of the laid-out paragraphs that end at or
    // before the glyph; their lines stay laid out and answer as before, and a later query or drawing of
    // one shapes it again from its recorded lines. For long texts drawn once in order (printing page by
    // page), whose shaping would otherwise stay for the whole text. Does nothing while an edit's lines
    // wait to be taken back.
    void releaseLineLayoutsBeforeGlyph(qint64 glyphIndex);
    // How many paragraphs keep their line layouts: those made or used last (DefaultLineLayoutsKept
    // unless set, at least one). The others' lines stay laid out and are shaped again when asked about
    // or drawn, so that a long text laid out to its end costs its line records, not a line layout for
    // each of its paragraphs.
    static constexpr size_t DefaultLineLayoutsKept = 2048;
    size_t lineLayoutsKept() const { return m_recentLayouts.capacity(); }
    void setLineLayoutsKept(size_t count);
    // How many paragraphs hold a line layout now.
    qint64 paragraphsWithLineLayouts() const;

    // The glyphs laid out in the container; (NotFound, 0) when it holds none.
    Range glyphRangeForTextContainer(TextContainer& container, bool withoutAdditionalLayout = false);
    // Null when the glyph lies outside the text or in no container. For an empty text, the first container.
    TextContainer* textContainerForGlyphAtIndex(qint64 glyphIndex, Range* effectiveGlyphRange = nullptr, bool withoutAdditionalLayout = false);
    // The fragment of the line holding the glyph and that line's glyphs; empty and (NotFound, 0) when
    // the glyph is not laid out.
    QRectF lineFragmentRectForGlyphAtIndex(qint64 glyphIndex, Range* effectiveGlyphRange = nullptr, bool withoutAdditionalLayout = false);
    QRectF lineFragmentUsedRectForGlyphAtIndex(qint64 glyphIndex, Range* effectiveGlyphRange = nullptr, bool withoutAdditionalLayout = false);
    // The union of the used rectangles of the container's lines (the padding included).
    QRectF usedRectForTextContainer(TextContainer& container);
    // The glyph's origin on the baseline, relative to its line fragment's origin.
    QPointF locationForGlyphAtIndex(qint64 glyphIndex);
    // The rectangle around the glyphs of the range laid out in the container, line fragment heights.
    QRectF boundingRectForGlyphRange(Range glyphRange, TextContainer& container);
    // The glyph under (or nearest to) a point of the container, and how far across the glyph the point
    // lies (0 to 1); NotFound when the container holds no glyph.
    qint64 glyphIndexForPoint(const QPointF& point, TextContainer& container, double* fraction = nullptr);

    // Lays out until the container's lines reach below `bounds` (or the text ends).
    void ensureLayoutForBoundingRect(const QRectF& bounds, TextContainer& container);
    // The glyphs of the container's lines that touch `bounds` (whole lines); an empty range where the
    // rectangle touches none.
    Range glyphRangeForBoundingRect(const QRectF& bounds, TextContainer& container, bool withoutAdditionalLayout = false);
    // Whether the whole text is laid out (or the containers ran out).
    bool isLayoutComplete() const { return m_textLaidOut || m_outOfContainers; }

    // One rectangle per line that the glyph range touches (line fragment height, from the first glyph's
    // edge to the last's), with the line's baseline and container; an empty range gives the caret: a
    // zero-width rectangle as high as the line's letters (without the spacing around the line). Costs the
    // lines touched, not the lines of the container.
    using EnclosingRectVisitor = std::function<void(const QRectF& rect, double baseline, TextContainer& container)>;
    void enumerateEnclosingRectsForGlyphRange(Range glyphRange, const EnclosingRectVisitor& visit);

    // The empty line after a final paragraph end, or the one line of an empty text, once layout has
    // reached the end (the caret goes there); the empty rectangle and null when there is none or it did
    // not fit. Its used rectangle counts in its container's used rectangle.
    QRectF extraLineFragmentRect() const;
    QRectF extraLineFragmentUsedRect() const;
    TextContainer* extraLineFragmentTextContainer() const;

    using LineFragmentVisitor = std::function<void(const QRectF& rect, const QRectF& usedRect, TextContainer& container, Range glyphRange, bool& stop)>;
    // Each laid-out line touching the glyph range, first to last (laying out as far as the range's end).
    void enumerateLineFragmentsForGlyphRange(Range glyphRange, const LineFragmentVisitor& visit);

    // Temporary (display-only) attributes. The range must lie in the text (NSRangeException otherwise).
    virtual void setTemporaryAttributes(const ValueDictionary& attributes, Range characterRange);
    virtual void addTemporaryAttributes(const ValueDictionary& attributes, Range characterRange);
    virtual void removeTemporaryAttribute(const QString& name, Range characterRange);
    void addTemporaryAttribute(const QString& name, const Value& value, Range characterRange);
    ValueDictionary temporaryAttributesAtCharacterIndex(qint64 characterIndex, Range* effectiveRange = nullptr) const;
    Value temporaryAttribute(const QString& name, qint64 characterIndex, Range* effectiveRange = nullptr) const;

    // The views showing the range must redraw; calls the handler (no layout is done).
    virtual void invalidateDisplayForCharacterRange(Range characterRange);
    void setDisplayInvalidationHandler(std::function<void(Range)> handler) { m_displayInvalidated = std::move(handler); }
    const std::function<void(Range)>& displayInvalidationHandler() const { return m_displayInvalidated; }

    // Drawing, with `origin` the origin of the glyphs' container in the painter. The range should lie in
    // one container; every laid-out glyph of it is drawn.
    // Background colours (temporary ones over stored ones) behind the glyphs.
    virtual void drawBackgroundForGlyphRange(Range glyphRange, const QPointF& origin, QPainter& painter);
    // The glyphs in their foreground colours (temporary over stored; black when none) and the attachment
    // cells (through showAttachmentCell).
    virtual void drawGlyphsForGlyphRange(Range glyphRange, const QPointF& origin, QPainter& painter);
    virtual void showAttachmentCell(TextAttachmentCell& cell, const QRectF& rect, qint64 characterIndex, QPainter& painter);

    // The markers of a paragraph style for a ruler over `container`: first-line and head indent, tail
    // indent (as stored: a value of 0 or below counts from the trailing edge) and one per tab stop.
    virtual QList<RulerMarker> rulerMarkersForParagraphStyle(const ParagraphStyle& style, TextContainer* container);

    void processEditingForTextStorage(TextStorage& storage, quint64 editedMask, Range newCharRange, qint64 changeInLength,
        Range invalidatedCharRange) override;

    QString className() const override { return QStringLiteral("LayoutManager"); }

private:
    using Line = LineRecord;
    struct Paragraph;
    enum class Step { ContainerFull,
        TextEnded,
        OutOfContainers,
        TargetReached };

    void rebuildParagraphs();
    void updateParagraphs(Range oldRange, qint64 changeInLength);
    qint64 paragraphIndexForCharacter(qint64 index) const;
    // Drops every line from `glyphIndex` on; the next line goes below the last kept one. Lines from
    // `keepFrom` on (a paragraph start after an edit) are put aside, to be taken back unchanged when the
    // new layout reaches their first glyph at the same place in the same container.
    // `keepWaiting`: lines already set aside stay so (the layout dropped lies before them).
    void truncateLayout(qint64 glyphIndex, qint64 keepFrom = NotFound, bool keepWaiting = false);
    // Where the next line goes after the last line laid out: below it and the lines set beside it.
    double bottomOfLastLines() const;
    void resetParagraphLayouts(qint64 from, qint64 to);
    void discardStaleLines();
    enum class TakeBack { Nothing,
        Taken,
        ContainerFull };
    TakeBack takeBackStaleLines(qint64 glyphIndex);
    // Takes the set-aside lines back moved down by `dy` (up when negative); false when they cannot move.
    bool moveStaleLines(double dy);
    // The page rule of taking back: lines layout has passed are dropped; at the place of the next one, or
    // at the top of a container where a paragraph began a container before, the lines are taken back
    // with their container indexes shifted, as far as the chain reaches.
    TakeBack takeBackStalePages(qint64 glyphIndex);
    bool keepsStaleLinesAt(qint64 glyphIndex) const;
    bool hasStaleLines() const;
    Line firstStaleLine() const;
    void clearStaleLines();
    // Drops the set-aside lines of the paragraph whose line layout is made again.
    void dropStaleLinesOfParagraph(qint64 index);
    // Appends the first `count` set-aside lines to the laid-out ones, moved by `shift` containers.
    void appendStaleLines(size_t count, qint64 shift);
    // Drops the lines of the container at `index` and after it; layout resumes at that container's top.
    void invalidateFromContainer(qint64 index);
    void layoutChanged();
    void placeExtraLineFragment();
    // Drops everything laid out, set aside or shaped: every paragraph's lines change.
    void layOutEverythingAgain();
    // The hyphenator of the writer's locale, looked for once; null when no patterns are installed.
    const Hyphenator* hyphenator();

    // Lays out until `done(index of the container)` holds, the container leaves the chain, the text is
    // laid out or the containers run out.
    void layOutForContainer(TextContainer& container, const std::function<bool(qint64 index)>& done);
    // Lays out until `done` holds, the text is laid out or the containers run out.
    void layOut(const std::function<bool()>& done);
    Step layOutContainer(const std::function<bool()>& done);
    bool layOutNextLine();
    // Places the next line of the paragraph at `index`; false when the container refuses it.
    bool placeNextLine(qint64 index);
    QTextLayout& layoutForParagraph(qint64 paragraphIndex);
    // The line layout of a laid-out paragraph, shaped again from its recorded lines when it was let go.
    QTextLayout& lineLayoutOfParagraph(qint64 paragraphIndex);
    // Makes the paragraph's line layout with the recorded lines [first, last) placed as they were.
    void makeLineLayout(qint64 paragraphIndex, LineRecords::Iterator first, LineRecords::Iterator last);
    // The paragraph's line layout was used: it stays among the recent ones.
    void rememberLineLayout(qint64 paragraphIndex);
    // Lets go of the line layouts beyond those kept, except of paragraphs not laid out to their end.
    void letGoOfOldLineLayouts();

    // Lines by glyph and by container (the lines are in glyph order and their containers never go back).
    std::optional<Line> lineForGlyph(qint64 glyphIndex) const;
    LineRecords::Iterator firstLineEndingAfter(qint64 glyphIndex) const;
    std::pair<qint64, qint64> linesOfContainer(qint64 containerIndex) const;
    double lineX(const Line& line, qint64 glyphIndex);
    // The laid-out lines touching the glyph range, with the part of each (from, to) in the range.
    void forEachLinePiece(Range glyphRange, const std::function<void(const Line&, qint64 from, qint64 to)>& visit) const;

    using DisplayRunVisitor = std::function<void(Range range, const ValueDictionary& stored, const ValueDictionary& temporary)>;
    void forEachDisplayRun(Range range, const DisplayRunVisitor& visit) const;
    void checkCharacterRange(Range range, const char* operation) const;
    // With debug assertions: the paragraph and line records agree with the text after an edit.
    void checkBookkeeping() const;
    // With debug assertions: the lines from `first` on agree with their paragraphs' line layouts.
    void checkLinesFrom(size_t first) const;

    QList<Ref<TextContainer>> m_containers;
    LayoutManagerDelegate* m_delegate { nullptr };
    std::vector<Paragraph> m_paragraphs;
    // The laid-out lines, and behind them the lines an edit set aside (LineRecords.h).
    LineRecords m_lines;
    // The first line a layout run changed (for the check after it).
    size_t m_firstChangedLine { 0 };
    // One past the last paragraph that may hold a QTextLayout.
    qint64 m_layoutParagraphEnd { 0 };
    RecentLineLayouts m_recentLayouts { DefaultLineLayoutsKept };
    // Where the next line goes.
    qint64 m_nextContainer { 0 };
    double m_nextY { 0 };
    bool m_textLaidOut { false };
    bool m_outOfContainers { false };
    bool m_layingOut { false };
    struct ExtraLineFragment {
        qint64 container { -1 };
        QRectF rect;
        QRectF usedRect;
    } m_extraLineFragment;
    // Where layout stood when an edit set lines aside.
    qint64 m_staleFromContainer { 0 };
    double m_staleFromY { 0 };
    qint64 m_staleNextContainer { 0 };
    double m_staleNextY { 0 };
    // Set-aside lines of page containers (allowsTakingBackPages), of this container size.
    bool m_stalePages { false };
    bool m_stalePagesSynced { false };
    QSizeF m_staleContainerSize;
    RefPtr<Typesetter> m_typesetter;
    RefPtr<GlyphGenerator> m_glyphGenerator;
    float m_hyphenationFactor { 0 };
    std::unique_ptr<Hyphenator> m_hyphenator;
    bool m_hyphenatorSought { false };
    RunArray m_temporaryAttributes;
    std::function<void(Range)> m_displayInvalidated;
};

} // namespace qv
