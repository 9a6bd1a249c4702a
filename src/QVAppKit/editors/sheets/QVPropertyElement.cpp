/*
 * Keeps one label-and-value row and its RDF value in step in both directions. Once resource and
 * property are both set, the row observes them, reads the value and, when loaded, builds its text,
 * which reflow then places in the storage. Typing comes back through updateRange, which adjusts
 * the lengths and writes a literal; m_ignoreUpdates keeps that write from rebuilding the row.
 * Changes made elsewhere arrive in observeStatement and do rebuild it. The label and value lengths
 * split the row's range, so they must follow the text as it changes.
 */
#include "QVAppKit/editors/sheets/QVPropertyElement.h"

#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/editors/sheets/QVXMLStorageSupport.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFItem.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFPropertyDescription.h"
#include "QVRDF/RDFResource.h"
#include "QVRDF/RDFVocabulary.h"
#include "QVWP/storage/QVXMLStorage.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVLinkSpan.h"
#include "QVWP/textobjects/QVTextViewInterface.h"

#include "platform/foundation/Exception.h"
#include "platform/layout/TextLayoutFormats.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QTimer>
#include <QtDebug>

QVPropertyElement::QVPropertyElement(xmlNodePtr node)
    : QVXMLStorageElement(node)
{
    setIsBlock(true);
    setEditable(true);
}

QVPropertyElement::QVPropertyElement(const QString& qualifiedName, const QString& uri)
    : QVXMLStorageElement(qualifiedName, uri)
{
    setIsBlock(true);
    setEditable(true);
}

QVPropertyElement::~QVPropertyElement()
{
    *m_alive = false;
    stopObservingPair();
    if (auto* value = dynamic_cast<RDFResource*>(m_propertyValue.get()))
        value->removeObserver(this, QVTitleProperty);
    releaseLabelToken();
}

void QVPropertyElement::releaseLabelToken()
{
    // The label's token may outlive the row's content (in the text, under the pointer): it must not call back.
    if (!m_content || m_content->length() == 0)
        return;
    // labelRepresentation puts the token first, so its attachment sits at index 0. A token that
    // has since been given another delegate is left alone.
    if (auto* attachment = m_content->attribute(qv::AttachmentAttributeName, 0).object<qv::TextAttachment>()) {
        if (auto* token = dynamic_cast<QVTokenAttachmentCell*>(attachment->attachmentCell().get()); token && token->delegate() == this)
            token->setDelegate(nullptr);
    }
}

// Binding --------------------------------------------------------------------------------------------

QString QVPropertyElement::propertyURI() const
{
    return m_property ? m_property->stringValue() : QString();
}

qv::RefPtr<RDFPropertyDescription> QVPropertyElement::propertyDescription() const
{
    if (!m_property || !m_property->model())
        return nullptr;
    return m_property->model()->vocabulary().propertyForName(propertyURI());
}

void QVPropertyElement::observe(RDFResource& subject, const QString& property)
{
    subject.addObserver(this, property);
}

void QVPropertyElement::stopObserving(RDFResource& subject, const QString& property)
{
    subject.removeObserver(this, property);
}

// Has to run before m_resource or m_property changes, since the observation is taken off with the
// same pair it was made with.
void QVPropertyElement::stopObservingPair()
{
    if (m_resource && m_property)
        stopObserving(*m_resource, propertyURI());
}

// With only one of the two set nothing happens, so setResource and setProperty may come in either
// order; the second one starts the observing and reads the value.
void QVPropertyElement::startObservingPair()
{
    if (!m_resource || !m_property)
        return;
    observe(*m_resource, propertyURI());
    updatePropertyValues();
}

void QVPropertyElement::setResource(RDFResource* resource)
{
    stopObservingPair();
    m_resource = qv::RefPtr<RDFResource>(resource);
    startObservingPair();
    if (isLoaded())
        updateContent();
}

void QVPropertyElement::setProperty(RDFResource* property)
{
    stopObservingPair();
    m_property = qv::RefPtr<RDFResource>(property);
    startObservingPair();
    if (isLoaded())
        updateContent();
}

void QVPropertyElement::setPropertyValue(RDFItem* value)
{
    // The old observer goes before the new one is added: when the same resource is set again, the
    // other order would take off the observation just made.
    if (auto* old = dynamic_cast<RDFResource*>(m_propertyValue.get()))
        old->removeObserver(this, QVTitleProperty);
    m_propertyValue = qv::RefPtr<RDFItem>(value);
    if (auto* now = dynamic_cast<RDFResource*>(value))
        now->addObserver(this, QVTitleProperty);
}

void QVPropertyElement::updatePropertyValues()
{
    // Of several values the last is shown: for A, B the row shows B, and with none it has a null
    // value.
    const QList<qv::Ref<RDFItem>> values = m_resource && m_property ? m_resource->valuesForProperty(propertyURI()) : QList<qv::Ref<RDFItem>>();
    setPropertyValue(values.isEmpty() ? nullptr : values.last().ptr());
}

void QVPropertyElement::updatePropertyValue(RDFItem* value)
{
    setPropertyValue(value);
    updateContent();
}

// An existing value decides by its own kind. Only an empty field asks the vocabulary, so an empty
// object property counts as not literal and takes no typing.
bool QVPropertyElement::propertyValueIsLiteral() const
{
    if (m_propertyValue)
        return m_propertyValue->isLiteral();
    // A property the vocabulary does not describe (or a vocabulary that could not be read) takes text.
    qv::RefPtr<RDFPropertyDescription> description = propertyDescription();
    return !description || !description->isObjectProperty();
}

// Content --------------------------------------------------------------------------------------------

qv::RefPtr<QVTextTable> QVPropertyElement::table() const
{
    // A row outside a list has no table.
    qv::RefPtr<QVXMLNode> parent = parentNode();
    auto* owner = dynamic_cast<QVPropertyRowOwner*>(parent.get());
    return owner ? owner->table() : nullptr;
}

void QVPropertyElement::setLabelCellWidth(double width)
{
    // Kept as well as applied, because updateContent makes a new label cell on each rebuild and
    // takes the width from here.
    m_defaultLabelCellWidth = width;
    if (m_labelCell)
        m_labelCell->setContentWidth({ width, QVTextTableBlock::ValueType::Absolute });
}

static qv::Ref<qv::MutableParagraphStyle> paragraphStyleFrom(const qv::ValueDictionary& attributes)
{
    auto* style = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    return style ? style->mutableCopy() : qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
}

qv::Ref<qv::AttributedString> QVPropertyElement::labelRepresentation()
{
    qv::RefPtr<RDFPropertyDescription> description = propertyDescription();
    const QString label = description ? description->label() : QVRDF::localName(propertyURI());
    auto cell = qv::make<QVTokenAttachmentCell>(*qv::MutableAttributedString::create(QStringLiteral("%1: ").arg(label), styleAttributes()));
    cell->setTokenType(QVTokenAttachmentCell::LabelToken);
    cell->setDelegate(this);
    // The label's paragraph ends in a newline that lays out as a space: without room for it the line
    // overflows, the token becomes trailing white space of no width and is drawn past its column.
    const QFontMetricsF metrics(qv::TextLayoutFormats::fontForAttributes(styleAttributes()), qv::TextLayoutFormats::layoutDevice());
    m_labelWidth = cell->cellSize().width() + metrics.horizontalAdvance(QLatin1Char(' '));
    qv::Ref<qv::TextAttachment> attachment = qv::TextAttachment::create();
    attachment->setAttachmentCell(qv::RefPtr<qv::TextAttachmentCell>(cell.ptr()));
    return qv::TextAttachment::attributedStringWithAttachment(attachment);
}

qv::Ref<qv::AttributedString> QVPropertyElement::linkedTitle(RDFResource& value, const qv::ValueDictionary& attributes) const
{
    const QString title = value.title().isEmpty() ? QCoreApplication::translate("QVPropertyElement", "Untitled") : value.title();
    qv::Ref<qv::MutableAttributedString> text = qv::MutableAttributedString::create(title, attributes);
    auto span = qv::make<QVLinkSpan>(qv::Value(value.stringValue()));
    span->setEditable(false);
    text->addAttribute(QVTextSpanAttributeName, qv::Value(span), { 0, text->length() });
    text->addAttribute(qv::LinkAttributeName, qv::Value(value.stringValue()), { 0, text->length() });
    return qv::Ref<qv::AttributedString>(*text);
}

qv::Ref<qv::AttributedString> QVPropertyElement::valueRepresentation()
{
    if (auto* resource = dynamic_cast<RDFResource*>(m_propertyValue.get()))
        return linkedTitle(*resource, styleAttributes());
    if (m_propertyValue)
        return qv::Ref<qv::AttributedString>(*qv::MutableAttributedString::create(m_propertyValue->stringValue(), styleAttributes()));
    return qv::Ref<qv::AttributedString>(*qv::MutableAttributedString::create(QString(), styleAttributes()));
}

// Builds the whole row anew: the label paragraph for column 0, then the value paragraph for column
// 1, each ending in a newline. With a one-character token and the value Draft, the label length is
// 2, the value length 6 and the content 8 characters long.
void QVPropertyElement::updateContent()
{
    qv::RefPtr<QVTextTable> rows = table();
    if (!rows)
        return;
    const qv::ValueDictionary attributes = styleAttributes();
    qv::Ref<qv::MutableAttributedString> content = labelRepresentation()->mutableCopy();
    content->addAttributes(attributes, { 0, content->length() });
    content->appendString(QStringLiteral("\n"), attributes);
    const qint64 labelLength = content->length();

    m_labelCell = qv::RefPtr<QVTextTableBlock>(qv::make<QVTextTableBlock>(qv::Ref<QVTextTable>(*rows), m_rowIndex, 1, 0, 1).ptr());
    m_labelCell->setContentWidth({ m_defaultLabelCellWidth, QVTextTableBlock::ValueType::Absolute });
    qv::Ref<qv::MutableParagraphStyle> labelStyle = paragraphStyleFrom(attributes);
    labelStyle->setTextBlocks({ qv::Ref<qv::TextBlock>(*m_labelCell) });
    labelStyle->setAlignment(qv::TextAlignment::Right);
    content->addAttribute(qv::ParagraphStyleAttributeName, qv::Value(labelStyle->copy()), { 0, labelLength });

    content->appendAttributedString(*valueRepresentation());
    content->appendString(QStringLiteral("\n"), attributes);
    auto valueCell = qv::make<QVTextTableBlock>(qv::Ref<QVTextTable>(*rows), m_rowIndex, 1, 1, 1);
    qv::Ref<qv::MutableParagraphStyle> valueStyle = paragraphStyleFrom(attributes);
    valueStyle->setTextBlocks({ qv::Ref<qv::TextBlock>(valueCell) });
    content->addAttribute(qv::ParagraphStyleAttributeName, qv::Value(valueStyle->copy()), { labelLength, content->length() - labelLength });

    // Set before setContent, which puts the text into the flow: labelRange and valueRange must
    // already fit it there.
    m_labelLength = labelLength;
    m_valueLength = content->length() - labelLength;
    setContent(*content);
}

void QVPropertyElement::setContent(const qv::AttributedString& content)
{
    // Must come first, while m_content is still the old text; afterwards the old token could no
    // longer be found here and would keep this row as its delegate.
    releaseLabelToken();
    m_content = qv::RefPtr<qv::AttributedString>(content.mutableCopy().ptr());
    reinsertIntoFlow();
}

// Ranges and flow ------------------------------------------------------------------------------------

qv::Range QVPropertyElement::labelRange() const
{
    return { range().location, m_labelLength };
}

qv::Range QVPropertyElement::valueRange() const
{
    return { range().location + m_labelLength, m_valueLength };
}

// Leaves out the newline that ends the value's paragraph, since without it the table cell would
// run into what follows. A value range at 12 with length 6 gives 12 with length 5; an empty value
// gives length 0, still a place to type.
qv::Range QVPropertyElement::editableRange()
{
    const qv::Range value = valueRange();
    QV_ASSERT(value.length > 0, QStringLiteral("The value range of a property row is empty"));
    return { value.location, value.length - 1 };
}

QString QVPropertyElement::editableText() const
{
    // Read from the storage, not from m_content, which keeps the text of the last rebuild and does
    // not follow typing.
    const qv::Range value = valueRange();
    QVXMLStorage* storage = textStorage();
    return storage && value.length > 1 ? storage->string().mid(value.location, value.length - 1) : QString();
}

void QVPropertyElement::doLoad()
{
    QVXMLStorageElement::doLoad();
    setLoaded(true);
    updateContent();
}

void QVPropertyElement::doUnload()
{
    QVXMLStorageElement::doUnload();
    setLoaded(false);
    // The observation is taken off while resource and property are still known. Both are then
    // dropped, so they have to be set again before the row can show a value.
    stopObservingPair();
    setPropertyValue(nullptr);
    m_resource = nullptr;
    m_property = nullptr;
}

qint64 QVPropertyElement::insertIntoFlow(qv::MutableAttributedString& storage, qint64 location)
{
    if (isInserted() || !m_content)
        return location;
    storage.replaceCharactersInRange({ location, 0 }, *m_content);
    setInserted(true);
    return location + m_content->length();
}

void QVPropertyElement::removeFromFlow(qv::MutableAttributedString& storage, qint64 location)
{
    if (!isInserted())
        return;
    // The range's length is used, not that of m_content: typing may have changed it since the row
    // was built.
    storage.deleteCharactersInRange({ location, range().length });
    setInserted(false);
}

// Places the row at the given location and returns the position after it, where the next element
// goes. Text not yet in the storage is inserted and gives the range its length; a row already
// there keeps its edited length and only moves. A row 8 long at 20 returns 28.
qint64 QVPropertyElement::reflow(qv::MutableAttributedString& storage, qint64 location)
{
    QV_ASSERT(isLoaded(), QStringLiteral("%1 is not loaded in reflow").arg(className()));
    if (!isInserted() && m_content && m_content->length() > 0) {
        insertIntoFlow(storage, location);
        setRange({ location, m_content->length() });
    } else {
        setRange({ location, range().length });
    }
    setInserted(true);
    return location + range().length;
}

// Fits the row to an edit given in positions from before it; change is the growth in characters.
// Take a row at 10 with label length 2 and value length 6: one character inserted at 14 makes the
// row 9 and the value 7 long and returns true, while 2 characters at 3 replaced by 1 move the row
// to 9 and return false.
bool QVPropertyElement::applyEdit(qv::Range replaced, qint64 change)
{
    const qv::Range own = range();
    if (own.location == qv::NotFound)
        return false;
    if (change == 0) {
        // Text typed over as many characters: the lengths stay, the value may not.
        const qv::Range value = valueRange();
        return replaced.length > 0 && replaced.location >= value.location && replaced.end() <= value.end();
    }
    // An insertion at the row's start counts as inside it; one exactly at its end does not and
    // leaves the row unchanged.
    if (replaced.location >= own.location && replaced.location < own.end() && replaced.end() <= own.end()) {
        setRange({ own.location, own.length + change });
        // Still the old value range, as only the row's length has changed so far; it can be
        // compared with the old positions.
        const qv::Range value = valueRange();
        if (replaced.location >= value.location && replaced.end() <= value.end()) {
            m_valueLength += change;
            return true;
        }
        qWarning("Huh? Editing in non-editable part of the row");
        return false;
    }
    if (own.location >= replaced.end())
        setRange({ own.location + change, own.length });
    return false;
}

void QVPropertyElement::updateRange(qv::Range replaced, qint64 change)
{
    if (applyEdit(replaced, change))
        writeLiteral();
}

// Stores the typed text as a new literal in place of the shown value, or removes that value when
// nothing is left. Without a resource, property or model it does nothing, and text equal to the
// present value is not written again.
void QVPropertyElement::writeLiteral()
{
    if (!m_resource || !m_property || !m_resource->model())
        return;
    const QString typed = editableText();
    if (m_propertyValue && m_propertyValue->stringValue() == typed)
        return;
    // This row observes the property it is about to change; without the flag the change would come
    // back through observeStatement and rebuild the text being typed.
    m_ignoreUpdates = true;
    qv::RefPtr<RDFItem> now;
    if (!typed.isEmpty()) {
        qv::Ref<RDFLiteral> literal = m_resource->model()->createLiteral(typed);
        m_resource->replaceValue(m_propertyValue.get(), propertyURI(), literal.ptr());
        now = qv::RefPtr<RDFItem>(literal.ptr());
    } else if (m_propertyValue) {
        m_resource->removeValue(*m_propertyValue, propertyURI());
    }
    m_ignoreUpdates = false;
    // The typed text stays as it is: no rebuild.
    setPropertyValue(now.get());
}

// Edit filters ---------------------------------------------------------------------------------------

std::optional<std::vector<qv::Range>> QVPropertyElement::filteredRangesForSelection(qv::Range proposed)
{
    // Selected text may lie anywhere, but a bare insertion point has to be inside the value. For a
    // value at 12 with length 6 the last place is 17, just before the newline.
    if (proposed.length != 0)
        return std::vector<qv::Range> { proposed };
    const qv::Range value = valueRange();
    if (proposed.location >= value.location && proposed.location < value.end())
        return std::vector<qv::Range> { proposed };
    return std::nullopt;
}

std::vector<qv::Range> QVPropertyElement::filteredRangesForUserTextChange(qv::Range proposed)
{
    // A row of this kind edits text only: one that shows a resource (as project data may hold anywhere)
    // takes no typing, and the view beeps.
    if (!propertyValueIsLiteral())
        return {};
    const qv::Range editable = editableRange();
    if (proposed.length != 0) {
        // Cut down to the editable text: a change proposed for 10 to 15 with editable text from 12
        // to 17 becomes 12 to 15.
        const qv::Range part = qv::Range::intersection(proposed, editable);
        return part.length == 0 ? std::vector<qv::Range>() : std::vector<qv::Range> { part };
    }
    // The end is included, so text can be added after the last character and in an empty value.
    if (proposed.location >= editable.location && proposed.location <= editable.end())
        return { proposed };
    return {};
}

bool QVPropertyElement::shouldChangeTextInRange(qv::Range range, const QString&, QVSheetCommandTarget&)
{
    const qv::Range editable = editableRange();
    if (range.length != 0)
        return qv::Range::intersection(range, editable).length != 0;
    return range.location >= editable.location && range.location <= editable.end();
}

// Label rollover -------------------------------------------------------------------------------------

// The shade behind a value while its label is under the pointer: a pale blue, the control colour in the dark.
static qv::Ref<qv::Color> valueRolloverColor()
{
    if (QXThemeRegistry::currentTheme().darkMode())
        return qv::Color::colorWithQColor(QGuiApplication::palette().color(QPalette::Button));
    return qv::Color::colorWithCalibratedRed(222.0 / 255.0, 231.0 / 255.0, 248.0 / 255.0, 1.0);
}

void QVPropertyElement::tokenMouseEntered(QVTokenAttachmentCell&, QRectF, qv::Range, QVTextViewInterface& view)
{
    view.addTemporaryAttribute(qv::BackgroundColorAttributeName, qv::Value(valueRolloverColor()), valueRange());
}

void QVPropertyElement::tokenMouseExited(QVTokenAttachmentCell&, QRectF, qv::Range, QVTextViewInterface& view)
{
    view.removeTemporaryAttribute(qv::BackgroundColorAttributeName, valueRange());
}

// Following the model --------------------------------------------------------------------------------

void QVPropertyElement::observeStatement(const RDFStatement*, const RDFStatement* newStatement)
{
    if (m_ignoreUpdates)
        return;
    // A title change of the shown value re-reads the property; a change of the property shows the new object.
    qv::RefPtr<RDFItem> value;
    // The row listens to two things, the property on its resource and the title of the shown
    // value, and both arrive here. A new statement for the property brings its object along; a
    // removal or a title change has the value looked up again.
    if (newStatement && newStatement->predicate == propertyURI())
        value = qv::RefPtr<RDFItem>(newStatement->object.ptr());
    else
        value = m_resource && m_property ? m_resource->valueForProperty(propertyURI()) : nullptr;
    QVXMLStorageDocument* document = storageDocument();
    if (document && document->textAreaEditNesting() != 0) {
        // A text area is in the middle of its edit: refresh once it is done.
        qv::Ref<QVPropertyElement> self(*this);
        std::weak_ptr<bool> alive = m_alive;
        // The lambda's own reference keeps the row in existence until it runs. A row unloaded in
        // the meantime is not refreshed, having given up its resource and property.
        QTimer::singleShot(0, [self, value, alive] {
            if (alive.lock() && self->isLoaded())
                self->updatePropertyValue(value.get());
        });
        return;
    }
    updatePropertyValue(value.get());
}
