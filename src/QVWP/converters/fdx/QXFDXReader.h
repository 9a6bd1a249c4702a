#pragma once

// Reads an FDX screenplay (XML, root "FinalDraft") into styled text and the document attributes of a
// screenplay text: a style sheet made from the file's element settings, the "Standard" master page with
// the page layout, header and footer, the settings (completion lists, saved selection, outline
// settings) and the references: comments for the script notes, bookmarks and scene properties.
//
// Each FDX paragraph becomes one paragraph in the style named by its type (a type the element settings
// lack gets a style of its own, paginated as the type says); every scene heading opens an outline entry
// that runs to the next heading; a dual-dialogue group gives its inner paragraphs, marked with their side
// (QXDualDialogueAttributeName), in place of the paragraph that frames it, which becomes a paragraph of
// its own only when it holds words besides the group. The title page is kept
// as a text of its own (QXFDXTitlePageDocumentAttribute).
//
// The file is outside XML: it is parsed with network access and external entities off, and a file that
// declares entities is refused (qv::XMLSafety). Data that is not well-formed gives the parser's error and
// no text. Comment and bookmark identifiers come from two process-wide counters.
//
// One reader reads one file, on its caller's thread.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct _xmlNode;
class QVMasterPage;
class QVOutline;
class QVStyle;
class QVStylesheet;
class QVStyledTextStorage;

class QXFDXReader {
public:
    QXFDXReader();
    ~QXFDXReader();

    // The text (the storage given with setAttributedString, filled in place, or a new one); none, with the
    // error, when the data is not a well-formed XML document or declares entities. `documentAttributes`,
    // when given, receives the style sheet, "settings", the master pages and the references.
    qv::RefPtr<QVStyledTextStorage> attributedStringWithData(const QByteArray& data, const qv::ValueDictionary* options, qv::ValueDictionary* documentAttributes, qv::Error* error);

    void setAttributedString(qv::RefPtr<QVStyledTextStorage> storage);
    const qv::Ref<QVStylesheet>& stylesheet() const { return m_stylesheet; }
    const qv::ValueDictionary& settings() const { return m_settings; }
    const qv::ValueDictionary& masterPages() const { return m_masterPages; }
    const qv::Ref<QVMasterPage>& masterPage() const { return m_masterPage; }
    const qv::RefPtr<QVOutline>& currentSceneOutline() const { return m_currentSceneOutline; }
    const qv::ValueDictionary& returnKeyMap() const { return m_returnKeyMap; }
    const qv::ValueDictionary& references() const { return m_references; }

    // [{"displayName": "Scene", "defaultStyle": internal name of "Scene Heading"}], or empty without
    // such a style.
    static qv::ValueArray outlineLevelSettingsForStylesheet(QVStylesheet& stylesheet);
    // The next comment or bookmark identifier of this reader's text that `references` does not hold.
    QString uniqueCommentID(const qv::ValueDictionary& references);
    QString uniqueBookmarkID(const qv::ValueDictionary& references);

private:
    using Element = _xmlNode;

    // Document level.
    void parseElementSettings(Element* element);
    void parseFontSpec(Element* element, QVStyle& style);
    void parseParagraphSpec(Element* element, QVStyle& style);
    void parseBehavior(Element* element, QVStyle& style);
    void fixStylesheet();
    void parsePageLayout(Element* element);
    void parseHeaderAndFooter(Element* element);
    void parseTitlePage(Element* element);
    void parseSmartType(Element* element);
    void parseTextState(Element* element);

    // Script content.
    void parseContent(Element* content);
    void parseParagraph(Element* paragraph);
    void parseText(Element* text);
    void parseDualDialog(Element* group);
    static bool isDualDialogueFrame(Element* paragraph);
    void parseDualDialogueFrame(Element* paragraph);
    void addBookmark(Element* paragraph, qint64 location);
    void parseScriptNote(Element* note);
    qv::ValueDictionary parseSceneProperties(Element* properties);
    void parseSummary(Element* summary);
    void parseTabstops(Element* tabstops, qint64 paragraphStart);
    void applyReferences();

    void pushAttributedString(qv::Ref<qv::MutableAttributedString> string);
    qv::Ref<qv::MutableAttributedString> popAttributedString();
    void emitText(const QString& text);
    static qv::ValueDictionary defaultAttributes();
    qv::Ref<QVStyle> styleForType(const QString& type);
    static bool isDefaultStyleType(const QString& type);
    // A new style of the sheet named after an element type, with the default paragraph style as parent.
    qv::Ref<QVStyle> makeStyle(const QString& type);

    qv::RefPtr<QVStyledTextStorage> m_storage;
    qv::Ref<QVStylesheet> m_stylesheet;
    qv::RefPtr<qv::MutableAttributedString> m_attributedString;
    qv::ValueDictionary m_settings;
    qv::ValueDictionary m_masterPages;
    qv::Ref<QVMasterPage> m_masterPage;
    qv::RefPtr<QVOutline> m_currentSceneOutline;
    qv::ValueDictionary m_styleCache;
    qv::ValueDictionary m_returnKeyMap;
    QList<qv::Ref<qv::MutableAttributedString>> m_stringStack;
    QList<qv::ValueDictionary> m_attributeStack;
    qv::ValueDictionary m_references;
    int m_commentCounter { 1 };
    int m_bookmarkCounter { 1 };
    bool m_inHeaderFooter { false };
    qint64 m_dualDialogueSide { 0 };
    qv::RefPtr<qv::MutableAttributedString> m_titlePage;
};
