#pragma once

// Writes a styled text as one XHTML 1.1 document: a head with the title and the text's style sheet as
// CSS (in a style element, or linked files), and a body of paragraphs ("p", or "h1".."h6" by header
// level), lists ("ul"/"ol" with one "li" per paragraph), links, runs and images. Paragraphs and runs carry
// the CSS class of their style; formatting that differs from a named style gets an automatic style
// ("P1", "T1" ...) whose rule follows the style sheet's.
//
// The tree is built with libxml2, which escapes every text and attribute value it serialises; characters
// XML cannot hold are left out. Images are written as files into the folder named by
// QXHTMLImagesDirectory (without it they are not written): PNG and JPEG data as they are, anything else
// as PNG. Links are written, never followed.

#include "QVWP/converters/writer/QXAttributedStringWriter.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "platform/text/Forward.h"

#include <QHash>
#include <QString>

inline const QString QXHTMLStylesheetPath = QStringLiteral("QXHTMLStylesheetPath");
inline const QString QXHTMLImagesDirectory = QStringLiteral("QXHTMLImagesDirectory");

class QXHTMLWriter : public QXAttributedStringWriter {
public:
    enum Profile : int32_t { StandardProfile = 1,
        KindleProfile = 2 };

    explicit QXHTMLWriter(qv::Ref<qv::AttributedString> attributedString);
    ~QXHTMLWriter() override;

    bool includeParagraphStyles() const { return m_includeParagraphStyles; }
    void setIncludeParagraphStyles(bool include) { m_includeParagraphStyles = include; }
    bool includeTextStyles() const { return m_includeTextStyles; }
    void setIncludeTextStyles(bool include) { m_includeTextStyles = include; }
    int32_t HTMLProfile() const { return m_profile; }
    void setHTMLProfile(int32_t profile) { m_profile = profile; }
    const QHash<QString, QString>& styleMap() const { return m_styleMap; }
    const qv::RefPtr<QVStylesheet>& automaticStylesheet() const { return m_automaticStylesheet; }

    qv::RefPtr<QVStylesheet> stylesheet() override;

    // The style to write for the paragraph or the run at an index (automatic styles made as needed).
    qv::Ref<QVStyle> paragraphStyleAtIndex(qint64 index, qv::Range* effectiveRange);
    qv::RefPtr<QVStyle> textStyleAtIndex(qint64 index, qv::Range* effectiveRange);
    // The class name written into class attributes: screenplay styles by their pagination, others by name.
    static QString cssNameForStyle(const QVStyle& style);

    std::optional<QByteArray> data() override;
    void startEncoding() override;
    void endEncoding() override;
    qint64 encodeParagraphInRange(qv::Range range) override;
    qint64 encodeListInRange(qv::Range range) override;
    qint64 encodeLinkInRange(qv::Range range) override;
    qint64 encodeAttachmentsInRange(qv::Range range) override;
    qint64 encodeSpanInRange(qv::Range range) override;

    QString className() const override { return QStringLiteral("QXHTMLWriter"); }

private:
    struct Tree;

    void encodeHead();
    QString rulesForStyles(const QList<qv::Ref<QVStyle>>& styles);
    void appendText(const QString& text);
    void* appendElement(const char* name);
    void pushElement(void* element);
    void popElement();
    void setAttribute(void* element, const char* name, const QString& value);

    std::unique_ptr<Tree> m_tree;
    QHash<QString, QString> m_styleMap;
    qv::RefPtr<QVStylesheet> m_stylesheet;
    qv::RefPtr<QVStylesheet> m_automaticStylesheet;
    bool m_includeParagraphStyles { false };
    bool m_includeTextStyles { false };
    int32_t m_profile { StandardProfile };
    qint64 m_listLevel { 0 };
};
