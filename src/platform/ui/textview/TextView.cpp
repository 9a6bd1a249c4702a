#include "platform/ui/textview/TextView.h"

#include "platform/foundation/UndoManager.h"
#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Paragraphs.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/FindBar.h"
#include "platform/ui/textview/TextChecker.h"
#include "platform/ui/textview/TextViewAccessibility.h"
#include "platform/ui/textview/TextViewDelegate.h"

#include <QAccessible>
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

namespace qv {

namespace {

// Tall enough for any text; the view's container grows only in width.
constexpr double UnboundedHeight = 1.0e7;

} // namespace

TextView::TextView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    auto storage = TextStorage::create();
    auto layoutManager = LayoutManager::create();
    storage->addLayoutManager(layoutManager);
    auto container = TextContainer::create(QSizeF(300, UnboundedHeight));
    layoutManager->addTextContainer(container);
    setUp(*container);
}

TextView::TextView(TextContainer& container, QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setUp(container);
}

TextView::~TextView()
{
    detachFromContainer();
}

void TextView::setUp(TextContainer& container)
{
    m_self = this;
    TextViewAccessible::installFactory();
    m_checker = std::make_unique<TextChecker>(*this);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAcceptDrops(true);
    setAcceptDrops(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(16);
    m_ownUndoManager = make<UndoManager>();
    attachToContainer(container);
}

void TextView::attachToContainer(TextContainer& container)
{
    m_container = container;
    m_layoutManager = RefPtr<LayoutManager>(container.layoutManager());
    m_storage = RefPtr<TextStorage>(m_layoutManager ? m_layoutManager->textStorage() : nullptr);
    container.setTextView(this);
    if (m_layoutManager) {
        QPointer<TextView> self(this);
        m_layoutManager->setDisplayInvalidationHandler([self](Range range) {
            if (self)
                self->layoutDisplayInvalidated(range);
        });
    }
    m_selectedRanges = { Range { 0, 0 } };
    m_anchor = 0;
    takeSelectionFromOtherView();
    updateTypingAttributesFromSelection();
    if (viewport()->width() > 0 && m_containerTracksView)
        container.setContainerSize(QSizeF(std::max(1.0, visibleRect().width() - 2 * m_textContainerInset.width()), UnboundedHeight));
    updateScrollRange();
    viewport()->update();
    m_checker->visibleRangeChanged();
}

void TextView::detachFromContainer()
{
    breakUndoCoalescing();
    if (m_layoutManager)
        m_layoutManager->setDisplayInvalidationHandler({});
    if (m_container && m_container->textView() == this)
        m_container->setTextView(nullptr);
}

void TextView::replaceTextContainer(TextContainer& container)
{
    detachFromContainer();
    attachToContainer(container);
}

TextStorage* TextView::textStorage() const { return m_storage.get(); }
LayoutManager* TextView::layoutManager() const { return m_layoutManager.get(); }
TextContainer* TextView::textContainer() const { return m_container.get(); }

QString TextView::string() const { return m_storage ? m_storage->string() : QString(); }

void TextView::setString(const QString& string)
{
    if (!m_storage)
        return;
    breakUndoCoalescing();
    unmarkText();
    ValueDictionary attributes = typingAttributes();
    m_storage->replaceCharactersInRange({ 0, m_storage->length() }, string, attributes);
    setSelectedRange({ 0, 0 });
}

void TextView::setEditable(bool editable)
{
    m_editable = editable;
    setAttribute(Qt::WA_InputMethodEnabled, editable);
    restartCaretBlink();
}

UndoManager* TextView::undoManager() const
{
    if (!m_allowsUndo)
        return nullptr;
    return m_undoManager ? m_undoManager.get() : m_ownUndoManager.get();
}

void TextView::setUndoManager(UndoManager* undoManager)
{
    breakUndoCoalescing();
    m_undoManager = RefPtr<UndoManager>(undoManager);
}

// Geometry ---------------------------------------------------------------------------------------------

QPointF TextView::textContainerOrigin() const { return { m_textContainerInset.width(), m_textContainerInset.height() }; }

void TextView::setTextContainerInset(QSizeF inset)
{
    m_textContainerInset = inset;
    resizeEvent(nullptr);
}

QRectF TextView::visibleRect() const
{
    return QRectF(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width() / m_scale, viewport()->height() / m_scale);
}

QPointF TextView::viewPointFromViewport(const QPointF& point) const
{
    return point / m_scale + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPointF TextView::viewportPointFromView(const QPointF& point) const
{
    return (point - QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value())) * m_scale;
}

QRectF TextView::viewportRectFromView(const QRectF& rect) const
{
    return QRectF(viewportPointFromView(rect.topLeft()), rect.size() * m_scale);
}

void TextView::setScale(double scale)
{
    scale = std::clamp(scale, 0.05, 20.0);
    if (scale == m_scale)
        return;
    // The top of the visible text stays where it is.
    const double top = verticalScrollBar()->value();
    m_scale = scale;
    resizeEvent(nullptr);
    verticalScrollBar()->setValue(int(top));
}

std::optional<QRectF> TextView::boundingRectForCharacterRange(Range range) const
{
    if (!m_layoutManager || !m_container)
        return std::nullopt;
    range = range.clippedToLength(m_layoutManager->numberOfGlyphs());
    QRectF bounds;
    m_layoutManager->enumerateEnclosingRectsForGlyphRange(range, [&](const QRectF& rect, double, TextContainer& container) {
        if (&container == m_container.get())
            bounds = bounds.isNull() ? rect : bounds.united(rect);
    });
    return bounds;
}

QRectF TextView::insertionRectForCharacterIndex(qint64 index) const
{
    if (!m_layoutManager || !m_container)
        return {};
    const qint64 length = m_layoutManager->numberOfGlyphs();
    index = std::clamp<qint64>(index, 0, length);
    QRectF rect;
    if (index == length) {
        m_layoutManager->ensureLayoutForGlyphRange({ length, 0 });
        if (length == 0 || isParagraphSeparator(m_storage->string().at(length - 1).unicode())) {
            m_layoutManager->ensureLayoutForTextContainer(*m_container);
            QRectF extra = m_layoutManager->extraLineFragmentRect();
            if (!extra.isNull())
                rect = QRectF(extra.x() + m_container->lineFragmentPadding(), extra.y(), 0, extra.height());
        }
    }
    if (rect.isNull()) {
        m_layoutManager->enumerateEnclosingRectsForGlyphRange({ index, 0 }, [&](const QRectF& r, double, TextContainer&) {
            if (rect.isNull())
                rect = QRectF(r.x(), r.y(), 0, r.height());
        });
    }
    return rect.translated(textContainerOrigin());
}

qint64 TextView::attachmentIndexAtPoint(const QPointF& point) const
{
    if (!m_layoutManager || !m_container || !m_storage || m_storage->length() == 0)
        return NotFound;
    const QPointF inContainer = point - textContainerOrigin();
    const qint64 glyph = m_layoutManager->glyphIndexForPoint(inContainer, *m_container);
    if (glyph == NotFound)
        return NotFound;
    const qint64 index = m_layoutManager->characterIndexForGlyphAtIndex(glyph);
    if (index < 0 || index >= m_storage->length() || m_storage->attribute(AttachmentAttributeName, index).isNull())
        return NotFound;
    // The glyph nearest to a point beside the line is not under it.
    const std::optional<QRectF> bounds = boundingRectForCharacterRange({ index, 1 });
    return bounds && bounds->contains(inContainer) ? index : NotFound;
}

qint64 TextView::characterIndexForInsertionAtPoint(const QPointF& point) const
{
    if (!m_layoutManager || !m_container || !m_storage)
        return 0;
    const qint64 length = m_storage->length();
    if (length == 0)
        return 0;
    const QPointF inContainer = point - textContainerOrigin();
    double fraction = 0;
    qint64 glyph = m_layoutManager->glyphIndexForPoint(inContainer, *m_container, &fraction);
    if (glyph == NotFound)
        return length;
    if (m_layoutManager->isLayoutComplete()) {
        QRectF extra = m_layoutManager->extraLineFragmentRect();
        if (!extra.isNull() && m_layoutManager->extraLineFragmentTextContainer() == m_container.get() && inContainer.y() >= extra.top())
            return length;
    }
    // A paragraph's end or a wrapped line's last space: the insertion goes before it.
    const QChar c = m_storage->string().at(glyph);
    Range line;
    m_layoutManager->lineFragmentRectForGlyphAtIndex(glyph, &line, true);
    const bool lastOfLine = glyph + 1 == line.end();
    if (lastOfLine && (isParagraphSeparator(c.unicode()) || (c.isSpace() && glyph + 1 < length)))
        return glyph;
    return fraction >= 0.5 ? glyph + 1 : glyph;
}

Range TextView::characterRangeForRect(const QRectF& rect) const
{
    if (!m_layoutManager || !m_container)
        return { 0, 0 };
    return m_layoutManager->glyphRangeForBoundingRect(rect.translated(-textContainerOrigin()), *m_container);
}

Range TextView::visibleCharacterRange() const { return characterRangeForRect(visibleRect()); }

void TextView::scrollRangeToVisible(Range range)
{
    if (!m_layoutManager)
        return;
    if (TextView* holder = viewHoldingLocation(range.location); holder != this) {
        if (hasFocus())
            holder->setFocus(Qt::OtherFocusReason);
        holder->scrollRangeToVisible(range);
        return;
    }
    QRectF target = insertionRectForCharacterIndex(range.location);
    if (range.length > 0)
        target = target.united(insertionRectForCharacterIndex(range.end()));
    updateScrollRange();
    QScrollBar* bar = verticalScrollBar();
    const double height = visibleRect().height();
    const double top = bar->value(), bottom = top + height;
    if (target.top() < top)
        bar->setValue(int(std::floor(target.top())));
    else if (target.bottom() > bottom)
        bar->setValue(int(std::ceil(std::min(target.bottom() - height, target.top()))));
    scrollEnclosingDocumentToShow(target);
}

double TextView::estimatedTextHeight() const
{
    if (!m_layoutManager || !m_container)
        return 0;
    const qint64 length = m_layoutManager->numberOfGlyphs();
    const qint64 laid = m_layoutManager->firstUnlaidGlyphIndex();
    double bottom = laid > 0 ? m_layoutManager->lineFragmentRectForGlyphAtIndex(laid - 1, nullptr, true).bottom() : 0;
    if (m_layoutManager->isLayoutComplete()) {
        QRectF extra = m_layoutManager->extraLineFragmentRect();
        if (!extra.isNull())
            bottom = std::max(bottom, extra.bottom());
    } else if (laid > 0 && laid < length) {
        bottom = bottom * double(length) / double(laid); // the rest as high as what is laid out
    } else if (laid == 0 && length > 0) {
        bottom = double(length) / 60.0 * 16.0;
    }
    return bottom + 2 * m_textContainerInset.height();
}

void TextView::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    const int page = int(visibleRect().height());
    bar->setPageStep(page);
    bar->setRange(0, std::max(0, int(std::ceil(estimatedTextHeight())) - page));
}

void TextView::resizeEvent(QResizeEvent* event)
{
    if (event)
        QAbstractScrollArea::resizeEvent(event);
    placeFindBar();
    if (m_container && m_containerTracksView) {
        const double width = std::max(1.0, visibleRect().width() - 2 * m_textContainerInset.width());
        if (std::abs(m_container->containerSize().width() - width) > 1e-6)
            m_container->setContainerSize(QSizeF(width, UnboundedHeight));
    }
    updateScrollRange();
    viewport()->update();
    m_checker->visibleRangeChanged();
}

void TextView::scrollContentsBy(int, int)
{
    viewport()->update();
    m_checker->visibleRangeChanged();
}

void TextView::layoutDisplayInvalidated(Range) { viewport()->update(); }

// The find bar ---------------------------------------------------------------------------------------

FindBar& TextView::findBar()
{
    if (!m_findBar) {
        m_findBar = new FindBar(*this);
        m_findBar->hide();
    }
    return *m_findBar;
}

bool TextView::isFindBarVisible() const { return m_findBar && m_findBar->isVisible(); }

void TextView::showFindBar()
{
    findBar().show();
    placeFindBar();
    m_findBar->focusSearchField();
}

void TextView::hideFindBar()
{
    if (m_findBar)
        m_findBar->hide();
    placeFindBar();
    setFocus();
}

// The bar sits above the viewport, in a margin of the scroll area.
void TextView::placeFindBar()
{
    const bool shown = isFindBarVisible();
    const int height = shown ? m_findBar->sizeHint().height() : 0;
    if (viewportMargins().top() != height)
        setViewportMargins(0, height, 0, 0);
    if (shown)
        m_findBar->setGeometry(frameWidth(), frameWidth(), width() - 2 * frameWidth(), height);
}

// Drawing ----------------------------------------------------------------------------------------------

QColor TextView::backgroundColor() const { return palette().color(QPalette::Base); }

void TextView::drawViewBackgroundInRect(QPainter& painter, const QRectF& rect) { painter.fillRect(rect, backgroundColor()); }

void TextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRectF visible = visibleRect();
    painter.scale(m_scale, m_scale);
    painter.translate(-visible.topLeft());
    const QRectF dirty(QPointF(event->rect().topLeft()) / m_scale, QSizeF(event->rect().size()) / m_scale);
    drawViewBackgroundInRect(painter, dirty.translated(visible.topLeft()));
    if (!m_layoutManager || !m_container || !m_storage)
        return;
    const QPointF origin = textContainerOrigin();
    const Range glyphs = m_layoutManager->glyphRangeForBoundingRect(visible.translated(-origin), *m_container);
    m_layoutManager->drawBackgroundForGlyphRange(glyphs, origin, painter);
    drawSelection(painter, glyphs);
    m_layoutManager->drawGlyphsForGlyphRange(glyphs, origin, painter);
    drawUnderlines(painter, glyphs);
    drawInsertionPoint(painter);
    // Layout went further: the scroll range follows what is now known of the text's height.
    updateScrollRange();
}

void TextView::drawSelection(QPainter& painter, Range visible)
{
    QColor color = m_selectedTextBackgroundColor.isValid()
        ? m_selectedTextBackgroundColor
        : palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    color.setAlpha(hasFocus() ? 90 : 50);
    auto fill = [&](Range range, const QColor& fillColor) {
        Range piece = Range::intersection(range, visible);
        if (piece.length <= 0)
            return;
        m_layoutManager->enumerateEnclosingRectsForGlyphRange(piece, [&](const QRectF& rect, double, TextContainer& container) {
            if (&container == m_container.get())
                painter.fillRect(rect.translated(textContainerOrigin()), fillColor);
        });
    };
    for (Range range : m_selectedRanges)
        fill(range, color);
    if (m_findIndicator.location != NotFound)
        fill(m_findIndicator, QColor(255, 230, 0, 160));
}

void TextView::drawUnderlines(QPainter& painter, Range visible)
{
    const QPointF origin = textContainerOrigin();
    // Misspelt words: a red wavy line under the text.
    if (visible.length > 0) {
        qint64 index = visible.location;
        while (index < visible.end()) {
            Range run;
            Value state = m_layoutManager->temporaryAttribute(SpellingStateAttributeName, index, &run);
            const qint64 runEnd = std::min(run.end(), visible.end());
            if (state.toInteger() != 0) {
                m_layoutManager->enumerateEnclosingRectsForGlyphRange({ index, runEnd - index },
                    [&](const QRectF& rect, double baseline, TextContainer& container) {
                        if (&container != m_container.get())
                            return;
                        QPainterPath wave;
                        const double y = baseline + 2.5 + origin.y();
                        wave.moveTo(rect.left() + origin.x(), y);
                        for (double x = rect.left(); x < rect.right(); x += 2)
                            wave.lineTo(x + 2 + origin.x(), y + ((int(x - rect.left()) / 2) % 2 ? -1.2 : 1.2));
                        painter.setPen(QPen(QColor(220, 30, 30), 1.0));
                        painter.drawPath(wave);
                    });
            }
            index = std::max(runEnd, index + 1);
        }
    }
    // Text being composed by the input method: underlined.
    if (hasMarkedText() && m_markedRange.length > 0) {
        m_layoutManager->enumerateEnclosingRectsForGlyphRange(m_markedRange, [&](const QRectF& rect, double baseline, TextContainer& container) {
            if (&container == m_container.get())
                painter.fillRect(QRectF(rect.left(), baseline + 2, rect.width(), 1.5).translated(origin), palette().color(QPalette::Text));
        });
    }
}

void TextView::drawInsertionPoint(QPainter& painter)
{
    // Where a drag over the view would drop.
    if (m_dropIndex != NotFound) {
        QRectF rect = insertionRectForCharacterIndex(m_dropIndex);
        painter.fillRect(QRectF(std::floor(rect.x()), rect.y(), 1.5, rect.height()), palette().color(QPalette::Highlight));
    }
    if (!m_caretOn || m_selectedRanges.size() != 1 || !selectedRange().isEmpty())
        return;
    QRectF rect = insertionRectForCharacterIndex(selectedRange().location);
    if (rect.isNull() && rect.height() <= 0)
        return;
    painter.fillRect(QRectF(std::floor(rect.x()), rect.y(), 1.5, rect.height()), insertionPointColor());
}

QColor TextView::insertionPointColor() const
{
    return m_insertionPointColor.isValid() ? m_insertionPointColor : palette().color(QPalette::Text);
}

void TextView::setInsertionPointColor(const QColor& color)
{
    m_insertionPointColor = color;
    viewport()->update();
}

QColor TextView::selectedTextBackgroundColor() const
{
    return m_selectedTextBackgroundColor.isValid() ? m_selectedTextBackgroundColor : palette().color(QPalette::Highlight);
}

void TextView::setSelectedTextBackgroundColor(const QColor& color)
{
    m_selectedTextBackgroundColor = color;
    viewport()->update();
}

void TextView::restartCaretBlink()
{
    if (m_caretTimer)
        killTimer(m_caretTimer);
    m_caretTimer = 0;
    const bool wanted = hasFocus() && m_editable && m_selectedRanges.size() == 1 && selectedRange().isEmpty();
    m_caretOn = wanted;
    const int flash = QApplication::cursorFlashTime();
    if (wanted && flash > 0)
        m_caretTimer = startTimer(flash / 2);
    viewport()->update();
}

void TextView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_caretTimer) {
        m_caretOn = !m_caretOn;
        viewport()->update();
    } else if (event->timerId() == m_findIndicatorTimer) {
        killTimer(m_findIndicatorTimer);
        m_findIndicatorTimer = 0;
        m_findIndicator = { NotFound, 0 };
        viewport()->update();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void TextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartCaretBlink();
}

void TextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Views may share an undo manager: typing elsewhere must not land inside this view's step, nor this
    // view's later typing grow a step that is no longer the last one. A menu opening keeps the run.
    if (event->reason() != Qt::PopupFocusReason)
        breakUndoCoalescing();
    restartCaretBlink();
}

void TextView::showFindIndicatorForRange(Range range)
{
    if (!m_storage)
        return;
    m_findIndicator = range.clippedToLength(m_storage->length());
    scrollRangeToVisible(m_findIndicator);
    if (m_findIndicatorTimer)
        killTimer(m_findIndicatorTimer);
    m_findIndicatorTimer = startTimer(1500);
    viewport()->update();
}

// Selection --------------------------------------------------------------------------------------------

void TextView::setSelectedRange(Range range) { setSelectedRanges({ range }, SelectionAffinity::Downstream, false); }

void TextView::setSelectedRanges(const QList<Range>& proposed, SelectionAffinity affinity, bool stillSelecting)
{
    const qint64 length = m_storage ? m_storage->length() : 0;
    QList<Range> ranges;
    for (Range range : proposed)
        ranges.append(range.clippedToLength(length));
    if (m_delegate && !m_inTypingChange)
        ranges = m_delegate->textViewWillChangeSelection(*this, m_selectedRanges, ranges);
    // Ascending, apart, and empty ranges only alone.
    std::sort(ranges.begin(), ranges.end(), [](Range a, Range b) { return a.location < b.location; });
    QList<Range> merged;
    for (Range range : ranges) {
        range = range.clippedToLength(length);
        if (!merged.isEmpty() && range.location <= merged.last().end())
            merged.last() = Range::unionOf(merged.last(), range);
        else
            merged.append(range);
    }
    if (merged.size() > 1)
        merged.removeIf([](Range range) { return range.isEmpty(); });
    if (merged.isEmpty())
        merged.append(Range { std::min<qint64>(m_selectedRanges.first().location, length), 0 });
    const bool moved = merged != m_selectedRanges;
    m_selectedRanges = merged;
    m_affinity = affinity;
    if (!m_inTypingChange) {
        if (moved)
            breakUndoCoalescing();
        m_goalX.reset();
    }
    if (m_findIndicatorTimer && moved) {
        killTimer(m_findIndicatorTimer);
        m_findIndicatorTimer = 0;
        m_findIndicator = { NotFound, 0 };
    }
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent cursor(this, int(m_selectedRanges.last().end()));
        QAccessible::updateAccessibility(&cursor);
    }
    if (!stillSelecting) {
        updateTypingAttributesFromSelection();
        if (m_delegate)
            m_delegate->textViewDidChangeSelection(*this);
        m_selectionChanged.send(*this);
    }
    shareSelectionWithOtherViews();
    restartCaretBlink();
}

qint64 TextView::selectionAnchor() const
{
    Range range = m_selectedRanges.last();
    return m_anchor == range.end() ? range.end() : range.location;
}

qint64 TextView::selectionFocus() const
{
    Range range = m_selectedRanges.last();
    return selectionAnchor() == range.location ? range.end() : range.location;
}

// Typing attributes ------------------------------------------------------------------------------------

void TextView::setTypingAttributes(const ValueDictionary& attributes)
{
    if (attributes == m_typingAttributes)
        return;
    m_typingAttributes = attributes;
    shareSelectionWithOtherViews();
    if (m_delegate)
        m_delegate->textViewDidChangeTypingAttributes(*this);
    m_typingAttributesChanged.send(*this);
}

ValueDictionary TextView::attributesForInsertionAt(qint64 index) const
{
    if (!m_storage || m_storage->length() == 0)
        return m_typingAttributes;
    const QString text = m_storage->string();
    qint64 from = index;
    // Text typed at a place takes the attributes of the character before it, except at a paragraph's
    // start, where the paragraph's own first character gives them.
    if (index > 0 && (index >= text.size() || !isParagraphSeparator(text.at(index - 1).unicode())))
        from = index - 1;
    from = std::clamp<qint64>(from, 0, text.size() - 1);
    ValueDictionary attributes = m_storage->attributesAtIndex(from);
    attributes.remove(AttachmentAttributeName);
    attributes.remove(LinkAttributeName);
    return attributes;
}

void TextView::updateTypingAttributesFromSelection()
{
    if (!m_storage || m_storage->length() == 0)
        return;
    Range range = selectedRange();
    setTypingAttributes(range.isEmpty() ? attributesForInsertionAt(range.location)
                                        : attributesForInsertionAt(std::min(range.location + 1, m_storage->length())));
}

// Temporary attributes ---------------------------------------------------------------------------------

void TextView::addTemporaryAttribute(const QString& name, const Value& value, Range range)
{
    if (m_layoutManager)
        m_layoutManager->addTemporaryAttribute(name, value, range);
}

void TextView::removeTemporaryAttribute(const QString& name, Range range)
{
    if (m_layoutManager)
        m_layoutManager->removeTemporaryAttribute(name, range);
}

} // namespace qv
