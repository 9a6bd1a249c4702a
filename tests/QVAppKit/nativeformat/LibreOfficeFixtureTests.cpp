// Flat ODF files written by LibreOffice (tests/fixtures/odf/libreoffice, made by scripts/make-odf-fixtures
// from the texts in its sources/ folder) read without error and keep their paragraphs, headings and
// markers. LibreOffice writes much that our own files never hold (its settings, fonts and styles, tables,
// frames, sequence declarations, annotation names), so these files exercise what the reader must pass by.

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "platform/text/TextStorage.h"
#include "support/TestSourceDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <set>

namespace {

const QString FixtureFolder = qvtest::sourcePath(QStringLiteral("fixtures/odf/libreoffice"));

struct ReadText {
    qv::Ref<qv::TextStorage> storage = qv::TextStorage::create();
    qv::ValueDictionary documentAttributes;
};

// Reads a fixture as the project document reads a text: its own URL as the base, attributes requested.
std::optional<ReadText> readFixture(const QString& name)
{
    QFile file(QDir(FixtureFolder).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << file.fileName().toStdString();
        return std::nullopt;
    }
    ReadText text;
    qv::Error error;
    if (!OpenDocAdditions::initWithODF(*text.storage, file.readAll(), { { NSBaseURLDocumentOption, QUrl::fromLocalFile(file.fileName()) } },
            &text.documentAttributes, &error)) {
        ADD_FAILURE() << name.toStdString() << ": " << error.message().toStdString();
        return std::nullopt;
    }
    return text;
}

// The body's paragraphs without their line ends; a list item's marker preamble (tab, marker, tab) is
// left out, as it depends on the list style rather than on the text.
QStringList paragraphs(const qv::AttributedString& text)
{
    static const QRegularExpression preamble(QStringLiteral("^\t[^\t]*\t"));
    QStringList result = text.string().split(u'\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    for (QString& paragraph : result)
        paragraph.remove(preamble);
    return result;
}

// The heading entries of the outline, in text order, as "level:title".
QStringList headings(const qv::AttributedString& text)
{
    QStringList result;
    text.enumerateAttribute(QVOutlineElementAttributeName, qv::Range(0, text.length()), 0, [&](const qv::Value& value, qv::Range, bool&) {
        const QVOutline* entry = value.object<QVOutline>();
        if (entry && entry->level() > 0) {
            const QString line = QStringLiteral("%1:%2").arg(entry->level()).arg(entry->title());
            if (result.isEmpty() || result.last() != line)
                result.append(line);
        }
    });
    return result;
}

struct Fixture {
    const char* file;
    QStringList paragraphs;
    QStringList headings;
};

const QList<Fixture>& fixtures()
{
    static const QList<Fixture> all {
        { "headings.fodt",
            { "Chapter One", "The harbour lights flickered as Maren walked home.", "Rain came in sideways and cold, and the quay was empty.",
                "The Storm", "She kept to the old road by the sea wall.", "Morning", "By dawn the boats were back." },
            { "1:Chapter One", "2:The Storm", "3:Morning" } },
        { "lists.fodt",
            { "Things to pack:", "a lantern", "dry matches", "the letter", "Route:", "down to the harbour", "past the chandlery",
                "under the arch", "along the quay", "Then wait." },
            {} },
        { "markers.fodt",
            { "Marked Pages", "A remark here about the tide.", "A point comment in the middle.", "The harbour at night.",
                "Lone mark after two words.", "See the chart below.", "Ending", "Last line." },
            { "1:Marked Pages", "2:Ending" } },
        // A footnote and an endnote are comments; their citations are no text.
        { "notes.fodt",
            { "Annotated", "The tide turned at six, as the almanac says. Then the boats came in.", "An endnote here ends the line.", "Last line." },
            { "1:Annotated" } },
        { "styles.fodt",
            { "Notes on Style", "A centred line.", "The sea does not care who you are.", "INT. LIGHTHOUSE - NIGHT", "Red words and fixed words.",
                "Signed, the keeper" },
            { "1:Notes on Style" } },
        // Table cells are paragraphs of their own; the image frame is one attachment character.
        { "tables.fodt",
            { "Tides", "High water this week:", "Day", "Time", "Monday", "06:12", "Tuesday", "06:58", QStringLiteral("Chart \uFFFC: attached."),
                "Keep to the marked channel." },
            { "1:Tides" } },
        { "unicode.fodt",
            { QStringLiteral("Ærøskøbing harbour, naïve café — «quoted» text"), QStringLiteral("Ελληνικά κείμενα και Кириллица тоже"),
                QStringLiteral("日本語のテキストと中文文本"), QStringLiteral("עברית and العربية in one line"),
                QStringLiteral("Astral plane: \U0001F642 \U0001D11E and combining e\u0301 marks") },
            {} },
        // Tabs, rows of spaces and line breaks, which LibreOffice writes as elements.
        { "whitespace.fodt",
            { QStringLiteral("Name:\tMara"), QStringLiteral("two  three spaces"), QStringLiteral("line\u2028next"),
                QStringLiteral("    indented\t\ttwice"), QStringLiteral("end of text") },
            {} },
    };
    return all;
}

} // namespace

TEST(LibreOfficeFixtures, EveryFixtureHasItsExpectedContent)
{
    QStringList listed;
    for (const Fixture& fixture : fixtures())
        listed.append(QString::fromUtf8(fixture.file));
    QStringList present = QDir(FixtureFolder).entryList({ QStringLiteral("*.fodt") }, QDir::Files, QDir::Name);
    listed.sort();
    EXPECT_EQ(present, listed) << "each fixture needs its row in the table below";
}

TEST(LibreOfficeFixtures, ParagraphsAndHeadingsAreKept)
{
    for (const Fixture& fixture : fixtures()) {
        SCOPED_TRACE(fixture.file);
        const std::optional<ReadText> text = readFixture(QString::fromUtf8(fixture.file));
        if (!text)
            continue;
        EXPECT_EQ(paragraphs(*text->storage), fixture.paragraphs);
        EXPECT_EQ(headings(*text->storage), fixture.headings);
        // LibreOffice's own styles come along in the style sheet.
        EXPECT_NE(text->documentAttributes.value(QVStylesheetDocumentAttribute).toObject(), nullptr);
    }
}

TEST(LibreOfficeFixtures, ParagraphsKeepTheirNamedStyles)
{
    const std::optional<ReadText> text = readFixture(QStringLiteral("styles.fodt"));
    ASSERT_TRUE(text);
    // An automatic paragraph style (LibreOffice's P1, P2, ...) stands for its named parent.
    QStringList names;
    qint64 start = 0;
    for (const QString& paragraph : text->storage->string().split(u'\n', Qt::SkipEmptyParts)) {
        start = text->storage->string().indexOf(paragraph, start);
        const QVStyle* style = text->storage->attribute(QVParagraphStyleAttributeName, start).object<QVStyle>();
        while (style && style->isAutomaticStyle())
            style = style->parentStyle().get();
        names.append(style ? style->displayName() : QStringLiteral("(none)"));
    }
    EXPECT_EQ(names, QStringList({ "Heading 1", "Text body", "Quotations", "Preformatted Text", "Text body", "Text body" }));
}

TEST(LibreOfficeFixtures, CommentsBookmarksAndReferenceMarksBecomeMarkers)
{
    const std::optional<ReadText> text = readFixture(QStringLiteral("markers.fodt"));
    ASSERT_TRUE(text);
    const QString body = text->storage->string();
    // type, text the marker covers (its widened character for a lone mark), comment text
    std::set<std::tuple<quint64, QString, QString>> found;
    text->storage->enumerateAttribute(QXTextMarkerAttributeName, qv::Range(0, text->storage->length()), 0, [&](const qv::Value& value, qv::Range, bool&) {
        if (const QXTextMarker* marker = value.object<QXTextMarker>())
            found.insert({ marker->textMarkerType(), body.mid(marker->range().location, marker->range().length), marker->representedObject().toString() });
    });
    const std::set<std::tuple<quint64, QString, QString>> expected {
        // A comment stands after the character before it. LibreOffice's comment over a range (closed by
        // office:annotation-end, which is not ours) is read as such a point comment where it starts.
        { QXTextMarker::Comment, QStringLiteral(" "), QStringLiteral("Check the tide tables") },
        { QXTextMarker::Comment, QStringLiteral("t"), QStringLiteral("Is this right?") },
        { QXTextMarker::Bookmark, QStringLiteral("The harbour"), QString() },
        { QXTextMarker::Bookmark, QStringLiteral("k"), QString() },
        { QXTextMarker::ReferenceMark, QStringLiteral("the chart"), QString() },
    };
    EXPECT_EQ(found, expected);
    const qv::ValueDictionary references = text->documentAttributes.value(QVReferencesDocumentAttribute).toDictionary();
    EXPECT_EQ(references.size(), 5);
    for (const char* name : { "harbour", "lone", "ref1" })
        EXPECT_TRUE(references.contains(QString::fromUtf8(name))) << name;
}

TEST(LibreOfficeFixtures, NotesBecomeCommentsAtTheirPlace)
{
    const std::optional<ReadText> text = readFixture(QStringLiteral("notes.fodt"));
    ASSERT_TRUE(text);
    const QString body = text->storage->string();
    std::set<std::pair<QString, QString>> found; // the character a comment stands after, its text
    text->storage->enumerateAttribute(QXTextMarkerAttributeName, qv::Range(0, text->storage->length()), 0, [&](const qv::Value& value, qv::Range range, bool&) {
        if (const QXTextMarker* marker = value.object<QXTextMarker>(); marker && marker->textMarkerType() == QXTextMarker::Comment)
            found.insert({ body.mid(range.location, range.length), marker->representedObject().toString() });
    });
    const std::set<std::pair<QString, QString>> expected {
        { QStringLiteral("."), QStringLiteral("The almanac of 1902.") },
        { QStringLiteral("e"), QStringLiteral("First line of the endnote.\nSecond line.") },
    };
    EXPECT_EQ(found, expected);
}

TEST(LibreOfficeFixtures, BulletsShowTheirCharacterAlone)
{
    // LibreOffice keeps a "." suffix on its bullet levels and never shows it.
    const std::optional<ReadText> text = readFixture(QStringLiteral("lists.fodt"));
    ASSERT_TRUE(text);
    const QStringList lines = text->storage->string().split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("\t\u2022\ta lantern"))) << text->storage->string().toStdString();
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("\t\u2022."))) << line.toStdString();
}
