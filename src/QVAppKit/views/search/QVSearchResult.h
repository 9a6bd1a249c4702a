#pragma once

// The results of a project search: a hit (`QVSearchResult`) shows the line that holds the match with the
// match's range inside it and leads to `url`; a group (`QVSearchResultGroup`) stands for a folder, text
// or item holding matches and carries its title and icon, with its hits and groups in `subgroups`.
// Key-value coding: "propertyValue" (also "title"), "propertyName", "range", "url", "isLeaf",
// "subgroups" (groups), so a tree controller can arrange them.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QUrl>

class QVSearchResult : public qv::Object {
public:
    QVSearchResult() = default;

    const QString& propertyValue() const { return m_propertyValue; }
    void setPropertyValue(const QString& value) { m_propertyValue = value; }
    const QString& title() const { return m_propertyValue; }
    void setTitle(const QString& title) { m_propertyValue = title; }
    const QString& propertyName() const { return m_propertyName; }
    void setPropertyName(const QString& name) { m_propertyName = name; }
    // The match within `propertyValue`; location NotFound and length 0 when there is none (groups).
    qv::Range range() const { return m_range; }
    void setRange(qv::Range range) { m_range = range; }
    const QIcon& icon() const { return m_icon; }
    void setIcon(const QIcon& icon) { m_icon = icon; }
    const QUrl& url() const { return m_url; }
    void setUrl(const QUrl& url) { m_url = url; }
    virtual bool isLeaf() const { return true; }

    const qv::KeyTable& keyTable() const override;
    QString className() const override { return QStringLiteral("QVSearchResult"); }

private:
    QString m_propertyValue;
    QString m_propertyName;
    qv::Range m_range { qv::NotFound, 0 };
    QIcon m_icon;
    QUrl m_url;
};

class QVSearchResultGroup final : public QVSearchResult {
public:
    QVSearchResultGroup() = default;

    const QList<qv::Ref<QVSearchResult>>& subgroups() const { return m_subgroups; }
    void setSubgroups(const QList<qv::Ref<QVSearchResult>>& subgroups);
    void addSubgroup(const qv::Ref<QVSearchResult>& result) { m_subgroups.append(result); }
    bool isLeaf() const override { return false; }

    const qv::KeyTable& keyTable() const override;
    QString className() const override { return QStringLiteral("QVSearchResultGroup"); }

private:
    QList<qv::Ref<QVSearchResult>> m_subgroups;
};
