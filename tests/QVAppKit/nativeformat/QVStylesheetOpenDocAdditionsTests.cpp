#include "QVAppKit/model/nativeformat/QVStylesheetOpenDocAdditions.h"

#include "ODFTestSupport.h"
#include "QVAppKit/model/nativeformat/QVStyleOpenDocAdditions.h"
#include "QVWP/fonts/QVFontTable.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "../../support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace OpenDocAdditions;

namespace {

qv::Ref<QVStyle> readStyle(const QString& name, qint64 type, const QString& parentName, const QStringList& text, const QStringList& paragraph = {})
{
    auto style = qv::make<QVStyle>();
    style->setStyleName(name);
    style->setStyleType(type);
    if (!parentName.isNull())
        style->setObject(parentName, ParentStyleNameKey);
    style->setObject(QVAttributes::toValue(attributes(text)), TextPropertiesKey);
    style->setObject(QVAttributes::toValue(attributes(paragraph)), ParagraphPropertiesKey);
    return style;
}

} // namespace

TEST(QVStylesheetOpenDocAdditions, FixStylesLinksByNameThenAppliesTheSets)
{
    auto sheet = qv::make<QVStylesheet>(qv::make<QVFontTable>());
    auto parent = readStyle(QStringLiteral("Base"), QVStyle::ParagraphType, QString(), { "fo:font-size=12pt" });
    // The child comes first: every link exists before any set is applied, so its percentage finds 12pt.
    auto child = readStyle(QStringLiteral("Child"), QVStyle::ParagraphType, QStringLiteral("Base"), { "fo:font-size=150%" }, { "fo:margin-top=6pt" });
    auto orphan = readStyle(QStringLiteral("Orphan"), QVStyle::ParagraphType, QStringLiteral("Missing"), {});
    auto self = readStyle(QStringLiteral("Self"), QVStyle::ParagraphType, QStringLiteral("Self"), {});
    child->setObject(QStringLiteral("Nowhere"), NextStyleNameKey);
    child->setObject(QStringLiteral("Base"), TabStyleNameKey);
    sheet->setStyles({ child, parent, orphan, self });

    fixStyles(*sheet);
    EXPECT_EQ(child->parentStyle().get(), parent.ptr());
    EXPECT_EQ(child->fontSize(), 18);
    EXPECT_EQ(child->paragraphSpacingBefore(), 6);
    EXPECT_FALSE(child->nextStyle());
    EXPECT_EQ(child->tabStyle().get(), parent.ptr());
    // Unknown names and self references fall back to the sheet's default paragraph style, made here.
    QVStyle& fallback = sheet->defaultParagraphStyle();
    EXPECT_EQ(orphan->parentStyle().get(), &fallback);
    EXPECT_EQ(self->parentStyle().get(), &fallback);
}

TEST(QVStylesheetOpenDocAdditions, RebuildKeepsOnlyTheFontsStylesUse)
{
    auto sheet = QVStylesheet::defaultStylesheet();
    auto table = qv::make<QVFontTable>();
    auto unused = QVFont::font();
    unused->setFontName(QStringLiteral("Nobody-Uses-This"));
    table->addFont(unused);
    sheet->setFontTable(table);
    rebuildFontTable(*sheet);
    EXPECT_FALSE(sheet->fontTable()->fontForName(QStringLiteral("Nobody-Uses-This")));
    ASSERT_FALSE(sheet->fontTable()->fonts().isEmpty());
    EXPECT_EQ(sheet->fontTable()->fonts().first()->fontName(), qv::Font::userFontOfSize(12)->fontName());
}

namespace {

// The parent-link cases: styles as read (name, the parent name the file gives, whether it is the
// default style) and, for each in turn, the name of the parent it ends with ("" for none).
struct ReadStyle {
    const char* name;
    const char* parentName;
    bool isDefault = false;
};

struct ParentLinkCase {
    const char* name;
    QList<ReadStyle> styles;
    QStringList parents;
};

class FixStylesParents : public ::testing::TestWithParam<ParentLinkCase> { };

const char* const DefaultName = "Default_20_Style";

qv::Ref<QVStyle> readStyle(const ReadStyle& read)
{
    auto style = readStyle(QString::fromLatin1(read.name), QVStyle::ParagraphType, read.parentName ? QString::fromLatin1(read.parentName) : QString(), {});
    style->setIsDefaultStyle(read.isDefault);
    return style;
}

QString parentNameOf(const QVStyle& style)
{
    return style.parentStyle() ? style.parentStyle()->styleName() : QString();
}

// How many ancestors the style has; stops counting past `most`, so a loop shows as more than it.
qsizetype ancestorsOf(const QVStyle& style, qsizetype most)
{
    qsizetype count = 0;
    for (const QVStyle* above = style.parentStyle().get(); above && count <= most; above = above->parentStyle().get())
        ++count;
    return count;
}

} // namespace

TEST_P(FixStylesParents, LinksByNameAndRefusesEveryLinkThatClosesALoop)
{
    const ParentLinkCase& c = GetParam();
    auto sheet = qv::make<QVStylesheet>(qv::make<QVFontTable>());
    QVStyleList styles;
    for (const ReadStyle& read : c.styles)
        styles << readStyle(read);
    sheet->setStyles(styles);

    fixStyles(*sheet);
    QStringList parents;
    for (const qv::Ref<QVStyle>& style : styles)
        parents << parentNameOf(*style);
    EXPECT_EQ(parents, c.parents);
    for (const qv::Ref<QVStyle>& style : sheet->styles())
        EXPECT_LE(ancestorsOf(*style, sheet->styles().size()), sheet->styles().size()) << style->styleName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, FixStylesParents,
    ::testing::Values(
        // The style that would close the loop, the last of it in the list, falls back to the default.
        ParentLinkCase { "TwoNamingEachOther", { { "A", "B" }, { "B", "A" } }, { "B", DefaultName } },
        ParentLinkCase { "ThreeInALoopListedOutOfOrder", { { "C", "A" }, { "A", "B" }, { "B", "C" } }, { "A", "B", DefaultName } },
        ParentLinkCase { "ChildrenListedBeforeTheirParents", { { "C", "B" }, { "B", "A" }, { "A", nullptr } }, { "B", "A", DefaultName } },
        ParentLinkCase { "TheFirstOfTwoStylesOfOneName", { { "B", "A" }, { "A", nullptr }, { "A", "B" } }, { "A", DefaultName, "B" } },
        // The default style under a style of the file: that style cannot fall back to it as well.
        ParentLinkCase { "ADefaultStyleUnderAStyleOfTheFile", { { DefaultName, "X", true }, { "X", nullptr } }, { "X", "" } },
        ParentLinkCase { "ADefaultStyleUnderItsOwnChild", { { DefaultName, "Y", true }, { "Y", DefaultName } }, { "Y", "" } }),
    [](const ::testing::TestParamInfo<ParentLinkCase>& info) { return std::string(info.param.name); });

namespace {

// A chain read as the file lists it: "C0" naming no parent, every later "Ck" naming "Ck-1".
QVStyleList chainAsRead(qsizetype length)
{
    QVStyleList chain;
    for (qsizetype i = 0; i < length; ++i)
        chain << readStyle(QStringLiteral("C%1").arg(i), QVStyle::ParagraphType, i == 0 ? QString() : QStringLiteral("C%1").arg(i - 1), {});
    return chain;
}

} // namespace

TEST(QVStylesheetOpenDocAdditions, AChainLongerThanTheLimitIsCutAndLogged)
{
    constexpr qsizetype limit = QVStyle::ParentChainLimit;
    // As listed and with every child before its parent: the cut falls on the same styles.
    for (const bool childrenFirst : { false, true }) {
        SCOPED_TRACE(childrenFirst ? "children first" : "parents first");
        const QVStyleList chain = chainAsRead(3 * limit);
        QVStyleList listed = chain;
        if (childrenFirst)
            std::reverse(listed.begin(), listed.end());
        auto sheet = qv::make<QVStylesheet>(qv::make<QVFontTable>());
        sheet->setStyles(listed);

        LogCapture log;
        fixStyles(*sheet);
        QVStyle& fallback = sheet->defaultParagraphStyle();
        for (qsizetype i = 0; i < chain.size(); ++i) {
            const QVStyle& style = *chain[i];
            EXPECT_LE(ancestorsOf(style, limit), limit) << i;
            // C0 is one below the default style, so every style a whole limit below C0 starts again under it.
            const bool cut = i > 0 && i % limit == 0;
            EXPECT_EQ(style.parentStyle().get(), i == 0 || cut ? &fallback : chain[i - 1].ptr()) << i;
        }
        EXPECT_EQ(log.lines().filter(QStringLiteral("more than %1 parent styles").arg(limit)).size(), 1) << log.lines().join('\n').toStdString();
    }
}

TEST(QVStylesheetOpenDocAdditions, AChainThroughTheDefaultStyleIsCutWithoutALoop)
{
    // The default style names the far end of a long chain that starts under the default style.
    const qsizetype length = 2 * QVStyle::ParentChainLimit;
    QVStyleList styles = chainAsRead(length);
    auto defaultStyle = readStyle(QString::fromLatin1(DefaultName), QVStyle::ParagraphType, QStringLiteral("C%1").arg(length - 1), {});
    defaultStyle->setIsDefaultStyle(true);
    styles.prepend(defaultStyle);
    auto sheet = qv::make<QVStylesheet>(qv::make<QVFontTable>());
    sheet->setStyles(styles);

    fixStyles(*sheet);
    EXPECT_EQ(sheet->defaultParagraphStyle().ptr(), defaultStyle.ptr());
    for (const qv::Ref<QVStyle>& style : styles)
        EXPECT_LE(ancestorsOf(*style, styles.size()), QVStyle::ParentChainLimit) << style->styleName().toStdString();
}
