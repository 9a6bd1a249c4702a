#pragma once

// The content controller an editor pane shows for an item no editor can show (yet): it represents the
// item (or nothing) and may carry a message for the user.

#include "QVWP/controllers/QXViewController.h"

#include <QString>

class QXUnsupportedResourceController : public QXViewController {
public:
    const qv::RefPtr<qv::Object>& representedObject() const { return m_representedObject; }
    void setRepresentedObject(const qv::RefPtr<qv::Object>& object) { m_representedObject = object; }
    const QString& message() const { return m_message; }
    void setMessage(const QString& message) { m_message = message; }

    QString className() const override { return QStringLiteral("QXUnsupportedResourceController"); }

private:
    qv::RefPtr<qv::Object> m_representedObject;
    QString m_message;
};
