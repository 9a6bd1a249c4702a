#pragma once

// A photo on a board: the item's image fitted into the image rectangle on a light mat, its title
// centred in the band below. Without an image of its own, a leaf shows the default image and a group a
// picture composed of its children's images (a grid of 1, 2 × 2, 3 × 3 or 4 × 4 tiles, whichever holds
// them; children past the sixteenth are not seen, made once on first need), in a grey well that fills
// the image rectangle in place of the mat.
//
// The image comes from the item's "icon" URL (or, when that file is gone, the item's own file); it is
// read as a bounded regular file. A value without an image path keeps the image shown before.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QImage>
#include <QWidget>

class QLineEdit;

class QVPhotoView : public QWidget {
public:
    explicit QVPhotoView(QWidget* parent = nullptr);

    QRectF imageRect() const { return m_imageRect; }
    void setImageRect(const QRectF& rect);
    QImage defaultImage() const { return m_defaultImage; }
    void setDefaultImage(const QImage& image) { m_defaultImage = image; }
    QImage image() const { return m_image; }
    bool isGroup() const { return m_isGroup; }
    bool drawBorder() const { return m_drawBorder; }
    void setDrawBorder(bool draw) { m_drawBorder = draw; }

    QString title() const;
    void setTitle(const QString& title);
    QLineEdit& titleField() const { return *m_titleField; }

    qv::Object* objectValue() const { return m_object.get(); }
    void setObjectValue(qv::Object* object);
    // The image file of an item: its "icon", or its own file when the icon's is gone; empty for none.
    static QString imagePathForValue(const qv::Object& object);
    // The object's value for a key it may not have (null then).
    static qv::Value valueIfKnown(const qv::Object& object, const QString& key);

    // The group's picture, composed on first use and kept.
    const QImage& defaultGroupImage();
    QImage createDefaultGroupImage() const;
    // The image fitted into the image rectangle, and the width of the mat around it.
    static QRectF fittedImageRect(const QRectF& imageRect, QSizeF imageSize, double* border = nullptr);

    void beginEditing();
    void commitEditing();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateTitleFont();
    static QImage loadImage(const QString& path);

    QLineEdit* m_titleField;
    QRectF m_imageRect;
    QImage m_defaultImage;
    QImage m_image;
    QImage m_defaultGroupImage;
    bool m_isGroup { false };
    bool m_drawBorder { false };
    int m_internalUpdate { 0 };
    qv::RefPtr<qv::Object> m_object;
};
