#pragma once

// The destinations of RTF list tables. The list table collects lists by their "listid"; each list
// collects one text list per level, whose marker format comes from the level's "levelmarker" group
// ("{disc}" when there is none). The override table maps the "ls" numbers of paragraphs (from 1, in table
// order) to list ids. Other level properties (numbering type, start, indents) are not read.

#include "QVWP/converters/rtf/QVRTFDestination.h"
#include "platform/text/Forward.h"

#include <QHash>
#include <QList>

class QVRTFList : public QVRTFDestination {
public:
    explicit QVRTFList(QVRTFDocument* document);

    qint64 listID() const { return m_listID; }
    qint64 templateID() const { return m_templateID; }
    const QList<qv::Ref<qv::TextList>>& listLevels() const { return m_listLevels; }

    void endDestination(QVRTFDestination& child) override;
    void setProperty(const QVRTFControlWord& word, qint64 value) override;

    QString className() const override { return QStringLiteral("QVRTFList"); }

private:
    qint64 m_templateID { 0 };
    qint64 m_listID { 0 };
    QList<qv::Ref<qv::TextList>> m_listLevels;
};

class QVRTFListLevel : public QVRTFDestination {
public:
    explicit QVRTFListLevel(QVRTFDocument* document);

    // The marker format collected, or empty when the level had no marker group.
    const QString& markerFormat() const { return m_levelMarker; }

    void startGroup() override;
    void endGroup() override;
    void setProperty(const QVRTFControlWord& word, qint64 value) override;
    void setText(const QString& text) override;

    QString className() const override { return QStringLiteral("QVRTFListLevel"); }

private:
    int32_t m_lastControlWord { -1 };
    QString m_levelMarker;
};

class QVRTFListTable : public QVRTFDestination {
public:
    explicit QVRTFListTable(QVRTFDocument* document);

    qv::RefPtr<QVRTFList> listForListID(qint64 listID) const { return m_lists.value(listID); }

    void startDestination(QVRTFDestination&) override { }
    void endDestination(QVRTFDestination& child) override;
    void startGroup() override { countGroupStart(); }
    void endGroup() override { countGroupEnd(); }
    void setText(const QString&) override { }
    qv::MutableAttributedString* textStorage() override { return nullptr; }

    QString className() const override { return QStringLiteral("QVRTFListTable"); }

private:
    QHash<qint64, qv::RefPtr<QVRTFList>> m_lists;
};

class QVRTFListOverride : public QVRTFDestination {
public:
    explicit QVRTFListOverride(QVRTFDocument* document);

    qint64 listID() const { return m_listID; }
    qint64 listOverrideIndex() const { return m_listOverrideIndex; }

    void setProperty(const QVRTFControlWord& word, qint64 value) override;

    QString className() const override { return QStringLiteral("QVRTFListOverride"); }

private:
    qint64 m_listOverrideIndex { 0 };
    qint64 m_listID { 0 };
};

class QVRTFListOverrideTable : public QVRTFDestination {
public:
    explicit QVRTFListOverrideTable(QVRTFDocument* document);

    // The list id of override number `index` (from 1, in table order); 0 when there is none.
    qint64 listIDForOverrideIndex(qint64 index) const;

    void endDestination(QVRTFDestination& child) override;

    QString className() const override { return QStringLiteral("QVRTFListOverrideTable"); }

private:
    QList<qint64> m_listIDs;
};
