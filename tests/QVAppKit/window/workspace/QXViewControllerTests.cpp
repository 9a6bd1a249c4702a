/*
 * Checks the optional hooks of the base view controller, with a small subclass that stores a
 * scroll point. A plain controller must add nothing to a workspace, while a value saved by one
 * controller must reach another through the same dictionary, with the calls going through the base
 * type.
 */
#include "QVAppKit/views/workspace/QXViewController.h"

#include <gtest/gtest.h>

namespace {

// A controller with view state keeps it under the shared keys; one without leaves the workspace alone.
class ScrollingController : public QXViewController {
public:
    void encodeWorkspace(qv::ValueDictionary& workspace) override { workspace.insert(QXWorkspaceScrollPointKey, scrollPoint); }
    void decodeWorkspace(const qv::ValueDictionary& workspace) override { scrollPoint = workspace.value(QXWorkspaceScrollPointKey).toString(); }
    QString scrollPoint;
};

TEST(ViewController, WorkspaceHooksAreOptional)
{
    // Stored workspaces are looked up by these strings, so a changed key would no longer find
    // values saved under the old one.
    EXPECT_EQ(QXWorkspaceScrollPointKey, QStringLiteral("scrollPoint"));
    EXPECT_EQ(QXWorkspaceSelectedRangeKey, QStringLiteral("selectedRange"));

    qv::ValueDictionary workspace { { QStringLiteral("other"), 1 } };
    qv::Ref<QXViewController> plain = qv::make<QXViewController>();
    plain->encodeWorkspace(workspace);
    EXPECT_EQ(workspace.size(), 1);

    ScrollingController saving;
    saving.scrollPoint = QStringLiteral("{0, 120}");
    QXViewController& asBase = saving;
    asBase.encodeWorkspace(workspace);
    ScrollingController restoring;
    static_cast<QXViewController&>(restoring).decodeWorkspace(workspace);
    EXPECT_EQ(restoring.scrollPoint, QStringLiteral("{0, 120}"));

    // Full screen is off in a new controller, and the base class keeps the flag itself.
    EXPECT_FALSE(plain->isInFullScreenMode());
    plain->setIsInFullScreenMode(true);
    EXPECT_TRUE(plain->isInFullScreenMode());
}

} // namespace
