#pragma once

// A snippet: a piece of text the writer inserts by typing its shortcut and pressing Tab. Its text may
// hold placeholders, "<#" name "#>", which become tokens in the inserted text. Null strings stand for
// values a snippet lacks (such a snippet is not written to the file).

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"

#include <QString>

class QXSnippet : public qv::Object {
public:
    QXSnippet() = default;
    QXSnippet(const QString& title, const QString& shortcut, const QString& snippet)
        : m_snippet(snippet), m_shortcut(shortcut), m_title(title)
    {
    }
    static qv::Ref<QXSnippet> create(const QString& title, const QString& shortcut, const QString& snippet)
    {
        return qv::make<QXSnippet>(title, shortcut, snippet);
    }
    // From one element of the file: the string values of "title", "shortcut" and "snippet"; a missing
    // key, or a value that is no string, leaves that value null.
    static qv::Ref<QXSnippet> initWithDictionary(const qv::ValueDictionary& dictionary);

    // {"title", "shortcut", "snippet"}, or nothing when a value is missing.
    std::optional<qv::ValueDictionary> jsonObject() const;

    // The snippet's text in `attributes` (less any attachment), each placeholder a token.
    qv::Ref<qv::MutableAttributedString> attributedStringWithAttributes(const qv::ValueDictionary& attributes) const;

    // By title, case-sensitive: negative, zero or positive.
    int compare(const QXSnippet& other) const { return m_title.compare(other.m_title, Qt::CaseSensitive); }

    const QString& snippet() const { return m_snippet; }
    void setSnippet(const QString& snippet) { m_snippet = snippet; }
    const QString& shortcut() const { return m_shortcut; }
    void setShortcut(const QString& shortcut) { m_shortcut = shortcut; }
    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    QString className() const override { return QStringLiteral("QXSnippet"); }

private:
    QString m_snippet;
    QString m_shortcut;
    QString m_title;
};
