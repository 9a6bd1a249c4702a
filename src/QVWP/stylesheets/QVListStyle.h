#pragma once

// A list style: the look of a numbered or bulleted list, level by level. It gives the text lists a
// paragraph at some nesting level carries, tells whether it describes a given nest of text lists, and
// derives a list style for a nest it does not describe.
//
// The default list style (ten bullet levels) is handed out as a new list style on every call, so that
// one caller's changes (a writer naming it, an editor changing a level) never reach another text.
//
// Archived as "styleName", "displayName", "consecutiveNumbering", "level", "isOutlineStyle",
// "isAutomaticStyle" and "listLevels".

#include "QVWP/stylesheets/QVListLevelStyle.h"

#include <QList>

class QVListStyle : public qv::Object, public qv::Coding {
public:
    QVListStyle() = default;

    // A new list style displayed as "Default List Style" with bullet levels 1 to 10.
    static qv::Ref<QVListStyle> defaultListStyle();

    // A new list style of the same class with the same names, flags and level, and a copy of each level
    // added in list order.
    virtual qv::Ref<QVListStyle> copy() const;

    // The levels in the order they were added.
    const QList<qv::Ref<QVListLevelStyle>>& listLevels() const { return m_listLevels; }
    void setListLevels(QList<qv::Ref<QVListLevelStyle>> levels) { m_listLevels = std::move(levels); }
    // The levels sorted by level number.
    QList<qv::Ref<QVListLevelStyle>> listLevelStyles() const;
    // Appends a level and makes this its list style.
    void addListLevelStyle(const qv::Ref<QVListLevelStyle>& levelStyle);
    // Puts a level in place of the one at `level` (appending it; its list style is left unset). The level
    // style must be of that level: "Style level must equal level" otherwise.
    void setListLevelStyle(const qv::Ref<QVListLevelStyle>& levelStyle, quint64 level);
    // The first level style of that level, in list order.
    qv::RefPtr<QVListLevelStyle> listLevelStyleForLevel(quint64 level) const;

    // The level's text list, or a new "{decimal}" list for a level the style lacks.
    qv::Ref<qv::TextList> textListForLevel(quint64 level) const;
    // The text lists of levels 1 to n: what a paragraph at level n carries.
    qv::TextListList textListsForLevel(quint64 level) const;

    // True when the marker format of every given list (outermost first) equals that of this style's
    // level of the same depth; a missing level does not match; no lists match.
    bool matchesTextLists(const qv::TextListList& lists) const;
    // A copy with a new level for every given list this style does not describe.
    qv::Ref<QVListStyle> derivedLevelStyleWithTextLists(const qv::TextListList& lists) const;

    const QString& styleName() const { return m_styleName; }
    void setStyleName(const QString& name) { m_styleName = name; }
    // The display name, else the style name.
    QString displayName() const { return m_displayName.isNull() ? m_styleName : m_displayName; }
    void setDisplayName(const QString& name) { m_displayName = name; }
    bool consecutiveNumbering() const { return m_consecutiveNumbering; }
    void setConsecutiveNumbering(bool consecutive) { m_consecutiveNumbering = consecutive; }
    quint64 level() const { return m_level; }
    void setLevel(quint64 level) { m_level = level; }
    bool isOutlineStyle() const { return m_isOutlineStyle; }
    void setIsOutlineStyle(bool outline) { m_isOutlineStyle = outline; }
    // Made for one text's lists and not shown; paragraphs are not tagged with it.
    bool isAutomaticStyle() const { return m_isAutomaticStyle; }
    void setIsAutomaticStyle(bool automatic) { m_isAutomaticStyle = automatic; }

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    QString className() const override { return QStringLiteral("QVListStyle"); }
    QString description() const override;

private:
    QList<qv::Ref<QVListLevelStyle>> m_listLevels;
    QString m_styleName;
    QString m_displayName;
    bool m_consecutiveNumbering { false };
    quint64 m_level { 0 };
    bool m_isOutlineStyle { false };
    bool m_isAutomaticStyle { false };
};
