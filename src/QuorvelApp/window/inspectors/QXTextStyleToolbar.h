#pragma once

// The style picker of the text editor, a small toolbar in the project window's status row (where other
// desktops put a touch bar): one button titled with the paragraph style of the typing attributes (with
// "*" when they add to the style, "No Selection" without one) that opens the list of the editor's styles,
// the button's own style checked unless the text overrides it; choosing one applies it to the selection.
//
// It follows the text editor shown in the active pane of its window (the window hands it what its panes
// show, `didShowController`) and refreshes once per turn of the event loop after selection and
// typing-attribute changes of that editor's text (never another window's). Main thread only.

#include "platform/foundation/Object.h"
#include "platform/foundation/Forward.h"

#include <QPointer>
#include <QToolButton>
#include <QWidget>

class QXTextController;

class QXTextStyleToolbar : public QWidget {
public:
    explicit QXTextStyleToolbar(QWidget* parent = nullptr);
    ~QXTextStyleToolbar() override;

    QXTextController* textController() const;
    void setTextController(QXTextController* controller);
    QToolButton* styleButton() const { return m_button; }
    // The titles the list offers, and which one is checked (none while the text overrides its style).
    QStringList styleTitles() const;
    QString checkedTitle() const;
    // The list's choice.
    void chooseStyle(const QString& title);
    void update();
    // How many times the picker was brought up to date (tests count the refreshes a change causes).
    quint64 updateCount() const { return m_updateCount; }

    // A pane of the window showed the controller (null: none); controllers shown elsewhere are ignored.
    void didShowController(qv::Object* shown);

private:
    void setNeedsUpdate();
    void fillMenu();

    qv::WeakPtr<QXTextController> m_controller;
    QPointer<QToolButton> m_button;
    bool m_updatePending { false };
    quint64 m_updateCount { 0 };
    // The lifetime of the picker's listeners to its editor's news.
    qv::Ref<qv::Object> m_listening { qv::make<qv::Object>() };
};
