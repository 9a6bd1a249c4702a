/*
 * Turns paragraph records and colours into dictionaries of plain values and rebuilds them from
 * such dictionaries. Three tables pair each scalar key with a getter and a setter, and writer and
 * reader loop over the same tables, so a row added there is stored and restored without further
 * code. Tab stops travel as an array of nested dictionaries with helpers of their own. A record is
 * rebuilt on top of a copy of the default record, field by field, whereas a colour is rebuilt
 * whole or not at all.
 */
#include "QVWP/styles/QVStyleArchiveForms.h"

#include <cmath>

namespace QVStyleArchiveForms {

namespace {

// The record's scalar fields, each with its key; integers and floats travel as numbers.
struct DoubleField {
    // The key is also the name in stored data: after a renaming, older dictionaries no longer
    // supply the field and it reads as the default.
    const char* key;
    double (qv::ParagraphStyle::*get)() const;
    void (qv::MutableParagraphStyle::*set)(double);
};
struct IntegerField {
    const char* key;
    qint64 (qv::ParagraphStyle::*get)() const;
    void (qv::MutableParagraphStyle::*set)(qint64);
};
// Kept apart from the doubles because member pointers must match the accessor's exact type. Values
// are widened to double for storage and narrowed on reading, which gives back the same float, as a
// double holds any float exactly.
struct FloatField {
    const char* key;
    float (qv::ParagraphStyle::*get)() const;
    void (qv::MutableParagraphStyle::*set)(float);
};

constexpr DoubleField doubleFields[] = {
    { "lineSpacing", &qv::ParagraphStyle::lineSpacing, &qv::MutableParagraphStyle::setLineSpacing },
    { "paragraphSpacing", &qv::ParagraphStyle::paragraphSpacing, &qv::MutableParagraphStyle::setParagraphSpacing },
    { "paragraphSpacingBefore", &qv::ParagraphStyle::paragraphSpacingBefore, &qv::MutableParagraphStyle::setParagraphSpacingBefore },
    { "headIndent", &qv::ParagraphStyle::headIndent, &qv::MutableParagraphStyle::setHeadIndent },
    { "tailIndent", &qv::ParagraphStyle::tailIndent, &qv::MutableParagraphStyle::setTailIndent },
    { "firstLineHeadIndent", &qv::ParagraphStyle::firstLineHeadIndent, &qv::MutableParagraphStyle::setFirstLineHeadIndent },
    { "minimumLineHeight", &qv::ParagraphStyle::minimumLineHeight, &qv::MutableParagraphStyle::setMinimumLineHeight },
    { "maximumLineHeight", &qv::ParagraphStyle::maximumLineHeight, &qv::MutableParagraphStyle::setMaximumLineHeight },
    { "lineHeightMultiple", &qv::ParagraphStyle::lineHeightMultiple, &qv::MutableParagraphStyle::setLineHeightMultiple },
    { "defaultTabInterval", &qv::ParagraphStyle::defaultTabInterval, &qv::MutableParagraphStyle::setDefaultTabInterval },
};
constexpr IntegerField integerFields[] = {
    { "alignment", &qv::ParagraphStyle::alignment, &qv::MutableParagraphStyle::setAlignment },
    { "headerLevel", &qv::ParagraphStyle::headerLevel, &qv::MutableParagraphStyle::setHeaderLevel },
    { "baseWritingDirection", &qv::ParagraphStyle::baseWritingDirection, &qv::MutableParagraphStyle::setBaseWritingDirection },
    { "lineBreakMode", &qv::ParagraphStyle::lineBreakMode, &qv::MutableParagraphStyle::setLineBreakMode },
};
constexpr FloatField floatFields[] = {
    { "hyphenationFactor", &qv::ParagraphStyle::hyphenationFactor, &qv::MutableParagraphStyle::setHyphenationFactor },
    { "tighteningFactorForTruncation", &qv::ParagraphStyle::tighteningFactorForTruncation, &qv::MutableParagraphStyle::setTighteningFactorForTruncation },
};

const QString tabStopsKey = QStringLiteral("tabStops");
const QString tabTypeKey = QStringLiteral("type");
const QString tabLocationKey = QStringLiteral("location");
const QString tabOptionsKey = QStringLiteral("options");

// A field present with a number; anything else keeps the default.
std::optional<qv::Value> numberIn(const qv::ValueDictionary& fields, const QString& key)
{
    // The optional tells a stored 0 from a missing field: 0 reaches the setter, a missing field
    // leaves the default alone.
    const qv::Value value = fields.value(key);
    return value.isNumber() ? std::optional<qv::Value>(value) : std::nullopt;
}

qv::Value tabStopValue(const qv::TextTab& tab)
{
    return qv::ValueDictionary {
        { tabTypeKey, qint64(tab.tabStopType()) },
        { tabLocationKey, tab.location() },
        { tabOptionsKey, tab.options() },
    };
}

// Null tells the caller to drop this one stop; the rest of the list is still read.
qv::RefPtr<qv::TextTab> tabStopFromValue(const qv::Value& value)
{
    if (value.kind() != qv::Value::Kind::Dictionary)
        return nullptr;
    const qv::ValueDictionary& fields = value.toDictionary();
    const qint64 type = fields.value(tabTypeKey).toInteger();
    // The range is tested on the plain integer, before the cast, so a number outside Left to
    // Decimal does not become a tab type.
    if (type < qv::TextTab::Left || type > qv::TextTab::Decimal)
        return nullptr;
    return qv::TextTab::create(qv::TextTab::Type(type), fields.value(tabLocationKey).toDouble(), fields.value(tabOptionsKey).toDictionary());
}

const QString spaceKey = QStringLiteral("space");
const QString componentsKey = QStringLiteral("components");
const QString catalogKey = QStringLiteral("catalog");
const QString nameKey = QStringLiteral("name");

} // namespace

// Table fields are written even when they equal the default, so a stored record keeps its values
// if the defaults change later.
qv::Value paragraphStyleValue(const qv::ParagraphStyle& record)
{
    qv::ValueDictionary fields;
    // The outer parentheses are needed: a call binds tighter than the member-pointer operator.
    for (const auto& field : doubleFields)
        fields.insert(QString::fromLatin1(field.key), (record.*field.get)());
    for (const auto& field : integerFields)
        fields.insert(QString::fromLatin1(field.key), (record.*field.get)());
    for (const auto& field : floatFields)
        fields.insert(QString::fromLatin1(field.key), double((record.*field.get)()));
    qv::ValueArray tabs;
    for (const auto& tab : record.tabStops())
        tabs.append(tabStopValue(*tab));
    // Inserted even when empty, since the reader takes an absent key to mean the default stops and
    // an empty array to mean no stops.
    fields.insert(tabStopsKey, tabs);
    return fields;
}

qv::RefPtr<qv::MutableParagraphStyle> paragraphStyleFromValue(const qv::Value& value)
{
    if (value.kind() != qv::Value::Kind::Dictionary)
        return nullptr;
    const qv::ValueDictionary& fields = value.toDictionary();
    // The setters below work on a mutable copy, so the default record itself stays as it is.
    auto record = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    for (const auto& field : doubleFields) {
        if (auto number = numberIn(fields, QString::fromLatin1(field.key)))
            ((*record).*field.set)(number->toDouble());
    }
    for (const auto& field : integerFields) {
        if (auto number = numberIn(fields, QString::fromLatin1(field.key)))
            ((*record).*field.set)(number->toInteger());
    }
    for (const auto& field : floatFields) {
        if (auto number = numberIn(fields, QString::fromLatin1(field.key)))
            ((*record).*field.set)(float(number->toDouble()));
    }
    // A present list replaces the default stops as a whole; the two are not merged.
    if (fields.contains(tabStopsKey)) {
        qv::TextTabList tabs;
        for (const qv::Value& element : fields.value(tabStopsKey).toArray()) {
            // An unreadable element is skipped and the order kept: of three elements whose second
            // is a plain number, the first and third remain if they are readable.
            if (auto tab = tabStopFromValue(element))
                tabs.append(tab.releaseNonNull());
        }
        record->setTabStops(tabs);
    }
    return record;
}

qv::Value colorValue(const qv::Color& color)
{
    // Catalog and name are written for colours of any space, although reading uses them for the
    // Catalog space alone.
    return qv::ValueDictionary {
        { spaceKey, qint64(color.colorSpace()) },
        { componentsKey, qv::ValueArray { color.redComponent(), color.greenComponent(), color.blueComponent(), color.alphaComponent() } },
        { catalogKey, color.catalogNameComponent() },
        { nameKey, color.colorNameComponent() },
    };
}

qv::RefPtr<qv::Color> colorFromValue(const qv::Value& value)
{
    if (value.kind() != qv::Value::Kind::Dictionary)
        return nullptr;
    const qv::ValueDictionary& fields = value.toDictionary();
    const qv::ValueArray& components = fields.value(componentsKey).toArray();
    // The count must be exact, so five components are refused just like three. This holds even for
    // SystemText, which does not use them.
    if (components.size() != 4)
        return nullptr;
    double c[4];
    for (int i = 0; i < 4; ++i) {
        c[i] = components.at(i).toDouble();
        if (!std::isfinite(c[i]))
            return nullptr;
    }
    using Space = qv::Color::Space;
    // The stored number picks the factory; a number that matches no case falls through to the null
    // return.
    switch (Space(fields.value(spaceKey).toInteger())) {
    case Space::CalibratedRGB: return qv::Color::colorWithCalibratedRed(c[0], c[1], c[2], c[3]);
    case Space::DeviceRGB: return qv::Color::colorWithDeviceRed(c[0], c[1], c[2], c[3]);
    case Space::SRGB: return qv::Color::colorWithSRGBRed(c[0], c[1], c[2], c[3]);
    case Space::Catalog:
        return qv::Color::colorWithCatalogName(fields.value(catalogKey).toString(), fields.value(nameKey).toString(), QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]), float(c[3])));
    // The current text colour is asked for afresh; the stored components play no part.
    case Space::SystemText: return qv::Color::textColor();
    }
    return nullptr;
}

} // namespace QVStyleArchiveForms
