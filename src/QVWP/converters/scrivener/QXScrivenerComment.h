#pragma once

// One inline comment or footnote of a Scrivener text, in either of the two XML forms packages keep them:
// the comments file of newer packages ("Comment" with "ID", "Footnote", "Color" and the text as RTF in a
// CDATA section) and the older links file ("legacy" form: "IsFootnote", "FootnoteNumber", "Collapsed",
// "ID" and the children "Range", "Color", "RTF"). Comments are values: a copy shares colour and text.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Color.h"

#include <QString>

struct _xmlNode;

class QXScrivenerComment {
public:
    // The colour written for a comment without one.
    static inline const QString DefaultColorString = QStringLiteral("0.992 0.929 0.525");

    // A comment with a new identifier and the range (0, 0).
    QXScrivenerComment();
    // Reads a "Comment" element of the chosen form.
    QXScrivenerComment(const _xmlNode* element, bool legacy);

    // The opaque colour of "r g b" (components 0 to 1), or none unless there are exactly three parts.
    static qv::RefPtr<qv::Color> colorWithString(const QString& string);
    // "r g b" with three decimals each; the default colour for none.
    static QString stringWithColor(const qv::Color* color);

    // Writes the comment into the element in its own form.
    void encodeWithXMLNode(_xmlNode* element) const;
    void encodeLegacyFormatWithXMLNode(_xmlNode* element) const;
    void encodeCommentsFileFormatWithXMLNode(_xmlNode* element) const;

    bool isLegacyFormat() const { return m_isLegacyFormat; }
    void setIsLegacyFormat(bool legacy) { m_isLegacyFormat = legacy; }
    bool isFootnote() const { return m_isFootnote; }
    void setIsFootnote(bool footnote) { m_isFootnote = footnote; }
    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed) { m_collapsed = collapsed; }
    const QString& identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    const qv::RefPtr<qv::Color>& color() const { return m_color; }
    void setColor(qv::RefPtr<qv::Color> color) { m_color = std::move(color); }
    const qv::RefPtr<qv::AttributedString>& attributedString() const { return m_attributedString; }
    void setAttributedString(qv::RefPtr<qv::AttributedString> text) { m_attributedString = std::move(text); }
    qint64 footnoteNumber() const { return m_footnoteNumber; }
    void setFootnoteNumber(qint64 number) { m_footnoteNumber = number; }
    qv::Range range() const { return m_range; }
    void setRange(qv::Range range) { m_range = range; }

    // The comment text as RTF (empty text for none).
    QByteArray RTFData() const;
    // A new identifier: an upper-case UUID.
    static QString newIdentifier();

private:
    void readText(const QByteArray& rtf);

    bool m_isLegacyFormat { false };
    bool m_isFootnote { false };
    bool m_collapsed { false };
    QString m_identifier;
    qv::RefPtr<qv::Color> m_color;
    qv::RefPtr<qv::AttributedString> m_attributedString;
    qint64 m_footnoteNumber { 0 };
    qv::Range m_range { 0, 0 };
};
