#pragma once

// A table of a sheet's text: its number of columns and whether cell borders collapse. Cells' paragraphs
// carry a QVTextTableBlock of it.

#include "platform/foundation/Object.h"

class QVTextTable : public qv::Object {
public:
    explicit QVTextTable(qint64 numberOfColumns, bool collapsesBorders = false)
        : m_numberOfColumns(numberOfColumns), m_collapsesBorders(collapsesBorders) { }
    QString className() const override { return QStringLiteral("QVTextTable"); }

    qint64 numberOfColumns() const { return m_numberOfColumns; }
    bool collapsesBorders() const { return m_collapsesBorders; }

private:
    qint64 m_numberOfColumns;
    bool m_collapsesBorders;
};
