/*
 * Edits the displayed size of a picture attached to a text, in a dialog with two number fields.
 * The working size lives in m_imageWidth and m_imageHeight: an edit goes into a setter, which may
 * derive the other side, and updateControls() then writes both back to the fields under a guard
 * flag. initWithImageAtLocation() has to succeed first, since it supplies the sizes the rest works
 * from.
 */
#include "QuorvelApp/editors/imageviewer/QXImageSizeController.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/editors/styles/editor/QVMeasurementSpinBox.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextAttachmentCell.h"
#include "platform/ui/panels/Sheet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The measurement units of the two fields: points, with the unit word.
constexpr quint64 pointUnits = 3;

QVMeasurementSpinBox* sizeField()
{
    auto* field = new QVMeasurementSpinBox;
    field->setMeasurementUnits(pointUnits);
    field->setDecimals(3);
    field->setRange(0, QXResizableTextAttachmentCell::MaximumDisplayedSide); // what a picture in a text can show
    // Without keyboard tracking the field reports a value only once it is committed. Typing 250
    // would otherwise derive the other side from 2, then 25, then 250.
    field->setKeyboardTracking(false);
    return field;
}

} // namespace

QXImageSizeController::QXImageSizeController(QWidget* parent)
    : QDialog(parent)
    , m_widthField(sizeField())
    , m_heightField(sizeField())
    , m_constrainSwitch(new QCheckBox(qv::localizedString(QStringLiteral("Constrain proportions"))))
    , m_originalSizeButton(new QPushButton(qv::localizedString(QStringLiteral("Original Size"))))
    , m_okButton(new QPushButton(qv::localizedString(QStringLiteral("OK"))))
    , m_cancelButton(new QPushButton(qv::localizedString(QStringLiteral("Cancel"))))
{
    setWindowTitle(qv::localizedString(QStringLiteral("Image Size")));
    auto* fields = new QFormLayout;
    fields->addRow(qv::localizedString(QStringLiteral("Width:")), m_widthField);
    fields->addRow(qv::localizedString(QStringLiteral("Height:")), m_heightField);
    fields->addRow(QString(), m_constrainSwitch);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(m_originalSizeButton, QDialogButtonBox::ResetRole);
    buttons->addButton(m_cancelButton, QDialogButtonBox::RejectRole);
    buttons->addButton(m_okButton, QDialogButtonBox::AcceptRole);
    m_okButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    connect(m_widthField, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!m_updatingControls)
            setImageWidth(value);
    });
    connect(m_heightField, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!m_updatingControls)
            setImageHeight(value);
    });
    // No guard is needed here: when updateControls() sets the switch, the value coming back is the
    // one already stored.
    connect(m_constrainSwitch, &QCheckBox::toggled, this, [this](bool on) { setConstrainProportions(on); });
    connect(m_originalSizeButton, &QPushButton::clicked, this, [this] { resetToOriginalSize(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] {
        // A value still being typed counts.
        m_widthField->interpretText();
        m_heightField->interpretText();
        // Comes last so that both committed values have reached the members.
        changeImageSize();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    updateControls();
}

QXImageSizeController::~QXImageSizeController() = default;

namespace {

// Finds a picture attachment at the location; the result is null when the location lies outside
// the text, no attachment is there, or its cell has no image.
const qv::TextAttachment* attachmentWithImage(qint64 location, const qv::AttributedString& text)
{
    if (location < 0 || location >= text.length())
        return nullptr;
    const auto* attachment = dynamic_cast<const qv::TextAttachment*>(text.attribute(qv::AttachmentAttributeName, location).objectPointer());
    const qv::RefPtr<qv::TextAttachmentCell> cell = attachment ? attachment->attachmentCell() : nullptr;
    return cell && !cell->image().isNull() ? attachment : nullptr;
}

} // namespace

// Applies the same test as initWithImageAtLocation(), so true here means that call would succeed
// on the same text.
bool QXImageSizeController::hasImageAtLocation(qint64 location, const qv::AttributedString& text) { return attachmentWithImage(location, text); }

bool QXImageSizeController::initWithImageAtLocation(qint64 location, const qv::AttributedString& text)
{
    const qv::TextAttachment* attachment = attachmentWithImage(location, text);
    if (!attachment)
        return false;
    const qv::RefPtr<qv::TextAttachmentCell> cell = attachment->attachmentCell();
    m_startingSize = cell->cellSize();
    m_imageWidth = m_startingSize.width();
    m_imageHeight = m_startingSize.height();
    m_imageLocation = location;
    const qv::RefPtr<qv::FileWrapper> file = attachment->fileWrapper();
    // The natural size comes from the file's own bytes and may differ from what the cell shows.
    // Without a file, or with one that does not decode, it becomes 0 by 0, which disables the
    // proportion constraint and the original size button.
    const QImage natural = file ? QImage::fromData(file->regularFileContents()) : QImage();
    m_originalSize = natural.isNull() ? QSizeF(0, 0) : natural.deviceIndependentSize();
    updateControls();
    return true;
}

// With a natural size of 400 by 300 and the constraint on, a width of 250 gives 187.5, hence a
// height of 188.
void QXImageSizeController::setImageWidth(double width)
{
    m_imageWidth = width;
    // The ratio is the natural one; the derived side is rounded up to a whole point, the typed one kept.
    if (m_constrainProportions && m_originalSize.width() > 0 && m_originalSize.height() > 0)
        m_imageHeight = std::ceil(m_originalSize.height() / m_originalSize.width() * width);
    updateControls();
}

void QXImageSizeController::setImageHeight(double height)
{
    m_imageHeight = height;
    // The same rule the other way: for 400 by 300, a height of 100 gives 133.3, hence a width of
    // 134.
    if (m_constrainProportions && m_originalSize.width() > 0 && m_originalSize.height() > 0)
        m_imageWidth = std::ceil(m_originalSize.width() / m_originalSize.height() * height);
    updateControls();
}

void QXImageSizeController::setConstrainProportions(bool constrain)
{
    // Switching on does not reshape the current size; the ratio applies from the next edit.
    m_constrainProportions = constrain;
    updateControls();
}

bool QXImageSizeController::isOriginalSize() const { return m_originalSize == QSizeF(m_imageWidth, m_imageHeight); }

void QXImageSizeController::resetToOriginalSize()
{
    m_imageWidth = m_originalSize.width();
    m_imageHeight = m_originalSize.height();
    // The starting size moves too, so it no longer tells what the cell showed at first.
    m_startingSize = m_originalSize;
    updateControls();
}

void QXImageSizeController::beginSheetForWindow(QWidget* window, std::function<void(int)> completion)
{
    qv::beginSheet(window, this, std::move(completion));
}

void QXImageSizeController::updateControls()
{
    // Showing a value must not write it back.
    m_updatingControls = true;
    // With the flag down, the derived width of 134 for a 400 by 300 picture would come back
    // through setImageWidth() and turn the typed height of 100 into 101.
    m_widthField->setValue(m_imageWidth);
    m_heightField->setValue(m_imageHeight);
    m_constrainSwitch->setChecked(m_constrainProportions);
    // An unknown natural size is empty, so the button cannot set the picture to 0 by 0.
    m_originalSizeButton->setEnabled(!isOriginalSize() && !m_originalSize.isEmpty());
    m_updatingControls = false;
}
