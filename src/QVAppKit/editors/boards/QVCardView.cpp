/*
 * Keeps a card's title and summary as one string in the text storage, divided at the first
 * paragraph separator, and works out the two ranges afresh whenever they are needed. Showing an
 * item copies its values into that string. An edit by the user passes a check that guards the
 * separator, and afterwards the halves that changed are written back to the item held as the
 * card's value. The measured line metrics live beside the text and can travel to another card
 * through an archive.
 */
#include "QVAppKit/editors/boards/QVCardView.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/Paragraphs.h"
#include "platform/text/TextStorage.h"

QVCardView::QVCardView(QWidget* parent)
    : qv::TextView(parent)
{
    setRichText(false);
    // A card never scrolls: its text is cut at the bottom edge like a paper card's.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Cards are paper: light whatever the window's appearance.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::white);
    setPalette(palette);
}

QColor QVCardView::titleLineColor() const
{
    return m_titleLineColor.isValid() ? m_titleLineColor : defaultTitleLineColor()->toQColor();
}

QColor QVCardView::bodyLineColor() const
{
    return m_bodyLineColor.isValid() ? m_bodyLineColor : defaultBodyLineColor()->toQColor();
}

// Takes and returns a value from 0 to 1: 0.5 gives 0.75, 0.75 gives exactly 1, and 0.9 gives 1.15,
// which wraps to 0.15. A strongly coloured card thus gets paler rules instead of ones close to its
// own tint.
double QVCardView::summaryRuleSaturation(double saturation)
{
    const double ruled = saturation + 0.25;
    return ruled > 1 ? ruled - 1 : ruled;
}

// The rule colours and drawing switches are not written, so code that copies a card must carry
// them over itself. Each key has to be read back in initWithCoder.
void QVCardView::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    coder.encodeDouble(m_metrics.titleLineHeight, TitleLineHeightKey);
    coder.encodeDouble(m_metrics.titleBaselineOffset, TitleBaselineOffsetKey);
    coder.encodeDouble(m_metrics.bodyLineHeight, BodyLineHeightKey);
    coder.encodeDouble(m_metrics.bodyBaselineOffset, BodyBaselineOffsetKey);
    coder.encodeBool(m_needsProfile, NeedsProfileKey);
    coder.encodeBool(m_isGroup, IsGroupKey);
}

// Leaves the text and the value alone. Line heights other than 0 spare this card the measuring
// that its first drawing would otherwise start.
void QVCardView::initWithCoder(qv::KeyedUnarchiver& coder)
{
    auto metric = [&](const QString& key) { return coder.decodeDoubleForKey(key); };
    m_metrics.titleLineHeight = metric(TitleLineHeightKey);
    m_metrics.titleBaselineOffset = metric(TitleBaselineOffsetKey);
    m_metrics.bodyLineHeight = metric(BodyLineHeightKey);
    m_metrics.bodyBaselineOffset = metric(BodyBaselineOffsetKey);
    m_needsProfile = coder.decodeBoolForKey(NeedsProfileKey);
    setGroup(coder.decodeBoolForKey(IsGroupKey));
}

qv::Ref<qv::Color> QVCardView::defaultTitleLineColor()
{
    return qv::Color::colorWithDeviceRed(0.98828125, 0.578125, 0.59765625, 1);
}

qv::Ref<qv::Color> QVCardView::defaultBodyLineColor()
{
    return qv::Color::colorWithDeviceRed(0.75, 0.83203125, 0.9921875, 1);
}

// For "Milk\nTwo litres" the contents end at 4 and the paragraph at 5, so there is a separator;
// for "Milk" both are 4 and there is none.
qint64 QVCardView::titleEnd(bool* hasSeparator) const
{
    const QString text = string();
    qint64 start = 0, end = 0, contentsEnd = 0;
    qv::getParagraphStart(text, &start, &end, &contentsEnd, { 0, 0 });
    if (hasSeparator)
        *hasSeparator = end > contentsEnd;
    return contentsEnd;
}

// The separator is left out, so replacing this range keeps title and summary apart.
qv::Range QVCardView::titleRange() const
{
    return { 0, string().isEmpty() ? 0 : titleEnd() };
}

qv::Range QVCardView::bodyRange() const
{
    const QString text = string();
    if (text.isEmpty())
        return { 0, 0 };
    qint64 start = 0, end = 0, contentsEnd = 0;
    qv::getParagraphStart(text, &start, &end, &contentsEnd, { 0, 0 });
    // Starting from the paragraph's end, not one past the title, works for a separator of any
    // length. "Milk\nTwo litres" gives location 5 and length 10; without a separator the range is
    // empty and lies at the end of the text.
    return { end, text.size() - end };
}

QString QVCardView::title() const
{
    const qv::Range range = titleRange();
    return string().mid(range.location, range.length);
}

QString QVCardView::body() const
{
    const qv::Range range = bodyRange();
    return string().mid(range.location, range.length);
}

void QVCardView::setTitle(const std::optional<QString>& title)
{
    textStorage()->replaceCharactersInRange(titleRange(), title.value_or(QString()), titleAttributes());
}

// On a card holding just "Milk" the separator goes in at 4 and the body at 5. An empty card first
// becomes a lone separator, that is, an empty title followed by the body.
void QVCardView::setBody(const QString& body)
{
    bool hasSeparator = false;
    const qint64 end = string().isEmpty() ? 0 : titleEnd(&hasSeparator);
    // The body always starts after a separator.
    if (!hasSeparator)
        textStorage()->replaceCharactersInRange({ end, 0 }, QStringLiteral("\n"), titleAttributes());
    // Asked for only now, because inserting the separator moves the start of the body.
    const qv::Range range = bodyRange();
    textStorage()->replaceCharactersInRange(range, body, bodyAttributes());
}

// No separator is added, so a text without a line break is all title. The separator itself lies in
// neither range and gets neither set of attributes here.
void QVCardView::setCardString(const QString& text)
{
    setString(text);
    textStorage()->setAttributes(titleAttributes(), titleRange());
    textStorage()->setAttributes(bodyAttributes(), bodyRange());
}

qv::Ref<qv::Font> QVCardView::titleFont() const
{
    return QXThemeRegistry::currentTheme().indexCardTitleFont();
}

qv::Ref<qv::Font> QVCardView::bodyFont() const
{
    return QXThemeRegistry::currentTheme().indexCardSummaryFont();
}

// Built from the current theme on each call; text already in the storage keeps its attributes
// until they are set again.
qv::ValueDictionary QVCardView::titleAttributes() const
{
    auto style = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    style->setParagraphSpacing(TitleSpacing);
    // The title stays on one line.
    style->setLineBreakMode(qv::LineBreakMode::ByTruncatingTail);
    return { { qv::FontAttributeName, qv::Value(titleFont()) },
        { qv::ForegroundColorAttributeName, qv::Value(qv::Color::colorWithQColor(QXThemeRegistry::currentTheme().indexCardTitleColor())) },
        { qv::ParagraphStyleAttributeName, qv::Value(style) } };
}

qv::ValueDictionary QVCardView::bodyAttributes() const
{
    return { { qv::FontAttributeName, qv::Value(bodyFont()) },
        { qv::ForegroundColorAttributeName, qv::Value(qv::Color::colorWithQColor(QXThemeRegistry::currentTheme().indexCardSummaryColor())) },
        { qv::ParagraphStyleAttributeName, qv::Value(qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy()) } };
}

// The title goes in before the summary, since setBody places the separator after whatever title it
// finds. A null item replaces only the value: the text and the group flag stay as they were.
void QVCardView::setObjectValue(qv::Object* item)
{
    if (item) {
        const qv::Value title = item->valueForKey(QStringLiteral("title"));
        setTitle(title.isNull() ? std::nullopt : std::optional<QString>(title.toString()));
        const qv::Value summary = item->valueForKey(QStringLiteral("summary"));
        setBody(summary.isNull() ? QString() : summary.toString());
        m_isGroup = !item->valueForKey(QStringLiteral("isLeaf")).toBool();
    }
    m_value = qv::Value(qv::RefPtr<qv::Object>(item));
}

// The group flag keeps its earlier state, as a string says nothing about it.
void QVCardView::setStringValue(const QString& text)
{
    setCardString(text);
    m_value = qv::Value(text);
}

// Only the first range counts, and it must lie wholly within the title, both ends included. With
// the title "Milk" a caret at 4 types as title and one at 5, after the separator, as summary; with
// no ranges the body attributes apply.
qv::ValueDictionary QVCardView::typingAttributes() const
{
    const QList<qv::Range> ranges = rangesForUserTextChange();
    const qv::Range title = titleRange();
    if (!ranges.isEmpty() && ranges.front().location >= title.location && ranges.front().location + ranges.front().length <= title.location + title.length)
        return titleAttributes();
    return bodyAttributes();
}

// With the title "Milk" and its separator at 4, deleting 2 to 4 passes, while deleting 4 to 5 or 2
// to 7 is refused. One such range refuses the whole edit. Insertions have length 0 and pass this
// test, as does any range when there is no separator, because none can then reach past the title's
// end.
bool QVCardView::shouldChangeTextInRanges(const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements)
{
    const qint64 end = titleEnd();
    for (const qv::Range& range : ranges) {
        // Nothing may remove or replace the separator between title and summary.
        if (range.length > 0 && range.location <= end && range.location + range.length > end)
            return false;
    }
    return qv::TextView::shouldChangeTextInRanges(ranges, replacements);
}

// Both halves are read again after each edit, since a line break typed into the title moves the
// text after it to the summary. Each is compared with the item first, so that an edit to one does
// not set the other again.
void QVCardView::didChangeText()
{
    qv::TextView::didChangeText();
    qv::Object* item = m_value.objectPointer();
    if (!item)
        return;
    const QString title = this->title();
    if (item->valueForKey(QStringLiteral("title")).toString() != title)
        item->setValueForKey(qv::Value(title), QStringLiteral("title"));
    const QString body = this->body();
    if (item->valueForKey(QStringLiteral("summary")).toString() != body)
        item->setValueForKey(qv::Value(body), QStringLiteral("summary"));
}

QRectF QVCardView::badgeRect() const { return badgeRectForSize(QSizeF(size())); }

// A card of 200 × 120 has its badge from 180, 100 to 196, 116. Being static, it also serves
// pictures, which have a size but no view.
QRectF QVCardView::badgeRectForSize(const QSizeF& size) { return { size.width() - 20.0, size.height() - 20.0, 16, 16 }; }

// An empty title puts the caret at the start even when there is a summary, and any other title of
// the user's own puts it at the end of the whole text. The selected placeholder title excludes the
// separator, so typing over it gets through shouldChangeTextInRanges.
void QVCardView::beginEditing()
{
    setFocus(Qt::OtherFocusReason);
    const QString title = this->title();
    if (string().isEmpty() || title.isEmpty())
        setSelectedRange({ 0, 0 });
    else if (title.startsWith(qv::localizedString(QStringLiteral("Untitled"))))
        setSelectedRange(titleRange());
    else
        setSelectedRange({ string().size(), 0 });
}
