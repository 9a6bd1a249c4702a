#pragma once

// Small responders for tests: a focusable view, a view controller and a document that answer the
// actions they are given and record what they performed.

#include "platform/ui/document/Document.h"
#include "platform/ui/responder/Responder.h"
#include "platform/ui/responder/UserInterfaceItem.h"
#include "platform/ui/window/ViewController.h"

#include <QStringList>
#include <QWidget>

#include <functional>

namespace uitest {

// Records "<name>:<action>" for each action performed; `enabled` decides validation (default: on).
struct ActionLog {
    QStringList performed;
};

template<typename Base>
class Recording : public Base {
public:
    template<typename... Args>
    Recording(QString name, ActionLog& log, QStringList actions, Args&&... args)
        : Base(std::forward<Args>(args)...), m_name(std::move(name)), m_log(log)
    {
        for (const QString& action : actions)
            this->addActionHandler(action, [this, action](QObject*) { m_log.performed.append(m_name + u':' + action); });
    }

    std::function<bool(qv::UserInterfaceItem&)> validation;

    bool validateUserInterfaceItem(qv::UserInterfaceItem& item) override
    {
        return validation ? validation(item) : true;
    }

private:
    QString m_name;
    ActionLog& m_log;
};

class ResponderView : public QWidget, public qv::Responder {
public:
    explicit ResponderView(QWidget* parent = nullptr)
        : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    using qv::Responder::addActionHandler;
};

class ResponderController : public qv::ViewController {
public:
    using qv::Responder::addActionHandler;
};

class ResponderDocument : public qv::Document, public qv::Responder {
public:
    using qv::Responder::addActionHandler;
};

using RecordingView = Recording<ResponderView>;
using RecordingController = Recording<ResponderController>;
using RecordingDocument = Recording<ResponderDocument>;

} // namespace uitest
