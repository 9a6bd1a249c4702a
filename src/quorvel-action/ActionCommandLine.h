#pragma once

// The command line of quorvel-action, read into what to do:
//   quorvel-action --help
//   quorvel-action list
//   quorvel-action describe ID
//   quorvel-action run ID [--option KEY=VALUE]... [--then ID [--option KEY=VALUE]...]... FILES...
//                  [--output DIR] [--to EXTENSION] [--overwrite] [--jobs N]
// An ID is a bundle identifier or its last part ("FountainImporter"). Options belong to the action
// before them. Reading checks only the form; the actions and their options are checked against the
// registry by the runner.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct ActionStep {
    QString identifier;
    QList<QPair<QString, QString>> options; // key, value as written
};

struct ActionCommandLine {
    enum class Command { Help,
        List,
        Describe,
        Run };
    Command command { Command::Help };
    QList<ActionStep> steps; // Describe: one step; Run: the chain
    QStringList files;
    QString outputFolder;
    QString targetExtension;
    bool overwrite { false };
    int jobs { 0 }; // 0: as many as the machine has cores
    bool worker { false }; // a batch of a parallel run, started by quorvel-action itself
    // The arguments without the files, to start workers with.
    QStringList argumentsWithoutFiles;

    // The command line read from the arguments (without the program name); `error` says what is wrong
    // when it cannot be read.
    static ActionCommandLine parse(const QStringList& arguments, QString* error);
};

// The text of --help.
QString actionUsage();
