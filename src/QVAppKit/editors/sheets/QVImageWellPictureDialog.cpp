/*
 * Builds a small dialog around one current picture, its source URL and a changed flag. The file
 * chooser and the drop handler both end in setImage, which updates those three together with the
 * preview, so they stay in step. Input that gives no readable image is dropped before it gets
 * there, and the picture shown so far stays. OK and Cancel only close the dialog; the caller reads
 * the result from the accessors.
 */
#include "QVAppKit/editors/sheets/QVImageWellPictureDialog.h"

#include "QVAppKit/editors/sheets/QVImageElement.h"

#include "platform/ui/panels/SavePanel.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Both the label's minimum size and the box a picture is scaled into: 1200 x 600 is previewed at
// 240 x 120.
constexpr int PreviewSide = 240;
}

QVImageWellPictureDialog::QVImageWellPictureDialog(const QImage& image, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QCoreApplication::translate("QVImageWellPictureDialog", "Picture"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("picturePreview"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(PreviewSide, PreviewSide);
    m_preview->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_preview);
    auto* text = new QLabel(informationalText(), this);
    text->setObjectName(QStringLiteral("informationalText"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // An ActionRole button emits neither accepted nor rejected, so choosing a file leaves the
    // dialog open.
    QPushButton* choose = buttons->addButton(QCoreApplication::translate("QVImageWellPictureDialog", "Choose…"), QDialogButtonBox::ActionRole);
    connect(choose, &QPushButton::clicked, this, &QVImageWellPictureDialog::choosePicture);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Needs m_preview to exist already. It also marks the picture as changed, so the flag is
    // cleared afterwards.
    setImage(image);
    m_changed = false;
}

QString QVImageWellPictureDialog::informationalText()
{
    return QCoreApplication::translate("QVImageWellPictureDialog", "Drop an Image Here");
}

void QVImageWellPictureDialog::setImage(const QImage& image, const QUrl& source)
{
    m_image = image;
    m_sourceURL = source;
    m_changed = true;
    // Only the preview is scaled, and small pictures are enlarged too; m_image keeps the full
    // size. A null image empties the label.
    m_preview->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void QVImageWellPictureDialog::choosePicture()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    const QString path = QFileDialog::getOpenFileName(this, QCoreApplication::translate("QVImageWellPictureDialog", "Choose a Picture"), qv::SavePanel::startingFolder(), QCoreApplication::translate("QVImageWellPictureDialog", "Images (%1)").arg(patterns.join(u' ')));
    if (path.isEmpty())
        return;
    const QUrl file = QUrl::fromLocalFile(path);
    qv::SavePanel::rememberFolderOf(file);
    // An unreadable file gives a null image, which leaves the picture, its URL and the changed
    // flag alone, although the folder is already remembered.
    const QImage image = QVImageElement::readImage(file);
    if (!image.isNull())
        setImage(image, file);
}

void QVImageWellPictureDialog::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers the drop only if the drag was accepted here.
    if (event->mimeData() && QVImageElement::mimeDataHasImage(*event->mimeData()))
        event->acceptProposedAction();
}

void QVImageWellPictureDialog::dropEvent(QDropEvent* event)
{
    // Missing MIME data also ends as a null image, so the code after the check below can
    // dereference it.
    const QImage image = event->mimeData() ? QVImageElement::imageFromMimeData(*event->mimeData()) : QImage();
    if (image.isNull())
        return;
    // A single picture file keeps its name; anything else came as data.
    const QList<QUrl> urls = event->mimeData()->urls();
    setImage(image, urls.size() == 1 && urls.front().isLocalFile() ? urls.front() : QUrl());
    event->acceptProposedAction();
}
