/*
 * Keeps CSS declarations as an ordered list of name and value texts, and builds such a list from
 * text attributes. `styleDeclarationFromAttributes()` fills a block through `setProperty()`, which
 * keeps each name unique. A block can then be reduced against another with
 * `removeDuplicatePropertiesFromStyle()` and printed with `cssText()`. Values are compared as
 * texts and not as numbers, so two blocks must spell a length alike for it to count as equal.
 */
#include "QVCSS/QVCSSStyleDeclaration.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <algorithm>

namespace {

// Writes six decimals, so 12 becomes "12.000000px". Lengths meant to compare equal have to come
// from the same formatting.
QString pixels(double value)
{
    return QString::asprintf("%fpx", value);
}

} // namespace

QString QVCSSStyleDeclaration::propertyValue(const QString& name) const
{
    for (const auto& [key, value] : m_properties) {
        if (key == name)
            return value;
    }
    return {};
}

QString QVCSSStyleDeclaration::cssText() const
{
    QStringList declarations;
    for (const auto& [key, value] : m_properties)
        declarations << key + QStringLiteral(": ") + value;
    return declarations.join(QStringLiteral("; "));
}

// Changes `other` and leaves this block alone. If both have "margin-left: 0.000000px" but their
// colours differ, `other` loses the margin and keeps its colour.
void QVCSSStyleDeclaration::removeDuplicatePropertiesFromStyle(QVCSSStyleDeclaration* other) const
{
    if (!other)
        return;
    other->m_properties.removeIf([this](const QPair<QString, QString>& entry) {
        const QString mine = propertyValue(entry.first);
        // Qt treats a null and an empty string as equal, so without the null test a property
        // missing here would remove one with an empty value from `other`.
        return !mine.isNull() && mine == entry.second;
    });
}

void QVCSSMutableStyleDeclaration::setProperty(const QString& name, const QString& value)
{
    // Replacing in place keeps the property's position in `cssText()` and prevents a second entry
    // of the same name.
    for (auto& entry : m_properties) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    m_properties.append({ name, value });
}

void QVCSSMutableStyleDeclaration::removeProperty(const QString& name)
{
    m_properties.removeIf([&name](const QPair<QString, QString>& entry) { return entry.first == name; });
}

qv::Ref<QVCSSMutableStyleDeclaration> QVCSSMutableStyleDeclaration::styleDeclarationFromAttributes(const qv::ValueDictionary& attributes)
{
    auto block = qv::make<QVCSSMutableStyleDeclaration>();
    const qv::ParagraphStyle* paragraph = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    // Held in a local reference so that `paragraph` can point at it until the function returns.
    qv::Ref<qv::ParagraphStyle> defaults = qv::ParagraphStyle::defaultParagraphStyle();
    if (!paragraph)
        paragraph = defaults.ptr();
    block->setProperty(QStringLiteral("margin-left"), pixels(paragraph->headIndent()));
    block->setProperty(QStringLiteral("margin-top"), pixels(paragraph->paragraphSpacingBefore()));
    block->setProperty(QStringLiteral("margin-bottom"), pixels(paragraph->paragraphSpacing()));
    // CSS measures the first line from the block's left margin, while both indents here share one
    // origin. A head indent of 36 and a first line indent of 18 give "margin-left: 36.000000px"
    // and "text-indent: -18.000000px".
    block->setProperty(QStringLiteral("text-indent"), pixels(paragraph->firstLineHeadIndent() - paragraph->headIndent()));
    // Written without a unit, which CSS reads as a multiple of the font size.
    block->setProperty(QStringLiteral("line-height"), QString::asprintf("%f", paragraph->lineHeightMultiple()));
    switch (paragraph->alignment()) {
    case 1: block->setProperty(QStringLiteral("text-align"), QStringLiteral("right")); break;
    case 2: block->setProperty(QStringLiteral("text-align"), QStringLiteral("center")); break;
    case 3: block->setProperty(QStringLiteral("text-align"), QStringLiteral("justify")); break;
    // Takes 0 and every value not listed above.
    default: block->setProperty(QStringLiteral("text-align"), QStringLiteral("left")); break;
    }

    if (const qv::Font* font = attributes.value(qv::FontAttributeName).object<qv::Font>()) {
        const QString family = font->familyName();
        // A family with a space is quoted, so Times New Roman becomes 'Times New Roman', while
        // Helvetica stays bare.
        block->setProperty(QStringLiteral("font-family"), family.contains(QLatin1Char(' ')) ? QStringLiteral("'%1'").arg(family) : family);
        block->setProperty(QStringLiteral("font-size"), pixels(font->pointSize()));
        block->setProperty(QStringLiteral("font-weight"), (font->traits() & qv::FontTrait::Bold) ? QStringLiteral("bold") : QStringLiteral("normal"));
        block->setProperty(QStringLiteral("font-style"), (font->traits() & qv::FontTrait::Italic) ? QStringLiteral("italic") : QStringLiteral("normal"));
    } else {
        block->setProperty(QStringLiteral("font-family"), QStringLiteral("Helvetica"));
        block->setProperty(QStringLiteral("font-size"), QStringLiteral("12px"));
        block->setProperty(QStringLiteral("font-weight"), QStringLiteral("normal"));
        block->setProperty(QStringLiteral("font-style"), QStringLiteral("normal"));
    }

    // An underline attribute of 0 (no line) is no underline.
    const bool underlined = attributes.value(qv::UnderlineStyleAttributeName).toInteger() != 0;
    block->setProperty(QStringLiteral("text-decoration"), underlined ? QStringLiteral("underline") : QStringLiteral("none"));

    if (const qv::Color* color = attributes.value(qv::ForegroundColorAttributeName).object<qv::Color>()) {
        // The conversion can give nothing; the block then has no "color", just as when the
        // attribute is absent.
        qv::RefPtr<qv::Color> rgb = color->colorUsingColorSpace(qv::Color::Space::CalibratedRGB);
        if (rgb) {
            // The product is truncated and then clamped: 0.5 gives 127, written "7f", and 1.2
            // gives 306, held to 255. Alpha is not written.
            auto byte = [](double component) { return std::clamp(int(component * 255), 0, 255); };
            block->setProperty(QStringLiteral("color"),
                QString::asprintf("#%2.2x%2.2x%2.2x", byte(rgb->redComponent()), byte(rgb->greenComponent()), byte(rgb->blueComponent())));
        }
    }
    return block;
}
