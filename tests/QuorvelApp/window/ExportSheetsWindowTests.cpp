// Story sheets exported with the texts of a Novel project, as a writer goes: File ▸ Export…, Files, Rich
// Text, Select All, Next and a folder. Every item becomes a file, and a character's file holds its sheet's
// labels and values, read back by our own RTF reader.

#include "ExportPanelWindowSupport.h"

#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/RegularFile.h"

#include <QDir>
#include <QTemporaryDir>

using namespace windowtest;

namespace {

class ExportSheetsWindowTest : public ExportPanelWindowFixture {
protected:
    QTemporaryDir out;
};

TEST_F(ExportSheetsWindowTest, SelectAllInANovelExportsEveryTextAndSheetAsRichText)
{
    MainWindowController* window = novelProject();
    ASSERT_TRUE(window);
    QVExportPanel* panel = openPanel(*window);
    ASSERT_TRUE(panel);
    choose(*panel->findChild<QComboBox*>(QStringLiteral("exportTypePopup")), QStringLiteral("Files"));
    choose(*panel->findChild<QComboBox*>(QStringLiteral("formatPopup")), QStringLiteral("Rich Text (RTF)"));
    for (QPushButton* button : panel->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Select All"))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    const QString folder = out.filePath(QStringLiteral("Novel"));
    ASSERT_TRUE(QDir().mkpath(folder));
    next(*panel);
    answerSavePanel(window->window(), folder);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window->window()) == nullptr; }, 5000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
        (QStringList { "Antagonist.rtf", "Main Setting.rtf", "My Manuscript.rtf", "Protagonist.rtf", "Title Page.rtf" }));
    qv::Result<QByteArray> data = qv::RegularFile::read(folder + QStringLiteral("/Protagonist.rtf"));
    ASSERT_TRUE(data);
    qv::Result<QVConverterRegistry::ReadResult> read = QVConverterRegistry::shared().read(QStringLiteral("public.rtf"), *data);
    ASSERT_TRUE(read);
    const QString text = read->textStorage->string();
    for (const char* expected : { "Name", "Protagonist", "Description", "Who is your hero, what do they want, and what stands in their way?" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in: " << text.toStdString();
}

} // namespace
