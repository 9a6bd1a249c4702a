/*
 * Reads an FDX screenplay, which is XML, into styled text, a style sheet, a master page and
 * settings. The constructor prepares a sheet with one default style and an empty page, and
 * attributedStringWithData parses the data and hands the parts of the tree to the parse methods,
 * which fill the shared members. The order matters: styles come before the paragraphs that use
 * them, completion settings before the selection that is added to them, and the selection after
 * the script whose length limits it. Header, footer and title page text is collected apart from
 * the script between pushAttributedString and popAttributedString.
 */
#include "QVWP/converters/fdx/QXFDXReader.h"

#include "QVWP/converters/QXScreenplayAttributes.h"
#include "QVWP/converters/fdx/QXFDXFormat.h"
#include "QVWP/converters/fdx/QXFDXXML.h"
#include "QVWP/layout/PrintInfo.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/styles/QVStyleStrings.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/Range.h"
#include "platform/foundation/XMLSafety.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <libxml/parser.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

using namespace QXFDXXML;

namespace {

const QString StringValueKey = QStringLiteral("stringValue");

qv::Error readError(const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadCorruptFile, QStringLiteral("The file is corrupted or is not an FDX screenplay."), reason);
}

// Falls back to the user's fixed-pitch font where Courier is not installed, so callers get a font
// in either case.
qv::Ref<qv::Font> courier(double size)
{
    if (qv::RefPtr<qv::Font> font = qv::Font::fontWithName(QStringLiteral("Courier"), size))
        return *font;
    return qv::Font::userFixedPitchFontOfSize(size);
}

// The sheet starts with just the default paragraph style, set to neutral values. Styles created
// later by makeStyle have it as their parent, so it decides whatever the file leaves unset.
qv::Ref<QVStylesheet> initialStylesheet()
{
    auto sheet = qv::make<QVStylesheet>();
    qv::Ref<QVStyle> style = QVStyle::defaultParagraphStyle();
    style->setFont(courier(12));
    style->setFontSize(12);
    style->setAlignment(qv::TextAlignment::Left);
    style->setHeadIndent(0);
    style->setFirstLineHeadIndent(0);
    style->setTailIndent(0);
    style->setParagraphSpacingBefore(0);
    style->setParagraphSpacing(0);
    sheet->addStyle(style);
    return sheet;
}

qv::Ref<QVMasterPage> initialMasterPage()
{
    qv::Ref<QVMasterPage> page = QVMasterPage::masterPageWithPrintInfo(qv::PrintInfo::defaultPrintInfo());
    page->setName(QVStyleStrings::localized("Standard"));
    // With no side margins, the paragraph indents from the file count from the page edge; a margin
    // here would shift the text a second time.
    if (const qv::RefPtr<QVPageLayout>& layout = page->pageLayout()) {
        layout->setLeftMargin(0);
        layout->setRightMargin(0);
    }
    return page;
}

// Covers a missing attribute, text that is no number, and "inf" or "nan". It does not check the
// range, so a caller that needs limits must apply them, as parseFontSpec does for the size.
double numberOr(const std::optional<QString>& value, double fallback)
{
    if (!value)
        return fallback;
    bool ok = false;
    const double number = value->trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : fallback;
}

qv::ValueArray completionArray(const xmlNode* list, const char* childName)
{
    qv::ValueArray array;
    forEachChild(list, childName, [&](xmlNode* item) { array.append(qv::ValueDictionary { { StringValueKey, stringValue(item) } }); });
    return array;
}

} // namespace

QXFDXReader::QXFDXReader()
    : m_stylesheet(initialStylesheet())
    , m_masterPage(initialMasterPage())
{
}

QXFDXReader::~QXFDXReader() = default;

// Call this before attributedStringWithData to have the script read into an existing storage;
// otherwise that method creates one.
void QXFDXReader::setAttributedString(qv::RefPtr<QVStyledTextStorage> storage)
{
    m_storage = std::move(storage);
}

qv::RefPtr<QVStyledTextStorage> QXFDXReader::attributedStringWithData(const QByteArray& data, const qv::ValueDictionary*, qv::ValueDictionary* documentAttributes, qv::Error* error)
{
    if (!m_storage)
        m_storage = QVStyledTextStorage::create();
    // Refers to the same object as m_storage, so text written through it is in the storage that is
    // returned.
    m_attributedString = qv::RefPtr<qv::MutableAttributedString>(m_storage.get());

    // The declarations are checked before libxml sees the data, and a refused file ends here with
    // the reason in the error.
    const qv::XMLSafety::PrologCheck prolog = qv::XMLSafety::checkDeclarations(data);
    if (prolog.verdict != qv::XMLSafety::PrologVerdict::Accepted) {
        qv::setError(error, readError(prolog.reason));
        return nullptr;
    }

    // The whole tree lives inside the scope: our XML model never sees its nodes made or freed.
    qv::XMLSafety::ForeignParseScope scope;
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (!parser) {
        qv::setError(error, readError(QStringLiteral("no XML parser")));
        return nullptr;
    }
    // libxml takes the size as an int, so the size is capped for the call. Data above that limit
    // is refused below even if the capped part happened to parse, which is why the error branch
    // may have a document to free.
    xmlDocPtr document = xmlCtxtReadMemory(parser, data.constData(), int(std::min<qsizetype>(data.size(), INT_MAX)), nullptr, nullptr, qv::XMLSafety::parserOptions());
    if (!document || data.size() > INT_MAX) {
        // The error belongs to the parser context, so its message must be copied into a QString
        // before the context is freed.
        const xmlError* failure = xmlCtxtGetLastError(parser);
        const QString reason = failure && failure->message ? QString::fromUtf8(failure->message).trimmed() : QStringLiteral("malformed XML");
        qv::setError(error, readError(reason));
        if (document)
            xmlFreeDoc(document);
        xmlFreeParserCtxt(parser);
        return nullptr;
    }
    // The document does not depend on its parser context and stays valid until xmlFreeDoc.
    xmlFreeParserCtxt(parser);

    xmlNode* root = xmlDocGetRootElement(document);
    if (!isElement(root, "FinalDraft"))
        root = nullptr; // paths under "/FinalDraft" find nothing: an empty script with the defaults

    forEachChild(root, "ElementSettings", [&](xmlNode* settings) { parseElementSettings(settings); });
    // Has to wait until the element settings are all read, since a ReturnKey may name an element
    // that is defined further down.
    fixStylesheet();
    // This and the next three calls are made even when the element is missing, so these methods
    // must cope with null. They also set defaults, such as the "Standard" entry in m_masterPages.
    parsePageLayout(lastChild(root, "PageLayout"));
    parseHeaderAndFooter(lastChild(root, "HeaderAndFooter"));
    parseTitlePage(lastChild(root, "TitlePage"));
    parseSmartType(lastChild(root, "SmartType"));
    if (xmlNode* content = lastChild(root, "Content"))
        parseContent(content);
    // Comes after the content because the selection is checked against the length of the finished
    // script.
    parseTextState(lastChild(root, "TextState"));
    // From here on no xmlNode pointer may be used; what is needed later has been copied into
    // members.
    xmlFreeDoc(document);

    if (documentAttributes) {
        // A sheet without a "Scene Heading" style gives no levels, and the outline settings are
        // then left out altogether.
        const qv::ValueArray levels = outlineLevelSettingsForStylesheet(*m_stylesheet);
        if (!levels.isEmpty())
            m_settings.insert(QStringLiteral("outlineSettings"), qv::ValueDictionary { { QStringLiteral("outlineLevelSettings"), levels } });
        *documentAttributes = {
            { QVStylesheetDocumentAttribute, m_stylesheet },
            { QStringLiteral("settings"), m_settings },
            { QVMasterPagesKey, m_masterPages },
            { QVReferencesDocumentAttribute, m_references },
        };
        // The attribute is present only if the file had title page content.
        if (m_titlePage)
            documentAttributes->insert(QXFDXTitlePageDocumentAttribute, m_titlePage);
    }
    applyReferences();
    return m_storage;
}

// Finds the style by display name but stores its style name, the form in which settings refer to
// styles.
qv::ValueArray QXFDXReader::outlineLevelSettingsForStylesheet(QVStylesheet& stylesheet)
{
    const qv::RefPtr<QVStyle> sceneHeading = stylesheet.styleForDisplayName(QStringLiteral("Scene Heading"));
    if (!sceneHeading)
        return {};
    return { qv::ValueDictionary {
        { QStringLiteral("displayName"), QVStyleStrings::localized("Scene") },
        { QStringLiteral("defaultStyle"), sceneHeading->styleName() },
    } };
}

// MARK: Element settings

bool QXFDXReader::isDefaultStyleType(const QString& type)
{
    // The name is accepted in English as well as in the user's language.
    return type == QLatin1String("Default Style") || type == QVStyleStrings::localized("Default Style");
}

// The style name is derived from the display name after that has been made unique, so a clash
// changes the two together. An empty type becomes an "Untitled" style.
qv::Ref<QVStyle> QXFDXReader::makeStyle(const QString& type)
{
    auto made = qv::make<QVStyle>();
    const QString displayName = m_stylesheet->uniqueDisplayNameForName(type.isEmpty() ? QVStyleStrings::localized("Untitled") : type);
    made->setDisplayName(displayName);
    made->setStyleName(QVStylesheet::styleNameForDisplayName(displayName));
    made->setParentStyle(m_stylesheet->defaultParagraphStyle());
    m_stylesheet->addStyle(made);
    return made;
}

// Reuses a style with the same display name, so a second entry for one type changes the style
// already made. The default style type maps to the sheet's default paragraph style, and other
// unknown types get a new style.
void QXFDXReader::parseElementSettings(Element* element)
{
    const QString type = attribute(element, "Type").value_or(QString());
    qv::RefPtr<QVStyle> style = type.isEmpty() ? nullptr : m_stylesheet->styleForDisplayName(type);
    if (!style)
        style = isDefaultStyleType(type) ? m_stylesheet->defaultParagraphStyle() : makeStyle(type);
    if (xmlNode* font = lastChild(element, "FontSpec"))
        parseFontSpec(font, *style);
    if (xmlNode* paragraph = lastChild(element, "ParagraphSpec"))
        parseParagraphSpec(paragraph, *style);
    if (xmlNode* behavior = lastChild(element, "Behavior"))
        parseBehavior(behavior, *style);
}

void QXFDXReader::parseFontSpec(Element* element, QVStyle& style)
{
    // A missing or malformed colour gives null, and so does plain black. Black therefore counts as
    // no colour of its own, which fits colorStringForColor, where null is written as black.
    style.setForegroundColor(QXFDXFormat::colorWithString(attribute(element, "Color").value_or(QString())));
    if (attribute(element, "Color") == QStringLiteral("#000000000000"))
        style.setForegroundColor(nullptr);
    double size = numberOr(attribute(element, "Size"), 12.0);
    // numberOr lets zero and negative numbers through, so sizes outside the range above 0 and up
    // to 1000 are replaced by 12 here.
    if (size <= 0 || size > 1000)
        size = 12.0;
    style.setFontSize(size);
    if (const std::optional<QString> name = attribute(element, "Font"); name && !name->isEmpty()) {
        // The size is set before this lookup, which reads it back from the style, and again after
        // setFont so that the file's size holds. If the font is not installed, the style keeps the
        // font it had.
        if (qv::RefPtr<qv::Font> font = qv::Font::fontWithName(*name, style.fontSize())) {
            style.setFont(font);
            style.setFontSize(size);
        }
    }
    // "Bold+Italic" is split into two parts, each setting its own property. Unknown parts are
    // skipped, and a missing attribute sets nothing.
    const QStringList parts = attribute(element, "Style").value_or(QString()).split(QLatin1Char('+'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String("Bold"))
            style.setHasBoldFontWeight(true);
        else if (part == QLatin1String("Italic"))
            style.setHasItalicFontStyle(true);
        else if (part == QLatin1String("Underline"))
            style.setUnderlineStyle(qv::UnderlineStyle::Single);
        else if (part == QLatin1String("AllCaps"))
            style.setTextTransform(QVStyle::TransformUpperCase);
        else if (part == QLatin1String("WordUnderline"))
            style.setUnderlineMask(QVUnderlineByWordMask);
    }
}

// Sets each property even when its attribute is missing, so the defaults of the format functions
// replace what the parent style would give. A missing RightIndent, for example, becomes 612
// points.
void QXFDXReader::parseParagraphSpec(Element* element, QVStyle& style)
{
    style.setAlignment(QXFDXFormat::alignmentWithString(attribute(element, "Alignment").value_or(QString())));
    style.setLineHeightMultiple(QXFDXFormat::lineHeightMultipleWithString(attribute(element, "Spacing").value_or(QString())));
    style.setParagraphSpacingBefore(QXFDXFormat::paragraphSpacingBeforeWithString(attribute(element, "SpaceBefore").value_or(QString())));
    const double head = QXFDXFormat::headIndentWithString(attribute(element, "LeftIndent").value_or(QString()));
    style.setHeadIndent(head);
    // FirstIndent is relative to LeftIndent, while the style wants a position of its own. With
    // LeftIndent 1.5 and FirstIndent -0.5 the head indent is 108 and the first line starts at -36
    // + 108 = 72.
    style.setFirstLineHeadIndent(QXFDXFormat::firstIndentWithString(attribute(element, "FirstIndent").value_or(QString())) + head);
    style.setTailIndent(QXFDXFormat::tailIndentWithString(attribute(element, "RightIndent").value_or(QString())));
    style.setPageBreakBefore(attribute(element, "StartsNewPage") == QStringLiteral("Yes"));
}

// The return key is only noted here, by display name, because the style it names may not exist
// yet; fixStylesheet turns the names into links.
void QXFDXReader::parseBehavior(Element* element, QVStyle& style)
{
    style.setPaginationStyle(QXFDXFormat::paginationForType(attribute(element, "PaginateAs").value_or(QString())));
    const std::optional<QString> returnKey = attribute(element, "ReturnKey");
    const QString displayName = style.displayName();
    if (returnKey && !displayName.isEmpty())
        m_returnKeyMap.insert(displayName, *returnKey);
}

void QXFDXReader::fixStylesheet()
{
    for (auto it = m_returnKeyMap.cbegin(); it != m_returnKeyMap.cend(); ++it) {
        const QString next = it.value().toString();
        // A style that names itself needs no link and is left as it is.
        if (next == it.key())
            continue;
        const qv::RefPtr<QVStyle> style = m_stylesheet->styleForDisplayName(it.key());
        const qv::RefPtr<QVStyle> nextStyle = m_stylesheet->styleForDisplayName(next);
        // A name that matches no style is ignored.
        if (style && nextStyle)
            style->setNextStyle(nextStyle);
    }
    // The tab order is fixed and not taken from the file. Scene Heading, Action, Character and
    // Transition form a circle, while Parenthetical and Dialogue lead to each other. A link is
    // made only if the sheet has the two styles.
    static const std::pair<const char*, const char*> tabs[] = {
        { "Scene Heading", "Action" },
        { "Action", "Character" },
        { "Character", "Transition" },
        { "Parenthetical", "Dialogue" },
        { "Dialogue", "Parenthetical" },
        { "Transition", "Scene Heading" },
    };
    for (const auto& [from, to] : tabs) {
        const qv::RefPtr<QVStyle> style = m_stylesheet->styleForDisplayName(QLatin1String(from));
        const qv::RefPtr<QVStyle> tabStyle = m_stylesheet->styleForDisplayName(QLatin1String(to));
        if (style && tabStyle)
            style->setTabStyle(tabStyle);
    }
}

// MARK: Page, header and footer, completions, selection

void QXFDXReader::parsePageLayout(Element* element)
{
    if (const qv::RefPtr<QVPageLayout>& layout = m_masterPage->pageLayout()) {
        // Unlike the paragraph indents, these values are already in points and are not multiplied
        // by 72. The defaults are half an inch for the header and footer and one inch for the top
        // and bottom.
        layout->setHeaderSpacing(numberOr(attribute(element, "HeaderMargin"), 36));
        layout->setFooterSpacing(numberOr(attribute(element, "FooterMargin"), 36));
        layout->setContentTopMargin(numberOr(attribute(element, "TopMargin"), 72));
        layout->setContentBottomMargin(numberOr(attribute(element, "BottomMargin"), 72));
    }
    // Stands outside the condition so that the document gets its master page even when the page
    // has no layout.
    m_masterPages = { { QStringLiteral("Standard"), m_masterPage } };
}

void QXFDXReader::parseHeaderAndFooter(Element* element)
{
    m_masterPage->setHasHeaders(true);
    m_masterPage->setHasFooters(true);
    // The flag is set only while header and footer text is read and must be cleared before the
    // title page and script are parsed.
    m_inHeaderFooter = true;
    const auto isNo = [](const std::optional<QString>& value) { return value && value->compare(QLatin1String("No"), Qt::CaseInsensitive) == 0; };
    // Only an explicit "No", in upper or lower case, gives the first page a header of its own,
    // which is empty. A missing attribute leaves the first page like the others.
    if (isNo(attribute(element, "HeaderFirstPage"))) {
        m_masterPage->setDifferentFirstHeader(true);
        m_masterPage->setFirstHeader(QVStyledTextStorage::create());
    }
    if (isNo(attribute(element, "FooterFirstPage"))) {
        m_masterPage->setDifferentFirstFooter(true);
        m_masterPage->setFirstFooter(QVStyledTextStorage::create());
    }
    // Pushes a new storage as the target for the paragraphs and pops it when they are done, so the
    // two calls must stay paired or later text would land in the wrong place.
    const auto readText = [&](xmlNode* part) -> qv::RefPtr<qv::AttributedString> {
        pushAttributedString(QVStyledTextStorage::create());
        forEachChild(part, "Paragraph", [&](xmlNode* paragraph) { parseParagraph(paragraph); });
        return popAttributedString();
    };
    // Outline entries belong to the script alone.
    const qv::RefPtr<QVOutline> scene = std::exchange(m_currentSceneOutline, nullptr);
    if (xmlNode* header = lastChild(element, "Header"))
        m_masterPage->setHeader(readText(header));
    if (xmlNode* footer = lastChild(element, "Footer"))
        m_masterPage->setFooter(readText(footer));
    // Puts back the outline entry that was set aside, so the script carries on with the state it
    // had before.
    m_currentSceneOutline = scene;
    m_inHeaderFooter = false;
}

// The title page's paragraphs, kept as a text of their own for the writer; the page's own header and footer
// are not kept.
void QXFDXReader::parseTitlePage(Element* element)
{
    // Without content m_titlePage stays unset, and no title page attribute is passed on.
    xmlNode* content = lastChild(element, "Content");
    if (!content)
        return;
    // As with headers, the current scene is set aside so that title page paragraphs add nothing to
    // it.
    const qv::RefPtr<QVOutline> scene = std::exchange(m_currentSceneOutline, nullptr);
    pushAttributedString(QVStyledTextStorage::create());
    forEachChild(content, "Paragraph", [&](xmlNode* paragraph) { parseParagraph(paragraph); });
    m_titlePage = popAttributedString();
    m_currentSceneOutline = scene;
}

void QXFDXReader::parseSmartType(Element* element)
{
    // Each row gives the list element, its item element and the key used in the completion
    // settings; the keys differ from the element names, as "TimesOfDay" becomes "times".
    static const std::tuple<const char*, const char*, const char*> lists[] = {
        { "Characters", "Character", "characters" },
        { "Extensions", "Extension", "extensions" },
        { "SceneIntros", "SceneIntro", "sceneIntros" },
        { "Locations", "Location", "locations" },
        { "TimesOfDay", "TimeOfDay", "times" },
        { "Transitions", "Transition", "transitions" },
    };
    qv::ValueDictionary completions;
    for (const auto& [listName, itemName, key] : lists) {
        // A list missing from the file gets no key, while a list without items is stored as an
        // empty array.
        if (xmlNode* list = lastChild(element, listName))
            completions.insert(QLatin1String(key), completionArray(list, itemName));
    }
    // Replaces the documentSettings entry as a whole, so it must run before parseTextState or the
    // selected range would be lost.
    m_settings.insert(QStringLiteral("documentSettings"), qv::ValueDictionary { { QStringLiteral("completions"), completions } });
}

// Reads a selection such as "3,10" as start and end and stores it as a range from 3 with length 7.
// Equal numbers are valid and mean an insertion point.
void QXFDXReader::parseTextState(Element* element)
{
    const std::optional<QString> selection = attribute(element, "Selection");
    if (!selection)
        return;
    const QStringList parts = selection->split(QLatin1Char(','));
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
        return;
    bool startOK = false, endOK = false;
    const qint64 start = parts[0].trimmed().toLongLong(&startOK);
    const qint64 end = parts[1].trimmed().toLongLong(&endOK);
    const qint64 length = m_attributedString->length();
    // A selection that is reversed or reaches outside the text is dropped, not trimmed. An end
    // equal to the length is allowed, as the selection may reach the end of the script.
    if (!startOK || !endOK || start < 0 || start > length || end < start || end > length)
        return;
    // The dictionary is taken out, extended and put back, so the completions stored by
    // parseSmartType are kept.
    qv::ValueDictionary documentSettings = m_settings.value(QStringLiteral("documentSettings")).toDictionary();
    documentSettings.insert(QStringLiteral("selectedRange"), qv::Range { start, end - start }.toString());
    m_settings.insert(QStringLiteral("documentSettings"), documentSettings);
}
