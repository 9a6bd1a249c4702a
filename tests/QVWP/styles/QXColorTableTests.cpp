#include "QVWP/styles/QXColorTable.h"

#include <QColor>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::optional<quint32> find(const char* name)
{
    const QXColorTableEntry* entry = QXColorTable_Find(name, quint32(std::strlen(name)));
    return entry ? std::optional<quint32>(entry->value) : std::nullopt;
}

// Qt carries the CSS/SVG keyword table independently of ours: every keyword must be there with the
// same value, apart from the two values this program keeps on purpose.
TEST(QXColorTable, HoldsTheCssKeywordsWithTwoDeviationsAndTwoExtraNames)
{
    const QMap<QString, quint32> deviations {
        { QStringLiteral("mediumpurple"), 0x9370d8 },
        { QStringLiteral("palevioletred"), 0xd87093 },
    };
    QSet<QString> cssNames;
    for (const QString& name : QColor::colorNames()) {
        if (name == QLatin1String("transparent"))
            continue;
        cssNames.insert(name);
        const auto value = find(name.toLatin1().constData());
        ASSERT_TRUE(value) << name.toStdString();
        const quint32 expected = deviations.value(name, QColor::fromString(name).rgb() & 0xffffff);
        EXPECT_EQ(*value, expected) << name.toStdString();
    }
    EXPECT_EQ(cssNames.size(), 147);

    EXPECT_EQ(QXColorTable_Entries().size(), 149u);
    EXPECT_EQ(find("lightslateblue"), 0x8470ffu);
    EXPECT_EQ(find("violetred"), 0xd02090u);
    for (const auto& entry : QXColorTable_Entries()) {
        const QString name = QString::fromLatin1(entry.name);
        EXPECT_TRUE(cssNames.contains(name) || name == QLatin1String("lightslateblue") || name == QLatin1String("violetred")) << entry.name;
        EXPECT_EQ(find(entry.name), entry.value) << entry.name;
    }
}

TEST(QXColorTable, LookupIsExactAndCaseSensitive)
{
    for (const char* name : { "Red", " red", "red ", "rebeccapurple", "SteelBlue", "re", "", "transparent", "lightslategreyish" })
        EXPECT_FALSE(find(name)) << name;
    EXPECT_EQ(find("red"), 0xff0000u);
    // Only the given bytes count: a longer buffer is not read past the length.
    EXPECT_EQ(QXColorTable_Find("redxyz", 3)->value, 0xff0000u);
    EXPECT_EQ(QXColorTable_Find(nullptr, 3), nullptr);
}

} // namespace
