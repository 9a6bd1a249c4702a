#pragma once

// What the tests of the text editor in the real project window share: a new text typed into, the editor
// and its styles as the Format menu offers and imports them, the images of the text and a handle
// dragged, and the project saved, closed and opened again.

#include "WindowTestSupport.h"

#include "QuorvelApp/editors/texteditor/QXTextController.h"
#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"
#include "QuorvelApp/shell/app/QuorvelDefaults.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/editors/editor/imagecells/QXImageResizeTracker.h"
#include "QVAppKit/editors/styles/dialogs/QVCreateStyleController.h"
#include "QVAppKit/model/styles/import/QVImportStylesController.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/UserDefaultsController.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTreeView>

namespace windowtest {

// The program's preferences as it registers them at launch (the style shortcuts of Return and Tab, the
// checking switches) while it lives; the test's own afterwards.
class LaunchPreferences {
public:
    LaunchPreferences() { preferences().setInitialValues(QuorvelDefaults::initialValues()); }
    ~LaunchPreferences() { preferences().setInitialValues(m_kept); }
    LaunchPreferences(const LaunchPreferences&) = delete;
    LaunchPreferences& operator=(const LaunchPreferences&) = delete;

private:
    static qv::UserDefaultsController& preferences() { return qv::UserDefaultsController::sharedUserDefaultsController(); }
    const qv::ValueDictionary m_kept = preferences().initialValues();
};

class TextEditorWindowFixture : public WindowFixture {
protected:
    // The text editor of the window's current pane, or null.
    static QXTextController* editorOf(MainWindowController& window) { return window.currentTextEditor(); }
    // Project ▸ New Text File, its title left as it is; the keyboard in its text. Null when it fails.
    qv::TextView* newText(MainWindowController& window)
    {
        window.window()->activateWindow();
        auto& sidebar = *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart))->outlineController();
        chooseMenuItem(window, "addTextFile");
        QLineEdit* title = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (title = sidebar.outlineView()->findChild<QLineEdit*>()) && title->isVisible(); }, 2000));
        if (title)
            QTest::keyClick(title, Qt::Key_Escape);
        qv::TextView* view = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (view = textViewOfPane(window.currentEditor())) != nullptr; }, 3000));
        if (view)
            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        return view;
    }

    // The item of the Format menu's style submenus (opened as the writer opens them) that sends `action`
    // for the style of that display name.
    static qv::MenuItem* styleItem(MainWindowController& window, const QString& action, const QString& styleName)
    {
        return findMenuItem(window, [&](const qv::MenuItem& item) {
            auto* style = item.representedObject().object<QVStyle>();
            return item.action() == action && style && style->displayName() == styleName;
        });
    }
    // Format ▸ Style ▸ New Style from Selection… over the selection, named in its sheet, not applied.
    static void newStyleFromSelection(MainWindowController& window, const QString& name)
    {
        chooseMenuItem(window, "createNewStyleFromSelection");
        auto* create = dynamic_cast<QVCreateStyleController*>(waitForSheet(window.window()));
        ASSERT_TRUE(create);
        EXPECT_FALSE(create->nameField()->text().isEmpty()) << "a name is proposed";
        if (create->applySwitch()->isChecked())
            QTest::mouseClick(create->applySwitch(), Qt::LeftButton);
        create->nameField()->selectAll();
        QTest::keyClicks(create->nameField(), name);
        QTest::mouseClick(create->okButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Format ▸ Style ▸ Import Styles… of the file: chosen in the open panel, then taken in the import
    // sheet with its Replace switch as `replacing` says.
    static void importStyles(MainWindowController& window, const QString& path, bool replacing)
    {
        chooseMenuItem(window, "importStyles");
        auto* panel = qobject_cast<QFileDialog*>(waitForSheet(window.window()));
        ASSERT_TRUE(panel);
        panel->setDirectory(QFileInfo(path).absolutePath());
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(QFileInfo(path).fileName());
        QMetaObject::invokeMethod(panel, "accept");
        QCoreApplication::processEvents();
        auto* import = dynamic_cast<QVImportStylesController*>(waitForSheet(window.window()));
        ASSERT_TRUE(import);
        ASSERT_GT(import->styleList()->count(), 0) << import->errorMessage().toStdString();
        if (import->replaceSwitch()->isChecked() != replacing)
            QTest::mouseClick(import->replaceSwitch(), Qt::LeftButton);
        QTest::mouseClick(import->okButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static QVStyle* styleAt(const qv::TextStorage& text, qint64 index)
    {
        return text.attribute(QVParagraphStyleAttributeName, index).object<QVStyle>();
    }
    static double pointSizeAt(const qv::TextStorage& text, qint64 index)
    {
        auto* font = text.attribute(qv::FontAttributeName, index).object<qv::Font>();
        return font ? font->pointSize() : 0;
    }

    // Whether the character carries a highlight (a shown comment's).
    static bool highlightedAt(const qv::TextStorage& text, qint64 index)
    {
        return !text.attribute(qv::BackgroundColorAttributeName, index).isNull();
    }

    static QXResizableTextAttachmentCell* imageCellAt(const qv::TextStorage& text, qint64 index)
    {
        auto* attachment = text.attribute(qv::AttachmentAttributeName, index).object<qv::TextAttachment>();
        return attachment ? dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get()) : nullptr;
    }
    static qint64 indexOfImage(const qv::TextStorage& text)
    {
        for (qint64 i = 0; i < text.length(); ++i) {
            if (imageCellAt(text, i))
                return i;
        }
        return qv::NotFound;
    }
    // Format ▸ Insert Image… at the insertion point, the file chosen in its panel.
    void insertImageThroughPanel(MainWindowController& window, const QString& imagePath)
    {
        chooseMenuItem(window, "insertImage");
        auto* panel = qobject_cast<QFileDialog*>(waitForSheet(window.window()));
        ASSERT_TRUE(panel);
        panel->setDirectory(QFileInfo(imagePath).absolutePath());
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(QFileInfo(imagePath).fileName());
        QMetaObject::invokeMethod(panel, "accept");
        QCoreApplication::processEvents();
    }
    // Drags the bottom-right handle of the selected image by `offset` (viewport pixels).
    static void dragCorner(qv::TextView& view, qint64 index, QPoint offset)
    {
        QXImageResizeTracker* tracker = QXImageResizeTracker::trackerOfView(view);
        ASSERT_TRUE(tracker);
        view.setSelectedRange({ index, 1 });
        QCoreApplication::processEvents();
        const std::optional<QRectF> frame = tracker->cellFrameAtIndex(index);
        ASSERT_TRUE(frame);
        const QRectF handles = tracker->imageCellAtIndex(index)->selectionRectForBounds(*frame);
        const QPoint press = view.viewportPointFromView(QXResizableTextAttachmentCell::handleRect(8, handles).center()).toPoint();
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, press);
        QMouseEvent move(QEvent::MouseMove, press + offset, view.viewport()->mapToGlobal(press + offset), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, press + offset);
        QCoreApplication::processEvents();
    }

    // File ▸ Save as `name`, the window closed, the project opened again from Open Recent: its window
    // with the text shown again (null when any step fails).
    MainWindowController* saveCloseAndReopen(MainWindowController& window, const QString& name)
    {
        MainWindowController* reopened = saveCloseAndReopenFromRecent(window, name);
        if (!reopened)
            return nullptr;
        QXTextController* shown = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (shown = editorOf(*reopened)) != nullptr && shown->firstTextView(); }, 3000));
        return shown ? reopened : nullptr;
    }
};

} // namespace windowtest
