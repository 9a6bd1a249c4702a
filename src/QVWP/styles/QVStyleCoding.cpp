// The keyed archive of a style: copies of style sheets, undo and the pasteboard carry styles in it.

#include "QVWP/styles/QVStyle.h"

#include "QVWP/layout/QVCodingSupport.h"
#include "QVWP/styles/QVStyleArchiveForms.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {

const qv::ClassRegistration<QVStyle> QVStyleRegistration(QStringLiteral("QVStyle"));

struct FlagKey {
    const char* key;
    quint8 flag;
};

// The key uses the property's name rather than its number, so reordering the Property enum leaves
// existing archives readable, while changing what propertyName returns does not. A property named
// "alignment" gives "defines.alignment".
QString definesKey(int property)
{
    return QStringLiteral("defines.") + QVStyle::propertyName(QVStyle::Property(property));
}

} // namespace

// Writes the members themselves rather than the getters' results, because getters walk the parent
// chain and would store inherited values as this style's own. Each key string must match the one
// initWithCoder reads.
void QVStyle::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    QVCoding::encodeOptionalString(coder, m_styleName, QStringLiteral("styleName"));
    QVCoding::encodeOptionalString(coder, m_displayName, QStringLiteral("displayName"));
    coder.encodeValue(m_properties, QStringLiteral("properties"));
    coder.encodeInteger(m_styleType, QStringLiteral("styleType"));
    coder.encodeObject(m_parentStyle, QStringLiteral("parentStyle"));
    coder.encodeObject(m_nextStyle, QStringLiteral("nextStyle"));
    coder.encodeObject(m_tabStyle, QStringLiteral("tabStyle"));
    // Without a paragraph style, a default-constructed value goes under the key. The two colours
    // below follow the same pattern.
    coder.encodeValue(m_paragraphStyle ? QVStyleArchiveForms::paragraphStyleValue(*m_paragraphStyle) : qv::Value(), QStringLiteral("paragraphStyle"));
    coder.encodeInteger(m_paginationStyle, QStringLiteral("paginationStyle"));
    QVCoding::encodeFont(coder, m_font, QStringLiteral("font"));
    coder.encodeDouble(m_fontSize, QStringLiteral("fontSize"));
    coder.encodeValue(m_foregroundColor ? QVStyleArchiveForms::colorValue(*m_foregroundColor) : qv::Value(), QStringLiteral("foregroundColor"));
    coder.encodeValue(m_underlineColor ? QVStyleArchiveForms::colorValue(*m_underlineColor) : qv::Value(), QStringLiteral("underlineColor"));
    coder.encodeInteger(m_underlineStyleAttribute, QStringLiteral("underlineStyleAttribute"));
    coder.encodeInteger(m_textTransform, QStringLiteral("textTransform"));
    coder.encodeBool(m_isDefaultStyle, QStringLiteral("isDefaultStyle"));
    coder.encodeBool(m_isAutomaticStyle, QStringLiteral("isAutomaticStyle"));
    // Each flag gets its own named boolean, so the bit positions in m_flags are not part of the
    // archive and can change.
    coder.encodeBool(flag(BoldFlag), QStringLiteral("hasBoldFontWeight"));
    coder.encodeBool(flag(ItalicFlag), QStringLiteral("hasItalicFontStyle"));
    coder.encodeBool(flag(PageBreakBeforeFlag), QStringLiteral("pageBreakBefore"));
    coder.encodeBool(flag(PageBreakAfterFlag), QStringLiteral("pageBreakAfter"));
    coder.encodeBool(flag(KeepWithNextFlag), QStringLiteral("keepWithNext"));
    coder.encodeBool(flag(WidowsFlag), QStringLiteral("avoidsWidowsAndOrphans"));
    // A stored 0 or false does not tell whether this style sets the property or leaves it to its
    // parents, so that fact is written separately, for undefined properties too. The loop relies
    // on Property values running from 0 to PropertyCount - 1.
    for (int property = 0; property < PropertyCount; ++property)
        coder.encodeBool(definesProperty(Property(property)), definesKey(property));
}

void QVStyle::initWithCoder(qv::KeyedUnarchiver& coder)
{
    // Every field comes from its key, directly and without setting bits; a missing or wrongly typed key
    // reads as none, 0 or false.
    m_styleName = QVCoding::decodeOptionalString(coder, QStringLiteral("styleName"));
    m_displayName = QVCoding::decodeOptionalString(coder, QStringLiteral("displayName"));
    m_properties = coder.decodeDictionaryForKey(QStringLiteral("properties"));
    m_styleType = coder.decodeIntegerForKey(QStringLiteral("styleType"));
    // These two links are kept whatever style they lead to, this one included; only the parent
    // link is tested for loops.
    m_nextStyle = coder.decodeObjectOfClassForKey<QVStyle>(QStringLiteral("nextStyle"));
    m_tabStyle = coder.decodeObjectOfClassForKey<QVStyle>(QStringLiteral("tabStyle"));
    m_paragraphStyle = QVStyleArchiveForms::paragraphStyleFromValue(coder.decodeValueForKey(QStringLiteral("paragraphStyle")));
    m_paginationStyle = coder.decodeIntegerForKey(QStringLiteral("paginationStyle"));
    m_font = QVCoding::decodeFont(coder, QStringLiteral("font"));
    m_fontSize = coder.decodeDoubleForKey(QStringLiteral("fontSize"));
    m_foregroundColor = QVStyleArchiveForms::colorFromValue(coder.decodeValueForKey(QStringLiteral("foregroundColor")));
    m_underlineColor = QVStyleArchiveForms::colorFromValue(coder.decodeValueForKey(QStringLiteral("underlineColor")));
    m_underlineStyleAttribute = coder.decodeIntegerForKey(QStringLiteral("underlineStyleAttribute"));
    m_textTransform = coder.decodeIntegerForKey(QStringLiteral("textTransform"));
    // Starts from zero so that a bit without a key here does not survive from the object's earlier
    // state.
    m_flags = 0;
    setFlag(BoldFlag, coder.decodeBoolForKey(QStringLiteral("hasBoldFontWeight")));
    setFlag(ItalicFlag, coder.decodeBoolForKey(QStringLiteral("hasItalicFontStyle")));
    setFlag(PageBreakBeforeFlag, coder.decodeBoolForKey(QStringLiteral("pageBreakBefore")));
    setFlag(PageBreakAfterFlag, coder.decodeBoolForKey(QStringLiteral("pageBreakAfter")));
    setFlag(KeepWithNextFlag, coder.decodeBoolForKey(QStringLiteral("keepWithNext")));
    setFlag(WidowsFlag, coder.decodeBoolForKey(QStringLiteral("avoidsWidowsAndOrphans")));
    // The loop only adds bits, so the set has to be emptied first.
    m_defines = 0;
    for (int property = 0; property < PropertyCount; ++property) {
        if (coder.decodeBoolForKey(definesKey(property)))
            define(Property(property));
    }
    setIsDefaultStyle(coder.decodeBoolForKey(QStringLiteral("isDefaultStyle")));
    setIsAutomaticStyle(coder.decodeBoolForKey(QStringLiteral("isAutomaticStyle")));

    // Getters walk the parent chain, so a chain that loops back is refused rather than kept. Of the
    // styles in a loop, the last one to get its parent sees the whole loop.
    qv::RefPtr<QVStyle> parent = coder.decodeObjectOfClassForKey<QVStyle>(QStringLiteral("parentStyle"));
    // Take A with parent B and B with parent A, decoding A first. B is decoded while A still has
    // no parent, so B accepts A; back in A, B now descends from A and the archive is refused. The
    // comparison with this covers a style named as its own parent.
    if (parent && (parent.get() == this || parent->isDescendantOfStyle(this))) {
        coder.failWithError(qv::KeyedUnarchiver::corruptError(QStringLiteral("the parent styles form a cycle")));
        return;
    }
    // Assigned only after the test has passed; on failure the other fields are already filled in
    // but the parent link is left untouched.
    m_parentStyle = parent;
}
