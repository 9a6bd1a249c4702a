#pragma once

// What the writer does to the text's style sheet from the menus: a new style from the selection (the
// create-style sheet asks its name), a style redefined from the selection, a style edited in the style
// editor, a style deleted (the delete-style sheet asks for a replacement when the text uses it), a
// paragraph reverted to its style, heading levels, a section split, and typewriter scrolling switched.
//
// The controller answers the actions (`actionNames`) by handing them here and asks `validateMenuItem`
// first for their menu items. Every change is undoable on the controller's undo manager: adding and
// removing a style directly, redefining, editing and deleting through the style undo records.

#include "QVAppKit/editors/editor/styled/QVEditorContext.h"
#include "QVAppKit/editors/editor/styled/QVInheritedStyles.h"
#include "QVAppKit/editors/pages/textpages/QVPageFeature.h"
#include "QVAppKit/editors/styles/editor/QVStyleEditor.h"

#include "platform/foundation/Object.h"
#include "platform/ui/Forward.h"

#include <QPointer>
#include <QWidget>

class QVStyleEditor;
class QWidget;

// It takes part in no delegate call: the controller finds it in its list (`feature<QVStyleActionsFeature>()`).
class QVStyleActionsFeature final : public QVPageFeature {
public:
    explicit QVStyleActionsFeature(QVEditorContext& editor)
        : m_editor(editor) { }
    ~QVStyleActionsFeature() override;

    // The actions the controller hands to `perform`.
    static const QStringList& actionNames();
    void perform(const QString& action, QObject* sender);
    // Enabled state (and title or submenu) of an item sending one of `actionNames` or "applyStyle"; no
    // answer for other actions.
    std::optional<bool> validateMenuItem(qv::MenuItem& item);

    // The range whose first location a style operation reads: the character range, or the paragraph
    // range when the insertion point is at the very end of the text.
    static qv::Range rangeForUserStyleChange(const qv::TextView& view);

    // Undoable; no action name.
    void addStyle(const qv::Ref<QVStyle>& style);
    // Also clears (undoably) the next, tab and parent references other styles have to it.
    void removeStyle(const qv::Ref<QVStyle>& style);

    void revertToOriginalStyle();
    void applyHeadingLevel(qint64 level);
    void splitSection();
    // The style's definition becomes one derived from the attributes (one "Style Change").
    void redefineStyle(const qv::Ref<QVStyle>& style, const qv::ValueDictionary& attributes, qv::TextView& view);
    void redefineStyleFromSelection();
    void editStyle(const qv::Ref<QVStyle>& style);
    void editCurrentStyle();
    void createNewStyleFromSelection();
    // The display name the create-style sheet proposes for a style based on `base`.
    QString proposedDisplayNameForBaseStyle(const QVStyle& base) const;
    // One item per style of the style list except the default style, each sending "deleteStyle".
    void updateDeleteStyleMenu(qv::Menu& menu);
    // Which styles others inherit from (their Delete items are disabled), worked out once a validation pass.
    const QVInheritedStyles& inheritedStyles() const { return m_inheritedStyles; }
    void deleteStyle(const qv::Ref<QVStyle>& style);
    void toggleTypewriterScrolling();

    // The sheets while they are up (null otherwise).
    QVStyleEditor* styleEditor() const { return m_styleEditor.get(); }

private:
    // The style the text has at `location` of the view's text, or the typing style at or past its end.
    static QVStyle* styleAtLocation(const qv::TextView& view, qint64 location);
    static qv::ValueDictionary attributesAtLocation(const qv::TextView& view, qint64 location);
    QWidget* sheetWindow() const;
    qv::TextView* activeOrFirstTextView() const;
    void fillDeleteStyleMenu(qv::Menu& menu, const QList<QVStyle*>& styles);

    QVEditorContext& m_editor;
    QPointer<QWidget> m_sheet;
    qv::RefPtr<QVStyleEditor> m_styleEditor;
    QVInheritedStyles m_inheritedStyles;
};
