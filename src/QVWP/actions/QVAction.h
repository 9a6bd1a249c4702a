#pragma once

// An action made from an action bundle: it converts or edits what it is given. Every query of the action
// registry makes fresh actions; an action is used once and dropped.
//
// Input and output cross as values, as the callers pass them:
//   importer  input: array of file path strings; output: array of {"NSTextStorage", "DocumentAttributes"}
//   exporter  input: array of {"NSTextStorage", "DocumentAttributes"}; parameters "newFileFolderPath",
//             "newFileName", "inputUTI", "outputUTI"; output: the written file's path
//   edit tool input: array of one {"NSTextStorage", "NSTextView", "RangeValue", "DocumentAttributes"}

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QVAction;
class QWidget;

inline const QString QVActionTextStorageKey = QStringLiteral("NSTextStorage");
inline const QString QVActionDocumentAttributesKey = QStringLiteral("DocumentAttributes");
inline const QString QVActionTextViewKey = QStringLiteral("NSTextView");
inline const QString QVActionRangeKey = QStringLiteral("RangeValue");

// The description of an action: who it is, what it takes and gives, and how to make one.
class QVActionBundle : public qv::Object {
public:
    using Factory = std::function<qv::RefPtr<QVAction>(const QVActionBundle& bundle, qv::Error* error)>;

    QString bundleIdentifier;
    QString name; // shown as the title of the action's sheet
    QString vendorTitle; // shown in lists when set
    QString summary; // one line on what the action does, for hosts that list actions
    QString path; // the bundle's folder; empty for the program's built-in actions
    QStringList acceptedTypes;
    QStringList providedTypes;
    qv::ValueDictionary defaultParameters;
    // The options a host may set, each {"key", "type" ("integer", "boolean", "string", "path" or "json"),
    // "summary", and for a choice "values": [{"value", "title"}]}.
    qv::ValueArray options;
    QString principalClassName;
    Factory principalClass; // none: no action can be made from the bundle

    QString className() const override { return QStringLiteral("QVActionBundle"); }
};

class QVAction : public qv::Object {
public:
    explicit QVAction(qv::Ref<QVActionBundle> bundle)
        : m_bundle(std::move(bundle)), m_parameters(m_bundle->defaultParameters) { }

    const QVActionBundle& bundle() const { return *m_bundle; }
    qv::ValueDictionary& parameters() { return m_parameters; }
    const qv::ValueDictionary& parameters() const { return m_parameters; }
    // The title shown in lists: the vendor title, else the action's name.
    QString title() const { return m_bundle->vendorTitle.isEmpty() ? m_bundle->name : m_bundle->vendorTitle; }

    // Sets one option ("quoteMode", "formatIndex" ...) as a host's options view or command line gives it;
    // the base keeps it in the parameters. Actions whose options do more than that override it.
    virtual void setOption(const QString& key, const qv::Value& value) { m_parameters.insert(key, value); }

    // Runs the action; no value (and `error` set) when it fails.
    virtual std::optional<qv::Value> runWithInput(const qv::Value& input, qv::Error* error) = 0;

    // The options view of an edit tool, shown in its sheet; none runs the tool at once. The action owns it.
    virtual QWidget* view() { return nullptr; }
    // Preparing for the sheet: the action was opened, learns its host (which offers "parameters"), and
    // gets ready to show its options.
    virtual void opened() { }
    virtual void setWorkflowController(qv::Object* controller) { }
    virtual void prepareForAssistant() { }

    QString className() const override { return QStringLiteral("QVAction"); }

private:
    qv::Ref<QVActionBundle> m_bundle;
    qv::ValueDictionary m_parameters;
};
