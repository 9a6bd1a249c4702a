/*
 * Draws an item as a framed picture with an editable title beneath it. setObjectValue takes title,
 * group state and picture from the object; painting then picks the item's own picture, a mosaic of
 * its children for a group, or the default picture. The image rectangle governs the layout: the
 * picture is fitted to it and the title is centred in the band left below. Title edits go back to
 * the object through commitEditing, which guards against its own write being read in again.
 */
#include "QVAppKit/editors/boards/QVPhotoView.h"

#include "QVAppKit/editors/boards/QVImageFile.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/text/Font.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

QVPhotoView::QVPhotoView(QWidget* parent)
    : QWidget(parent)
    , m_titleField(new QLineEdit(this))
{
    m_titleField->setFrame(false);
    m_titleField->setAlignment(Qt::AlignCenter);
    m_titleField->setAttribute(Qt::WA_TranslucentBackground);
    m_titleField->setStyleSheet(QStringLiteral("background: transparent"));
    updateTitleFont();
}

void QVPhotoView::setImageRect(const QRectF& rect)
{
    m_imageRect = rect;
    // The title's place depends on the rectangle's bottom edge, so it is laid out again.
    updateTitleFont();
    update();
}

void QVPhotoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateTitleFont();
}

QString QVPhotoView::title() const { return m_titleField->text(); }

void QVPhotoView::setTitle(const QString& title)
{
    m_titleField->setText(title);
    updateTitleFont();
}

qv::Value QVPhotoView::valueIfKnown(const qv::Object& object, const QString& key)
{
    // A key the object's table does not know yields a null value, so callers can probe items of
    // different kinds for optional keys.
    return object.keyTable().knows(key) ? object.valueForKey(key) : qv::Value();
}

QString QVPhotoView::imagePathForValue(const qv::Object& object)
{
    const qv::Value icon = valueIfKnown(object, QStringLiteral("icon"));
    if (icon.isNull() || icon.toString().isEmpty())
        return {};
    // An icon URL that is not a file gives an empty path, which does not exist, so it too falls
    // back to "stringValue".
    const QString path = QUrl(icon.toString()).toLocalFile();
    if (!QFileInfo::exists(path)) {
        // An image item's own file stands in for a lost icon: the icon names the file where it was when
        // the item was made, in the working copy of an earlier session.
        const QString own = valueIfKnown(object, QStringLiteral("stringValue")).toString();
        if (!own.isEmpty())
            return QUrl(own).toLocalFile();
    }
    return path;
}

QImage QVPhotoView::loadImage(const QString& path)
{
    qv::Result<QVImageFile> file = QVImageFile::read(path);
    if (!file)
        return {};
    // The bounded transform limits how large a bitmap is allocated here. QImage::transformed sets
    // its own offset, so only the turn and scale matter.
    return file->image.transformed(file->boundedImageTransform(), Qt::SmoothTransformation);
}

void QVPhotoView::setObjectValue(qv::Object* object)
{
    m_object = qv::RefPtr<qv::Object>(object);
    if (!object)
        return;
    // Non-zero while commitEditing is writing the title. If that write leads back here, the field
    // is left alone, so its text and cursor are not reset.
    if (m_internalUpdate == 0) {
        setTitle(object->valueForKey(QStringLiteral("title")).toString());
        m_isGroup = !object->valueForKey(QStringLiteral("isLeaf")).toBool();
    }
    if (const QString path = imagePathForValue(*object); !path.isEmpty())
        m_image = loadImage(path);
    update();
}

const QImage& QVPhotoView::defaultGroupImage()
{
    // A null image means not drawn yet; the mosaic is made at first need and then reused.
    if (m_defaultGroupImage.isNull())
        m_defaultGroupImage = createDefaultGroupImage();
    return m_defaultGroupImage;
}

QImage QVPhotoView::createDefaultGroupImage() const
{
    const QSize size = m_imageRect.size().toSize();
    // At least one pixel each way: a QImage of zero size is null, could not be painted on, and
    // would look like an undrawn mosaic to defaultGroupImage.
    QImage canvas(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    if (!m_object)
        return canvas;
    const qv::ValueArray children = m_object->valueForKey(QStringLiteral("items")).toArray();
    const qsizetype count = children.size();
    // Columns and rows are equal in number: 2 to 4 children give 2, 5 to 9 give 3, and more give
    // 4. From the 17th child on, tiles fall below the canvas and do not show.
    const double divisions = count == 1 ? 1 : count <= 4 ? 2
        : count <= 9                                     ? 3
                                                         : 4;
    const QSizeF tile(size.width() / divisions, size.height() / divisions);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    double x = 0;
    double y = 0;
    for (const qv::Value& child : children) {
        const QRectF rect(QPointF(x, y), tile);
        // A child without a picture path shows the default picture. One whose file cannot be read
        // ends up with a null image and shows only its frame.
        QImage image = m_defaultImage;
        if (qv::Object* item = child.objectPointer()) {
            if (const QString path = imagePathForValue(*item); !path.isEmpty())
                image = loadImage(path);
        }
        if (!image.isNull())
            painter.drawImage(rect, image);
        painter.setPen(QPen(QColor(Qt::lightGray), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the one-pixel line on the tile's outermost pixels.
        painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
        x += tile.width();
        // The tolerance absorbs rounding in the repeated additions, which could leave the sum just
        // short of the width. On a canvas of 120 by 90 with five children, tiles are 40 by 30; x
        // reaches 120 after the third, so the fifth lies at (40, 30).
        if (x >= size.width() - 0.001) {
            x = 0;
            y += tile.height();
        }
    }
    return canvas;
}

QRectF QVPhotoView::fittedImageRect(const QRectF& imageRect, QSizeF imageSize, double* border)
{
    QRectF fitted = imageRect;
    double p = 0;
    if (imageSize.width() > 0 && imageSize.height() > 0) {
        // In a rectangle at (10, 10) of 120 by 90, a 400 by 200 picture keeps the width 120, gets
        // height 60 and moves to top 25. A 200 by 400 picture keeps the height 90, gets width 45
        // and moves to left 47.5. Square pictures take the second branch.
        if (imageSize.width() > imageSize.height()) {
            fitted.setHeight(imageRect.width() * imageSize.height() / imageSize.width());
            fitted.moveTop(imageRect.top() + (imageRect.height() - fitted.height()) / 2);
            // The mat is at most 10 wide and never wider than the space left of the rectangle, so
            // it does not run off the view on that side.
            p = std::min(10.0, imageRect.x());
        } else {
            fitted.setWidth(imageRect.height() * imageSize.width() / imageSize.height());
            fitted.moveLeft(imageRect.left() + (imageRect.width() - fitted.width()) / 2);
            p = std::min(10.0, imageRect.y());
        }
    }
    if (border)
        *border = p;
    return fitted;
}

void QVPhotoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor mat = palette().color(QPalette::Base);
    QPainterPath titleBand;
    titleBand.addRoundedRect(QRectF(m_titleField->geometry()), 6, 6);
    painter.fillPath(titleBand, mat);
    // Own picture first, then the mosaic for a group, then the default. If all are null, the size
    // is empty, the fitted rectangle is the whole image rectangle and only the well is painted.
    const QImage chosen = !m_image.isNull() ? m_image : m_isGroup ? defaultGroupImage()
                                                                  : m_defaultImage;
    double border = 0;
    const QRectF fitted = fittedImageRect(m_imageRect, chosen.size(), &border);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A picture of the item's own lies on the mat; a stand-in picture lies in the grey well, which is then
    // the photo's whole frame. (A mat under the well would stick out of it as a strip above and below a
    // tall picture, beside a wide one.)
    const bool ownImage = !m_image.isNull();
    // A picture fitted to (10, 25) at 120 by 60 with a border of 10 gets a frame at (0, 15) of 140
    // by 80.
    const QRectF frame = ownImage ? fitted.adjusted(-border, -border, border, border) : m_imageRect;
    painter.fillRect(frame, ownImage ? mat : palette().color(QPalette::Button));
    if (m_drawBorder) {
        painter.setPen(QPen(QColor::fromRgbF(0.9f, 0.9f, 0.9f), 1));
        painter.drawRect(frame);
    }
    if (!chosen.isNull())
        painter.drawImage(fitted, chosen);
}

void QVPhotoView::updateTitleFont()
{
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    m_titleField->setFont(theme.imageTitleFont()->toQFont());
    QPalette palette = m_titleField->palette();
    palette.setColor(QPalette::Text, theme.imageTitleColor());
    m_titleField->setPalette(palette);
    // Read after the font is set, because the hint depends on it.
    const QSize fitted = m_titleField->sizeHint();
    // The space under the picture. With a view height of 130, a rectangle bottom of 100 and a hint
    // height of 20, the band is 30, h is min(20, 26) = 20 and the title starts at y 105. A band
    // under 4 gives height 0, not a negative one.
    const double band = height() - m_imageRect.bottom();
    const double w = std::min<double>(fitted.width() + 4, width());
    const double h = std::max(0.0, std::min<double>(fitted.height(), band - 4));
    m_titleField->setGeometry(QRectF((width() - w) / 2, m_imageRect.bottom() + (band - h) / 2, w, h).toRect());
}

void QVPhotoView::beginEditing()
{
    m_titleField->setFocus();
    m_titleField->selectAll();
}

void QVPhotoView::commitEditing()
{
    // An unchanged title is not written, so ending an edit without typing does not touch the
    // object.
    if (!m_object || m_object->valueForKey(QStringLiteral("title")).toString() == title())
        return;
    // A counter rather than a flag, so that nested writes would keep the guard up until the
    // outermost one ends.
    ++m_internalUpdate;
    m_object->setValueForKey(qv::Value(title()), QStringLiteral("title"));
    --m_internalUpdate;
}
