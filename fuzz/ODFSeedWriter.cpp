// Writes small texts with the flat ODF writer into a folder, as seeds for the reader's fuzzer: each
// seed shows the fuzzer one feature of our own files (outline entries, lists, comments, bookmarks,
// fields and links, local formatting, settings and master pages) that LibreOffice's files lack.
//
// Usage: odf_seed_writer <folder>

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVOpenDocExporter2.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QVPageNumberField.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/FontManager.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextList.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTimeZone>

#include <cstdio>

namespace {

// Gathers one document in the making: the builder functions below append paragraphs, lay
// attributes over the ranges they get back, and main hands text and documentAttributes to the
// exporter. Characters are added at the end and nowhere else, so a range returned earlier stays
// valid while the seed grows.
class SeedText {
public:
    // Must stay declared before documentAttributes, whose initializer reads it; members are
    // initialized in declaration order.
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    qv::Ref<qv::MutableAttributedString> text = qv::make<qv::MutableAttributedString>();
    qv::ValueDictionary documentAttributes { { QVStylesheetDocumentAttribute, sheet } };

    // Adds a paragraph in the named style and returns its range, closing newline included. In an
    // empty text "Part One" gives (0, 9), so the next paragraph starts at 9. Lengths count UTF-16
    // units, so an emoji outside the basic plane counts as two. styleName must be a display name
    // the sheet knows.
    qv::Range append(const QString& paragraph, const char* styleName = "Body Text", const qv::TextListList& lists = {})
    {
        qv::ValueDictionary attributes = sheet->styleForDisplayName(QString::fromUtf8(styleName))->attributes();
        if (!lists.empty()) {
            // The lists go into a mutable copy of the style's paragraph record, so the sheet's own
            // style keeps its record and the paragraph keeps the style's other paragraph settings.
            auto record = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()->mutableCopy();
            record->setTextLists(lists);
            attributes.insert(qv::ParagraphStyleAttributeName, record->copy());
        }
        const qint64 start = text->length();
        text->appendAttributedString(qv::AttributedString::create(paragraph + u'\n', attributes));
        return qv::Range(start, paragraph.size() + 1);
    }
    // Level 1 takes "Heading 1" and any other level "Heading 2". The outline entry covers the
    // whole paragraph with its newline, the same range that is returned.
    qv::Range heading(const QString& title, qint64 level, const QString& identifier)
    {
        const qv::Range range = append(title, level == 1 ? "Heading 1" : "Heading 2");
        auto entry = qv::make<QVOutline>(range, level);
        entry->setIdentifier(identifier);
        text->addAttribute(QVOutlineElementAttributeName, entry, range);
        return range;
    }
    // The marker object is made with an empty range; its place in the text comes from the range
    // the attribute is laid over. Without a note, as for the bookmark and the reference mark,
    // neither represented object nor date is set.
    void marker(QXTextMarker::Type type, const QString& identifier, qv::Range range, const QString& note = {})
    {
        auto marker = QXTextMarker::textMarkerWithIdentifier(identifier, qv::Range(0, 0));
        marker->setTextMarkerType(type);
        if (!note.isEmpty()) {
            marker->setRepresentedObject(note);
            // A constant date, one hour ahead of UTC (3600 seconds), keeps the note from changing
            // between runs.
            marker->setDate(QDateTime(QDate(2024, 3, 5), QTime(14, 22, 10), QTimeZone(3600)));
        }
        text->addAttribute(QXTextMarkerAttributeName, marker, range);
    }
};

SeedText outline()
{
    SeedText seed;
    seed.heading(QStringLiteral("Part One"), 1, QStringLiteral("idPART"));
    seed.heading(QStringLiteral("The Harbour"), 2, QStringLiteral("idHARBOUR"));
    const qv::Range scene = seed.append(QStringLiteral("The harbour lights flickered as Maren walked home."));
    // An outline entry on a body paragraph, at level 0 and with a title of its own that does not
    // occur in the text. After the two headings (9 and 12 units) it covers (21, 51); the "Rain
    // came" paragraph after it gets no entry.
    auto entry = qv::make<QVOutline>(scene, 0);
    entry->setIdentifier(QStringLiteral("idSCENE"));
    entry->setTitle(QStringLiteral("Night walk"));
    seed.text->addAttribute(QVOutlineElementAttributeName, entry, scene);
    seed.append(QStringLiteral("Rain came in sideways."));
    seed.heading(QStringLiteral("Morning"), 2, QStringLiteral("idMORNING"));
    seed.append(QStringLiteral("By dawn the boats were back."));
    return seed;
}

SeedText lists()
{
    SeedText seed;
    auto bullets = qv::TextList::create(QStringLiteral("{disc}"));
    auto numbers = qv::TextList::create(QStringLiteral("{decimal}."));
    seed.append(QStringLiteral("Things to pack:"));
    // The marker stands in the text itself, between two tabs, as well as in the paragraph's list
    // record.
    for (const char* item : { "a lantern", "dry matches" })
        seed.append(u'\t' + bullets->markerForItemNumber(1) + u'\t' + QString::fromUtf8(item), "Body Text", { bullets });
    // The list chain runs from outer to inner: passing the same bullets object first nests the
    // numbered steps one level down in the bulleted list. n feeds both the marker and the words,
    // so the second item reads "step 2".
    for (int n = 1; n <= 2; ++n)
        seed.append(u'\t' + numbers->markerForItemNumber(n) + u'\t' + QStringLiteral("step %1").arg(n), "Body Text", { bullets, numbers });
    seed.append(QStringLiteral("Then wait."));
    return seed;
}

SeedText markers()
{
    SeedText seed;
    const qv::Range first = seed.append(QStringLiteral("A remark here about the tide."));
    // Offsets count from the paragraph's start and must follow its wording: 2 and 6 pick out
    // "remark", and below 4 and 7 pick out "harbour".
    seed.marker(QXTextMarker::Comment, QStringLiteral("idNOTE"), qv::Range(first.location + 2, 6), QStringLiteral("Check the tide tables"));
    const qv::Range second = seed.append(QStringLiteral("The harbour at night."));
    seed.marker(QXTextMarker::Bookmark, QStringLiteral("idMARK"), qv::Range(second.location + 4, 7));
    const qv::Range third = seed.append(QStringLiteral("See the chart below."));
    seed.marker(QXTextMarker::ReferenceMark, QStringLiteral("idREF"), qv::Range(third.location + 4, 9));
    // Covers one character, the final "t" of "the chart", which is also the last one of the
    // reference mark set just before under the same attribute name.
    seed.marker(QXTextMarker::Comment, QStringLiteral("idPOINT"), qv::Range(third.location + 12, 1), QStringLiteral("Is this right?"));
    return seed;
}

SeedText fieldsAndFormatting()
{
    SeedText seed;
    const qv::Range page = seed.append(QStringLiteral("Page # of the harbour guide"));
    auto field = qv::make<QVPageNumberField>();
    field->setPageAdjust(1);
    field->setNumFormat(QStringLiteral("i"));
    // The field sits on the "#" at offset 5, a single placeholder character; the link below covers
    // "harbour", offsets 14 to 20.
    seed.text->addAttribute(QVTextSpanAttributeName, field, qv::Range(page.location + 5, 1));
    seed.text->addAttribute(qv::LinkAttributeName, QUrl(QStringLiteral("https://example.org/guide")), qv::Range(page.location + 14, 7));
    const qv::Range styled = seed.append(QStringLiteral("Bold, italic and red words; Ærøskøbing 日本語 🙂."));
    const qv::Ref<qv::Font> font = qv::Font::userFontOfSize(12);
    // Both variants derive from the same 12-point font. The ranges pick "Bold", "italic" and
    // "red", all ahead of the non-ASCII words, so their offsets can be counted letter by letter.
    seed.text->addAttribute(qv::FontAttributeName, qv::FontManager::sharedFontManager().convertFontToHaveTrait(*font, qv::FontTrait::Bold),
        qv::Range(styled.location, 4));
    seed.text->addAttribute(qv::FontAttributeName, qv::FontManager::sharedFontManager().convertFontToHaveTrait(*font, qv::FontTrait::Italic),
        qv::Range(styled.location + 6, 6));
    seed.text->addAttribute(qv::ForegroundColorAttributeName, qv::Color::colorWithDeviceRed(0.8, 0.1, 0.1), qv::Range(styled.location + 17, 3));
    // A paragraph of nothing but spaces: OpenDocument collapses a run of plain spaces, so keeping
    // all three takes explicit markup.
    seed.append(QStringLiteral("   "));
    seed.append(QStringLiteral("INT. LIGHTHOUSE - NIGHT"), "Heading 2");
    return seed;
}

SeedText settingsAndMasterPages()
{
    SeedText seed;
    seed.append(QStringLiteral("Body text under a running head."));
    // Joins the style sheet entry already in the dictionary. The values mix a boolean, a fraction,
    // integers, strings and nested arrays and dictionaries. The cast to qint64 comes before the
    // shift because 1 << 40 does not fit a 32-bit int, and the "&" has to be escaped in XML.
    seed.documentAttributes.insert(QVSettingsDocumentAttribute,
        qv::ValueDictionary {
            { QStringLiteral("documentSettings"),
                qv::ValueDictionary { { QStringLiteral("isScreenplay"), true }, { QStringLiteral("zoom"), 1.5 }, { QStringLiteral("count"), 3 },
                    { QStringLiteral("big"), qint64(1) << 40 }, { QStringLiteral("title"), QStringLiteral("A & B") },
                    { QStringLiteral("completions"),
                        qv::ValueDictionary { { QStringLiteral("times"),
                            qv::ValueArray { qv::ValueDictionary { { QStringLiteral("stringValue"), QStringLiteral("DAY") } } } } } } } },
            { QStringLiteral("outlineSettings"),
                qv::ValueDictionary { { QStringLiteral("outlineLevelSettings"),
                    qv::ValueArray { qv::ValueDictionary { { QStringLiteral("displayName"), QStringLiteral("Scene") } },
                        qv::ValueDictionary { { QStringLiteral("displayName"), QStringLiteral("Chapter") } } } } } },
        });
    auto layout = qv::make<QVPageLayout>();
    layout->setPageSize(QSizeF(612, 792));
    auto standard = qv::make<QVMasterPage>(layout);
    standard->setName(QStringLiteral("Standard"));
    // Header and footer take their attributes from the seed's own sheet, the one that goes out
    // with the document.
    const qv::ValueDictionary body = seed.sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes();
    standard->setHeader(qv::AttributedString::create(QStringLiteral("Running head\n"), body));
    standard->setFooter(qv::AttributedString::create(QStringLiteral("Footer\n"), body));
    // The key repeats the name given to the master page above; change both together.
    seed.documentAttributes.insert(QVMasterPagesKey, qv::ValueDictionary { { QStringLiteral("Standard"), standard } });
    return seed;
}

} // namespace

// Returns 2 for wrong usage, 1 when the folder or a seed cannot be written, and 0 once all seeds
// are out.
int main(int argc, char** argv)
{
    // Has to precede the application object, which picks its platform plugin while being
    // constructed; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Checked after the application is constructed, since Qt takes the options it recognizes out
    // of argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: odf_seed_writer <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "odf_seed_writer: cannot make %s\n", argv[1]);
        return 1;
    }
    // The name becomes part of the file name, so "lists" is written to writer-lists.fodt. The
    // functions are called in the loop, one seed at a time.
    const std::pair<const char*, SeedText (*)()> seeds[] = {
        { "outline", outline },
        { "lists", lists },
        { "markers", markers },
        { "fields-and-formatting", fieldsAndFormatting },
        { "settings-and-master-pages", settingsAndMasterPages },
    };
    for (const auto& [name, make] : seeds) {
        SeedText seed = make();
        const QString path = folder.filePath(QStringLiteral("writer-%1.fodt").arg(QString::fromUtf8(name)));
        qv::Result<void> written = QVOpenDocExporter2::writeODFToFile(path, *seed.text, qv::Range(0, seed.text->length()), seed.documentAttributes);
        // The first failure ends the run; seeds written before it stay in the folder.
        if (!written) {
            std::fprintf(stderr, "odf_seed_writer: %s: %s\n", name, qPrintable(written.error().message()));
            return 1;
        }
    }
    return 0;
}
