#pragma once

// The picture dialog of a sheet's image well (opened by a double click on the well): it shows the
// current picture and "Drop an Image Here"; a picture dropped on it or chosen from a file (read bounded)
// becomes the one shown, and OK hands it back. Runs window-modal on the sheet's window.

#include <QDialog>
#include <QImage>

class QLabel;

class QVImageWellPictureDialog : public QDialog {
public:
    explicit QVImageWellPictureDialog(const QImage& image, QWidget* parent = nullptr);

    static QString informationalText();
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    // Chooses a picture file with the file dialog.
    void choosePicture();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QImage m_image;
    QLabel* m_preview { nullptr };
};
