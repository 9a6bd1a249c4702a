#pragma once

// The image-size sheet of the text editor: the width and height at which the image at a location of a
// text is drawn, in points, always in the proportions of the image's original size (changing one field
// changes the other), with a button that puts the original size back. OK ends the sheet with 1, Cancel
// with 0; the caller applies the size.

#include "platform/foundation/Range.h"

#include <QDialog>
#include <QSizeF>

class QDoubleSpinBox;
class QPushButton;

namespace qv {
class TextStorage;
}

class QXImageSizeSheet : public QDialog {
public:
    // The sheet for the image at `location` (its current and original sizes read from its cell); without
    // a resizable image there, both sizes are zero and OK is disabled.
    QXImageSizeSheet(qint64 location, const qv::TextStorage& text, QWidget* parent = nullptr);

    qint64 imageLocation() const { return m_location; }
    double imageWidth() const;
    double imageHeight() const;
    void setImageWidth(double width);
    QSizeF originalImageSize() const { return m_original; }
    void resetToOriginalSize();

    QDoubleSpinBox* widthField() const { return m_width; }
    QDoubleSpinBox* heightField() const { return m_height; }
    QPushButton* okButton() const { return m_ok; }

private:
    void widthChanged(double width);
    void heightChanged(double height);

    qint64 m_location;
    QSizeF m_original;
    QDoubleSpinBox* m_width { nullptr };
    QDoubleSpinBox* m_height { nullptr };
    QPushButton* m_ok { nullptr };
};
