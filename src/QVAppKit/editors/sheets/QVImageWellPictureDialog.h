#pragma once

// The picture dialog of a sheet's image well (opened by a double click on the well): it shows the
// current picture and "Drop an Image Here"; a picture dropped on it or chosen from a file (read bounded)
// becomes the one shown, and OK hands it back with the file it came from, if any (the project names the
// picture's item after it). Runs window-modal on the sheet's window.

#include <QDialog>
#include <QImage>
#include <QUrl>

class QLabel;

class QVImageWellPictureDialog : public QDialog {
public:
    explicit QVImageWellPictureDialog(const QImage& image, QWidget* parent = nullptr);

    static QString informationalText();
    const QImage& image() const { return m_image; }
    // The file the shown picture was read from; empty for a picture that came as data.
    const QUrl& sourceURL() const { return m_sourceURL; }
    // Whether a picture was dropped or chosen since the dialog opened (OK on the picture it opened with
    // changes nothing).
    bool pictureChanged() const { return m_changed; }
    void setImage(const QImage& image, const QUrl& source = {});
    // Chooses a picture file with the file dialog.
    void choosePicture();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QImage m_image;
    QUrl m_sourceURL;
    bool m_changed { false };
    QLabel* m_preview { nullptr };
};
