#pragma once

// The values a template shows: the content of a path evaluated against a path context, observable as
// "arrangedObjects" (unsorted and unfiltered; observers hear every replacement of the content). This
// class evaluates nothing; `QVKeyPathController` reads key paths.

#include "QVAppKit/editors/sheets/QVPathContext.h"

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyValueObserving.h"

#include <optional>

class QVPathController : public qv::Object {
public:
    struct Key {
        static inline const QString arrangedObjects = QStringLiteral("arrangedObjects");
    };

    QString className() const override { return QStringLiteral("QVPathController"); }
    const qv::KeyTable& keyTable() const override;

    const qv::ValueArray& arrangedObjects() const { return m_content; }

    const std::optional<QString>& path() const { return m_path; }
    // Stores the path (none unbinds it) and processes it.
    void setPath(const std::optional<QString>& path);
    const QVPathContext& pathContext() const { return m_pathContext; }
    bool hasPathContext() const { return m_hasPathContext; }
    // Stores the context and processes the path against it.
    void setPathContext(const QVPathContext& context);

    // "current" is the context object; any other name the context's variable (null when missing).
    qv::Value valueForVariable(const QString& name) const;

    virtual void processPath() { }
    // Abstract: "Subclass responsibility".
    virtual qv::ValueArray pathValue() const;
    virtual void setPathValue(const qv::Value& value);

protected:
    void setContent(qv::ValueArray content);

private:
    std::optional<QString> m_path;
    QVPathContext m_pathContext;
    bool m_hasPathContext { false };
    qv::ValueArray m_content;
};
