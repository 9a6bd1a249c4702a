/*
 * Reads the current and original size of the image at a text location and lets the user edit the
 * drawn size in two linked fields. A change in either field recomputes the other from the original
 * size, with the other field's signals blocked so the two handlers do not answer each other. The
 * text itself is not changed here.
 */
#include "QuorvelApp/texteditor/QXImageSizeSheet.h"

#include "QVAppKit/editor/QXResizableTextAttachmentCell.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

QXImageSizeSheet::QXImageSizeSheet(qint64 location, const qv::TextStorage& text, QWidget* parent)
    : QDialog(parent)
    , m_location(location)
{
    setWindowTitle(qv::localizedString(QStringLiteral("Set Image Size")));
    QSizeF current;
    // The location is tested before the attribute is read, so one outside the text is treated like
    // a place without an image.
    if (location >= 0 && location < text.length()) {
        auto* attachment = text.attribute(qv::AttachmentAttributeName, location).object<qv::TextAttachment>();
        if (auto* cell = attachment ? dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get()) : nullptr) {
            current = cell->image().deviceIndependentSize();
            // A cell without a recorded original size lends its current one, so there are still
            // proportions to keep.
            m_original = cell->originalImageSize().isEmpty() ? current : cell->originalImageSize();
        }
    }

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto field = [this](double value) {
        auto* box = new QDoubleSpinBox(this);
        box->setDecimals(0);
        // The range is set before the value because the default upper limit lies near 100 and
        // would cut larger sizes. It also lifts the empty size of a missing image to 1.
        box->setRange(1, 100000);
        box->setSuffix(qv::localizedString(QStringLiteral(" pt")));
        box->setValue(value);
        return box;
    };
    m_width = field(current.width());
    m_width->setObjectName(QStringLiteral("imageWidth"));
    m_height = field(current.height());
    m_height->setObjectName(QStringLiteral("imageHeight"));
    form->addRow(qv::localizedString(QStringLiteral("Width:")), m_width);
    form->addRow(qv::localizedString(QStringLiteral("Height:")), m_height);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* reset = buttons->addButton(qv::localizedString(QStringLiteral("Original Size")), QDialogButtonBox::ResetRole);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setEnabled(!m_original.isEmpty());
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this, [this] { resetToOriginalSize(); });
    // Connected after the fields are filled, so an image drawn out of proportion first shows its
    // real size.
    connect(m_width, &QDoubleSpinBox::valueChanged, this, [this](double value) { widthChanged(value); });
    connect(m_height, &QDoubleSpinBox::valueChanged, this, [this](double value) { heightChanged(value); });
}

double QXImageSizeSheet::imageWidth() const { return m_width->value(); }

double QXImageSizeSheet::imageHeight() const { return m_height->value(); }

// Signals stay on here, so the height follows as if the width had been typed.
void QXImageSizeSheet::setImageWidth(double width) { m_width->setValue(width); }

void QXImageSizeSheet::resetToOriginalSize()
{
    // Both fields are silenced; otherwise each assignment would recompute the other field from a
    // rounded number.
    const QSignalBlocker widthBlock(m_width), heightBlock(m_height);
    m_width->setValue(m_original.width());
    m_height->setValue(m_original.height());
}

// The proportions of the original size are kept whichever field changes.
void QXImageSizeSheet::widthChanged(double width)
{
    if (m_original.isEmpty())
        return;
    const QSignalBlocker block(m_height);
    // With an original of 300 by 100, a width of 100 gives 33.3, rounded to 33. Without the
    // blocker, heightChanged would answer with 99 and alter the number just typed.
    m_height->setValue(std::round(width * m_original.height() / m_original.width()));
}

void QXImageSizeSheet::heightChanged(double height)
{
    if (m_original.isEmpty())
        return;
    const QSignalBlocker block(m_width);
    // Worked out from the original size and not from the other field's old value, so rounding does
    // not build up over several changes.
    m_width->setValue(std::round(height * m_original.width() / m_original.height()));
}
