/*
 * Turns attributed text into what QTextLayout takes: a paragraph's characters with their format
 * ranges, and a text option for its style. paragraphInput walks the attribute runs, lets
 * charFormatForAttributes build each run's format and turns attachments into widened spaces. The
 * text option is made separately, for a given line indent, because the tab stops depend on it.
 * Fonts and measurements share one 72 dpi device, so that a point is one layout unit; tab
 * distances alone carry a factor for Qt's default dpi.
 */
#include "platform/layout/TextLayoutFormats.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/Paragraphs.h"
#include "platform/text/TextAttachment.h"

#include <QFontMetricsF>
#include <QImage>
#include <QFont>

namespace qv::TextLayoutFormats {

namespace {

// QImage keeps its resolution in whole dots per metre, and an inch is 0.0254 m: 72 dpi gives
// 2834.6, rounded to 2835.
QImage makeLayoutDevice(double dpi)
{
    QImage device(1, 1, QImage::Format_ARGB32);
    int dotsPerMeter = qRound(dpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

bool becomesSpace(char16_t c) { return isParagraphSeparator(c) || c == u'\f' || c == AttachmentCharacter; }

} // namespace

const QPaintDevice* layoutDevice()
{
    static const QImage device = makeLayoutDevice(72.0);
    return &device;
}

// Qt scales tab distances by the font's dpi over its default dpi, and this factor cancels that.
// With a default of 96 it is 4/3: a stop at 36 points is passed as 48, which Qt brings back to 36.
double tabStopScale()
{
    // A new image carries Qt's default dpi.
    static const double scale = QImage(1, 1, QImage::Format_ARGB32).logicalDpiY() / 72.0;
    return scale;
}

QFont fontForAttributes(const ValueDictionary& attributes)
{
    auto found = attributes.constFind(FontAttributeName);
    if (found != attributes.constEnd()) {
        if (auto* font = found->object<Font>())
            return QFont(font->toQFont(), layoutDevice());
    }
    static const QFont fallback(Font::userFontOfSize(Font::DefaultSize)->toQFont(), layoutDevice());
    return fallback;
}

QTextCharFormat charFormatForAttributes(const ValueDictionary& attributes)
{
    QTextCharFormat format;
    QFont font = fontForAttributes(attributes);
    qint64 underline = attributes.value(UnderlineStyleAttributeName).toInteger();
    qint64 strike = attributes.value(StrikethroughStyleAttributeName).toInteger();
    // Only the low byte is compared with None, so flags in higher bits do not turn a line on by
    // themselves.
    font.setUnderline((underline & 0xFF) != UnderlineStyle::None);
    font.setStrikeOut((strike & 0xFF) != UnderlineStyle::None);
    format.setFont(font);
    qint64 superscript = attributes.value(SuperscriptAttributeName).toInteger();
    // Only the sign counts: 1 and 3 give the same superscript.
    if (superscript > 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (superscript < 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return format;
}

// The reference does not keep a style found in `attributes` alive: use it only while something
// still holds that style. The fallback is fetched once and kept.
const ParagraphStyle& paragraphStyleForAttributes(const ValueDictionary& attributes)
{
    auto found = attributes.constFind(ParagraphStyleAttributeName);
    if (found != attributes.constEnd()) {
        if (auto* style = found->object<ParagraphStyle>())
            return *style;
    }
    static const Ref<ParagraphStyle> fallback = ParagraphStyle::defaultParagraphStyle();
    return *fallback;
}

QTextOption textOptionForParagraphStyle(const ParagraphStyle& style, double lineIndent)
{
    QTextOption option;
    bool rightToLeft = style.baseWritingDirection() == WritingDirection::RightToLeft;
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    Qt::Alignment alignment = Qt::AlignLeft;
    switch (style.alignment()) {
    case TextAlignment::Right: alignment = Qt::AlignRight; break;
    case TextAlignment::Center: alignment = Qt::AlignHCenter; break;
    case TextAlignment::Justified: alignment = Qt::AlignJustify; break;
    case TextAlignment::Natural: alignment = rightToLeft ? Qt::AlignRight : Qt::AlignLeft; break;
    default: break;
    }
    // Without AlignAbsolute Qt swaps left and right in right-to-left text, and a Natural alignment
    // resolved to the right above would end up on the left.
    option.setAlignment(alignment | Qt::AlignAbsolute);
    option.setWrapMode(style.lineBreakMode() == LineBreakMode::ByCharWrapping ? QTextOption::WrapAnywhere
                                                                              : QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Qt measures tab stops from the start of each line; ours count from the text's leading edge.
    QList<QTextOption::Tab> tabs;
    for (const auto& tab : style.tabStops()) {
        // With an indent of 20, a stop at 56 is 36 into the line; one at 20 or less lies at or
        // before the line's start and is left out.
        double location = tab->location() - lineIndent;
        if (location <= 0)
            continue;
        QTextOption::TabType type = QTextOption::LeftTab;
        QChar delimiter;
        switch (tab->tabStopType()) {
        case TextTab::Right: type = QTextOption::RightTab; break;
        case TextTab::Center: type = QTextOption::CenterTab; break;
        case TextTab::Decimal:
            type = QTextOption::DelimiterTab;
            delimiter = QLatin1Char('.');
            break;
        default: break;
        }
        tabs.append(QTextOption::Tab(location * tabStopScale(), type, delimiter));
    }
    option.setTabs(tabs);
    // Without a positive interval the option keeps Qt's own default distance.
    if (style.defaultTabInterval() > 0)
        option.setTabStopDistance(style.defaultTabInterval() * tabStopScale());
    return option;
}

// `characters` is indexed with the positions of `text`, so it has to be the same string; the
// starts and offsets in the result count from the beginning of `range`.
ParagraphInput paragraphInput(const AttributedString& text, const QString& characters, Range range)
{
    ParagraphInput input;
    input.layoutText = characters.mid(range.location, range.length);
    // One character is replaced by exactly one, so that offsets in the layout text remain offsets
    // in the paragraph.
    for (auto& c : input.layoutText) {
        if (becomesSpace(c.unicode()))
            c = QLatin1Char(' ');
    }
    bool first = true;
    text.forEachRun(range, [&](Range run, const ValueDictionary& attributes) {
        QTextLayout::FormatRange format;
        format.start = int(run.location - range.location);
        format.length = int(run.length);
        format.format = charFormatForAttributes(attributes);
        if (first) {
            input.baseFont = format.format.font();
            first = false;
        }
        auto* attachment = attributes.value(AttachmentAttributeName).object<TextAttachment>();
        RefPtr<TextAttachmentCell> cell = attachment ? attachment->attachmentCell() : nullptr;
        // Without a cell the run is formatted like any other, and an attachment character in it
        // stays a space of ordinary width.
        if (!cell) {
            input.formats.append(format);
            return;
        }
        // Each attachment character gets a format of its own: a space widened to the cell's width.
        const QFont font = format.format.font();
        const double spaceWidth = QFontMetricsF(font, layoutDevice()).horizontalAdvance(QLatin1Char(' '));
        qint64 pieceStart = run.location;
        // Adds the ordinary characters collected since the last attachment. For a run from 10 to
        // 15 with an attachment at 12, the formats cover 10 to 12, then 12 alone, then 13 to 15
        // (ends exclusive). Adjacent attachments leave nothing between them, and no empty range is
        // added.
        auto flush = [&](qint64 end) {
            if (end <= pieceStart)
                return;
            QTextLayout::FormatRange piece = format;
            piece.start = int(pieceStart - range.location);
            piece.length = int(end - pieceStart);
            input.formats.append(piece);
        };
        for (qint64 i = run.location; i < run.end(); ++i) {
            if (characters.at(i) != QChar(AttachmentCharacter))
                continue;
            flush(i);
            QSizeF size = cell->cellSize();
            input.attachments.push_back({ i - range.location, size, cell.get() });
            QTextLayout::FormatRange widened = format;
            widened.start = int(i - range.location);
            widened.length = 1;
            QFont wide = font;
            // Word spacing is added to the space's own advance: with a space 4 wide and a cell 30
            // wide it is 26. A cell narrower than the space gives a negative spacing.
            wide.setWordSpacing(size.width() - spaceWidth);
            widened.format.setFont(wide);
            input.formats.append(widened);
            pieceStart = i + 1;
        }
        flush(run.end());
    });
    // No run was visited, so no format has supplied the base font; the default font stands in.
    if (first)
        input.baseFont = fontForAttributes({});
    return input;
}

} // namespace qv::TextLayoutFormats
