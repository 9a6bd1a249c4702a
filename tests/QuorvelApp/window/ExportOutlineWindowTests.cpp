// File ▸ Export… as an outline and as a Scrivener project, as a user goes: the real File menu, the type
// and format chosen by keyboard, items checked in the panel, Next and the file named in the save panel.
// The OPML is parsed by libxml2 (and xmllint when installed); the package is opened by our own Scrivener
// importer, which must find the same tree of titles.

#include "../export/ExportTestSupport.h"
#include "ExportPanelWindowSupport.h"

#include "QVAppKit/model/documents/QVDocumentController.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/converters/QVConverterRegistry.h"

#include "platform/foundation/RegularFile.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

using namespace windowtest;

namespace {

// The export tests build a project, export it into a temporary directory and read the result back.
// Both describe overloads flatten a tree into lines with two spaces a level, so a parsed XML
// outline and an imported project can each be compared with a plain list of strings.
class ExportOutlineWindowTest : public ExportPanelWindowFixture {
protected:
    QTemporaryDir out;

    // Act One (Opening, Storm) and a loose Epilogue; Act One has a summary.
    void addItems(MainWindowController& window)
    {
        QuorvelDocument& project = projectOf(window);
        // Act One is the one item with a summary and with children, so an export shows an item
        // with a note beside items without, and whether children stay under their folder.
        qv::Ref<RDFResource> act = exporttest::addFolder(project, *projectRoot(window), QStringLiteral("Act One"));
        act->setValueForKey(qv::Value(QStringLiteral("Where it starts")), QStringLiteral("summary"));
        exporttest::addText(project, *act, QStringLiteral("Opening"), QStringLiteral("The sea was calm."));
        exporttest::addText(project, *act, QStringLiteral("Storm"), QStringLiteral("Then it was not."));
        exporttest::addText(project, *projectRoot(window), QStringLiteral("Epilogue"), QStringLiteral("After."));
    }
    // File ▸ Export…, the type and format, the titles checked, Next and the file.
    void exportThroughTheMenu(MainWindowController& window, const QString& type, const QString& format, const QStringList& titles, const QString& path)
    {
        QVExportPanel* panel = openPanel(window);
        // A failed ASSERT leaves this helper but not the calling test, which goes on and then
        // fails at its own checks of the file.
        ASSERT_TRUE(panel);
        choose(*panel->findChild<QComboBox*>(QStringLiteral("exportTypePopup")), type);
        // The format comes after the type because this pop-up's entries depend on the type: OPML
        // belongs to Outline, Scrivener Project to Files.
        choose(*panel->findChild<QComboBox*>(QStringLiteral("formatPopup")), format);
        auto& outline = *panel->findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline"));
        // A checked folder brings its children, so "Act One" alone also exports Opening and Storm.
        // A loose item such as Epilogue has to be named itself.
        for (const QString& title : titles)
            clickCheckBox(outline, rowOf(outline, title));
        EXPECT_FALSE(panel->findChild<QWidget*>(QStringLiteral("unavailableNote"))->isVisible());
        next(*panel);
        answerSavePanel(window.window(), path);
        EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window.window()) == nullptr; }, 5000));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
    static QString attributeOf(xmlNode* node, const char* name)
    {
        // xmlGetProp hands over a string the caller must free, or null when the attribute is
        // missing. A missing attribute becomes a null QString and an empty one an empty, non-null
        // QString; describe relies on that difference and would write "[]" for an empty note.
        xmlChar* value = xmlGetProp(node, BAD_CAST name);
        const QString text = value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
        xmlFree(value);
        return text;
    }
    // The outline as "text[_note]" lines, indented by depth.
    static void describe(xmlNode* parent, int depth, QStringList& lines)
    {
        // Walks the siblings and writes a parent before its children. The whitespace between tags
        // comes through as text nodes, which are skipped. At depth 1 the item Opening gives "
        // Opening".
        for (xmlNode* child = parent->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            const QString note = attributeOf(child, "_note");
            lines.append(QString(depth * 2, u' ') + attributeOf(child, "text") + (note.isNull() ? QString() : u'[' + note + u']'));
            describe(child, depth + 1, lines);
        }
    }
    static void describe(const RDFResource& container, int depth, QStringList& lines)
    {
        for (const qv::Ref<RDFResource>& item : container.items()) {
            lines.append(QString(depth * 2, u' ') + item->title());
            describe(*item, depth + 1, lines);
        }
    }
};

TEST_F(ExportOutlineWindowTest, AnOutlineExportedAsOPMLIsWellFormedWithTheCheckedTree)
{
    MainWindowController& window = newProject();
    addItems(window);
    exportThroughTheMenu(window, QStringLiteral("Outline"), QStringLiteral("OPML"), { "Act One", "Epilogue" }, out.filePath(QStringLiteral("Story.opml")));

    const QByteArray data = qv::RegularFile::read(out.filePath(QStringLiteral("Story.opml"))).value_or(QByteArray());
    // Without a recovery option libxml2 returns null for XML that is not well formed, so the
    // assertion below is the check itself; an unreadable file arrives as empty data and fails
    // there too. The nodes used later belong to this document and must not outlive it.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> parsed(xmlReadMemory(data.constData(), int(data.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc);
    ASSERT_TRUE(parsed) << data.toStdString();
    xmlNode* opml = xmlDocGetRootElement(parsed.get());
    EXPECT_EQ(attributeOf(opml, "version"), QStringLiteral("1.0"));
    EXPECT_TRUE(data.contains("<title>Story</title>")) << data.toStdString();
    // The body is the root's last element, but the last child may be the whitespace before the
    // closing tag, hence the steps backwards to an element.
    xmlNode* body = opml->last;
    while (body && body->type != XML_ELEMENT_NODE)
        body = body->prev;
    ASSERT_TRUE(body);
    QStringList lines;
    describe(body, 0, lines);
    EXPECT_EQ(lines, (QStringList { "Act One[Where it starts]", "  Opening", "  Storm", "Epilogue" }));

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // A skip here does not hide anything: the checks above have run, and a failure among them
    // still counts as a failure.
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed; the outline was parsed by libxml2 only";
    QProcess lint;
    lint.start(xmllint, { QStringLiteral("--noout"), out.filePath(QStringLiteral("Story.opml")) });
    // False also when xmllint could not be started or took more than a minute, so the exit code is
    // read only from a finished run.
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST_F(ExportOutlineWindowTest, AnOutlineExportedAsRichTextHasAHeadingPerItem)
{
    MainWindowController& window = newProject();
    addItems(window);
    exportThroughTheMenu(window, QStringLiteral("Outline"), QStringLiteral("Rich Text (RTF)"), { "Act One" }, out.filePath(QStringLiteral("Story.rtf")));

    qv::Result<QVConverterRegistry::ReadResult> read = QVConverterRegistry::shared().read(QStringLiteral("public.rtf"), qv::RegularFile::read(out.filePath(QStringLiteral("Story.rtf"))).value_or(QByteArray()));
    ASSERT_TRUE(read);
    // Epilogue was not checked and must be missing. The summary follows its heading as a paragraph
    // of its own, and SkipEmptyParts drops the empty piece after a final line break.
    EXPECT_EQ(read->textStorage->string().split(u'\n', Qt::SkipEmptyParts), (QStringList { "Act One", "Where it starts", "Opening", "Storm" }));
}

TEST_F(ExportOutlineWindowTest, AScrivenerProjectReadsBackWithTheSameTree)
{
    MainWindowController& window = newProject();
    addItems(window);
    exportThroughTheMenu(window, QStringLiteral("Files"), QStringLiteral("Scrivener Project"), { "Act One", "Epilogue" }, out.filePath(QStringLiteral("Story.scriv")));
    ASSERT_TRUE(QFileInfo(out.filePath(QStringLiteral("Story.scriv/Story.scrivx"))).isFile());

    qv::Ref<QuorvelDocument> imported = qv::make<QuorvelDocument>();
    qv::Error error;
    ASSERT_TRUE(imported->initWithContentsOfURL(QUrl::fromLocalFile(out.filePath(QStringLiteral("Story.scriv"))), QVScrivenerProjectType, &error)) << error.message().toStdString();
    QStringList lines;
    // The exported items sit in the Research folder, one level deeper than in the project they
    // came from: Act One is at depth 1 with two spaces, Opening at depth 2 with four. Draft stays
    // empty.
    describe(*imported->model()->findResource(QStringLiteral("urn:quorvel:projectItems")), 0, lines);
    // The importer adds its own folder for pictures.
    EXPECT_EQ(lines, (QStringList { "Draft", "Research", "  Act One", "    Opening", "    Storm", "  Epilogue", "Trash", "Images" }));
    imported->close();
}

// The outline type's first page: the format menu offers OPML and rich text, and Next is offered.
TEST_F(ExportOutlineWindowTest, TheOutlinePageOffersItsFormats)
{
    MainWindowController& window = newProject();
    addItems(window);
    QVExportPanel* panel = openPanel(window);
    ASSERT_TRUE(panel);
    choose(*panel->findChild<QComboBox*>(QStringLiteral("exportTypePopup")), QStringLiteral("Outline"));
    auto* format = panel->findChild<QComboBox*>(QStringLiteral("formatPopup"));
    QStringList formats;
    for (int index = 0; index < format->count(); ++index)
        formats.append(format->itemText(index));
    // The whole list is compared, so a further format, a missing one or another order fails.
    EXPECT_EQ(formats, (QStringList { "OPML", "Rich Text (RTF)" }));
    auto& outline = *panel->findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline"));
    clickCheckBox(outline, rowOf(outline, QStringLiteral("Act One")));
    EXPECT_TRUE(panel->nextButton()->isEnabled());
    panel->close();
}

} // namespace
