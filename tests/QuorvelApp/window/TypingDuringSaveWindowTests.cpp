// Keys that reach the text while File ▸ Save is still writing the project file (the writer goes on once
// the project is copied; an automatic correction arriving from its thread lands the same way) are not in
// that file: the project stays edited, the next save keeps them, and they come back on reopening.

#include "TextEditorWindowSupport.h"

namespace {

using TypingDuringSaveWindow = windowtest::TextEditorWindowFixture;

TEST_F(TypingDuringSaveWindow, KeysTypedWhileTheFileIsWrittenAreKeptByTheNextSave)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QTest::keyClicks(view, "The boats came in");
    QCoreApplication::processEvents();
    const QString path = scratch.filePath(QStringLiteral("Harbour.quorv"));
    chooseMenuItem(window, "saveDocument");
    answerSavePanel(window.window(), path);
    QuorvelDocument& project = projectOf(window);
    waitForSave(project);
    ASSERT_FALSE(project.isDocumentEdited());

    // The keys wait in the event queue ahead of the save: they come once the save lets the writer go on,
    // and their undo step closes long before the writer has zipped the project.
    QTest::keyClicks(view, " late");
    QCoreApplication::processEvents();
    qv::MenuItem* save = menuItemOf(window, "saveDocument");
    ASSERT_TRUE(save && save->isEnabled());
    QMetaObject::invokeMethod(
        view,
        [view] {
            view->setSelectedRange({ 0, 0 });
            QTest::keyClicks(view, "Then ");
        },
        Qt::QueuedConnection);
    save->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->string().startsWith(QStringLiteral("Then ")) && project.undoManager().groupingLevel() == 0; }, 3000));
    waitForSave(project);
    ASSERT_EQ(view->string(), QStringLiteral("Then The boats came in late"));
    EXPECT_TRUE(project.isDocumentEdited()) << "the keys typed during the save are not in its file";
    EXPECT_TRUE(window.window()->isWindowModified());

    MainWindowController* reopened = saveCloseAndReopenFromRecent(window);
    ASSERT_TRUE(reopened);
    QXTextController* shown = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = editorOf(*reopened)) != nullptr && shown->firstTextView(); }, 3000));
    EXPECT_EQ(shown->firstTextView()->string().trimmed(), QStringLiteral("Then The boats came in late")) << "the text ends with its paragraph";
}

} // namespace
