#pragma once

// One named style of a Scrivener styles file: a "Style" element whose "Format" holds a small RTF sample
// with the word "Attributes" set in the style (and perhaps a heading marker). Paragraph styles fill a
// QVStyle of the imported style sheet.

#include "platform/foundation/Value.h"

#include <QString>

struct _xmlNode;
class QVStyle;

class QXScrivenerStyle {
public:
    QXScrivenerStyle() = default;
    // Reads the element; never fails (missing parts stay empty, a missing "ID" gets a new identifier).
    explicit QXScrivenerStyle(const _xmlNode* element);

    // True when the "+"-separated kinds of `type` include "Para" (whatever `setIsParagraphStyle` stored).
    bool isParagraphStyle() const;
    void setIsParagraphStyle(bool value) { m_isParagraphStyle = value; }

    // Copies the names and, by kind, the paragraph, heading, font and colour properties into the style.
    void applyToStyle(QVStyle& style) const;

    const QString& name() const { return m_name; }
    const QString& identifier() const { return m_identifier; }
    const QString& type() const { return m_type; }
    const qv::ValueDictionary& attributes() const { return m_attributes; }
    const QString& fontChange() const { return m_fontChange; }
    const QString& shortcut() const { return m_shortcut; }
    qint64 headerLevel() const { return m_headerLevel; }

private:
    void readFormat(const QByteArray& rtf);

    bool m_isParagraphStyle { false };
    QString m_name;
    QString m_identifier;
    QString m_type;
    qv::ValueDictionary m_attributes;
    QString m_fontChange;
    QString m_shortcut;
    qint64 m_headerLevel { -1 };
};
