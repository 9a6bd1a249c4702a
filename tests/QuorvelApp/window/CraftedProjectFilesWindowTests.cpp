// Project files no program of ours wrote (damaged in transit, or crafted to hurt): each opens through
// File ▸ Open as a writer's would, and ends in a clear error or a clean open, without the memory running
// away; afterwards the program goes on working (a new project opens in its window).

#include "CraftedProjectSupport.h"
#include "CraftedStories.h"
#include "CraftedTextSupport.h"
#include "ResidentMemory.h"

#include "platform/foundation/AtomicFile.h"

#include <QDir>

#include <functional>

namespace {

// Opening a small project takes a few tens of megabytes; the crafted stories below are at most a few
// hundred kilobytes, so a bounded reader stays far below this.
constexpr qint64 MostMemoryGrowth = 256 * 1024 * 1024;

const QByteArray RDFHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:x=\"urn:x:\">\n";
const QByteArray RDFTail = "</rdf:RDF>\n";

QByteArray nested(int depth)
{
    return RDFHead + "<rdf:Description rdf:about=\"urn:x:a\"><x:p rdf:parseType=\"Literal\">"
        + QByteArray("<x:e>").repeated(depth) + QByteArray("</x:e>").repeated(depth) + "</x:p></rdf:Description>\n" + RDFTail;
}

QByteArray notUTF8()
{
    return RDFHead + "<rdf:Description rdf:about=\"urn:x:a\"><x:title>caf\xe9 \xff\xfe</x:title></rdf:Description>\n" + RDFTail;
}

// One crafted file in the unpacked project; `opens` says whether the project still opens (a damaged
// story refuses to open with an error that names the trouble in `reason`).
struct CraftedCase {
    const char* name;
    const char* file;
    std::function<QByteArray()> contents;
    bool opens;
    const char* reason;
};

class CraftedProjectFile : public windowtest::CraftedProjectFixture, public ::testing::WithParamInterface<CraftedCase> {
protected:
    // The unpacked project with `file` replaced, packed again as `name`.quorv.
    QString craftedProject(const QString& name, const QString& file, const QByteArray& contents)
    {
        const QString target = QDir(unpacked()).filePath(file);
        EXPECT_TRUE(QFileInfo::exists(target)) << "a saved project holds " << file.toStdString();
        EXPECT_TRUE(qv::AtomicFile::write(target, contents));
        return packedProject(name);
    }
};

TEST_P(CraftedProjectFile, OpensCleanlyOrEndsInAClearErrorAndTheProgramGoesOn)
{
    const CraftedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(unpackSavedProject());
    const QString path = craftedProject(QString::fromUtf8(c.name), QString::fromUtf8(c.file), c.contents());

    const qint64 before = windowtest::residentBytes();
    commands->openURL(QUrl::fromLocalFile(path));
    QCoreApplication::processEvents();
    const qint64 growth = windowtest::residentBytes() - before;
    EXPECT_LT(growth, MostMemoryGrowth) << growth / (1024 * 1024) << " MiB more";

    const QString shown = errors.join(QStringLiteral("\n"));
    if (c.opens) {
        ASSERT_EQ(ProjectWindows::windows().size(), 1) << shown.toStdString();
        EXPECT_TRUE(ProjectWindows::windows().first()->currentEditor());
    } else {
        EXPECT_TRUE(ProjectWindows::windows().isEmpty()) << "a project that could not be read stays closed";
        ASSERT_FALSE(errors.isEmpty()) << "the writer is told why the project did not open";
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.reason))) << shown.toStdString();
        // The parser's own words never reach the writer.
        EXPECT_FALSE(shown.contains(QStringLiteral("XML_PARSE"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("libxml"), Qt::CaseInsensitive)) << shown.toStdString();
    }

    // The program goes on: a new project opens in a window of its own.
    for (MainWindowController* window : ProjectWindows::windows())
        window->window()->close();
    QCoreApplication::processEvents();
    MainWindowController& next = newProject();
    EXPECT_TRUE(next.window()->isVisible());
    EXPECT_TRUE(next.currentEditor());
}

INSTANTIATE_TEST_SUITE_P(Files, CraftedProjectFile,
    ::testing::Values(
        CraftedCase { "StoryNestedDeep", "story.rdf", [] { return nested(100000); }, false, "nested more than 256 levels deep" },
        CraftedCase { "StoryNestedWithinBounds", "story.rdf", [] { return nested(50); }, true, "" },
        CraftedCase { "StoryChainedDeep", "story.rdf", [] { return windowtest::folderChain(100000); }, false, "items are nested more than 20000 levels deep" },
        CraftedCase { "StoryNotUTF8", "story.rdf", notUTF8, false, "UTF-8" },
        CraftedCase { "ContentsNestedDeep", "contents.rdf", [] { return nested(100000); }, true, "" },
        CraftedCase { "WorkspaceNotAList", "settings/current-workspace.plist", [] { return QByteArray("bplist00\xff\xff").repeated(1000); }, true, "" },
        CraftedCase { "WorkspaceNestedDeep", "settings/current-workspace.plist", [] {
                         return QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\">") + QByteArray("<array>").repeated(100000)
                             + QByteArray("</array>").repeated(100000) + "</plist>";
                     },
            true, "" }),
    [](const ::testing::TestParamInfo<CraftedCase>& info) { return std::string(info.param.name); });

} // namespace

// MARK: Texts with crafted style sheets

namespace {

// A text whose named styles no program of ours wrote opens, shows its words in the style its paragraph
// names, takes typing and is saved; opened again, it holds what was typed.
struct CraftedStylesCase {
    const char* name;
    // The office:styles elements added to the text's stored style sheet.
    std::function<QByteArray()> styles;
    // Changes the text's default paragraph style element, given its attributes, when not null.
    const char* defaultStyleAttributes;
    // The style the text's paragraph is put in.
    const char* paragraphStyle;
};

// Paragraph styles "Chain0" … "Chain<count-1>", each but the first under the one before it.
QByteArray chainedStyles(int count)
{
    QByteArray styles;
    for (int i = 0; i < count; ++i) {
        styles += "<style:style style:name=\"Chain" + QByteArray::number(i) + "\" style:family=\"paragraph\"";
        if (i > 0)
            styles += " style:parent-style-name=\"Chain" + QByteArray::number(i - 1) + "\"";
        styles += "/>";
    }
    return styles;
}

class CraftedTextStyles : public windowtest::CraftedTextFixture, public ::testing::WithParamInterface<CraftedStylesCase> {
protected:
    // The text's paragraph put in `style`, `styles` added to office:styles.
    static void craft(QByteArray& contents, const CraftedStylesCase& c)
    {
        ASSERT_TRUE(contents.contains("</office:styles>"));
        contents.replace("</office:styles>", c.styles() + "</office:styles>");
        if (c.defaultStyleAttributes) {
            ASSERT_TRUE(contents.contains("<style:default-style style:family=\"paragraph\""));
            contents.replace("<style:default-style style:family=\"paragraph\"", QByteArray("<style:default-style style:family=\"paragraph\" ") + c.defaultStyleAttributes);
        }
        const qsizetype paragraph = contents.indexOf("<text:p", contents.indexOf("<office:text"));
        ASSERT_GE(paragraph, 0);
        const qsizetype end = contents.indexOf('>', paragraph);
        contents.replace(paragraph, end - paragraph, "<text:p text:style-name=\"" + QByteArray(c.paragraphStyle) + "\"");
    }
    // How many parent styles the style has, counted up to one more than the limit.
    static qsizetype ancestorsOf(const QVStyle& style)
    {
        qsizetype count = 0;
        for (const QVStyle* above = style.parentStyle().get(); above && count <= QVStyle::ParentChainLimit; above = above->parentStyle().get())
            ++count;
        return count;
    }
};

TEST_P(CraftedTextStyles, OpensInItsStyleTakesTypingAndIsSaved)
{
    const CraftedStylesCase& c = GetParam();
    QString title;
    const QString path = projectWithTextChanged([&](QByteArray& contents) { craft(contents, c); }, title);
    ASSERT_FALSE(path.isEmpty());

    const qint64 before = windowtest::residentBytes();
    MainWindowController* opened = openProject(path);
    ASSERT_TRUE(opened);
    qv::TextView* view = showText(*opened, title);
    ASSERT_TRUE(view);
    const qint64 growth = windowtest::residentBytes() - before;
    EXPECT_LT(growth, MostMemoryGrowth) << growth / (1024 * 1024) << " MiB more";
    const QVStyle* style = styleAt(*view->textStorage(), 0);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->styleName(), QString::fromLatin1(c.paragraphStyle));
    EXPECT_LE(ancestorsOf(*style), QVStyle::ParentChainLimit);

    ASSERT_TRUE(typeAfterTheFirstSentence(*opened, title));
    const QString text = textShownOnReopening(closeSavingAndReopen(*opened), title);
    EXPECT_TRUE(text.startsWith("The tide was quiet. Gulls.")) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Texts, CraftedTextStyles,
    ::testing::Values(
        // A chain of a hundred thousand parent styles, the paragraph in the deepest.
        CraftedStylesCase { "AHundredThousandChainedStyles", [] { return chainedStyles(100000); }, nullptr, "Chain99999" },
        // The default style under a style that names no parent, and so would fall back to the default.
        CraftedStylesCase { "DefaultStyleUnderAStyleOfTheFile", [] { return QByteArray("<style:style style:name=\"Above\" style:family=\"paragraph\"/>"); },
            "style:parent-style-name=\"Above\"", "Above" }),
    [](const ::testing::TestParamInfo<CraftedStylesCase>& info) { return std::string(info.param.name); });

} // namespace
