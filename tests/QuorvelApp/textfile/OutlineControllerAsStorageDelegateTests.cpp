// An outline controller set as a text storage's delegate repairs the entries after each processed edit
// and says so once per edit.

#include "QuorvelApp/model/textfile/QVOutlineController.h"

#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

// Drives an outline controller through the edits of the storage it is the delegate of. The test
// changes the text, the storage reports the processed edit, and the controller repairs the entry
// runs and posts a notice that an observer counts. The test's own delegate supplies the entries
// and decides that a Scene Heading paragraph opens a section. The controller gets its delegate,
// undo manager and text before the storage is pointed at it, and both storages let go of it before
// the test ends.
struct Delegate : QVOutlineControllerDelegate {
    int made = 0;
    qv::Ref<QVOutline> entryWithRange(qv::Range range, qint64 level) override
    {
        auto entry = QVOutline::entryWithRange(range, level);
        entry->setIdentifier(QStringLiteral("e%1").arg(++made));
        return entry;
    }
    bool styleStartsSection(const QVStyle* style) override { return style && style->styleName() == QStringLiteral("Scene_20_Heading"); }
    bool paragraphEndsSection(qv::Range, const QVStyle*) override { return false; }
};

TEST(OutlineControllerAsStorageDelegate, EachProcessedEditIsRepairedAndAnnouncedOnce)
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultScreenplayStylesheet();
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    qv::Ref<qv::UndoManager> undo = qv::make<qv::UndoManager>();
    undo->setGroupsByEvent(false);
    qv::Ref<QVOutlineController> controller = qv::make<QVOutlineController>();
    Delegate delegate;
    controller->setDelegate(&delegate);
    controller->setUndoManager(undo);
    controller->setTextStorage(storage);
    // From here the storage tells the controller about edits, so the test asks for no repair by
    // hand.
    storage->setDelegate(controller.ptr());
    int notices = 0;
    const qv::Object* sender = nullptr;
    const int owner = 0;
    // The address of owner is just the key under which the observer is removed at the end. No
    // sender is named, so the lambda can record who posted.
    qv::NotificationCenter::defaultCenter().addObserver(&owner, QVDidUpdateOutlineNotification, nullptr, [&](const qv::Notification& notice) {
        ++notices;
        sender = notice.object.get();
    });
    auto style = [&](const char* name) { return sheet->styleForDisplayName(QString::fromLatin1(name))->attributes(); };

    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("Rain falls.\n"), style("Action"));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(sender, controller.ptr());
    ASSERT_EQ(controller->outlineItems().size(), 1);
    EXPECT_EQ(controller->outlineItems().first()->level(), 0);

    // A scene typed in one batch: one pass, one notice, and the scene is a section of its own.
    storage->beginEditing();
    storage->replaceCharactersInRange({ storage->length(), 0 }, QStringLiteral("int. house\n"), style("Scene Heading"));
    storage->replaceCharactersInRange({ storage->length(), 0 }, QStringLiteral("More rain.\n"), style("Action"));
    storage->endEditing();
    EXPECT_EQ(notices, 2);
    const QList<qv::Ref<QVOutline>> entries = controller->outlineItems();
    ASSERT_EQ(entries.size(), 2);
    // "Rain falls.\n" takes 12 characters, so the scene's section starts at 12 and covers the
    // heading and the action after it, 11 + 11 characters.
    EXPECT_EQ(entries.at(1)->range(), qv::Range(12, storage->length() - 12));
    for (qint64 index = 0; index < storage->length(); ++index)
        ASSERT_NE(storage->attribute(QVOutlineElementAttributeName, index).object<QVOutline>(), nullptr) << index;

    // Another storage's edits are not this controller's.
    qv::Ref<QVStyledTextStorage> other = QVStyledTextStorage::create();
    other->setDelegate(controller.ptr());
    other->replaceCharactersInRange({ 0, 0 }, QStringLiteral("Elsewhere.\n"), style("Action"));
    EXPECT_EQ(notices, 2);
    EXPECT_TRUE(other->attribute(QVOutlineElementAttributeName, 0).isNull());
    other->setDelegate(nullptr);
    // The storage is declared before the controller and so outlives it; detaching leaves it no
    // delegate that is gone.
    storage->setDelegate(nullptr);
    qv::NotificationCenter::defaultCenter().removeObserver(&owner);
}

} // namespace
