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

class ProjectTrash : public outlinetest::SidebarFixture {
protected:
    void SetUp() override
    {
        SidebarFixture::SetUp();
        box = folder(QStringLiteral("Box"));
        inner = folder(QStringLiteral("Inner"), box.get());
        item(QStringLiteral("Letter"), *inner);
        item(QStringLiteral("Stamp"), *box);
        keep = item(QStringLiteral("Keep"), root());
    }

    // Clicks the button of the open alert whose title is given.
    void answerAlert(const QString& button)
    {
        processEvents();
        QMessageBox* alert = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                alert = box;
        }
        ASSERT_NE(alert, nullptr) << "no alert is shown";
        EXPECT_EQ(alert->text(), QStringLiteral("Are you sure you want to remove the items from the project permanently?"));
        EXPECT_EQ(alert->informativeText(), QStringLiteral("You cannot undo this action."));
        for (QAbstractButton* candidate : alert->buttons()) {
            if (candidate->text() == button) {
                QTest::mouseClick(candidate, Qt::LeftButton);
                processEvents();
                return;
            }
        }
        FAIL() << "no button " << button.toStdString();
    }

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
    sidebar->setSelectedObjects({ *box });
    sidebar->deleteOutlineItem();
    processEvents();
    EXPECT_EQ(rows(trashView()), (QStringList { "Box" }));
    EXPECT_TRUE(enabled(QStringLiteral("emptyTrash")));
    const QStringList uris { box->stringValue(), inner->stringValue() };

    // What a holder hears, read while the items still exist.
    itemstest::NotificationLog log({ QXWillEmptyProjectTrash });
    qv::Object* sender = nullptr;
    QStringList told;
    qv::NotificationCenter::defaultCenter().addObserver(this, QXWillEmptyProjectTrash, nullptr, [&](const qv::Notification& note) {
        sender = note.object.get();
        for (const qv::Value& resource : note.userInfo.value(QStringLiteral("resources")).toArray())
            told << static_cast<RDFResource*>(resource.objectPointer())->title();
    });
    const qint64 changesBefore = document->changeCount();

    // Cancel leaves everything as it was.
    trashOutline->tryToPerform(QStringLiteral("emptyTrash"), nullptr);
    answerAlert(QStringLiteral("Cancel"));
    EXPECT_EQ(trash().itemCount(), 1);
    EXPECT_TRUE(log.posted.isEmpty());

    trashOutline->tryToPerform(QStringLiteral("emptyTrash"), nullptr);
    answerAlert(QStringLiteral("OK"));
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    ASSERT_EQ(log.posted.size(), 1);
    EXPECT_EQ(sender, trashOutline.get());
    EXPECT_EQ(told, (QStringList { "Letter", "Inner", "Stamp", "Box" })) << "each folder after its contents";

    EXPECT_EQ(trash().itemCount(), 0);
    EXPECT_TRUE(rows(trashView()).isEmpty());
    for (const QString& uri : uris)
        EXPECT_FALSE(model.findResource(uri)) << uri.toStdString() << " is shredded";
    EXPECT_FALSE(undo.canUndo()) << "emptying cannot be undone";
    EXPECT_GT(document->changeCount(), changesBefore);
    EXPECT_FALSE(enabled(QStringLiteral("emptyTrash")));
    EXPECT_TRUE(root().containsItem(*keep));
}

TEST_F(ProjectTrash, DeleteKeysDeleteNothingAndOnlyEmptyTrashIsEverEnabled)
{
    show();
    sidebar->setSelectedObjects({ *keep });
    sidebar->deleteOutlineItem();
    processEvents();
    trashOutline->setSelectedObjects({ *keep });
    trashView().setFocus();
    for (Qt::Key key : { Qt::Key_Delete, Qt::Key_Backspace }) {
        QTest::keyClick(&trashView(), key);
        processEvents();
    }
    EXPECT_TRUE(trash().containsItem(*keep));
    EXPECT_TRUE(model.findResource(keep->stringValue()));

    EXPECT_TRUE(enabled(QStringLiteral("emptyTrash")));
    for (const char* action : { "deleteOutlineItem", "renameOutlineItem", "duplicateOutlineItem", "addFolder", "addOutlineItem", "importFiles" })
        EXPECT_FALSE(enabled(QString::fromLatin1(action))) << action;
}

TEST_F(ProjectTrash, EmptyingAnEmptyTrashAsksAndChangesNothing)
{
    show();
    EXPECT_FALSE(enabled(QStringLiteral("emptyTrash")));
    const QStringList before = itemstest::statements(model);
    itemstest::NotificationLog log({ QXWillEmptyProjectTrash });
    trashOutline->emptyTrash();
    answerAlert(QStringLiteral("OK"));
    EXPECT_TRUE(log.posted.isEmpty());
    EXPECT_EQ(itemstest::statements(model), before);
}

} // namespace
