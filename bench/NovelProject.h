#pragma once

// The project the opening, quitting and memory benchmarks share: the generated novel (150,000 words,
// BenchInputs.h) as the one text file of a project made through the document and saved as a project
// file, in a private home (application-support folder and user defaults) so that nothing leaves it.

#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "platform/foundation/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include "BenchInputs.h"
#include "ProjectMaking.h"

#include <memory>

namespace qvbench {

struct NovelProject {
    QTemporaryDir home;
    QString file;
    qint64 words = 0;
};

// Made once per process; `file` is empty when the project could not be made.
inline NovelProject& novelProject()
{
    static const std::unique_ptr<NovelProject> made = [] {
        auto made = std::make_unique<NovelProject>();
        qputenv("XDG_DATA_HOME", made->home.path().toUtf8());
        qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(made->home.path() + QStringLiteral("/bench.defaults")));
        auto document = qv::make<QuorvelDocument>();
        qv::Error error;
        if (!document->makeBlankProject(&error))
            return made;
        const GeneratedNovel& text = novel();
        RDFResource& root = *document->model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
        if (!addTextFile(*document, root, QStringLiteral("novel.xml"), QStringLiteral("Novel"), text.builder.text.ptr(), text.builder.sheet))
            return made;
        const QString file = made->home.path() + QStringLiteral("/Novel.quorv");
        if (saveAndClose(*document, file)) {
            made->file = file;
            made->words = text.words;
        }
        return made;
    }();
    return *made;
}

// Whether the project is there; skips the benchmark, saying so, when it is not.
inline bool haveNovelProject(benchmark::State& state)
{
    if (novelProject().file.isEmpty() || !QFile::exists(novelProject().file)) {
        state.SkipWithError("the project could not be made");
        return false;
    }
    return true;
}

} // namespace qvbench
