#pragma once

// The RTF reader: tokenizer, recursive-descent parser over groups, and the root destination that
// collects the body text, the font, colour and style tables, the list tables and the master page
// ("Standard") with its page layout, headers and footers.
//
// `initWithData` reads the bytes in place, once. A structural fault (a bad hexadecimal escape, "\bin",
// text outside any group) fails the read with "The file is corrupted or is not an RTF file." (code
// 101). Input that ends inside a group is read as far as it goes: the open groups are closed, the
// result is kept and `isTruncated` says so.
//
// Footnotes and annotations ("footnote", "annotation") of the body become comments at their place: a
// point marker each, whose text is the note's text (`comments`, placed by the import).
//
// Bounds, so that no input makes the reader crash, hang or grow without limit: groups nest at most
// `maxGroupDepth` deep (deeper groups are skipped whole), a picture holds at most `maxPictureBytes`, the
// colour, font, style and list tables hold at most `maxTableEntries` entries each (the entries past that
// are ignored, with a warning), a style or paragraph at most `maxTabStops` tab stops, the Unicode fallback
// count is at most `maxUnicodeFallback`, and the body at most `maxComments` comments. Style and font
// numbers are looked up by table, so a long style sheet costs time in proportion to its length.

#include "QVWP/converters/rtf/QVRTFDestination.h"
#include "QVWP/converters/rtf/QVRTFTextEncoding.h"
#include "QVWP/fonts/QVFontTable.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Range.h"
#include "platform/text/Forward.h"

#include <QByteArray>
#include <QHash>
#include <QList>

// The domain of the RTF reader's errors, and its codes.
inline const QString QVRTFErrorDomain = QStringLiteral("com.quorvel.converter.rtf");
namespace QVRTFError {
enum Code : qint64 {
    ReadFailed = 101,
};
}

class QVFontTable;
class QVFont;
class QVMasterPage;
class QVPageLayout;
class QVStylesheet;
class QVRTFListTable;
class QVRTFListOverrideTable;
class QXTextMarker;

class QVRTFDocument : public QVRTFDestination {
public:
    static constexpr int maxGroupDepth = 256;
    static constexpr qsizetype maxPictureBytes = 32 * 1024 * 1024;
    static constexpr qsizetype maxTableEntries = 16384;
    static constexpr qsizetype maxTabStops = 64;
    static constexpr qint64 maxUnicodeFallback = 16;
    static constexpr qsizetype maxComments = 16384;

    QVRTFDocument();
    ~QVRTFDocument() override;

    // Parses the bytes (the options of the model are ignored). False with the error on a failed read.
    [[nodiscard]] bool initWithData(const QByteArray& data, qv::Error* error);

    // A new master page of that name on a new page layout: 612 by 792 points, margins 90 left and right,
    // 36 top and bottom, content margins 72.
    static qv::Ref<QVMasterPage> defaultMasterPageWithName(const QString& name);

    // Results.
    qv::RefPtr<QVStylesheet> stylesheet() const { return m_stylesheet; }
    qv::RefPtr<QVFontTable> fontTable() const { return m_fontTable; }
    const qv::Ref<QVMasterPage>& masterPage() const { return m_masterPage; }
    QVPageLayout& pageLayout() const;
    qv::Range selection() const { return m_selection; }
    bool hasLinks() const { return m_hasLinks; }
    bool isTruncated() const { return m_truncated; }
    qint64 cocoaVersionNumber() const { return m_cocoaVersionNumber; }
    const QList<qv::Ref<qv::Color>>& colorTable() const { return m_colorTable; }
    // The comments made of the body's footnotes and annotations, in order: comment markers with empty
    // ranges at the body's length where each note ended, and the note's text as represented object.
    const QList<qv::Ref<QXTextMarker>>& comments() const { return m_comments; }

    // Lookups of the destinations.
    qv::RefPtr<QVFont> fontAtIndex(qint64 index) const;
    qv::RefPtr<qv::Color> colorAtIndex(qint64 index) const;
    qv::RefPtr<QVStyle> styleAtIndex(qint64 index) const;
    // The text lists (one per level) of list override number `index`; empty when none.
    QList<qv::Ref<qv::TextList>> listAtIndex(qint64 index) const;
    // The style that paragraphs without a named style refer to.
    const qv::Ref<QVStyle>& fallbackParagraphStyle() const { return m_fallbackParagraphStyle; }

    // Changes whenever any destination's formatting may have changed (properties, groups, destinations).
    quint64 formattingGeneration() const { return m_generation; }
    void noteFormattingChange() { ++m_generation; }
    void noteHyperlink() { m_hasLinks = true; }

    // Run attributes made lately, by the formatting they were made from: a document switches between a
    // few formattings, and making attributes anew (fonts converted, records built) is the costly part.
    struct CachedAttributes {
        qv::Ref<QVStyle> style;
        qint64 styleNumber;
        qint64 listOverride;
        qint64 listLevel;
        qv::ValueDictionary attributes;
    };
    std::vector<CachedAttributes>& attributeCache() { return m_attributeCache; }

    // Destination overrides.
    void setProperty(const QVRTFControlWord& word, qint64 value) override;
    void endDestination(QVRTFDestination& child) override;

    QString className() const override { return QStringLiteral("QVRTFDocument"); }

private:
    class ParseError;

    // Tokenizer.
    void nextToken();
    void tokenizeControlWord();
    void tokenizeText();
    // The text of a text token, decoded when first asked for: the words before it (a code page) may
    // change the encoding after the token was read ahead.
    QString& tokenText();
    // Parser.
    void parse();
    void group(int depth);
    void groupBody(int depth);
    void step(int depth);
    void pushState();
    void popState();
    void skipGroup();
    void readColorTable();
    void destinationControlWord(int depth);
    void specialControlWord(int depth);
    void readHexEscapes();
    void readUnicodeCharacter();
    void readUnicodePair(int depth);
    void expect(int32_t token);
    [[noreturn]] void fail(qint64 code);

    QVRTFDestination& currentDestination() { return *m_destinations.back(); }
    qv::Ref<QVRTFDestination> makeDestination(int32_t type);
    QVRTFEncoding fontEncoding();
    void setHeaderFooter(qint64 type, const qv::MutableAttributedString& text);
    void addComment(const qv::MutableAttributedString& note);

    // Input.
    const char* m_buffer { nullptr };
    qsizetype m_bufferLength { 0 };
    qsizetype m_position { 0 };
    // Current token.
    int32_t m_token { QVRTFTokenEndOfInput };
    QString m_tokenText;
    qsizetype m_textStart { 0 };
    qsizetype m_textLength { 0 };
    bool m_textPending { false };
    QByteArray m_tokenBytes; // the raw bytes of a text token or the name of a word
    qint64 m_tokenParameter { 0 };
    bool m_tokenHasParameter { false };
    const QVRTFControlWord* m_tokenControlWord { nullptr };

    std::vector<qv::Ref<QVRTFDestination>> m_destinations;
    std::vector<QVRTFDestination*> m_groups;
    QList<qv::Ref<qv::Color>> m_colorTable;
    qv::RefPtr<QVFontTable> m_fontTable;
    QHash<qint64, QVFont*> m_fontsByNumber; // the first font of each number in m_fontTable
    qv::RefPtr<QVStylesheet> m_stylesheet;
    QHash<qint64, QVStyle*> m_stylesByNumber; // the first style of each number in m_stylesheet
    QList<qv::Ref<QXTextMarker>> m_comments;
    bool m_commentsLeftOut { false };
    qv::RefPtr<QVRTFListTable> m_listTable;
    qv::RefPtr<QVRTFListOverrideTable> m_listOverrideTable;
    qv::Ref<QVMasterPage> m_masterPage;
    qv::Ref<QVStyle> m_fallbackParagraphStyle;
    QVRTFEncoding m_stringEncoding { QVRTFEncoding::Latin1 };
    QVRTFTextCodec m_codec;
    qv::Range m_selection { qv::NotFound, 0 };
    qint64 m_cocoaVersionNumber { 0 };
    quint64 m_generation { 1 };
    std::vector<CachedAttributes> m_attributeCache;
    bool m_hasLinks { false };
    bool m_truncated { false };
};
