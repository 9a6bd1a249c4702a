#pragma once

// "tr" of a story sheet: a selection whose innermost element is a row (one over several cells) is refused.

#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

class QVTableRowElement final : public QVXMLStorageElement {
public:
    explicit QVTableRowElement(xmlNodePtr node)
        : QVXMLStorageElement(node) { }
    QString className() const override { return QStringLiteral("QVTableRowElement"); }

    std::optional<std::vector<qv::Range>> filteredRangesForSelection(qv::Range) override { return std::nullopt; }
};
