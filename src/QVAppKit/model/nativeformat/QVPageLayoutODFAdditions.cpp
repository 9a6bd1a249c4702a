/*
 * Maps page layouts and header or footer boxes to attribute lists and back. The two writers build
 * a list from the object's getters, with lengths in points and choices as keywords. The two
 * readers walk a list once and offer each attribute to applyLength first, which looks it up in a
 * table of local names and setters; what it does not take is tested against the style namespace.
 * Readers change only properties whose attributes are present, so a reused object keeps its
 * earlier values for the rest. Calls share nothing but constant tables.
 */
#include "QVAppKit/model/nativeformat/QVPageLayoutODFAdditions.h"

#include "QVAppKit/model/nativeformat/ODFNamespaces.h"
#include "QVAppKit/model/nativeformat/ODFValues.h"
#include "QVWP/layout/QVHeaderFooterStyle.h"
#include "QVWP/layout/QVPageLayout.h"

#include <array>

namespace ODFAdditions {

namespace {

qv::Ref<QVAttribute> style(const QString& localName, const QString& value)
{
    return QVAttribute::create(localName, ODStylePrefix, ODStyleNamespace, value);
}

// The index is the page usage number, so the order must stay: the writer indexes this array and
// the reader stores the position of the match, for instance 2 for "right".
const std::array<QString, 4> pageUsageKeywords { QStringLiteral("all"), QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("mirrored") };

// A length setter in the fo namespace: (local name, setter).
template<typename Object>
struct LengthRow {
    const char* localName;
    void (Object::*setter)(double);
};

// Applies the fo lengths of `rows`; true when `attribute` was one of them.
template<typename Object, size_t N>
bool applyLength(Object& object, const QVAttribute& attribute, const std::array<LengthRow<Object>, N>& rows)
{
    // False leaves the attribute to the caller, which may know it from another namespace.
    if (attribute.namespaceURI() != ODFONamespace)
        return false;
    for (const LengthRow<Object>& row : rows) {
        if (attribute.localName() != QLatin1String(row.localName))
            continue;
        // Percentages have no special meaning here: the number is taken as points.
        if (std::optional<double> points = ODFValues::scanLength(attribute.value()))
            (object.*row.setter)(*points);
        // A matching name counts as handled even when its value is no length: the setter is then
        // not called and the old value stays.
        return true;
    }
    return false;
}

// The leading decimal integer of a text, 0 when it does not start with one.
quint64 leadingInteger(const QString& text)
{
    quint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        // "12a" gives 1, then 1 * 10 + 2 = 12, and stops at the letter. A sign or a leading space
        // stops the loop at once, so "-5" gives 0.
        value = value * 10 + quint64(c.unicode() - u'0');
    }
    return value;
}

} // namespace

QVAttributeList pageLayoutProperties(const QVPageLayout& layout)
{
    QVAttributeList list {
        ODFFOAttribute(QStringLiteral("page-width"), ODFValues::points(layout.pageWidth())),
        ODFFOAttribute(QStringLiteral("page-height"), ODFValues::points(layout.pageHeight())),
        ODFFOAttribute(QStringLiteral("margin-top"), ODFValues::points(layout.topMargin())),
        ODFFOAttribute(QStringLiteral("margin-bottom"), ODFValues::points(layout.bottomMargin())),
        ODFFOAttribute(QStringLiteral("margin-left"), ODFValues::points(layout.leftMargin())),
        ODFFOAttribute(QStringLiteral("margin-right"), ODFValues::points(layout.rightMargin())),
        style(QStringLiteral("print-orientation"), layout.orientation() == 1 ? QStringLiteral("landscape") : QStringLiteral("portrait")),
    };
    const qint64 usage = layout.pageUsage();
    // A usage outside 1 to 3, negative ones included, is written as "all". The test also keeps the
    // index inside the array; 3 gives "mirrored".
    list.append(style(QStringLiteral("print-usage"), usage >= 1 && usage <= 3 ? pageUsageKeywords[usage] : pageUsageKeywords[0]));
    if (layout.firstPageNumber() != 0)
        list.append(style(QStringLiteral("first-page-number"), QString::number(layout.firstPageNumber())));
    return list;
}

void setPageLayoutProperties(QVPageLayout& layout, const QVAttributeList& attributes)
{
    static const std::array<LengthRow<QVPageLayout>, 6> lengths { {
        { "page-width", &QVPageLayout::setPageWidth },
        { "page-height", &QVPageLayout::setPageHeight },
        { "margin-top", &QVPageLayout::setTopMargin },
        { "margin-bottom", &QVPageLayout::setBottomMargin },
        { "margin-left", &QVPageLayout::setLeftMargin },
        { "margin-right", &QVPageLayout::setRightMargin },
    } };
    for (const qv::Ref<QVAttribute>& attribute : attributes) {
        // applyLength must come first because it does the work for the fo lengths. Any other fo
        // attribute makes it return false and is then dropped by the namespace test.
        if (applyLength(layout, *attribute, lengths) || attribute->namespaceURI() != ODStyleNamespace)
            continue;
        const QString& name = attribute->localName();
        const QString& value = attribute->value();
        if (name == QLatin1String("print-orientation")) {
            // Only the exact text "landscape" gives 1; any other value resets the layout to 0.
            layout.setOrientation(value == QLatin1String("landscape") ? 1 : 0);
        } else if (name == QLatin1String("print-usage")) {
            const auto found = std::find(pageUsageKeywords.begin(), pageUsageKeywords.end(), value);
            // An unknown keyword becomes 0, the index of "all", instead of leaving the old usage
            // in place.
            layout.setPageUsage(found == pageUsageKeywords.end() ? 0 : found - pageUsageKeywords.begin());
        } else if (name == QLatin1String("first-page-number")) {
            // Text without leading digits, such as "auto", gives 0, which pageLayoutProperties
            // leaves out when the layout is written again.
            layout.setFirstPageNumber(leadingInteger(value));
        }
    }
}

QVAttributeList propertyAttributes(const QVHeaderFooterStyle& box)
{
    return {
        ODFFOAttribute(QStringLiteral("margin-top"), ODFValues::points(box.topMargin())),
        ODFFOAttribute(QStringLiteral("margin-bottom"), ODFValues::points(box.bottomMargin())),
        ODFFOAttribute(QStringLiteral("margin-left"), ODFValues::points(box.leftMargin())),
        ODFFOAttribute(QStringLiteral("margin-right"), ODFValues::points(box.rightMargin())),
        ODFFOAttribute(QStringLiteral("min-height"), ODFValues::points(box.minimumHeight())),
        style(QStringLiteral("dynamic-spacing"), box.dynamicSpacing() ? QStringLiteral("true") : QStringLiteral("false")),
    };
}

void setPropertyAttributes(QVHeaderFooterStyle& box, const QVAttributeList& attributes)
{
    // "min-height" is listed for boxes only; on a page layout the same attribute is ignored.
    static const std::array<LengthRow<QVHeaderFooterStyle>, 5> lengths { {
        { "margin-top", &QVHeaderFooterStyle::setTopMargin },
        { "margin-bottom", &QVHeaderFooterStyle::setBottomMargin },
        { "margin-left", &QVHeaderFooterStyle::setLeftMargin },
        { "margin-right", &QVHeaderFooterStyle::setRightMargin },
        { "min-height", &QVHeaderFooterStyle::setMinimumHeight },
    } };
    for (const qv::Ref<QVAttribute>& attribute : attributes) {
        if (applyLength(box, *attribute, lengths))
            continue;
        // Any text other than "true" switches dynamic spacing off; a missing attribute leaves it
        // as it was.
        if (attribute->isNamed(QStringLiteral("dynamic-spacing"), ODStyleNamespace))
            box.setDynamicSpacing(attribute->value() == QLatin1String("true"));
    }
}

} // namespace ODFAdditions
