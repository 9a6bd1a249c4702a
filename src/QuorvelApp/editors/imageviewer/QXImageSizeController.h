#pragma once

// The sheet in which the user sets the size of a picture placed in a text: width and height in points,
// proportions kept by default (the other dimension follows, rounded up to a whole point, at the ratio of
// the picture's natural size, never of the size being edited), and a way back to the natural size. The
// sheet changes no text: the caller reads `imageLocation`, `imageWidth` and `imageHeight` after OK (code 1)
// and resizes the attachment; Cancel (code 0) leaves everything as it was.
//
// A location without a picture gives a sheet of zero sizes. A picture whose data gives no natural size
// has nothing to keep proportional to: then only the typed dimension changes. Main thread only.

#include "platform/text/Forward.h"

#include <QDialog>
#include <QSizeF>

#include <functional>

class QCheckBox;
class QPushButton;
class QVMeasurementSpinBox;

class QXImageSizeController : public QDialog {
public:
    explicit QXImageSizeController(QWidget* parent = nullptr);
    ~QXImageSizeController() override;

    // Takes the picture at the character index of the text: its displayed size to start from and the
    // natural size of its data. Answers whether there was a picture there.
    bool initWithImageAtLocation(qint64 location, const qv::AttributedString& text);
    // Whether the character at the index is a picture the sheet can size.
    static bool hasImageAtLocation(qint64 location, const qv::AttributedString& text);

    qint64 imageLocation() const { return m_imageLocation; }
    double imageWidth() const { return m_imageWidth; }
    void setImageWidth(double width);
    double imageHeight() const { return m_imageHeight; }
    void setImageHeight(double height);
    QSizeF startingSize() const { return m_startingSize; }
    QSizeF originalSize() const { return m_originalSize; }
    void setOriginalSize(const QSizeF& size) { m_originalSize = size; }
    bool constrainProportions() const { return m_constrainProportions; }
    void setConstrainProportions(bool constrain);
    // Whether the edited size is the natural size exactly.
    bool isOriginalSize() const;

    void resetToOriginalSize();
    void changeImageSize() { done(1); }
    void cancel() { done(0); }
    void reject() override { cancel(); }

    // Shows the sheet on `window`; `completion` gets 1 (OK) or 0 (Cancel).
    void beginSheetForWindow(QWidget* window, std::function<void(int returnCode)> completion);

    QVMeasurementSpinBox* widthField() const { return m_widthField; }
    QVMeasurementSpinBox* heightField() const { return m_heightField; }
    QCheckBox* constrainSwitch() const { return m_constrainSwitch; }
    QPushButton* originalSizeButton() const { return m_originalSizeButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    void updateControls();

    qint64 m_imageLocation { 0 };
    double m_imageWidth { 0 };
    double m_imageHeight { 0 };
    QSizeF m_startingSize { 0, 0 };
    QSizeF m_originalSize { 0, 0 };
    bool m_constrainProportions { true };
    bool m_updatingControls { false };
    QVMeasurementSpinBox* m_widthField;
    QVMeasurementSpinBox* m_heightField;
    QCheckBox* m_constrainSwitch;
    QPushButton* m_originalSizeButton;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
