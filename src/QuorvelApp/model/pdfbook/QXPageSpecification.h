#pragma once

// One choice in a list of book page sizes: a size in points, an optional name ("US Letter", a printer's
// paper name) and the paper's unprintable margins. Its dictionary form, an entry of a book template's
// "preferredPageSizes", is {"pageSize": "{w, h}", "displayName": name}; the margins are not stored. Two
// specifications are the same choice only when they are the same object, whatever their sizes.

#include "QuorvelApp/model/pdfbook/QXEdgeInsets.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QSizeF>
#include <QString>

#include <optional>

class QXPageSpecification : public qv::Object {
public:
    struct Key {
        static inline const QString pageSize = QStringLiteral("pageSize");
        static inline const QString displayName = QStringLiteral("displayName");
    };
    // The size of a dictionary without "pageSize".
    static constexpr QSizeF DefaultPageSize { 576, 792 };

    QXPageSpecification(QSizeF pageSize, std::optional<QString> name, QXEdgeInsets unprintableMargins = {})
        : m_displayName(std::move(name))
        , m_pageSize(pageSize)
        , m_unprintableMargins(unprintableMargins) { }
    static qv::Ref<QXPageSpecification> createWithDictionary(const qv::ValueDictionary& dictionary);
    qv::ValueDictionary dictionaryRepresentation() const;

    // The stored name, or the size description when none is stored.
    QString displayName() const { return m_displayName.value_or(pageSizeDescription()); }
    const std::optional<QString>& storedDisplayName() const { return m_displayName; }
    void setDisplayName(std::optional<QString> name) { m_displayName = std::move(name); }
    QSizeF pageSize() const { return m_pageSize; }
    void setPageSize(QSizeF size) { m_pageSize = size; }
    const QXEdgeInsets& unprintableMargins() const { return m_unprintableMargins; }
    void setUnprintableMargins(const QXEdgeInsets& margins) { m_unprintableMargins = margins; }
    // The size in the user's measurement units ("6 x 9 inches").
    QString pageSizeDescription() const;

    QString className() const override { return QStringLiteral("QXPageSpecification"); }

private:
    std::optional<QString> m_displayName;
    QSizeF m_pageSize;
    QXEdgeInsets m_unprintableMargins;
};
