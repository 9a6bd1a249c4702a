// The outline editor driven through the real project window: a folder chosen in the sidebar and shown in
// outline mode from the pane's bar, titles and summaries typed in place with the outline's keys, a label and
// a status set from the outline menu, undone, saved, closed and opened again; the outline printed to PDF;
// the rows sorted by a click on a column header.

#include "OutlineEditorTestSupport.h"

#include "QuorvelApp/editors/outline/QXRatingTableCellView.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/Color.h"
#include "platform/ui/itemviews/Pasteboard.h"

#include <QHeaderView>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

namespace {

using outlinetest::OutlineEditorWindow;

TEST_F(OutlineEditorWindow, TitlesSummariesLabelAndStatusEditedInPlaceSurviveSaveAndReopen)
{
    MainWindowController& window = projectWithFolder();
    QXOutlineController* outline = showFolderOutline(window);
    ASSERT_TRUE(outline);
    qv::OutlineView& view = *outline->outlineView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.window()));
    ASSERT_EQ(outline->numberOfRows(), 2);
    // New items went to the top of the folder: "Closing" is the first row.
    qv::Ref<RDFResource> first = itemTitled("Closing");
    qv::Ref<RDFResource> second = itemTitled("Opening");
    ASSERT_EQ(outline->itemAtRow(0), first.ptr());

    // Return on the selected row renames it: the title is typed over, Return opens the summary below it.
    outline->setSelectedObjects({ first });
    view.setFocus();
    QTest::keyClick(view.viewport(), Qt::Key_Return);
    QXOutlineRowEditor* editor = waitForRowEditor(*outline);
    ASSERT_TRUE(editor);
    QTest::keyClick(editor->titleField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor->titleField(), "Storm");
    QTest::keyClick(editor->titleField(), Qt::Key_Return);
    EXPECT_TRUE(editor->isSummaryVisible());
    EXPECT_EQ(focused(), editor->summaryField()) << "Return in a title goes to its summary";
    EXPECT_EQ(first->valueForKey("summary").toString(), "") << "an empty summary now exists";
    const int heightBefore = view.visualRect(view.itemModel()->indexForObject(first.ptr())).height();
    QTest::keyClicks(editor->summaryField(), "The ship leaves port.");
    QTest::keyClick(editor->summaryField(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor->summaryField(), "A storm rises.");
    QCoreApplication::processEvents();
    EXPECT_GT(view.visualRect(view.itemModel()->indexForObject(first.ptr())).height(), heightBefore) << "the row grows as the summary is typed";

    // Down on the summary's last line goes to the next row's title; Down again on the last row wraps to the first.
    QTest::keyClick(editor->summaryField(), Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(first->title(), "Storm");
    EXPECT_EQ(first->valueForKey("summary").toString(), "The ship leaves port.\nA storm rises.");
    ASSERT_EQ(editedTitle(*outline), "Opening");
    editor = outline->rowDelegate().currentEditor();
    QTest::keyClick(editor->titleField(), Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(editedTitle(*outline), "Storm") << "past the last row the first follows";
    editor = outline->rowDelegate().currentEditor();
    EXPECT_EQ(focused(), editor->titleField());
    // Up from the first row's title wraps to the last row.
    QTest::keyClick(editor->titleField(), Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(editedTitle(*outline), "Opening");

    // Return in the title makes an empty summary; Backspace in it removes the summary altogether.
    editor = outline->rowDelegate().currentEditor();
    QTest::keyClick(editor->titleField(), Qt::Key_End);
    QTest::keyClick(editor->titleField(), Qt::Key_Return);
    ASSERT_TRUE(editor->isSummaryVisible());
    EXPECT_FALSE(second->valueForKey("summary").isNull());
    QTest::keyClick(editor->summaryField(), Qt::Key_Backspace);
    EXPECT_FALSE(editor->isSummaryVisible());
    EXPECT_TRUE(second->valueForKey("summary").isNull()) << "the summary property is gone";
    EXPECT_EQ(focused(), editor->titleField());
    EXPECT_EQ(editor->titleField()->textCursor().position(), QString("Opening").size()) << "the caret is at the end of the title";
    QTest::keyClick(editor->titleField(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(outline->rowDelegate().currentEditor());

    // A label and a status for the first row from the outline menu; the status column appears.
    outline->setSelectedObjects({ first });
    qv::MenuItem* blue = outlineMenuItem(*outline, "setColor", [](qv::MenuItem& item) { return item.tag() == 5; });
    ASSERT_TRUE(blue);
    ASSERT_TRUE(outline->validateMenuItem(*blue));
    blue->trigger();
    const QColor label = dynamic_cast<qv::Color*>(first->valueForKey("color").objectPointer())->toQColor();
    EXPECT_EQ(QXThemeRegistry::currentTheme().tagForThemeColor(label), 5);
    EXPECT_FALSE(outline->shouldShowStatus());
    qv::MenuItem* draft = outlineMenuItem(*outline, "setStatus", [](qv::MenuItem& item) { return item.representedObject().toString() == "2nd Draft"; });
    ASSERT_TRUE(draft);
    draft->trigger();
    EXPECT_EQ(first->valueForKey("status").toString(), "2nd Draft");
    EXPECT_TRUE(outline->shouldShowStatus());
    EXPECT_FALSE(view.isColumnHidden(QXOutlineColumn::StatusIndex));
    EXPECT_FALSE(view.isHeaderHidden()) << "a shown column brings the header";
    EXPECT_TRUE(qv::UserDefaults::standardUserDefaults().boolForKey(QXOutlineControllerShowStatusKey));

    // Undo takes the status back, then the label; redo brings the status again.
    qv::UndoManager& undo = window.quorvelDocument()->undoManager();
    undo.undo();
    EXPECT_TRUE(first->valueForKey("status").isNull());
    undo.undo();
    EXPECT_TRUE(first->valueForKey("color").isNull());
    undo.redo();
    undo.redo();
    EXPECT_EQ(first->valueForKey("status").toString(), "2nd Draft");
    EXPECT_FALSE(first->valueForKey("color").isNull());

    // Saved, closed and opened again: everything is back, and the pane shows the outline again.
    const QString path = scratch.filePath("Outline.quorv");
    qv::Ref<QuorvelDocument> project(*window.quorvelDocument());
    chooseMenuItem(window, "saveDocument");
    answerSavePanel(window.window(), path);
    waitForSave(*project);
    QTest::qWait(100);
    ASSERT_TRUE(QFileInfo::exists(path));
    window.window()->performClose();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ProjectWindows::windows().isEmpty());
    qv::MenuItem recent("Outline", "openRecentDocument");
    recent.setRepresentedObject(path);
    ASSERT_TRUE(commands->tryToPerform("openRecentDocument", &recent));
    ASSERT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
    MainWindowController& reopened = *ProjectWindows::windows().first();
    QCoreApplication::processEvents();
    qv::Ref<RDFResource> part = projectRoot(reopened)->items().first();
    ASSERT_EQ(part->items().size(), 2);
    qv::Ref<RDFResource> storm = part->items().first();
    EXPECT_EQ(storm->title(), "Storm");
    EXPECT_EQ(storm->valueForKey("summary").toString(), "The ship leaves port.\nA storm rises.");
    EXPECT_EQ(storm->valueForKey("status").toString(), "2nd Draft");
    const auto* color = dynamic_cast<qv::Color*>(storm->valueForKey("color").objectPointer());
    ASSERT_TRUE(color);
    EXPECT_EQ(QXThemeRegistry::currentTheme().tagForThemeColor(color->toQColor()), 5);
    EXPECT_TRUE(part->items().at(1)->valueForKey("summary").isNull());
    auto* shown = dynamic_cast<QXOutlineController*>(reopened.currentEditor() ? reopened.currentEditor()->selectedViewController() : nullptr);
    ASSERT_TRUE(shown) << "the pane shows the outline again";
    EXPECT_TRUE(shown->shouldShowStatus());
}

// Rating from the outline menu shows the rating column: each row's rating as stars (empty places as dots),
// at the top of the row beside the title's first line however tall the summary makes the row.
TEST_F(OutlineEditorWindow, TheRatingColumnShowsStarsBesideTheTitlesFirstLine)
{
    MainWindowController& window = projectWithFolder();
    QXOutlineController* outline = showFolderOutline(window);
    ASSERT_TRUE(outline);
    qv::OutlineView& view = *outline->outlineView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.window()));
    qv::Ref<RDFResource> first = itemTitled("Closing");
    qv::Ref<RDFResource> second = itemTitled("Opening");
    first->setValueForKey(qv::Value(qint64(3)), "rating");
    second->setValueForKey(qv::Value(qint64(9)), "rating"); // beyond the scale: five stars
    first->setValueForKey(qv::Value(QStringLiteral("The ship leaves port.\nA storm rises.\nThe mast breaks.\nAll hands below.")), "summary");

    ASSERT_FALSE(outline->shouldShowRating());
    qv::MenuItem* rating = outlineMenuItem(*outline, "toggleShowRating", [](qv::MenuItem&) { return true; });
    ASSERT_TRUE(rating);
    ASSERT_TRUE(outline->validateMenuItem(*rating));
    rating->trigger();
    ASSERT_TRUE(outline->shouldShowRating());
    QCoreApplication::processEvents();

    auto* cell = dynamic_cast<QXRatingTableCellView*>(view.itemDelegateForColumn(QXOutlineColumn::RatingIndex));
    ASSERT_TRUE(cell);
    const QImage picture = view.viewport()->grab().toImage();
    const QColor background = picture.pixelColor(view.visualRect(view.itemModel()->indexForObject(first.ptr()).siblingAtColumn(QXOutlineColumn::RatingIndex)).bottomRight() - QPoint(2, 2));
    // The pixels of the area that differ from the row's background.
    const auto ink = [&](const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qAbs(qGray(picture.pixel(x, y)) - qGray(background.rgb())) > 40;
        return count;
    };
    const auto starsOf = [&](const RDFResource& item) {
        const QRect rect = view.visualRect(view.itemModel()->indexForObject(&item).siblingAtColumn(QXOutlineColumn::RatingIndex));
        int stars = 0;
        for (int place = 0; place < QXRatingTableCellView::MaximumRating; ++place)
            stars += ink(cell->placeRect(rect, place)) > 20;
        return stars;
    };
    EXPECT_EQ(starsOf(*first), 3);
    EXPECT_EQ(starsOf(*second), 5);

    const QRect row = view.visualRect(view.itemModel()->indexForObject(first.ptr()).siblingAtColumn(QXOutlineColumn::RatingIndex));
    const QRect star = cell->placeRect(row, 0);
    const int lineHeight = QFontMetrics(outline->rowDelegate().titleFont()).lineSpacing();
    EXPECT_GT(row.height(), 3 * lineHeight) << "the summary makes the row tall";
    EXPECT_GE(star.top(), row.top() + 3);
    EXPECT_LE(star.bottom(), row.top() + 3 + lineHeight) << "the stars stand beside the title's first line";
    EXPECT_EQ(ink(QRect(row.left(), star.bottom() + 2, row.width(), row.bottom() - star.bottom() - 3)), 0) << "nothing drawn below them";
}

TEST_F(OutlineEditorWindow, ReturnWithSummariesHiddenEndsEditingAndRenamingSelectsADefaultName)
{
    MainWindowController& window = projectWithFolder();
    QXOutlineController* outline = showFolderOutline(window);
    ASSERT_TRUE(outline);
    outline->setShouldShowSummary(false);
    qv::Ref<RDFResource> opening = itemTitled("Opening");

    // A new item from Ctrl+Return (nothing selected: into the folder) arrives with its default name
    // selected: typing replaces it.
    outline->setSelectedObjects({});
    outline->outlineView()->setFocus();
    QTest::keyClick(outline->outlineView()->viewport(), Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(folder->items().size(), 3) << projectRoot(window)->items().size() << " rows " << outline->numberOfRows() << " sel " << outline->selectedObjects().size();
    outline->renameOutlineItem();
    QXOutlineRowEditor* editor = waitForRowEditor(*outline);
    ASSERT_TRUE(editor);
    const QString name = editor->titleField()->toPlainText();
    ASSERT_TRUE(name.startsWith("Untitled")) << name.toStdString();
    EXPECT_EQ(editor->titleField()->textCursor().selectedText(), name);
    QTest::keyClicks(editor->titleField(), "Interlude");
    // With summaries hidden, Return ends the editing.
    QTest::keyClick(editor->titleField(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(outline->rowDelegate().currentEditor());
    QStringList titles;
    for (const auto& item : folder->items())
        titles << item->title();
    EXPECT_TRUE(titles.contains("Interlude")) << titles.join(",").toStdString();

    // Renaming a row with another title puts the caret at the end of the text.
    outline->setSelectedObjects({ opening });
    outline->renameOutlineItem();
    editor = waitForRowEditor(*outline);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->titleField()->textCursor().hasSelection());
    EXPECT_EQ(editor->titleField()->textCursor().position(), QString("Opening").size());

    // Ctrl+Down opens the selected item in the pane.
    QTest::keyClick(editor->titleField(), Qt::Key_Escape);
    outline->setSelectedObjects({ opening });
    outline->outlineView()->setFocus();
    QTest::keyClick(outline->outlineView()->viewport(), Qt::Key_Down, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(QXHistoryViewController::baseURLForURL(window.currentEditor()->currentURL()), QXHistoryViewController::baseURLForURL(opening->URL()));
}

TEST_F(OutlineEditorWindow, PrintedOutlineHoldsEveryTitleAndSummary)
{
    MainWindowController& window = projectWithFolder();
    QXOutlineController* outline = showFolderOutline(window);
    ASSERT_TRUE(outline);
    qv::Ref<RDFResource> opening = itemTitled("Opening");
    opening->setValueForKey(QStringLiteral("The crew gathers at dawn."), "summary");
    const QString pdf = scratch.filePath("outline.pdf");
    ASSERT_TRUE(outline->printToPDF(pdf));
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QProcess process;
    process.start(pdftotext, { pdf, "-" });
    ASSERT_TRUE(process.waitForFinished(10000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    const qsizetype first = text.indexOf("Closing");
    const qsizetype second = text.indexOf("Opening");
    const qsizetype summary = text.indexOf("The crew gathers at dawn.");
    EXPECT_GE(first, 0) << text.toStdString();
    EXPECT_GT(second, first) << "the items in outline order";
    EXPECT_GT(summary, second) << "the summary follows its title";
    EXPECT_TRUE(text.contains("Part One")) << "the job's title heads the page";
}

TEST_F(OutlineEditorWindow, ClickedColumnHeadersSortTheRowsAndDropsWaitForTheModelsOrder)
{
    MainWindowController& window = projectWithFolder();
    QXOutlineController* outline = showFolderOutline(window);
    ASSERT_TRUE(outline);
    qv::OutlineView& view = *outline->outlineView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.window()));
    itemTitled("Closing")->setValueForKey(QStringLiteral("Final Draft"), "status");
    itemTitled("Opening")->setValueForKey(QStringLiteral("2nd Draft"), "status");
    outline->toggleShowStatus();
    QCoreApplication::processEvents();
    QHeaderView& header = *view.header();
    ASSERT_TRUE(header.isVisible()) << "a shown column brings the header";
    const auto rowTitles = [&] {
        QStringList titles;
        for (int row = 0; row < outline->numberOfRows(); ++row)
            titles << outline->itemAtRow(row)->title();
        return titles;
    };
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(header.sectionViewportPosition(column) + 8, header.height() / 2));
        QCoreApplication::processEvents();
    };
    // A drag of the first row, as the outline itself writes it.
    std::unique_ptr<QMimeData> drag(view.model()->mimeData({ view.model()->index(0, 0) }));
    ASSERT_TRUE(drag);
    qv::Pasteboard pasteboard(drag.get());
    const QStringList modelOrder { "Closing", "Opening" };
    ASSERT_EQ(rowTitles(), modelOrder);
    ASSERT_NE(outline->validateDrop(pasteboard, folder.get(), 2), QXDragOperation::None);

    // Status ascending, descending, then the model's order again.
    const int status = QXOutlineColumn::StatusIndex;
    struct Step {
        int column;
        qint64 order;
        QStringList rows;
    };
    const Step steps[] = {
        { status, 1, { "Opening", "Closing" } },
        { status, -1, { "Closing", "Opening" } },
        { status, 0, modelOrder },
        { QXOutlineColumn::TitleAndSummaryIndex, 1, { "Closing", "Opening" } },
        { QXOutlineColumn::TitleAndSummaryIndex, -1, { "Opening", "Closing" } },
    };
    for (const Step& step : steps) {
        clickHeader(step.column);
        EXPECT_EQ(outline->currentSortOrder(), step.order) << step.column;
        EXPECT_EQ(rowTitles(), step.rows) << step.column << " " << step.order;
        EXPECT_EQ(header.isSortIndicatorShown(), step.order != 0);
        // While sorted the rows do not show where an item would land: no drop.
        EXPECT_EQ(outline->validateDrop(pasteboard, folder.get(), 2) == QXDragOperation::None, step.order != 0) << step.column << " " << step.order;
    }
    EXPECT_EQ(windowtest::titlesOf(folder->items()), modelOrder) << "sorting shows, it never moves items";
}

} // namespace

namespace {

// Ctrl with Delete, Backspace, Return or Enter is a key equivalent, never the outline's delete or enter:
// Ctrl+Delete trashes nothing, Ctrl+Return adds a new item (its equivalent) instead of renaming the
// selected row; the same keys without Ctrl rename and trash the selected row.
TEST_F(OutlineEditorWindow, CtrlDeleteAndCtrlReturnNeverReachTheOutlinesDeleteAndEnter)
{
    MainWindowController& window = projectWithFolder();
    QXOutlineController* outline = showFolderOutline(window);
    ASSERT_TRUE(outline);
    QXOutlineView* view = outline->editorOutlineView();
    ASSERT_TRUE(view) << "the outline editor's view is a QXOutlineView";
    EXPECT_EQ(view->outlineDelegate(), outline);
    qv::Ref<RDFResource> opening = itemTitled("Opening");
    const auto selectOpening = [&] {
        outline->rowDelegate().endEditing(false);
        outline->setSelectedObjects({ opening });
        view->setFocus();
        QCoreApplication::processEvents();
    };
    const auto name = [](Qt::Key key) { return "Ctrl+" + QKeySequence(key).toString().toStdString(); };

    for (const Qt::Key key : { Qt::Key_Delete, Qt::Key_Backspace }) {
        selectOpening();
        QTest::keyClick(view->viewport(), key, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(folder->items().size(), 2) << name(key) << " trashed a row";
        EXPECT_FALSE(outline->rowDelegate().currentEditor()) << name(key);
    }
    qsizetype items = folder->items().size();
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        selectOpening();
        QTest::keyClick(view->viewport(), key, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(folder->items().size(), ++items) << name(key) << " adds an item";
        const RDFResourceList selected = outline->selectedObjects();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_NE(selected.first().ptr(), opening.ptr()) << name(key) << " selects the new item, not the row it was on";
        EXPECT_EQ(opening->title(), "Opening");
    }

    selectOpening();
    QTest::keyClick(view->viewport(), Qt::Key_Return);
    EXPECT_TRUE(waitForRowEditor(*outline)) << "Return renames the selected row";
    EXPECT_EQ(editedTitle(*outline), "Opening");
    selectOpening();
    QTest::keyClick(view->viewport(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(folder->items().size(), items - 1) << "Delete trashes the selected row";
    for (const auto& item : folder->items())
        EXPECT_NE(item.ptr(), opening.ptr()) << "\"Opening\" went to the trash";
}

// Leaf rows show the disabled bullet beside their title's first line; a theme grid colour draws a line
// under each row on plain rows, not on alternating ones.
TEST_F(OutlineEditorWindow, LeafRowsShowBulletsAndTheThemesGridColourDrawsRowLines)
{
    QXTheme& theme = QXThemeRegistry::currentTheme();
    const QColor gridBefore = theme.outlineGridColor();
    const QColor grid(0xd0, 0x10, 0x20);
    theme.setOutlineGridColor(grid);
    MainWindowController& window = projectWithFolder();
    QXOutlineController* outline = showFolderOutline(window);
    ASSERT_TRUE(outline);
    QXOutlineView* view = outline->editorOutlineView();
    ASSERT_TRUE(view);
    outline->setBackgroundMode(0);
    QCoreApplication::processEvents();

    const QModelIndex opening = view->itemModel()->indexForObject(itemTitled("Opening").ptr());
    const QRect bullet = view->leafBulletFrame(opening);
    const QRect cell = view->visualRect(opening);
    ASSERT_FALSE(bullet.isEmpty()) << "a leaf row has a bullet";
    EXPECT_EQ(bullet.width(), QXOutlineView::LeafBulletWidth);
    EXPECT_EQ(bullet.right(), cell.left()) << "the bullet ends one point inside the title cell";
    EXPECT_EQ(bullet.top(), cell.top() + QXOutlineRowDelegate::Margin) << "beside the title's first line";
    EXPECT_LT(bullet.bottom(), cell.bottom());

    QImage shown = view->viewport()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(bullet.center()), view->palette().color(QPalette::Disabled, QPalette::Text)) << "the bullet is drawn disabled";
    const QPoint underRow(view->viewport()->width() / 2, cell.bottom());
    EXPECT_EQ(shown.pixelColor(underRow), grid) << "the grid line under the row";

    outline->setBackgroundMode(1);
    QCoreApplication::processEvents();
    shown = view->viewport()->grab().toImage();
    EXPECT_NE(shown.pixelColor(underRow), grid) << "no grid on alternating rows";
    outline->setBackgroundMode(0);
    theme.setOutlineGridColor(gridBefore);
    QCoreApplication::processEvents();
    EXPECT_NE(view->viewport()->grab().toImage().pixelColor(underRow), grid) << "no grid without a theme colour";
    if (const char* shots = std::getenv("QV_WIDGET_SHOTS")) {
        theme.setOutlineGridColor(grid);
        QCoreApplication::processEvents();
        window.window()->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/outline-editor.png"));
        theme.setOutlineGridColor(gridBefore);
    }
}

} // namespace
