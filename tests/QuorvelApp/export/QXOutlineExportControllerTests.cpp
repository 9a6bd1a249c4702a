// Outline export: the styled text form (heading levels, summaries in the body style, the check marks of
// folders and texts, a heading level the style sheet lacks) and the OPML document (its head title, "_note"
// only for summaries, partly checked folders left out), parsed back with libxml2.

#include "EditionExportTestSupport.h"
#include "ExportTestSupport.h"

#include "QuorvelApp/window/export/QXOutlineExportController.h"

#include "QVRDF/RDFNote.h"
#include "QVWP/styles/QVStyle.h"

#include "platform/foundation/RegularFile.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace {

using editiontest::EditionFixture;

// One paragraph of the text form: its text and its style's display name.
struct Paragraph {
    QString text;
    QString style;
    bool operator==(const Paragraph&) const = default;
};

void PrintTo(const Paragraph& paragraph, std::ostream* out)
{
    *out << '"' << paragraph.text.toStdString() << "\" in " << paragraph.style.toStdString();
}

QString attributeOf(xmlNode* node, const char* name)
{
    if (!xmlHasProp(node, BAD_CAST name))
        return {};
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text.isNull() ? QStringLiteral("") : text;
}

// Each "outline" element below the parent as a line: its "text", then its "_note" in brackets when it
// has one, indented two spaces a level.
void describe(xmlNode* parent, int depth, QStringList& lines)
{
    for (xmlNode* child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        EXPECT_STREQ(reinterpret_cast<const char*>(child->name), "outline");
        const QString note = attributeOf(child, "_note");
        lines.append(QString(depth * 2, u' ') + attributeOf(child, "text") + (note.isNull() ? QString() : u'[' + note + u']'));
        describe(child, depth + 1, lines);
    }
}

xmlNode* childNamed(xmlNode* parent, const char* name)
{
    for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST name) == 0)
            return child;
    }
    return nullptr;
}

class OutlineExportTest : public EditionFixture {
protected:
    qv::Ref<QXOutlineExportController> controller = qv::make<QXOutlineExportController>(document.ptr());
    QTemporaryDir out;
    QList<qv::Ref<QXExportItem>> items;

    qv::Ref<RDFResource> folder(RDFResource& container, const QString& title, const QString& summary = {})
    {
        qv::Ref<RDFResource> made = exporttest::addFolder(*document, container, title);
        setSummary(*made, summary);
        return made;
    }
    qv::Ref<RDFResource> text(RDFResource& container, const QString& title, const QString& summary = {})
    {
        qv::Ref<RDFResource> made = exporttest::addText(*document, container, title, title + QStringLiteral(" body."));
        setSummary(*made, summary);
        return made;
    }
    // A heading of a text, shown under it as its outline.
    qv::Ref<RDFResource> heading(RDFResource& note, const QString& title, const QString& summary = {})
    {
        qv::Ref<RDFResource> made = document->model()->createResource(RDFResource::uniqueIDForType(QVSectionClass), QVSectionClass);
        made->setTitle(title);
        setSummary(*made, summary);
        note.addItem(made);
        auto* shown = dynamic_cast<RDFNote*>(&note);
        EXPECT_TRUE(shown);
        if (shown)
            shown->setShowOutline(true);
        return made;
    }
    static void setSummary(RDFResource& resource, const QString& summary)
    {
        if (!summary.isEmpty())
            resource.setValueForKey(qv::Value(summary), QStringLiteral("summary"));
    }
    // The root's export tree, each item checked as `states` says by title (unnamed ones off); a folder
    // named with -1 is partly checked.
    void choose(const QMap<QString, qint64>& states)
    {
        items = ProjectExport::of(*document).rootExportItems();
        const std::function<void(const QList<qv::Ref<QXExportItem>>&)> apply = [&](const QList<qv::Ref<QXExportItem>>& list) {
            for (const qv::Ref<QXExportItem>& item : list) {
                item->setSelectionState(states.value(item->title(), QXExportItem::Off));
                apply(item->children());
            }
        };
        apply(items);
        controller->setExportableItems(items);
    }
    QList<Paragraph> paragraphs()
    {
        qv::Ref<QVStyledTextStorage> outline = controller->textStorageRepresentation();
        QList<Paragraph> found;
        const QString string = outline->string();
        qint64 start = 0;
        while (start < string.size()) {
            qint64 end = string.indexOf(u'\n', start);
            EXPECT_GE(end, start) << "the last paragraph ends with a line feed";
            if (end < 0)
                end = string.size();
            const auto* style = outline->attribute(QVParagraphStyleAttributeName, start).object<QVStyle>();
            found.append({ string.mid(start, end - start), style ? style->displayName() : QString() });
            start = end + 1;
        }
        return found;
    }
    QStringList opml(const QString& fileName, QString* title = nullptr)
    {
        controller->setExportFormatExtension(QStringLiteral("opml"));
        const QString path = out.filePath(fileName);
        qv::Result<void> written = controller->exportToURL(path);
        EXPECT_TRUE(written) << (written ? "" : written.error().message().toStdString());
        const QByteArray data = qv::RegularFile::read(path).value_or(QByteArray());
        std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> parsed(xmlReadMemory(data.constData(), int(data.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc);
        EXPECT_TRUE(parsed) << data.toStdString();
        if (!parsed)
            return {};
        xmlNode* root = xmlDocGetRootElement(parsed.get());
        EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "opml");
        EXPECT_EQ(attributeOf(root, "version"), QStringLiteral("1.0"));
        EXPECT_STREQ(reinterpret_cast<const char*>(parsed->version), "1.0");
        EXPECT_STREQ(reinterpret_cast<const char*>(parsed->encoding), "utf-8");
        if (title) {
            xmlChar* content = xmlNodeGetContent(childNamed(childNamed(root, "head"), "title"));
            *title = QString::fromUtf8(reinterpret_cast<const char*>(content));
            xmlFree(content);
        }
        xmlNode* body = childNamed(root, "body");
        EXPECT_TRUE(body);
        QStringList lines;
        if (body)
            describe(body, 0, lines);
        return lines;
    }
};

// Part (on) > Chapter (on, two headings); Loose (partly: Kept on, Dropped off); Aside (off).
TEST_F(OutlineExportTest, CheckMarksDecideWhatEachFormWrites)
{
    qv::Ref<RDFResource> part = folder(*root, QStringLiteral("Part"), QStringLiteral("The first part"));
    qv::Ref<RDFResource> chapter = text(*part, QStringLiteral("Chapter"));
    heading(*chapter, QStringLiteral("Dawn"), QStringLiteral("They wake."));
    heading(*chapter, QStringLiteral("Dusk"));
    qv::Ref<RDFResource> loose = folder(*root, QStringLiteral("Loose"), QStringLiteral("Odds and ends"));
    text(*loose, QStringLiteral("Kept"), QStringLiteral("Worth keeping"));
    text(*loose, QStringLiteral("Dropped"), QStringLiteral("Not this"));
    text(*root, QStringLiteral("Aside"), QStringLiteral("Never"));
    choose({ { "Part", QXExportItem::On }, { "Chapter", QXExportItem::On }, { "Loose", QXExportItem::Mixed }, { "Kept", QXExportItem::On } });

    // The text form: a partly checked folder gives no heading, but its checked text follows one level
    // below it; headings of a text follow their text, whatever the check marks.
    EXPECT_EQ(paragraphs(), (QList<Paragraph> {
                                { "Part", "Heading 1" },
                                { "The first part", "Body Text" },
                                { "Chapter", "Heading 2" },
                                { "Dawn", "Heading 3" },
                                { "They wake.", "Body Text" },
                                { "Dusk", "Heading 3" },
                                { "Kept", "Heading 2" },
                                { "Worth keeping", "Body Text" },
                            }));

    // OPML: the partly checked folder is missing with all it holds; "_note" only where there is a summary.
    QString title;
    EXPECT_EQ(opml(QStringLiteral("My.Plan.opml"), &title), (QStringList { "Part[The first part]", "  Chapter", "    Dawn[They wake.]", "    Dusk" }));
    EXPECT_EQ(title, QStringLiteral("My.Plan"));
}

TEST_F(OutlineExportTest, TitlesAreCleanedAndEndInOneLineFeed)
{
    const struct {
        QString title;
        QString summary;
        QList<Paragraph> written;
    } cases[] = {
        { "Ends\n", "", { { "Ends", "Heading 1" } } },
        { "Pic\uFFFCture", "A\uFFFC map\n", { { "Picture", "Heading 1" }, { "A map", "Body Text" } } },
        { "", "Untitled yet", { { "", "Heading 1" }, { "Untitled yet", "Body Text" } } },
    };
    for (const auto& test : cases) {
        const RDFResourceList previous = root->items();
        for (const qv::Ref<RDFResource>& item : previous)
            root->removeItem(*item);
        text(*root, test.title, test.summary);
        choose({ { test.title, QXExportItem::On } });
        EXPECT_EQ(paragraphs(), test.written) << test.title.toStdString();
    }
    // In OPML an item without a title has an empty "text", and an attachment character is no character.
    EXPECT_EQ(opml(QStringLiteral("Plan.opml")), (QStringList { "[Untitled yet]" }));
}

// A fourth level with a sheet of "Heading 1" to "Heading 3" makes "Heading 4" from level 3, once.
TEST_F(OutlineExportTest, AFourthLevelMakesItsHeadingStyleOnce)
{
    qv::Ref<RDFResource> one = folder(*root, QStringLiteral("One"));
    qv::Ref<RDFResource> two = folder(*one, QStringLiteral("Two"));
    qv::Ref<RDFResource> three = folder(*two, QStringLiteral("Three"));
    text(*three, QStringLiteral("Four A"));
    text(*three, QStringLiteral("Four B"));
    choose({ { "One", 1 }, { "Two", 1 }, { "Three", 1 }, { "Four A", 1 }, { "Four B", 1 } });
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    sheet->styleForHeaderLevel(3)->setFontSize(15);
    controller->setStylesheet(sheet);
    const qsizetype stylesBefore = sheet->styles().size();

    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(paragraphs(), (QList<Paragraph> { { "One", "Heading 1" }, { "Two", "Heading 2" }, { "Three", "Heading 3" }, { "Four A", "Heading 4" }, { "Four B", "Heading 4" } }));
        EXPECT_EQ(sheet->styles().size(), stylesBefore + 1) << "pass " << pass;
    }
    qv::RefPtr<QVStyle> four = sheet->styleForHeaderLevel(4);
    ASSERT_TRUE(four);
    EXPECT_EQ(four->displayName(), QStringLiteral("Heading 4"));
    EXPECT_EQ(four->styleName(), QVStylesheet::styleNameForDisplayName(QStringLiteral("Heading 4")));
    // Copied from level 3, not from the default paragraph style.
    EXPECT_EQ(four->fontSize(), 15);
    EXPECT_NE(sheet->defaultParagraphStyle()->fontSize(), 15);
}

TEST_F(OutlineExportTest, AnOPMLFileReadsAsXMLAndLandsWhereTheUserChose)
{
    text(*root, QStringLiteral("Fish & <Chips>"), QStringLiteral("\"quoted\" \x01 note"));
    choose({ { "Fish & <Chips>", 1 } });
    // A name without the extension gets it; a link at the destination is replaced, not followed.
    const QString elsewhere = out.filePath(QStringLiteral("elsewhere.txt"));
    projecttest::writeFile(elsewhere, "keep");
    ASSERT_TRUE(QFile::link(elsewhere, out.filePath(QStringLiteral("Plan.opml"))));
    controller->setExportFormatExtension(QStringLiteral("opml"));
    ASSERT_TRUE(controller->exportToURL(out.filePath(QStringLiteral("Plan"))));
    EXPECT_EQ(qv::RegularFile::read(elsewhere).value_or(QByteArray()), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(out.filePath(QStringLiteral("Plan.opml"))).isSymLink());
    EXPECT_EQ(opml(QStringLiteral("Plan.opml")), (QStringList { "Fish & <Chips>[\"quoted\"  note]" }));

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed; the file was parsed by libxml2 only";
    QProcess lint;
    lint.start(xmllint, { QStringLiteral("--noout"), out.filePath(QStringLiteral("Plan.opml")) });
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

} // namespace
