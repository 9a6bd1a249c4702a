#pragma once

// The application object of the interface layer: the end of every responder chain, the sender of
// actions and the validator of the items that send them.
//
// Routing. `sendAction(action, target, sender)` performs the action on `target` when one is given;
// otherwise on the first responder of the chain that answers it. The chain starts in the window the
// sender belongs to (the window of the menu bar or toolbar it sits in), else the key window (the
// active window), else the main window (the last active `Window`), and runs:
//   focused view -> its view controller -> parent views ... -> the window -> the window controller ->
//   the document -> the application -> the application's delegate.
// A focused line edit or text edit of Qt's own (not a Responder) answers the standard Edit commands
// ("undo", "redo", "cut", "copy", "paste", "delete", "selectAll") in its place in the chain.
//
// Validation. `validateItem(item)` finds the item's target the same way; without one the item is
// disabled, else the target's `validateMenuItem`/`validateToolbarItem` decides. Menus validate their
// items each time they open, and a menu bar's items are validated again before a key press can fire
// one of their shortcuts, so a disabled item never runs. After each action sent through here, the
// item that sent it is validated again.
//
// Validation passes. Validating a window's items (`updateWindowItems`) or an opening menu's
// (`Menu::update`) is one pass; a pass begun inside another joins it. Nothing an item shows changes
// while a pass runs, so what many items of one pass read alike (which styles a sheet's styles inherit
// from, say) may be worked out once per pass: `validationPass()` names the pass running now.
//
// Main thread only.

#include "platform/ui/responder/Responder.h"

#include <QList>

class QWidget;

namespace qv {

class Window;

class Application : public Responder {
public:
    static Application& shared();

    // The last responder of every chain: the program's application delegate (unowned).
    Responder* delegate() const;
    void setDelegate(Responder* delegate);

    // What "terminate" does (the Quit item's action) when the delegate does not answer it; by default
    // the event loop ends.
    void setTerminationHandler(std::function<void()> handler) { m_terminationHandler = std::move(handler); }

    // The active window when it is one of ours, else null.
    Window* keyWindow() const;
    // The last `Window` that was active and is still open.
    Window* mainWindow() const;

    // The chain from the first responder of `window` (null: the key window, else the main window).
    QList<Responder*> responderChain(QWidget* window = nullptr) const;
    // The first link of that chain that answers `action`, or null.
    Responder* targetForAction(const QString& action, QWidget* window = nullptr) const;

    // "terminate" is left to the delegate when it answers it.
    ActionHandler handlerForAction(const QString& action) const override;

    // Answers whether some responder performed the action.
    bool sendAction(const QString& action, Responder* target, QObject* sender);
    // Enables or disables the item by its target's answer; answers the result.
    bool validateItem(UserInterfaceItem& item);
    // Validates every item of the menu bar and toolbars of `window` (null: every window), in one pass.
    void updateWindowItems(QWidget* window = nullptr);

    // Holds a validation pass open while it lives (the outermost one begins it).
    class ValidationPass {
    public:
        ValidationPass();
        ~ValidationPass();
        ValidationPass(const ValidationPass&) = delete;
        ValidationPass& operator=(const ValidationPass&) = delete;
    };
    // A number that names the validation pass running now, never the same for two passes; 0 when none
    // runs (an item validated alone: nothing may be kept from one item to the next).
    quint64 validationPass() const { return m_passDepth > 0 ? m_passNumber : 0; }

    // The window an item or control belongs to: its menu bar's, toolbar's or its own.
    static QWidget* windowOfSender(const QObject* sender);

    // Whether views move and fade in steps (ViewAnimation.h); tests turn it off.
    bool viewAnimationsEnabled() const { return m_viewAnimationsEnabled; }
    void setViewAnimationsEnabled(bool enabled) { m_viewAnimationsEnabled = enabled; }

private:
    Application();
    class Tracker;
    Tracker* m_tracker; // follows activation and shortcut keys; lives as long as the process
    WeakResponder m_delegate;
    std::function<void()> m_terminationHandler;
    bool m_viewAnimationsEnabled { true };
    int m_passDepth { 0 };
    quint64 m_passNumber { 0 };
};

} // namespace qv
