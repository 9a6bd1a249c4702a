// A script brought in through Project ▸ Import Files… and sent out again through File ▸ Export…, as a
// writer moves a script between programs: what the file said comes back as it said it. A forced scene
// heading keeps the case it was written in, a note keeps its lines, and the paragraph that frames an FDX
// dual-dialogue group is no paragraph of the script, neither in the project nor in what is exported.

#include "ImportPanelWindowSupport.h"
#include "../window/ExportPanelWindowSupport.h"

#include "QuorvelApp/model/export/QVExportFormats.h"

#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/converters/fountain/QXFountainScript.h"

#include <QTemporaryDir>

namespace {

class ScreenplayRoundTripWindow : public windowtest::ExportPanelWindowFixture, protected windowtest::ImportPanelSteps {
protected:
    // The file written to a drafts folder and imported into a new project from the real menu; the item's
    // title.
    QString importFile(MainWindowController& window, const QString& name, const QByteArray& contents)
    {
        const QString folder = scratch.filePath(QStringLiteral("drafts"));
        QDir().mkpath(folder);
        projecttest::writeFile(folder + u'/' + name, contents);
        QFileDialog* panel = openImportPanel(window, folder);
        EXPECT_TRUE(panel);
        const QString title = QFileInfo(name).completeBaseName();
        if (panel)
            importNames(projectOf(window), *panel, { name }, { title });
        return title;
    }
    // The item exported alone in the format of that extension; the file's contents.
    QByteArray exportItem(MainWindowController& window, const QString& title, const QString& extension)
    {
        const QString path = out.filePath(title + u'.' + extension);
        exportThroughTheMenu(window, { title }, QVExportFormats::formatTypeForExtension(extension), path);
        return contentsOf(path);
    }
    static QStringList paragraphs(const QString& text)
    {
        QStringList lines = text.split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QTemporaryDir out;
};

TEST_F(ScreenplayRoundTripWindow, AForcedSceneHeadingKeepsTheCaseItWasWrittenIn)
{
    MainWindowController& window = newProject();
    const QString title = importFile(window, QStringLiteral("rooftop.fountain"), "The city sleeps.\n\n.forced header\n\nWind.\n\nINT. HALL - DAY\n\nQuiet.\n");
    EXPECT_EQ(paragraphs(textOfItem(projectOf(window), title)), (QStringList { "The city sleeps.", "forced header", "Wind.", "INT. HALL - DAY", "Quiet." }));

    const QString written = QString::fromUtf8(exportItem(window, title, QStringLiteral("fountain")));
    EXPECT_TRUE(written.contains(QStringLiteral("\n.forced header\n"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("\nINT. HALL - DAY\n"))) << written.toStdString();
}

TEST_F(ScreenplayRoundTripWindow, ANoteOfTwoLinesKeepsItsLines)
{
    MainWindowController& window = newProject();
    const QString title = importFile(window, QStringLiteral("notes.fountain"),
        "She waits.\n\n[[first line\nsecond line]]\n\nHe comes [[late\nas always]] at last.\n\nINT. HALL - DAY\n\n[[check the\nlocation]]\n");

    const QString written = QString::fromUtf8(exportItem(window, title, QStringLiteral("fountain")));
    for (const char* note : { "\n[[first line\nsecond line]]\n", "[[late\nas always]]", "\n[[check the\nlocation]]\n" })
        EXPECT_TRUE(written.contains(QString::fromUtf8(note))) << note << " in:\n"
                                                               << written.toStdString();
    QStringList notes;
    for (const QXFountainElement& element : QXFountainScript::parse(written).elements) {
        if (element.type == QXFountainElement::Comment)
            notes.append(element.text);
    }
    EXPECT_EQ(notes, (QStringList { "first line\nsecond line", "check the\nlocation" })) << written.toStdString();
}

TEST_F(ScreenplayRoundTripWindow, ADualDialogueGroupAddsNoParagraphOfItsFrame)
{
    MainWindowController& window = newProject();
    const QString title = importFile(window, QStringLiteral("duel.fdx"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\" Version=\"1\"><Content>"
        "<Paragraph Type=\"Scene Heading\"><Text>EXT. FARM - DAY</Text></Paragraph>"
        "<Paragraph Type=\"Action\"><Text>They face each other.</Text></Paragraph>"
        "<Paragraph Type=\"General\"><DualDialogue>"
        "<Paragraph Type=\"Character\"><Text>MARY</Text></Paragraph><Paragraph Type=\"Dialogue\"><Text>But Daddy--</Text></Paragraph>"
        "<Paragraph Type=\"Character\"><Text>LOUIS</Text></Paragraph><Paragraph Type=\"Dialogue\"><Text>I said get!</Text></Paragraph>"
        "</DualDialogue></Paragraph>"
        "<Paragraph Type=\"Action\"><Text>Mary runs.</Text></Paragraph></Content></FinalDraft>\n");
    const QStringList script { "EXT. FARM - DAY", "They face each other.", "MARY", "But Daddy--", "LOUIS", "I said get!", "Mary runs." };
    EXPECT_EQ(paragraphs(textOfItem(projectOf(window), title)), script);

    // As Fountain: the script's elements and no empty action where the frame was.
    const QString fountain = QString::fromUtf8(exportItem(window, title, QStringLiteral("fountain")));
    QStringList elements;
    for (const QXFountainElement& element : QXFountainScript::parse(fountain).elements)
        elements.append(element.text);
    EXPECT_EQ(elements, script) << fountain.toStdString();

    // As FDX: read back as the same script.
    const QByteArray fdx = exportItem(window, title, QStringLiteral("fdx"));
    qv::Result<QVConverterRegistry::ReadResult> read = QVConverterRegistry::shared().read(QStringLiteral("com.finaldraft.fdx"), fdx);
    ASSERT_TRUE(read);
    EXPECT_EQ(paragraphs(read->textStorage->string()), script) << fdx.toStdString();
}

} // namespace
