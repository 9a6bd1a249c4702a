// The inspectors and the status bar of a text, driven through the real project window as a writer
// drives them: a new project, a text typed into it, the status bar's counts as the text grows, the
// inspector column shown with its key, the selection's font size, first-line indent, a tab stop, the
// page margin and a paragraph style changed in the format inspector, each undone again, and a comment of
// the text found and deleted in the comments inspector.
//
// With QV_INSPECTOR_SHOTS naming a folder, the status bar and each pane are saved there as PNG files.

#include "WindowTestSupport.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/window/inspectors/QXCommentInspector.h"
#include "QVAppKit/window/inspectors/QXInspectorController.h"
#include "QVAppKit/window/inspectors/QXInspectorView.h"
#include "QVAppKit/window/inspectors/QXTextFormatInspector.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"
#include "QVAppKit/editors/styles/editor/QVMeasurementSpinBox.h"
#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/views/themes/views/QXInspectorPane.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/textview/TextView.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace {

using windowtest::WindowFixture;

// The fixture drives the real project window through key and mouse events and checks the results
// in the text storage, the page layout or the widgets themselves. openText() comes first: it fills
// window, text and view, which the other helpers dereference without a check. A test then shows
// the inspector column, selects a paragraph, changes a value through a control of the format
// inspector and calls undo(). Event processing between the steps lets queued focus, layout and
// undo work finish before the next check reads its result.
class InspectorWindow : public WindowFixture {
protected:
    // A new project with one text shown in the pane, the keyboard in its text.
    void openText()
    {
        // ASSERT macros need a function that returns void, so this helper hands its results over
        // in the fields window, text and view instead of returning them.
        window = &newProject();
        window->window()->activateWindow();
        ASSERT_TRUE(qv::Application::shared().sendAction(QStringLiteral("addTextFile"), nullptr, window->window()));
        QCoreApplication::processEvents();
        // If a line edit holds the focus after the command, Escape is sent to it, so that a name
        // field left open does not take part in what follows.
        if (QWidget* editor = QApplication::focusWidget(); qobject_cast<QLineEdit*>(editor))
            QTest::keyClick(editor, Qt::Key_Escape);
        // The text is reached through the model: the first entry under the project items root is
        // taken as the one to open, which is why an empty list has to stop the helper here.
        const qv::RefPtr<RDFResource> root = window->quorvelDocument()->model()->findResource("urn:quorvel:projectItems");
        ASSERT_TRUE(root && !root->items().isEmpty());
        text = qv::RefPtr<RDFResource>(root->items().first().ptr());
        window->navigateResource(*text);
        // The condition also stores its result: each poll asks textView() again and view keeps the
        // first pointer that is not null. The pane may need several turns of the event loop before
        // its page controller is there, hence a wait of up to 3000 ms.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (view = textView()) != nullptr; }, 3000));
        view->setFocus();
        QCoreApplication::processEvents();
    }
    // Gives null while there is no current pane or while the pane shows something other than a
    // page controller. openText() relies on that to poll without crashing.
    qv::TextView* textView() const
    {
        QXHistoryViewController* pane = window->currentEditor();
        auto* editor = pane ? dynamic_cast<QVPageController*>(pane->selectedViewController()) : nullptr;
        return editor ? editor->firstTextView() : nullptr;
    }
    // Unlike textView(), this dereferences the pane and the cast at once, so it is for use after
    // openText() has succeeded.
    QVPageController& editor() const { return *dynamic_cast<QVPageController*>(window->currentEditor()->selectedViewController()); }
    qv::TextStorage& storage() const { return *view->textStorage(); }
    // The window hands out its parts by identifier as a general controller type, and the cast
    // narrows the inspector part to its own class.
    QXInspectorController& panel() const { return *dynamic_cast<QXInspectorController*>(window->partController(MainWindowInspectorPart)); }
    QXTextFormatInspector& format() const { return panel().textFormatInspector(); }
    // Collects the titles in the order the bar holds its placards, since the page count is looked
    // for at the end. A missing bar gives an empty list, which then fails the caller's own
    // comparison.
    QStringList placardTitles() const
    {
        auto* bar = window->window()->findChild<QXToolbarStatusView*>(QStringLiteral("editorStatusView"));
        QStringList titles;
        if (bar) {
            for (QXPlacardView* placard : bar->placards())
                titles << placard->title();
        }
        return titles;
    }
    // Looks up a control by object name and type inside the format inspector. A miss is recorded
    // as a failure but still returns null, so a caller that goes on to use the pointer has to
    // check it.
    template<class T = QWidget>
    T* control(const char* name) const
    {
        T* found = format().view()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // The header is clicked only when the pane is collapsed, so a call for a pane that is already
    // open leaves it open. Controls in a pane should be clicked or focused after this call, when
    // they are visible.
    void expand(const QString& pane)
    {
        QXInspectorPane* found = format().inspectorView()->paneWithIdentifier(pane);
        ASSERT_TRUE(found);
        if (found->isCollapsed())
            QTest::mouseClick(found->headerView(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 12));
        ASSERT_FALSE(found->isCollapsed());
    }
    // Replaces the value of a measurement field as a writer would. The value may carry a unit,
    // such as "0.5 in", and the field does the conversion.
    void typeInto(const char* name, const QString& value)
    {
        auto* field = control<QVMeasurementSpinBox>(name);
        ASSERT_TRUE(field);
        // The keys go to the line edit inside the spin box, because that is the widget holding the
        // typed text.
        QLineEdit* edit = field->findChild<QLineEdit*>();
        field->setFocus();
        // Without selecting the old value first, the new digits would be inserted into it: 18
        // typed at the end of 12 would read 1218.
        edit->selectAll();
        QTest::keyClicks(edit, value);
        // Return ends the entry and makes the field apply it; the digits alone are an unfinished
        // edit.
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Edit > Undo, once the event's undo group has closed.
    void undo()
    {
        QCoreApplication::processEvents();
        // canUndo() only shows that some step is on the stack. That it was the right one is shown
        // by the value checks the tests make after each undo().
        ASSERT_TRUE(window->document()->undoManager().canUndo());
        window->document()->undoManager().undo();
        QCoreApplication::processEvents();
    }
    // Sets the focus back to the text as well as the selection, because typing into an inspector
    // field has moved the focus away.
    void selectFirstParagraph()
    {
        view->setFocus();
        // An empty range at index 2 is widened to the paragraph around it, so the text must
        // already hold at least two characters.
        view->setSelectedRange(storage().paragraphRangeForRange({ 2, 0 }));
        QCoreApplication::processEvents();
    }
    // The reference leads to the style now set at the index. Read the value wanted at once instead
    // of keeping the reference over an edit, which may put another style object there.
    const qv::ParagraphStyle& paragraphAt(qint64 index) const { return *storage().attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>(); }
    // Expects a font attribute at the index, so the index has to lie inside the text.
    double sizeAt(qint64 index) const { return storage().attribute(qv::FontAttributeName, index).object<qv::Font>()->pointSize(); }
    void shoot(QWidget* widget, const QString& name) const
    {
        // Without the variable this returns before doing anything, so ordinary runs write no
        // pictures. The folder has to exist already, as saving a picture does not create one.
        const QString folder = qEnvironmentVariable("QV_INSPECTOR_SHOTS");
        if (folder.isEmpty() || !widget)
            return;
        QCoreApplication::processEvents(); // the layout settles (a scroll bar that came takes its room)
        widget->grab().save(folder + "/" + name + ".png");
    }

    // Null until openText() has run. window and view are plain pointers that keep nothing alive,
    // while text holds a reference to its resource.
    MainWindowController* window {};
    qv::RefPtr<RDFResource> text;
    qv::TextView* view {};
};

TEST_F(InspectorWindow, TheStatusBarCountsWordsAndPagesAsTheWriterTypes)
{
    openText();
    // The first sentence has 6 words and the second 5. The paragraph break between them adds none,
    // so the bar should go from 6 to 11.
    QTest::keyClicks(view, QStringLiteral("Maren walks home through the rain."));
    QCoreApplication::processEvents();
    EXPECT_TRUE(placardTitles().contains(QStringLiteral("6 words"))) << placardTitles().join(" | ").toStdString();
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("She did not look back."));
    QCoreApplication::processEvents();
    const QStringList titles = placardTitles();
    EXPECT_TRUE(titles.contains(QStringLiteral("11 words"))) << titles.join(" | ").toStdString();
    // The page placard is there only when the editor has several pages to lay out, so the bar
    // holds four titles with it and three without. It comes last, which the checks on
    // titles.last() depend on.
    EXPECT_EQ(titles.size(), editor().hasMultiplePages() ? 4 : 3) << titles.join(" | ").toStdString();
    if (editor().hasMultiplePages()) {
        EXPECT_EQ(titles.last(), QStringLiteral("1 page"));
    }
    // A selection counts its own words; the insertion point again the whole text.
    view->setSelectedRange({ 0, 11 });
    QCoreApplication::processEvents();
    // Characters 0 to 10 are "Maren walks", which makes two words.
    EXPECT_TRUE(placardTitles().contains(QStringLiteral("2 words")));
    // An empty range at the end of the text is an insertion point, not a selection.
    view->setSelectedRange({ storage().length(), 0 });
    QCoreApplication::processEvents();
    EXPECT_TRUE(placardTitles().contains(QStringLiteral("11 words")));

    // Enough text for a second page: the page count follows.
    if (editor().hasMultiplePages()) {
        // With the two sentences already typed this makes 72 paragraphs.
        for (int line = 0; line < 70; ++line) {
            QTest::keyClick(view, Qt::Key_Return);
            QTest::keyClicks(view, QStringLiteral("More."));
        }
        QCoreApplication::processEvents();
        // The second pass handles work that the first one only scheduled.
        QCoreApplication::processEvents();
        // The expected number is taken from the editor, because how many lines fit on a page
        // depends on the fonts at hand.
        EXPECT_EQ(placardTitles().last(), QStringLiteral("%1 pages").arg(editor().numberOfPages()));
        // Rules out a text that stayed on one page, where the comparison above would be about the
        // wrong plural form.
        EXPECT_GE(editor().numberOfPages(), 2u);
    }
    shoot(window->window()->findChild<QXToolbarStatusView*>(QStringLiteral("editorStatusView")), "status-bar");
}

// Each change is made to the first paragraph or the page and undone before the next, so every step
// starts from the same text. The second paragraph is the control: a change that spreads beyond the
// selection shows up there.
TEST_F(InspectorWindow, TheFormatInspectorChangesTheSelectionAndEachChangeUndoes)
{
    openText();
    QTest::keyClicks(view, QStringLiteral("Maren walks home through the rain."));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("She did not look back."));
    QCoreApplication::processEvents();

    // View > Show Inspectors, by its key.
    ASSERT_FALSE(window->inspectorVisible());
    QTest::keyClick(window->window(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->inspectorVisible());
    ASSERT_EQ(panel().currentInspector(), &format());
    // The fields edit whatever text view the inspector holds, so it has to be the one the checks
    // read.
    EXPECT_EQ(format().textView(), view);

    selectFirstParagraph();
    // The last character belongs to the second paragraph, and the range found around it gives that
    // paragraph's start. The first sentence has 34 characters, so with one more for the break the
    // start is 35.
    const qint64 second = storage().paragraphRangeForRange({ storage().length() - 1, 0 }).location;
    // The starting size is read and not assumed, because it comes from the project's default
    // style.
    const double size = sizeAt(0);

    // Font size.
    typeInto("fontSizeField", QStringLiteral("18"));
    EXPECT_EQ(sizeAt(0), 18);
    EXPECT_EQ(sizeAt(second), size);
    undo();
    EXPECT_EQ(sizeAt(0), size);

    // First-line indent.
    selectFirstParagraph();
    typeInto("firstLineHeadIndentField", QStringLiteral("0.5 in"));
    // The field takes inches and the style stores points: 0.5 × 72 = 36.
    EXPECT_EQ(paragraphAt(0).firstLineHeadIndent(), 36);
    EXPECT_EQ(paragraphAt(second).firstLineHeadIndent(), 0);
    undo();
    EXPECT_EQ(paragraphAt(0).firstLineHeadIndent(), 0);

    // A tab stop.
    selectFirstParagraph();
    expand(QXTextFormatInspector::PaneIdentifier::tabs);
    // Styles may bring tab stops of their own, so the count is compared with the one found here
    // and not with zero.
    const qsizetype tabs = paragraphAt(0).tabStops().size();
    QTest::mouseClick(control<QToolButton>("addTabButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(paragraphAt(0).tabStops().size(), tabs + 1);
    undo();
    EXPECT_EQ(paragraphAt(0).tabStops().size(), tabs);

    // The page's left margin.
    expand(QXTextFormatInspector::PaneIdentifier::margins);
    // The layout is held by reference over the edit and its undo, so both have to change this same
    // object. If the master page were given another layout instead, the checks would still read
    // the old one.
    QVPageLayout& layout = *dynamic_cast<QVPageController&>(editor()).masterPage().pageLayout();
    const double left = layout.leftMargin();
    typeInto("leftMarginField", QStringLiteral("2 in"));
    // 2 × 72 = 144 points.
    EXPECT_EQ(layout.leftMargin(), 144);
    undo();
    EXPECT_EQ(layout.leftMargin(), left);

    // A style from the Styles pane, applied to the first paragraph.
    selectFirstParagraph();
    expand(QXTextFormatInspector::PaneIdentifier::styles);
    auto* list = control<QListWidget>("stylesTableView");
    // Kept as a pointer so that the later checks compare identity: undo has to bring back this
    // very style object, not one that looks the same.
    auto* before = storage().attribute(QVParagraphStyleAttributeName, 0).object<QVStyle>();
    ASSERT_TRUE(before);
    QListWidgetItem* other = nullptr;
    // Takes the first style whose name differs from the current one, since applying the same style
    // again would change nothing the test could see.
    for (int row = 0; row < list->count() && !other; ++row) {
        if (list->item(row)->text() != before->displayName())
            other = list->item(row);
    }
    ASSERT_TRUE(other);
    // The name is copied before the click, so that the check afterwards does not depend on the
    // list still holding the same item.
    const QString chosen = other->text();
    // visualItemRect() gives viewport coordinates, and for a row scrolled out of sight the click
    // would land outside the viewport.
    list->scrollToItem(other);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(other).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(storage().attribute(QVParagraphStyleAttributeName, 0).object<QVStyle>()->displayName(), chosen);
    // The click applies the style to the selected paragraph, and the second one must keep the very
    // same style object.
    EXPECT_EQ(storage().attribute(QVParagraphStyleAttributeName, second).object<QVStyle>(), before);
    undo();
    EXPECT_EQ(storage().attribute(QVParagraphStyleAttributeName, 0).object<QVStyle>(), before);

    // Screens of the panes with this text.
    for (const QString& pane : { QXTextFormatInspector::PaneIdentifier::headers, QXTextFormatInspector::PaneIdentifier::pageNumbering })
        expand(pane);
    selectFirstParagraph();
    // The tall size gives the picture room for more of the open panes.
    panel().view()->resize(280, 1400);
    shoot(panel().view(), "format-inspector");
    shoot(format().inspectorView(), "format-inspector-all-panes");
    // This text has no comments, so the picture shows the inspector with an empty list.
    panel().showCommentInspector();
    shoot(panel().view(), "comment-inspector-empty");
}

// What each named control of the format inspector shows: its kind, whether it can be used, and its value.
QStringList shownControls(QWidget& root)
{
    QStringList shown;
    for (QWidget* control : root.findChildren<QWidget*>()) {
        // Qt gives the inner parts of its own widgets names that start with "qt_", such as the
        // line edit of a spin box. Their value is already reported by the control around them.
        if (control->objectName().isEmpty() || control->objectName().startsWith(u"qt_"))
            continue;
        // Stays empty for kinds not handled below, such as a label; class, name and enabled state
        // are still recorded.
        QString value;
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
            value = spin->text();
        else if (auto* box = qobject_cast<QComboBox*>(control))
            value = box->currentText();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            value = button->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        else if (auto* list = qobject_cast<QListWidget*>(control)) {
            // Each selected row ends with a semicolon, so two rows A and B read "A;B;" and no
            // selection reads as empty.
            for (QListWidgetItem* item : list->selectedItems())
                value += item->text() + u';';
        }
        // An unchecked plain QToolButton named addTabButton gives "QToolButton addTabButton
        // enabled off". Passing the four strings in one arg() call replaces the markers in a
        // single pass, so a percent sign within a value is left alone.
        shown << QStringLiteral("%1 %2 %3 %4").arg(QString::fromLatin1(control->metaObject()->className()), control->objectName(), control->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"), value);
    }
    // The order is that of the widget tree, so two lists are equal only if both trees were built
    // in the same order.
    return shown;
}

// The inspector column starts collapsed: the format inspector is the current one, but its controls are
// made only when the column is first shown, and then show what controls made at once would, and edit.
TEST_F(InspectorWindow, TheFormatInspectorsControlsComeWithTheColumnAndShowWhatOnesMadeAtOnceShow)
{
    openText();
    QTest::keyClicks(view, QStringLiteral("Maren walks home through the rain."));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("She did not look back."));
    selectFirstParagraph();
    ASSERT_FALSE(window->inspectorVisible());
    ASSERT_EQ(panel().currentInspector(), &format());
    // The inspector already knows its text view here, before it has controls to show it in.
    EXPECT_EQ(format().textView(), view);
    EXPECT_EQ(format().view()->findChild<QWidget*>(QStringLiteral("fontSizeField")), nullptr) << "a collapsed column builds no controls";

    QTest::keyClick(window->window(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->inspectorVisible());
    ASSERT_EQ(panel().currentInspector(), &format());

    // The same inspector made at once, on the same text and selection.
    qv::Ref<QXTextFormatInspector> atOnce = qv::make<QXTextFormatInspector>();
    // This inspector is asked for its view before it is given a text, while the one in the column
    // had its text before its controls. The comparison therefore covers both orders.
    ASSERT_TRUE(atOnce->inspectorView());
    atOnce->setTextView(view);
    // Both inspectors need the same master page, or fields such as the margins could differ for a
    // reason that has nothing to do with when they were made.
    atOnce->setMasterPage(qv::RefPtr<QVMasterPage>(&editor().masterPage()));
    atOnce->view()->resize(260, 700);
    atOnce->view()->show();
    QCoreApplication::processEvents();
    const QStringList shown = shownControls(*format().view());
    // Two empty lists would also be equal, so the size is checked before the comparison.
    EXPECT_GT(shown.size(), 40) << "every pane's controls are there";
    const QStringList shownAtOnce = shownControls(*atOnce->view());
    EXPECT_EQ(shown, shownAtOnce) << shown.join(u'\n').toStdString() << "\n---\n"
                                  << shownAtOnce.join(u'\n').toStdString();
    // Takes the second inspector off the text view, so that the edits below are made with the
    // column's inspector alone attached.
    atOnce->setTextView(nullptr);
    atOnce->view()->hide();
    // The second inspector was shown as a window of its own and may have become the active one,
    // while setFocus() gives real keyboard focus only in the active window.
    window->window()->activateWindow();

    // And they edit, and the edit undoes.
    selectFirstParagraph();
    const double size = sizeAt(0);
    typeInto("fontSizeField", QStringLiteral("21"));
    EXPECT_EQ(sizeAt(0), 21);
    undo();
    EXPECT_EQ(sizeAt(0), size);
}

// The inspector follows the text view being edited, from the body to the header editor and back.
// Focus moving into the inspector must not count as leaving the header, whereas a click into the
// body must.
TEST_F(InspectorWindow, WhileAHeaderIsEditedTheFormatInspectorWorksOnItAndDoesNotEndIt)
{
    openText();
    QTest::keyClicks(view, QStringLiteral("Maren walks home through the rain."));
    QTest::keyClick(window->window(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(panel().currentInspector(), &format());
    // The header is clicked on a page, so the page view has to be in use first; the assertion
    // below checks that it has pages.
    editor().setViewMode(1);
    QCoreApplication::processEvents();
    QVPageView* pages = editor().pageView();
    ASSERT_TRUE(pages && pages->numberOfPages() > 0);
    QVPage& page = *pages->pageAtIndex(0);
    QXRolloverTextView& headerEditor = pages->sharedHeaderFooterEditor();
    // Asked for again because view was fetched before the view mode changed.
    qv::TextView* body = editor().firstTextView();

    // A click into the page's header: the inspector now edits the header.
    QTest::mouseClick(&page, Qt::LeftButton, Qt::NoModifier, (page.headerRect().center() * page.scale()).toPoint());
    ASSERT_TRUE(page.isEditingHeader());
    EXPECT_EQ(format().textView(), &headerEditor);
    for (const char* action : { "splitFileAtSelection", "addNote", "addBookmark" })
        EXPECT_FALSE(menuItemOf(*window, action)->isEnabled()) << action << ": not in a header";
    // Into the inspector and back: the header is still being edited, the inspector still on it.
    expand(QXTextFormatInspector::PaneIdentifier::font);
    // The focus goes to the field's inner line edit, as it does when a writer clicks into the
    // number. This takes it away from the header editor.
    control<QVMeasurementSpinBox>("fontSizeField")->findChild<QLineEdit*>()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.isEditingHeader());
    EXPECT_EQ(format().textView(), &headerEditor);
    // A click into the body ends it: the inspector goes back to the text.
    QTest::mouseClick(body->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.isEditingHeader());
    EXPECT_EQ(format().textView(), body);
    // One of the commands refused in the header is available again once the body is edited.
    EXPECT_TRUE(menuItemOf(*window, "splitFileAtSelection")->isEnabled());
}

TEST_F(InspectorWindow, TheCommentInspectorListsTheTextsCommentsAndDeletesOneUndoably)
{
    openText();
    QTest::keyClicks(view, QStringLiteral("Maren walks home through the rain."));
    QCoreApplication::processEvents();
    // The marker is made here and put straight into the storage, so the inspector has to notice a
    // comment that came through none of its own commands.
    auto comment = qv::make<QXTextMarker>();
    comment->setTextMarkerType(QXTextMarker::Comment);
    comment->setRepresentedObject(QStringLiteral("Which rain?"));
    // "rain" starts at character 29 and has 4 letters.
    const qv::Range rain { 29, 4 };
    // The storage gets this same marker object, which is why the checks below can compare
    // pointers.
    storage().addAttribute(QXTextMarkerAttributeName, qv::Value(comment), rain);

    QTest::keyClick(window->window(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->inspectorVisible());
    QToolButton* commentButton = panel().buttonForType(QXCommentInspectorType);
    ASSERT_TRUE(commentButton && commentButton->isVisible());
    QTest::mouseClick(commentButton, Qt::LeftButton);
    // The cast checks that the click really switched the panel, since the current inspector is
    // handed out as a general type.
    auto* comments = dynamic_cast<QXCommentInspector*>(panel().currentInspector());
    ASSERT_TRUE(comments);
    ASSERT_EQ(comments->numberOfRows(), 1);
    EXPECT_EQ(comments->commentAtRow(0), comment.ptr());

    // The insertion point in the comment selects its row; the Delete key in the list removes the marker.
    view->setSelectedRange({ rain.location + 1, 0 });
    QCoreApplication::processEvents();
    // Index 30 lies inside the commented word, so row 0 has to be selected although the list
    // itself was not touched.
    EXPECT_EQ(comments->selectedRows(), QList<int> { 0 });
    comments->tableView()->setFocus();
    QTest::keyClick(comments->tableView(), Qt::Key_Delete);
    // No events are processed after the key, so the list has to be up to date as soon as the key
    // has been handled.
    EXPECT_EQ(comments->numberOfRows(), 0);
    // Deleting the comment removes the attribute from the range; the word itself is not part of
    // the deletion.
    EXPECT_TRUE(storage().attribute(QXTextMarkerAttributeName, rain.location).isNull());
    undo();
    // Undo has to put back the same marker object, not a copy.
    EXPECT_EQ(storage().attribute(QXTextMarkerAttributeName, rain.location).objectPointer(), comment.ptr());
    shoot(panel().view(), "comment-inspector");
}

} // namespace
