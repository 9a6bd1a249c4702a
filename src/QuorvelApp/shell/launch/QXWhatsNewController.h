#pragma once

// The what's new window, shown once to a user of an earlier version. Closing it with its button stores
// "QXDidShowWhatsNew40" = YES, so it is not shown again; nothing else opens.

#include "platform/ui/document/Document.h"
#include "platform/ui/window/WindowController.h"

#include <QPointer>
#include <QPushButton>

class QXWhatsNewController : public qv::WindowController {
public:
    void closeAction();
    void showReleaseNotes();

    QPushButton* closeButton() const { return m_close; }

    QString className() const override { return QStringLiteral("QXWhatsNewController"); }

protected:
    qv::Window* loadWindow() override;

private:
    QPointer<QPushButton> m_close;
};
