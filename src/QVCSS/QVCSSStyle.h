#pragma once

// A read-only view of one computed style: lengths, alignment, decoration, page breaks, colour, font and
// the text attributes. It holds its own reference on the engine style, so it outlives its resolver.

#include "QVCSS/StyleTypes.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"

#include <QString>

namespace CSS {
class Style;
}
class QVCSSStyle : public qv::Object {
public:
    explicit QVCSSStyle(CSS::Style* style);
    ~QVCSSStyle() override;
    QString className() const override { return QStringLiteral("QVCSSStyle"); }
    QString description() const override;

    CSS::Style* cssStyle() const { return m_style; }

    QVCSSLength marginLeft() const;
    QVCSSLength marginRight() const;
    QVCSSLength marginTop() const;
    QVCSSLength marginBottom() const;
    QVCSSLength paddingLeft() const;
    QVCSSLength paddingRight() const;
    QVCSSLength paddingTop() const;
    QVCSSLength paddingBottom() const;
    QVCSSBorder borderLeft() const;
    QVCSSBorder borderRight() const;
    QVCSSBorder borderTop() const;
    QVCSSBorder borderBottom() const;
    QVCSSLength width() const;
    QVCSSLength textIndent() const;
    float lineHeight() const;
    float fontSize() const;
    int textAlign() const;
    int textDecoration() const;
    int verticalAlign() const;
    int pageBreakAfter() const;
    int pageBreakBefore() const;
    int fontStyle() const;
    int fontWeight() const;
    QString fontFamily() const;

    // The colour with its own alpha, in device RGB.
    qv::Ref<qv::Color> color() const;
    // The installed font of the style; the user font of the style's size when the family is not installed.
    qv::Ref<qv::Font> font() const;
    static qv::Ref<qv::Font> bestMatchForFont(const QString& family, quint64 traits, int weight, double size);
    // The text attributes (never empty of a paragraph style and a colour).
    const qv::ValueDictionary& attributes() const;

private:
    CSS::Style* m_style;
};
