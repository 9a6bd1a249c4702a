/*
 * Checks the package documents of an ePub as QVEPubPackage writes them, without going through the
 * writer: manifest identifiers, toc.ncx, toc.opf and toc-content.xhtml. The encoding tests give a
 * package its attributes or contents entries, encode into a temporary folder and read the files
 * back as text. The checks look for exact pieces of markup, so the order of attributes, the
 * escaping and in one place the line breaks and indentation are part of what is held fixed. A
 * package keeps state between calls: identifiers it has given out and entries it was handed shape
 * what it returns and writes later.
 */
#include "QVWP/converters/epub/QVEPubPackage.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened records a failure but does not end the test; the caller then works
// on empty text, so its checks for expected markup fail as well.
QString read(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

TEST(QVEPubPackageTests, ManifestIdentifiersFromHrefsInRequestOrder)
{
    // One package serves the whole table because the suffixes depend on what was asked before:
    // cover.png takes images-cover, so cover.jpg gets images-cover-1 and cover.jpeg
    // images-cover-2. Moving those rows changes the expected values.
    QVEPubPackage package;
    const std::pair<const char*, const char*> cases[] = {
        { "main-1.xhtml", "main-1" },
        { "css/main.css", "css-main" },
        { "images/cover.png", "images-cover" },
        { "images/cover.jpg", "images-cover-1" },
        { "images/cover.jpeg", "images-cover-2" },
        { "toc.ncx", "toc" },
        { "toc-content.xhtml", "toc-content" },
        { "images/my%20plate%23.png", "images-myplate" }, // decoded, then spaces and "#" dropped
        { "images/plate:1.png", "images-plate1" }, // no colon in an XML name
        { "1.xhtml", "id-1" }, // an XML name starts with a letter
        { "main-1.xhtml", "main-1" }, // asked again: the same identifier
    };
    for (const auto& [href, identifier] : cases)
        EXPECT_EQ(package.identifierForHref(QString::fromUtf8(href)), QString::fromUtf8(identifier)) << href;
    // A null href gets a null identifier. isNull is stricter than isEmpty, so an empty string that
    // is not null would fail here.
    EXPECT_TRUE(package.identifierForHref(QString()).isNull());
}

TEST(QVEPubPackageTests, EmptyListGivesEmptyNavigationAndSpineAndNoGuide)
{
    QTemporaryDir folder;
    // Both rounds write to the same two paths, so the second must replace what the first left.
    // Each round needs a fresh package, as the profile is chosen before encoding.
    for (const bool kindle : { false, true }) {
        QVEPubPackage package;
        package.setUseKindleProfile(kindle);
        ASSERT_TRUE(package.encodeNCX(folder.filePath(QStringLiteral("toc.ncx")), nullptr));
        ASSERT_TRUE(package.encodeOPF(folder.filePath(QStringLiteral("toc.opf")), nullptr));
        const QString opf = read(folder.filePath(QStringLiteral("toc.opf")));
        // The toc attribute has to repeat the manifest identifier of toc.ncx, which is "toc" by
        // the table above. With no entries the spine closes itself.
        EXPECT_TRUE(opf.contains(QStringLiteral("<spine toc=\"toc\"/>"))) << opf.toStdString();
        EXPECT_EQ(opf.contains(QStringLiteral("<guide")), kindle) << opf.toStdString(); // OPF 2.0 has no empty guide
        // The Kindle profile always has the contents page to point at, so its guide is never
        // empty, even for a package without entries.
        EXPECT_EQ(opf.contains(QStringLiteral("<reference type=\"toc\" title=\"Table of Contents\" href=\"toc-content.xhtml\"/>")), kindle);
        EXPECT_TRUE(read(folder.filePath(QStringLiteral("toc.ncx"))).contains(QStringLiteral("<navMap/>")));
    }
}

TEST(QVEPubPackageTests, MetadataFromDocumentAttributesEscaped)
{
    QTemporaryDir folder;
    // The values cover plain strings and lists: the two authors must become two dc:creator
    // elements. "Sea" is both a subject and the publisher, and must appear under each element.
    QVEPubPackage package;
    package.setDocumentAttributes({
        { NSTitleDocumentAttribute, QStringLiteral("Salt & <Iron>") },
        { QXAuthorsDocumentAttribute, qv::ValueArray { QStringLiteral("Ann Lee"), QStringLiteral("Bo Ng") } },
        { NSCommentDocumentAttribute, QStringLiteral("A comment") },
        { QXDCSubjectsDocumentAttribute, qv::ValueArray { QStringLiteral("Sea") } },
        { QXDCPublisherDocumentAttribute, QStringLiteral("Sea") },
        { QXDCLanguagesDocumentAttribute, QStringLiteral("fr") },
        { QXDCCoverageDocumentAttribute, QStringLiteral("not written") },
    });
    package.setCoverImagePath(QStringLiteral("images/cover.png"));
    ASSERT_TRUE(package.encodeOPF(folder.filePath(QStringLiteral("toc.opf")), nullptr));
    const QString opf = read(folder.filePath(QStringLiteral("toc.opf")));
    // The UUID is asked for after encoding, so the package must go on returning the one it wrote.
    // Both dc:language elements are expected, although the attributes name French alone.
    for (const QString& expected : {
             QStringLiteral("<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"PrimaryID\">"),
             QStringLiteral("<dc:title>Salt &amp; &lt;Iron&gt;</dc:title>"),
             QStringLiteral("<dc:identifier id=\"PrimaryID\" opf:scheme=\"URN\">urn:uuid:") + package.UUID() + QStringLiteral("</dc:identifier>"),
             QStringLiteral("<dc:language>en</dc:language>"),
             QStringLiteral("<dc:creator opf:role=\"aut\">Ann Lee</dc:creator>"),
             QStringLiteral("<dc:creator opf:role=\"aut\">Bo Ng</dc:creator>"),
             QStringLiteral("<dc:description>A comment</dc:description>"),
             QStringLiteral("<dc:subject>Sea</dc:subject>"),
             QStringLiteral("<dc:publisher>Sea</dc:publisher>"),
             QStringLiteral("<dc:language>fr</dc:language>"),
             QStringLiteral("<meta name=\"cover\" content=\"images-cover\"/>"),
         })
        EXPECT_TRUE(opf.contains(expected)) << expected.toStdString() << "\n"
                                            << opf.toStdString();
    // The coverage attribute was set above but has no element in the package document, so its
    // value must not turn up anywhere.
    EXPECT_FALSE(opf.contains(QStringLiteral("not written")));
    // English comes first and the language from the attributes second. indexOf gives -1 for
    // missing text, which could pass this comparison by itself; the loop above has already checked
    // that both are present.
    EXPECT_LT(opf.indexOf(QStringLiteral("<dc:language>en")), opf.indexOf(QStringLiteral("<dc:language>fr")));
}

TEST(QVEPubPackageTests, NavigationNestsByLevelAndSharesPlayOrderPerSource)
{
    QTemporaryDir folder;
    // An entry gives title, role, identifier, target and level. The jump from level 2 to level 4
    // and the two entries with the same target are the edge cases here.
    QVEPubPackage package;
    package.addTOCItem({ QStringLiteral("Cover"), QStringLiteral("cover"), QStringLiteral("cover"), QStringLiteral("cover.xhtml"), 1 });
    package.addTOCItem({ QStringLiteral("One"), QStringLiteral("chapter"), QStringLiteral("a"), QStringLiteral("main-1.xhtml"), 1 });
    package.addTOCItem({ QStringLiteral("One.1"), QStringLiteral("chapter"), QStringLiteral("b"), QStringLiteral("main-1.xhtml#b"), 2 });
    package.addTOCItem({ QStringLiteral("Deep"), QStringLiteral("chapter"), QStringLiteral("c"), QStringLiteral("main-1.xhtml#c"), 4 });
    package.addTOCItem({ QStringLiteral("Two"), QStringLiteral("chapter"), QStringLiteral("d"), QStringLiteral("main-2.xhtml"), 1 });
    package.addTOCItem({ QStringLiteral("Two again"), QStringLiteral("chapter"), QStringLiteral("e"), QStringLiteral("main-2.xhtml"), 1 });
    ASSERT_TRUE(package.encodeNCX(folder.filePath(QStringLiteral("toc.ncx")), nullptr));
    ASSERT_TRUE(package.encodeOPF(folder.filePath(QStringLiteral("toc.opf")), nullptr));
    ASSERT_TRUE(package.encodeTOC(folder.filePath(QStringLiteral("toc-content.xhtml")), nullptr));

    const QString ncx = read(folder.filePath(QStringLiteral("toc.ncx")));
    EXPECT_TRUE(ncx.contains(QStringLiteral("<meta name=\"dtb:depth\" content=\"1\"/>")));
    // The play order goes up when the target changes, and a fragment counts as a target of its
    // own: main-1.xhtml, #b and #c take 2, 3 and 4. "d" and "e" both point to main-2.xhtml and so
    // share 5.
    const QStringList orders { QStringLiteral("id=\"cover\" playOrder=\"1\""), QStringLiteral("id=\"a\" playOrder=\"2\""), QStringLiteral("id=\"b\" playOrder=\"3\""),
        QStringLiteral("id=\"c\" playOrder=\"4\""), QStringLiteral("id=\"d\" playOrder=\"5\""), QStringLiteral("id=\"e\" playOrder=\"5\"") };
    for (const QString& order : orders)
        EXPECT_TRUE(ncx.contains(order)) << order.toStdString() << "\n"
                                         << ncx.toStdString();
    // "b" inside "a", and "c" (four levels down) inside the deepest open entry "b"; "d" back at the top.
    const qsizetype a = ncx.indexOf(QStringLiteral("id=\"a\"")), b = ncx.indexOf(QStringLiteral("id=\"b\"")), c = ncx.indexOf(QStringLiteral("id=\"c\""));
    const qsizetype d = ncx.indexOf(QStringLiteral("id=\"d\""));
    // The three closing tags between "a" and "d" are those of "c", "b" and "a", so none of them is
    // still open when "d" starts.
    EXPECT_EQ(ncx.mid(a, d - a).count(QStringLiteral("</navPoint>")), 3) << ncx.toStdString();
    EXPECT_LT(b, c);

    const QString opf = read(folder.filePath(QStringLiteral("toc.opf")));
    // The spine lists files, not entries: without their fragments the six targets come down to
    // three itemrefs. Ending the pattern with the closing tag shows that nothing follows main-2.
    EXPECT_TRUE(opf.contains(QStringLiteral("<itemref idref=\"cover\" linear=\"no\"/>\n    <itemref idref=\"main-1\" linear=\"yes\"/>\n    <itemref idref=\"main-2\" linear=\"yes\"/>\n  </spine>")))
        << opf.toStdString();
    EXPECT_TRUE(opf.contains(QStringLiteral("<reference type=\"cover\" title=\"Cover Image\" href=\"cover.xhtml\"/>")));

    const QString contents = read(folder.filePath(QStringLiteral("toc-content.xhtml")));
    EXPECT_FALSE(contents.contains(QStringLiteral("cover.xhtml")));
    const qsizetype nested = contents.indexOf(QStringLiteral("<a href=\"main-1.xhtml#b\">One.1</a>"));
    EXPECT_GT(nested, 0) << contents.toStdString();
    // The last level class before the link must be the first toc-2 on the page, which ties that
    // class to the entry One.1 and not to a neighbour.
    EXPECT_EQ(contents.lastIndexOf(QStringLiteral("class=\"toc-"), nested), contents.indexOf(QStringLiteral("class=\"toc-2\"")));
    EXPECT_FALSE(contents.contains(QStringLiteral("Deep"))); // below level 2: not listed
    EXPECT_TRUE(contents.contains(QStringLiteral("<p class=\"toc-heading\">Contents</p>")));
}

} // namespace
