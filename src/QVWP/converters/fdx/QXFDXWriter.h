#pragma once

// Writes a styled text, as a rule a screenplay, as an FDX document: the paragraphs with their element
// types (the styles' display names), paragraph formatting where it differs from the style, text runs
// with their fonts where they differ, script notes for comments, scene properties (colour and summary)
// for scene headings, dual-dialogue groups (QXDualDialogueAttributeName), the header and footer with
// page-number labels and tab stops, the page layout, the saved selection, element settings for every style,
// the script-note definitions, the title page read with the text (QXFDXTitlePageDocumentAttribute) and the
// completion lists. Paragraphs of the default style go without a type.
//
// Scene properties come from the project's RDF model when the document attributes carry one, else from
// the scene markers among the references (what the FDX reader gives), so that a script read from FDX
// keeps its scene colours and summaries when it is written again. Comments that mark a point (an icon
// before or after one character, as read from FDX or Fountain) are written as notes too.
//
// All text goes out escaped; user text never changes the document's structure.

#include "QVWP/converters/writer/QXAttributedStringWriter.h"

#include "platform/text/TextTab.h"
#include "platform/text/Forward.h"

#include <QString>

#include <memory>

class QXXMLElement;
class QVStyle;
class RDFModel;

class QXFDXWriter : public QXAttributedStringWriter {
public:
    explicit QXFDXWriter(qv::Ref<qv::AttributedString> attributedString);
    ~QXFDXWriter() override;

    static QString colorStringForColor(const qv::Color* color);

    // The document built by the last write (none before one).
    const QXXMLElement* rootElement() const { return m_root.get(); }
    std::optional<QByteArray> data() override;

    void startEncoding() override;
    void endEncoding() override;
    void encodeBodyInRange(qv::Range range) override;
    qint64 encodeParagraphInRange(qv::Range range) override;
    qint64 encodeSpanInRange(qv::Range range) override;
    qint64 encodeFieldsInRange(qv::Range range) override;
    void encodeCommentStart(QXTextMarker& marker) override;
    void encodeComment(QXTextMarker& marker) override;

    QString className() const override { return QStringLiteral("QXFDXWriter"); }

private:
    QXXMLElement& currentElement() { return *m_elementStack.last(); }
    void pushElement(QXXMLElement& element) { m_elementStack.append(&element); }
    void popElement() { m_elementStack.removeLast(); }
    static qv::ValueDictionary defaultAttributes();

    void encodeNestedString(const qv::Ref<qv::AttributedString>& string, bool firstParagraphOnly);
    QXXMLElement& paragraphElementForSide(qint64 side);
    void openDualDialogue();
    void closeDualDialogue();
    void encodeTitlePage();
    void writeScriptNote(QXTextMarker& marker);
    void encodeScenePropertiesForScene(const QString& identifier);
    void encodeTabstops(const qv::TextTabList& tabs);
    void encodeTextAttributes(QXXMLElement& element, const qv::ValueDictionary& attributes, const QVStyle& referenceStyle);
    void encodeHeaderFooter();
    void encodePageLayout();
    void encodeWindowState();
    void encodeTextState();
    void encodeStylesheet();
    void encodeStyle(QVStyle& style);
    void encodeScriptNoteDefinitions();
    void encodeSmartType();
    double pageLeftMargin() const;
    double pageWidthMinusRightMargin() const;

    std::unique_ptr<QXXMLElement> m_root;
    QList<QXXMLElement*> m_elementStack;
    qv::RefPtr<RDFModel> m_model;
    qv::RefPtr<QVStylesheet> m_stylesheet;
    int m_nesting { 0 };
    bool m_inHeaderFooter { false };
    QXXMLElement* m_dualDialogueGroup { nullptr }; // the open group's own paragraph element
    qint64 m_dualDialogueSide { 0 };
};
