#pragma once

// The inspector panel of a project window: a strip of type buttons (File, Format, Comment) over a
// container that shows one inspector at a time for the content controller that the active editor pane
// of its window shows (the provider, QXInspectorProvider.h). The window hands it what its panes show
// (`didShowController`, or `didShowNothing` once they show nothing); it takes only controllers shown in
// its own window, offers the buttons of the types the provider supports, and keeps the chosen type in
// the user default `QXInspectorType` (Format when it is missing or out of range).
//
// It keeps two inspectors for the providers of its window to share: the format inspector, made on first
// request, and one file inspector, which providers make and store here. Both are dropped when the theme's
// dark mode or text-editor appearance changes, so that they are made again under the new look.
//
// In the responder chain it answers "showFileInspector", "showFormatInspector" and
// "showCommentInspector". Main thread only.

#include "QVAppKit/window/inspectors/QXInspectorProvider.h"
#include "QVAppKit/views/themes/views/QXThemedBackgroundView.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/WeakInterface.h"
#include "platform/ui/window/ViewController.h"
#include "platform/foundation/Forward.h"

#include <QPointer>
#include <QToolButton>

class QXTextFormatInspector;

inline const QString QXInspectorTypeDefaultsKey = QStringLiteral("QXInspectorType");

class QXInspectorController : public qv::ViewController {
public:
    QXInspectorController();
    ~QXInspectorController() override;

    quint64 currentInspectorType() const { return m_currentInspectorType; }
    // Stores and saves the type and sets the buttons; shows nothing by itself.
    void setCurrentInspectorType(quint64 type);

    // The window's format inspector, made (with its view) on first request.
    QXTextFormatInspector& textFormatInspector();
    void setTextFormatInspector(qv::RefPtr<QXTextFormatInspector> inspector);
    qv::ViewController* textFileInspector() const { return m_textFileInspector.get(); }
    void setTextFileInspector(qv::RefPtr<qv::ViewController> inspector) { m_textFileInspector = std::move(inspector); }

    QXInspectorProvider* currentInspectorProvider() const { return m_provider.get(); }
    qv::ViewController* currentInspector() const { return m_currentInspector.get(); }

    // A pane of the window showed a content controller; null, or a controller of another window, changes
    // nothing.
    void didShowController(qv::Object* controller);
    // The window shows nothing any more (its active pane was emptied, or an empty pane became active):
    // the provider is told as in any switch and let go, the format inspector forgets its text, and the
    // container says "No selection" until a pane shows a controller again.
    void didShowNothing();
    // Makes the provider current directly (the panel of a window without panes, and tests).
    void setCurrentProvider(qv::Object* object);
    qv::ViewController* inspectorForType(quint64 type);
    void showInspector(qv::ViewController* inspector);
    void showFileInspector() { showType(QXFileInspectorType); }
    void showFormatInspector() { showType(QXFormatInspectorType); }
    void showCommentInspector() { showType(QXCommentInspectorType); }

    void updateAppearance();
    void themeDidChange(const qv::Notification& notice);

    // Parts of the view, for the window and tests.
    QToolButton* buttonForType(quint64 type) const;
    QXThemedBackgroundView* header() const { return m_header; }
    QXThemedBackgroundView* container() const { return m_container; }
    bool darkMode() const { return m_darkMode; }

    QString className() const override { return QStringLiteral("QXInspectorController"); }

protected:
    void loadView() override;

private:
    void showType(quint64 type);
    void placeInspectorView(QWidget* view);
    void clearContainer();
    void offerTypes(quint64 types);

    quint64 m_currentInspectorType { QXFormatInspectorType };
    qv::WeakInterface<QXInspectorProvider> m_provider;
    qv::RefPtr<qv::ViewController> m_currentInspector;
    qv::RefPtr<qv::ViewController> m_textFileInspector;
    qv::RefPtr<QXTextFormatInspector> m_textFormatInspector;
    QPointer<QXThemedBackgroundView> m_header;
    QPointer<QXThemedBackgroundView> m_container;
    QPointer<QToolButton> m_buttons[3];
    bool m_darkMode { false };
    bool m_isChangingInspectorProvider { false };
};
