#pragma once

// The insertion point moved from heading to heading and from outline entry to entry, by command
// ("moveToStartOfHeading:", ...) or by the arrow keys with Ctrl+Alt (Command-Option) or Meta+Alt
// (Control-Option). A move with nowhere to go beeps through the controller.

#include "QVAppKit/editors/editor/styled/QVEditorContext.h"
#include "QVAppKit/editors/pages/textpages/QVPageFeature.h"

#include <QtCore/qnamespace.h>

class QVHeadingMoveFeature final : public QVKeyHandling {
public:
    explicit QVHeadingMoveFeature(QVEditorContext& editor)
        : m_editor(editor) { }

    void moveToStartOfHeading(qv::TextView& view);
    void moveToEndOfHeading(qv::TextView& view);
    void moveToStartOfNextHeading(qv::TextView& view);
    void moveToStartOfBodyOrHeadingText(qv::TextView& view);
    void moveToEndOfBodyOrHeadingText(qv::TextView& view);
    void moveToStartOfNextBodyOrHeadingText(qv::TextView& view);
    // The heading move of an arrow key with Ctrl+Alt or Meta+Alt; empty for other keys.
    static QString headingMoveCommandForKey(int key, Qt::KeyboardModifiers modifiers);

    // Runs the heading move named by its command; false for other commands.
    bool doCommand(qv::TextView& view, const QString& selector) override;
    bool performKeyEquivalent(QXRolloverTextView& view, QKeyEvent* event) override;

private:
    QVEditorContext& m_editor;
};
