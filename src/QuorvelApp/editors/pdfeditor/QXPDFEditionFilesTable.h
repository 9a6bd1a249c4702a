#pragma once

// The item list of the book editor with its drags: rows dragged within the list move their items (the
// dragged rows land together, in their order, in the gap they are let go in), texts dragged from the
// sidebar of the same project are added where they are let go, and a drop onto a row is refused. The
// editor decides what a drop does; the list follows the pointer and draws where the drop would land.
//
// A dragged row carries its text's address as a URL, beside a private record that marks the drag as the
// list's own. Main thread only.

#include "QVAppKit/views/themes/views/QVTableView.h"

#include <QStandardItemModel>

class QXPDFEditionEditor;

// The private record of a drag out of the item list (empty data; the editor keeps the dragged rows).
inline const QString QXPDFEditionRowsPboardType = QStringLiteral("com.quorvel.quorvel.book-items");

class QXPDFEditionFilesModel final : public QStandardItemModel {
public:
    QXPDFEditionFilesModel(QXPDFEditionEditor& editor, QObject* parent);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    // Between rows only (`parent` invalid; a row of -1 is past the last row).
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;

private:
    QXPDFEditionEditor& m_editor;
};

class QXPDFEditionFilesTable final : public QVTableView {
public:
    explicit QXPDFEditionFilesTable(QXPDFEditionEditor& editor, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The editor keeps the dragged rows while the drag lasts; a move is the drop's work, so nothing is
    // removed once the drag ends.
    void startDrag(Qt::DropActions supportedActions) override;
    // A drop takes the action the editor gives it: a move of the list's own rows, a copy of texts.
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setDropAction(QDropEvent& event) const;

    QXPDFEditionEditor& m_editor;
    QPoint m_pressedPosition;
};
