/*
 * Adds two display layers to the engine's layout manager: visible marks for whitespace and break
 * characters, and alternate attributes laid over the text as temporary attributes. Drawing maps a
 * character to its mark, finds the mark's prepared glyph run and paints it before the engine
 * paints the text. The alternate dictionary stays in force until it is removed, so a processed
 * edit or a new text storage puts it on again. Glyph indexes and character indexes are used
 * interchangeably throughout, which relies on one glyph for each character.
 */
#include "QVWP/layout/QVLayoutManager.h"

#include "platform/layout/TextLayoutFormats.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachmentCell.h"
#include "platform/text/TextStorage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>
#include <QFont>

namespace {

// These values are also the lookup keys of the prepared lines. A new mark needs an entry in
// marks() as well, or preparedLine() finds nothing and the mark is not drawn.
constexpr char16_t TabMark = 0x2192;
constexpr char16_t NewLineMark = 0x00B6;
constexpr char16_t PageBreakMark = 0x21A1;
constexpr char16_t SoftReturnMark = 0x21B5;
constexpr char16_t SpaceMark = 0x2022;
constexpr char16_t NonBreakingSpaceMark = 0x02FD;

QFont markFont()
{
    qv::RefPtr<qv::Font> font = qv::Font::fontWithName(QStringLiteral("Symbola"), 12);
    if (!font)
        font = qv::Font::userFontOfSize(12);
    // The font is tied to the layout device, the same one the marks are typeset on, so that the
    // measured widths and the glyph runs share one resolution.
    return QFont(font->toQFont(), qv::TextLayoutFormats::layoutDevice());
}

} // namespace

QVLayoutManager::QVLayoutManager()
{
    m_markColor = QGuiApplication::palette().color(QPalette::Highlight);
}

// The cache is mutable so that const measuring calls can fill it. The returned reference stays
// valid because the marks are never rebuilt once made.
const QVLayoutManager::Marks& QVLayoutManager::marks() const
{
    if (m_marks)
        return *m_marks;
    // Typeset once: drawing a mark is then one glyph run, never a layout.
    const QFont font = markFont();
    auto prepare = [&](char16_t mark) {
        QTextLayout layout(QString(QChar(mark)), font, qv::TextLayoutFormats::layoutDevice());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Far wider than one mark, so the line cannot wrap; the width that gets stored is the
        // natural text width, not this one.
        line.setLineWidth(1.0e7);
        layout.endLayout();
        QList<QGlyphRun> runs = line.glyphRuns();
        // A font that yields no glyphs leaves an empty run, so the mark keeps its entry but paints
        // nothing.
        return PreparedLine { mark, runs.isEmpty() ? QGlyphRun() : runs.first(), line.ascent(), line.naturalTextWidth() };
    };
    // Made here and moved in: clang does not see the nested type as default-constructible for emplace().
    Marks made;
    // The order matters: the bounds below pick the space by index 1 and the no-break space by
    // index 5.
    made.lines = { prepare(TabMark), prepare(SpaceMark), prepare(NewLineMark), prepare(SoftReturnMark), prepare(PageBreakMark),
        prepare(NonBreakingSpaceMark) };
    made.spaceBounds = QRectF(0, 0, made.lines[1].width, 100);
    made.nonBreakingSpaceBounds = QRectF(0, 0, made.lines[5].width, 100);
    return m_marks.emplace(std::move(made));
}

QVLayoutManager::~QVLayoutManager() = default;

// Each character is judged alone, so a carriage return followed by a line feed gives two paragraph
// marks. A result of 0 tells the drawing loop to skip the character.
char16_t QVLayoutManager::invisibleMarkForCharacter(char16_t character)
{
    switch (character) {
    case u'\t': return TabMark;
    case u'\n':
    case u'\r':
    case 0x2029: return NewLineMark;
    case u'\f': return PageBreakMark;
    case 0x2028: return SoftReturnMark;
    case u' ': return SpaceMark;
    case 0x00A0: return NonBreakingSpaceMark;
    default: return 0;
    }
}

// A search through six entries; the first call typesets the marks. The pointer leads into the
// cache and is not the caller's to free.
const QVLayoutManager::PreparedLine* QVLayoutManager::preparedLine(char16_t mark) const
{
    for (const PreparedLine& line : marks().lines) {
        if (line.mark == mark)
            return &line;
    }
    return nullptr;
}

void QVLayoutManager::setShowsInvisibles(bool showsInvisibles)
{
    m_showsInvisibles = showsInvisibles;
    // The display is invalidated even when the setting has not changed.
    invalidateDisplayForCharacterRange({ 0, numberOfGlyphs() });
}

// Alternate attributes ---------------------------------------------------------------------------------

void QVLayoutManager::applyAlternateTextAttributesInRange(qv::Range range)
{
    if (!m_alternateTextAttributes || !textStorage())
        return;
    // Callers may pass a range that reaches past the end of the text; it is cut here, and nothing
    // is left to do when the text is empty.
    range = range.clippedToLength(numberOfGlyphs());
    if (range.isEmpty())
        return;
    static const qv::Ref<qv::Color> calibratedBlack = qv::Color::blackColor();
    static const qv::Ref<qv::Color> deviceBlack = qv::Color::colorWithDeviceRed(0, 0, 0, 1);
    const qv::ValueDictionary attributes = *m_alternateTextAttributes;
    // The runs are sorted into two lists first, and the temporary attributes change once the
    // enumeration has ended.
    std::vector<qv::Range> black, coloured;
    textStorage()->enumerateAttribute(qv::ForegroundColorAttributeName, range, 0, [&](const qv::Value& value, qv::Range run, bool&) {
        auto* color = value.object<qv::Color>();
        (!color || color->isEqual(*calibratedBlack) || color->isEqual(*deviceBlack) ? black : coloured).push_back(run);
    });
    for (qv::Range run : black)
        addTemporaryAttributes(attributes, run);
    // Text coloured since the attributes went on shows its own colour again.
    for (qv::Range run : coloured) {
        // A coloured run may cover several stretches with different temporary attributes, so it is
        // walked stretch by stretch.
        for (qint64 index = run.location; index < run.end();) {
            qv::Range piece;
            const qv::ValueDictionary shown = temporaryAttributesAtCharacterIndex(index, &piece);
            // The stretch found may begin before the run or end after it. For a run of 10 to 15
            // and a stretch of 0 to 12, just 10 to 12 is cleaned, and the walk goes on at 12.
            piece = qv::Range::intersection(piece, run);
            for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
                if (shown.contains(it.key()))
                    removeTemporaryAttribute(it.key(), piece);
            }
            index = piece.end();
        }
    }
}

void QVLayoutManager::applyAlternateTextAttributes(const std::optional<qv::ValueDictionary>& attributes)
{
    if (!attributes) {
        removeAlternateTextAttributes();
        return;
    }
    // The old keys have to go while the old dictionary is still stored, since removal reads them
    // from it; a key missing from the new dictionary would otherwise stay on the text. Passing an
    // equal dictionary just applies it again.
    if (m_alternateTextAttributes && *m_alternateTextAttributes != *attributes)
        removeAlternateTextAttributes();
    m_alternateTextAttributes = attributes;
    applyAlternateTextAttributesInRange({ 0, numberOfGlyphs() });
}

// Removes the dictionary's keys from the whole text, then forgets the dictionary, even when there
// is no text storage to clean.
void QVLayoutManager::removeAlternateTextAttributes()
{
    if (m_alternateTextAttributes && textStorage()) {
        for (auto it = m_alternateTextAttributes->constBegin(); it != m_alternateTextAttributes->constEnd(); ++it)
            removeTemporaryAttribute(it.key(), { 0, numberOfGlyphs() });
    }
    m_alternateTextAttributes.reset();
}

// Overrides --------------------------------------------------------------------------------------------

QList<qv::RulerMarker> QVLayoutManager::rulerMarkersForParagraphStyle(const qv::ParagraphStyle& style, qv::TextContainer* container)
{
    QList<qv::RulerMarker> markers = qv::LayoutManager::rulerMarkersForParagraphStyle(style, container);
    if (!container && !textContainers().isEmpty())
        container = textContainers().first().ptr();
    // A negative indent counts back from the trailing edge: with a container 468 wide and an
    // indent of -36 the marker lands at 432. Without a container the engine's markers are returned
    // unchanged.
    if (style.tailIndent() < 0 && container) {
        const qv::Value tag(qv::TailIndentRulerMarkerTag);
        for (auto& marker : markers) {
            if (marker.representedObject == tag)
                marker.markerLocation = container->containerSize().width() + style.tailIndent();
        }
    }
    return markers;
}

void QVLayoutManager::processEditingForTextStorage(qv::TextStorage& storage, quint64 editedMask, qv::Range newCharRange, qint64 changeInLength,
    qv::Range invalidatedCharRange)
{
    if (auto* pages = dynamic_cast<QVLayoutManagerDelegate*>(delegate()))
        pages->processEditingForTextStorage(storage, editedMask, newCharRange, changeInLength, invalidatedCharRange);
    qv::LayoutManager::processEditingForTextStorage(storage, editedMask, newCharRange, changeInLength, invalidatedCharRange);
    // New text arrives without the temporary attributes, and edited text may have changed colour,
    // so the edited range is sorted again. An edit of some other storage is left alone.
    if (m_alternateTextAttributes && &storage == textStorage())
        applyAlternateTextAttributesInRange(newCharRange);
}

void QVLayoutManager::showAttachmentCell(qv::TextAttachmentCell& cell, const QRectF& rect, qint64 characterIndex, QPainter& painter)
{
    auto* colorable = dynamic_cast<QVAlternateTextColorCell*>(&cell);
    qv::Color* color = m_alternateTextAttributes ? m_alternateTextAttributes->value(qv::ForegroundColorAttributeName).object<qv::Color>() : nullptr;
    if (!colorable || !color) {
        qv::LayoutManager::showAttachmentCell(cell, rect, characterIndex, painter);
        return;
    }
    // The colour is lent to the cell for this one draw and taken back right after, so that the
    // cell does not keep it once the alternate attributes are gone.
    colorable->setAlternateTextColor(qv::RefPtr<qv::Color>(color));
    qv::LayoutManager::showAttachmentCell(cell, rect, characterIndex, painter);
    colorable->setAlternateTextColor(nullptr);
}

void QVLayoutManager::setTextStorage(qv::TextStorage* storage)
{
    // The engine has to take the new storage first, because the alternate attributes are applied
    // to whatever textStorage() returns.
    qv::LayoutManager::setTextStorage(storage);
    if (m_alternateTextAttributes && storage)
        applyAlternateTextAttributesInRange({ 0, numberOfGlyphs() });
}

// Drawing ----------------------------------------------------------------------------------------------

void QVLayoutManager::drawGlyphsForGlyphRange(qv::Range glyphRange, const QPointF& origin, QPainter& painter)
{
    if (m_showsInvisibles && textStorage()) {
        glyphRange = glyphRange.clippedToLength(numberOfGlyphs());
        // The fragment and location queries below ask for no layout of their own, so the range is
        // laid out beforehand.
        ensureLayoutForGlyphRange(glyphRange);
        const QString text = textStorage()->string();
        for (qint64 glyph = glyphRange.location; glyph < glyphRange.end(); ++glyph) {
            const char16_t mark = invisibleMarkForCharacter(text.at(glyph).unicode());
            if (!mark)
                continue;
            const QRectF fragment = lineFragmentRectForGlyphAtIndex(glyph, nullptr, true);
            if (fragment.isNull())
                continue; // not laid out (no container left for it)
            const QPointF location = locationForGlyphAtIndex(glyph);
            // The location is relative to the line fragment and the fragment to its container:
            // origin 10, fragment 72 and location 5 put the mark at 87.
            double x = location.x() + origin.x() + fragment.x();
            if (mark == SpaceMark || mark == NonBreakingSpaceMark) {
                const double glyphWidth = boundingRectForGlyphRange({ glyph, 1 }, *textContainerForGlyphAtIndex(glyph, nullptr, true)).width();
                const double markWidth = (mark == SpaceMark ? spaceCharBounds() : nonBreakingSpaceCharBounds()).width();
                // Centres the mark over its space. A mark 2 wide over a space 4 wide moves right
                // by 1; one 6 wide moves left by 1 and sticks out evenly on both sides.
                x += (glyphWidth - markWidth) * 0.5;
            }
            drawInvisibleMark(mark, QPointF(x, location.y() + origin.y() + fragment.y()), painter);
        }
    }
    qv::LayoutManager::drawGlyphsForGlyphRange(glyphRange, origin, painter);
}

void QVLayoutManager::drawInvisibleMark(char16_t mark, const QPointF& position, QPainter& painter)
{
    const PreparedLine* line = preparedLine(mark);
    if (!line)
        return;
    painter.setPen(m_markColor);
    // The prepared run stands on a baseline at its ascent.
    painter.drawGlyphRun(position - QPointF(0, line->ascent), line->glyphs);
}
