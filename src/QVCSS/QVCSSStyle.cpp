/*
 * Presents a reference-counted engine style through the application's own types. Most getters
 * forward straight to `m_style`, while colour and font are converted. The font path combines
 * weight and style into traits, asks the shared font manager, and falls back through
 * `bestMatchForFont()` to the user font. The text attributes need the `CSS::StyleImpl` subclass,
 * and `description()` is built on them.
 */
#include "QVCSS/QVCSSStyle.h"

#include "QVCSS/PlatformStyle.h"

#include "platform/foundation/Exception.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"

QVCSSStyle::QVCSSStyle(CSS::Style* style)
    : m_style(style)
{
    // The style must not be null. The reference taken here is the one the destructor releases, so
    // the raw pointer stays valid for the lifetime of this object.
    m_style->Retain();
}

QVCSSStyle::~QVCSSStyle()
{
    m_style->Release();
}

QVCSSLength QVCSSStyle::marginLeft() const { return m_style->GetMarginLeft(); }
QVCSSLength QVCSSStyle::marginRight() const { return m_style->GetMarginRight(); }
QVCSSLength QVCSSStyle::marginTop() const { return m_style->GetMarginTop(); }
QVCSSLength QVCSSStyle::marginBottom() const { return m_style->GetMarginBottom(); }
QVCSSLength QVCSSStyle::paddingLeft() const { return m_style->GetPaddingLeft(); }
QVCSSLength QVCSSStyle::paddingRight() const { return m_style->GetPaddingRight(); }
QVCSSLength QVCSSStyle::paddingTop() const { return m_style->GetPaddingTop(); }
QVCSSLength QVCSSStyle::paddingBottom() const { return m_style->GetPaddingBottom(); }
QVCSSBorder QVCSSStyle::borderLeft() const { return m_style->GetBorderLeft(); }
QVCSSBorder QVCSSStyle::borderRight() const { return m_style->GetBorderRight(); }
QVCSSBorder QVCSSStyle::borderTop() const { return m_style->GetBorderTop(); }
QVCSSBorder QVCSSStyle::borderBottom() const { return m_style->GetBorderBottom(); }
QVCSSLength QVCSSStyle::width() const { return m_style->GetWidth(); }
QVCSSLength QVCSSStyle::textIndent() const { return m_style->GetTextIndent(); }
float QVCSSStyle::lineHeight() const { return m_style->GetLineHeight(); }
float QVCSSStyle::fontSize() const { return m_style->GetFontSize(); }
int QVCSSStyle::textAlign() const { return m_style->GetTextAlign(); }
int QVCSSStyle::textDecoration() const { return m_style->GetTextDecoration(); }
int QVCSSStyle::verticalAlign() const { return m_style->GetVerticalAlign(); }
int QVCSSStyle::pageBreakAfter() const { return m_style->GetPageBreakAfter(); }
int QVCSSStyle::pageBreakBefore() const { return m_style->GetPageBreakBefore(); }
int QVCSSStyle::fontStyle() const { return m_style->GetFontStyle(); }
int QVCSSStyle::fontWeight() const { return m_style->GetFontWeight(); }

QString QVCSSStyle::fontFamily() const
{
    return QString::fromStdString(m_style->GetFontFamily());
}

qv::Ref<qv::Color> QVCSSStyle::color() const
{
    const CSS::CSSColor color = m_style->GetColor();
    // The packed colour holds alpha in bits 24 to 31, then red, green and blue. For example
    // 0x80FF0000 gives red 255 / 255 = 1.0, green and blue 0, and alpha 128 / 255, about 0.502.
    auto component = [color](int shift) { return static_cast<double>((color >> shift) & 0xFF) / 255.0; };
    return qv::Color::colorWithDeviceRed(component(16), component(8), component(0), component(24));
}

qv::Ref<qv::Font> QVCSSStyle::font() const
{
    // Weight and style reach the font lookup through these traits alone; the weight argument below
    // is 5 for every style.
    const quint64 traits = CSS::FontImpl::TraitsFor(static_cast<QVCSSFontWeight>(fontWeight()), static_cast<QVCSSFontStyle>(fontStyle()));
    if (qv::RefPtr<qv::Font> found = qv::FontManager::sharedFontManager().fontWithFamily(fontFamily(), traits, 5, fontSize()))
        return found.releaseNonNull();
    return bestMatchForFont(fontFamily(), traits, 5, fontSize());
}

qv::Ref<qv::Font> QVCSSStyle::bestMatchForFont(const QString& family, quint64 traits, int weight, double size)
{
    if (qv::RefPtr<qv::Font> found = CSS::FontImpl::BestMatchForFont(family, traits, weight, size))
        return found.releaseNonNull();
    // The last resort keeps the size but drops family and traits, so callers get a font whatever
    // the family is.
    return qv::Font::userFontOfSize(size);
}

const qv::ValueDictionary& QVCSSStyle::attributes() const
{
    // Any other kind of `CSS::Style` makes the cast null and trips the assertion. The result is a
    // reference, so it should not be kept longer than this object.
    auto* platformStyle = dynamic_cast<CSS::StyleImpl*>(m_style);
    QV_ASSERT(platformStyle != nullptr, QStringLiteral("attributes"));
    return platformStyle->GetAttributes();
}

QString QVCSSStyle::description() const
{
    QStringList entries;
    const qv::ValueDictionary& all = attributes();
    for (auto it = all.begin(); it != all.end(); ++it)
        entries << it.key() + QStringLiteral(" = ") + it.value().debugString();
    // Both texts go in through one `arg()` call, so a "%2" inside the object's own description is
    // not taken for a placeholder. Without attributes the braces stay empty.
    return QStringLiteral("%1 - {%2}").arg(qv::Object::description(), entries.join(QStringLiteral("; ")));
}
