/*
 * Writes an attributed string and its document attributes as RTF bytes, or as a file wrapper
 * holding them. The body is encoded first, and fonts and colours receive numbers when first
 * requested; the tables defining those numbers are built afterwards and placed in front of the
 * body. Headers and footers use the same block encoder as the main text, with the source and run
 * state swapped on a stack. The entry points create a new writer per call, so numbering restarts
 * with each document. A qv::Exception during encoding becomes an empty result, which they pass on
 * as nullopt or a null wrapper.
 */
#include "QVWP/converters/rtf/QVRTFWriter.h"
#include "QVWP/converters/rtf/QVRTFUnits.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/rtf/QVRTFTextEncoding.h"
#include "QVWP/converters/rtf/QVStyleRTFAdditions.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Color.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextList.h"

#include <QDebug>

#include <algorithm>

namespace {

using QVRTFUnits::number;
using QVRTFUnits::twips;
using QVRTFUnits::twips16;

// Matches the whole name, case included, so "Helvetica-Bold" falls through to "nil". The result is
// the tail of an RTF family word: "swiss" becomes \fswiss in the font table.
QByteArray familyForFontName(const QString& name)
{
    if (name == QLatin1String("Symbol"))
        return "tech";
    if (name == QLatin1String("Helvetica"))
        return "swiss";
    if (name == QLatin1String("Courier"))
        return "modern";
    if (name == QLatin1String("Times"))
        return "roman";
    return "nil";
}

} // namespace

// These page values equal the RTF defaults, in points: 612 by 792 is 12240 by 15840 twips, and 90
// is 1800. encodeDocfmt leaves out a value that still matches, so the two sets of numbers have to
// change together.
QVRTFDWriter::QVRTFDWriter()
    : m_pageLayout(qv::make<QVPageLayout>())
    , m_codec(std::make_unique<QVRTFTextCodec>())
{
    m_pageLayout->setPageSize(QSizeF(612, 792));
    m_pageLayout->setLeftMargin(90);
    m_pageLayout->setRightMargin(90);
    m_pageLayout->setTopMargin(72);
    m_pageLayout->setBottomMargin(72);
}

// Defined here, where the codec header is included, because destroying a unique_ptr needs the
// complete type.
QVRTFDWriter::~QVRTFDWriter() = default;

// Returns the 1-based index of the colour, adding it if no equal one is stored. Entry 0 of the
// colour table is the automatic colour, so m_colors[0] is number 1. Entries must not be reordered
// or removed once a number has been handed out, because the body already refers to it.
int QVRTFDWriter::numberForColor(const qv::Color& color)
{
    for (qsizetype i = 0; i < m_colors.size(); ++i) {
        if (m_colors[i]->isEqual(color))
            return int(i + 1);
    }
    m_colors.append(qv::Ref<qv::Color>(const_cast<qv::Color&>(color)));
    return int(m_colors.size());
}

// The number is the map size before the insertion, so the first font is \f0 and the third is \f2.
// This stays unique as long as entries are not removed from the map.
QByteArray QVRTFDWriter::rtfForFontName(const QString& name)
{
    auto found = m_fontNumbersByFontName.constFind(name);
    if (found != m_fontNumbersByFontName.constEnd())
        return *found;
    const QByteArray word = "\\f" + number(m_fontNumbersByFontName.size());
    m_fontNumbersByFontName.insert(name, word);
    return word;
}

std::optional<QByteArray> QVRTFDWriter::RTFDFromAttributedString(const qv::AttributedString& text, const qv::ValueDictionary* documentAttributes, bool)
{
    try {
        // Claims colour number 1 for black on a new writer, before the text can register another
        // colour.
        numberForColor(*qv::Color::blackColor());
        m_documentAttributes = documentAttributes;
        if (documentAttributes) {
            m_stylesheet = qv::RefPtr<QVStylesheet>(documentAttributes->value(QVStylesheetDocumentAttribute).object<QVStylesheet>());
            const qv::Value pages = documentAttributes->value(QVMasterPagesKey);
            // Of all the master pages, the one stored under "Standard" is used for the whole
            // document.
            if (pages.kind() == qv::Value::Kind::Dictionary)
                m_masterPage = qv::RefPtr<QVMasterPage>(pages.toDictionary().value(QStringLiteral("Standard")).object<QVMasterPage>());
            m_enableScrivenerScriptHack = documentAttributes->value(QXScrivenerScriptHackDocumentAttribute).toBool();
        }
        // Has to run before encoding, since encodeStylesheet sorts the styles by these numbers.
        if (m_stylesheet)
            QVStyleRTFAdditions::numberStyles(*m_stylesheet);
        // From here m_pageLayout is the master page's own layout object, not a copy. encodeDocfmt
        // therefore calls no setters on it when a master page exists.
        if (m_masterPage && m_masterPage->pageLayout())
            m_pageLayout = qv::Ref<QVPageLayout>(*m_masterPage->pageLayout());
        m_source = &text;
        m_output.clear();
        m_previousAttributes.reset();

        // The order matters: the body registers fonts and colours, the style definitions are built
        // next, and encodeHeader comes last so that its tables cover what both have registered.
        // Building the header earlier would leave numbers without definitions.
        encodeDocument();
        m_previousAttributes.reset();
        const QByteArray body = m_output;
        const QByteArray stylesheet = encodeStylesheet();
        return "{" + encodeHeader(stylesheet) + body + "}";
    } catch (const qv::Exception& exception) {
        qWarning().noquote() << QStringLiteral("WARNING: RTF writing failed: %1").arg(exception.reason());
        return std::nullopt;
    }
}

// Takes the stylesheet already encoded, because building it after the font and colour tables could
// register entries too late. The sequence of fonts, colours, stylesheet and lists is the one RTF
// prescribes for a header.
QByteArray QVRTFDWriter::encodeHeader(const QByteArray& stylesheet)
{
    QByteArray header = "\\rtf1\\mac\\ansicpg10000\\cocoartf824\\cocoasubrtf440\n";
    header += encodeFonttbl();
    header += encodeColortbl();
    header += stylesheet;
    header += encodeListTables();
    return header;
}

// Produces entries such as {\f0\fswiss Helvetica;}. The const_cast is there because escapedText is
// not a const method.
QByteArray QVRTFDWriter::encodeFonttbl() const
{
    if (m_fontNumbersByFontName.isEmpty())
        return {};
    QList<std::pair<QByteArray, QString>> fonts;
    for (auto it = m_fontNumbersByFontName.constBegin(); it != m_fontNumbersByFontName.constEnd(); ++it)
        fonts.append({ it.value(), it.key() });
    // Compares the words as bytes, so \f10 sorts before \f2. Each entry carries its own number, so
    // its position has no meaning; sorting just makes the output independent of the map's order.
    std::sort(fonts.begin(), fonts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray table = "{\\fonttbl";
    QVRTFDWriter* self = const_cast<QVRTFDWriter*>(this);
    for (const auto& [word, name] : fonts)
        table += "{" + word + "\\f" + familyForFontName(name) + " " + self->escapedText(name) + ";}";
    table += "}\n";
    return table;
}

QByteArray QVRTFDWriter::encodeColortbl() const
{
    if (m_colors.isEmpty())
        return {};
    // The semicolon straight after \colortbl is the empty entry 0, the automatic colour. Without
    // it every colour number would be off by one. Alpha is not written.
    QByteArray table = "{\\colortbl;";
    for (const auto& color : m_colors) {
        const QColor rgb = color->toQColor();
        table += "\\red" + number(rgb.red()) + "\\green" + number(rgb.green()) + "\\blue" + number(rgb.blue()) + ";";
    }
    table += "}\n";
    return table;
}

QByteArray QVRTFDWriter::encodeStylesheet()
{
    if (!m_stylesheet || m_stylesheet->styles().isEmpty())
        return {};
    QList<qv::Ref<QVStyle>> styles;
    qv::Ref<QVStyle> defaultStyle = m_stylesheet->defaultParagraphStyle();
    for (const auto& style : m_stylesheet->styles()) {
        if (style->styleType() == QVStyle::ParagraphType || style->styleType() == QVStyle::TextType)
            styles.append(style);
    }
    // Stable, so styles with equal numbers keep their stylesheet order.
    std::stable_sort(styles.begin(), styles.end(), [](const auto& a, const auto& b) { return QVStyleRTFAdditions::styleNumber(*a) < QVStyleRTFAdditions::styleNumber(*b); });
    QByteArray sheet = "{\\stylesheet\n";
    for (const auto& style : styles)
        sheet += rtfForStyleDefinition(*style);
    sheet += "}\n";
    return sheet;
}

// List i gets the id i + 1 in both tables, and its override uses the same value for \ls, so the
// first list is \listid1 and \ls1. Paragraphs select a list through the \ls number, which makes
// the order of m_lists part of the output.
QByteArray QVRTFDWriter::encodeListTables() const
{
    if (m_lists.empty())
        return {};
    // Levels name their marker format only; their level text is empty, so a reader that draws list
    // markers itself adds none to the markers the text already holds.
    QByteArray table = "{\\*\\listtable";
    for (size_t i = 0; i < m_lists.size(); ++i) {
        table += "{\\list\\listtemplateid" + number(i + 1) + "\\listhybrid";
        QVRTFDWriter* self = const_cast<QVRTFDWriter*>(this);
        // The \'00 is the length prefix of the level text, here zero characters, and \levelfollow2
        // puts nothing after the marker. A raw brace in a marker format would open or close a
        // group, hence escapedText.
        for (const QString& format : m_lists[i].markerFormats)
            table += "{\\listlevel\\levelnfc255\\levelnfcn255\\leveljc0\\leveljcn0\\levelfollow2\\levelstartat1{\\*\\levelmarker " + self->escapedText(format) + "}{\\leveltext\\leveltemplateid0\\'00;}{\\levelnumbers;}}";
        table += "\\listid" + number(i + 1) + "}";
    }
    table += "}\n{\\*\\listoverridetable";
    for (size_t i = 0; i < m_lists.size(); ++i)
        table += "{\\listoverride\\listid" + number(i + 1) + "\\listoverridecount0\\ls" + number(i + 1) + "}";
    table += "}\n";
    return table;
}

// Document words have to precede section words, and both precede the headers, footers and body
// text. This is also why encodeDocfmt can treat m_source as the main text: no destination has been
// pushed yet.
void QVRTFDWriter::encodeDocument()
{
    encodeInfo();
    encodeDocfmt();
    encodeSecfmt();
    encodeHdrftr();
    encodeBlocksInRange(qv::Range { 0, m_source->length() });
}

void QVRTFDWriter::encodeInfo()
{
    if (!m_documentAttributes)
        return;
    const qv::ValueDictionary& attributes = *m_documentAttributes;
    QByteArray info = "{\\info ";
    const std::pair<const QString*, const char*> strings[] = {
        { &NSTitleDocumentAttribute, "title" },
        { &NSSubjectDocumentAttribute, "subject" },
        { &NSAuthorDocumentAttribute, "author" },
        { &NSCompanyDocumentAttribute, "company" },
        { &NSEditorDocumentAttribute, "operator" },
    };
    // Values that are not strings are skipped, so a wrongly typed attribute costs its own entry
    // and not the whole export.
    for (const auto& [key, word] : strings) {
        const qv::Value value = attributes.value(*key);
        if (value.kind() == qv::Value::Kind::String)
            info += "{\\" + QByteArray(word) + " " + escapedText(value.toString()) + "}";
    }
    const qv::Value keywords = attributes.value(NSKeywordsDocumentAttribute);
    if (keywords.kind() == qv::Value::Kind::Array) {
        info += "{\\keywords ";
        // Keywords are joined by spaces, so "a" and "b" give {\keywords a b }. A keyword that
        // contains a space cannot be told from two keywords afterwards.
        for (const qv::Value& keyword : keywords.toArray())
            info += escapedText(keyword.toString()) + " ";
        info += "}";
    }
    const qv::Value comment = attributes.value(NSCommentDocumentAttribute);
    if (comment.kind() == qv::Value::Kind::String)
        info += "{\\doccomm " + escapedText(comment.toString()) + "}";
    info += "}\n";
    emitString(info);
}

// Writes page geometry, view state and the saved selection. Without attributes a bare newline is
// written and the reader falls back on its default page.
void QVRTFDWriter::encodeDocfmt()
{
    if (!m_documentAttributes) {
        emitString("\n");
        return;
    }
    const qv::ValueDictionary& attributes = *m_documentAttributes;
    // A master page takes precedence: paper size and margins from the attributes count only when
    // there is none. An empty paper size is ignored and the current size stays.
    if (!m_masterPage) {
        const qv::Value paper = attributes.value(NSPaperSizeDocumentAttribute);
        if (paper.kind() == qv::Value::Kind::Size && !paper.toSize().isEmpty())
            m_pageLayout->setPageSize(paper.toSize());
        // Takes a setter as a member pointer so that the four margins share one check; a value
        // that is missing or not a number leaves the layout's margin as it was.
        const auto margin = [&](const QString& key, auto set) {
            const qv::Value value = attributes.value(key);
            if (value.isNumber())
                (m_pageLayout.ptr()->*set)(value.toDouble());
        };
        margin(NSLeftMarginDocumentAttribute, &QVPageLayout::setLeftMargin);
        margin(NSRightMarginDocumentAttribute, &QVPageLayout::setRightMargin);
        margin(NSTopMarginDocumentAttribute, &QVPageLayout::setContentTopMargin);
        margin(NSBottomMarginDocumentAttribute, &QVPageLayout::setContentBottomMargin);
    }
    const QVPageLayout& layout = *m_pageLayout;
    QByteArray words;
    // Width and height are written as a pair even if just one differs. RTF measures in twips,
    // twenty to a point, so a 595 point width is 11900.
    if (layout.pageWidth() != 612 || layout.pageHeight() != 792)
        words += "\\paperw" + number(twips16(layout.pageWidth())) + "\\paperh" + number(twips16(layout.pageHeight()));
    if (layout.leftMargin() != 90)
        words += "\\margl" + number(twips16(layout.leftMargin()));
    if (layout.rightMargin() != 90)
        words += "\\margr" + number(twips16(layout.rightMargin()));
    // The reader takes these as the margins of the text body, so the body's margins are written.
    if (layout.contentTopMargin() != 72)
        words += "\\margt" + number(twips16(layout.contentTopMargin()));
    if (layout.contentBottomMargin() != 72)
        words += "\\margb" + number(twips16(layout.contentBottomMargin()));

    const qv::Value viewSize = attributes.value(NSViewSizeDocumentAttribute);
    if (viewSize.kind() == qv::Value::Kind::Size)
        words += "\\vieww" + number(twips16(viewSize.toSize().width())) + "\\viewh" + number(twips16(viewSize.toSize().height()));
    // Clamped to the signed 16-bit range that RTF allows for ordinary control word parameters.
    if (attributes.value(NSViewZoomDocumentAttribute).isNumber())
        words += "\\viewscale" + number(std::clamp<qint64>(attributes.value(NSViewZoomDocumentAttribute).toInteger(), -32768, 32767));
    if (attributes.value(NSViewModeDocumentAttribute).isNumber())
        words += "\\viewkind" + number(std::clamp<qint64>(attributes.value(NSViewModeDocumentAttribute).toInteger(), -32768, 32767));
    // Turns a fraction into a percentage, cut down to a multiple of 5: 0.52 * 20 is 10.4,
    // truncated to 10, times 5 gives 50.
    if (attributes.value(NSHyphenationFactorDocumentAttribute).isNumber())
        words += "\\hyphauto1\\hyphfactor" + number(qint64(attributes.value(NSHyphenationFactorDocumentAttribute).toDouble() * 20) * 5);

    const qv::Value settings = attributes.value(QXSettingsDocumentAttribute);
    if (settings.kind() == qv::Value::Kind::Dictionary) {
        const QString selected = settings.toDictionary().value(QStringLiteral("documentSettings")).toDictionary().value(QStringLiteral("selectedRange")).toString();
        if (!selected.isEmpty()) {
            const qv::Range range = qv::Range::fromString(selected);
            // The selection must lie inside the text, and may touch its end. With 10 characters,
            // location 8 and length 2 is kept, while length 3 is dropped.
            if (range.location >= 0 && range.length >= 0 && range.location <= m_source->length() && range.end() <= m_source->length())
                words += "\\nisusselectstart" + number(range.location) + "\\nisusselectlength" + number(range.length);
        }
    }
    // The newline also ends the last control word, so that following text cannot be read as part
    // of it.
    emitString(words + "\n");
}

void QVRTFDWriter::encodeSecfmt()
{
    if (!m_masterPage || !m_documentAttributes)
        return;
    emitString("\\headery" + number(twips16(m_pageLayout->headerSpacing())) + "\\footery" + number(twips16(m_pageLayout->footerSpacing())));
}

// Makes text the source for the block encoder and starts it with no previous attributes. Only the
// address is kept, so text has to outlive the matching popDestination. Output still goes to the
// same place.
void QVRTFDWriter::pushDestination(const qv::AttributedString& text)
{
    m_destinationStack.push_back({ m_source, m_previousAttributes });
    m_source = &text;
    m_previousAttributes.reset();
}

// Needs an earlier pushDestination, as back() on an empty stack is undefined.
void QVRTFDWriter::popDestination()
{
    m_source = m_destinationStack.back().source;
    m_previousAttributes = m_destinationStack.back().previousAttributes;
    m_destinationStack.pop_back();
}

// The braces form an RTF group, and a reader restores its formatting when the group closes.
// Restoring the saved previous attributes in popDestination keeps the writer's view in step with
// that.
void QVRTFDWriter::encodeHeaderFooter(const char* word, const qv::AttributedString& text)
{
    emitString("{\\" + QByteArray(word) + " ");
    pushDestination(text);
    encodeBlocksInRange(qv::Range { 0, text.length() });
    popDestination();
    emitString("\\par}");
}

void QVRTFDWriter::encodeHdrftr()
{
    if (!m_masterPage || !m_documentAttributes)
        return;
    const QVMasterPage& page = *m_masterPage;
    // Both flags apply to headers and footers together, because \titlepg and \facingp affect the
    // whole page and not one of the two.
    const bool titlePage = page.differentFirstHeader() || page.differentFirstFooter();
    const bool facing = page.differentHeaders() || page.differentFooters();
    if (titlePage)
        emitString("\\titlepg");
    if (facing)
        emitString("\\facingp");

    // Fills each slot the flags have opened, using the common text where no special one applies.
    // If only the first footer differs, \titlepg still makes page one look for its own header, so
    // the common header is written again as headerf; otherwise that page would show none.
    const auto write = [&](const qv::RefPtr<qv::AttributedString>& common, const qv::RefPtr<qv::AttributedString>& first, bool differentFirst,
                           const qv::RefPtr<qv::AttributedString>& left, bool different, const char* words[4]) {
        if (first && differentFirst)
            encodeHeaderFooter(words[0], *first);
        else if (common && titlePage)
            encodeHeaderFooter(words[0], *common);
        if (left && different)
            encodeHeaderFooter(words[1], *left);
        else if (common && facing)
            encodeHeaderFooter(words[1], *common);
        // With facing pages the common text serves the right-hand pages, since the left ones were
        // handled above; otherwise it covers both sides.
        if (common)
            encodeHeaderFooter(facing ? words[2] : words[3], *common);
    };
    // The positions are fixed by the lambda: first page, left, right, then both sides.
    const char* headerWords[4] = { "headerf", "headerl", "headerr", "header" };
    const char* footerWords[4] = { "footerf", "footerl", "footerr", "footer" };
    if (page.hasHeaders())
        write(page.header(), page.firstHeader(), page.differentFirstHeader(), page.leftHeader(), page.differentHeaders(), headerWords);
    if (page.hasFooters())
        write(page.footer(), page.firstFooter(), page.differentFirstFooter(), page.leftFooter(), page.differentFooters(), footerWords);
}

// MARK: Entry points

qv::RefPtr<qv::FileWrapper> QVRTFDWriter::fileWrapperFromAttributedString(const qv::AttributedString& text, const qv::ValueDictionary* documentAttributes)
{
    QVRTFDWriter writer;
    std::optional<QByteArray> rtf = writer.RTFDFromAttributedString(text, documentAttributes, false);
    if (!rtf)
        return nullptr;
    bool hasAttachments = false;
    // The "or" keeps a hit from an earlier run when later runs have no attachment.
    text.forEachRun(qv::Range { 0, text.length() }, [&](qv::Range, const qv::ValueDictionary& attributes) {
        hasAttachments = hasAttachments || attributes.contains(qv::AttachmentAttributeName);
    });
    // TXT.rtf is the name RTFD packages use for their main text. Without attachments this file is
    // returned on its own, so callers must handle both a regular file and a directory.
    auto file = qv::FileWrapper::createRegularFile(*rtf, QStringLiteral("TXT.rtf"));
    if (!hasAttachments)
        return file;
    auto folder = qv::FileWrapper::createDirectory();
    folder->addFileWrapper(file);
    return folder;
}

std::optional<QByteArray> QVRTFWriter::dataFromAttributedString(const qv::AttributedString& text, const qv::ValueDictionary* documentAttributes)
{
    QVRTFWriter writer;
    return writer.RTFDFromAttributedString(text, documentAttributes, true);
}

// Gives a regular file even if the text has attachments, and sets no file name on it.
qv::RefPtr<qv::FileWrapper> QVRTFWriter::fileWrapperFromAttributedString(const qv::AttributedString& text, const qv::ValueDictionary* documentAttributes)
{
    std::optional<QByteArray> data = dataFromAttributedString(text, documentAttributes);
    if (!data)
        return nullptr;
    return qv::FileWrapper::createRegularFile(*data);
}
