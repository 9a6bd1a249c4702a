/*
 * Exercises a stack of collapsible panes through real widgets: heights and positions, header
 * clicks, and the list of open panes kept in user defaults under an autosave name. The fixture
 * writes a stored list if one is given, names the stack, then adds the panes, and the tests
 * compare geometry with the saved list afterwards. The numbers rest on one rule: a collapsed pane
 * is 24 high, an expanded one is its body's height plus 25. The defaults live in the fixture, so
 * stored lists and saved results go through the same key.
 */
#include "InspectorTestSupport.h"

#include "QVAppKit/window/inspectors/QXInspectorView.h"
#include "QVAppKit/views/themes/views/QXInspectorPane.h"

#include "platform/foundation/Exception.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString Key = QStringLiteral("TestInspectorExpandedPanes");

// The body's height at the moment it is added is what sets its pane's expanded height, so it is
// sized here; the width of 200 gives way to the stack's.
QWidget* bodyOfHeight(int height)
{
    auto* body = new QWidget;
    body->resize(200, height);
    return body;
}

class InspectorStack : public ::testing::Test {
protected:
    // A stack of three panes with bodies 100, 50 and 80 high.
    void build(const QStringList& stored, bool named = true)
    {
        // An empty list writes nothing, so whatever a test stored under the key beforehand stays
        // in place.
        if (!stored.isEmpty()) {
            qv::ValueArray values;
            for (const QString& identifier : stored)
                values << identifier;
            qv::UserDefaults::standardUserDefaults().setObject(values, Key);
        }
        stack.resize(240, 10);
        // The name is set before the first pane is added, so the stored list can decide how each
        // one starts.
        if (named)
            stack.setAutosaveName(Key);
        stack.addInspectorPane(bodyOfHeight(100), QStringLiteral("First"), QStringLiteral("a"));
        stack.addInspectorPane(bodyOfHeight(50), QStringLiteral("Second"), QStringLiteral("b"));
        stack.addInspectorPane(bodyOfHeight(80), QStringLiteral("Third"), QStringLiteral("c"));
    }
    // The identifier must be one that build() added, because the result is dereferenced unchecked.
    QXInspectorPane& pane(const char* identifier) { return *stack.paneWithIdentifier(QString::fromLatin1(identifier)); }
    QStringList saved() const { return qv::UserDefaults::standardUserDefaults().stringArrayForKey(Key); }

    // Declared before the stack, so it is constructed first and outlives it.
    inspectortest::DefaultsInTemporaryFile defaults;
    QXInspectorView stack;
};

TEST_F(InspectorStack, PanesStartAsTheSavedListSaysAndStackTopDown)
{
    struct Case {
        QStringList stored;
        int heights[3];
    };
    const Case cases[] = {
        { {}, { 24, 24, 24 } }, // nothing saved: every pane collapsed
        { { "a" }, { 125, 24, 24 } },
        { { "c", "b" }, { 24, 75, 105 } },
    };
    for (const Case& c : cases) {
        QXInspectorView fresh;
        // Cases share one key, so the list left by the previous case must go before the next stack
        // reads it.
        qv::UserDefaults::standardUserDefaults().removeObject(Key);
        if (!c.stored.isEmpty()) {
            qv::ValueArray values;
            for (const QString& identifier : c.stored)
                values << identifier;
            qv::UserDefaults::standardUserDefaults().setObject(values, Key);
        }
        fresh.resize(240, 10);
        fresh.setAutosaveName(Key);
        fresh.addInspectorPane(bodyOfHeight(100), QStringLiteral("First"), QStringLiteral("a"));
        fresh.addInspectorPane(bodyOfHeight(50), QStringLiteral("Second"), QStringLiteral("b"));
        fresh.addInspectorPane(bodyOfHeight(80), QStringLiteral("Third"), QStringLiteral("c"));
        const QList<QXInspectorPane*> panes = fresh.panes();
        int y = 0;
        for (int index = 0; index < 3; ++index) {
            // The stored order does not matter: for "c", "b" the panes still stand as a, b, c, at
            // y 0, 24 and 99.
            EXPECT_EQ(panes[index]->height(), c.heights[index]) << c.stored.join(',').toStdString() << " pane " << index;
            EXPECT_EQ(panes[index]->y(), y);
            EXPECT_EQ(panes[index]->width(), 240);
            EXPECT_EQ(panes[index]->bodyView()->isHidden(), c.heights[index] == 24);
            y += c.heights[index];
        }
        // The initial height of 10 is replaced by the sum of the panes: 72, 173 and 204 for the
        // three cases.
        EXPECT_EQ(fresh.height(), y);
    }
}

TEST_F(InspectorStack, ClickingAHeaderTogglesItsPaneMovesThoseBelowAndSavesOnlyThatIdentifier)
{
    build({ "a", "b" });
    stack.show();
    ASSERT_EQ(pane("a").height(), 125);
    const int belowBefore = pane("b").y();

    QTest::mouseClick(pane("a").headerView(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
    EXPECT_TRUE(pane("a").isCollapsed());
    EXPECT_EQ(pane("a").height(), 24);
    // Collapsing takes 125 - 24 = 101 off the pane above, and b moves up by just that much.
    EXPECT_EQ(pane("b").y(), belowBefore - 101);
    EXPECT_EQ(saved(), QStringList { QStringLiteral("b") });
    EXPECT_EQ(pane("a").headerView()->showHideButton()->text(), QStringLiteral("Show"));

    QTest::mouseClick(pane("c").headerView(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
    EXPECT_EQ(pane("c").height(), 105);
    EXPECT_EQ(saved(), (QStringList { QStringLiteral("b"), QStringLiteral("c") }));

    QTest::mouseClick(pane("a").headerView(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 12));
    EXPECT_EQ(pane("a").height(), 125);
    EXPECT_EQ(pane("b").y(), 125);
    EXPECT_EQ(pane("a").headerView()->showHideButton()->text(), QStringLiteral("Hide"));
}

TEST_F(InspectorStack, WithoutAnAutosaveNameNothingIsReadOrWritten)
{
    // Stored before build(), which gets an empty list and so leaves it alone; the check at the end
    // finds it unchanged by the toggle.
    qv::UserDefaults::standardUserDefaults().setObject(qv::ValueArray { QStringLiteral("a") }, Key);
    build({}, false);
    EXPECT_TRUE(pane("a").isCollapsed()); // the stored list was not read
    pane("b").toggleCollapsed();
    EXPECT_FALSE(pane("b").isCollapsed());
    EXPECT_EQ(saved(), QStringList { QStringLiteral("a") });
}

TEST_F(InspectorStack, TheFlagAloneLeavesHeaderBodyAndHeight)
{
    build({ "a" });
    // Unlike toggleCollapsed() or a header click, the setter records the state without a new
    // layout.
    pane("a").setCollapsed(true);
    EXPECT_TRUE(pane("a").isCollapsed());
    EXPECT_EQ(pane("a").height(), 125);
    EXPECT_FALSE(pane("a").bodyView()->isHidden());
    EXPECT_EQ(pane("a").headerView()->showHideButton()->text(), QStringLiteral("Hide"));
}

TEST_F(InspectorStack, OnlyTheFirstHeaderDropsItsBorderAndABodyRemembersItsHeight)
{
    build({});
    EXPECT_EQ(pane("a").headerView()->borderMask(), 0u);
    EXPECT_NE(pane("b").headerView()->borderMask(), 0u);
    // All panes are collapsed here, so the height must be remembered rather than read from the
    // visible layout.
    EXPECT_EQ(pane("a").bodyView()->expandedHeight(), 100);
    EXPECT_EQ(pane("c").bodyView()->expandedHeight(), 80);
}

TEST_F(InspectorStack, PanesFollowTheStacksWidth)
{
    build({ "a" });
    stack.show();
    stack.resize(300, stack.height());
    // Covers the expanded pane a and the collapsed panes b and c alike.
    for (QXInspectorPane* pane : stack.panes()) {
        EXPECT_EQ(pane->width(), 300);
        EXPECT_EQ(pane->headerView()->width(), 300);
    }
}

TEST_F(InspectorStack, ANullViewIsAProgrammingError)
{
    EXPECT_THROW(stack.addInspectorPane(nullptr, QStringLiteral("Title"), QStringLiteral("x")), qv::Exception);
}

} // namespace
