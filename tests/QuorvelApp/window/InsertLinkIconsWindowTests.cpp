// The Story Element list of the "Insert Link" sheet in the real project window shows every item with the
// icon the sidebar shows for its kind: texts with the text files' icon, characters, plot points, settings
// and section and scene sheets each with their own.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/model/resources/ProjectItemIcons.h"

#include "QVAppKit/editors/editor/links/QVLinkSpanDialogController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include <QComboBox>
#include <QListWidget>

namespace {

class InsertLinkIcons : public windowtest::TextEditorWindowFixture {
protected:
    static QImage picture(const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32); }
};

TEST_F(InsertLinkIcons, EachKindOfItemIsOfferedWithItsOwnIcon)
{
    MainWindowController& window = newProject();
    RDFModel& model = *projectOf(window).model();
    const QList<std::pair<QString, QString>> kinds {
        { QVCharacterClass, QStringLiteral("Ada the Pilot") },
        { QVPlotPointClass, QStringLiteral("The Storm Breaks") },
        { QVSettingClass, QStringLiteral("Lighthouse") },
        { QVSectionSheetClass, QStringLiteral("Part Two Sheet") },
        { QVSceneSheetClass, QStringLiteral("Harbour Scene Sheet") },
    };
    for (const auto& [type, title] : kinds)
        model.createResource(QString(), type)->setTitle(title);
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QTest::keyClicks(view, "See her");
    QCoreApplication::processEvents();
    view->setSelectedRange({ 4, 3 });

    chooseMenuItem(window, QStringLiteral("orderFrontLinkPanel"));
    auto* sheet = dynamic_cast<QVLinkSpanDialogController*>(waitForSheet(window.window()));
    ASSERT_TRUE(sheet);
    // "Link to:" set to Story Element from the keyboard, as a writer may.
    QComboBox& type = *sheet->typeSelector();
    type.setFocus();
    QTest::keyClick(&type, Qt::Key_Home);
    for (int presses = 0; type.currentData().toULongLong() != 1 && presses < type.count(); ++presses)
        QTest::keyClick(&type, Qt::Key_Down);
    ASSERT_EQ(type.currentData().toULongLong(), 1u) << type.currentText().toStdString();
    QCoreApplication::processEvents();
    QListWidget& list = *sheet->elementList();
    ASSERT_TRUE(list.isVisible());

    auto rowTitled = [&](const QString& title) -> QListWidgetItem* {
        const QList<QListWidgetItem*> found = list.findItems(title, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    };
    const ProjectItemIcons& icons = ProjectItemIcons::shared();
    QList<QImage> shown;
    for (const auto& [type, title] : kinds) {
        SCOPED_TRACE(title.toStdString());
        QListWidgetItem* row = rowTitled(title);
        ASSERT_TRUE(row);
        ASSERT_FALSE(icons.iconForType(type).isNull());
        EXPECT_EQ(picture(row->icon()), picture(icons.iconForType(type))) << "the sidebar's icon of the kind";
        shown << picture(row->icon());
    }
    // The project's texts, as the sidebar shows them.
    int textRows = 0;
    for (const auto& note : model.resourcesOfType(QVNoteClass)) {
        QListWidgetItem* text = rowTitled(note->title());
        if (!text)
            continue;
        SCOPED_TRACE(note->title().toStdString());
        EXPECT_EQ(picture(text->icon()), picture(sidebarOf(window).imageForItem(*note)));
        if (++textRows == 1)
            shown << picture(text->icon());
    }
    EXPECT_GE(textRows, 1) << "the new text is offered";
    // Characters, plot points, settings and texts do not look alike.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const bool bothSheets = (i == 3 || i == 4) && (j == 3 || j == 4);
            if (!bothSheets) {
                EXPECT_NE(shown.at(i), shown.at(j)) << i << " and " << j;
            }
        }
    }
    sheet->cancel();
    QCoreApplication::processEvents();
}

} // namespace
