// The create-style and delete-style sheets, driven with keys and clicks on a window of their own.

#include "QVAppKit/editor/links/LinkTestSupport.h"
#include "QVAppKit/editors/styles/dialogs/QVCreateStyleController.h"
#include "QVAppKit/editors/styles/dialogs/QVDeleteStyleController.h"
#include "QVAppKit/editors/styles/dialogs/QVStyleCompletionController.h"
#include "QVAppKit/editors/styles/dialogs/QVStyleCompletionWindow.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A window to hang the sheet on, and the return codes the sheet ended with.
struct SheetHost {
    QWidget window;
    QList<int> codes;
    SheetHost()
    {
        window.resize(600, 400);
        window.show();
        QApplication::processEvents();
    }
    // The function keeps a pointer to the host, so the host must outlive the sheet; the tests
    // declare it first for that reason.
    std::function<void(int)> completion()
    {
        return [this](int code) { codes.append(code); };
    }
};

// Saved where QV_UI_RENDER_DIR points, to look at; the picture must show something either way.
void render(QWidget& widget, const QString& name)
{
    // The ASSERT below leaves only this helper, not the test that called it, which goes on with a
    // failure recorded.
    const QImage image = widget.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 100);
    const QString folder = qEnvironmentVariable("QV_UI_RENDER_DIR");
    if (!folder.isEmpty())
        image.save(QDir(folder).absoluteFilePath(name + QStringLiteral(".png")));
}

// Clears the field with keys before typing, so an empty text leaves it empty, and the field sees
// the edits as a user's rather than as a setText call.
void typeInto(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

} // namespace

TEST(QVCreateStyleController, OKNeedsANameTheSheetDoesNotHaveYet)
{
    TemporaryDefaults defaults;
    SheetHost host;
    QVCreateStyleController sheet;
    sheet.setStylesheet(QVStylesheet::defaultScreenplayStylesheet());
    sheet.setStyleDisplayName(QStringLiteral("New Style"));
    // The call returns while the sheet is still open; the result comes later through the
    // completion, so the test can go on typing into it.
    sheet.beginSheetForWindow(&host.window, host.completion());
    QApplication::processEvents();
    render(sheet, QStringLiteral("create-style-sheet"));

    struct Case {
        QString typed;
        bool unique;
    };
    const Case cases[] = {
        { QStringLiteral("Scene Heading"), false }, // a display name of the sheet
        { QStringLiteral("Scene Headin"), true }, // one character off
        { QStringLiteral("scene heading"), true }, // names compare case-sensitively
        { QString(), false },
        { QStringLiteral("Montage"), true },
    };
    for (const Case& c : cases) {
        typeInto(sheet.nameField(), c.typed);
        EXPECT_EQ(sheet.styleDisplayName(), c.typed);
        // An empty name counts as not unique, so one answer is enough to switch OK off for both a
        // taken and a missing name.
        EXPECT_EQ(sheet.styleDisplayNameIsUnique(), c.unique) << c.typed.toStdString();
        EXPECT_EQ(sheet.okButton()->isEnabled(), c.unique) << c.typed.toStdString();
    }

    // Return with a taken name does not end the sheet; with a free one it is OK.
    typeInto(sheet.nameField(), QStringLiteral("Action"));
    QTest::keyClick(sheet.nameField(), Qt::Key_Return);
    // Return follows the same rule as the button: with "Action" taken, no code arrives and the
    // sheet stays open for the next name.
    EXPECT_TRUE(host.codes.isEmpty());
    typeInto(sheet.nameField(), QStringLiteral("Montage"));
    QTest::keyClick(sheet.nameField(), Qt::Key_Return);
    QApplication::processEvents();
    // OK ends with 1, Cancel and Escape with 0. Exactly one entry also shows that the refused
    // Return was not delivered late.
    EXPECT_EQ(host.codes, QList<int> { 1 });
    EXPECT_EQ(sheet.styleDisplayName(), QStringLiteral("Montage"));
    // The sheet is hidden but still exists, so its name can be read after the end.
    EXPECT_FALSE(sheet.isVisible());
}

TEST(QVCreateStyleController, CancelAndEscapeEndWithZero)
{
    TemporaryDefaults defaults;
    SheetHost host;
    QVCreateStyleController sheet;
    sheet.setStylesheet(QVStylesheet::defaultScreenplayStylesheet());
    sheet.setStyleDisplayName(QStringLiteral("Montage"));
    sheet.beginSheetForWindow(&host.window, host.completion());
    QApplication::processEvents();
    QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
    QApplication::processEvents();

    // The same sheet is opened a second time, so the first end must leave it usable; each opening
    // adds one code.
    sheet.beginSheetForWindow(&host.window, host.completion());
    QApplication::processEvents();
    QTest::keyClick(sheet.nameField(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(host.codes, (QList<int> { 0, 0 }));
}

TEST(QVCreateStyleController, ApplyOnCreationIsTheUserDefault)
{
    // Declared first, so that it goes last, after the sheets that read and write the defaults.
    TemporaryDefaults defaults;
    qv::UserDefaults& stored = qv::UserDefaults::standardUserDefaults();
    // Set explicitly, so the first check does not depend on what the default is when nothing is
    // stored.
    stored.setBool(true, QVApplyStyleOnCreateKey);
    SheetHost host;
    {
        QVCreateStyleController sheet;
        sheet.beginSheetForWindow(&host.window, host.completion());
        QApplication::processEvents();
        EXPECT_TRUE(sheet.applySwitch()->isChecked());
        // Clicked near the left edge, on the box itself: a check box reacts only over its box and
        // label, and the middle of a wide one may be empty.
        QTest::mouseClick(sheet.applySwitch(), Qt::LeftButton, {}, QPoint(8, sheet.applySwitch()->height() / 2));
        // The switch writes to the defaults at once; the sheet is still open and is then
        // cancelled, which does not take the change back.
        EXPECT_FALSE(stored.boolForKey(QVApplyStyleOnCreateKey));
        EXPECT_FALSE(sheet.applyOnCreation());
        sheet.cancelButtonClicked();
    }
    // A sheet made later shows what the user left.
    QVCreateStyleController later;
    later.beginSheetForWindow(&host.window, host.completion());
    QApplication::processEvents();
    EXPECT_FALSE(later.applySwitch()->isChecked());
    stored.setBool(true, QVApplyStyleOnCreateKey);
    // The answer is read from the defaults when asked, so a value stored after the sheet opened
    // counts, although the switch came up unchecked.
    EXPECT_TRUE(later.applyOnCreation());
    later.cancelButtonClicked();
}

TEST(QVDeleteStyleController, TheAnswerIsTheLastSelectedReplacement)
{
    SheetHost host;
    const qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultScreenplayStylesheet();
    const QList<qv::Ref<QVStyle>> candidates {
        qv::Ref<QVStyle>(*sheet->styleForName(QStringLiteral("Action"))),
        qv::Ref<QVStyle>(*sheet->styleForName(QStringLiteral("Character"))),
        qv::Ref<QVStyle>(*sheet->styleForName(QStringLiteral("Dialogue"))),
    };
    QVDeleteStyleController dialog;
    dialog.setDeleteStyle(sheet->styleForName(QStringLiteral("Transition")));
    // Only these three are offered; the test compares pointers with them, so they are kept in
    // order and by reference.
    dialog.setReplacementStyles(candidates);
    EXPECT_TRUE(dialog.messageLabel()->text().contains(QStringLiteral("Transition")));
    dialog.beginSheetForWindow(&host.window, host.completion());
    QApplication::processEvents();
    render(dialog, QStringLiteral("delete-style-sheet"));

    QListWidget& list = *dialog.replacementList();
    EXPECT_EQ(dialog.replacementStyle(), candidates[0].ptr()); // the first starts selected
    // Item rectangles are in the viewport's coordinates, so the clicks go to the viewport and not
    // to the list.
    const auto rowCentre = [&list](int row) { return list.visualItemRect(list.item(row)).center(); };
    // A plain click replaces the selection, so only row 2 is left and the preselected first row is
    // dropped.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(dialog.replacementStyle(), candidates[2].ptr());
    // Several selected: the last in the list, whatever the order of the clicks.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(0));
    // Control adds row 0 to row 2. Row 0 was clicked last, yet the answer stays row 2, the lowest
    // one selected.
    EXPECT_EQ(list.selectedItems().size(), 2);
    EXPECT_EQ(dialog.replacementStyle(), candidates[2].ptr());
    // None selected: nothing to answer, OK is off.
    list.clearSelection();
    EXPECT_EQ(dialog.replacementStyle(), nullptr);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    // Called directly, because a disabled button would swallow a click; the handler itself must
    // refuse to end the sheet without a replacement.
    dialog.okButtonClicked();
    EXPECT_TRUE(host.codes.isEmpty());

    // Selecting a row switches OK on again, otherwise the click on it would do nothing.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCentre(1));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(host.codes, QList<int> { 1 });
    // The selection outlives the sheet, so the caller can ask for the replacement after receiving
    // code 1.
    EXPECT_EQ(dialog.replacementStyle(), candidates[1].ptr());

    dialog.beginSheetForWindow(&host.window, host.completion());
    QApplication::processEvents();
    // Escape is sent to the list, not the dialog, and must still cancel the sheet.
    QTest::keyClick(&list, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(host.codes, (QList<int> { 1, 0 }));
}

TEST(QVStyleCompletionController, ReturnSendsTheSelectedStyleOnlyToALivingDelegate)
{
    const qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultScreenplayStylesheet();
    QList<qv::Ref<QVStyle>> styles;
    for (const char* name : { "Action", "Character", "Dialogue" })
        styles.append(qv::Ref<QVStyle>(*sheet->styleForName(QString::fromLatin1(name))));
    qv::TextView view;
    view.textStorage()->replaceCharactersInRange({ 0, 0 }, QStringLiteral("A line\n"), {});
    view.resize(400, 200);
    view.show();
    QApplication::processEvents();

    // One pop-up serves all cases, so each also checks that the one before it left nothing behind.
    QVStyleCompletionController popup;
    popup.setStyles(styles);
    QList<QString> chosen;
    const auto record = [&chosen](QVStyle& style) { chosen.append(style.styleName()); };

    // The delegate and the selector can each be missing, and the delegate can die while the pop-up
    // shows; downs is how often Down is pressed before Enter.
    struct Case {
        const char* what;
        bool withDelegate;
        bool withSelector;
        bool delegateGone;
        int downs;
        QList<QString> expected;
    };
    const Case cases[] = {
        { "delegate and selector", true, true, false, 1, { QStringLiteral("Character") } },
        { "no delegate: only closes", false, true, false, 2, {} },
        { "no selector: only closes", true, false, false, 0, {} },
        { "the delegate is gone", true, true, true, 0, {} },
    };
    for (const Case& c : cases) {
        chosen.clear();
        auto delegate = qv::make<qv::Object>();
        popup.setStyles(styles);
        // The delegate goes in as a bare pointer and the pop-up does not keep it alive, which the
        // last case relies on. The range is the end of the seven-character text.
        popup.displayCompletionsForRange({ 7, 0 }, view, c.withDelegate ? delegate.ptr() : nullptr,
            c.withSelector ? QVStyleCompletionController::DidEndSelector(record) : nullptr);
        QApplication::processEvents();
        ASSERT_TRUE(popup.isShown()) << c.what;
        // The new object is made before the old one is released, so it cannot get the same address
        // and pass for the first delegate.
        if (c.delegateGone)
            delegate = qv::make<qv::Object>(); // the only reference to the first one goes
        // The first row starts selected, so one Down moves from Action to Character.
        for (int i = 0; i < c.downs; ++i)
            QTest::keyClick(popup.tableView(), Qt::Key_Down);
        QTest::keyClick(popup.tableView(), Qt::Key_Enter);
        QApplication::processEvents();
        // Enter closes the pop-up in every case, also when there is nobody to tell.
        EXPECT_FALSE(popup.isShown()) << c.what;
        EXPECT_EQ(chosen, c.expected) << c.what;
    }

    // The range covers "A line" without its line break. There is no delegate, as this opening is
    // only for the picture.
    popup.displayCompletionsForRange({ 0, 6 }, view, nullptr, record);
    QApplication::processEvents();
    render(*popup.window(), QStringLiteral("style-completion-popup"));
    popup.window()->cancelOperation();
    EXPECT_FALSE(popup.isShown());
}
