#pragma once

// Where the writer's emitters put elements. Emitters are written once against this interface.
//
// `ODFStreamSink` writes the document straight out as UTF-8, laid out the way a document tree is
// printed with two-space indentation: an element whose children are all elements has each child on a
// line of its own, indented by its depth (at most 60 spaces); an element holding text, and everything
// inside it, is written on one line as it stands; an element without children is written "<a/>".
// Whether an element holds text is known only when its text comes, so the line breaks and indentation
// written inside it until then are noted and taken out again when it does. Elements that stand for
// characters (tabs, runs of spaces, line breaks) count as text.
//
// Parts known only at the end (the font faces and automatic styles, known once the body is written)
// get a slot when their place is passed and are written by sinks of their own at that depth; `output`
// puts them in.
//
// Names are given as a prefix of the root's twelve declarations and a local name; no declaration is
// ever added. Only characters XML 1.0 cannot hold are left out, in text and attributes alike (the rule
// of `QVXMLWriter::isIllegalXMLCharacter`: C0 controls other than tab, line feed and carriage return,
// U+FFFE, U+FFFF and lone surrogates); format characters such as joiners, direction marks and soft
// hyphens are kept. An attribute given twice keeps its place and takes the later value, as in a tree. A misuse of the sink throws `ODFWriteFailure`, which the writer's
// entry operation turns into an error.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

class ODFWriteFailure : public std::runtime_error {
public:
    explicit ODFWriteFailure(const QString& what)
        : std::runtime_error(what.toStdString()) { }
};

class ODFElementSink {
public:
    virtual ~ODFElementSink() = default;
    virtual void startElement(const QString& prefix, const QString& localName) = 0;
    // An element that stands for characters (a tab, spaces, a line break): it counts as text.
    virtual void startCharacterElement(const QString& prefix, const QString& localName) = 0;
    virtual void attribute(const QString& prefix, const QString& localName, const QString& value) = 0;
    virtual void text(QStringView text) = 0;
    virtual void endElement() = 0;

    // An element with attributes only.
    void emptyElement(const QString& prefix, const QString& localName, std::initializer_list<std::pair<QString, QString>> attributes = {});
};

class ODFStreamSink final : public ODFElementSink {
public:
    // `depth`: that of the first element, for a part that fills a slot of another sink (the slot holds
    // the part's indentation and line break, so the part writes neither before or after its element).
    explicit ODFStreamSink(int depth = 0);
    ~ODFStreamSink() override;

    // Room for that many bytes of output, so a long text is written without growing the buffer again
    // and again.
    void reserve(size_t bytes) { m_out.reserve(bytes); }
    // The XML declaration; before the root element.
    void startDocument();
    void startElement(const QString& prefix, const QString& localName) override;
    void startCharacterElement(const QString& prefix, const QString& localName) override;
    void attribute(const QString& prefix, const QString& localName, const QString& value) override;
    void text(QStringView text) override;
    void endElement() override;

    // A place for one child element of the current element, filled by `output`. The current element
    // must not come to hold text.
    void reserveSlot();
    // The output, with the slots filled by `parts` in the order they were reserved; once the root is
    // closed. The parts are put in place in the sink's own buffer, which is handed out: the sink is
    // empty afterwards.
    QByteArray takeOutput(std::initializer_list<const ODFStreamSink*> parts = {});

private:
    struct OpenElement {
        size_t tagStart;
        size_t nameOffset;
        size_t nameLength;
        int depth;
        bool startTagOpen;
        bool holdsText; // this element or one around it holds text: no layout inside
        size_t firstPad;
        size_t contentStart;
    };
    // Line breaks and indentation that layout added, by where they are in the output.
    struct Pad {
        size_t offset;
        size_t length;
    };

    void beforeChild(bool isText);
    void openElement(const QString& prefix, const QString& localName);
    void writePad(size_t length, char first);
    void dropPadsFrom(size_t firstPad);
    void appendName(const QString& prefix, const QString& localName);
    void appendEscaped(QStringView text, bool inAttribute);
    void appendUTF8(char32_t character);
    [[noreturn]] static void fail(const char* reason);

    // The output: bytes written straight into a buffer that grows by doubling, with the appends inline
    // (a document is some millions of small appends). Handed out whole at the end, so a long document is
    // never copied.
    class Output {
    public:
        size_t size() const { return m_size; }
        bool isEmpty() const { return m_size == 0; }
        char* data() { return m_data; }
        const char* data() const { return m_data; }
        // Room for `bytes` in all: exactly that much when the buffer must grow for it.
        void reserve(size_t bytes)
        {
            if (bytes > m_capacity)
                expand(bytes, true);
        }
        // Room for `count` more bytes at the end, counted as written; the caller fills them.
        char* extend(size_t count)
        {
            if (m_size + count > m_capacity)
                expand(m_size + count);
            char* at = m_data + m_size;
            m_size += count;
            return at;
        }
        void append(char c) { *extend(1) = c; }
        void append(const char* bytes, size_t count) { std::memcpy(extend(count), bytes, count); }
        template<size_t N>
        void appendLiteral(const char (&literal)[N])
        {
            append(literal, N - 1);
        }
        // Cuts the output to `size` bytes, or grows it by unwritten bytes the caller fills.
        void resize(size_t size)
        {
            if (size > m_capacity)
                expand(size);
            m_size = size;
        }
        QByteArray take();

    private:
        void expand(size_t needed, bool exactly = false);
        QByteArray m_bytes; // as long as the capacity; cut to the size when handed out
        char* m_data { nullptr };
        size_t m_size { 0 };
        size_t m_capacity { 0 };
    };

    Output m_out;
    std::string m_names; // qualified names of the open elements, back to back
    std::vector<OpenElement> m_open;
    std::vector<Pad> m_pads;
    std::vector<size_t> m_slots;
    int m_depth;
    bool m_rootClosed { false };
};
