#pragma once

// Lists and describes the registry's actions, checks a chain and its options, and runs the chain over
// one file: the file's path goes in, the paths written (or a line on the texts read) come out, or the
// reason the file failed. Every file gets fresh actions, as the registry makes them.

#include "ActionCommandLine.h"

#include "QVWP/actions/QVAction.h"

#include <QTextStream>

class QVActionRegistry;

class ActionRunner {
public:
    explicit ActionRunner(QVActionRegistry& registry);

    void list(QTextStream& out);
    // False when no action has that identifier.
    bool describe(const QString& identifier, QTextStream& out);

    // What is wrong with the chain's actions or options; empty when it can run.
    QString check(const ActionCommandLine& line);

    // Whether the chain writes a file per input (it ends with an exporter, or --output or --to adds one).
    bool writesFiles(const ActionCommandLine& line);

    struct Outcome {
        QStringList outputs; // paths written
        QStringList notes; // what a chain that writes nothing read
        QString error; // empty when the file was converted
    };
    Outcome run(const ActionCommandLine& line, const QString& path);

private:
    qv::RefPtr<QVActionBundle> bundle(const QString& identifier);
    static QString checkOption(const QVActionBundle& bundle, const QString& key, const QString& text, qv::Value* value);
    qv::RefPtr<QVAction> makeAction(const ActionStep& step, QString* error);
    QString prepareExporter(QVAction& action, const ActionCommandLine& line, const QString& path, const QString& type);

    QVActionRegistry& m_registry;
};
