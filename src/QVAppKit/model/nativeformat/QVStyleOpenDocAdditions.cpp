/*
 * Translates paragraph and text styles to ODF attributes and back, with helpers for style families
 * and pagination keywords. The writers emit an attribute only for properties the style defines,
 * then paragraphProperties appends the kept attributes it does not write itself. The readers go
 * through a list in order and call one setter per understood attribute, so when two attributes
 * feed the same property the later one decides. Several properties are spread over more than one
 * attribute, line spacing and underline above all, and there the writer and the reader have to be
 * changed together.
 */
#include "QVAppKit/model/nativeformat/QVStyleOpenDocAdditions.h"

#include "QVAppKit/model/nativeformat/ODFNamespaces.h"
#include "QVWP/fonts/QVFontTable.h"
#include "QVWP/styles/QVLineSpacing.h"
#include "QVWP/styles/QVStyle.h"
#include "platform/foundation/Exception.h"

#include <QDebug>

#include <array>

namespace OpenDocAdditions {

namespace {

// The position is the stored pagination number, 5 for "dialogue" for instance. Reordering the
// keywords would change the meaning of numbers already held by styles.
const std::array<QString, 8> paginationKeywords { QStringLiteral("normal"), QStringLiteral("scene-heading"), QStringLiteral("action"),
    QStringLiteral("character"), QStringLiteral("parenthetical"), QStringLiteral("dialogue"), QStringLiteral("shot"),
    QStringLiteral("transition") };

// Paragraph attributes this mapping writes itself; kept attributes of these local names (in any
// namespace) are not written back.
const std::array<QLatin1String, 14> understoodParagraphNames { QLatin1String("margin-top"), QLatin1String("margin-bottom"),
    QLatin1String("margin-left"), QLatin1String("margin-right"), QLatin1String("text-indent"), QLatin1String("text-align"),
    QLatin1String("line-height"), QLatin1String("break-before"), QLatin1String("break-after"), QLatin1String("line-height-at-least"),
    QLatin1String("keep-with-next"), QLatin1String("pagination"), QLatin1String("widows"), QLatin1String("orphans") };

qv::Ref<QVAttribute> styleAttribute(const QString& localName, const QString& value)
{
    return QVAttribute::create(localName, ODStylePrefix, ODStyleNamespace, value);
}

// A length in points; nothing for text that is not one. A percentage is refused.
std::optional<double> absoluteLength(const QString& text)
{
    // The flag is needed because scanLength returns a bare number for a percentage too. Without
    // the check, "50%" would be taken as 50 points.
    bool percent = false;
    std::optional<double> points = ODFValues::scanLength(text, &percent);
    if (points && percent)
        qv::raiseInternalInconsistency(QStringLiteral("Percent values not supported"));
    return points;
}

bool isIntegerAboveOne(const QString& text)
{
    bool ok = false;
    // The whole trimmed text must be an integer: " 2 " passes, while "2.5", an empty text or a
    // number too large for 64 bits leaves ok false and counts as not above one.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value > 1;
}

} // namespace

QString styleFamily(const QVStyle& style)
{
    // A style type not listed here gives a null string, so callers have to be ready for a style
    // without a family.
    switch (style.styleType()) {
    case QVStyle::ParagraphType: return QStringLiteral("paragraph");
    case QVStyle::SectionType: return QStringLiteral("section");
    case QVStyle::TextType: return QStringLiteral("text");
    case QVStyle::TableType: return QStringLiteral("table");
    case QVStyle::TableRowType: return QStringLiteral("table-row");
    case QVStyle::GraphicType: return QStringLiteral("graphic");
    default: return {};
    }
}

QString paginationKeyword(qint64 paginationStyle)
{
    // Numbers outside the table, such as -1 or 8, are written as "normal" instead of indexing past
    // its ends.
    return paginationStyle >= 0 && paginationStyle < qint64(paginationKeywords.size()) ? paginationKeywords[paginationStyle] : paginationKeywords[0];
}

qint64 paginationStyleForKeyword(const QString& keyword)
{
    const auto found = std::find(paginationKeywords.begin(), paginationKeywords.end(), keyword);
    // Unknown keywords become 0, the number of "normal", so paginationKeyword gives "normal" for
    // them afterwards.
    return found == paginationKeywords.end() ? 0 : found - paginationKeywords.begin();
}

QVAttributeList paragraphProperties(const QVStyle& style)
{
    QVAttributeList list;
    // The defines tests separate a property that is set to 0 from one that is not set: the first
    // is written as a zero length, the second not at all.
    if (style.definesParagraphSpacingBefore())
        list.append(ODFFOAttribute(QStringLiteral("margin-top"), ODFValues::points(style.paragraphSpacingBefore())));
    if (style.definesParagraphSpacing())
        list.append(ODFFOAttribute(QStringLiteral("margin-bottom"), ODFValues::points(style.paragraphSpacing())));
    if (style.definesHeadIndent())
        list.append(ODFFOAttribute(QStringLiteral("margin-left"), ODFValues::points(style.headIndent())));
    // The tail indent and first-line indent go out as the paragraph record means them (trailing-edge
    // or leading-edge measures), unconverted.
    if (style.definesTailIndent())
        list.append(ODFFOAttribute(QStringLiteral("margin-right"), ODFValues::points(style.tailIndent())));
    if (style.definesFirstLineHeadIndent())
        list.append(ODFFOAttribute(QStringLiteral("text-indent"), ODFValues::points(style.firstLineHeadIndent())));
    if (style.definesAlignment()) {
        // Also covers alignment 0 and any number the switch does not list.
        QString align = QStringLiteral("left");
        switch (style.alignment()) {
        case 1: align = QStringLiteral("right"); break;
        case 2: align = QStringLiteral("center"); break;
        case 3: align = QStringLiteral("justify"); break;
        case 4: align = QStringLiteral("start"); break;
        }
        list.append(ODFFOAttribute(QStringLiteral("text-align"), align));
    }
    // A multiple wins over a minimum height, and only one of the two is written. A multiple of 1.5
    // goes out as "150%". A multiple of 0 counts as none, so the minimum height below still gets
    // its turn.
    if (style.definesLineHeightMultiple() && style.lineHeightMultiple() != 0) {
        list.append(ODFFOAttribute(QStringLiteral("line-height"), ODFValues::number(style.lineHeightMultiple() * 100) + u'%'));
    } else if (style.definesMinimumLineHeight()) {
        const double minimum = style.minimumLineHeight();
        // An exact height is held as equal minimum and maximum. With both at 14 the result is a
        // plain line-height of 14 points, which the reader takes as Exactly. With a minimum of 14
        // and a different or undefined maximum it becomes line-height-at-least, read as AtLeast.
        if (minimum > 0 && style.definesMaximumLineHeight() && style.maximumLineHeight() == minimum)
            list.append(ODFFOAttribute(QStringLiteral("line-height"), ODFValues::points(minimum)));
        else
            // Kept in the fo namespace, where the reader looks for it.
            list.append(ODFFOAttribute(QStringLiteral("line-height-at-least"), ODFValues::points(minimum)));
    }
    if (style.definesPageBreakBefore())
        list.append(ODFFOAttribute(QStringLiteral("break-before"), style.pageBreakBefore() ? QStringLiteral("page") : QStringLiteral("auto")));
    // A page break after is stored as the break before: reading maps both attributes to it.
    if (style.definesPageBreakAfter())
        list.append(ODFFOAttribute(QStringLiteral("break-after"), style.pageBreakBefore() ? QStringLiteral("page") : QStringLiteral("auto")));
    if (style.definesKeepWithNext())
        list.append(ODFFOAttribute(QStringLiteral("keep-with-next"), style.keepWithNext() ? QStringLiteral("always") : QStringLiteral("auto")));
    if (style.definesAvoidsWidowsAndOrphans()) {
        // One flag feeds both attributes. The reader needs a number above one to set it again, so
        // "2" stands for on and "1" for off.
        const QString lines = style.avoidsWidowsAndOrphans() ? QStringLiteral("2") : QStringLiteral("1");
        list.append(ODFFOAttribute(QStringLiteral("orphans"), lines));
        list.append(ODFFOAttribute(QStringLiteral("widows"), lines));
    }
    if (style.definesPaginationStyle())
        list.append(QVAttribute::create(QStringLiteral("pagination"), QVQuorvelPrefix, QVQuorvelNamespace, paginationKeyword(style.paginationStyle())));

    // Attributes stored under ParagraphPropertiesKey go back out after the mapped ones. Those
    // whose names are in the table are skipped, since otherwise an old kept value could stand
    // beside the current one. A newly mapped paragraph attribute therefore has to be added to that
    // table as well.
    for (const qv::Ref<QVAttribute>& kept : QVAttributes::fromValue(style.objectForKey(ParagraphPropertiesKey))) {
        const bool understood = std::find(understoodParagraphNames.begin(), understoodParagraphNames.end(), kept->localName())
            != understoodParagraphNames.end();
        if (!understood)
            list.append(kept);
    }
    return list;
}

void setParagraphProperties(QVStyle& style, const QVAttributeList& attributes)
{
    using LengthSetter = void (QVStyle::*)(double);
    struct LengthRow {
        QLatin1String name;
        LengthSetter setter;
    };
    // These properties take a plain length and share one path: a name found here goes through
    // absoluteLength, so a percentage raises and text that is no length leaves the property
    // unchanged.
    static const std::array<LengthRow, 5> lengths { {
        { QLatin1String("margin-top"), &QVStyle::setParagraphSpacingBefore },
        { QLatin1String("margin-bottom"), &QVStyle::setParagraphSpacing },
        { QLatin1String("margin-left"), &QVStyle::setHeadIndent },
        { QLatin1String("margin-right"), &QVStyle::setTailIndent },
        { QLatin1String("text-indent"), &QVStyle::setFirstLineHeadIndent },
    } };

    for (const qv::Ref<QVAttribute>& attribute : attributes) {
        const QString& name = attribute->localName();
        const QString& value = attribute->value();
        // Pagination is the only name read from this namespace. The continue keeps its other
        // attributes from being compared with the fo names below.
        if (attribute->namespaceURI() == QVQuorvelNamespace) {
            if (name == QLatin1String("pagination"))
                style.setPaginationStyle(paginationStyleForKeyword(value));
            continue;
        }
        if (attribute->namespaceURI() != ODFONamespace)
            continue;

        const auto row = std::find_if(lengths.begin(), lengths.end(), [&](const LengthRow& r) { return name == r.name; });
        if (row != lengths.end()) {
            if (std::optional<double> points = absoluteLength(value))
                (style.*(row->setter))(*points);
        } else if (name == QLatin1String("text-align")) {
            // "end" is read as 1, the same number as "right", so it is written back as "right". A
            // value not in the table leaves the alignment alone.
            static const QHash<QString, qint64> alignments { { QStringLiteral("left"), 0 }, { QStringLiteral("right"), 1 },
                { QStringLiteral("center"), 2 }, { QStringLiteral("justify"), 3 }, { QStringLiteral("start"), 4 }, { QStringLiteral("end"), 1 } };
            if (auto found = alignments.constFind(value); found != alignments.constEnd())
                style.setAlignment(*found);
        } else if (name == QLatin1String("line-height")) {
            // The percent flag chooses the spacing mode. "150%" gives Multiple with 1.5, the
            // reverse of the writer's step; "0%" gives Single with an empty value; a length
            // without a percent sign gives Exactly with that many points.
            bool percent = false;
            if (std::optional<double> number = ODFValues::scanLength(value, &percent)) {
                if (!percent)
                    style.setLineSpacingMode(QVLineSpacing::Exactly, *number);
                else if (*number == 0)
                    style.setLineSpacingMode(QVLineSpacing::Single, qv::Value());
                else
                    style.setLineSpacingMode(QVLineSpacing::Multiple, *number / 100);
            }
        } else if (name == QLatin1String("line-height-at-least")) {
            // Unlike line-height, a percentage has no meaning here and raises through
            // absoluteLength.
            if (std::optional<double> points = absoluteLength(value))
                style.setLineSpacingMode(QVLineSpacing::AtLeast, *points);
        } else if (name == QLatin1String("break-before") || name == QLatin1String("break-after")) {
            // Any value but "page" clears the break. When a list holds both attributes the later
            // one decides; paragraphProperties gives both the same value.
            style.setPageBreakBefore(value == QLatin1String("page"));
        } else if (name == QLatin1String("keep-with-next")) {
            style.setKeepWithNext(value == QLatin1String("always"));
        } else if (name == QLatin1String("orphans") || name == QLatin1String("widows")) {
            // Both names set the same flag, so the later one decides if they differ. Orphans "2"
            // followed by widows "1" ends with the flag off.
            style.setAvoidsWidowsAndOrphans(isIntegerAboveOne(value));
        }
    }
}

QVAttributeList textProperties(const QVStyle& style)
{
    QVAttributeList list;
    if (style.definesFont()) {
        // A style can define a font and still return null, in which case no font name is written.
        if (qv::RefPtr<qv::Font> font = style.font())
            list.append(styleAttribute(QStringLiteral("font-name"), font->fontName()));
    }
    if (style.definesFontSize())
        list.append(ODFFOAttribute(QStringLiteral("font-size"), ODFValues::points(style.fontSize())));
    if (style.definesHasItalicFontStyle())
        list.append(ODFFOAttribute(QStringLiteral("font-style"), style.hasItalicFontStyle() ? QStringLiteral("italic") : QStringLiteral("normal")));
    if (style.definesHasBoldFontWeight())
        list.append(ODFFOAttribute(QStringLiteral("font-weight"), style.hasBoldFontWeight() ? QStringLiteral("bold") : QStringLiteral("normal")));
    if (style.definesForegroundColor()) {
        if (qv::RefPtr<qv::Color> color = style.foregroundColor())
            list.append(ODFFOAttribute(QStringLiteral("color"), hexStringValueForColor(color.get())));
    }
    if (style.definesUnderlineStyle()) {
        const quint64 underline = style.underlineStyle();
        // Stays null for an underline number not handled below, and then no type is written. An
        // empty literal would not do, because the later test asks for null, not for empty.
        QString type;
        if (underline == 1 || underline == 2)
            type = QStringLiteral("single");
        else if (underline == 9)
            type = QStringLiteral("double");
        else if (underline == 0)
            type = QStringLiteral("none");
        if (!type.isNull())
            list.append(styleAttribute(QStringLiteral("text-underline-type"), type));
        // With the underline off, "none" is the only underline attribute written; pattern, width
        // and colour would describe a line that is not there.
        if (underline != 0) {
            if (style.definesUnderlinePattern()) {
                static const std::array<QString, 5> patterns { QStringLiteral("solid"), QStringLiteral("dotted"), QStringLiteral("dash"),
                    QStringLiteral("dot-dash"), QStringLiteral("dot-dot-dash") };
                // The pattern number sits above the low eight bits: 0x300 >> 8 is 3, which gives
                // "dot-dash". A result of 5 or more has no keyword and is left out.
                const quint64 pattern = style.underlinePattern() >> 8;
                if (pattern < patterns.size())
                    list.append(styleAttribute(QStringLiteral("text-underline-style"), patterns[pattern]));
            }
            // Thickness travels in the width, since underline 1 and 2 share the type "single". The
            // reader turns "thick" back into 2.
            list.append(styleAttribute(QStringLiteral("text-underline-width"), underline == 2 ? QStringLiteral("thick") : QStringLiteral("auto")));
            // "font-color" marks an underline without a colour of its own; the reader skips that
            // word, leaving the colour undefined.
            list.append(styleAttribute(QStringLiteral("text-underline-color"),
                style.definesUnderlineColor() ? hexStringValueForColor(style.underlineColor().get()) : QStringLiteral("font-color")));
        }
    }
    if (style.definesTextTransform()) {
        // Also written for 0 and for numbers the switch does not know.
        QString transform = QStringLiteral("none");
        switch (style.textTransform()) {
        case 1: transform = QStringLiteral("lowercase"); break;
        case 2: transform = QStringLiteral("uppercase"); break;
        case 3: transform = QStringLiteral("capitalize"); break;
        }
        list.append(ODFFOAttribute(QStringLiteral("text-transform"), transform));
    }
    return list;
}

void setTextProperties(QVStyle& style, const QVAttributeList& attributes, const QVFontTable* fontTable)
{
    for (const qv::Ref<QVAttribute>& attribute : attributes) {
        const QString& name = attribute->localName();
        const QString& value = attribute->value();
        if (attribute->namespaceURI() == ODStyleNamespace) {
            if (name == QLatin1String("font-name")) {
                // Font names are resolved through the table alone. Without a table, or with a name
                // it does not hold, the style's font stays as it was.
                if (qv::RefPtr<QVFont> record = fontTable ? fontTable->fontForName(value) : nullptr)
                    style.setFont(record->nsFont());
            } else if (name == QLatin1String("text-underline-style")) {
                // The continue matters: going on would look up "none" among the patterns and store
                // 0 as the underline pattern.
                if (value == QLatin1String("none")) {
                    style.setUnderlineStyle(0);
                    continue;
                }
                static const QHash<QString, quint64> patterns { { QStringLiteral("solid"), 0 }, { QStringLiteral("dotted"), 0x100 },
                    { QStringLiteral("dash"), 0x200 }, { QStringLiteral("long-dash"), 0x100 }, { QStringLiteral("dot-dash"), 0x300 },
                    { QStringLiteral("dot-dot-dash"), 0x400 } };
                // A pattern alone has to produce a visible underline, so 1 is set when no
                // underline is defined yet. The test protects a 2 already read from the width. In
                // the order textProperties writes, the style comes first and the width then sets
                // the final 1 or 2.
                if (!style.definesUnderlineStyle())
                    style.setUnderlineStyle(1);
                // The values are the pattern numbers textProperties shifts down by eight bits. A
                // keyword missing from the table gives 0, which is "solid".
                style.setUnderlinePattern(patterns.value(value, 0));
            } else if (name == QLatin1String("text-underline-width")) {
                style.setUnderlineStyle(value == QLatin1String("bold") || value == QLatin1String("thick") ? 2 : 1);
            } else if (name == QLatin1String("text-underline-color")) {
                if (value != QLatin1String("font-color"))
                    style.setUnderlineColor(scanColorValue(value));
            }
            continue;
        }
        if (attribute->namespaceURI() != ODFONamespace)
            continue;
        if (name == QLatin1String("font-size")) {
            bool percent = false;
            if (std::optional<double> size = ODFValues::scanLength(value, &percent)) {
                if (percent) {
                    // A percentage refers to the parent's size, so the parent style has to be
                    // attached before the properties are read.
                    if (!style.parentStyle())
                        qv::raiseInternalInconsistency(QStringLiteral("Must have a parent style for percentage font-size values."));
                    // With a parent size of 10 and "120%" this stores 10 * 120 / 100 = 12. The
                    // result is a fixed size that does not follow later changes to the parent.
                    style.setFontSize(style.parentStyle()->fontSize() * *size / 100);
                } else {
                    style.setFontSize(*size);
                }
            }
        } else if (name == QLatin1String("font-style")) {
            // Other values, such as "oblique", are ignored and leave the italic setting as it was.
            if (value == QLatin1String("italic") || value == QLatin1String("normal"))
                style.setHasItalicFontStyle(value == QLatin1String("italic"));
        } else if (name == QLatin1String("font-weight")) {
            // Numeric weights such as "600" are not mapped to bold; they are logged and leave the
            // weight unchanged.
            if (value == QLatin1String("bold") || value == QLatin1String("normal"))
                style.setHasBoldFontWeight(value == QLatin1String("bold"));
            else
                qWarning().noquote() << QStringLiteral("WARNING: Font weight %1 is not supported").arg(value);
        } else if (name == QLatin1String("color")) {
            // Black in a file is the text colour of whatever appearance the program runs in.
            if (value == QLatin1String("#000000"))
                style.setForegroundColor(qv::Color::textColor());
            else if (qv::RefPtr<qv::Color> color = scanColorValue(value))
                style.setForegroundColor(color);
        } else if (name == QLatin1String("text-transform")) {
            // The numbers must match the switch in textProperties, or a transform would change on
            // its way through a file.
            static const QHash<QString, qint64> transforms { { QStringLiteral("none"), 0 }, { QStringLiteral("lowercase"), 1 },
                { QStringLiteral("uppercase"), 2 }, { QStringLiteral("capitalize"), 3 } };
            // Unknown values are skipped instead of being taken as "none", so a transform set
            // earlier survives.
            if (auto found = transforms.constFind(value); found != transforms.constEnd())
                style.setTextTransform(*found);
        }
    }
}

} // namespace OpenDocAdditions
