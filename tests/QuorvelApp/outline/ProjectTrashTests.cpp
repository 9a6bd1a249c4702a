// The trash outline under the sidebar: emptying asks first, tells the holders of the items (each folder
// after its contents), deletes every item for good, clears the undo history and marks the project edited;
// the delete keys delete nothing there, and only Empty Trash is ever enabled in it.

#include "OutlineTestSupport.h"

#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/Alert.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

using outlinetest::processEvents;
using outlinetest::rows;

// Box holds Inner and Stamp, Inner holds Letter, and Keep stays beside Box in the root. The tests
// empty the trash through the trash outline and read the outcome from the model, the undo history
// and the document's change count.
class ProjectTrash : public outlinetest::SidebarFixture {
protected:
    void SetUp() override
    {
        SidebarFixture::SetUp();
        box = folder(QStringLiteral("Box"));
        // Inner goes into Box before Stamp, and this order fixes what the first test expects to
        // hear: Inner's contents, Inner, Stamp, then Box.
        inner = folder(QStringLiteral("Inner"), box.get());
        item(QStringLiteral("Letter"), *inner);
        item(QStringLiteral("Stamp"), *box);
        keep = item(QStringLiteral("Keep"), root());
    }

    // Clicks the button of the open alert whose title is given.
    void answerAlert(const QString& button)
    {
        // This can run only because the action returns while its alert is still open; the pending
        // events are handled first so that the alert is on screen.
        processEvents();
        QMessageBox* alert = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // A message box that was answered earlier may still exist as a hidden top-level
            // widget, so only a visible one counts.
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                alert = box;
        }
        // A failed ASSERT leaves this helper only, not the test that called it, so the caller's
        // own checks still run afterwards.
        ASSERT_NE(alert, nullptr) << "no alert is shown";
        EXPECT_EQ(alert->text(), QStringLiteral("Are you sure you want to remove the items from the project permanently?"));
        EXPECT_EQ(alert->informativeText(), QStringLiteral("You cannot undo this action."));
        for (QAbstractButton* candidate : alert->buttons()) {
            if (candidate->text() == button) {
                QTest::mouseClick(candidate, Qt::LeftButton);
                // The effects of the click have to be finished before the caller looks at the
                // trash.
                processEvents();
                return;
            }
        }
        FAIL() << "no button " << button.toStdString();
    }

    // Asks the trash outline to validate a fresh menu item carrying the action; nothing is
    // performed, so it can be called at any point of a test.
    bool enabled(const QString& action)
    {
        qv::MenuItem item(action, action);
        return trashOutline->validateMenuItem(item);
    }

    qv::RefPtr<RDFResource> box;
    qv::RefPtr<RDFResource> inner;
    qv::RefPtr<RDFResource> keep;
};

TEST_F(ProjectTrash, EmptyingTellsTheHoldersAndDeletesEveryItemForGood)
{
    show();
    // Only Box is selected. Inner, Letter and Stamp travel inside it, which is why the trash
    // counts one item although four are deleted later.
    sidebar->setSelectedObjects({ *box });
    sidebar->deleteOutlineItem();
    processEvents();
    EXPECT_EQ(rows(trashView()), (QStringList { "Box" }));
    EXPECT_TRUE(enabled(QStringLiteral("emptyTrash")));
    // Kept as strings because the resources are to be deleted, and the model is asked for them by
    // URI afterwards.
    const QStringList uris { box->stringValue(), inner->stringValue() };

    // What a holder of the project's items hears, read while the items still exist; nothing outside the
    // project hears it.
    itemstest::NotificationLog log({ QXWillEmptyProjectTrash });
    qv::Ref<qv::Object> holder = qv::make<qv::Object>();
    // Counting the calls apart from the titles tells one notice about four items from four notices
    // about one item each.
    int emptied = 0;
    QStringList told;
    document->trashWillEmpty().connect(holder.ptr(), [&](const RDFResourceList& resources) {
        ++emptied;
        for (const auto& resource : resources)
            told << resource->title();
    });
    // Read after Box has moved to the trash, so a higher count later can come only from the
    // emptying.
    const qint64 changesBefore = document->changeCount();

    // Cancel leaves everything as it was.
    trashOutline->tryToPerform(QStringLiteral("emptyTrash"), nullptr);
    answerAlert(QStringLiteral("Cancel"));
    EXPECT_EQ(trash().itemCount(), 1);
    // The holders are told only after OK, so a cancelled attempt must leave the counter at 0.
    EXPECT_EQ(emptied, 0);

    trashOutline->tryToPerform(QStringLiteral("emptyTrash"), nullptr);
    answerAlert(QStringLiteral("OK"));
    ASSERT_EQ(emptied, 1);
    EXPECT_TRUE(log.posted.isEmpty()) << "no process-wide notice";
    EXPECT_EQ(told, (QStringList { "Letter", "Inner", "Stamp", "Box" })) << "each folder after its contents";

    EXPECT_EQ(trash().itemCount(), 0);
    EXPECT_TRUE(rows(trashView()).isEmpty());
    for (const QString& uri : uris)
        EXPECT_FALSE(model.findResource(uri)) << uri.toStdString() << " is shredded";
    // Nothing at all is left to undo, so the earlier move of Box into the trash cannot be taken
    // back either.
    EXPECT_FALSE(undo.canUndo()) << "emptying cannot be undone";
    EXPECT_GT(document->changeCount(), changesBefore);
    EXPECT_FALSE(enabled(QStringLiteral("emptyTrash")));
    // Keep was never in the trash and must still be in the root once everything around it is gone.
    EXPECT_TRUE(root().containsItem(*keep));
}

TEST_F(ProjectTrash, DeleteKeysDeleteNothingAndOnlyEmptyTrashIsEverEnabled)
{
    show();
    sidebar->setSelectedObjects({ *keep });
    sidebar->deleteOutlineItem();
    processEvents();
    // Selection and focus together give the keys something to act on; without them the test would
    // pass even if the keys did delete.
    trashOutline->setSelectedObjects({ *keep });
    trashView().setFocus();
    for (Qt::Key key : { Qt::Key_Delete, Qt::Key_Backspace }) {
        QTest::keyClick(&trashView(), key);
        processEvents();
    }
    // The item must survive in both places: as a member of the trash and as a resource of the
    // model.
    EXPECT_TRUE(trash().containsItem(*keep));
    EXPECT_TRUE(model.findResource(keep->stringValue()));

    // The trash holds a selected item here, so the refusals below are not due to an empty trash or
    // an empty selection.
    EXPECT_TRUE(enabled(QStringLiteral("emptyTrash")));
    for (const char* action : { "deleteOutlineItem", "renameOutlineItem", "duplicateOutlineItem", "addFolder", "addOutlineItem", "importFiles" })
        EXPECT_FALSE(enabled(QString::fromLatin1(action))) << action;
}

TEST_F(ProjectTrash, EmptyingAnEmptyTrashAsksAndChangesNothing)
{
    show();
    EXPECT_FALSE(enabled(QStringLiteral("emptyTrash")));
    const QStringList before = itemstest::statements(model);
    qv::Ref<qv::Object> holder = qv::make<qv::Object>();
    int emptied = 0;
    document->trashWillEmpty().connect(holder.ptr(), [&](const RDFResourceList&) { ++emptied; });
    // Called directly because validation has just refused the action. The alert still appears, and
    // OK then neither tells the holders nor alters a statement.
    trashOutline->emptyTrash();
    answerAlert(QStringLiteral("OK"));
    EXPECT_EQ(emptied, 0);
    EXPECT_EQ(itemstest::statements(model), before);
}

} // namespace
