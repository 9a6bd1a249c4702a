#pragma once

// An index card: a small plain-text view whose first paragraph is the card's title and whose remaining
// text is its summary (the body). The title takes the theme's index-card title font and colour, the body
// the summary font and colour; edits are written through to the shown item's "title" and "summary", and
// no edit may remove the line break between the two.
//
// The card is ruled like a paper index card (a red rule under the title, blue rules under the summary
// lines, down to the bottom), tinted with the item's colour label, filled blue-grey as a group, and
// carries the item's badge in its bottom-right corner. The rules sit on line metrics measured once from
// the fonts; copies made through the archive keep them, so pictures of many cards never measure again.

#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/ui/textview/TextView.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <functional>
#include <optional>

namespace qv {
class Color;
class Font;
class KeyedArchiver;
class KeyedUnarchiver;
}

class QVCardView : public qv::TextView {
public:
    explicit QVCardView(QWidget* parent = nullptr);

    // The archive keys of the measured metrics and the group flag.
    static inline const QString TitleLineHeightKey = QStringLiteral("titleLineHeight");
    static inline const QString TitleBaselineOffsetKey = QStringLiteral("titleBaselineOffset");
    static inline const QString BodyLineHeightKey = QStringLiteral("bodyLineHeight");
    static inline const QString BodyBaselineOffsetKey = QStringLiteral("bodyBaselineOffset");
    static inline const QString NeedsProfileKey = QStringLiteral("needsProfile");
    static inline const QString IsGroupKey = QStringLiteral("isGroup");
    // The space under the title's line, part of its line fragment.
    static constexpr double TitleSpacing = 8.0;
    // Groups are filled with this whatever their colour label.
    static QColor groupFillColor() { return QColor(190, 220, 228); }

    // The class defaults of the rule colours (device RGB).
    static qv::Ref<qv::Color> defaultTitleLineColor();
    static qv::Ref<qv::Color> defaultBodyLineColor();
    // The rule colours in use: the card's own when set, else the class defaults.
    QColor titleLineColor() const;
    QColor bodyLineColor() const;
    // The card's own rule colours (invalid: the class default).
    QColor titleLineColorOverride() const { return m_titleLineColor; }
    QColor bodyLineColorOverride() const { return m_bodyLineColor; }
    void setTitleLineColor(const QColor& color) { m_titleLineColor = color; }
    void setBodyLineColor(const QColor& color) { m_bodyLineColor = color; }
    // The summary rules of a tinted card: its colour a quarter more saturated, wrapping past full.
    static double summaryRuleSaturation(double saturation);

    // Line metrics (unscaled points): heights of the title's and the first summary line's fragments, and
    // how far their baselines lie above the fragments' bottoms.
    struct LineMetrics {
        double titleLineHeight { 0 };
        double titleBaselineOffset { 0 };
        double bodyLineHeight { 0 };
        double bodyBaselineOffset { 0 };
    };
    const LineMetrics& lineMetrics() const { return m_metrics; }
    bool needsProfile() const { return m_needsProfile; }
    // Measures the metrics from the current fonts, with a blank standing in for an empty title or body.
    void profileAttributes();
    // The metrics, the needs-profile flag and the group flag (keys above); the text travels separately.
    void encodeWithCoder(qv::KeyedArchiver& coder) const;
    void initWithCoder(qv::KeyedUnarchiver& coder);

    qv::Range titleRange() const;
    qv::Range bodyRange() const;
    QString title() const;
    // A null title deletes it.
    void setTitle(const std::optional<QString>& title);
    QString body() const;
    void setBody(const QString& body);
    // The whole text, with title and body attributes over their ranges.
    void setCardString(const QString& text);

    qv::Ref<qv::Font> titleFont() const;
    qv::Ref<qv::Font> bodyFont() const;
    qv::ValueDictionary titleAttributes() const;
    qv::ValueDictionary bodyAttributes() const;

    // An item shows its "title", "summary" and, as a group, the negation of "isLeaf"; a plain string
    // is shown as it stands. Either becomes the card's value.
    const qv::Value& value() const { return m_value; }
    void setObjectValue(qv::Object* item);
    void setStringValue(const QString& text);

    bool isGroup() const { return m_isGroup; }
    void setGroup(bool group) { m_isGroup = group; }
    bool drawLines() const { return m_drawLines; }
    void setDrawLines(bool drawLines) { m_drawLines = drawLines; }
    bool drawColorCoding() const { return m_drawColorCoding; }
    void setDrawColorCoding(bool drawColorCoding) { m_drawColorCoding = drawColorCoding; }
    bool drawBorder() const { return m_drawBorder; }
    void setDrawBorder(bool drawBorder) { m_drawBorder = drawBorder; }

    // 16 × 16 in the bottom-right corner, 4 points in from both edges.
    QRectF badgeRect() const;
    static QRectF badgeRectForSize(const QSizeF& size);
    // The badge images of the shown item: the one the badge source gives (the open project's icon of the
    // item), none without a source or an image. Badges go right to left, 8 points apart.
    using BadgeSource = std::function<QImage(const qv::Value& item)>;
    static void setBadgeSource(BadgeSource source);
    QList<QImage> badges() const;
    static QList<QImage> badgesOf(const qv::Value& item);

    // Puts the caret where the user continues: the whole title selected while it is still "Untitled…".
    void beginEditing();

    qv::ValueDictionary typingAttributes() const override;
    bool shouldChangeTextInRanges(const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements) override;
    void didChangeText() override;

protected:
    void drawViewBackgroundInRect(QPainter& painter, const QRectF& rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The item's colour label, when colour coding is on and it has one.
    std::optional<QColor> codingColor() const;

    // The end of the first paragraph's contents, and whether a separator follows it.
    qint64 titleEnd(bool* hasSeparator = nullptr) const;

    qv::Value m_value;
    bool m_isGroup { false };
    bool m_drawLines { true };
    bool m_drawColorCoding { true };
    bool m_drawBorder { false };
    bool m_needsProfile { true };
    LineMetrics m_metrics;
    QColor m_titleLineColor;
    QColor m_bodyLineColor;
};
