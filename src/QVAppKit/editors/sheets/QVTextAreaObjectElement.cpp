/*
 * Shows one property of a model resource as editable text in the sheet and writes the writer's
 * edits back. The params name the resource and the property; once both are known, bind reads the
 * value, shows it and starts observing. Model changes travel through observeStatement to
 * updateTextLiteral and updateContent, while edits travel through updateRange to writeBack, with
 * m_ignoreUpdates keeping the field from reloading its own writes. The text in the storage ends
 * with a newline that belongs to the field but not to its value, which is why most steps work on
 * editableRange.
 */
#include "QVAppKit/editors/sheets/QVTextAreaObjectElement.h"

#include "QVAppKit/editors/sheets/QVSheetCommandTarget.h"
#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"
#include "QVAppKit/editors/sheets/QVXMLStorageSupport.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFItem.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/storage/QVXMLStorage.h"

#include "platform/foundation/Exception.h"
#include "platform/text/MutableAttributedString.h"

#include <QtDebug>

namespace {

// Whether every character of the range carries the default-text mark.
bool carriesDefaultTextMark(const qv::AttributedString& text, qv::Range range)
{
    // Goes run by run rather than character by character. An empty range yields true, so callers
    // that mean "a prompt is showing" check the length as well.
    for (qint64 index = range.location; index < range.end();) {
        qv::Range run;
        if (!text.attributesAtIndex(index, &run).value(QVXMLStorageElement::DefaultTextAttributeName).toBool())
            return false;
        // Moves on by at least one character, so that an empty run cannot stall the loop.
        index = std::max(run.end(), index + 1);
    }
    return true;
}

} // namespace

QVTextAreaObjectElement::QVTextAreaObjectElement(xmlNodePtr node)
    : QVObjectElement(node)
{
    setIsBlock(true);
    setEditable(true);
}

QVTextAreaObjectElement::QVTextAreaObjectElement(const QString& qualifiedName, const QString& uri)
    : QVObjectElement(qualifiedName, uri)
{
    setIsBlock(true);
    setEditable(true);
}

QVTextAreaObjectElement::~QVTextAreaObjectElement()
{
    // The listener is registered at the first load and stays through unloads, so it is taken off
    // here, and only if a load ever happened.
    if (m_listening)
        removeListener(this, QVXMLAttrModifiedEvent, false);
    stopObserving();
}

void QVTextAreaObjectElement::setAttribute(const QString& qualifiedName, const QString& uri, const QString& value)
{
    QVObjectElement::setAttribute(qualifiedName, uri, value);
    // The attribute's name is matched in any case, its value exactly. Another classid turns a
    // one-line field back into a text area.
    if (qualifiedName.compare(QLatin1String("classid"), Qt::CaseInsensitive) == 0)
        m_isTextField = value == QLatin1String("text-field");
}

// Loading and binding ---------------------------------------------------------------------------------

void QVTextAreaObjectElement::doLoad()
{
    QVObjectElement::doLoad();
    // The authored text is taken before updateContent replaces what is shown; it is the prompt for
    // a field without a value. Showing it at once also gives a field whose params bind nothing its
    // content.
    qv::RefPtr<qv::AttributedString> authored = innerAttributedString();
    m_defaultContent = authored ? authored : qv::RefPtr<qv::AttributedString>(qv::MutableAttributedString::create());
    updateContent();
    updateParams();
    // A second load after an unload must not register the listener twice.
    if (!m_listening) {
        // Attribute changes of the params (computed values) rebind the field.
        addListener(this, QVXMLAttrModifiedEvent, false);
        m_listening = true;
    }
}

void QVTextAreaObjectElement::doUnload()
{
    QVObjectElement::doUnload();
    setLoaded(false);
    // Must come before the two fields are cleared, since stopObserving finds its registration
    // through them.
    stopObserving();
    m_resource = nullptr;
    m_propertyURI.clear();
    m_textLiteral = nullptr;
}

void QVTextAreaObjectElement::updateParams()
{
    parseParams();
    QVXMLStorageDocument* document = storageDocument();
    RDFModel* model = document && document->controller() ? document->controller()->model() : nullptr;
    QV_ASSERT(model, QStringLiteral("Model property not set in owner document"));
    const std::optional<QString> resource = paramWithName(QStringLiteral("resource"));
    // A missing "resource" param counts as no resource. On the first load the property is still
    // empty here, so this call binds nothing and setPropertyURI below completes the pair.
    setResource(resource ? model->findResource(*resource).get() : nullptr);
    setPropertyURI(paramWithName(QStringLiteral("property")).value_or(QString()));
}

void QVTextAreaObjectElement::stopObserving()
{
    if (m_resource && !m_propertyURI.isEmpty())
        m_resource->removeObserver(this, m_propertyURI);
}

void QVTextAreaObjectElement::setResource(RDFResource* resource)
{
    // updateParams runs for every changed param attribute, so an unchanged resource must not cause
    // a new binding. The observer is removed while the old resource is still in place, and bind
    // adds it for the new one.
    if (resource == m_resource.get())
        return;
    stopObserving();
    m_resource = qv::RefPtr<RDFResource>(resource);
    bind();
}

void QVTextAreaObjectElement::setPropertyURI(const QString& uri)
{
    if (uri == m_propertyURI)
        return;
    // Removed under the old property name: after the assignment the old registration could no
    // longer be named.
    stopObserving();
    m_propertyURI = uri;
    bind();
}

void QVTextAreaObjectElement::bind()
{
    if (!m_resource || m_propertyURI.isEmpty() || !m_resource->model())
        return;
    qv::RefPtr<RDFPropertyDescription> description = m_resource->model()->vocabulary().propertyForName(m_propertyURI);
    // The property's range decides whether the field is rich. It must be known before
    // updateTextLiteral, which may turn a plain value into a rich one.
    m_isXMLLiteral = description && description->rdfsRange() == RDFXMLLiteralType;
    updateTextLiteral();
    // Added last, so that a conversion made by the first read is not reported back to this field.
    m_resource->addObserver(this, m_propertyURI);
}

void QVTextAreaObjectElement::updateTextLiteral()
{
    // Of several values the last is shown: for "a", "b" the field shows "b". A last value that is
    // not a literal counts as no value, and the default text appears.
    const QList<qv::Ref<RDFItem>> values = m_resource && !m_propertyURI.isEmpty() ? m_resource->valuesForProperty(m_propertyURI) : QList<qv::Ref<RDFItem>>();
    m_textLiteral = nullptr;
    if (!values.isEmpty() && dynamic_cast<RDFLiteral*>(values.last().ptr())) {
        RDFItem& last = *values.last();
        if (m_isXMLLiteral && !last.isXMLLiteral()) {
            // A plain value in a rich field becomes rich in the model as soon as the field shows it.
            qv::Ref<RDFLiteral> rich = m_resource->model()->createLiteral(QString(), QString(), RDFXMLLiteralType);
            static_cast<RDFXMLLiteral&>(*rich).setAttributedStringValue(*qv::MutableAttributedString::create(last.stringValue(), styleAttributes()));
            m_resource->replaceValue(&last, m_propertyURI, rich.ptr());
            m_textLiteral = qv::RefPtr<RDFItem>(rich.ptr());
        } else {
            m_textLiteral = qv::RefPtr<RDFItem>(&last);
        }
    }
    updateContent();
}

void QVTextAreaObjectElement::updateContent()
{
    qv::RefPtr<qv::AttributedString> text;
    // The text is sought in order: the rich literal's attributed string, the literal's plain
    // string in the element's style, the default text, and last an empty string. A rich literal
    // that yields no attributed string thus still shows its plain string.
    if (auto* rich = dynamic_cast<RDFXMLLiteral*>(m_textLiteral.get())) {
        const qv::RefPtr<qv::Object> decoded = rich->attributedStringValue();
        text = qv::RefPtr<qv::AttributedString>(dynamic_cast<qv::AttributedString*>(decoded.get()));
    }
    if (!text && m_textLiteral)
        text = qv::RefPtr<qv::AttributedString>(qv::MutableAttributedString::create(m_textLiteral->stringValue(), styleAttributes()));
    if (!text)
        text = m_defaultContent ? m_defaultContent : qv::RefPtr<qv::AttributedString>(qv::MutableAttributedString::create());
    // A copy, because the newline below must not get into the literal's text or the default text.
    qv::Ref<qv::MutableAttributedString> content = text->mutableCopy();
    // The closing newline takes the attributes of the last character, or the element's style when
    // there is no text.
    const qv::ValueDictionary last = content->length() > 0 ? content->attributesAtIndex(content->length() - 1) : styleAttributes();
    content->appendString(QStringLiteral("\n"), last);
    showContent(content);
}

qv::Range QVTextAreaObjectElement::editableRange()
{
    // Even an empty field owns its closing newline, so a length of 0 means the field is not
    // properly in the flow. With "abc" shown at 10, the field is {10, 4} and the editable part
    // {10, 3}.
    const qv::Range own = range();
    QV_ASSERT(own.length > 0, QStringLiteral("Unexpected results for editableRange"));
    return { own.location, own.length - 1 };
}

QString QVTextAreaObjectElement::innerText()
{
    // In the flow, the text comes from the storage without the closing newline, so unsaved prompts
    // count too; out of it, the authored content answers.
    if (isInserted()) {
        const qv::Range editable = editableRange();
        QVXMLStorage* storage = textStorage();
        return editable.length == 0 || !storage ? QString() : storage->string().mid(editable.location, editable.length);
    }
    qv::RefPtr<qv::AttributedString> authored = innerAttributedString();
    return authored ? authored->string() : QString();
}

void QVTextAreaObjectElement::setInnerXML(const QString& xml)
{
    QVXMLStorageDocument* document = storageDocument();
    if (document)
        document->beginEditing();
    // Replacing the content and showing it form one editing group. The group is closed on failure
    // as well, so that the document is not left in editing, and the error goes on to the caller.
    try {
        QVObjectElement::setInnerXML(xml);
        updateContent();
    } catch (...) {
        if (document)
            document->endEditing();
        throw;
    }
    if (document)
        document->endEditing();
}

// Edits ------------------------------------------------------------------------------------------------

qv::Ref<qv::AttributedString> QVTextAreaObjectElement::textOfEditableRange()
{
    const qv::Range editable = editableRange();
    return textStorage()->attributedSubstringFromRange(editable);
}

bool QVTextAreaObjectElement::showsDefaultText(qv::Range range)
{
    return carriesDefaultTextMark(*textStorage(), range);
}

qv::RefPtr<qv::AttributedString> QVTextAreaObjectElement::promptForEmptiedField()
{
    // A prompt returns only to a field in the flow that has no value, has some default text and
    // has just been left with nothing but its newline.
    if (!isInserted() || m_textLiteral || !m_defaultContent || m_defaultContent->length() == 0 || editableRange().length != 0)
        return nullptr;
    // Unmarked authored text would read as a value once typed back: only a marked prompt returns.
    return carriesDefaultTextMark(*m_defaultContent, { 0, m_defaultContent->length() }) ? m_defaultContent : nullptr;
}

void QVTextAreaObjectElement::updateRange(qv::Range replaced, qint64 change)
{
    // The model changes made by writeBack would otherwise come back through observeStatement and
    // replace the text being typed.
    m_ignoreUpdates = true;
    const qv::Range own = range();
    if (own.location != qv::NotFound && RangeContainsRange(own, replaced)) {
        // `replaced` is in positions from before the edit, so the old editable range is kept for
        // writeBack, and the field's range is updated first because writeBack also reads the new
        // one. Typing one character at 11 in a field {10, 4} passes {11, 0}, change 1 and before
        // {10, 3}, and the field becomes {10, 5}.
        const qv::Range before = editableRange();
        setRange({ own.location, own.length + change });
        writeBack(replaced, change, before);
    } else if (own.location != qv::NotFound && std::min(own.end(), replaced.end()) > std::max(own.location, replaced.location)) {
        qWarning("WARNING: edited range spans multiple elements");
    } else if (own.location != qv::NotFound && replaced.end() <= own.location) {
        // An edit wholly in front only moves the field: 2 characters deleted before a field at 10
        // put it at 8.
        setRange({ own.location + change, own.length });
    }
    m_ignoreUpdates = false;
}

void QVTextAreaObjectElement::writeBack(qv::Range replaced, qint64 change, qv::Range before)
{
    // Value-of templates write the text back through their paths.
    qv::Ref<QVXMLMutationEvent> modified = QVXMLMutationEvent::subtreeModifiedEventWithTarget(this);
    // Sent before the check below, so that fields bound through a template and not through a
    // resource also report their edits.
    dispatchEvent(*modified);
    if (!m_resource || m_propertyURI.isEmpty() || !m_resource->model())
        return;
    const qv::Range now = editableRange();
    QVXMLStorageDocument* document = storageDocument();
    document->beginTextAreaEditing();
    // Undoing the first character typed brings the default text back: that is no value either.
    if (now.length == 0 || showsDefaultText(now)) {
        // An emptied field, or one showing its prompt, has no value: the old literal is replaced
        // by none, and the next typed character makes a new one.
        if (m_textLiteral)
            m_resource->replaceValue(m_textLiteral.get(), m_propertyURI, nullptr);
        m_textLiteral = nullptr;
    } else if (!m_isXMLLiteral) {
        const QString typed = textStorage()->string().mid(now.location, now.length);
        // An edit that leaves the string equal, such as a change of attributes alone, writes
        // nothing to a plain property.
        if (!m_textLiteral || typed != m_textLiteral->stringValue()) {
            qv::Ref<RDFLiteral> literal = m_resource->model()->createLiteral(typed);
            m_resource->replaceValue(m_textLiteral.get(), m_propertyURI, literal.ptr());
            m_textLiteral = qv::RefPtr<RDFItem>(literal.ptr());
        }
    } else if (!m_textLiteral) {
        qv::Ref<RDFLiteral> literal = m_resource->model()->createLiteral(QString(), QString(), RDFXMLLiteralType);
        static_cast<RDFXMLLiteral&>(*literal).setAttributedStringValue(*textOfEditableRange());
        m_resource->replaceValue(nullptr, m_propertyURI, literal.ptr());
        m_textLiteral = qv::RefPtr<RDFItem>(literal.ptr());
    } else {
        // An existing rich literal is not replaced but changed in place, and only in the part that
        // was edited.
        auto* rich = dynamic_cast<RDFXMLLiteral*>(m_textLiteral.get());
        if (!rich) {
            // The text-area editing is closed before the assertion is raised, as the closing call
            // at the end will not be reached.
            document->endTextAreaEditing();
            qv::failAssertion(QStringLiteral("Literal class should be RDFXMLLiteral"), __FILE__, __LINE__);
        }
        qv::Range part = replaced;
        bool changed = true;
        if (replaced.length != 0) {
            // The edit may take in the closing newline, which the literal does not have, so the
            // part is cut to the old editable range. If nothing remains, the literal stays as it
            // is.
            part = qv::Range::intersection(replaced, before);
            changed = part.length != 0;
        } else if (replaced.location < before.location) {
            qWarning("Warning. Attempt to insert text before start of range");
            part = { before.location, 0 };
        } else if (replaced.location > before.end()) {
            qWarning("Warning. Attempt to insert after end of range");
            part = { before.end(), 0 };
        }
        const qv::RefPtr<qv::Object> decoded = rich->attributedStringValue();
        auto* shown = dynamic_cast<qv::AttributedString*>(decoded.get());
        if (changed && shown) {
            qv::Ref<qv::MutableAttributedString> text = shown->mutableCopy();
            // Turns storage positions into positions in the literal. With before {10, 3}, a
            // character typed at 11 gives {1, 0} here, and the new text is read from the storage
            // at {11, 1}. The length check leaves the literal alone if it is shorter than the text
            // shown.
            const qv::Range inText { part.location - before.location, part.length };
            if (inText.end() <= text->length()) {
                text->replaceCharactersInRange(inText, *textStorage()->attributedSubstringFromRange({ replaced.location, replaced.length + change }));
                rich->setAttributedStringValue(*text);
            }
        }
    }
    document->endTextAreaEditing();
}

// Text-view hooks ----------------------------------------------------------------------------------------

QVSheetFieldKind QVTextAreaObjectElement::sheetFieldKind() const
{
    // Only a one-line field selects itself on Return, so only the title's field says so.
    if (!m_isTextField)
        return QVSheetFieldKind::TextArea;
    return m_propertyURI == QVTitleProperty ? QVSheetFieldKind::TitleTextArea : QVSheetFieldKind::PropertyField;
}

bool QVTextAreaObjectElement::doCommand(const QString& command, QVSheetCommandTarget& target)
{
    // A text area leaves all commands to the caller. In a one-line field Tab and Backtab go to the
    // base class, and Return selects the whole text instead of breaking the line.
    if (!m_isTextField)
        return false;
    if (command == InsertTabCommand || command == InsertBacktabCommand)
        return QVObjectElement::doCommand(command, target);
    if (command == QLatin1String("insertNewline:") || command == QLatin1String("insertNewlineIgnoringFieldEditor:")) {
        target.setSelectedRange(editableRange());
        return true;
    }
    return false;
}

bool QVTextAreaObjectElement::shouldChangeTextInRange(qv::Range range, const QString& replacement, QVSheetCommandTarget& target)
{
    // A null replacement means that only attributes change; an empty but non-null string is a
    // deletion and goes through the range check.
    if (replacement.isNull())
        return canEditAttributes();
    const qv::Range editable = editableRange();
    // An insertion may stand right at the end, before the closing newline: for {10, 3}, position
    // 13 is allowed. A deletion of {12, 2} is refused because it takes in that newline.
    const bool inside = range.length != 0 ? RangeContainsRange(editable, range)
                                          : range.location >= editable.location && range.location <= editable.end();
    if (!inside)
        return false;
    if (m_isTextField && replacement.contains(u'\n')) {
        target.beep();
        return false;
    }
    return true;
}

std::optional<std::vector<qv::Range>> QVTextAreaObjectElement::filteredRangesForSelection(qv::Range proposed)
{
    return std::vector<qv::Range> { proposed };
}

std::vector<qv::Range> QVTextAreaObjectElement::filteredRangesForUserTextChange(qv::Range proposed)
{
    const qv::Range editable = editableRange();
    // A prompt is replaced as a whole: what the writer types is never added to it.
    if (editable.length != 0 && showsDefaultText(editable))
        return { editable };
    // A change reaching over the border is cut to the field: {8, 4} on an editable {10, 3} becomes
    // {10, 2}. An insertion point outside goes to the start of the field, so 20 becomes {10, 0}.
    if (proposed.length != 0)
        return { qv::Range::intersection(proposed, editable) };
    if (proposed.location >= editable.location && proposed.location <= editable.end())
        return { proposed };
    return { { editable.location, 0 } };
}

// Observers ----------------------------------------------------------------------------------------------

void QVTextAreaObjectElement::observeStatement(const RDFStatement*, const RDFStatement*)
{
    // The statements themselves are not examined; the value is read anew from the resource.
    if (!m_ignoreUpdates)
        updateTextLiteral();
}

void QVTextAreaObjectElement::willDeleteResource(RDFResource& resource)
{
    // The field keeps its text while its item goes; the flag stays until the next edit.
    if (&resource == m_resource.get())
        m_ignoreUpdates = true;
}

void QVTextAreaObjectElement::handleEvent(QVXMLEvent& event)
{
    // The field listens for this one event, so any other points to a wrong registration.
    if (event.eventID() != QVXMLAttrModifiedEvent)
        qv::failAssertion(QStringLiteral("%1 received unexpected event %2").arg(printDescription(), event.className()), __FILE__, __LINE__);
    // Changes on other elements, the field itself included, do not affect the binding.
    auto* target = dynamic_cast<QVXMLElement*>(event.target());
    if (target && target->localName() == QLatin1String("param"))
        updateParams();
}
