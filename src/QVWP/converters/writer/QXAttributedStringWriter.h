#pragma once

// The base of the writers that turn a range of styled text and its document attributes into the bytes of
// an outside format (HTML, Markdown, screenplay formats).
//
// The base owns the one traversal every writer shares and writes nothing itself:
//
//   dataFromRange:      startEncoding, encodeBodyInRange, endEncoding, then data()
//   encodeBodyInRange:  encodeBlocksInRange, then closes a text marker still open
//   encodeBlocksInRange: at each position offers the rest to encodeListInRange, else encodeParagraphInRange
//   encodeParagraphInRange: the inline loop from the position to the paragraph's contents end, then the
//                       marker step there; answers the end of the paragraph (terminator included)
//   encodeInlinesInRange: per position the marker step, then encodeAttachmentsInRange, encodeLinkInRange,
//                       encodeFieldsInRange, encodeSpanInRange - the first that does not decline wins
//
// A subclass writes by overriding the hooks. An encode hook gets the range left (from the current
// position) and answers the position after what it consumed, or qv::NotFound to decline so that the next
// hook is offered the range. Text markers (comments, bookmarks) reach the marker hooks only while the main
// text is traversed; a nested string (pushAttributedString) gets none.
//
// One writer serves one write, on its caller's thread.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <optional>

class QVStylesheet;
class QVMasterPage;
class QXTextMarker;

class QXAttributedStringWriter : public qv::Object {
public:
    explicit QXAttributedStringWriter(qv::Ref<qv::AttributedString> attributedString);
    ~QXAttributedStringWriter() override;

    // The style sheet under "QVStylesheet" in the document attributes (none when absent).
    virtual qv::RefPtr<QVStylesheet> stylesheet();
    // The master page named "Standard" of the document attributes' master pages, if any.
    qv::RefPtr<QVMasterPage> masterPage() const;
    // The bytes written; the base writes none (no value).
    virtual std::optional<QByteArray> data();

    const qv::AttributedString& currentString() const { return *m_attributedString; }
    const qv::Ref<qv::AttributedString>& attributedString() const { return m_attributedString; }
    void pushAttributedString(const qv::Ref<qv::AttributedString>& string);
    qv::Ref<qv::AttributedString> popAttributedString();

    const qv::ValueDictionary& documentAttributes() const { return m_documentAttributes; }
    const QUrl& baseURL() const { return m_baseURL; }
    void setBaseURL(const QUrl& url) { m_baseURL = url; }
    const qv::Value& references() const { return m_references; }
    const qv::RefPtr<QXTextMarker>& currentMarker() const { return m_currentMarker; }

    // Marker hooks (nothing in the base).
    virtual void encodeBookmarkStart(QXTextMarker& marker) { }
    virtual void encodeBookmarkEnd(QXTextMarker& marker) { }
    virtual void encodeComment(QXTextMarker& marker) { }
    virtual void encodeCommentStart(QXTextMarker& marker) { }
    virtual void encodeCommentEnd(QXTextMarker& marker) { }

    // Inline hooks: the base declines links and fields, skips one attachment character and consumes a
    // run of equal attributes without writing it.
    virtual qint64 encodeLinkInRange(qv::Range range);
    virtual qint64 encodeFieldsInRange(qv::Range range);
    virtual qint64 encodeAttachmentsInRange(qv::Range range);
    virtual qint64 encodeSpanInRange(qv::Range range);

    // Opens, closes and writes text markers at a location; NotFound while a nested string is traversed.
    qint64 encodeTextMarkersAtLocation(qint64 location);
    qint64 encodeInlinesInRange(qv::Range range);
    virtual qint64 encodeParagraphInRange(qv::Range range);
    virtual qint64 encodeListInRange(qv::Range range);
    qint64 encodeBlocksInRange(qv::Range range);
    virtual void encodeBodyInRange(qv::Range range);
    virtual void startEncoding() { }
    virtual void endEncoding() { }

    // The whole write. `options` may carry the base URL under "BaseURL"; without options the document
    // attributes' "BaseURL" is taken when present. The base never sets `error`.
    std::optional<QByteArray> dataFromRange(qv::Range range, const qv::ValueDictionary* options, const qv::ValueDictionary& documentAttributes, qv::Error* error);
    std::optional<QByteArray> dataFromRange(qv::Range range, const qv::ValueDictionary& documentAttributes, qv::Error* error)
    {
        return dataFromRange(range, nullptr, documentAttributes, error);
    }

    QString className() const override { return QStringLiteral("QXAttributedStringWriter"); }

protected:
    // The paragraph holding `location` in the current string: its start, end (after the terminator)
    // and contents end (before it).
    struct ParagraphBounds {
        qint64 start { 0 };
        qint64 end { 0 };
        qint64 contentsEnd { 0 };
    };
    ParagraphBounds paragraphAt(qint64 location) const;
    // The paragraph style of the current string at `index`, if it has one.
    const qv::ParagraphStyle* paragraphStyleAt(qint64 index) const;
    // The item text of the list paragraph at `index`: after its "\t<marker>\t" prefix when it has one.
    // `contentEnd`, when given, receives the paragraph's contents end.
    qv::Range rangeOfItemTextInTextList(const qv::TextList& list, qint64 index, qint64* contentEnd) const;
    // The list of nesting `level` (0 the outermost) that starts at `range`'s start, and where it ends inside
    // `range`; nothing when the paragraph there is in no list that deep, or too short to start one.
    struct ListAt {
        qv::Ref<qv::TextList> list;
        qint64 end;
    };
    std::optional<ListAt> listAtLevel(qv::Range range, qint64 level) const;

private:
    void closeCurrentMarker();

    qv::Ref<qv::AttributedString> m_attributedString;
    QList<qv::Ref<qv::AttributedString>> m_attributedStringStack;
    qv::ValueDictionary m_documentAttributes;
    QUrl m_baseURL;
    qv::Value m_references;
    qv::RefPtr<QXTextMarker> m_currentMarker;
};
