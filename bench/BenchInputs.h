#pragma once

// What the converter benchmarks share: the generated novel they read and write, and the runner of the
// outside programs (pandoc, node, soffice) whose times are their floors.

#include "QVWP/converters/epub/GeneratedNovel.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <optional>
#include <utility>

namespace qvbench {

// The novel: 150,000 words in chapters ("Heading 1") of scenes ("Heading 2") of body paragraphs, a picture
// every five chapters, and in every body paragraph one italic and one bold word. The same every run.
inline const GeneratedNovel& novel()
{
    static const GeneratedNovel made = [] {
        GeneratedNovel novel = GeneratedNovel::make(150000);
        const qv::ValueDictionary body = novel.builder.attributes("Body Text");
        const qv::ValueDictionary emphasis[] = { StyledTextBuilder::withTrait(body, qv::FontTrait::Italic), StyledTextBuilder::withTrait(body, qv::FontTrait::Bold) };
        const QString text = novel.builder.text->string();
        for (qint64 start = 0; start < text.size();) {
            const qint64 end = text.indexOf(u'\n', start) < 0 ? text.size() : text.indexOf(u'\n', start);
            // Headings and pictures are short; a body paragraph has six sentences. Its fourth and
            // fourteenth words are marked.
            qint64 word = start;
            for (int count = 0, marked = 0; end - start > 200 && count < 14; ++count) {
                const qint64 wordEnd = text.indexOf(u' ', word);
                if (count == 3 || count == 13)
                    novel.builder.text->addAttributes(emphasis[marked++], qv::Range(word, wordEnd - word));
                word = wordEnd + 1;
            }
            start = end + 1;
        }
        return novel;
    }();
    return made;
}

// The path of an installed program, or none (and the case ended in an error, saying scripts/setup installs
// it) when it is missing.
inline std::optional<QString> requireTool(benchmark::State& state, const QString& name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        state.SkipWithError((name + QStringLiteral(" is not installed (scripts/setup installs it)")).toUtf8().constData());
        return std::nullopt;
    }
    return path;
}

// How an outside program's run went: its standard output, or why it failed (it failed to start, exited
// with an error, or outlived the timeout and was killed); `rejected` when it ran and exited with an error.
struct ToolRun {
    std::optional<QByteArray> output;
    QString failure;
    bool rejected = false;
};

inline ToolRun runToolOnce(const QString& program, const QStringList& arguments, int timeoutSeconds = 600)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForStarted(30000) && process.waitForFinished(timeoutSeconds * 1000);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    const QString name = program.section(u'/', -1);
    if (!finished)
        return { std::nullopt, name + QStringLiteral(" did not finish in time") };
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return { std::nullopt, name + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError().left(300)), process.exitStatus() == QProcess::NormalExit };
    return { process.readAllStandardOutput(), QString() };
}

// Runs an outside program to its end and gives its standard output. One that fails to start, exits
// with an error or outlives the timeout (it is then killed) ends the case in an error, saying so (a failed run).
inline std::optional<QByteArray> runTool(benchmark::State& state, const QString& program, const QStringList& arguments, int timeoutSeconds = 600)
{
    ToolRun run = runToolOnce(program, arguments, timeoutSeconds);
    if (!run.output)
        state.SkipWithError(run.failure.toUtf8().constData());
    return std::move(run.output);
}

} // namespace qvbench
