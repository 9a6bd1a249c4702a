// Project files no program of ours wrote (damaged in transit, or crafted to hurt): each opens through
// File ▸ Open as a writer's would, and ends in a clear error or a clean open, without the memory running
// away; afterwards the program goes on working (a new project opens in its window).

#include "CraftedProjectSupport.h"
#include "CraftedStories.h"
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
