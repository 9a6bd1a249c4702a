#pragma once

// A reader of XML documents driven by a table of elements. It pulls tokens from a QVXMLReader and walks
// the document depth first; for each element it asks the subclass for the element's record and calls
// the record's start and end handlers (by name, through a registry the subclass fills) around the
// element's content. A stack of parse states, one per open element, each a copy of its parent's,
// carries text attributes, list nesting and the storage that receives characters down the tree.
//
// Unknown elements are transparent: their characters and children are read as their parent's. Known
// elements without handlers are skipped whole.
//
// Every failure is raised as NSInternalInconsistencyException (the reader itself raises "XML Exception"
// on malformed input); the subclass's import catches them and turns them into an error.

#include "QVAppKit/model/nativeformat/QVAttribute.h"
#include "QVAppKit/model/nativeformat/reader/QVXMLImporterInfo.h"
#include "QVAppKit/model/nativeformat/reader/QVXMLImporterState.h"

#include "QVWP/fonts/QVFontTable.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVXML/QVXMLReader.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <string_view>
#include <vector>

class QVXMLDocument;

class QVXMLImporter : public qv::Object {
public:
    // The reader's node types.
    enum TokenType : int {
        EndOfInput = 0,
        ElementStart = 1,
        Text = 3,
        ProcessingInstruction = 7,
        Comment = 8,
        Whitespace = 13,
        SignificantWhitespace = 14,
        ElementEnd = 15,
    };

    QVXMLImporter();
    ~QVXMLImporter() override;

    // Reads a whole document; each subclass defines what it returns. Here: "Subclass responsibility".
    virtual qv::RefPtr<qv::Object> importData(const QByteArray& data, const QUrl& baseURL, qv::Error* error);

    // Raises "XML parser failed with code <code>".
    [[noreturn]] void error(int code);
    // Reads one node and answers its type, or EndOfInput; a reader failure raises.
    int nextToken();
    // Raises (code -1) unless the last token was of this type.
    void match(int expectedType);
    // The top-level loop: dispatches every element of the document; answers true when it returns.
    bool parse();
    // Reads the content of the current element up to and including its end.
    void step();
    // How a start handler takes its element's text: reads the next node and answers its value (null for
    // an empty element, which reads nothing). `isText` tells whether the node was text. A child element
    // met instead is consumed whole, and the element's own end is noted, so the walk of the content
    // goes on from the right place either way.
    QString readElementText(bool* isText = nullptr);
    // Every attribute of the current element (namespace declarations too), in document order; the reader
    // stays on the element.
    QVAttributeList attributes();
    // Consumes the current element and its content without dispatching anything.
    void skipElement();
    // From a start handler: consumes the element's content and its end without dispatching anything; the
    // element's end handler still runs.
    void skipContent();
    // Dispatches the element at the current token.
    void element();
    // Ends the walk once the current element is done: each open element's end handler still runs, then
    // `parse` returns without reading further.
    void stopReading() { m_stopped = true; }
    bool readingStopped() const { return m_stopped; }

    // Pushes the state of a new element: a copy of the top state, or at the bottom a fresh one.
    virtual void startElement();
    // Clears the significant-whitespace flag and pops the top state.
    virtual void endElement();
    // Appends the string with the top state's attributes to the top state's storage, if it has one.
    virtual void processText(const QString& string);
    // A text node's characters as the reader holds them (UTF-8): here `processText` of them converted.
    virtual void processTextUTF8(QByteArrayView text);

    // Hooks for elements that need more than a handler; the base never calls them.
    virtual void processSpecialStart(const QVXMLImporterInfo& info);
    virtual void processSpecialEnd(const QVXMLImporterInfo& info);
    // The record of an element, or null for an element the subclass does not know.
    virtual const QVXMLImporterInfo* infoForLocalName(const QString& localName, const QString& namespaceURI);
    // The record of the element at the current token: here `infoForLocalName` of its names.
    virtual const QVXMLImporterInfo* infoForCurrentElement();

    // The state of the innermost open element; raises when no element is open.
    QVXMLImporterState& topState() const;
    const QList<qv::Ref<QVXMLImporterState>>& stack() const { return m_stack; }

    bool preserveSignificantWhiteSpace() const { return m_preserveSignificantWhiteSpace; }
    void setPreserveSignificantWhiteSpace(bool preserve) { m_preserveSignificantWhiteSpace = preserve; }

    // The style sheet being built, shared with the caller.
    const qv::RefPtr<QVStylesheet>& stylesheet() const { return m_stylesheet; }
    void setStylesheet(qv::RefPtr<QVStylesheet> stylesheet) { m_stylesheet = std::move(stylesheet); }
    const qv::RefPtr<qv::TextStorage>& textStorage() const { return m_textStorage; }
    void setTextStorage(qv::RefPtr<qv::TextStorage> storage) { m_textStorage = std::move(storage); }
    const QString& version() const { return m_version; }
    void setVersion(QString version) { m_version = std::move(version); }
    const qv::RefPtr<QVXMLDocument>& xmlDocument() const { return m_xmlDocument; }
    void setXmlDocument(qv::RefPtr<QVXMLDocument> document);
    const qv::RefPtr<QVXMLReader>& reader() const { return m_reader; }
    void setReader(qv::RefPtr<QVXMLReader> reader) { m_reader = std::move(reader); }

    const qv::Ref<QVFontTable>& fontTable() const { return m_fontTable; }
    void setFontTable(qv::Ref<QVFontTable> table) { m_fontTable = std::move(table); }

    QString className() const override { return QStringLiteral("QVXMLImporter"); }

    // The names of the registered handlers (for checks that hold them against the element table).
    QStringList handlerNames() const;

protected:
    using Handler = std::function<void()>;
    // Makes `name` (a string with static lifetime, as in the element table) call `handler`.
    void registerHandler(const char* name, Handler handler);
    bool hasHandler(const char* name) const;
    // The reader, which must be set.
    QVXMLReader& currentReader() const;

private:
    // The handlers of a record, found once per record: null where none is registered by that name.
    struct RecordHandlers {
        Handler* start { nullptr };
        Handler* end { nullptr };
    };
    const RecordHandlers& handlersOf(const QVXMLImporterInfo& info);
    Handler* findHandler(const char* name);
    // Raises "No handler named <name>" when `handler` is null.
    static void callHandler(Handler* handler, const char* name);

    QList<qv::Ref<QVXMLImporterState>> m_stack;
    // States of ended elements, kept for the next elements (a few: elements nest shallowly).
    static constexpr std::size_t SpareStates = 8;
    std::vector<qv::Ref<QVXMLImporterState>> m_spareStates;
    qv::Ref<QVFontTable> m_fontTable;
    int m_tokenType { EndOfInput };
    bool m_preserveSignificantWhiteSpace { false };
    bool m_elementEndConsumed { false };
    bool m_stopped { false };
    qv::RefPtr<QVStylesheet> m_stylesheet;
    qv::RefPtr<qv::TextStorage> m_textStorage;
    QString m_version;
    qv::RefPtr<QVXMLDocument> m_xmlDocument;
    qv::RefPtr<QVXMLReader> m_reader;
    // In the order registered; a later registration of a name wins. A reader serves one document and
    // registers a hundred handlers, of which it looks up a few dozen once each: flat lists cost less to
    // make, search and free than hash tables.
    std::vector<std::pair<std::string_view, Handler>> m_handlers;
    // The handlers found for the records met so far.
    std::vector<std::pair<const QVXMLImporterInfo*, RecordHandlers>> m_recordHandlers;
};
