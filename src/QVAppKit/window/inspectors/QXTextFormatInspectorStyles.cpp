// The Styles pane of the format inspector: the named styles of the inspected text's style sheet, with the
// styles of the selection selected and marked where the text carries local changes. Applying a style is
// the page controller's (one undoable "Style Change").

#include "QVAppKit/window/inspectors/QXTextFormatInspector.h"

#include "QVAppKit/editor/styled/QVStyledPageController.h"

#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/text/TextStorage.h"
#include "platform/ui/itemviews/ArrayController.h"
#include "platform/ui/textview/TextView.h"

QList<qv::Ref<QVStyle>> QXTextFormatInspector::listedStyles() const
{
    QList<qv::Ref<QVStyle>> styles;
    QVStyledPageController* controller = pageController();
    if (!controller)
        return styles;
    for (qv::Object* object : controller->styleController().arrangedObjects()) {
        if (auto* style = dynamic_cast<QVStyle*>(object); style && !style->displayName().isEmpty())
            styles.append(qv::Ref<QVStyle>(*style));
    }
    return styles;
}

void QXTextFormatInspector::updateSelectedStyles()
{
    ++m_internalUpdate;
    m_selectedStyles.clear();
    if (m_textView && m_textView->textStorage() && m_textView->selectedRange().location != qv::NotFound) {
        const qv::TextStorage& storage = *m_textView->textStorage();
        const qv::Range selection = m_textView->selectedRange();
        if (selection.location >= storage.length()) {
            if (auto* style = m_textView->typingAttributes().value(QVParagraphStyleAttributeName).object<QVStyle>())
                m_selectedStyles.append(qv::Ref<QVStyle>(*style));
        } else {
            m_selectedStyles = QVWPAdditions::stylesInRange(storage, selection.clippedToLength(storage.length()));
        }
    }
    --m_internalUpdate;
    updateControls();
}

bool QXTextFormatInspector::styleIsModified(const QVStyle& style) const
{
    if (!m_textView || !m_textView->textStorage())
        return false;
    const qv::TextStorage& storage = *m_textView->textStorage();
    const qv::Range selection = m_textView->selectedRange();
    if (selection.length > 0 && selection.location < storage.length()) {
        // The last run of the selection that carries the style decides.
        bool modified = false;
        const qv::Range range = selection.clippedToLength(storage.length());
        storage.enumerateAttribute(QVParagraphStyleAttributeName, range, 0, [&](const qv::Value& value, qv::Range run, bool&) {
            if (value.objectPointer() == &style)
                modified = QVWPAdditions::attributesDifferFromStyleDefinitionAtLocation(storage, run.location);
        });
        return modified;
    }
    const qv::ValueDictionary typing = m_textView->typingAttributes();
    if (typing.value(QVParagraphStyleAttributeName).objectPointer() != &style)
        return false;
    return !style.derivedParagraphStyleWithAttributes(typing)->isEmpty();
}

void QXTextFormatInspector::applyStyle(QVStyle& style)
{
    QVStyledPageController* controller = pageController();
    if (!controller || !m_textView)
        return;
    controller->applyStyle(style, *m_textView);
    setNeedsUpdate();
}
