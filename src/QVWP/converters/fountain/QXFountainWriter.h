#pragma once

// Writes a styled text as a Fountain file, as a screenplay or (with setIsScreenplay(false)) as the novel
// variant that the Fountain reader reads back.
//
// Each paragraph becomes one element, typed by its style (section headings by header level; scene
// heading, action, character, parenthetical, dialogue, shot and transition by pagination or display
// name; anything else action). Bold and italic runs are marked with "*", "**" or "***", underlined runs
// with "_", comments become notes ("[[ ]]") with their lines; a note on a paragraph's line end (one read
// as a note block of its own) is written as a block of its own after the paragraph. With the project's RDF model in the document attributes,
// outline entries bring their scene headings (novels) and synopses from it. The title page carries the
// title page read with the text (QXFountainTitlePageDocumentAttribute) with the text's title, author,
// "Type: Novel" and a font family other than Courier. Dual dialogue (QXDualDialogueAttributeName) puts "^"
// after the cues beside the first, and a paragraph holding only a form feed is a page break ("===").
//
// A style that shows its text in upper case has the paragraph's words written in upper case, as it shows
// them, but for a scene heading that is forced with "." anyway, which keeps the case it was written in;
// notes and a cue's extension always keep theirs.
//
// The text itself is escaped: characters Fountain reads as markup stand behind a backslash, and an element
// whose text would read as another type is forced, so no text changes the structure of the file.

#include "QVWP/converters/fountain/QXFountainScript.h"
#include "QVWP/converters/writer/QXAttributedStringWriter.h"

#include <QSet>
#include <QString>

class RDFModel;

class QXFountainWriter : public QXAttributedStringWriter {
public:
    explicit QXFountainWriter(qv::Ref<qv::AttributedString> attributedString);
    ~QXFountainWriter() override;

    bool isScreenplay() const { return m_isScreenplay; }
    void setIsScreenplay(bool screenplay) { m_isScreenplay = screenplay; }
    const QString& baseFontFamily() const { return m_baseFontFamily; }
    void setBaseFontFamily(const QString& family) { m_baseFontFamily = family; }
    const QList<QXFountainElement>& elements() const { return m_elements; }

    // Paragraphs of the string joined by single spaces.
    static QString cleanString(const QString& string);
    static QString markupForFontTraits(quint64 traits);

    void startEncoding() override;
    qint64 encodeParagraphInRange(qv::Range range) override;
    qint64 encodeSpanInRange(qv::Range range) override;
    void encodeCommentStart(QXTextMarker& marker) override;
    void encodeComment(QXTextMarker& marker) override;
    std::optional<QByteArray> data() override;

    QString className() const override { return QStringLiteral("QXFountainWriter"); }

private:
    QList<std::pair<QString, QStringList>> titlePage() const;
    void closeMarkupIfNecessary(quint64 traits, bool underlined);
    void openMarkupIfNecessary(quint64 traits, bool underlined);
    void writeNote(const QXTextMarker& marker);
    void writeNoteAfterParagraph(qint64 paragraphEnd, QXFountainElement::Type type);
    QString upperCasedParagraph(const QString& text, bool isCue) const;
    void encodeSceneForIdentifier(const QString& identifier);
    void encodeSummaryForIdentifier(const QString& identifier);
    qv::RefPtr<qv::Object> resourceForIdentifier(const QString& identifier) const;
    bool isDefaultTitle(const QString& title) const;

    QString m_paragraphString;
    QList<std::pair<qsizetype, qsizetype>> m_noteSpans; // the notes in m_paragraphString: (start, length)
    QSet<const QXTextMarker*> m_notesApart; // notes written as blocks of their own
    QList<QXFountainElement> m_elements;
    quint64 m_openEmphasis { 0 };
    bool m_openUnderlining { false };
    QString m_bufferedWhitespace;
    qv::RefPtr<RDFModel> m_model;
    bool m_isScreenplay { true };
    QString m_baseFontFamily;
    QStringList m_defaultTitles;
};
