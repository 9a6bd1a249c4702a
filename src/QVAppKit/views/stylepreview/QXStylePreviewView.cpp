/*
 * Lays out a style's name and the rest of its summary in a fixed area and draws the lines that
 * fit, centred vertically. The attributed string is rebuilt from the style, the summary and the
 * current theme at each call, then run through the line layout, which makes a second, one-line
 * layout when the end has to be cut. Painting and the drawn-text query take the same route with
 * the same width and height, so a change to one belongs in the other too. The setters only store a
 * value and request a repaint; no layout is kept between calls.
 */
#include "QVAppKit/views/stylepreview/QXStylePreviewView.h"

#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVWP/styles/QVStyle.h"
#include "platform/layout/TextLayoutFormats.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/views/NamedColors.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace {

constexpr double PreviewSummaryFontSize = 12.0;
const QString PreviewEllipsis = QStringLiteral("…");

// The text laid out for a width and height: the lines that fit, the last one elided when the text goes
// on beyond it. Line positions count from the top of the text's rectangle.
struct PreviewTextLayout {
    // `layout` points at `body` or `lastLine`, so a line can be drawn only while the
    // PreviewTextLayout that holds it lives. Both layouts are on the heap, so the pointers stay
    // good when the struct is moved.
    struct Line {
        QTextLayout* layout;
        int lineIndex;
        QString text;
        double width;
    };
    std::unique_ptr<QTextLayout> body;
    std::unique_ptr<QTextLayout> lastLine;
    std::vector<Line> lines;
    double height { 0.0 };
};

// Turns the attribute runs from `from` to the end into format ranges whose starts count from
// `from`, as a layout of just that tail needs. A run that began earlier is cut at the front: with
// `from` 10 and a run covering 4 to 16, the range starts at 0 and is 6 long.
QList<QTextLayout::FormatRange> previewFormats(const qv::AttributedString& text, qint64 from)
{
    QList<QTextLayout::FormatRange> formats;
    qint64 index = from;
    while (index < text.length()) {
        qv::Range run;
        const qv::ValueDictionary attributes = text.attributesAtIndex(index, &run);
        QTextLayout::FormatRange format;
        format.start = int(index - from);
        format.length = int(run.location + run.length - index);
        format.format = qv::TextLayoutFormats::charFormatForAttributes(attributes);
        if (auto* color = attributes.value(qv::ForegroundColorAttributeName).object<qv::Color>())
            format.format.setForeground(color->toQColor());
        formats.append(format);
        index = run.location + run.length;
    }
    return formats;
}

std::unique_ptr<QTextLayout> makePreviewLayout(const QString& text, const QList<QTextLayout::FormatRange>& formats, bool wraps)
{
    // The first run supplies the base font; empty text has no run and falls back to the font for
    // no attributes.
    const QFont base = formats.isEmpty() ? qv::TextLayoutFormats::fontForAttributes({}) : formats.first().format.font();
    auto layout = std::make_unique<QTextLayout>(text, base, const_cast<QPaintDevice*>(qv::TextLayoutFormats::layoutDevice()));
    QTextOption option;
    option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setFormats(formats);
    return layout;
}

// Breaks the text at `width` and stops at the first line that would pass `height`. With a height
// of 44 and lines of 16, two lines fit and the third would end at 48, so it is refused and the
// second is elided.
PreviewTextLayout layoutPreviewText(const qv::AttributedString& text, double width, double height)
{
    PreviewTextLayout result;
    const QString characters = text.string();
    result.body = makePreviewLayout(characters, previewFormats(text, 0), true);
    QTextLayout& body = *result.body;
    body.beginLayout();
    double y = 0.0;
    bool more = false;
    while (true) {
        QTextLine line = body.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The first line always shows; a later one only when it fits entirely.
        if (body.lineCount() > 1 && y + line.height() > height) {
            more = true;
            break;
        }
        line.setPosition(QPointF(0.0, y));
        y += line.height();
    }
    body.endLayout();
    // A refused line has already been created and still counts in the layout, so it is taken off
    // here.
    int shown = body.lineCount() - (more ? 1 : 0);
    if (shown > 0) {
        const QTextLine last = body.lineAt(shown - 1);
        more = more || last.textStart() + last.textLength() < characters.size();
    }
    for (int index = 0; index < shown; ++index) {
        const QTextLine line = body.lineAt(index);
        result.lines.push_back({ &body, index, characters.mid(line.textStart(), line.textLength()), line.naturalTextWidth() });
    }
    // Only the visible lines add to this. The elided line takes the place of the last one, so the
    // height holds for it too.
    result.height = y;
    if (!more || shown == 0)
        return result;

    // The last visible line again, from its start to the end of the text on one line, cut where the rest
    // and an ellipsis fill the width.
    const QTextLine last = body.lineAt(shown - 1);
    const qint64 start = last.textStart();
    QList<QTextLayout::FormatRange> formats = previewFormats(text, start);
    auto rest = makePreviewLayout(characters.mid(start), formats, false);
    rest->beginLayout();
    QTextLine restLine = rest->createLine();
    // The whole tail goes on one line, so the cut can fall inside a word that wrapping had moved
    // down.
    restLine.setLineWidth(1.0e6);
    rest->endLayout();
    const QTextCharFormat ellipsisFormat = formats.isEmpty() ? QTextCharFormat() : formats.last().format;
    // Measured on the same device as the layouts, so that the room set aside matches them.
    const double ellipsisWidth = QFontMetricsF(ellipsisFormat.font(), qv::TextLayoutFormats::layoutDevice()).horizontalAdvance(PreviewEllipsis);
    // With a width of 200 and an ellipsis of 10, the cut is at the character under x = 190. It
    // counts from `start`, since this layout holds only the tail.
    int cut = restLine.xToCursor(std::max(0.0, width - ellipsisWidth), QTextLine::CursorOnCharacter);
    QString kept = characters.mid(start, cut);
    // Spaces before the ellipsis go. This can leave `kept` empty, and the line is then the
    // ellipsis alone.
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    // The ellipsis takes the format of the character it follows.
    for (QTextLayout::FormatRange& format : formats)
        format.length = std::max(0, std::min(format.start + format.length, int(kept.size())) - format.start);
    // Clipping to 5 kept characters shrinks a range at 3 of length 6 to 2, and one starting at 7
    // to 0. The empty ones must go first, or the ellipsis would be added to a range that starts
    // beyond the kept text.
    formats.removeIf([](const QTextLayout::FormatRange& format) { return format.length <= 0; });
    if (!formats.isEmpty())
        formats.last().length += int(PreviewEllipsis.size());
    result.lastLine = makePreviewLayout(kept + PreviewEllipsis, formats, false);
    result.lastLine->beginLayout();
    QTextLine elided = result.lastLine->createLine();
    elided.setLineWidth(width);
    // Takes the y of the line it replaces, so it draws from the same origin as the lines of
    // `body`.
    elided.setPosition(QPointF(0.0, last.y()));
    result.lastLine->endLayout();
    result.lines.back() = { result.lastLine.get(), 0, kept + PreviewEllipsis, elided.naturalTextWidth() };
    return result;
}

bool previewThemeIsDark()
{
    return QXThemeRegistry::currentTheme().darkMode();
}

} // namespace

QXStylePreviewView::QXStylePreviewView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QXStylePreviewView"));
}

// Defined here because the header only declares QVStyle, and releasing `m_style` needs the full
// type.
QXStylePreviewView::~QXStylePreviewView() = default;

void QXStylePreviewView::setStyle(qv::RefPtr<QVStyle> style)
{
    m_style = std::move(style);
    update();
}

void QXStylePreviewView::setSummary(const QString& summary)
{
    m_summary = summary;
    update();
}

// The summary is cut by the length of the name, without comparing the two: a name of 9 characters
// leaves " + Bold" of "Body Text + Bold". Without a style the name is empty and the whole summary
// appears in the small font.
qv::Ref<qv::MutableAttributedString> QXStylePreviewView::attributedString() const
{
    const QString name = m_style ? m_style->displayName() : QString();
    auto paragraph = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    paragraph->setLineBreakMode(0); // word wrapping
    const bool dark = previewThemeIsDark();

    qv::ValueDictionary nameAttributes;
    const qv::ValueDictionary styleAttributes = m_style ? m_style->attributes() : qv::ValueDictionary();
    nameAttributes.insert(qv::FontAttributeName, styleAttributes.value(qv::FontAttributeName));
    nameAttributes.insert(qv::ParagraphStyleAttributeName, qv::Value(paragraph));
    const qv::Value nameColor = dark ? qv::Value(qv::Color::colorWithQColor(qv::namedColor(QStringLiteral("labelColor"))))
                                     : styleAttributes.value(qv::ForegroundColorAttributeName);
    // In a light theme a style without a colour leaves the attribute out, and the painter's pen
    // then decides.
    if (!nameColor.isNull())
        nameAttributes.insert(qv::ForegroundColorAttributeName, nameColor);
    auto text = qv::MutableAttributedString::create(name, nameAttributes);

    if (m_summary.size() > name.size()) {
        qv::ValueDictionary summaryAttributes;
        summaryAttributes.insert(qv::FontAttributeName, qv::Value(qv::Font::userFontOfSize(PreviewSummaryFontSize)));
        summaryAttributes.insert(qv::ParagraphStyleAttributeName, qv::Value(paragraph));
        summaryAttributes.insert(qv::ForegroundColorAttributeName,
            dark ? qv::Value(qv::Color::colorWithQColor(qv::namedColor(QStringLiteral("secondaryLabelColor"))))
                 : qv::Value(qv::Color::colorWithCalibratedWhite(0.5, 1.0)));
        // An empty range at the end makes the replacement an append.
        text->replaceCharactersInRange(qv::Range(text->length(), 0), m_summary.mid(name.size()), summaryAttributes);
    }
    return text;
}

QXStylePreviewView::DrawnText QXStylePreviewView::drawnText() const
{
    DrawnText drawn;
    const auto text = attributedString();
    if (text->length() == 0)
        return drawn;
    const QRectF bounds = rect();
    // A view narrower than its two margins, 40 points together, would give a negative width.
    const double width = std::max(1.0, bounds.width() - 2 * HorizontalMargin);
    const PreviewTextLayout layout = layoutPreviewText(*text, width, bounds.height());
    // Two lines of 16 in a height of 44 start at 6. A first line taller than the view still shows,
    // and the top goes negative: 16 in 10 gives -3, cutting it evenly above and below.
    drawn.rect = QRectF(bounds.left() + HorizontalMargin, (bounds.height() - layout.height) / 2.0, width, layout.height);
    for (const PreviewTextLayout::Line& line : layout.lines) {
        drawn.lines.append(line.text);
        drawn.lineWidths.append(line.width);
    }
    return drawn;
}

QSize QXStylePreviewView::sizeHint() const
{
    return { 240, 44 };
}

void QXStylePreviewView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const bool dark = previewThemeIsDark();
    // The fill comes before the check for empty text, so that a view whose text was taken away is
    // still cleared.
    if (!dark)
        painter.fillRect(event->rect(), Qt::white);
    const auto text = attributedString();
    if (text->length() == 0)
        return;
    const QRectF bounds = rect();
    const double width = std::max(1.0, bounds.width() - 2 * HorizontalMargin);
    const PreviewTextLayout layout = layoutPreviewText(*text, width, bounds.height());
    const QPointF origin(bounds.left() + HorizontalMargin, (bounds.height() - layout.height) / 2.0);
    painter.setClipRect(QRectF(origin.x(), bounds.top(), width, bounds.height()));
    // Serves the runs that carry no foreground colour of their own.
    painter.setPen(dark ? qv::namedColor(QStringLiteral("labelColor")) : QColor(Qt::black));
    for (const PreviewTextLayout::Line& line : layout.lines)
        line.layout->lineAt(line.lineIndex).draw(&painter, origin);
}
