#pragma once

// The style pop-up: a borderless list of style names shown just below the line of a character range
// (above it when the screen has no room below), used when Return is pressed in an empty paragraph. Return
// or Enter in the list (or a double click) hands the selected style to the delegate and closes the
// pop-up; Escape or a click elsewhere closes it with no choice. One shared instance.
//
// A writer who goes on typing loses nothing: typed characters narrow the list to the styles whose names
// begin with them (Backspace takes one back), and as soon as no style begins so, or Tab, or Backspace
// with nothing typed, the pop-up closes and every key typed into it goes into the text, as typed. Closed
// with no choice, it hands what was typed to the text too.
//
// The caller sets `styles`, then calls `displayCompletionsForRange`. The delegate is held weakly: a
// delegate gone by the time of the choice gets nothing.

#include "QVAppKit/editors/styles/dialogs/QVStyleCompletionTyping.h"
#include "QVAppKit/editors/styles/dialogs/QVStyleCompletionWindow.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/ui/Forward.h"

#include <QPointer>
#include <QRect>

#include <functional>

class QInputMethodEvent;
class QKeyEvent;
class QListWidget;
class QVStyle;

class QVStyleCompletionController {
public:
    // What the delegate is sent: the chosen style (never null).
    using DidEndSelector = std::function<void(QVStyle& style)>;

    static QVStyleCompletionController& sharedInstance();
    QVStyleCompletionController();
    ~QVStyleCompletionController();

    const QList<qv::Ref<QVStyle>>& styles() const { return m_styles; }
    // Fills the list; the first style starts selected.
    void setStyles(const QList<qv::Ref<QVStyle>>& styles);
    qv::Object* delegate() const { return m_delegate.get(); }
    void setDelegate(qv::Object* delegate) { m_delegate = qv::WeakPtr<qv::Object>(delegate); }
    const DidEndSelector& selector() const { return m_selector; }
    void setSelector(DidEndSelector selector) { m_selector = std::move(selector); }

    // Stores delegate and selector, places the window below (or above) the range's line and shows it.
    void displayCompletionsForRange(qv::Range range, qv::TextView& view, qv::Object* delegate, DidEndSelector selector);
    // Return or Enter in the list: the last selected style goes to the delegate (when there is a delegate,
    // a selector and a selected style), then the window closes. Always handled.
    bool qvTableViewDoEnter();
    // A key or an input method's text in the list: what narrows it or passes into the text is handled
    // (true); the list's own keys (arrows, pages, Return) are not.
    bool typeKey(const QKeyEvent& key);
    bool typeCommit(const QInputMethodEvent& commit);
    // The window closes: what was typed into it and chose no style goes into the text.
    void windowWillClose();

    // Where the window's top-left corner goes, in screen coordinates: hanging from the bottom of `line`
    // when `size` fits between it and the bottom of `screen`, else standing on its top.
    static QPoint windowOriginForLine(const QRect& line, const QSize& size, const QRect& screen);

    QVStyleCompletionWindow* window() const { return m_window; }
    QListWidget* tableView() const { return m_tableView; }
    bool isShown() const;

private:
    // Shows only the styles whose names begin with what was typed (the selected one stays selected while
    // it does); false, showing every style, when none does.
    bool narrowToTypedPrefix();
    // The window's height for `rows` rows, its edge at the line kept.
    void fitToRows(int rows);
    // Closes the pop-up with no choice (the held keys go into the text) and gives the keyboard back to
    // the text, so that what the writer types next follows them.
    void passTypingToText();

    QList<qv::Ref<QVStyle>> m_styles;
    qv::WeakPtr<qv::Object> m_delegate;
    DidEndSelector m_selector;
    QPointer<QVStyleCompletionWindow> m_window;
    QPointer<qv::TextView> m_textView;
    QListWidget* m_tableView;
    QVStyleCompletionTyping m_typing;
    // Whether the window stands on the line (the screen ended below it) rather than hanging from it.
    bool m_standsOnLine { false };
};
