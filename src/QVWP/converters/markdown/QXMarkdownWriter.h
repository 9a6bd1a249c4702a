#pragma once

// Writes a styled text as Markdown, alone or as a TextBundle package (a folder with "info.json",
// "text.md" and an "assets" folder holding the text's pictures).
//
// Paragraphs are followed by a blank line, headings start with "#" times their header level, bold and
// italic runs stand between "**", "*" or "***", list paragraphs become "* " or "1. " items (nested lists
// indented by four spaces a level) and pictures "![](assets/<file>)". Links, fields, comments, underline,
// colour and sizes are written as plain text.
//
// Every character of the text that Markdown would read as markup is escaped with a backslash, so the
// text cannot change the structure of the output.

#include "QVWP/converters/writer/QXAttributedStringWriter.h"
#include "platform/text/Forward.h"

#include <QString>

// Document-attribute values of NSFileTypeDocumentAttribute.
inline const QString QXFileTypeDocumentAttributeMarkdown = QStringLiteral("net.daringfireball.markdown");
inline const QString QXFileTypeDocumentAttributeTextBundle = QStringLiteral("org.textbundle.package");

class QXMarkdownWriter : public QXAttributedStringWriter {
public:
    using QXAttributedStringWriter::QXAttributedStringWriter;

    // A TextBundle folder when the attributes' file type is the TextBundle type, else a regular file holding
    // the Markdown text; none when writing failed.
    qv::RefPtr<qv::FileWrapper> fileWrapperFromRange(qv::Range range, const qv::ValueDictionary& documentAttributes, qv::Error* error);

    const QString& outputString() const { return m_outputString; }
    const qv::RefPtr<qv::FileWrapper>& assets() const { return m_assets; }

    // Markdown text for plain text: markup characters escaped.
    static QString escapedText(QStringView text, bool atLineStart);

    void startEncoding() override;
    void endEncoding() override { }
    std::optional<QByteArray> data() override;
    qint64 encodeParagraphInRange(qv::Range range) override;
    qint64 encodeListInRange(qv::Range range) override;
    qint64 encodeAttachmentsInRange(qv::Range range) override;
    qint64 encodeSpanInRange(qv::Range range) override;

    // The item text of a list paragraph: after its "\t<marker>\t" prefix when it has one.

    QString className() const override { return QStringLiteral("QXMarkdownWriter"); }

private:
    QString m_outputString;
    qv::RefPtr<qv::FileWrapper> m_assets;
    qint64 m_listLevel { 0 };
    bool m_atLineStart { true };
};
