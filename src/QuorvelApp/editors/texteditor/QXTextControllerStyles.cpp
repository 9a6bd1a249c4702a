// The style-sheet commands of a project text: styles imported from an RTF file or another project, the
// outline elements (the text's outline template) edited in their sheet, and the enabling of the heading
// levels and the section split, which the styled editor leaves to the editor that owns the text.

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"
#include "QVAppKit/model/styles/import/QVImportStylesController.h"
#include "QVAppKit/model/styles/import/QVStyleImportUndo.h"
#include "QVAppKit/editors/styles/outline/QVOutlineEditor.h"

#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/responder/UserInterfaceItem.h"
#include "platform/ui/textview/TextView.h"

namespace {

struct TextStyleCommand {
    static inline const QString importStyles = QStringLiteral("importStyles");
    static inline const QString editOutlineElements = QStringLiteral("editOutlineElements");
    static inline const QString applyHeadingLevel = QStringLiteral("applyHeadingLevel");
    static inline const QString splitSection = QStringLiteral("splitSection");
};

} // namespace

void QXTextController::addStyleActions()
{
    addActionHandler(TextStyleCommand::importStyles, [this](QObject*) { importStyles(); });
    addActionHandler(TextStyleCommand::editOutlineElements, [this](QObject*) { editOutlineElements(); });
    // In place of the styled editor's own: the level change goes through the view, so it undoes.
    addActionHandler(TextStyleCommand::applyHeadingLevel, [this](QObject* sender) {
        auto* item = dynamic_cast<qv::UserInterfaceItem*>(sender);
        applyHeadingLevel(item ? item->tag() : 0);
    });
}

void QXTextController::applyHeadingLevel(qint64 level)
{
    qv::TextView* view = firstTextView();
    if (!view || isReadOnly())
        return;
    const qv::Range range = rangeForUserParagraphAttributeChange(*view);
    if (range.location == qv::NotFound || range.length == 0 || !view->shouldChangeTextInRange(range, std::nullopt))
        return;
    applyLevel(level, range);
    undoManager().setActionName(qv::localizedString(QStringLiteral("Heading Level")));
    view->didChangeText();
}

QWidget* QXTextController::sheetWindow() const
{
    if (QXScalingScrollView* view = scrollView())
        return view->window();
    qv::TextView* text = firstTextView();
    return text ? text->window() : nullptr;
}

std::optional<bool> QXTextController::validateStyleItem(qv::MenuItem& item)
{
    const QString action = item.action();
    if (action == TextStyleCommand::importStyles || action == TextStyleCommand::editOutlineElements)
        return m_styledTextObject && stylesheet() && !isReadOnly();
    // The styled editor leaves these to the editor of the text: here they work on its own text.
    if (action == TextStyleCommand::applyHeadingLevel || action == TextStyleCommand::splitSection) {
        qv::TextView* view = activeTextView();
        if (isReadOnly() || !editsOwnText(view) || view->selectedRange().location == qv::NotFound)
            return false;
        if (action == TextStyleCommand::applyHeadingLevel) {
            const qint64 location = std::min(view->selectedRange().location, std::max<qint64>(0, textStorage().length() - 1));
            const QVStyle* style = textStorage().length() > 0 ? textStorage().attribute(QVParagraphStyleAttributeName, location).object<QVStyle>() : nullptr;
            const qint64 level = style ? style->headerLevel() : 0;
            item.setState(level == item.tag() ? qv::ControlState::On : qv::ControlState::Off);
        }
        return true;
    }
    return std::nullopt;
}

// Importing styles -------------------------------------------------------------------------------------------

void QXTextController::importStyles()
{
    QWidget* window = sheetWindow();
    if (!window || !stylesheet())
        return;
    auto* sheet = new QVImportStylesController;
    qv::WeakPtr<QXTextController> owner(this);
    sheet->beginImportStylesModalForWindow(window, [owner, sheet](int code) {
        sheet->deleteLater();
        if (owner && code == qv::ModalResponseOK)
            owner->importStyles(sheet->selectedStyles(), sheet->replaceDuplicateStyles());
    });
}

void QXTextController::importStyles(const QVStyleList& styles, bool replaceDuplicates)
{
    QVStylesheet* sheet = stylesheet();
    if (!sheet || styles.isEmpty())
        return;
    // The sheet's change and the paragraphs' conversion undo as one step.
    qv::UndoManager& undo = undoManager();
    undo.beginUndoGrouping();
    const qv::ValueDictionary imported = QVStyleImportUndo::importStyles(*sheet, styles, replaceDuplicates, undo);
    if (replaceDuplicates) {
        // The text's paragraphs of a replaced style take the newcomer, through the view (one undo step).
        qv::TextView* view = firstTextView();
        qv::TextStorage& text = textStorage();
        QList<std::pair<qv::Ref<QVStyle>, qv::Ref<QVStyle>>> conversions;
        for (const qv::Ref<QVStyle>& used : QVWPAdditions::stylesInUse(text)) {
            auto* replacement = imported.value(used->styleName()).object<QVStyle>();
            if (replacement && replacement != used.ptr())
                conversions.append({ used, qv::Ref<QVStyle>(*replacement) });
        }
        if (!conversions.isEmpty() && view && view->shouldChangeTextInRange({ 0, text.length() }, std::nullopt)) {
            text.beginEditing();
            for (const auto& [old, replacement] : conversions)
                QVWPAdditions::convertTextWithStyle(text, *old, *replacement);
            text.endEditing();
            view->didChangeText();
        }
    }
    undo.setActionName(qv::localizedString(QStringLiteral("Import Styles")));
    undo.endUndoGrouping();
}

// Outline elements -------------------------------------------------------------------------------------------

void QXTextController::editOutlineElements()
{
    QWidget* window = sheetWindow();
    if (!window || !m_styledTextObject || !stylesheet())
        return;
    auto* editor = new QVOutlineEditor;
    editor->setStylesheet(qv::RefPtr<QVStylesheet>(stylesheet()));
    editor->setOutlineTemplate(m_styledTextObject->outlineTemplate());
    qv::WeakPtr<QXTextController> owner(this);
    // Closing always commits: the text keeps the edited template whatever the code.
    editor->beginSheetForWindow(window, [owner, editor](int) {
        editor->deleteLater();
        if (!owner || !owner->m_styledTextObject)
            return;
        owner->m_styledTextObject->setOutlineTemplate(editor->outlineTemplate());
        owner->setOutlineTemplate(editor->outlineTemplate());
    });
}
