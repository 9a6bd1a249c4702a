// The PDF edition's "contents.json", roles, page sizes and page boxes.

#include "PDFEditionTestSupport.h"

#include "QuorvelApp/model/pdfbook/QXPDFEditionItem.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionTextRenderer.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include <sys/stat.h>
#include <unistd.h>

// Pins down how an edition turns a JSON dictionary into items, page layout and rectangles, and how
// it writes them back. Tests that need files open an edition on a folder of a
// PDFEditionTestProject, then read its getters, save to the same folder and parse what was
// written. Geometry tests set or load page size, margins and bleed, then compare the boxes
// computed for a zero-based page number. The last test edits through the undoable setters and
// steps back with the project's undo manager, so state set early in it carries into later checks.
TEST(PDFEditionRolesTest, TwentyThreeRolesInBookOrderWhoseLabelsMapBack)
{
    const QStringList& roles = QXPDFEditionRoles::preferredBookOrder();
    // An assertion that stops the test, because first() and last() below need a list that is not
    // empty.
    ASSERT_EQ(roles.size(), 23);
    EXPECT_EQ(roles.first(), QStringLiteral("half-title-page"));
    EXPECT_EQ(roles.indexOf(QStringLiteral("toc")), 5);
    EXPECT_EQ(roles.indexOf(QStringLiteral("text")), 15);
    EXPECT_EQ(roles.last(), QStringLiteral("index"));
    const auto labels = QXPDFEditionRoles::localizedRolesByRoles();
    const auto back = QXPDFEditionRoles::rolesByLocalizedRoles();
    EXPECT_EQ(labels.value(QStringLiteral("toc")), QStringLiteral("Table of Contents"));
    EXPECT_EQ(labels.value(QStringLiteral("second-half-title-page")), QStringLiteral("Second Half Title"));
    // The round trip also shows that the labels are distinct. If two roles shared a label, the
    // reverse map could return only one of them, and the other would fail here.
    for (const QString& role : roles)
        EXPECT_EQ(back.value(labels.value(role)), role) << role.toStdString();
    // The offered labels follow the order of the roles: position 15 is "text" in the role list and
    // "Book Text" here.
    const QStringList offered = qv::make<QXPDFEdition>()->availableLocalizedRoles();
    ASSERT_EQ(offered.size(), 23);
    EXPECT_EQ(offered.first(), QStringLiteral("Book Half Title"));
    EXPECT_EQ(offered[15], QStringLiteral("Book Text"));
}

TEST(PDFEditionPageSizesTest, DefaultsAndTemplateSizes)
{
    // A null name means that the size has no stored name, which is compared as nullopt and not as
    // an empty string.
    const struct {
        double width, height;
        const char* name;
    } expected[] = { { 360, 576, nullptr }, { 432, 648, nullptr }, { 576, 720, nullptr }, { 612, 792, "US Letter" }, { 595.28, 841.89, "A4" } };
    const auto defaults = QXPDFEdition::defaultPreferredPageSizes();
    ASSERT_EQ(defaults.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(defaults[i]->pageSize(), QSizeF(expected[i].width, expected[i].height)) << i;
        EXPECT_EQ(defaults[i]->storedDisplayName(), expected[i].name ? std::optional<QString>(QString::fromLatin1(expected[i].name)) : std::nullopt) << i;
    }

    // A template's sizes replace the defaults; one without "pageSize" reads as 576 x 792. The layout's
    // size picks its entry; a size no entry has is one extra entry at the end.
    PDFEditionTestProject project;
    qv::Ref<QXPDFEdition> edition = project.openEdition(project.folderURL(QStringLiteral("books/B")),
        R"({"format": "PDF", "pageLayout": {"pageSize": "{500, 700}"},
            "template": {"preferredPageSizes": [{"pageSize": "{432, 648}", "displayName": "Trade"}, {"displayName": "Tall"}]}})");
    const auto sizes = edition->preferredPageSizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[0]->displayName(), QStringLiteral("Trade"));
    EXPECT_EQ(sizes[1]->pageSize(), QSizeF(576, 792));
    // 500 x 700 matches neither 432 x 648 nor the 576 x 792 that "Tall" falls back to, so the list
    // grows from two entries to three.
    const auto available = edition->availablePageSizes();
    ASSERT_EQ(available.size(), 3);
    EXPECT_EQ(available[2]->pageSize(), QSizeF(500, 700));
    EXPECT_FALSE(available[2]->storedDisplayName().has_value());
    // The extra entry has no stored name, so its display name falls back to the description of its
    // size. A list showing display names therefore has no blank row for it.
    EXPECT_EQ(available[2]->displayName(), available[2]->pageSizeDescription());
    EXPECT_FALSE(available[2]->displayName().isEmpty());

    // With no template the five defaults apply. 612 x 792 equals the fourth of them, so the layout
    // takes that entry's name and the count stays at five.
    qv::Ref<QXPDFEdition> matching = project.openEdition(project.folderURL(QStringLiteral("books/C")), R"({"pageLayout": {"pageSize": "{612, 792}"}})");
    EXPECT_EQ(matching->currentPageSpec()->displayName(), QStringLiteral("US Letter"));
    EXPECT_EQ(matching->availablePageSizes().size(), 5);
}

TEST(PDFEditionPageSizesTest, SpecificationDictionaryKeepsSizeAndNameButNotMargins)
{
    QXPageSpecification named(QSizeF(432, 648), QStringLiteral("Trade"), QXEdgeInsets { 18, 18, 18, 18 });
    const qv::ValueDictionary stored = named.dictionaryRepresentation();
    // Comparing the whole dictionary also proves that no key for the margins is written, which is
    // why they come back as zero below.
    EXPECT_EQ(stored, (qv::ValueDictionary { { QStringLiteral("pageSize"), QStringLiteral("{432, 648}") }, { QStringLiteral("displayName"), QStringLiteral("Trade") } }));
    qv::Ref<QXPageSpecification> back = QXPageSpecification::createWithDictionary(stored);
    EXPECT_EQ(back->pageSize(), QSizeF(432, 648));
    EXPECT_EQ(back->displayName(), QStringLiteral("Trade"));
    EXPECT_EQ(back->unprintableMargins(), QXEdgeInsets());
    // Without a name the key is left out altogether, so that a nameless size stays distinct from
    // one whose name is empty.
    EXPECT_FALSE(QXPageSpecification(QSizeF(1, 2), std::nullopt).dictionaryRepresentation().contains(QStringLiteral("displayName")));
}

TEST(PDFEditionGeometryTest, InsetsForm)
{
    // Four parts are needed, or the result is all zeros. Given four, each is read by itself: "x"
    // gives 0 without spoiling its neighbours, and "4pt" gives its leading 4.
    const struct {
        const char* text;
        QXEdgeInsets insets;
    } cases[] = {
        { "{72,54,72,54.5}", { 72, 54, 72, 54.5 } },
        { "{0,0,0,0}", {} },
        { "{1,2,3}", {} }, // three parts
        { "{1,2}", {} }, // five characters
        { "", {} },
        { "{x,2,3.25,4pt}", { 0, 2, 3.25, 4 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QXEdgeInsetsForms::edgeInsetsFromString(QString::fromLatin1(c.text)), c.insets) << c.text;
    EXPECT_EQ(QXEdgeInsetsForms::stringFromEdgeInsets({ 72, 54, 72, 54.5 }), QStringLiteral("{72,54,72,54.5}"));
    // Writing rounds to three decimals and drops trailing zeros, so 1.23456 becomes 1.235 and
    // finer values do not survive a save.
    EXPECT_EQ(QXEdgeInsetsForms::stringFromEdgeInsets({ 1.23456, 0, 0, 9 }), QStringLiteral("{1.235,0,0,9}"));
}

TEST(PDFEditionGeometryTest, MediaAndTrimBoxes)
{
    // Insets are in the order top, left, bottom, right, and y grows upwards from the bottom edge.
    // For { 0, 9, 4, 3 } the media box is 432 + 9 + 3 = 444 wide and 648 + 0 + 4 = 652 high, and
    // the trim box starts at (9, 4). With mirrored pages, page 0 swaps left and right, so its trim
    // box starts at x = 3, while page 1 uses the insets as stored.
    const struct {
        QXEdgeInsets bleed;
        bool mirrored;
        quint64 page;
        QRectF media, trim;
    } cases[] = {
        { { 9, 9, 9, 9 }, false, 0, { 0, 0, 450, 666 }, { 9, 9, 432, 648 } },
        { { 9, 9, 9, 9 }, false, 7, { 0, 0, 450, 666 }, { 9, 9, 432, 648 } },
        { { 0, 9, 4, 3 }, true, 0, { 0, 0, 444, 652 }, { 3, 4, 432, 648 } },
        { { 0, 9, 4, 3 }, true, 1, { 0, 0, 444, 652 }, { 9, 4, 432, 648 } },
        { { 0, 9, 4, 3 }, false, 0, { 0, 0, 444, 652 }, { 9, 4, 432, 648 } },
    };
    for (const auto& c : cases) {
        qv::Ref<QXPDFEdition> edition = qv::make<QXPDFEdition>();
        edition->pageLayout()->setPageSize(QSizeF(432, 648));
        edition->pageLayout()->setShouldMirrorPages(c.mirrored);
        edition->setPageBleed(c.bleed);
        // Mirrored bleed only renames the sides.
        edition->setMirrorPageBleed(!c.mirrored);
        EXPECT_EQ(edition->mediaBoxForPage(c.page), c.media) << c.page;
        EXPECT_EQ(edition->trimBoxForPage(c.page), c.trim) << c.page;
    }
}

TEST(PDFEditionGeometryTest, PageFramesLieInsideTheTrimBox)
{
    PDFEditionTestProject project;
    qv::Ref<QXPDFEdition> edition = project.openEdition(project.folderURL(QStringLiteral("books/B")),
        R"({"pageLayout": {"pageSize": "{432, 648}", "margins": "{72,54,90,36}", "headerSpacing": 36, "footerSpacing": 45,
            "mirrorPages": "true", "bleed": "{9,9,9,9}"}})");
    // The margins are top 72, left 54, bottom 90 and right 36. Page 0 is mirrored, so 36 applies
    // on its left and 54 on its right, and the 9 of bleed shifts every frame away from the media
    // box's origin.
    const QXPDFEdition::PageFrames right = edition->pageFramesForPage(0);
    EXPECT_EQ(right.mediaBox, QRectF(0, 0, 450, 666));
    // The first page is a right-hand page: its left edge is the inside one.
    EXPECT_EQ(right.bodyRect, QRectF(9 + 36, 9 + 90, 432 - 54 - 36, 648 - 72 - 90));
    // The header fills the top margin from the body's upper edge, at 585, to headerSpacing below
    // the trim edge: 657 - 36 = 621, hence a height of 36.
    EXPECT_EQ(right.headerRect, QRectF(9 + 36, 9 + 648 - 72, 342, 72 - 36));
    // The footer mirrors this at the bottom: it starts footerSpacing above the trim edge, at 9 +
    // 45 = 54, and ends where the body begins, at 99.
    EXPECT_EQ(right.footerRect, QRectF(9 + 36, 9 + 45, 342, 90 - 45));
    // The second page uses the margins as stored, so its body starts 54 in from the trim edge
    // instead of 36.
    EXPECT_EQ(edition->pageFramesForPage(1).bodyRect.left(), 9 + 54);
}

TEST(PDFEditionContentsTest, SavingKeepsUnknownKeysAndWritesTheFullLayout)
{
    PDFEditionTestProject project;
    qv::Ref<RDFResource> chapter = project.addText(QStringLiteral("Chapter One.xml"));
    const QUrl folder = project.folderURL(QStringLiteral("books/Novel"));
    qv::Ref<QXPDFEdition> edition = project.openEdition(folder,
        R"({"format": "PDF", "title": "Dawn", "futureField": {"kept": [1, 2]},
            "template": {"uuid": "U", "title": "Basic", "preview": "preview.pdf"},
            "files": [{"path": "../../Chapter One.xml", "title": "Old"}, {"path": "../../Gone.xml", "title": "Lost"}]})");
    // The book names no "document" yet, so the template's preview stands in for the built PDF.
    EXPECT_EQ(edition->pdfDocumentURL(), project.fileURL(QStringLiteral("books/Novel/preview.pdf")));
    const auto& items = edition->items();
    ASSERT_EQ(items.size(), 2);
    // The pointers are compared because the item must share the project's own resource. A copy
    // would not see the title change made below.
    EXPECT_EQ(items[0]->resource().get(), chapter.ptr());
    // A path that leads to no file still yields an item without a resource. Dropping it would lose
    // the entry at the next save.
    EXPECT_FALSE(items[1]->resource());
    // The item follows its file's title.
    chapter->setTitle(QStringLiteral("Chapter One"));
    EXPECT_EQ(items[0]->title(), QStringLiteral("Chapter One"));

    // The pages must be set before saving, because the save writes them to a file named after the
    // title and records that name under "document".
    edition->setPdfData(QByteArray("%PDF-1.4 book"));
    ASSERT_TRUE(edition->writeToURL(folder).has_value());
    const qv::ValueDictionary written = project.writtenContents(folder);
    EXPECT_EQ(written.value(QStringLiteral("futureField")), edition->contents().value(QStringLiteral("futureField")));
    // The comparison above would also hold if the edition had lost the value on both sides, so the
    // nested array is counted as well.
    EXPECT_EQ(written.value(QStringLiteral("futureField")).toDictionary().value(QStringLiteral("kept")).toArray().size(), 2);
    EXPECT_EQ(written.value(QStringLiteral("template")).toDictionary().value(QStringLiteral("uuid")).toString(), QStringLiteral("U"));
    EXPECT_EQ(written.value(QStringLiteral("format")).toString(), QStringLiteral("PDF"));
    EXPECT_EQ(written.value(QStringLiteral("version")).toString(), QStringLiteral("1.0"));
    EXPECT_EQ(written.value(QStringLiteral("document")).toString(), QStringLiteral("Dawn.pdf"));
    EXPECT_TRUE(QFile::exists(project.workingCopy.filePath(QStringLiteral("books/Novel/Dawn.pdf"))));
    const qv::ValueArray files = written.value(QStringLiteral("files")).toArray();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].toDictionary().value(QStringLiteral("path")).toString(), QStringLiteral("../../Chapter One.xml"));
    // The entry without a resource is written with the path it was read with, so the file can be
    // found again if it returns.
    EXPECT_EQ(files[1].toDictionary().value(QStringLiteral("path")).toString(), QStringLiteral("../../Gone.xml"));
    // The book was read without a "pageLayout", so these are the defaults, written out in full.
    // Switches are stored as the strings "true" and "false", not as JSON booleans.
    const qv::ValueDictionary layout = written.value(QStringLiteral("pageLayout")).toDictionary();
    EXPECT_EQ(layout.value(QStringLiteral("bleed")).toString(), QStringLiteral("{0,0,0,0}"));
    EXPECT_EQ(layout.value(QStringLiteral("mirrorBleed")).toString(), QStringLiteral("false"));
    EXPECT_EQ(layout.value(QStringLiteral("pageSize")).toString(), QStringLiteral("{612, 792}"));
    EXPECT_EQ(layout.value(QStringLiteral("orientation")).toString(), QStringLiteral("portrait"));
    EXPECT_TRUE(layout.contains(QStringLiteral("margins")));
    EXPECT_TRUE(layout.contains(QStringLiteral("headerSpacing")));
    EXPECT_EQ(written.value(QStringLiteral("document")).toString(), QStringLiteral("Dawn.pdf"));
}

TEST(PDFEditionContentsTest, LayoutRoundTripsThroughTheFile)
{
    PDFEditionTestProject project;
    const QUrl folder = project.folderURL(QStringLiteral("books/B"));
    // Orientation, bleed and mirrorBleed differ from the defaults, and the margins and bleed are
    // uneven, so a value that is dropped, or a last part that is swapped, shows up in the saved
    // file.
    const QByteArray json = R"({"format": "PDF", "pageLayout": {"pageSize": "{432, 648}", "orientation": "landscape",
        "margins": "{72,54,72,54.5}", "mirrorPages": "true", "headerSpacing": 30, "footerSpacing": 20,
        "bleed": "{9,9,9,3}", "mirrorBleed": "true"}})";
    qv::Ref<QXPDFEdition> edition = project.openEdition(folder, json);
    ASSERT_TRUE(edition->writeToURL(folder).has_value());
    const qv::ValueDictionary layout = project.writtenContents(folder).value(QStringLiteral("pageLayout")).toDictionary();
    EXPECT_EQ(layout.value(QStringLiteral("margins")).toString(), QStringLiteral("{72,54,72,54.5}"));
    EXPECT_EQ(layout.value(QStringLiteral("orientation")).toString(), QStringLiteral("landscape"));
    EXPECT_EQ(layout.value(QStringLiteral("mirrorPages")).toString(), QStringLiteral("true"));
    EXPECT_EQ(layout.value(QStringLiteral("headerSpacing")).toDouble(), 30);
    EXPECT_EQ(layout.value(QStringLiteral("footerSpacing")).toDouble(), 20);
    EXPECT_EQ(layout.value(QStringLiteral("bleed")).toString(), QStringLiteral("{9,9,9,3}"));
    EXPECT_EQ(layout.value(QStringLiteral("mirrorBleed")).toString(), QStringLiteral("true"));
    // With mirroring on, the stored left value is the outside one. This agrees with the boxes,
    // where page 0, a right-hand page, takes its left edge from the stored right value.
    EXPECT_EQ(edition->leftBleedLabel(), QStringLiteral("Outside"));
    EXPECT_EQ(edition->leftMarginLabel(), QStringLiteral("Outside"));

    // Malformed geometry reads as zero margins and zero bleed, never as garbage.
    qv::Ref<QXPDFEdition> bad = project.openEdition(project.folderURL(QStringLiteral("books/C")),
        R"({"pageLayout": {"margins": "{1,2,3}", "bleed": 7, "pageSize": "wide"}})");
    EXPECT_EQ(bad->pageLayout()->leftMargin(), 0);
    EXPECT_EQ(bad->pageLayout()->contentTopMargin(), 0);
    EXPECT_EQ(bad->pageBleed(), QXEdgeInsets());
    // A size that cannot be parsed becomes 0 x 0. It is not replaced by the 612 x 792 used when
    // the book has no layout at all.
    EXPECT_EQ(bad->pageLayout()->pageSize(), QSizeF(0, 0));
}

TEST(PDFEditionContentsTest, UnreadableJSONGivesAnEmptyEditionAndTheError)
{
    // A failed read returns the error but leaves the object usable, with no contents or items and
    // with the default sizes and layout.
    qv::Ref<QXPDFEdition> edition = qv::make<QXPDFEdition>();
    EXPECT_FALSE(edition->initWithContents("{not json", QUrl::fromLocalFile(QStringLiteral("/tmp/b/"))).has_value());
    EXPECT_TRUE(edition->contents().isEmpty());
    EXPECT_TRUE(edition->items().isEmpty());
    EXPECT_EQ(edition->preferredPageSizes().size(), 5);
    EXPECT_EQ(edition->pageLayout()->pageSize(), QSizeF(612, 792));
}

TEST(PDFEditionContentsTest, ContentsFileIsReadOnlyAsABoundedRegularFile)
{
    PDFEditionTestProject project;
    const QUrl folder = project.folderURL(QStringLiteral("books/Fifo"));
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that did not
    // turn down special files would hang here instead of failing.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.toLocalFile() + QStringLiteral("contents.json")).constData(), 0600), 0);
    EXPECT_FALSE(QXDigitalEdition::readContentsOfFolder(folder).has_value());
    const QUrl plain = project.folderURL(QStringLiteral("books/Plain"));
    // The same call succeeds on an ordinary file, which ties the refusal above to the kind of
    // file.
    ASSERT_TRUE(project.setDataForURL(R"({"format": "PDF"})", project.fileURL(QStringLiteral("books/Plain/contents.json"))).has_value());
    const qv::Result<QByteArray> read = QXDigitalEdition::readContentsOfFolder(plain);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->contains("PDF"));
}

// Paths in a book's data (templates, the built book) name files of the book's folder and nothing else: a
// crafted project cannot make the build read, or Import Items write, anywhere outside it.
TEST(PDFEditionContentsTest, PathsInTheBooksDataStayInsideItsFolder)
{
    PDFEditionTestProject project;
    const QUrl folder = project.folderURL(QStringLiteral("books/Novel"));
    // The outside file really exists, so an empty URL for it below cannot be put down to a missing
    // file.
    ASSERT_TRUE(project.setDataForURL("x", project.fileURL(QStringLiteral("secret/diary.xml"))).has_value());
    ASSERT_TRUE(project.setDataForURL("x", project.fileURL(QStringLiteral("books/Novel/toc.xml"))).has_value());
    // This link lies in the book's folder but leads out of it, so "inner/diary.xml" looks harmless
    // as text and is refused only if links are resolved.
    ASSERT_EQ(::symlink("../../secret", QFile::encodeName(project.workingCopy.filePath(QStringLiteral("books/Novel/inner"))).constData()), 0);
    qv::Ref<QXPDFEdition> edition = project.openEdition(folder, R"({"format": "PDF", "document": "../../secret/diary.xml"})");
    struct Case {
        const char* path;
        const char* inside; // the file of the working copy it names, or null when refused
    };
    // A file need not exist to be accepted, and ".." is allowed while the result stays inside.
    // "parts/../../Novel2/x.xml" ends in a sibling folder whose name begins with "Novel", so
    // comparing path prefixes without the closing slash would wrongly accept it. The folder
    // itself, reached by an empty path, is refused too.
    for (const Case& test : { Case { "toc.xml", "books/Novel/toc.xml" }, Case { "parts/not-yet.xml", "books/Novel/parts/not-yet.xml" },
             Case { "parts/../toc.xml", "books/Novel/toc.xml" }, Case { "../../secret/diary.xml", nullptr }, Case { "parts/../../Novel2/x.xml", nullptr },
             Case { "/etc/passwd", nullptr }, Case { "inner/diary.xml", nullptr }, Case { "inner", nullptr }, Case { "", nullptr } }) {
        const QUrl url = edition->fileURLInFolder(QString::fromUtf8(test.path));
        if (test.inside) {
            EXPECT_EQ(url, project.fileURL(QString::fromUtf8(test.inside))) << test.path;
        } else {
            EXPECT_TRUE(url.isEmpty()) << test.path << " gave " << url.toString().toStdString();
        }
    }
    EXPECT_TRUE(edition->pdfDocumentURL().isEmpty()) << "a built book named outside the folder is not read";
}

// The build reads a generated item's template only from the book's folder.
TEST(PDFEditionContentsTest, TheBuildReadsNoTemplateFromOutsideTheBooksFolder)
{
    // Records each URL the build asks the project to load and supplies no text. Both updates
    // therefore return false, and only this record tells a refused path from one that was tried.
    struct AskedProject : PDFEditionTestProject {
        QList<QUrl> asked;
        qv::RefPtr<QXStyledTextObject> makeStyledTextObjectForURL(const QUrl& url) override
        {
            asked << url;
            return nullptr;
        }
    } project;
    qv::Ref<QXPDFEdition> edition = project.openEdition(project.folderURL(QStringLiteral("books/Novel")), R"({"format": "PDF"})");
    for (const char* path : { "../../secret/diary.xml", "toc.xml" }) {
        qv::Ref<QXPDFEditionItem> item = qv::make<QXPDFEditionItem>();
        item->setPdfEdition(edition.ptr());
        item->setGeneratedFile(true);
        item->setTemplatePath(QString::fromUtf8(path));
        EXPECT_FALSE(QXPDFEditionTextRenderer::updateTextObjectsForItem(*edition, *item)) << "nothing to read in either case";
    }
    // Exactly one request is expected: the path leading outside is stopped before it reaches the
    // project, and "toc.xml" is asked for once.
    EXPECT_EQ(project.asked, QList<QUrl> { project.fileURL(QStringLiteral("books/Novel/toc.xml")) });
}

TEST(PDFEditionUndoTest, SettersUndoToTheirOldValuesAndMarkStaleItems)
{
    PDFEditionTestProject project;
    qv::Ref<QXPDFEdition> edition = project.openEdition(project.folderURL(QStringLiteral("books/B")),
        R"({"description": "First", "pageLayout": {"pageSize": "{432, 648}"},
            "files": [{"role": "toc", "generated": true}, {"path": "a.xml", "title": "A"}]})");
    const auto& items = edition->items();
    ASSERT_EQ(items.size(), 2);
    // Both items start as if freshly built, with a style map, pages and no pending build, so that
    // whatever an edit clears can be seen.
    for (const auto& item : items) {
        item->setReplacementStyleMap(qv::ValueArray { qv::Value(1) });
        item->setPdfData(QByteArray("%PDF"), 3);
        item->setNeedsBuild(false);
    }
    // The edition has its own flag, which must also be down for the check after the first edit to
    // mean anything.
    edition->setNeedsBuild(false);

    project.undoable([&] { edition->setUndoableDescription(QStringLiteral("Second")); });
    EXPECT_TRUE(edition->needsBuild());
    EXPECT_TRUE(items[1]->replacementStyleMap().has_value()); // a variable keeps the style map
    EXPECT_FALSE(items[1]->pdfData().has_value());
    EXPECT_EQ(items[1]->pageCount(), 3u); // dropping the pages keeps the count
    project.undo->undo();
    EXPECT_EQ(edition->editionDescription(), QStringLiteral("First"));
    project.undo->redo();
    EXPECT_EQ(edition->editionDescription(), QStringLiteral("Second"));

    // The map is set again so that the page size check does not depend on what the undo and redo
    // above left behind.
    items[1]->setReplacementStyleMap(qv::ValueArray { qv::Value(1) });
    const qv::Ref<QXPageSpecification> before = edition->currentPageSpec();
    // Index 3 is US Letter, as this book has no template and so offers the default sizes.
    const qv::Ref<QXPageSpecification> letter = edition->preferredPageSizes()[3];
    project.undoable([&] { edition->setUndoablePageSize(letter); });
    EXPECT_EQ(edition->pageLayout()->pageSize(), QSizeF(612, 792));
    EXPECT_FALSE(items[0]->replacementStyleMap().has_value()); // the table of contents starts over
    EXPECT_TRUE(items[1]->replacementStyleMap().has_value());
    project.undo->undo();
    // Undo brings back the very same specification object, not just one of equal size.
    EXPECT_EQ(edition->currentPageSpec().ptr(), before.ptr());
    EXPECT_EQ(edition->pageLayout()->pageSize(), QSizeF(432, 648));

    project.undoable([&] { edition->setUndoableLeftBleed(9); });
    // Only the left side gets bleed, so the media box widens once: 432 + 9 = 441.
    EXPECT_EQ(edition->mediaBoxForPage(0).width(), 441);
    project.undo->undo();
    EXPECT_EQ(edition->pageBleed().left, 0);
}
