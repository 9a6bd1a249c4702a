// Story sheets exported with the texts of a Novel project, as a writer goes: File ▸ Export…, Files, Rich
// Text, Select All, Next and a folder. Every item becomes a file, and a character's file holds its sheet's
// labels and values, read back by our own RTF reader; the prompts a sheet shows for its empty fields and
// lists are never part of it, in any format.

#include "ExportPanelWindowSupport.h"

#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVRDF/RDFConstants.h"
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
    const QString folder = out.filePath(QStringLiteral("Novel"));
    exportEverything(*window, QStringLiteral("Rich Text (RTF)"), folder);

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

// A character of the Novel with only a name and an age (no description, no development points, no
// picture) and the Protagonist (a description, no points), exported as rich text, plain text and a web
// page: their files hold the names, labels and values, and none of the sheet's grey prompts, nor the
// picture an empty well shows.
TEST_F(ExportSheetsWindowTest, ThePromptsOfEmptyFieldsAndListsAreLeftOutOfEveryFormat)
{
    MainWindowController* window = novelProject();
    ASSERT_TRUE(window);
    const qv::Ref<RDFResource> wren = ProjectItemTypes::of(projectOf(*window)).makeResourceOfType(QVCharacterClass, true);
    wren->setTitle(QStringLiteral("Wren Harrow"));
    wren->setValueForKey(QStringLiteral("forty-one"), QStringLiteral("age"));

    const struct {
        const char* format;
        const char* extension;
        bool rich;
        QString picture; // how a picture shows in the format
    } formats[] = {
        { "Rich Text (RTF)", "rtf", true, QString(QChar(0xFFFC)) },
        { "Plain Text", "txt", false, {} },
        { "Web Page (HTML)", "html", false, QStringLiteral("<img") },
    };
    const QStringList prompts { "No development points yet", "right-click here", "Who is this person", "Name the character" };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.format);
        const QString folder = out.filePath(QString::fromUtf8(format.extension));
        exportEverything(*window, QString::fromUtf8(format.format), folder);
        const auto textOf = [&](const QString& title) {
            const QString path = QStringLiteral("%1/%2.%3").arg(folder, title, QString::fromUtf8(format.extension));
            qv::Result<QByteArray> data = qv::RegularFile::read(path);
            EXPECT_TRUE(data) << path.toStdString() << " among " << QDir(folder).entryList(QDir::Files).join(", ").toStdString();
            if (!data)
                return QString();
            if (!format.rich)
                return QString::fromUtf8(*data);
            qv::Result<QVConverterRegistry::ReadResult> read = QVConverterRegistry::shared().read(QStringLiteral("public.rtf"), *data);
            EXPECT_TRUE(read);
            return read ? read->textStorage->string() : QString();
        };
        const QString wrensFile = textOf(QStringLiteral("Wren Harrow"));
        const QString protagonistsFile = textOf(QStringLiteral("Protagonist"));
        for (const QString& prompt : prompts) {
            EXPECT_FALSE(wrensFile.contains(prompt)) << prompt.toStdString() << " in: " << wrensFile.toStdString();
            EXPECT_FALSE(protagonistsFile.contains(prompt)) << prompt.toStdString() << " in: " << protagonistsFile.toStdString();
        }
        if (!format.picture.isEmpty()) {
            EXPECT_FALSE(wrensFile.contains(format.picture)) << "the empty well's picture in: " << wrensFile.toStdString();
        }
        for (const char* kept : { "Wren Harrow", "Age:", "forty-one", "Development Points" })
            EXPECT_TRUE(wrensFile.contains(QString::fromUtf8(kept))) << kept << " in: " << wrensFile.toStdString();
        EXPECT_TRUE(protagonistsFile.contains(QStringLiteral("Who is your hero, what do they want, and what stands in their way?"))) << protagonistsFile.toStdString();
    }
}

} // namespace
