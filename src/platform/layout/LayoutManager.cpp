#include "platform/layout/LayoutManager.h"

#include "platform/foundation/Exception.h"
#include "platform/layout/Hyphenator.h"
#include "platform/layout/LineHyphenation.h"
#include "platform/layout/TextLayoutFormats.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/Paragraphs.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"

#include <QGlyphRun>
#include <QLocale>
#include <QLoggingCategory>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <optional>
#include <ranges>

namespace qv {

Q_LOGGING_CATEGORY(layoutLog, "qv.layout")

struct LayoutManager::Paragraph {
    explicit Paragraph(Range range)
        : range(range) { }
    Range range;
    // Made when the paragraph's first line is laid out; dropped with its lines, or let go of once
    // enough other paragraphs' line layouts were made or used since (RecentLineLayouts.h).
    std::unique_ptr<QTextLayout> layout;
    // The layout's stamp in the list of recent line layouts.
    quint64 layoutStamp { 0 };
    RefPtr<ParagraphStyle> style;
    std::vector<TextLayoutFormats::Attachment> attachments;
    int placedLines { 0 };
    // At or after a keystroke: drawn right after its layout, so its line layout keeps the shaping that a
    // line layout otherwise lets go of at the end of layout (and drawing would make again).
    bool keepsShaping { false };
};

namespace {

// About a page of paragraphs after a keystroke's.
constexpr qint64 ShapingKeptAfterKeystroke = 32;

std::vector<Range> splitParagraphs(const QString& text, qint64 from, qint64 to)
{
    std::vector<Range> ranges;
    qint64 start = from;
    for (qint64 i = from; i < to; ++i) {
        char16_t c = text.at(i).unicode();
        if (!isParagraphSeparator(c))
            continue;
        if (c == u'\r' && i + 1 < to && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        ranges.push_back({ start, i + 1 - start });
        start = i + 1;
    }
    if (start < to)
        ranges.push_back({ start, to - start });
    return ranges;
}

// Whether a paragraph of `text` ends right before `index`.
bool endsParagraphAt(const QString& text, qint64 index)
{
    if (index <= 0 || index >= text.size())
        return true;
    char16_t before = text.at(index - 1).unicode();
    return isParagraphSeparator(before) && !(before == u'\r' && text.at(index) == QLatin1Char('\n'));
}

double lineHeight(double natural, const ParagraphStyle& style)
{
    double height = style.lineHeightMultiple() > 0 ? natural * style.lineHeightMultiple() : natural;
    if (style.minimumLineHeight() > 0)
        height = std::max(height, style.minimumLineHeight());
    if (style.maximumLineHeight() > 0)
        height = std::min(height, style.maximumLineHeight());
    return height;
}

QColor colorOf(const ValueDictionary& attributes, const QString& name)
{
    auto found = attributes.constFind(name);
    if (found == attributes.constEnd())
        return {};
    auto* color = found->object<Color>();
    return color ? color->toQColor() : QColor();
}

} // namespace

LayoutManager::LayoutManager() = default;

LayoutManager::~LayoutManager()
{
    for (const auto& container : m_containers)
        container->m_layoutManager = nullptr;
}

// Storage ----------------------------------------------------------------------------------------------

void LayoutManager::setTextStorage(TextStorage* storage)
{
    AbstractLayoutManager::setTextStorage(storage);
    m_temporaryAttributes = RunArray();
    if (storage && storage->length() > 0)
        m_temporaryAttributes.replace({ 0, 0 }, { { storage->length(), {} } });
    rebuildParagraphs();
    invalidateDisplayForCharacterRange({ 0, numberOfGlyphs() });
}

void LayoutManager::replaceTextStorage(TextStorage& storage)
{
    storage.addLayoutManager(Ref<AbstractLayoutManager>(*this));
}

qint64 LayoutManager::numberOfGlyphs() const { return textStorage() ? textStorage()->length() : 0; }

void LayoutManager::rebuildParagraphs()
{
    m_recentLayouts.clear();
    clearStaleLines();
    m_stalePages = false;
    m_layoutParagraphEnd = 0;
    m_lines.clear();
    m_paragraphs.clear();
    if (textStorage()) {
        QString text = textStorage()->string();
        for (Range range : splitParagraphs(text, 0, text.size()))
            m_paragraphs.emplace_back(range);
    }
    layoutChanged();
    m_nextContainer = 0;
    m_nextY = 0;
}

qint64 LayoutManager::paragraphIndexForCharacter(qint64 index) const
{
    auto found = std::upper_bound(m_paragraphs.begin(), m_paragraphs.end(), index,
        [](qint64 i, const Paragraph& paragraph) { return i < paragraph.range.location; });
    return std::max<qint64>(0, (found - m_paragraphs.begin()) - 1);
}

void LayoutManager::processEditingForTextStorage(TextStorage& storage, quint64 editedMask, Range newCharRange, qint64 changeInLength,
    Range invalidatedCharRange)
{
    if (&storage != textStorage())
        return;
    const bool charactersChanged = editedMask & TextStorageEditActions::EditedCharacters;
    if (charactersChanged) {
        // New characters carry no display attributes; those of the replaced ones go with them.
        m_temporaryAttributes.replace({ newCharRange.location, newCharRange.length - changeInLength }, { { newCharRange.length, {} } });
    }
    if (m_paragraphs.empty() || storage.length() == 0) {
        rebuildParagraphs();
        invalidateDisplayForCharacterRange({ 0, storage.length() });
        checkBookkeeping();
        return;
    }
    const qint64 oldLength = storage.length() - changeInLength;
    const Range oldRange { invalidatedCharRange.location, invalidatedCharRange.length - changeInLength };
    const QString text = storage.string();
    qint64 first = paragraphIndexForCharacter(oldRange.location);
    // A line feed put right after a carriage return joins the paragraph before into one CRLF.
    if (charactersChanged && first > 0 && m_paragraphs[first].range.location > 0
        && text.at(m_paragraphs[first].range.location - 1) == QLatin1Char('\r'))
        --first;
    qint64 last = paragraphIndexForCharacter(std::clamp<qint64>(oldRange.end() - 1, oldRange.location, oldLength - 1));
    const qint64 start = m_paragraphs[first].range.location;
    qint64 end = m_paragraphs[last].range.end() + changeInLength;
    if (charactersChanged) {
        while (!endsParagraphAt(text, end) && last + 1 < qint64(m_paragraphs.size()))
            end = m_paragraphs[++last].range.end() + changeInLength;
    }
    // The lines of the paragraphs after the edited ones wait to be taken back as they are. Lines that
    // already wait from an earlier edit (layout has not come back to them yet) go on waiting when this
    // edit lies before them: typing several keys before layout reaches the end keeps them.
    const bool keepsWaitingLines = hasStaleLines() && m_paragraphs[last].range.end() <= firstStaleLine().glyphRange.location;
    if (!keepsWaitingLines)
        discardStaleLines();
    truncateLayout(start, keepsWaitingLines ? NotFound : m_paragraphs[last].range.end(), keepsWaitingLines);
    if (charactersChanged) {
        std::vector<Paragraph> replacement;
        for (Range range : splitParagraphs(text, start, end))
            replacement.emplace_back(range);
        for (qint64 i = last + 1; i < qint64(m_paragraphs.size()); ++i)
            m_paragraphs[i].range.location += changeInLength;
        const qint64 paragraphDelta = qint64(replacement.size()) - (last - first + 1);
        // Replaced in place, the new records hold no stamp the list knows.
        if (paragraphDelta != 0)
            m_recentLayouts.paragraphsReplaced(first, last, paragraphDelta);
        if (paragraphDelta == 0) {
            // A keystroke inside paragraphs: the records after them stay where they are.
            std::move(replacement.begin(), replacement.end(), m_paragraphs.begin() + first);
        } else {
            m_paragraphs.erase(m_paragraphs.begin() + first, m_paragraphs.begin() + last + 1);
            m_paragraphs.insert(m_paragraphs.begin() + first, std::make_move_iterator(replacement.begin()),
                std::make_move_iterator(replacement.end()));
        }
        // Typing (a paragraph, or two split by a Return), not a change over many paragraphs: the typed
        // paragraphs, and those after them that lines moving on the page lay out again, are drawn right
        // after their layout.
        if (replacement.size() <= 2) {
            const qint64 kept = std::min<qint64>(qint64(m_paragraphs.size()), first + qint64(replacement.size()) + ShapingKeptAfterKeystroke);
            for (qint64 i = first; i < kept; ++i)
                m_paragraphs[i].keepsShaping = true;
        }
        if (hasStaleLines())
            m_lines.shiftStale(changeInLength, paragraphDelta);
        if (m_layoutParagraphEnd > first)
            m_layoutParagraphEnd = std::max<qint64>(first, m_layoutParagraphEnd + paragraphDelta);
    }
    invalidateDisplayForCharacterRange({ start, storage.length() - start });
    checkBookkeeping();
}

void LayoutManager::checkBookkeeping() const
{
    if constexpr (!debugAssertionsEnabled)
        return;
    const TextStorage* storage = textStorage();
    const qint64 length = storage ? storage->length() : 0;
    QV_DEBUG_ASSERT(m_temporaryAttributes.length() == length || (!storage && m_temporaryAttributes.length() == 0));

    // The paragraphs tile the text, each ending at a paragraph break (the last may end with the text).
    const QString text = storage ? storage->string() : QString();
    qint64 next = 0;
    for (const Paragraph& paragraph : m_paragraphs) {
        QV_DEBUG_ASSERT(paragraph.range.location == next && paragraph.range.length > 0);
        next = paragraph.range.end();
        QV_DEBUG_ASSERT(endsParagraphAt(text, next));
    }
    QV_DEBUG_ASSERT(next == length);
    QV_DEBUG_ASSERT(m_layoutParagraphEnd >= 0 && m_layoutParagraphEnd <= qint64(m_paragraphs.size()));

    // Laid-out lines run from the text's start without gaps, in container order, inside their paragraphs;
    // the lines put aside follow in the same way from where they start.
    auto checkLines = [&](LineRecords::Iterator begin, LineRecords::Iterator end, qint64 from) {
        qint64 glyph = from;
        qint64 container = 0;
        for (auto it = begin; it != end; ++it) {
            const Line line = *it;
            QV_DEBUG_ASSERT(line.glyphRange.location == glyph);
            QV_DEBUG_ASSERT(line.container >= container);
            QV_DEBUG_ASSERT(line.paragraph >= 0 && line.paragraph < qint64(m_paragraphs.size()));
            const Range paragraph = m_paragraphs[line.paragraph].range;
            QV_DEBUG_ASSERT(line.glyphRange.location >= paragraph.location && line.glyphRange.end() <= paragraph.end());
            glyph = line.glyphRange.end();
            container = line.container;
        }
        QV_DEBUG_ASSERT(glyph <= length);
    };
    checkLines(m_lines.begin(), m_lines.end(), 0);
    if (hasStaleLines()) {
        QV_DEBUG_ASSERT(firstStaleLine().glyphRange.location >= firstUnlaidGlyphIndex());
        checkLines(m_lines.staleBegin(), m_lines.staleEnd(), firstStaleLine().glyphRange.location);
    }
}

// Containers -------------------------------------------------------------------------------------------

void LayoutManager::addTextContainer(const Ref<TextContainer>& container)
{
    insertTextContainer(container, m_containers.size());
}

void LayoutManager::insertTextContainer(const Ref<TextContainer>& container, qint64 index)
{
    if (container->m_layoutManager)
        raise(QString::fromLatin1(ExceptionName::InvalidArgument), QStringLiteral("insertTextContainer: the container is already in a layout manager"));
    if (index < 0 || index > m_containers.size())
        raiseRange(QStringLiteral("insertTextContainer: index %1 beyond the %2 containers").arg(index).arg(m_containers.size()));
    if (index < m_containers.size())
        invalidateFromContainer(index);
    m_containers.insert(index, container);
    container->m_layoutManager = this;
    m_outOfContainers = false;
}

void LayoutManager::removeTextContainerAtIndex(qint64 index)
{
    if (index < 0 || index >= m_containers.size())
        raiseRange(QStringLiteral("removeTextContainerAtIndex: index %1 beyond the %2 containers").arg(index).arg(m_containers.size()));
    invalidateFromContainer(index);
    Ref<TextContainer> removed = m_containers.takeAt(index);
    removed->m_layoutManager = nullptr;
    if (m_nextContainer > m_containers.size())
        m_nextContainer = m_containers.size();
}

qint64 LayoutManager::indexOfTextContainer(const TextContainer& container) const
{
    // From the end: layout and pagination ask about the containers they have just filled, so a long
    // chain of pages is not walked for each of its pages.
    for (qsizetype i = m_containers.size() - 1; i >= 0; --i) {
        if (m_containers[i].ptr() == &container)
            return i;
    }
    return NotFound;
}

void LayoutManager::textContainerChangedGeometry(TextContainer& container)
{
    qint64 index = indexOfTextContainer(container);
    if (index != NotFound)
        invalidateFromContainer(index);
}

void LayoutManager::invalidateFromContainer(qint64 index)
{
    // Their containers may answer otherwise now; page lines are checked against the page size when
    // they are taken back.
    if (!m_stalePages)
        discardStaleLines();
    auto firstLine = std::partition_point(m_lines.begin(), m_lines.end(), [&](const Line& line) { return line.container < index; });
    if (firstLine != m_lines.end())
        truncateLayout(firstLine->glyphRange.location);
    else if (m_nextContainer < index)
        return; // layout has not reached the container yet
    else
        layoutChanged();
    // The container is laid out again from its top, whatever room was left in the one before it.
    if (m_lines.empty() || m_lines.back().container < index) {
        m_nextContainer = index;
        m_nextY = 0;
    }
}

// Layout -----------------------------------------------------------------------------------------------

qint64 LayoutManager::firstUnlaidGlyphIndex() const { return m_lines.empty() ? 0 : m_lines.back().glyphRange.end(); }

void LayoutManager::layoutChanged()
{
    m_textLaidOut = false;
    m_outOfContainers = false;
    m_extraLineFragment = {};
}

void LayoutManager::placeExtraLineFragment()
{
    m_extraLineFragment = {};
    const qint64 length = numberOfGlyphs();
    const QString text = textStorage()->string();
    if (length > 0 && !isParagraphSeparator(text.at(length - 1).unicode()))
        return;
    // The empty line after a final paragraph end (or of an empty text), in the font and style of the
    // text's end.
    const ValueDictionary attributes = length > 0 ? textStorage()->attributesAtIndex(length - 1) : ValueDictionary {};
    const ParagraphStyle& style = TextLayoutFormats::paragraphStyleForAttributes(attributes);
    // Measured as a line of its own, so that it is as high as a typed line will be.
    QTextLayout empty(QStringLiteral(" "), TextLayoutFormats::fontForAttributes(attributes), TextLayoutFormats::layoutDevice());
    empty.beginLayout();
    QTextLine line = empty.createLine();
    line.setLineWidth(1.0e6);
    empty.endLayout();
    const double spacingBefore = length > 0 ? style.paragraphSpacingBefore() : 0;
    TextContainer& container = *m_containers[m_nextContainer];
    QRectF proposed(0, m_nextY, container.containerSize().width(),
        spacingBefore + lineHeight(line.ascent() + line.descent(), style) + style.lineSpacing());
    QRectF rect = container.lineFragmentRectForProposedRect(proposed, LineSweepDirection::Right, LineMovementDirection::MovesDown, nullptr);
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const double indent = length > 0 ? style.firstLineHeadIndent() : 0;
    QRectF used(rect.x(), rect.y(), std::min(rect.width(), indent + 2 * container.lineFragmentPadding()), rect.height());
    if (m_typesetter)
        m_typesetter->adjustExtraLineFragment(*this, container, rect, used);
    m_extraLineFragment = { m_nextContainer, rect, used };
}

QRectF LayoutManager::extraLineFragmentRect() const { return m_extraLineFragment.rect; }
QRectF LayoutManager::extraLineFragmentUsedRect() const { return m_extraLineFragment.usedRect; }

TextContainer* LayoutManager::extraLineFragmentTextContainer() const
{
    if (m_extraLineFragment.container < 0 || m_extraLineFragment.container >= m_containers.size())
        return nullptr;
    return m_containers[m_extraLineFragment.container].ptr();
}

void LayoutManager::setTypesetter(RefPtr<Typesetter> typesetter)
{
    m_typesetter = std::move(typesetter);
    if (!m_paragraphs.empty())
        truncateLayout(0);
}

void LayoutManager::setGlyphGenerator(RefPtr<GlyphGenerator> generator)
{
    m_glyphGenerator = std::move(generator);
    // Every paragraph's shaped text changes.
    layOutEverythingAgain();
}

void LayoutManager::setHyphenationFactor(float factor)
{
    if (factor == m_hyphenationFactor)
        return;
    m_hyphenationFactor = factor;
    // Lines break elsewhere in every paragraph that takes the layout manager's factor.
    layOutEverythingAgain();
}

const Hyphenator* LayoutManager::hyphenator()
{
    if (!m_hyphenatorSought) {
        m_hyphenatorSought = true;
        m_hyphenator = Hyphenator::forLocale(QLocale());
    }
    return m_hyphenator.get();
}

void LayoutManager::layOutEverythingAgain()
{
    if (m_paragraphs.empty())
        return;
    // Nothing laid out, set aside or cached may be kept.
    discardStaleLines();
    truncateLayout(0);
    resetParagraphLayouts(0, qint64(m_paragraphs.size()));
    invalidateDisplayForCharacterRange({ 0, numberOfGlyphs() });
}

bool LayoutManager::keepsStaleLinesAt(qint64 glyphIndex) const
{
    // Page lines wait through changes before them (a page cut short by pagination rules, a page added).
    return m_stalePages && hasStaleLines() && glyphIndex <= firstStaleLine().glyphRange.location;
}

void LayoutManager::truncateLayout(qint64 glyphIndex, qint64 keepFrom, bool keepWaiting)
{
    if (!keepWaiting && (keepFrom != NotFound || !keepsStaleLinesAt(glyphIndex)))
        discardStaleLines();
    const qint64 oldNextContainer = m_nextContainer;
    const double oldNextY = m_nextY;
    auto firstDropped = firstLineEndingAfter(glyphIndex);
    const size_t dropped = firstDropped - m_lines.begin();
    bool setAside = false;
    if (keepFrom != NotFound) {
        auto firstKept = std::partition_point(firstDropped, m_lines.end(), [&](const Line& line) { return line.glyphRange.location < keepFrom; });
        if (firstKept != m_lines.end() && firstKept->lineNumber == 0) {
            m_staleFromContainer = firstKept == m_lines.begin() ? 0 : (firstKept - 1)->container;
            m_staleFromY = firstKept == m_lines.begin() ? 0 : (firstKept - 1)->rect.bottom();
            m_staleNextContainer = oldNextContainer;
            m_staleNextY = oldNextY;
            const TextContainer& first = *m_containers[firstKept->container];
            m_stalePages = first.allowsTakingBackPages();
            m_stalePagesSynced = false;
            m_staleContainerSize = first.containerSize();
            // The lines stay where they are; only those of the edited paragraphs are dropped.
            m_lines.setAside(dropped, firstKept - m_lines.begin());
            setAside = true;
        }
    }
    if (!setAside)
        m_lines.truncate(dropped);
    m_firstChangedLine = std::min(m_firstChangedLine, m_lines.size());
    // The paragraph of the first unlaid glyph and every later one with a layout are laid out afresh,
    // except those whose lines wait to be taken back.
    qint64 from = m_paragraphs.empty() ? 0 : paragraphIndexForCharacter(firstUnlaidGlyphIndex());
    qint64 to = hasStaleLines() ? firstStaleLine().paragraph : m_layoutParagraphEnd;
    resetParagraphLayouts(from, to);
    if (!hasStaleLines())
        m_layoutParagraphEnd = std::min<qint64>(m_layoutParagraphEnd, from);
    if (m_lines.empty()) {
        m_nextContainer = 0;
        m_nextY = 0;
    } else {
        m_nextContainer = m_lines.back().container;
        m_nextY = bottomOfLastLines();
    }
    layoutChanged();
}

double LayoutManager::bottomOfLastLines() const
{
    // Lines set side by side (table cells) overlap the last one; the next line goes below all of them.
    auto line = m_lines.end() - 1;
    double top = line->rect.top();
    double bottom = line->rect.bottom();
    while (line != m_lines.begin() && (line - 1)->container == line->container && (line - 1)->rect.bottom() > top + 1e-6) {
        --line;
        top = std::min(top, line->rect.top());
        bottom = std::max(bottom, line->rect.bottom());
    }
    return bottom;
}

void LayoutManager::resetParagraphLayouts(qint64 from, qint64 to)
{
    for (qint64 i = from; i < to && i < qint64(m_paragraphs.size()); ++i) {
        m_paragraphs[i].layout.reset();
        m_paragraphs[i].attachments.clear();
        m_paragraphs[i].placedLines = 0;
    }
}

void LayoutManager::discardStaleLines()
{
    m_stalePages = false;
    m_stalePagesSynced = false;
    if (!hasStaleLines()) {
        clearStaleLines();
        return;
    }
    const qint64 from = firstStaleLine().paragraph;
    resetParagraphLayouts(from, m_layoutParagraphEnd);
    m_layoutParagraphEnd = std::min(m_layoutParagraphEnd, from);
    clearStaleLines();
}

LayoutManager::TakeBack LayoutManager::takeBackStaleLines(qint64 glyph)
{
    if (!hasStaleLines())
        return TakeBack::Nothing;
    if (m_stalePages)
        return takeBackStalePages(glyph);
    const Line next = firstStaleLine();
    if (next.glyphRange.location > glyph)
        return TakeBack::Nothing; // the edited paragraphs are not laid out yet
    // The old lines hold when layout reaches the place of the first of them, and every container they
    // (and the old end of layout) reach answers by its size alone.
    bool simple = true;
    for (qint64 i = m_nextContainer; simple && i <= m_staleNextContainer && i < m_containers.size(); ++i)
        simple = m_containers[i]->isSimpleRectangularTextContainer();
    if (simple && next.glyphRange.location == glyph) {
        // Standing where layout stood before that line, which the container then refused: it refuses it
        // again, and the line goes on as it went.
        if (m_nextContainer == m_staleFromContainer && std::abs(m_nextY - m_staleFromY) < 1e-6 && next.container > m_nextContainer)
            return TakeBack::ContainerFull;
        if (m_nextContainer == next.container && std::abs(m_nextY - next.rect.y()) < 1e-6) {
            const qint64 nextContainer = m_staleNextContainer;
            const double nextY = m_staleNextY;
            appendStaleLines(m_lines.staleCount(), 0);
            m_nextContainer = nextContainer;
            m_nextY = nextY;
            return TakeBack::Taken;
        }
        if (m_nextContainer == next.container && moveStaleLines(m_nextY - next.rect.y()))
            return TakeBack::Taken;
    }
    discardStaleLines();
    return TakeBack::Nothing;
}

LayoutManager::TakeBack LayoutManager::takeBackStalePages(qint64 glyph)
{
    auto passed = std::partition_point(m_lines.staleBegin(), m_lines.staleEnd(), [&](const Line& line) { return line.glyphRange.location < glyph; });
    if (passed != m_lines.staleBegin()) {
        m_lines.dropStale(passed - m_lines.staleBegin());
        m_stalePagesSynced = false;
    }
    if (!hasStaleLines()) {
        discardStaleLines();
        return TakeBack::Nothing;
    }
    const Line next = firstStaleLine();
    if (next.glyphRange.location != glyph)
        return TakeBack::Nothing;
    // Only a paragraph's first line (or the rest of a take-back under way) still has its paragraph's line
    // layout; a page that began inside a paragraph may also have been shaped by the page before it
    // (widow control).
    if (next.lineNumber != 0 && !m_stalePagesSynced)
        return TakeBack::Nothing;
    const bool samePlace = m_nextContainer == next.container && std::abs(m_nextY - next.rect.y()) < 1e-6;
    const bool pageTop = m_nextY < 1e-6 && next.rect.y() < 1e-6;
    if (!samePlace && !pageTop)
        return TakeBack::Nothing;
    const qint64 shift = m_nextContainer - next.container;
    auto fits = [&](qint64 index) {
        return index < m_containers.size() && m_containers[index]->allowsTakingBackPages()
            && m_containers[index]->containerSize() == m_staleContainerSize;
    };
    // Asked once per container, not per line; the lines are looked for only at the first container
    // holding some that does not fit.
    auto taken = m_lines.staleEnd();
    const qint64 lastContainer = m_lines.stale(m_lines.staleCount() - 1).container;
    for (qint64 container = next.container; container <= lastContainer; ++container) {
        if (fits(container + shift))
            continue;
        auto lines = std::partition_point(m_lines.staleBegin(), m_lines.staleEnd(), [&](const Line& line) { return line.container < container; });
        if (lines != m_lines.staleEnd() && lines->container == container) {
            taken = lines;
            break;
        }
    }
    if (taken == m_lines.staleBegin())
        return TakeBack::Nothing;
    // Whole pages are taken (a container is in the chain or not); the rest waits for the next container.
    appendStaleLines(taken - m_lines.staleBegin(), shift);
    if (!hasStaleLines()) {
        m_nextContainer = m_staleNextContainer + shift;
        m_nextY = m_staleNextY;
        m_stalePagesSynced = false;
        m_stalePages = false;
    } else {
        m_nextContainer = m_lines.back().container + 1;
        m_nextY = 0;
        m_stalePagesSynced = true;
    }
    return TakeBack::Taken;
}

void LayoutManager::dropStaleLinesOfParagraph(qint64 index)
{
    // The set-aside lines of a paragraph belong to its old line layout: once that is made again they
    // can no longer be taken back (the later paragraphs' lines still can).
    auto first = m_lines.staleBegin();
    while (first != m_lines.staleEnd() && first->paragraph < index)
        ++first;
    if (first == m_lines.staleEnd() || first->paragraph != index)
        return;
    if (first != m_lines.staleBegin()) {
        // Lines before it wait too: they lie before the paragraph being laid out, so layout has passed them.
        m_lines.dropStale(first - m_lines.staleBegin());
    }
    while (hasStaleLines() && firstStaleLine().paragraph == index)
        m_lines.dropStale(1);
    m_stalePagesSynced = false;
    if (!hasStaleLines()) {
        clearStaleLines();
        m_stalePages = false;
    }
}

bool LayoutManager::hasStaleLines() const { return m_lines.staleCount() > 0; }
LayoutManager::Line LayoutManager::firstStaleLine() const { return m_lines.stale(0); }
void LayoutManager::clearStaleLines() { m_lines.clearStale(); }

void LayoutManager::appendStaleLines(size_t count, qint64 shift) { m_lines.takeBackStale(count, shift); }

bool LayoutManager::moveStaleLines(double dy)
{
    // Only within one container that answers by its size alone: there a line's place depends on nothing
    // but the line above it, so the unchanged lines after an edit that grew or shrank its paragraphs
    // keep their breaks and move by the difference. Lines that would leave the container, or that
    // reach another one, are laid out afresh.
    const qint64 container = firstStaleLine().container;
    const Line last = m_lines.stale(m_lines.staleCount() - 1);
    if (m_staleNextContainer != container || last.container != container || !m_containers[container]->isSimpleRectangularTextContainer())
        return false;
    if (dy > 0 && std::max(last.rect.bottom(), m_staleNextY) + dy > m_containers[container]->containerSize().height())
        return false;
    m_lines.changeStale([&](Line& line) {
        line.rect.translate(0, dy);
        line.usedRect.translate(0, dy);
        line.position.ry() += dy;
        line.baseline += dy;
        if (QTextLayout* layout = m_paragraphs[line.paragraph].layout.get(); layout && line.lineNumber < layout->lineCount())
            layout->lineAt(line.lineNumber).setPosition(line.position);
    });
    appendStaleLines(m_lines.staleCount(), 0);
    m_nextContainer = m_staleNextContainer;
    m_nextY = m_staleNextY + dy;
    return true;
}

void LayoutManager::invalidateLayoutForCharacterRange(Range characterRange)
{
    if (m_paragraphs.empty())
        return;
    qint64 index = std::clamp<qint64>(characterRange.location, 0, numberOfGlyphs());
    truncateLayout(m_paragraphs[paragraphIndexForCharacter(index)].range.location);
    invalidateDisplayForCharacterRange({ index, numberOfGlyphs() - index });
}

void LayoutManager::invalidateLayoutFromGlyphIndex(qint64 glyphIndex)
{
    if (m_paragraphs.empty() || glyphIndex >= firstUnlaidGlyphIndex())
        return;
    truncateLayout(std::max<qint64>(0, glyphIndex));
}

void LayoutManager::ensureLayoutForTextContainer(TextContainer& container)
{
    layOutForContainer(container, [&](qint64 index) { return m_nextContainer > index; });
}

void LayoutManager::layOutForContainer(TextContainer& container, const std::function<bool(qint64 index)>& done)
{
    qint64 index = indexOfTextContainer(container);
    if (index == NotFound)
        return;
    // The delegate may change the chain while layout runs: the index is looked up again when it moved.
    layOut([&] {
        if (index >= m_containers.size() || m_containers[index].ptr() != &container)
            index = indexOfTextContainer(container);
        return index == NotFound || done(index);
    });
}

void LayoutManager::ensureLayoutForGlyphRange(Range glyphRange)
{
    qint64 target = std::min(std::max(glyphRange.end(), glyphRange.location + 1), numberOfGlyphs());
    layOut([&] { return firstUnlaidGlyphIndex() >= target; });
}

void LayoutManager::layOut(const std::function<bool()>& done)
{
    if (m_layingOut || !textStorage())
        return;
    m_layingOut = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset { m_layingOut };
    m_firstChangedLine = m_lines.size();
    // Each round fills one container; a delegate that keeps changing the chain cannot hold layout here.
    qint64 rounds = 1000 + 16 * qint64(m_paragraphs.size() + m_containers.size());
    while (!m_textLaidOut && rounds-- > 0) {
        if (firstUnlaidGlyphIndex() >= numberOfGlyphs() && m_containers.isEmpty()) {
            m_textLaidOut = true;
            break;
        }
        if (m_nextContainer >= m_containers.size()) {
            if (m_outOfContainers)
                break;
            m_outOfContainers = true;
            if (m_delegate)
                m_delegate->layoutManagerDidCompleteLayoutForTextContainer(*this, nullptr, false);
            continue;
        }
        if (done())
            break;
        Step step = layOutContainer(done);
        if (step == Step::TargetReached)
            break;
        if (step == Step::OutOfContainers)
            continue;
        Ref<TextContainer> container = m_containers[m_nextContainer];
        if (step == Step::ContainerFull) {
            ++m_nextContainer;
            m_nextY = 0;
        } else {
            m_textLaidOut = true;
            // Lines still set aside lie where layout has been: none can be taken back any more, and
            // keeping them would stop the next edit from setting aside the lines after it.
            clearStaleLines();
            m_stalePages = false;
            placeExtraLineFragment();
        }
        if (m_delegate)
            m_delegate->layoutManagerDidCompleteLayoutForTextContainer(*this, container.ptr(), step == Step::TextEnded);
    }
    if (rounds < 0)
        qCWarning(layoutLog) << "layout stopped: the text containers kept changing";
    checkLinesFrom(std::min(m_firstChangedLine, m_lines.size()));
}

void LayoutManager::checkLinesFrom(size_t first) const
{
    if constexpr (!debugAssertionsEnabled)
        return;
    // Every line placed or taken back has its place in its paragraph's line layout.
    for (size_t i = first; i < m_lines.size(); ++i) {
        const Line line = m_lines[i];
        const Paragraph& paragraph = m_paragraphs[line.paragraph];
        // A paragraph whose line layout was let go is shaped again from these lines when asked.
        QV_DEBUG_ASSERT(line.lineNumber < paragraph.placedLines && (!paragraph.layout || line.lineNumber < paragraph.layout->lineCount()));
    }
}

LayoutManager::Step LayoutManager::layOutContainer(const std::function<bool()>& done)
{
    for (;;) {
        if (firstUnlaidGlyphIndex() >= numberOfGlyphs())
            return Step::TextEnded;
        if (done())
            return Step::TargetReached;
        switch (takeBackStaleLines(firstUnlaidGlyphIndex())) {
        case TakeBack::Taken:
            if (m_nextContainer >= m_containers.size())
                return Step::OutOfContainers;
            continue;
        case TakeBack::ContainerFull:
            return Step::ContainerFull;
        case TakeBack::Nothing:
            break;
        }
        if (!layOutNextLine())
            return Step::ContainerFull;
    }
}

QTextLayout& LayoutManager::layoutForParagraph(qint64 index)
{
    Paragraph& paragraph = m_paragraphs[index];
    if (paragraph.layout) {
        rememberLineLayout(index);
        return *paragraph.layout;
    }
    // Lines of this paragraph that are still valid (in earlier containers) are placed as they were.
    auto kept = m_lines.end();
    while (kept != m_lines.begin() && (kept - 1)->paragraph == index)
        --kept;
    makeLineLayout(index, kept, m_lines.end());
    m_layoutParagraphEnd = std::max(m_layoutParagraphEnd, index + 1);
    return *paragraph.layout;
}

QTextLayout& LayoutManager::lineLayoutOfParagraph(qint64 index)
{
    Paragraph& paragraph = m_paragraphs[index];
    if (!paragraph.layout) {
        auto first = firstLineEndingAfter(paragraph.range.location);
        auto last = first;
        while (last != m_lines.end() && last->paragraph == index)
            ++last;
        makeLineLayout(index, first, last);
        if (last != first && (last - 1)->glyphRange.end() >= paragraph.range.end())
            paragraph.layout->endLayout();
    } else {
        rememberLineLayout(index);
    }
    return *paragraph.layout;
}

void LayoutManager::makeLineLayout(qint64 index, LineRecords::Iterator first, LineRecords::Iterator last)
{
    Paragraph& paragraph = m_paragraphs[index];
    const QString text = textStorage()->string();
    TextLayoutFormats::ParagraphInput input = TextLayoutFormats::paragraphInput(*textStorage(), text, paragraph.range);
    if (m_glyphGenerator) {
        const qsizetype length = input.layoutText.size();
        m_glyphGenerator->generateGlyphs(*textStorage(), paragraph.range, input.layoutText);
        if (input.layoutText.size() != length) // one glyph per character: positions would not match
            input.layoutText = TextLayoutFormats::paragraphInput(*textStorage(), text, paragraph.range).layoutText;
    }
    paragraph.style = const_cast<ParagraphStyle&>(
        TextLayoutFormats::paragraphStyleForAttributes(textStorage()->attributesAtIndex(paragraph.range.location)));
    paragraph.attachments = std::move(input.attachments);
    paragraph.layout = std::make_unique<QTextLayout>(input.layoutText, input.baseFont, TextLayoutFormats::layoutDevice());
    paragraph.layout->setCacheEnabled(paragraph.keepsShaping);
    paragraph.layout->setFormats(input.formats);
    paragraph.layout->setTextOption(TextLayoutFormats::textOptionForParagraphStyle(*paragraph.style, paragraph.style->firstLineHeadIndent()));
    paragraph.layout->beginLayout();
    paragraph.placedLines = 0;
    for (auto kept = first; kept != last; ++kept) {
        const ParagraphStyle& style = *paragraph.style;
        paragraph.layout->setTextOption(TextLayoutFormats::textOptionForParagraphStyle(
            style, kept->lineNumber == 0 ? style.firstLineHeadIndent() : style.headIndent()));
        QTextLine line = paragraph.layout->createLine();
        if (kept->hyphenWidth > 0)
            LineHyphenation::layOutAgain(*paragraph.layout, line, int(kept->glyphRange.length), kept->textWidth, kept->hyphenWidth);
        else
            line.setLineWidth(kept->textWidth);
        line.setPosition(kept->position);
        ++paragraph.placedLines;
    }
    paragraph.layoutStamp = m_recentLayouts.remember(index);
    letGoOfOldLineLayouts();
}

void LayoutManager::rememberLineLayout(qint64 index)
{
    Paragraph& paragraph = m_paragraphs[index];
    if (m_recentLayouts.isRecent(paragraph.layoutStamp))
        return;
    paragraph.layoutStamp = m_recentLayouts.remember(index);
    letGoOfOldLineLayouts();
}

void LayoutManager::letGoOfOldLineLayouts()
{
    const qint64 laidOut = firstUnlaidGlyphIndex();
    while (const std::optional<RecentLineLayouts::Entry> oldest = m_recentLayouts.takeOverflow()) {
        if (oldest->paragraph >= qint64(m_paragraphs.size()))
            continue;
        Paragraph& paragraph = m_paragraphs[oldest->paragraph];
        if (!paragraph.layout || paragraph.layoutStamp != oldest->stamp)
            continue; // made again or dropped since
        if (paragraph.range.end() > laidOut) {
            // Still being laid out, or its set-aside lines wait for it: kept, and asked about again later.
            paragraph.layoutStamp = m_recentLayouts.remember(oldest->paragraph);
            return;
        }
        paragraph.layout.reset();
        paragraph.attachments = {};
    }
}

void LayoutManager::setLineLayoutsKept(size_t count)
{
    m_recentLayouts.setCapacity(std::max<size_t>(1, count));
    letGoOfOldLineLayouts();
}

qint64 LayoutManager::paragraphsWithLineLayouts() const
{
    return std::ranges::count_if(m_paragraphs, [](const Paragraph& paragraph) { return bool(paragraph.layout); });
}

void LayoutManager::releaseLineLayoutsBeforeGlyph(qint64 glyphIndex)
{
    // Lines an edit set aside may come back to their paragraphs' line layouts as they are.
    if (hasStaleLines())
        return;
    const qint64 laidOut = firstUnlaidGlyphIndex();
    for (Paragraph& paragraph : m_paragraphs) {
        if (paragraph.range.end() > glyphIndex || paragraph.range.end() > laidOut)
            break;
        paragraph.layout.reset();
    }
}

bool LayoutManager::layOutNextLine()
{
    const qint64 index = m_lines.empty() ? 0 : (m_lines.back().glyphRange.end() >= m_paragraphs[m_lines.back().paragraph].range.end() ? m_lines.back().paragraph + 1 : m_lines.back().paragraph);
    // The line layout that lines set aside from the paragraph's first line on belong to is kept while
    // that first line is offered anew: when the container refuses it, the next container may take the
    // set-aside lines back (a paragraph that began a page before begins the next page again).
    std::optional<Paragraph> setAside;
    if (m_paragraphs[index].layout) {
        // A layout that does not match the recorded lines is made again rather than trusted.
        qint64 recorded = 0;
        for (size_t i = m_lines.size(); i > 0 && m_lines[i - 1].paragraph == index; --i)
            ++recorded;
        if (recorded != m_paragraphs[index].placedLines) {
            if (recorded == 0 && hasStaleLines() && firstStaleLine().paragraph == index && firstStaleLine().lineNumber == 0) {
                setAside.emplace(m_paragraphs[index].range);
                std::swap(*setAside, m_paragraphs[index]);
            } else {
                resetParagraphLayouts(index, index + 1);
            }
        }
    }
    if (!m_paragraphs[index].layout && !setAside)
        dropStaleLinesOfParagraph(index);
    const bool placed = placeNextLine(index);
    if (setAside) {
        if (m_paragraphs[index].placedLines == 0) {
            std::swap(*setAside, m_paragraphs[index]); // refused: the old line layout waits again
            m_paragraphs[index].layoutStamp = m_recentLayouts.remember(index);
        } else
            dropStaleLinesOfParagraph(index);
    }
    return placed;
}

bool LayoutManager::placeNextLine(qint64 index)
{
    const qint64 glyph = firstUnlaidGlyphIndex();
    QTextLayout& layout = layoutForParagraph(index);
    Paragraph& paragraph = m_paragraphs[index];
    const ParagraphStyle& style = *paragraph.style;
    const bool firstLine = paragraph.placedLines == 0;
    const double indent = firstLine ? style.firstLineHeadIndent() : style.headIndent();
    layout.setTextOption(TextLayoutFormats::textOptionForParagraphStyle(style, indent));
    // A line refused by the last container is offered to the next one.
    QTextLine line = layout.lineCount() > paragraph.placedLines ? layout.lineAt(paragraph.placedLines) : layout.createLine();

    TextContainer& container = *m_containers[m_nextContainer];
    const double padding = container.lineFragmentPadding();
    QRectF proposed(0, m_nextY, container.containerSize().width(), 0);
    if (m_typesetter)
        proposed = m_typesetter->proposedRectForLine(*this, container, paragraph.range, style, paragraph.placedLines, proposed);
    QRectF rect;
    double textWidth = 0, spacingBefore = 0, height = 0, ascent = 0, hyphenWidth = 0;
    const double hyphenation = style.hyphenationFactor() > 0 ? style.hyphenationFactor() : m_hyphenationFactor;
    const Hyphenator* hyphenating = hyphenation > 0 ? hyphenator() : nullptr;
    for (int attempt = 0; attempt < 3; ++attempt) {
        double available = proposed.width() - 2 * padding;
        double right = style.tailIndent() > 0 ? std::min(style.tailIndent(), available) : available + style.tailIndent();
        textWidth = std::max(1.0, right - indent);
        line.setLineWidth(textWidth);
        hyphenWidth = hyphenating ? LineHyphenation::hyphenate(layout, line, textWidth, hyphenation, *hyphenating) : 0;
        bool last = line.textStart() + line.textLength() >= paragraph.range.length;
        ascent = line.ascent();
        for (const auto& attachment : paragraph.attachments) {
            if (attachment.offset >= line.textStart() && attachment.offset < line.textStart() + line.textLength())
                ascent = std::max(ascent, attachment.size.height());
        }
        height = lineHeight(ascent + line.descent(), style);
        spacingBefore = firstLine && index > 0 ? style.paragraphSpacingBefore() : 0;
        if (firstLine && m_typesetter)
            spacingBefore = m_typesetter->spacingBeforeParagraph(*this, container, paragraph.range, proposed, spacingBefore);
        proposed.setHeight(spacingBefore + height + style.lineSpacing() + (last ? style.paragraphSpacing() : 0));
        rect = container.lineFragmentRectForProposedRect(proposed, LineSweepDirection::Right, LineMovementDirection::MovesDown, nullptr);
        if (rect.width() <= 0 || rect.height() <= 0)
            return false;
        if (rect.width() >= proposed.width() - 1e-6)
            break;
        // A narrower answer: break the line again for that width and ask once more.
        proposed = QRectF(rect.x(), rect.y(), rect.width(), 0);
    }
    const double baseline = rect.y() + spacingBefore + height - line.descent();
    const QPointF position(rect.x() + padding + indent, baseline - line.ascent());
    line.setPosition(position);
    const Range glyphRange { paragraph.range.location + line.textStart(), line.textLength() };
    const double usedRight = std::max(line.naturalTextRect().right() + hyphenWidth, position.x()) + padding;
    QRectF used(rect.x(), rect.y(), std::min(rect.width(), usedRight - rect.x()), rect.height());
    m_lines.push_back({ m_nextContainer, rect, used, glyphRange, index, paragraph.placedLines, textWidth, position, baseline, hyphenWidth });
    ++paragraph.placedLines;
    if (glyphRange.end() >= paragraph.range.end())
        layout.endLayout();
    m_nextY = std::max(m_nextY, rect.bottom()); // a line set beside others may end above them
    container.setLineFragmentRect(rect, glyphRange);
    return glyph < glyphRange.end();
}

// Queries ----------------------------------------------------------------------------------------------

LineRecords::Iterator LayoutManager::firstLineEndingAfter(qint64 glyphIndex) const
{
    return std::partition_point(m_lines.begin(), m_lines.end(), [&](const Line& line) { return line.glyphRange.end() <= glyphIndex; });
}

std::optional<LayoutManager::Line> LayoutManager::lineForGlyph(qint64 glyphIndex) const
{
    auto found = std::upper_bound(m_lines.begin(), m_lines.end(), glyphIndex,
        [](qint64 glyph, const Line& line) { return glyph < line.glyphRange.location; });
    if (found == m_lines.begin())
        return std::nullopt;
    const Line line = *(found - 1);
    if (!line.glyphRange.contains(glyphIndex))
        return std::nullopt;
    return line;
}

std::pair<qint64, qint64> LayoutManager::linesOfContainer(qint64 containerIndex) const
{
    auto first = std::lower_bound(m_lines.begin(), m_lines.end(), containerIndex,
        [](const Line& line, qint64 container) { return line.container < container; });
    auto last = std::upper_bound(first, m_lines.end(), containerIndex,
        [](qint64 container, const Line& line) { return container < line.container; });
    return { first - m_lines.begin(), last - m_lines.begin() };
}

double LayoutManager::lineX(const Line& line, qint64 glyphIndex)
{
    const qint64 start = m_paragraphs[line.paragraph].range.location;
    return lineLayoutOfParagraph(line.paragraph).lineAt(line.lineNumber).cursorToX(int(glyphIndex - start));
}

Range LayoutManager::glyphRangeForTextContainer(TextContainer& container, bool withoutAdditionalLayout)
{
    qint64 index = indexOfTextContainer(container);
    if (index == NotFound)
        return { NotFound, 0 };
    if (!withoutAdditionalLayout)
        ensureLayoutForTextContainer(container);
    auto [first, last] = linesOfContainer(index);
    if (first == last)
        return numberOfGlyphs() == 0 && index == 0 ? Range { 0, 0 } : Range { NotFound, 0 };
    return { m_lines[first].glyphRange.location, m_lines[last - 1].glyphRange.end() - m_lines[first].glyphRange.location };
}

TextContainer* LayoutManager::textContainerForGlyphAtIndex(qint64 glyphIndex, Range* effectiveGlyphRange, bool withoutAdditionalLayout)
{
    if (effectiveGlyphRange)
        *effectiveGlyphRange = { NotFound, 0 };
    if (numberOfGlyphs() == 0 && glyphIndex == 0 && !m_containers.isEmpty()) {
        if (effectiveGlyphRange)
            *effectiveGlyphRange = { 0, 0 };
        return m_containers.first().ptr();
    }
    if (glyphIndex < 0 || glyphIndex >= numberOfGlyphs())
        return nullptr;
    if (!withoutAdditionalLayout)
        ensureLayoutForGlyphRange({ glyphIndex, 1 });
    const std::optional<Line> line = lineForGlyph(glyphIndex);
    if (!line)
        return nullptr;
    TextContainer& container = *m_containers[line->container];
    if (effectiveGlyphRange)
        *effectiveGlyphRange = glyphRangeForTextContainer(container, true);
    return &container;
}

QRectF LayoutManager::lineFragmentRectForGlyphAtIndex(qint64 glyphIndex, Range* effectiveGlyphRange, bool withoutAdditionalLayout)
{
    if (!withoutAdditionalLayout)
        ensureLayoutForGlyphRange({ glyphIndex, 1 });
    const std::optional<Line> line = lineForGlyph(glyphIndex);
    if (effectiveGlyphRange)
        *effectiveGlyphRange = line ? line->glyphRange : Range { NotFound, 0 };
    return line ? line->rect : QRectF();
}

QRectF LayoutManager::lineFragmentUsedRectForGlyphAtIndex(qint64 glyphIndex, Range* effectiveGlyphRange, bool withoutAdditionalLayout)
{
    if (!withoutAdditionalLayout)
        ensureLayoutForGlyphRange({ glyphIndex, 1 });
    const std::optional<Line> line = lineForGlyph(glyphIndex);
    if (effectiveGlyphRange)
        *effectiveGlyphRange = line ? line->glyphRange : Range { NotFound, 0 };
    return line ? line->usedRect : QRectF();
}

QRectF LayoutManager::usedRectForTextContainer(TextContainer& container)
{
    qint64 index = indexOfTextContainer(container);
    if (index == NotFound)
        return {};
    ensureLayoutForTextContainer(container);
    auto [first, last] = linesOfContainer(index);
    QRectF used;
    for (qint64 i = first; i < last; ++i)
        used = used.isNull() ? m_lines[i].usedRect : used.united(m_lines[i].usedRect);
    if (m_extraLineFragment.container == index)
        used = used.isNull() ? m_extraLineFragment.usedRect : used.united(m_extraLineFragment.usedRect);
    return used;
}

QPointF LayoutManager::locationForGlyphAtIndex(qint64 glyphIndex)
{
    ensureLayoutForGlyphRange({ glyphIndex, 1 });
    const std::optional<Line> line = lineForGlyph(glyphIndex);
    if (!line)
        return {};
    return { lineX(*line, glyphIndex) - line->rect.x(), line->baseline - line->rect.y() };
}

QRectF LayoutManager::boundingRectForGlyphRange(Range glyphRange, TextContainer& container)
{
    qint64 index = indexOfTextContainer(container);
    if (index == NotFound)
        return {};
    ensureLayoutForGlyphRange(glyphRange);
    QRectF bounds;
    forEachLinePiece(glyphRange, [&](const Line& line, qint64 from, qint64 to) {
        if (line.container != index || (glyphRange.isEmpty() && !line.glyphRange.contains(from)))
            return;
        double x1 = lineX(line, from);
        double x2 = lineX(line, to);
        QRectF piece(std::min(x1, x2), line.rect.y(), std::abs(x2 - x1), line.rect.height());
        bounds = bounds.isNull() ? piece : bounds.united(piece);
    });
    return bounds;
}

void LayoutManager::forEachLinePiece(Range glyphRange, const std::function<void(const Line&, qint64 from, qint64 to)>& visit) const
{
    // An empty range is the caret's place: the line holding it (the line it ends, at the text's end).
    auto line = std::partition_point(m_lines.begin(), m_lines.end(), [&](const Line& l) {
        return glyphRange.isEmpty() ? l.glyphRange.end() < glyphRange.location : l.glyphRange.end() <= glyphRange.location;
    });
    for (; line != m_lines.end(); ++line) {
        qint64 from = std::max(glyphRange.location, line->glyphRange.location);
        qint64 to = std::min(glyphRange.end(), line->glyphRange.end());
        if (from > to || (from == to && !glyphRange.isEmpty()))
            break;
        if (glyphRange.isEmpty() && !line->glyphRange.contains(from) && from != numberOfGlyphs())
            continue;
        visit(*line, from, to);
        if (glyphRange.isEmpty())
            break;
    }
}

void LayoutManager::enumerateEnclosingRectsForGlyphRange(Range glyphRange, const EnclosingRectVisitor& visit)
{
    ensureLayoutForGlyphRange(glyphRange);
    forEachLinePiece(glyphRange, [&](const Line& line, qint64 from, qint64 to) {
        double x1 = lineX(line, from);
        double x2 = lineX(line, to);
        if (glyphRange.length == 0) {
            // The caret stands in the letters' own height, not in the spacing before or after the line
            // (a chapter title far down its page would otherwise get a caret reaching up to the page top).
            const QTextLine text = lineLayoutOfParagraph(line.paragraph).lineAt(line.lineNumber);
            visit(QRectF(x1, line.position.y(), 0, text.ascent() + text.descent()), line.baseline, *m_containers[line.container]);
            return;
        }
        visit(QRectF(std::min(x1, x2), line.rect.y(), std::abs(x2 - x1), line.rect.height()), line.baseline, *m_containers[line.container]);
    });
}

void LayoutManager::ensureLayoutForBoundingRect(const QRectF& bounds, TextContainer& container)
{
    layOutForContainer(container, [&](qint64 index) { return m_nextContainer > index || (m_nextContainer == index && m_nextY > bounds.bottom()); });
}

Range LayoutManager::glyphRangeForBoundingRect(const QRectF& bounds, TextContainer& container, bool withoutAdditionalLayout)
{
    qint64 index = indexOfTextContainer(container);
    if (index == NotFound)
        return { 0, 0 };
    if (!withoutAdditionalLayout)
        ensureLayoutForBoundingRect(bounds, container);
    auto [first, last] = linesOfContainer(index);
    auto begin = m_lines.begin() + first, end = m_lines.begin() + last;
    auto from = std::partition_point(begin, end, [&](const Line& line) { return line.rect.bottom() <= bounds.top(); });
    auto to = std::partition_point(from, end, [&](const Line& line) { return line.rect.top() < bounds.bottom(); });
    if (from == to)
        return { from == end ? (last > first ? m_lines[last - 1].glyphRange.end() : 0) : from->glyphRange.location, 0 };
    return { from->glyphRange.location, (to - 1)->glyphRange.end() - from->glyphRange.location };
}

qint64 LayoutManager::glyphIndexForPoint(const QPointF& point, TextContainer& container, double* fraction)
{
    if (fraction)
        *fraction = 0;
    qint64 index = indexOfTextContainer(container);
    if (index == NotFound)
        return NotFound;
    ensureLayoutForBoundingRect(QRectF(point, QSizeF(0, 0)), container);
    auto [first, last] = linesOfContainer(index);
    if (first == last)
        return NotFound;
    auto chosen = std::partition_point(m_lines.begin() + first, m_lines.begin() + last - 1,
        [&](const Line& line) { return point.y() >= line.rect.bottom(); });
    // Of lines side by side (table cells), the one whose column holds the point.
    for (auto beside = chosen + 1; beside != m_lines.begin() + last && beside->rect.top() <= point.y() && point.x() >= beside->rect.left(); ++beside) {
        if (point.y() < beside->rect.bottom())
            chosen = beside;
    }
    const Line& line = *chosen;
    const Paragraph& paragraph = m_paragraphs[line.paragraph];
    int cursor = lineLayoutOfParagraph(line.paragraph).lineAt(line.lineNumber).xToCursor(point.x(), QTextLine::CursorOnCharacter);
    qint64 glyph = std::clamp<qint64>(paragraph.range.location + cursor, line.glyphRange.location, line.glyphRange.end() - 1);
    if (fraction) {
        double x1 = lineX(line, glyph);
        double x2 = lineX(line, glyph + 1);
        if (x2 != x1)
            *fraction = std::clamp((point.x() - x1) / (x2 - x1), 0.0, 1.0);
    }
    return glyph;
}

void LayoutManager::enumerateLineFragmentsForGlyphRange(Range glyphRange, const LineFragmentVisitor& visit)
{
    ensureLayoutForGlyphRange(glyphRange);
    auto found = std::upper_bound(m_lines.begin(), m_lines.end(), glyphRange.location,
        [](qint64 glyph, const Line& line) { return glyph < line.glyphRange.location; });
    if (found != m_lines.begin())
        --found;
    bool stop = false;
    for (; found != m_lines.end() && !stop; ++found) {
        if (found->glyphRange.location >= glyphRange.end() && !(glyphRange.isEmpty() && found->glyphRange.contains(glyphRange.location)))
            break;
        if (found->glyphRange.end() <= glyphRange.location)
            continue;
        Line line = *found; // the visitor may change the layout
        visit(line.rect, line.usedRect, *m_containers[line.container], line.glyphRange, stop);
    }
}

// Temporary attributes ---------------------------------------------------------------------------------

void LayoutManager::checkCharacterRange(Range range, const char* operation) const { checkRange(range, numberOfGlyphs(), operation); }

void LayoutManager::setTemporaryAttributes(const ValueDictionary& attributes, Range characterRange)
{
    checkCharacterRange(characterRange, "setTemporaryAttributes");
    m_temporaryAttributes.replace(characterRange, { { characterRange.length, attributes } });
    invalidateDisplayForCharacterRange(characterRange);
}

void LayoutManager::addTemporaryAttributes(const ValueDictionary& attributes, Range characterRange)
{
    checkCharacterRange(characterRange, "addTemporaryAttributes");
    std::vector<RunArray::Run> runs = m_temporaryAttributes.runs(characterRange);
    for (auto& run : runs) {
        for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
            run.attributes.insert(it.key(), it.value());
    }
    m_temporaryAttributes.replace(characterRange, std::move(runs));
    invalidateDisplayForCharacterRange(characterRange);
}

void LayoutManager::removeTemporaryAttribute(const QString& name, Range characterRange)
{
    checkCharacterRange(characterRange, "removeTemporaryAttribute");
    std::vector<RunArray::Run> runs = m_temporaryAttributes.runs(characterRange);
    for (auto& run : runs)
        run.attributes.remove(name);
    m_temporaryAttributes.replace(characterRange, std::move(runs));
    invalidateDisplayForCharacterRange(characterRange);
}

void LayoutManager::addTemporaryAttribute(const QString& name, const Value& value, Range characterRange)
{
    addTemporaryAttributes({ { name, value } }, characterRange);
}

ValueDictionary LayoutManager::temporaryAttributesAtCharacterIndex(qint64 characterIndex, Range* effectiveRange) const
{
    checkIndex(characterIndex, numberOfGlyphs(), "temporaryAttributesAtCharacterIndex");
    RunArray::Found found = m_temporaryAttributes.runAt(characterIndex);
    if (effectiveRange)
        *effectiveRange = found.range;
    return *found.attributes;
}

Value LayoutManager::temporaryAttribute(const QString& name, qint64 characterIndex, Range* effectiveRange) const
{
    return temporaryAttributesAtCharacterIndex(characterIndex, effectiveRange).value(name);
}

void LayoutManager::invalidateDisplayForCharacterRange(Range characterRange)
{
    if (m_displayInvalidated)
        m_displayInvalidated(characterRange);
}

// Drawing ----------------------------------------------------------------------------------------------

void LayoutManager::forEachDisplayRun(Range range, const DisplayRunVisitor& visit) const
{
    textStorage()->forEachRun(range, [&](Range run, const ValueDictionary& stored) {
        m_temporaryAttributes.forEachRun(run, [&](Range piece, const ValueDictionary& temporary) { visit(piece, stored, temporary); });
    });
}

void LayoutManager::drawBackgroundForGlyphRange(Range glyphRange, const QPointF& origin, QPainter& painter)
{
    if (!textStorage())
        return;
    glyphRange = glyphRange.clippedToLength(numberOfGlyphs());
    ensureLayoutForGlyphRange(glyphRange);
    for (auto line = firstLineEndingAfter(glyphRange.location); line != m_lines.end() && line->glyphRange.location < glyphRange.end(); ++line) {
        Range piece = Range::intersection(line->glyphRange, glyphRange);
        forEachDisplayRun(piece, [&](Range run, const ValueDictionary& stored, const ValueDictionary& temporary) {
            QColor color = colorOf(temporary, BackgroundColorAttributeName);
            if (!color.isValid())
                color = colorOf(stored, BackgroundColorAttributeName);
            if (!color.isValid())
                return;
            double x1 = lineX(*line, run.location);
            double x2 = lineX(*line, run.end());
            painter.fillRect(QRectF(std::min(x1, x2), line->rect.y(), std::abs(x2 - x1), line->rect.height()).translated(origin), color);
        });
    }
}

void LayoutManager::drawGlyphsForGlyphRange(Range glyphRange, const QPointF& origin, QPainter& painter)
{
    if (!textStorage())
        return;
    glyphRange = glyphRange.clippedToLength(numberOfGlyphs());
    ensureLayoutForGlyphRange(glyphRange);
    const QString text = textStorage()->string();
    for (auto found = firstLineEndingAfter(glyphRange.location); found != m_lines.end() && found->glyphRange.location < glyphRange.end();
         ++found) {
        const Line& line = *found;
        Range piece = Range::intersection(line.glyphRange, glyphRange);
        const Paragraph& paragraph = m_paragraphs[line.paragraph];
        QTextLine textLine = lineLayoutOfParagraph(line.paragraph).lineAt(line.lineNumber);
        forEachDisplayRun(piece, [&](Range run, const ValueDictionary& stored, const ValueDictionary& temporary) {
            if (auto* attachment = stored.value(AttachmentAttributeName).object<TextAttachment>()) {
                RefPtr<TextAttachmentCell> cell = attachment->attachmentCell();
                for (qint64 i = run.location; cell && i < run.end(); ++i) {
                    if (text.at(i) != QChar(AttachmentCharacter))
                        continue;
                    QPointF glyphOrigin(lineX(line, i), line.baseline);
                    QRectF frame = cell->cellFrame(line.rect, glyphOrigin, i).translated(origin);
                    showAttachmentCell(*cell, frame, i, painter);
                }
                return;
            }
            QColor color = colorOf(temporary, ForegroundColorAttributeName);
            if (!color.isValid())
                color = colorOf(stored, ForegroundColorAttributeName);
            if (!color.isValid())
                color = Qt::black;
            painter.setPen(color);
            for (const QGlyphRun& glyphs : textLine.glyphRuns(int(run.location - paragraph.range.location), int(run.length)))
                painter.drawGlyphRun(origin, glyphs);
            if (line.hyphenWidth > 0 && run.end() == line.glyphRange.end())
                LineHyphenation::drawHyphen(painter, origin, textLine, int(line.glyphRange.end() - paragraph.range.location));
        });
    }
}

void LayoutManager::showAttachmentCell(TextAttachmentCell& cell, const QRectF& rect, qint64 characterIndex, QPainter& painter)
{
    cell.drawWithFrameInLayout(painter, rect, characterIndex, *this);
}

QList<RulerMarker> LayoutManager::rulerMarkersForParagraphStyle(const ParagraphStyle& style, TextContainer*)
{
    QList<RulerMarker> markers {
        { style.firstLineHeadIndent(), FirstLineHeadIndentRulerMarkerTag },
        { style.headIndent(), HeadIndentRulerMarkerTag },
        { style.tailIndent(), TailIndentRulerMarkerTag },
    };
    for (const auto& tab : style.tabStops())
        markers.append({ tab->location(), Value(tab) });
    return markers;
}

} // namespace qv
