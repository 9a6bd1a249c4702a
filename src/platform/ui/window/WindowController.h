#pragma once

// The controller of one window: it owns the window, belongs to at most one document, and sits in the
// responder chain after the window and before the document.
//
// The window is made on first use of `window()`: `windowWillLoad`, `loadWindow` (a subclass builds its
// window here; the default makes a plain `Window`), then `windowDidLoad`. A content view controller,
// when set, gives the window its content view and joins the chain after that view. The document is not
// kept alive by its controllers (the document keeps them). With a document, the window's title follows
// `windowTitleForDocumentDisplayName` and its modified mark follows the document's edited state when
// `synchronizeWindowTitleWithDocumentName` is called.
//
// Make controllers with qv::make; the controller is the window's delegate unless someone else is.
//
// Restoration (WindowRestoration.h): a controller with a restoration identifier encodes its window's
// state (`encodeRestorableState`; subclasses add their own keys to the base's) and gets it back at the
// next launch (`restoreState`). `invalidateRestorableState` writes the state at the next turn of the
// event loop, once however often it is called.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/document/Document.h"
#include "platform/ui/responder/Responder.h"
#include "platform/ui/window/Window.h"

#include <QPointer>

namespace qv {

class Document;
class ViewController;

class WindowController : public Object, public Responder, public WindowDelegate {
public:
    WindowController();
    // Takes the window (its controller from now on).
    explicit WindowController(Window* window);
    ~WindowController() override;

    Window* window();
    bool isWindowLoaded() const { return bool(m_window); }
    void setWindow(Window* window);

    Document* document() const { return m_document.get(); }
    virtual void setDocument(Document* document);

    ViewController* contentViewController() const { return m_contentViewController.get(); }
    void setContentViewController(const RefPtr<ViewController>& controller);

    // Loads the window if needed, shows it and makes it the key window.
    virtual void showWindow(QObject* sender = nullptr);
    virtual void close();

    virtual QString windowTitleForDocumentDisplayName(const QString& displayName) const { return displayName; }
    void synchronizeWindowTitleWithDocumentName();

    QString windowFrameAutosaveName() const { return m_frameAutosaveName; }
    void setWindowFrameAutosaveName(const QString& name);

    QString restorationIdentifier() const { return m_restorationIdentifier; }
    void setRestorationIdentifier(const QString& identifier) { m_restorationIdentifier = identifier; }
    virtual void encodeRestorableState(ValueDictionary& state);
    virtual void restoreState(const ValueDictionary& state);
    void invalidateRestorableState();
    // A window that closes keeps its state for the next time it opens (subclasses call this base).
    void windowWillClose(Window& window) override;

    QString className() const override { return QStringLiteral("WindowController"); }

protected:
    virtual void windowWillLoad() { }
    virtual Window* loadWindow();
    virtual void windowDidLoad() { }

private:
    void adoptWindow(Window* window);

    QPointer<Window> m_window;
    WeakPtr<Document> m_document;
    RefPtr<ViewController> m_contentViewController;
    QString m_frameAutosaveName;
    QString m_restorationIdentifier;
    bool m_restorationPending { false };
};

} // namespace qv
