/*
 * Checks the default graphic style, the styles derived from it, and the property dictionary of
 * list level properties. A derived style starts empty and answers inherited values through its
 * parent link, while copies and diffs must keep the graphic class.
 */
#include "QVWP/styles/QVGraphicStyle.h"
#include "QVWP/styles/QVStyleProperties.h"

#include <gtest/gtest.h>

namespace {

TEST(QVGraphicStyle, DefaultAndDerivedStyles)
{
    auto base = QVGraphicStyle::defaultGraphicStyle();
    EXPECT_EQ(base->displayName(), QStringLiteral("Default Graphic Style"));
    EXPECT_EQ(base->styleName(), QStringLiteral("Default_20_Graphic_20_Style"));
    EXPECT_TRUE(base->isDefaultStyle());
    // A graphic style reports the paragraph type, and it defines the same properties as the
    // default paragraph style.
    EXPECT_EQ(base->styleType(), QVStyle::ParagraphType);
    EXPECT_EQ(base->defines(), QVStyle::defaultParagraphStyle()->defines());

    auto derived = base->derivedGraphicStyleWithAttachment(nullptr);
    // Empty means that nothing is defined locally; the font family compared below is therefore
    // found through the parent.
    EXPECT_TRUE(derived->isEmpty());
    EXPECT_EQ(derived->parentStyle().get(), base.ptr());
    EXPECT_TRUE(derived->styleName().isNull());
    EXPECT_FALSE(derived->isAutomaticStyle());
    EXPECT_EQ(derived->font()->familyName(), base->font()->familyName());
    EXPECT_TRUE(derived->matchesAttachment(nullptr));
    // Position and shadow getters answer these fallbacks although nothing was set on the derived
    // style.
    EXPECT_EQ(derived->verticalPos(), QStringLiteral("top"));
    EXPECT_EQ(derived->verticalRel(), QStringLiteral("baseline"));
    EXPECT_FALSE(derived->shadowColor());
    EXPECT_FALSE(derived->backgroundColor());
    EXPECT_EQ(derived->shadowOffset(), QSizeF(0, 0));
}

TEST(QVGraphicStyle, CopiesAndDerivationsKeepTheClass)
{
    auto base = QVGraphicStyle::defaultGraphicStyle();
    EXPECT_TRUE(dynamic_cast<QVGraphicStyle*>(base->copy().ptr()));
    // The diff against the style's own attributes has nothing to record, but its object must still
    // be a QVGraphicStyle and not a plain QVStyle.
    EXPECT_TRUE(dynamic_cast<QVGraphicStyle*>(base->diffWithAttributes(base->attributes()).ptr()));
    EXPECT_EQ(base->copy()->className(), QStringLiteral("QVGraphicStyle"));
}

TEST(QVStyleProperties, DictionaryBelongsToEachObject)
{
    auto a = qv::make<QVListLevelProperties>();
    auto b = qv::make<QVListLevelProperties>();
    // Writing through the returned reference changes the first object; a dictionary shared between
    // instances would show the key in the second.
    a->properties().insert(QStringLiteral("unrecognized"), QStringLiteral("x"));
    EXPECT_TRUE(b->properties().isEmpty());
    a->setDisplayName(QStringLiteral("Level 1"));
    EXPECT_EQ(a->displayName(), QStringLiteral("Level 1"));
    EXPECT_TRUE(b->displayName().isNull());
}

} // namespace
