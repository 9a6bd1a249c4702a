#pragma once

// The content controller an editor pane shows for an item no editor can show (yet): it represents the
// item (or nothing) and may carry a message for the user, which its view shows.

#include "QVAppKit/workspace/QXHistoryViewControllerClient.h"
#include "QVWP/controllers/QXViewController.h"

#include <QPointer>
#include <QString>

class QLabel;

class QXUnsupportedResourceController : public QXViewController, public QXHistoryViewControllerClient {
public:
    ~QXUnsupportedResourceController() override;

    qv::Value representedObject() const override { return m_representedObject; }
    void setRepresentedObject(const qv::Value& object) override { m_representedObject = object; }
    const QString& message() const { return m_message; }
    void setMessage(const QString& message);

    // A centred label with the message (or "This item cannot be shown here.").
    QWidget* historyContentView() override;

    QString className() const override { return QStringLiteral("QXUnsupportedResourceController"); }

private:
    qv::Value m_representedObject;
    QString m_message;
    QPointer<QLabel> m_view;
};
