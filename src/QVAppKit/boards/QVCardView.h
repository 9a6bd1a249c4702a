#pragma once

// An index card: a small plain-text view whose first paragraph is the card's title and whose remaining
// text is its summary (the body). The title takes the theme's index-card title font and colour, the body
// the summary font and colour; edits are written through to the shown item's "title" and "summary", and
// no edit may remove the line break between the two.

#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/ui/textview/TextView.h"

#include <QRectF>

namespace qv {
class Color;
class Font;
}

class QVCardView : public qv::TextView {
public:
    explicit QVCardView(QWidget* parent = nullptr);

    // The class defaults of the rule colours (device RGB).
    static qv::Ref<qv::Color> defaultTitleLineColor();
    static qv::Ref<qv::Color> defaultBodyLineColor();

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

    // Puts the caret where the user continues: the whole title selected while it is still "Untitled…".
    void beginEditing();

    qv::ValueDictionary typingAttributes() const override;
    bool shouldChangeTextInRanges(const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements) override;
    void didChangeText() override;

private:
    // The end of the first paragraph's contents, and whether a separator follows it.
    qint64 titleEnd(bool* hasSeparator = nullptr) const;

    qv::Value m_value;
    bool m_isGroup { false };
    bool m_drawLines { true };
    bool m_drawColorCoding { true };
    bool m_drawBorder { false };
};
