#pragma once

// One level of a list style: either a bullet level or a number level (subclasses). A level turns into
// the platform text list its paragraphs carry (through its marker format, "Part {upper-roman}." or
// "{disc}") and is made back from one. A marker format is text around at most one keyword in braces.
//
// Archived as "level", "listLevelProperties" (its display name and properties), "textList" and
// "listStyle", then the keys of the subclass.

#include "QVWP/styles/QVStyleProperties.h"

#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextList.h"

#include <QHash>

class QVListStyle;

class QVListLevelStyle : public qv::Object, public qv::Coding {
public:
    enum class LevelClass { Bullet,
        Number };

    QVListLevelStyle();

    // Keyword -> level class, and keyword -> bullet character or number format ("a", "I", ...); the
    // hexadecimal and octal keywords have no format. Made once per process.
    static const QHash<QString, LevelClass>& listLevelClassByKeyword();
    static const QHash<QString, QString>& formatByKeyword();

    // Splits a text list's marker format around its keyword. Without "{" there is no keyword and the
    // whole format is the suffix; a "{" without a later "}" gives no keyword, prefix or suffix. Absent
    // parts are null strings.
    static QString keywordForList(const qv::TextList& list, QString* prefix, QString* suffix);
    // A new level of the class the list's keyword names (number for none or an unknown keyword), made
    // from the list; its level is 0 until the caller sets it.
    static qv::Ref<QVListLevelStyle> listLevelStyleWithTextList(const qv::TextList& list);

    // A new level of the same class with the same level number (subclasses add their own fields).
    virtual qv::Ref<QVListLevelStyle> copy() const;

    // The level's display name lives in its level properties.
    QString displayName() const { return m_listLevelProperties->displayName(); }
    void setDisplayName(const QString& name) { m_listLevelProperties->setDisplayName(name); }

    // Each subclass builds its own ("Subclass responsibility" here).
    virtual QString markerFormat() const;
    virtual quint64 markerOptions() const { return 0; }

    // The text list of this level, made from the marker format on first use and kept afterwards (later
    // changes of the level's fields do not renew it).
    qv::Ref<qv::TextList> textList();
    void setTextList(qv::RefPtr<qv::TextList> list) { m_textList = std::move(list); }

    // Puts this level into the paragraph style held under the paragraph-style key: the text lists of its
    // list style down to this level, a head indent of level x 36 past the first-line indent, the tab
    // stops up to that indent replaced by one for the marker and one where the text starts; then, for a
    // list style shown to the user, the list style under QVListStyleAttributeName. Levels without a list
    // style and attributes without a paragraph style are left alone.
    void applyToAttributes(qv::ValueDictionary& attributes);
    // The marker text written before an item: a tab, the marker of the item number, a tab, all with
    // the given attributes.
    qv::Ref<qv::AttributedString> preambleForItemNumber(quint64 itemNumber, const qv::ValueDictionary& attributes);

    quint64 level() const { return m_level; }
    void setLevel(quint64 level) { m_level = level; }
    qv::RefPtr<QVListStyle> listStyle() const;
    void setListStyle(const QVListStyle* listStyle);
    const qv::Ref<QVListLevelProperties>& listLevelProperties() const { return m_listLevelProperties; }
    void setListLevelProperties(qv::Ref<QVListLevelProperties> properties) { m_listLevelProperties = std::move(properties); }

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    QString className() const override { return QStringLiteral("QVListLevelStyle"); }
    QString description() const override;

protected:
    // "%@{%@}%@" with a keyword, else "%@%@"; absent parts count as empty.
    static QString markerFormatWith(const QString& prefix, const QString& keyword, const QString& suffix);
    void copyLevelInto(QVListLevelStyle& copy) const { copy.m_level = m_level; }

private:
    qv::RefPtr<qv::TextList> m_textList;
    quint64 m_level { 0 };
    qv::WeakPtr<QVListStyle> m_listStyle;
    qv::Ref<QVListLevelProperties> m_listLevelProperties;
};
