#include "QVAppKit/model/nativeformat/QVStylesheetOpenDocAdditions.h"

#include "ODFTestSupport.h"
#include "QVAppKit/model/nativeformat/QVStyleOpenDocAdditions.h"
#include "QVWP/fonts/QVFontTable.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include <gtest/gtest.h>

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
