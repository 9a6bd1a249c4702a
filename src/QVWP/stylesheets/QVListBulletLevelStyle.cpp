/*
 * Implements the bullet kind of list level, which stores the bullet as a character while text
 * lists name it by keyword. Building from a text list turns the keyword into a character through
 * the shared format table, and markerFormat goes the other way through keywordForBulletChar.
 * Archiving runs the base class first and then adds this class's own keys.
 */
#include "QVWP/stylesheets/QVListBulletLevelStyle.h"

#include "QVWP/layout/QVCodingSupport.h"

static const qv::ClassRegistration<QVListBulletLevelStyle> QVListBulletLevelStyleRegistration(QStringLiteral("QVListBulletLevelStyle"));

namespace {

const QString DefaultBullet = QStringLiteral("\u2022");

}

QVListBulletLevelStyle::QVListBulletLevelStyle()
    : m_bulletChar(DefaultBullet)
{
}

QVListBulletLevelStyle::QVListBulletLevelStyle(const qv::TextList& list)
    : QVListBulletLevelStyle()
{
    // Fills the prefix and suffix as a side effect. The lookup then replaces the default bullet
    // set by the delegated constructor, so a keyword missing from the table leaves the bullet
    // null.
    const QString keyword = keywordForList(list, &m_numPrefix, &m_numSuffix);
    m_bulletChar = formatByKeyword().value(keyword);
}

QString QVListBulletLevelStyle::keywordForBulletChar(QChar bullet)
{
    switch (bullet.unicode()) {
    case 0x2043:
        return QStringLiteral("hyphen");
    case 0x25AA:
        return QStringLiteral("square");
    case 0x25AB:
        return QStringLiteral("box");
    case 0x25C6:
        return QStringLiteral("diamond");
    case 0x25E6:
        return QStringLiteral("circle");
    case 0x2713:
        return QStringLiteral("check");
    default:
        return QStringLiteral("disc");
    }
}

QString QVListBulletLevelStyle::bulletCharForKeyword(const QString& keyword)
{
    // The format table also holds number formats, so the class is tested first; otherwise
    // "decimal" would return "1" as a bullet.
    if (listLevelClassByKeyword().value(keyword, LevelClass::Number) != LevelClass::Bullet)
        return DefaultBullet;
    return formatByKeyword().value(keyword, DefaultBullet);
}

qv::Ref<QVListLevelStyle> QVListBulletLevelStyle::copy() const
{
    // Starts from a fresh level, so the copy has no list style and no text list yet.
    qv::Ref<QVListBulletLevelStyle> copy = qv::make<QVListBulletLevelStyle>();
    copyLevelInto(*copy);
    copy->m_styleName = m_styleName;
    copy->m_bulletChar = m_bulletChar;
    copy->m_numPrefix = m_numPrefix;
    copy->m_numSuffix = m_numSuffix;
    copy->m_bulletRelativeSize = m_bulletRelativeSize;
    return copy;
}

QString QVListBulletLevelStyle::markerFormat() const
{
    // Only the first UTF-16 unit of the bullet counts, and one outside the table is written as
    // "{disc}". An empty bullet gives no keyword, leaving just prefix and suffix; the test also
    // keeps at(0) from reading an empty string.
    const QString keyword = m_bulletChar.isEmpty() ? QString() : keywordForBulletChar(m_bulletChar.at(0));
    return markerFormatWith(m_numPrefix, keyword, m_numSuffix);
}

void QVListBulletLevelStyle::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    QVListLevelStyle::encodeWithCoder(coder);
    QVCoding::encodeOptionalString(coder, m_styleName, QStringLiteral("styleName"));
    QVCoding::encodeOptionalString(coder, m_bulletChar, QStringLiteral("bulletChar"));
    QVCoding::encodeOptionalString(coder, m_numPrefix, QStringLiteral("numPrefix"));
    QVCoding::encodeOptionalString(coder, m_numSuffix, QStringLiteral("numSuffix"));
    // Narrowed to float on writing and again on reading, so a size such as 0.1 comes back as the
    // nearest float, not the original double.
    coder.encodeDouble(double(float(m_bulletRelativeSize)), QStringLiteral("bulletRelativeSize"));
}

void QVListBulletLevelStyle::initWithCoder(qv::KeyedUnarchiver& coder)
{
    QVListLevelStyle::initWithCoder(coder);
    m_styleName = QVCoding::decodeOptionalString(coder, QStringLiteral("styleName"));
    m_bulletChar = QVCoding::decodeOptionalString(coder, QStringLiteral("bulletChar"));
    m_numPrefix = QVCoding::decodeOptionalString(coder, QStringLiteral("numPrefix"));
    m_numSuffix = QVCoding::decodeOptionalString(coder, QStringLiteral("numSuffix"));
    m_bulletRelativeSize = double(float(coder.decodeDoubleForKey(QStringLiteral("bulletRelativeSize"))));
}
