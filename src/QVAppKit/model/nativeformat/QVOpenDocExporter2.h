#pragma once

// Writes one text of a project as a flat ODF text document: a single XML file holding the meta data,
// settings, font faces, named and automatic styles, page layouts, master pages and the body.
//
// The document is streamed straight out, laid out with two-space indentation (an element holding text
// is written on one line). office:font-face-decls and office:automatic-styles are known only once the
// body has been written: their places are kept, and they are written into them at the end.
//
// A writer serves one call. The call leaves these changes on the caller's objects: the named style
// sheet's font table is rebuilt (and then also lists the automatic styles' fonts); a page layout without
// a name gets its "pm%d" name; the sheet gains a default graphic style when it had none and an image is
// written; markers get the ranges they were written with, and a marker without identifier gets one.
//
// A text never becomes unsavable: what the file cannot carry as given is written in its nearest form
// (a number level of a named list style is written as such, a marker without identifier gets a new one,
// a link that cannot be read as a URL is left out and its text kept) and a warning beginning "WARNING: "
// is logged. Failures (an internal inconsistency, the XML library refusing the output, a file that
// cannot be written) come back as errors, never as exceptions.

#include "QVAppKit/model/nativeformat/ODFAutomaticStyles.h"
#include "QVAppKit/model/nativeformat/QVAttribute.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Forward.h"

#include <QHash>
#include <QList>
#include <QUrl>

#include <array>
#include <optional>

class ODFElementSink;
class ODFStreamSink;
class QVStylesheet;
class QVMasterPage;
class QVListLevelStyle;

class QVOpenDocExporter2 {
public:
    QVOpenDocExporter2();
    ~QVOpenDocExporter2();
    QVOpenDocExporter2(const QVOpenDocExporter2&) = delete;
    QVOpenDocExporter2& operator=(const QVOpenDocExporter2&) = delete;

    // The whole document for `range` of `string`. The attributes are read under "QVStylesheet" (the
    // default style sheet when absent), NSBaseURLDocumentOption, "settings" and QVMasterPagesKey.
    qv::Result<QByteArray> ODFFromAttributedString(const qv::AttributedString& string, qv::Range range, const qv::ValueDictionary& documentAttributes);
    // The same, written atomically to a file.
    static qv::Result<void> writeODFToFile(const QString& path, const qv::AttributedString& string, qv::Range range,
        const qv::ValueDictionary& documentAttributes);

    // "Quorvel/<version> (converter:1.3)".
    static QString generator();
    static QString qNameForPrefix(const QString& prefix, const QString& localName) { return prefix + u':' + localName; }

    // Makes a header, footer or comment text the current one; `popSourceString` returns to the
    // interrupted text and answers the one it replaced.
    // The caller keeps the nested text alive until it is popped.
    void pushSourceString(const qv::AttributedString& string);
    const qv::AttributedString& popSourceString();

    // What the last write made (for callers that keep the automatic styles, and for tests).
    const ODFAutomaticStyles& automaticStyles() const { return m_automatic; }

private:
    // Document frame, meta, settings, master pages.
    void emitDocumentWithRange(qv::Range range);
    void emitODFNamespaceAttributes();
    void emitMeta();
    void emitSettings();
    void emitConfigItemSet(const qv::ValueDictionary& set, const QString& name);
    void emitConfigItemMapNamed(const qv::ValueDictionary& map, const QString& name);
    void emitConfigItemMapIndexed(const qv::ValueArray& list, const QString& name);
    void emitConfigItemMapEntry(const qv::Value& entry, const QString& name);
    void emitConfigItem(const qv::Value& value, const QString& name);
    void emitMasterStyles();
    void emitMasterPage(QVMasterPage& masterPage);
    void emitHeaderFooter(const qv::RefPtr<qv::AttributedString>& text, const QString& prefix, const QString& localName);

    // Styles, in either form (QVOpenDocExporter2Styles.cpp).
    void emitStyles();
    void emitAutomaticStyles(ODFStreamSink& sink);
    void emitFontFaceDecls(ODFStreamSink& sink);
    void emitStyle(ODFElementSink& sink, const QVStyle& style, bool automatic);
    void emitDefaultStyle(ODFElementSink& sink, const QVStyle& style);
    void emitParagraphProperties(ODFElementSink& sink, const QVStyle& style, bool withTabStops);
    void emitTextProperties(ODFElementSink& sink, const QVStyle& style);
    void emitPropertyAttributes(ODFElementSink& sink, const QVAttributeList& attributes);
    void emitTabStops(ODFElementSink& sink, const qv::TextTabList& tabStops);
    void emitGraphicStyle(ODFElementSink& sink, const QVGraphicStyle& style, bool automatic);
    void emitListStyle(ODFElementSink& sink, const QVListStyle& style, bool automatic);
    void emitListLevelStyle(ODFElementSink& sink, const QVListLevelStyle& level, const QVListStyle& style, bool automatic);
    void emitOutlineStyle(ODFElementSink& sink, const QVListStyle& style);
    void emitPageLayout(ODFElementSink& sink, const QVPageLayout& layout);

    // Body (QVOpenDocExporter2Body.cpp).
    void emitBodyWithRange(qv::Range range);
    qint64 encodeBlocksInRange(qv::Range range);
    qint64 encodeListInRange(qint64 location, qint64 end);
    qint64 rangeOfItemTextInTextList(const qv::TextList& list, qint64 location) const;
    qint64 encodeParagraphInRange(qint64 location);
    void encodeInlinesInRange(qv::Range range);
    void encodeTextMarkersAtLocation(qint64 location);
    void encodeTextMarkersAtLocation(qint64 location, const qv::Value* markerValue, qv::Range markerRun);
    void closeCurrentMarker();
    struct RunValues;
    qint64 encodeAttachmentsInRange(qv::Range range, const qv::ValueDictionary& attributes, const RunValues& values);
    qint64 encodeLinkInRange(qv::Range range);
    qint64 encodeFieldsInRange(qv::Range range);
    qint64 encodeSpanInRange(qv::Range range);
    qint64 encodeSpanWithAttributes(qv::Range range, const qv::ValueDictionary& attributes, const RunValues& values, qv::Range run);
    void emitStyledCharacters(QVStyle* style, const QString& string, qint64 start, qint64 end);
    void emitCharacters(const QString& string, qint64 start, qint64 end);
    void emitBookmarkStart(QXTextMarker& marker);
    void emitBookmarkEnd(QXTextMarker& marker);
    void emitComment(QXTextMarker& marker);
    void emitCommentStart(QXTextMarker& marker);
    void emitCommentEnd(QXTextMarker& marker);
    void emitAnnotationContents(QXTextMarker& marker);
    const QString& markerIdentifier(QXTextMarker& marker);
    qv::ValueDictionary attributesAt(qint64 location, qv::Range* run = nullptr);
    QVStyle& paragraphStyleAtIndex(qint64 location);
    QVStyle& paragraphStyleWithAttributes(const qv::ValueDictionary& attributes);
    QVStyle& paragraphStyleFor(const qv::ValueDictionary& attributes);
    QVStyle& paragraphStyleForNamedStyle(QVStyle& named, const qv::ValueDictionary& attributes);
    QVStyle* textStyleWithAttributes(const qv::ValueDictionary& attributes, const RunValues& values);
    QVStyle* textStyleFor(const qv::ValueDictionary& attributes, const RunValues& values);
    QVStyle* textStyleOfDifferences(const qv::Ref<QVStyle>& differences);
    qv::TextListList nestedListsForTextList(const qv::TextList& list, qint64 location) const;
    QVListStyle& listStyleForList(const qv::TextList& list, qint64 location);
    QVGraphicStyle& graphicStyleForAttachment(const qv::TextAttachment& attachment);
    QVStyle& namedParagraphStyle(const qv::ValueDictionary& attributes);
    QVStyle& namedParagraphStyle(const qv::Value& namedValue);
    QString relativeReference(const QUrl& url) const;

    qv::RefPtr<QVStylesheet> m_stylesheet;
    QUrl m_baseURL;
    qv::ValueDictionary m_settings;
    std::optional<qv::ValueDictionary> m_masterPages;
    qv::RefPtr<QXTextMarker> m_currentMarker;
    // The text being written; the body belongs to the caller, nested texts to their emitters.
    const qv::AttributedString* m_sourceString { nullptr };
    ODFAutomaticStyles m_automatic;
    QList<const qv::AttributedString*> m_sourceStringStack;
    qv::RefPtr<QVListStyle> m_listStyle;
    quint64 m_listLevel { 0 };
    // The styles last found for a paragraph's and a run's attributes (by the dictionary's identity).
    struct {
        qv::ValueDictionary attributes;
        QVStyle* style { nullptr };
    } m_lastParagraph;
    // Runs: the last few, as a paragraph's plain runs alternate with its styled ones (each dictionary held,
    // so its identity is not taken by another meanwhile).
    struct FoundRunStyle {
        qv::ValueDictionary attributes;
        QVStyle* style { nullptr };
        bool found { false };
    };
    std::array<FoundRunStyle, 4> m_lastRuns;
    size_t m_nextRunSlot { 0 };
    // The run last looked up in the text being written: a paragraph's list check, its style and its first
    // run all read the run at its start.
    struct {
        const qv::AttributedString* string { nullptr };
        // Where its runs are read: the text itself, or a storage's contents.
        const qv::AttributedString* runs { nullptr };
        qv::Range run;
        qv::ValueDictionary attributes;
        qv::RunArray::Cursor cursor;
    } m_lookedUpRun;
    qv::RefPtr<QVStyle> m_sheetDefaultParagraphStyle;
    // The styles found for the values a paragraph's or a run's style is made from, by those values: the
    // named style (by identity, held), and the paragraph record, or the font's family, size and traits,
    // the colours and the underline (equal objects alike).
    struct ParagraphStyleKey {
        qv::RefPtr<QVStyle> named;
        qv::RefPtr<qv::Object> record;
        bool operator==(const ParagraphStyleKey& other) const;
    };
    friend size_t qHash(const ParagraphStyleKey& key, size_t seed);
    QHash<ParagraphStyleKey, QVStyle*> m_paragraphStyles;
    struct TextStyleKey {
        qv::RefPtr<QVStyle> named;
        int font; // none, the named style's own, another
        QString family;
        double size;
        bool bold;
        bool italic;
        qv::RefPtr<qv::Object> foreground;
        qint64 underline;
        qv::RefPtr<qv::Object> underlineColor;
        bool operator==(const TextStyleKey& other) const;
    };
    friend size_t qHash(const TextStyleKey& key, size_t seed);
    QHash<TextStyleKey, QVStyle*> m_textStyles;
    struct TextObjectsKey {
        const QVStyle* named;
        const qv::Object* font;
        const qv::Object* foreground;
        qint64 underline;
        const qv::Object* underlineColor;
        bool operator==(const TextObjectsKey&) const = default;
        friend size_t qHash(const TextObjectsKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.named, key.font, key.foreground, key.underline, key.underlineColor);
        }
    };
    struct FoundTextStyle {
        qv::RefPtr<qv::Object> held[4];
        QVStyle* style;
    };
    QHash<TextObjectsKey, FoundTextStyle> m_textStylesByObjects;
    // The document's stream while it is written.
    ODFStreamSink* m_sink { nullptr };
};
