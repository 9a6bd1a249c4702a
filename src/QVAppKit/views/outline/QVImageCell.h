#pragma once

// An image cell of table rows that shows a placeholder where a row has no image.

#include <QIcon>
#include <QStyledItemDelegate>

class QVImageCell : public QStyledItemDelegate {
public:
    explicit QVImageCell(QObject* parent = nullptr)
        : QStyledItemDelegate(parent) { }

    QIcon placeholderImage() const { return m_placeholderImage; }
    void setPlaceholderImage(const QIcon& image) { m_placeholderImage = image; }
    // What a cell with this value shows: its image, else the placeholder.
    QIcon displayedImage(const QVariant& value) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QIcon m_placeholderImage;
};
