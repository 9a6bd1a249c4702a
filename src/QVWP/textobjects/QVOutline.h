#pragma once

// An outline entry: the value of QVOutlineElementAttributeName over a heading's characters. It gives the
// heading a stable identifier (which ties the section to a project item), its level and title, the text
// transform of its style and the word counts of its section.
//
// Entries exist only as attribute values; they compare by identity. `range` is a cache that the lookups
// of the text additions refresh; edits do not move it. While the editor moves a section, the detached
// text waits in `attributedString`.
//
// Archived keys: "identifier", "range" (range string "{12, 40}"), "level", "title", "attributedString",
// and "wordCount", "wordCountIncludingChildren", "textTransform" as 32-bit integers (low 32 bits, read
// back sign-extended). A decoded entry always needs a word-count update. Counts are signed 64-bit.

#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/text/AttributedString.h"

class QVOutline : public qv::Object, public qv::Coding {
public:
    QVOutline() = default;
    QVOutline(qv::Range range, qint64 level);

    static qv::Ref<QVOutline> entryWithRange(qv::Range range, qint64 level) { return qv::make<QVOutline>(range, level); }

    const QString& identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    qv::Range range() const { return m_range; }
    void setRange(qv::Range range) { m_range = range; }
    qint64 level() const { return m_level; }
    void setLevel(qint64 level) { m_level = level; }
    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    qint64 wordCount() const { return m_wordCount; }
    void setWordCount(qint64 count) { m_wordCount = count; }
    bool wordCountNeedsUpdate() const { return m_wordCountNeedsUpdate; }
    void setWordCountNeedsUpdate(bool needsUpdate) { m_wordCountNeedsUpdate = needsUpdate; }
    qint64 wordCountIncludingChildren() const { return m_wordCountIncludingChildren; }
    void setWordCountIncludingChildren(qint64 count) { m_wordCountIncludingChildren = count; }
    // 0 none, 1 lower case, 2 upper case, 3 capitalised.
    qint64 textTransform() const { return m_textTransform; }
    void setTextTransform(qint64 transform) { m_textTransform = transform; }
    const qv::RefPtr<qv::AttributedString>& attributedString() const { return m_attributedString; }
    void setAttributedString(const qv::RefPtr<qv::AttributedString>& string) { m_attributedString = string; }

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    QString className() const override { return QStringLiteral("QVOutline"); }
    // "0x… {5, 9} (2) - \"Chapter\"": address, range, level, title.
    QString description() const override;

private:
    QString m_identifier;
    qv::Range m_range;
    qint64 m_level { 0 };
    QString m_title;
    qint64 m_wordCount { 0 };
    bool m_wordCountNeedsUpdate { true };
    qint64 m_wordCountIncludingChildren { 0 };
    qint64 m_textTransform { 0 };
    qv::RefPtr<qv::AttributedString> m_attributedString;
};
