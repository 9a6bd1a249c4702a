/*
 * Builds whole books with QVEPubWriter and checks the archive that comes out. A test makes styled
 * text or small pictures and passes them either to dataFromAttributedString, which takes one text,
 * or to dataFromItems, which takes texts and images in book order. The returned bytes are unpacked
 * again, and the file names, navigation, spine, stylesheet and pictures are compared. Items made
 * by textItem carry an outline, which the writer needs to find chapters in an item. Two tests also
 * hand finished books to the epubcheck tool.
 */
#include "QVWP/converters/epub/QVEPubWriter.h"

#include "QVWP/converters/ExternalTools.h"
#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/epub/EPubTestSupport.h"
#include "QVWP/converters/epub/GeneratedNovel.h"
#include "QVWP/textobjects/QVOutline.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The image format follows from the extension of the path, so b.JPG gets JPEG data in spite of the
// function's name. The bytes are read back from disk so that a test can tell an exact copy from a
// picture that was encoded again.
QByteArray pngFile(const QString& path, Qt::GlobalColor colour = Qt::red)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Green by default, unlike the red and yellow files pngFile makes, so a single pixel shows which
// source a picture came from.
QImage image(Qt::GlobalColor colour = Qt::green)
{
    QImage made(10, 10, QImage::Format_RGB32);
    made.fill(colour);
    return made;
}

// A text of a project, with the outline the editor keeps for it (an entry per heading, one per body run).
QVEPubItem textItem(const StyledTextBuilder& builder, const qv::ValueDictionary& extra = {})
{
    qv::ValueDictionary attributes = builder.documentAttributes();
    for (auto it = extra.begin(); it != extra.end(); ++it)
        attributes.insert(it.key(), it.value());
    // The outline is part of the text that ensureOutlineForAttributedString returns, so the item
    // has to hold that result and not the builder's own text. Image and URL stay empty, as this is
    // a text item.
    return QVEPubItem { QVEPubWriter::ensureOutlineForAttributedString(*builder.text), attributes, QImage(), QUrl() };
}

// An image item has no text. Its role is its one attribute, and the writer names both the page and
// the picture after it: "cover" gives cover.xhtml and images/cover.png.
QVEPubItem imageItem(const QString& role, const QUrl& url = QUrl(), const QImage& picture = image())
{
    return QVEPubItem { nullptr, { { QXPublicationRoleDocumentAttribute, role } }, picture, url };
}

// Collects one attribute from the tags of one element, in document order and with repeats kept.
// For itemref and idref, the tag <itemref idref="main-1" linear="yes"/> gives main-1. The space
// after the element name keeps longer names that begin the same way from matching, and [^>]* keeps
// the match inside one tag.
QStringList ids(const QString& document, const char* element, const char* attribute)
{
    QStringList found;
    const QRegularExpression pattern(QStringLiteral("<%1 [^>]*%2=\"([^\"]*)\"").arg(QString::fromLatin1(element), QString::fromLatin1(attribute)));
    for (const auto& match : pattern.globalMatch(document))
        found.append(match.captured(1));
    return found;
}

TEST(QVEPubWriterTests, TextWithoutHeadingsIsOneChapterTitledByTheText)
{
    struct Case {
        const char* title;
        const char* expected;
    };
    // The second case has no title at all, so the chapter is named after the first paragraph,
    // "First words", and not after the text as a whole.
    for (const Case& test : { Case { "My Book", "My Book" }, Case { nullptr, "First words" } }) {
        StyledTextBuilder b;
        b.paragraph("Body Text", QStringLiteral("First words"));
        b.paragraph("Body Text", QStringLiteral("More words"));
        qv::ValueDictionary attributes = b.documentAttributes();
        // The key is left out when there is no title. An empty title would be a different input.
        if (test.title)
            attributes.insert(NSTitleDocumentAttribute, QString::fromUtf8(test.title));
        QVEPubWriter writer;
        qv::Error error;
        const std::optional<QByteArray> data = writer.dataFromAttributedString(*b.text, attributes, &error);
        ASSERT_TRUE(data) << error.message().toStdString();
        UnpackedEPub book(*data);
        // The list holds the files directly in OPS, so anything in the css or images folders does
        // not show. It also proves that a single text without the Kindle profile gets no cover
        // page and no contents page.
        EXPECT_EQ(book.files(QStringLiteral("OPS")), (QStringList { QStringLiteral("main-1.xhtml"), QStringLiteral("toc.ncx"), QStringLiteral("toc.opf") }));
        const QString ncx = book.text(QStringLiteral("OPS/toc.ncx"));
        EXPECT_TRUE(ncx.contains(QStringLiteral("<text>%1</text>").arg(QString::fromUtf8(test.expected)))) << ncx.toStdString();
        EXPECT_EQ(ids(ncx, "navPoint", "playOrder").size(), 1);
        EXPECT_TRUE(book.text(QStringLiteral("OPS/main-1.xhtml")).contains(QStringLiteral("More words")));
        // A reading system starts at container.xml to find the package document, so a wrong path
        // here makes the whole book unreadable even if the other files are right.
        EXPECT_TRUE(book.text(QStringLiteral("META-INF/container.xml")).contains(QStringLiteral("full-path=\"OPS/toc.opf\" media-type=\"application/oebps-package+xml\"")));
        EXPECT_FALSE(QFile::exists(writer.workingDirectory())); // removed after zipping
    }
}

TEST(QVEPubWriterTests, LevelOneHeadingsSplitChaptersAndLevelTwoHeadingsLinkInside)
{
    // The outline splits this into main-1 with Part One, alpha, Scene A and beta, and main-2 with
    // Part Two, Scene B and gamma. Part Two has no body text before its level 2 heading, so a
    // chapter may begin with two headings in a row.
    StyledTextBuilder b;
    b.paragraph("Heading 1", QStringLiteral("Part One"));
    b.paragraph("Body Text", QStringLiteral("alpha"));
    b.paragraph("Heading 2", QStringLiteral("Scene A"));
    b.paragraph("Body Text", QStringLiteral("beta"));
    b.paragraph("Heading 1", QStringLiteral("Part Two"));
    b.paragraph("Heading 2", QStringLiteral("Scene B"));
    b.paragraph("Body Text", QStringLiteral("gamma"));
    QVEPubWriter writer;
    const std::optional<QByteArray> data = writer.dataFromAttributedString(*b.text, b.documentAttributes(), nullptr);
    ASSERT_TRUE(data);
    UnpackedEPub book(*data);
    EXPECT_TRUE(book.exists(QStringLiteral("OPS/main-1.xhtml")));
    EXPECT_TRUE(book.exists(QStringLiteral("OPS/main-2.xhtml")));
    EXPECT_FALSE(book.exists(QStringLiteral("OPS/main-3.xhtml")));
    // Text of the second chapter must not also stay behind in the first file.
    EXPECT_FALSE(book.text(QStringLiteral("OPS/main-1.xhtml")).contains(QStringLiteral("gamma")));

    const QString ncx = book.text(QStringLiteral("OPS/toc.ncx"));
    const QStringList sources = ids(ncx, "content", "src");
    // The sources follow the headings: Part One, Scene A, Part Two, Scene B. The assertion must
    // come before the at() calls, which need these positions to exist.
    ASSERT_EQ(sources.size(), 4) << ncx.toStdString();
    EXPECT_EQ(sources.at(0), QStringLiteral("main-1.xhtml"));
    EXPECT_TRUE(sources.at(1).startsWith(QStringLiteral("main-1.xhtml#id")));
    EXPECT_EQ(sources.at(2), QStringLiteral("main-2.xhtml"));
    // Each fragment names the heading's id in its chapter file.
    for (const QString& source : sources) {
        // Chapter links have no fragment and are passed over. For the others, the part before the
        // "#" is the file to open and the part after it is the id to look for there.
        if (const qsizetype hash = source.indexOf(QLatin1Char('#')); hash > 0) {
            EXPECT_TRUE(book.text(QStringLiteral("OPS/") + source.left(hash)).contains(QStringLiteral("id=\"%1\"").arg(source.mid(hash + 1)))) << source.toStdString();
        }
    }
    // Scene A nests under Part One.
    const qsizetype one = ncx.indexOf(QStringLiteral("Part One")), sceneA = ncx.indexOf(QStringLiteral("Scene A")), two = ncx.indexOf(QStringLiteral("Part Two"));
    // Two entries close between the titles, Scene A and then Part One, so Part Two starts with
    // neither of them open.
    EXPECT_EQ(ncx.mid(one, two - one).count(QStringLiteral("</navPoint>")), 2);
    EXPECT_LT(one, sceneA);

    const QString opf = book.text(QStringLiteral("OPS/toc.opf"));
    // Scenes add no itemref, because they lie inside a chapter file that the spine already names.
    EXPECT_EQ(ids(opf, "itemref", "idref"), (QStringList { QStringLiteral("main-1"), QStringLiteral("main-2") }));
    for (const char* item : { "id=\"css-main\" href=\"css/main.css\" media-type=\"text/css\"", "id=\"toc\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"",
             "id=\"main-1\" href=\"main-1.xhtml\" media-type=\"application/xhtml+xml\"" })
        EXPECT_TRUE(opf.contains(QString::fromUtf8(item))) << item;
}

// The ePub container format wants the mimetype entry first and uncompressed, so that a program can
// recognise the book from bytes at fixed positions. Compressing it or writing another entry before
// it breaks that.
TEST(QVEPubWriterTests, ArchiveStartsWithStoredMimetype)
{
    StyledTextBuilder b;
    b.paragraph("Body Text", QStringLiteral("x"));
    const std::optional<QByteArray> data = QVEPubWriter().dataFromAttributedString(*b.text, b.documentAttributes(), nullptr);
    ASSERT_TRUE(data);
    // Local header: signature, version, flags, method 0 (stored) at 8, name length 8 at 26, no extra field.
    ASSERT_GT(data->size(), 58);
    EXPECT_EQ(data->left(4), QByteArray("PK\x03\x04", 4));
    // ZIP header fields are little-endian, so these positions hold the low bytes of two-byte
    // values.
    EXPECT_EQ(data->at(8), 0);
    EXPECT_EQ(data->at(26), 8);
    EXPECT_EQ(data->at(28), 0);
    // The name starts after the 30 fixed header bytes and the content follows directly, as there
    // is no extra field: 8 bytes of name and 20 of content make the 28 compared here.
    EXPECT_EQ(data->mid(30, 28), QByteArray("mimetypeapplication/epub+zip"));
}

TEST(QVEPubWriterTests, CoverImageLeadsTheSpineOutsideTheReadingOrder)
{
    StyledTextBuilder b;
    b.paragraph("Heading 1", QStringLiteral("Begin"));
    b.paragraph("Body Text", QStringLiteral("text"));
    for (const bool kindle : { false, true }) {
        QVEPubWriter writer;
        writer.setUseKindleProfile(kindle);
        // The cover image is the first item, so it takes the place of the text cover page that a
        // book beginning with text gets.
        const std::optional<QByteArray> data = writer.dataFromItems({ imageItem(QStringLiteral("cover")), textItem(b) }, { { NSTitleDocumentAttribute, QStringLiteral("Book") } }, nullptr);
        ASSERT_TRUE(data);
        UnpackedEPub book(*data);
        // The picture's page must not be the written title page. Asking whether the file exists
        // first keeps the second half from reading a missing file.
        EXPECT_FALSE(book.exists(QStringLiteral("OPS/cover.xhtml")) && book.text(QStringLiteral("OPS/cover.xhtml")).contains(QStringLiteral("class=\"title\"")));
        EXPECT_TRUE(book.text(QStringLiteral("OPS/cover.xhtml")).contains(QStringLiteral("src=\"images/cover.png\"")));
        const QString opf = book.text(QStringLiteral("OPS/toc.opf"));
        EXPECT_TRUE(opf.contains(QStringLiteral("<meta name=\"cover\" content=\"images-cover\"/>")));
        const QStringList spine = ids(opf, "itemref", "idref");
        // The Kindle profile adds its contents page between the cover and the first chapter;
        // without the profile there is no such page in the spine or in the archive.
        const QStringList expected = kindle ? QStringList { QStringLiteral("cover"), QStringLiteral("toc-content"), QStringLiteral("main-1") }
                                            : QStringList { QStringLiteral("cover"), QStringLiteral("main-1") };
        EXPECT_EQ(spine, expected);
        EXPECT_TRUE(opf.contains(QStringLiteral("<itemref idref=\"cover\" linear=\"no\"/>")));
        EXPECT_EQ(book.exists(QStringLiteral("OPS/toc-content.xhtml")), kindle);
        if (kindle) {
            const QString contents = book.text(QStringLiteral("OPS/toc-content.xhtml"));
            // The link takes its words from the chapter's heading, "Begin", and not from the
            // book's title, "Book".
            EXPECT_TRUE(contents.contains(QStringLiteral("<a href=\"main-1.xhtml\">Begin</a>"))) << contents.toStdString();
            // The contents page is part of the spine but must not list itself.
            EXPECT_FALSE(contents.contains(QStringLiteral("toc-content.xhtml")));
        }
    }
}

TEST(QVEPubWriterTests, TextFirstGetsTextCoverAndImageCoverPageInReadingOrder)
{
    StyledTextBuilder b;
    b.paragraph("Body Text", QStringLiteral("text"));
    QVEPubWriter writer;
    // The text comes first, so the writer makes a title page from the book's attributes and calls
    // it cover.xhtml. The image's page has the same role, finds the name taken and becomes
    // cover-1.xhtml. The characters in title and author are ones that must be escaped in XHTML.
    const std::optional<QByteArray> data = writer.dataFromItems({ textItem(b), imageItem(QStringLiteral("cover")) },
        { { NSTitleDocumentAttribute, QStringLiteral("<Tides & Times>") }, { NSAuthorDocumentAttribute, QStringLiteral("A \"B\"") } }, nullptr);
    ASSERT_TRUE(data);
    UnpackedEPub book(*data);
    const QString cover = book.text(QStringLiteral("OPS/cover.xhtml"));
    EXPECT_TRUE(cover.contains(QStringLiteral("&lt;Tides &amp; Times&gt;"))) << cover.toStdString();
    EXPECT_TRUE(cover.contains(QStringLiteral("A &quot;B&quot;")));
    EXPECT_TRUE(book.text(QStringLiteral("OPS/cover-1.xhtml")).contains(QStringLiteral("images/cover.png")));
    const QString opf = book.text(QStringLiteral("OPS/toc.opf"));
    // The title page goes to the front, while the image's page stays where its item stands, after
    // the text.
    EXPECT_EQ(ids(opf, "itemref", "idref"), (QStringList { QStringLiteral("cover"), QStringLiteral("main-1"), QStringLiteral("cover-1") }));
    // The metadata still names the picture with the cover role, even though its item is not the
    // first.
    EXPECT_TRUE(opf.contains(QStringLiteral("<meta name=\"cover\" content=\"images-cover\"/>")));
}

TEST(QVEPubWriterTests, ImageFilesAreNamedByRoleAndReadOnlyFromTheResourceFolder)
{
    QTemporaryDir project;
    QTemporaryDir elsewhere;
    pngFile(project.filePath(QStringLiteral("a.png")));
    // The two files kept as bytes differ in place: b.JPG lies in the resource folder and may be
    // copied, while c.png lies in another folder and may not be read.
    const QByteArray capitals = pngFile(project.filePath(QStringLiteral("b.JPG")));
    const QByteArray outside = pngFile(elsewhere.filePath(QStringLiteral("c.png")), Qt::yellow);
    QVEPubWriter writer;
    writer.setResourceDirectory(project.path());
    // The first two roles differ in case alone and lead to the same base name. The last one has
    // path parts and a space: the parts are dropped and the space becomes a hyphen, giving
    // evil-name.
    const QList<QVEPubItem> items {
        imageItem(QStringLiteral("dedication"), QUrl::fromLocalFile(project.filePath(QStringLiteral("a.png")))),
        imageItem(QStringLiteral("Dedication"), QUrl::fromLocalFile(project.filePath(QStringLiteral("b.JPG")))),
        imageItem(QStringLiteral("notes"), QUrl::fromLocalFile(elsewhere.filePath(QStringLiteral("c.png")))),
        imageItem(QStringLiteral("../../evil name"), QUrl()),
    };
    qv::Error error;
    const std::optional<QByteArray> data = writer.dataFromItems(items, {}, &error);
    ASSERT_TRUE(data) << error.message().toStdString();
    UnpackedEPub book(*data);
    // Names are unique as written: the capitalised extension makes the second image's name free already.
    EXPECT_EQ(book.files(QStringLiteral("OPS/images")), (QStringList { QStringLiteral("dedication.JPG"), QStringLiteral("dedication.png"), QStringLiteral("evil-name.png"), QStringLiteral("notes.png") }));
    // The pages share one extension, so here the second dedication does collide and gets "-1".
    // There is no cover.xhtml, as the book begins with an image and not with text.
    EXPECT_EQ(book.files(QStringLiteral("OPS")), (QStringList { QStringLiteral("dedication-1.xhtml"), QStringLiteral("dedication.xhtml"), QStringLiteral("evil-name.xhtml"), QStringLiteral("notes.xhtml"), QStringLiteral("toc.ncx"), QStringLiteral("toc.opf") }));
    QFile copied(book.path(QStringLiteral("OPS/images/dedication.JPG")));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    // Equal bytes show that the file was copied as it is; decoding and saving a JPEG again would
    // normally change them.
    EXPECT_EQ(copied.readAll(), capitals);
    // The file outside the project is not read: the item's own (green) image is written instead.
    const QImage notes(book.path(QStringLiteral("OPS/images/notes.png")));
    // Yellow would mean that the outside file had been read. PNG keeps colours exactly, so the
    // comparison needs no tolerance.
    EXPECT_EQ(notes.pixelColor(0, 0), QColor(Qt::green));
    // The media type must be found for the capitalised extension too.
    EXPECT_TRUE(book.text(QStringLiteral("OPS/toc.opf")).contains(QStringLiteral("media-type=\"image/jpeg\"")));

    // Without an image of its own, an item naming a file outside the project fails with a clear error.
    QVEPubWriter refusing;
    refusing.setResourceDirectory(project.path());
    // The explicit null image takes away the fallback that the green picture gave above. One such
    // item fails the whole book, and no data is returned.
    EXPECT_FALSE(refusing.dataFromItems({ imageItem(QStringLiteral("notes"), QUrl::fromLocalFile(elsewhere.filePath(QStringLiteral("c.png"))), QImage()) }, {}, &error));
    EXPECT_EQ(error.localizedFailureReason(), QStringLiteral("The item has no image the book may use."));
}

TEST(QVEPubWriterTests, EmptyInputsAndPreservedFolders)
{
    QVEPubWriter kindle;
    kindle.setUseKindleProfile(true);
    kindle.setPreserveIntermediateFiles(true);
    // A Kindle book without items still has its contents page, and that page is then the entire
    // spine.
    const std::optional<QByteArray> data = kindle.dataFromItems({}, {}, nullptr);
    ASSERT_TRUE(data);
    UnpackedEPub book(*data);
    EXPECT_EQ(ids(book.text(QStringLiteral("OPS/toc.opf")), "itemref", "idref"), QStringList { QStringLiteral("toc-content") });
    // Keeping the intermediate files means that the folder outlives the call, so it is still there
    // to look at and the test has to remove it itself.
    EXPECT_TRUE(QFileInfo(kindle.OPSDirectory()).isDir());
    EXPECT_TRUE(QDir(kindle.workingDirectory()).removeRecursively());

    // A text without characters gives no navigation entry, but the call succeeds and returns a
    // readable archive.
    const std::optional<QByteArray> empty = QVEPubWriter().dataFromAttributedString(*qv::AttributedString::create(QString()), {}, nullptr);
    ASSERT_TRUE(empty);
    UnpackedEPub emptyBook(*empty);
    EXPECT_TRUE(emptyBook.text(QStringLiteral("OPS/toc.ncx")).contains(QStringLiteral("<navMap/>")));
}

TEST(QVEPubWriterTests, ScreenplayGetsItsRulesAndScriptEntry)
{
    StyledTextBuilder b;
    // The default sheet is replaced before the first paragraph is added, as Action and Character
    // are names from the screenplay sheet.
    b.sheet = QVStylesheet::defaultScreenplayStylesheet();
    b.paragraph("Action", QStringLiteral("A door opens."));
    b.paragraph("Character", QStringLiteral("ann"));
    for (const bool kindle : { false, true }) {
        QVEPubWriter writer;
        writer.setUseKindleProfile(kindle);
        const std::optional<QByteArray> data = writer.dataFromAttributedString(*b.text, b.documentAttributes(), nullptr);
        ASSERT_TRUE(data);
        UnpackedEPub book(*data);
        const QString css = book.text(QStringLiteral("OPS/css/main.css"));
        // Courier is set for the plain profile alone; the Kindle stylesheet must not contain this
        // rule.
        EXPECT_EQ(css.contains(QStringLiteral("p {font-family: Courier;}")), !kindle) << css.toStdString();
        // The same rule differs by profile: centred without side margins for Kindle, and
        // left-aligned with a left margin of 40% otherwise. The selector is not part of the match,
        // so class names may change without breaking this.
        EXPECT_TRUE(css.contains(kindle ? QStringLiteral("{text-align:center; margin: 12pt 0 0 0; text-transform:uppercase;}")
                                        : QStringLiteral("{text-align:left; margin: 12pt 0 0 40%; text-transform:uppercase;}")))
            << css.toStdString();
        // An empty declaration (";;") is a CSS error that ePub checkers refuse.
        EXPECT_FALSE(css.contains(QRegularExpression(QStringLiteral(";\\s*;")))) << css.toStdString();
        // A screenplay without headings or a title is entered as "Script", where other text would
        // take its first paragraph, here "A door opens."
        EXPECT_TRUE(book.text(QStringLiteral("OPS/toc.ncx")).contains(QStringLiteral("<text>Script</text>")));
    }
}

// Writes the book out as an archive and runs epubcheck on it. The unpacked book must stay alive
// until the tool has finished, as the tool reads the archive through its path. An ASSERT in here
// leaves this function but not the calling test, which goes on with its next profile.
void expectEpubcheckPasses(const QByteArray& data, const char* what)
{
    UnpackedEPub book(data);
    // Debian installs epubcheck as a link to its jar, which runs through java where jar files are not
    // executable themselves.
    const QString program = QFileInfo(toolPath(QStringLiteral("epubcheck"))).canonicalFilePath();
    const bool jar = program.endsWith(QLatin1String(".jar"));
    const std::optional<ToolRun> run = jar ? runTool(toolPath(QStringLiteral("java")), { QStringLiteral("-jar"), program, book.archivePath }, {}, 600000)
                                           : runTool(program, { book.archivePath }, {}, 600000);
    // A run that gave no result is kept apart from one that finished with a failing exit code, so
    // run can be used below.
    ASSERT_TRUE(run) << what;
    EXPECT_EQ(run->exitCode, 0) << what << "\n"
                                << run->output.toStdString() << run->errors.toStdString();
    // The word is looked for in both output streams as well, so a reported error fails the test
    // even if the exit code is 0.
    EXPECT_FALSE(run->output.contains("ERROR") || run->errors.contains("ERROR")) << what << "\n"
                                                                                 << run->output.toStdString() << run->errors.toStdString();
}

TEST(QVEPubWriterTests, GeneratedNovelPassesEpubcheck)
{
    QV_REQUIRE_TOOL("epubcheck");
    const GeneratedNovel novel = GeneratedNovel::make(150000);
    // Holds the generator to the size asked for, so the test cannot shrink to a short book
    // unnoticed.
    ASSERT_GE(novel.words, 150000);
    const qv::ValueDictionary book { { NSTitleDocumentAttribute, QStringLiteral("The Long Harbour") }, { NSAuthorDocumentAttribute, QStringLiteral("Ann Lee") } };
    for (const bool kindle : { false, true }) {
        QVEPubWriter writer;
        writer.setUseKindleProfile(kindle);
        qv::Error error;
        const std::optional<QByteArray> data = writer.dataFromItems({ imageItem(QStringLiteral("cover")), textItem(novel.builder) }, book, &error);
        ASSERT_TRUE(data) << error.message().toStdString();
        UnpackedEPub unpacked(*data);
        // The pattern counts chapter files alone and leaves out cover.xhtml and toc-content.xhtml,
        // so both profiles must give the same number.
        EXPECT_EQ(unpacked.files(QStringLiteral("OPS")).filter(QRegularExpression(QStringLiteral("^main-\\d+\\.xhtml$"))).size(), novel.chapters);
        // The extra picture is the cover, which comes from its own item and not from the novel.
        EXPECT_EQ(unpacked.files(QStringLiteral("OPS/images")).size(), novel.pictures + 1);
        expectEpubcheckPasses(*data, kindle ? "novel, Kindle profile" : "novel");
    }
    QVEPubWriter single;
    // The same novel goes through the other entry point, without a cover item and with just the
    // book's attributes. A failed write hands empty data to the check.
    expectEpubcheckPasses(single.dataFromAttributedString(*novel.builder.text, book, nullptr).value_or(QByteArray()), "novel as one text");
}

TEST(QVEPubWriterTests, ScreenplayPassesEpubcheck)
{
    QV_REQUIRE_TOOL("epubcheck");
    StyledTextBuilder b;
    b.sheet = QVStylesheet::defaultScreenplayStylesheet();
    // One paragraph for each of seven screenplay styles, so that the rules written for them all
    // pass through the checker.
    b.paragraph("Scene Heading", QStringLiteral("INT. KITCHEN - NIGHT"));
    b.paragraph("Action", QStringLiteral("A kettle whistles."));
    b.paragraph("Character", QStringLiteral("ann"));
    b.paragraph("Parenthetical", QStringLiteral("(quietly)"));
    b.paragraph("Dialogue", QStringLiteral("Tea?"));
    b.paragraph("Shot", QStringLiteral("close on the kettle"));
    b.paragraph("Transition", QStringLiteral("cut to:"));
    const qv::ValueDictionary book { { NSTitleDocumentAttribute, QStringLiteral("Tea") }, { NSAuthorDocumentAttribute, QStringLiteral("Ann Lee") } };
    for (const bool kindle : { false, true }) {
        QVEPubWriter writer;
        writer.setUseKindleProfile(kindle);
        // dataFromAttributedString takes a single dictionary, so title and author are added to the
        // attributes that come with the text.
        qv::ValueDictionary attributes = b.documentAttributes();
        for (auto it = book.begin(); it != book.end(); ++it)
            attributes.insert(it.key(), it.value());
        const std::optional<QByteArray> data = writer.dataFromAttributedString(*b.text, attributes, nullptr);
        ASSERT_TRUE(data);
        expectEpubcheckPasses(*data, kindle ? "screenplay, Kindle profile" : "screenplay");
    }
}

} // namespace

namespace {

TEST(QVEPubWriterTests, ItemTextWithoutOutlineIsOneChapterTitledChapter)
{
    StyledTextBuilder b;
    b.paragraph("Heading 1", QStringLiteral("Not a chapter here"));
    b.paragraph("Body Text", QStringLiteral("words"));
    // Unlike textItem, this passes a plain copy without building an outline. The Heading 1
    // paragraph is then just text: it neither names nor splits the chapter, which gets the fixed
    // title "Chapter".
    const std::optional<QByteArray> data = QVEPubWriter().dataFromItems({ QVEPubItem { b.text->copy(), b.documentAttributes(), QImage(), QUrl() } }, {}, nullptr);
    ASSERT_TRUE(data);
    UnpackedEPub book(*data);
    EXPECT_FALSE(book.exists(QStringLiteral("OPS/main-2.xhtml")));
    const QString ncx = book.text(QStringLiteral("OPS/toc.ncx"));
    EXPECT_TRUE(ncx.contains(QStringLiteral("<text>Chapter</text>"))) << ncx.toStdString();
    // The text comes first, so a title page is made; the book has no attributes, so that page
    // falls back to "Untitled".
    EXPECT_TRUE(book.text(QStringLiteral("OPS/cover.xhtml")).contains(QStringLiteral("Untitled")));
}

} // namespace
