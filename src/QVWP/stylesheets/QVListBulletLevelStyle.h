#pragma once

// A bullet level: a bullet character between an optional prefix and suffix, the character style of the
// marker and the bullet's size relative to the text. Archived with "styleName", "bulletChar", "numPrefix",
// "numSuffix" and "bulletRelativeSize" (single precision) after the level's keys.

#include "QVWP/stylesheets/QVListLevelStyle.h"

class QVListBulletLevelStyle : public QVListLevelStyle {
public:
    // Bullet U+2022.
    QVListBulletLevelStyle();
    // Prefix, suffix and the bullet of the list's keyword.
    explicit QVListBulletLevelStyle(const qv::TextList& list);

    // Bullet -> keyword ("disc" for any bullet not in the table) and back (U+2022 for any other keyword).
    static QString keywordForBulletChar(QChar bullet);
    static QString bulletCharForKeyword(const QString& keyword);

    qv::Ref<QVListLevelStyle> copy() const override;
    QString markerFormat() const override;

    const QString& styleName() const { return m_styleName; }
    void setStyleName(const QString& name) { m_styleName = name; }
    const QString& bulletChar() const { return m_bulletChar; }
    void setBulletChar(const QString& bullet) { m_bulletChar = bullet; }
    const QString& numPrefix() const { return m_numPrefix; }
    void setNumPrefix(const QString& prefix) { m_numPrefix = prefix; }
    const QString& numSuffix() const { return m_numSuffix; }
    void setNumSuffix(const QString& suffix) { m_numSuffix = suffix; }
    double bulletRelativeSize() const { return m_bulletRelativeSize; }
    void setBulletRelativeSize(double size) { m_bulletRelativeSize = size; }

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    QString className() const override { return QStringLiteral("QVListBulletLevelStyle"); }

private:
    QString m_styleName;
    QString m_bulletChar;
    QString m_numPrefix;
    QString m_numSuffix;
    double m_bulletRelativeSize { 0 };
};
