#pragma once

// The RTF writer: a styled text and its document attributes as RTF text, carrying named paragraph and
// character styles (with numbers, parents and next styles), outline levels, lists, the "Standard" master
// page's page setup, headers and footers, page-number fields, links and pictures.
//
// The output is 7-bit text: every character outside ASCII is written as a Unicode word with a Mac OS Roman
// fallback, and every brace and backslash of the text is escaped, so no text can change the structure.
// The body is written first, front to back, and the header with the tables of the fonts and colours the
// body used is put in front of it afterwards.
//
// `QVRTFDWriter` gives the RTFD form (the RTF inside a folder as "TXT.rtf" when the text has
// attachments); `QVRTFWriter` the plain RTF file. Pictures are always written inside the RTF text.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

class QVPageLayout;
class QVMasterPage;
class QVRTFTextCodec;
class QVStyle;
class QVStylesheet;

// YES: paragraphs that keep with the next start with the marker text "<$ScrKeepWithNext>".
inline const QString QXScrivenerScriptHackDocumentAttribute = QStringLiteral("QXScrivenerScriptHackDocumentAttribute");

class QVRTFDWriter {
public:
    QVRTFDWriter();
    virtual ~QVRTFDWriter();
    QVRTFDWriter(const QVRTFDWriter&) = delete;
    QVRTFDWriter& operator=(const QVRTFDWriter&) = delete;

    // The RTFD form: a folder holding "TXT.rtf" when the text has attachments, else the RTF file itself.
    static qv::RefPtr<qv::FileWrapper> fileWrapperFromAttributedString(const qv::AttributedString& text, const qv::ValueDictionary* documentAttributes);

    // The RTF text, or none when writing failed. `documentAttributes` may be null (no page setup, no
    // information, no headers or footers).
    std::optional<QByteArray> RTFDFromAttributedString(const qv::AttributedString& text, const qv::ValueDictionary* documentAttributes, bool inlineGraphics);

    // The colour's number in the colour table (from 1, given on first use).
    int numberForColor(const qv::Color& color);
    // The "\f" word of a font family (numbers from 0, given on first use).
    QByteArray rtfForFontName(const QString& name);

protected:
    // Document structure.
    void encodeDocument();
    QByteArray encodeHeader(const QByteArray& stylesheet);
    QByteArray encodeFonttbl() const;
    QByteArray encodeColortbl() const;
    QByteArray encodeStylesheet();
    QByteArray encodeListTables() const;
    void encodeInfo();
    void encodeDocfmt();
    void encodeSecfmt();
    void encodeHdrftr();
    void encodeHeaderFooter(const char* word, const qv::AttributedString& text);
    void pushDestination(const qv::AttributedString& text);
    void popDestination();

    // Body.
    qint64 encodeBlocksInRange(qv::Range range);
    qint64 encodeParagraphInRange(qv::Range range);
    qint64 encodeInlinesInRange(qv::Range range);
    qint64 encodeLinkInRange(qv::Range range);
    qint64 encodeFieldsInRange(qv::Range range);
    qint64 encodeRunInRange(qv::Range range);
    void encodeText(QStringView text);
    QByteArray rtfForUnichar(char16_t unit);
    QByteArray rtfForParagraphStyle(const qv::ParagraphStyle* paragraph, const QVStyle* style, const qv::ValueDictionary& attributes);
    QByteArray rtfToRemoveAttributes(const qv::ValueDictionary& removed, const qv::ValueDictionary& previous);
    QByteArray rtfToAddAttributes(const qv::ValueDictionary& added, const qv::ValueDictionary& previous);
    QByteArray rtfForFont(const qv::Font& font, const qv::Font* previous);
    QByteArray rtfForStyle(const QVStyle& style) const;
    QByteArray rtfForTabStops(const qv::ParagraphStyle& paragraph) const;
    QByteArray rtfForList(const qv::ParagraphStyle& paragraph);
    QByteArray rtfForImage(qv::TextAttachment& attachment);
    QByteArray rtfForStyleDefinition(const QVStyle& style);
    static QByteArray hexadecimalStringForData(const QByteArray& data);

    void emitString(const QByteArray& text) { m_output += text; }
    void emitString(const char* text) { m_output += text; }
    // Text of the information group, escaped as body text is.
    QByteArray escapedText(const QString& text);

private:
    struct SavedDestination {
        const qv::AttributedString* source;
        std::optional<qv::ValueDictionary> previousAttributes;
    };
    struct WrittenList {
        const qv::TextList* top;
        QStringList markerFormats;
    };

    const qv::AttributedString* m_source { nullptr };
    QByteArray m_output;
    const qv::ValueDictionary* m_documentAttributes { nullptr };
    qv::ValueDictionary m_currentAttributes;
    std::optional<qv::ValueDictionary> m_previousAttributes;
    QHash<QString, QByteArray> m_fontNumbersByFontName;
    QList<qv::Ref<qv::Color>> m_colors;
    std::vector<SavedDestination> m_destinationStack;
    std::vector<WrittenList> m_lists;
    qv::Ref<QVPageLayout> m_pageLayout;
    qv::RefPtr<QVStylesheet> m_stylesheet;
    qv::RefPtr<QVMasterPage> m_masterPage;
    std::unique_ptr<QVRTFTextCodec> m_codec;
    int m_currentUC { 1 };
    qint64 m_unnamedAttachmentCounter { 0 };
    bool m_enableScrivenerScriptHack { false };
    bool m_emitScrivenerScriptHack { false };
};

class QVRTFWriter : public QVRTFDWriter {
public:
    // The RTF text of the whole string; none when writing failed.
    static std::optional<QByteArray> dataFromAttributedString(const qv::AttributedString& text, const qv::ValueDictionary* documentAttributes);
    static qv::RefPtr<qv::FileWrapper> fileWrapperFromAttributedString(const qv::AttributedString& text, const qv::ValueDictionary* documentAttributes);
};
