// Texts nobody on the project wrote: notes and list styles of other programs, and hostile documents.
// Each ends in the right text or a clear read error, at once and in bounded memory.

#include "ODFReaderTestSupport.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include <set>

namespace {

// Gathers every comment marker in a text as a pair of the characters it covers and its own text,
// so a test can check place and content in one comparison. Being a set, the result keeps no
// document order, and two equal pairs count once.
std::set<std::pair<QString, QString>> comments(const qv::AttributedString& text)
{
    std::set<std::pair<QString, QString>> found; // character the comment stands at, its text
    text.enumerateAttribute(QXTextMarkerAttributeName, qv::Range(0, text.length()), 0, [&](const qv::Value& value, qv::Range range, bool&) {
        // Runs without a marker yield no object, and markers of other types are passed over. The
        // key is the whole run, so a marker over one character gives one character.
        if (const auto* marker = value.object<QXTextMarker>(); marker && marker->textMarkerType() == QXTextMarker::Comment)
            found.insert({ text.string().mid(range.location, range.length), marker->representedObject().toString() });
    });
    return found;
}

TEST(ForeignFiles, NotesAreCommentsAtTheirPlaceWithoutTheirCitation)
{
    // One note stands in mid-paragraph with a single paragraph, the other ends its paragraph and
    // has two. Their citations, "1" and "*", must turn up neither in the text nor in a comment.
    const QString body = QStringLiteral(
        "<text:p>It rained.<text:note text:id=\"ftn1\" text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
        "<text:note-body><text:p>Heavily.</text:p></text:note-body></text:note> Then it stopped.</text:p>"
        "<text:p>End<text:note text:note-class=\"endnote\"><text:note-citation text:label=\"*\">*</text:note-citation>"
        "<text:note-body><text:p>One.</text:p><text:p>Two.</text:p></text:note-body></text:note></text:p>");
    ODFRead read = readODF(odfDocument(body, {}, QStringLiteral("<meta:generator>LibreOffice/7.4</meta:generator>")));
    ASSERT_TRUE(read.ok) << read.error.localizedFailureReason().toStdString();
    EXPECT_EQ(read.text(), "It rained. Then it stopped.\nEnd\n");
    // A note takes up no character of its own: its comment sits on the character before it, the
    // "." of "rained." and the "d" of "End". Paragraphs of a note are joined by a newline, with
    // none after the last.
    EXPECT_EQ(comments(*read.storage), (std::set<std::pair<QString, QString>> { { ".", "Heavily." }, { "d", "One.\nTwo." } }));
}

TEST(ForeignFiles, BulletLevelsOfOtherProgramsShowNoSuffix)
{
    // The level carries a "." suffix in every case below, so only the generator can decide whether
    // it shows after the bullet.
    const QString head = QStringLiteral(
        "<office:automatic-styles><text:list-style style:name=\"L1\">"
        "<text:list-level-style-bullet text:level=\"1\" style:num-suffix=\".\" text:bullet-char=\"\u2022\"/>"
        "</text:list-style></office:automatic-styles>");
    const QString body = QStringLiteral("<text:list text:style-name=\"L1\"><text:list-item><text:p>lantern</text:p></text:list-item></text:list>");
    const struct {
        const char* name;
        QString meta;
        const char* text;
    } cases[] = {
        { "LibreOffice", QStringLiteral("<meta:generator>LibreOffice/7.4.7.2$Linux_X86_64</meta:generator>"), "\t\u2022\tlantern\n" },
        // Our own files mean the suffix they carry, and so did files of earlier versions without a generator.
        { "ours", QStringLiteral("<meta:generator>Quorvel/0.1 (converter:1.3)</meta:generator>"), "\t\u2022.\tlantern\n" },
        { "no generator", QString(), "\t\u2022.\tlantern\n" },
    };
    for (const auto& c : cases) {
        ODFRead read = readODF(odfDocument(body, head, c.meta));
        ASSERT_TRUE(read.ok) << c.name << ": " << read.error.localizedFailureReason().toStdString();
        EXPECT_EQ(read.text(), QString::fromUtf8(c.text)) << c.name;
    }
}

TEST(ForeignFiles, DeclaredEntitiesAreRefusedBeforeTheyExpand)
{
    // 62 KB: an entity of 60,000 characters referred to ten thousand times in an attribute value would
    // make 600 MB.
    const QByteArray document = odfDocument(QStringLiteral("<text:p text:style-name=\"%1\">x</text:p>").arg(QStringLiteral("&e;").repeated(10000)));
    // The replacement works on a copy and puts the document type before the root's start tag; the
    // closing tag begins with "</" and does not match.
    const QByteArray declared = QByteArray(document).replace("<office:document",
        "<!DOCTYPE office:document [<!ENTITY e \"" + QByteArray(60000, 'e') + "\">]><office:document");
    // Keeps the references in the attribute and adds three in the paragraph's text, so both places
    // are covered.
    const QByteArray inText = QByteArray(declared).replace("x</text:p>", "&e;&e;&e;</text:p>");
    // This entity names a file instead of carrying its text, so the refusal cannot hang on the
    // size of the expansion.
    const QByteArray external = odfDocument(QStringLiteral("<text:p>&x;</text:p>"))
                                    .replace("<office:document", "<!DOCTYPE office:document [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><office:document");
    for (const QByteArray& data : { declared, inText, external }) {
        ODFRead read = readODF(data);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.error.code(), 100);
        // Only the start of the reason is compared, which leaves the rest free to differ between
        // the three documents.
        EXPECT_TRUE(read.error.localizedFailureReason().startsWith(QStringLiteral("The document was refused: the document declares the "))) << read.error.localizedFailureReason().toStdString();
        // A refused document leaves no partial text behind in the storage.
        EXPECT_EQ(read.storage->length(), 0);
    }
}

} // namespace
