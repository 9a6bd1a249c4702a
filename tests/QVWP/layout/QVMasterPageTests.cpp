/*
 * Checks the header and footer texts of a master page: a common text for each, and variants for
 * first and left pages that switches turn on and off. Turning a switch on makes an absent variant
 * share the common text object; after that, replacing the common text does not reach the variant.
 * Turning it off drops the variant, so the next turn starts afresh.
 */
#include "QVWP/layout/QVMasterPage.h"

#include <gtest/gtest.h>

namespace {

qv::Ref<qv::AttributedString> headerText(const char* string)
{
    return qv::AttributedString::create(QString::fromUtf8(string));
}

TEST(MasterPage, MadeFromPrintSettingsWithEverythingOff)
{
    qv::Ref<QVMasterPage> page = QVMasterPage::masterPageWithPrintInfo(qv::PrintInfo::defaultPrintInfo());
    ASSERT_TRUE(page->pageLayout());
    EXPECT_EQ(page->pageLayout()->pageSize(), QSizeF(612, 792));
    EXPECT_EQ(page->pageLayout()->contentTopMargin(), 72);
    EXPECT_FALSE(page->hasHeaders());
    EXPECT_FALSE(page->hasFooters());
    EXPECT_FALSE(page->differentFirstHeader());
    EXPECT_FALSE(page->canMirrorPages());
    EXPECT_FALSE(page->header());
    EXPECT_TRUE(page->nextStyleName().isNull());

    // A master page keeps no properties: the call is accepted and stores nothing.
    page->setProperty(1, QStringLiteral("key"));
    EXPECT_FALSE(page->properties().has_value());
}

TEST(MasterPage, VariantSwitchesStartFromTheCommonText)
{
    using Getter = const QVMasterPage::Text& (QVMasterPage::*)() const;
    using Setter = void (QVMasterPage::*)(QVMasterPage::Text);
    using Switch = void (QVMasterPage::*)(bool);
    // All four variants obey the same rules, so each row names the switch, the variant it controls
    // and the setter of the common text it starts from.
    struct Case {
        const char* name;
        Switch toggle;
        Getter variant;
        Setter setSource;
    };
    const Case cases[] = {
        { "first header", &QVMasterPage::setDifferentFirstHeader, &QVMasterPage::firstHeader, &QVMasterPage::setHeader },
        { "left header", &QVMasterPage::setDifferentHeaders, &QVMasterPage::leftHeader, &QVMasterPage::setHeader },
        { "first footer", &QVMasterPage::setDifferentFirstFooter, &QVMasterPage::firstFooter, &QVMasterPage::setFooter },
        { "left footer", &QVMasterPage::setDifferentFooters, &QVMasterPage::leftFooter, &QVMasterPage::setFooter },
    };
    for (const Case& c : cases) {
        qv::Ref<QVMasterPage> page = qv::make<QVMasterPage>();
        // The common text has to be in place before the switch, which takes it over at that
        // moment.
        const qv::Ref<qv::AttributedString> first = headerText("Chapter");
        ((*page).*c.setSource)(first);
        ((*page).*c.toggle)(true);
        // The same object, not a copy.
        EXPECT_EQ(((*page).*c.variant)().get(), first.ptr()) << c.name;

        // Switching on again keeps the variant even though the common text changed.
        ((*page).*c.setSource)(headerText("Changed"));
        ((*page).*c.toggle)(true);
        EXPECT_EQ(((*page).*c.variant)().get(), first.ptr()) << c.name;

        // Off drops the variant; on again takes the current common text.
        ((*page).*c.toggle)(false);
        EXPECT_FALSE(((*page).*c.variant)()) << c.name;
        ((*page).*c.toggle)(true);
        EXPECT_EQ(((*page).*c.variant)()->string(), QStringLiteral("Changed")) << c.name;
    }
}

TEST(MasterPage, SwitchingOffWithoutAVariantLeavesTextsAlone)
{
    qv::Ref<QVMasterPage> page = qv::make<QVMasterPage>();
    page->setHeader(headerText("Header"));
    page->setFirstHeader(headerText("Own first"));
    // The switch is already off, so turning it off again is no change and must not drop the text
    // set directly above.
    page->setDifferentFirstHeader(false);
    EXPECT_EQ(page->firstHeader()->string(), QStringLiteral("Own first"));
    EXPECT_EQ(page->header()->string(), QStringLiteral("Header"));
}

} // namespace
