/*
 * Checks that QVStyle can be read, written and watched through string keys as well as through its
 * own setters. The observing tests pass a StyleHeard to listenToStyle, change the style, then
 * compare what the callback recorded with the values the style reports. The last test works
 * without observers and compares keyed access with the typed getters.
 */
#include "QVWP/styles/QVStyle.h"

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyValueObserving.h"

#include <gtest/gtest.h>

namespace {

using qv::make;
namespace Option = qv::KeyValueObservingOption;

struct StyleHeard {
    int count { 0 };
    int prior { 0 };
    qv::Value lastNew;
    qv::Value lastOld;
};

// The callback holds a reference to heard, so that object must live as long as the observation can
// fire. The tests declare it before the observation, which makes it the later of the two to be
// destroyed.
qv::KeyValueObservation listenToStyle(QVStyle& style, const char* key, StyleHeard& heard, unsigned options = Option::New | Option::Old)
{
    return style.observe(QString::fromLatin1(key), options, [&heard](qv::Object&, const qv::KeyValueChange& change) {
        // A prior notice is only tallied. Returning here keeps it out of count and leaves lastNew
        // and lastOld to the notice that follows the change.
        if (change.isPrior) {
            ++heard.prior;
            return;
        }
        ++heard.count;
        // A value absent from the change is stored as a default Value, so nothing from an earlier
        // notice lingers.
        heard.lastNew = change.newValue.value_or(qv::Value());
        heard.lastOld = change.oldValue.value_or(qv::Value());
    });
}

TEST(QVStyleKeys, EverySetterNotifiesItsKey)
{
    struct Case {
        const char* key;
        std::function<void(QVStyle&)> set;
    };
    // Some rows pair a key with a different setter: setOutlineLevel must also notify headerLevel,
    // and setHeaderLevel must notify outlineLevel. The removeTabStop row expects a notice even
    // though no tab was added to the style first.
    const Case cases[] = {
        { "alignment", [](QVStyle& s) { s.setAlignment(2); } },
        { "fontSize", [](QVStyle& s) { s.setFontSize(14); } },
        { "hasBoldFontWeight", [](QVStyle& s) { s.setHasBoldFontWeight(true); } },
        { "underlinePattern", [](QVStyle& s) { s.setUnderlinePattern(0x200); } },
        { "foregroundColor", [](QVStyle& s) { s.setForegroundColor(qv::Color::blackColor()); } },
        { "keepWithNext", [](QVStyle& s) { s.setKeepWithNext(true); } },
        { "paginationStyle", [](QVStyle& s) { s.setPaginationStyle(2); } },
        { "textTransform", [](QVStyle& s) { s.setTextTransform(1); } },
        { "font", [](QVStyle& s) { s.setFont(qv::Font::userFontOfSize(12)); } },
        { "parentStyle", [](QVStyle& s) { s.setParentStyle(make<QVStyle>()); } },
        { "styleName", [](QVStyle& s) { s.setStyleName(QStringLiteral("X")); } },
        { "displayName", [](QVStyle& s) { s.setDisplayName(QStringLiteral("X")); } },
        { "isAutomaticStyle", [](QVStyle& s) { s.setIsAutomaticStyle(true); } },
        { "headerLevel", [](QVStyle& s) { s.setOutlineLevel(3); } },
        { "outlineLevel", [](QVStyle& s) { s.setOutlineLevel(3); } },
        { "outlineLevel", [](QVStyle& s) { s.setHeaderLevel(2); } },
        { "tabStops", [](QVStyle& s) { s.addTabStop(qv::TextTab::create(qv::TextTab::Left, 10)); } },
        { "tabStops", [](QVStyle& s) { s.removeTabStop(*qv::TextTab::create(qv::TextTab::Left, 10)); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Each row gets a new style, so values set by one row cannot alter the old value seen by
        // the next.
        auto style = make<QVStyle>();
        StyleHeard heard;
        const QString key = QString::fromLatin1(c.key);
        // Read before the setter runs, because the old value in the notice is compared with it.
        const qv::Value before = style->valueForKey(key);
        auto observation = listenToStyle(*style, c.key, heard, Option::New | Option::Old | Option::Prior);
        c.set(*style);
        // Exactly one notice is required, so a setter that reported its key twice would fail here.
        EXPECT_EQ(heard.count, 1);
        EXPECT_EQ(heard.prior, 1);
        EXPECT_EQ(heard.lastOld, before);
        EXPECT_EQ(heard.lastNew, style->valueForKey(key));
    }
}

TEST(QVStyleKeys, NoticesCarryTheEffectiveValues)
{
    auto parent = make<QVStyle>();
    parent->setFontSize(20);
    auto style = make<QVStyle>();
    style->setParentStyle(parent);
    StyleHeard heard;
    auto observation = listenToStyle(*style, "fontSize", heard);
    style->setFontSize(14);
    // The style had no size of its own, so the old value is the 20 inherited from the parent, not
    // an empty value.
    EXPECT_EQ(heard.lastOld, qv::Value(20.0));
    EXPECT_EQ(heard.lastNew, qv::Value(14.0));

    StyleHeard tabs;
    auto tabObservation = listenToStyle(*style, "tabStops", tabs);
    style->addTabStop(qv::TextTab::create(qv::TextTab::Right, 50));
    EXPECT_EQ(tabs.lastOld.toArray().size(), 0);
    // Asserted rather than expected, since the next line takes the first element.
    ASSERT_EQ(tabs.lastNew.toArray().size(), 1);
    EXPECT_EQ(tabs.lastNew.toArray().first().object<qv::TextTab>()->location(), 50.0);
}

TEST(QVStyleKeys, ValuesByKey)
{
    auto style = QVStyle::defaultParagraphStyle();
    EXPECT_EQ(style->valueForKey(QStringLiteral("fontSize")), qv::Value(12.0));
    EXPECT_EQ(style->valueForKey(QStringLiteral("displayName")), qv::Value(QStringLiteral("Default Style")));
    style->setValueForKey(qv::Value(0x09), QStringLiteral("underlineStyle"));
    style->setValueForKey(qv::Value(0x200), QStringLiteral("underlinePattern"));
    // Setting the pattern to 0x200 must leave the style at 0x09; the two keys do not overwrite
    // each other.
    EXPECT_EQ(style->underlineStyle(), 0x09u);
    EXPECT_EQ(style->valueForKey(QStringLiteral("underlinePattern")), qv::Value(0x200));
    style->setValueForKey(qv::Value(true), QStringLiteral("pageBreakBefore"));
    EXPECT_TRUE(style->pageBreakBefore());
    style->setValueForKey(qv::ValueArray { qv::Value(qv::TextTab::create(qv::TextTab::Left, 40)) }, QStringLiteral("tabStops"));
    ASSERT_EQ(style->tabStops().size(), 1);
    EXPECT_EQ(style->tabStops().first()->location(), 40.0);
    EXPECT_EQ(style->valueForKey(QStringLiteral("textDefinition")).toString(), style->textDefinition());
    auto child = make<QVStyle>();
    child->setParentStyle(style);
    // The path first fetches the parent from the child, then reads displayName on that parent.
    EXPECT_EQ(child->valueForKeyPath(QStringLiteral("parentStyle.displayName")), qv::Value(QStringLiteral("Default Style")));
}

} // namespace
