// libFuzzer target for opening a project: the input is a project's story ("story.rdf") and, after a line
// "<!--text-->", one of its texts ("notes/crafted.xml", an item of the story when the story names it).
// Both go into a project folder with the usual manifest, which is packed and opened as a writer opens a
// project file; what opens is walked as the windows walk it (every item of the story, every text's styles
// up their parents and its outline entries) and saved again. Errors are expected outcomes; a crash,
// sanitizer report, leak or hang is a finding.

#include "FuzzSupport.h"

#include "QuorvelApp/model/document/ProjectTextObjects.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QuorvelApp/shell/app/ApplicationServices.h"

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include <QApplication>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QTemporaryDir* workspace = nullptr;

const QByteArray TextMark = "\n<!--text-->\n";

const QByteArray Manifest = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<rdf:RDF xmlns:qv=\"http://www.quorvel.com/rdf/2.0/quorvel#\" xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                            "<rdf:Description rdf:about=\"\"><qv:documentVersion>2.0</qv:documentVersion>"
                            "<qv:minimumCompatibleDocumentVersion>2.0</qv:minimumCompatibleDocumentVersion>"
                            "<qv:model rdf:resource=\"story.rdf\"/></rdf:Description>\n</rdf:RDF>\n";

// Each text's styles up their parents (a parent chain may be as long as the styles, never longer) and its
// outline entries.
void walkText(QXStyledTextObject& text)
{
    if (QVStylesheet* sheet = text.stylesheet()) {
        const qsizetype bound = sheet->styles().size();
        for (const auto& style : sheet->styles()) {
            qsizetype steps = 0;
            for (const QVStyle* above = style.ptr(); above; above = above->parentStyle().get()) {
                if (++steps > bound + 1)
                    std::abort(); // a parent cycle survived the read
            }
        }
    }
    if (const auto& outline = text.outlineController()) {
        for (const auto& entry : outline->outlineItems())
            (void)entry->title().size();
    }
}

// Every item below the top containers, once each, depth first with an explicit stack; every text opened.
// An item may have several places (it is walked at the first), but no container may hold itself: one met
// again while it is still on the walk's path is a cycle the read let through.
void walkItems(QuorvelDocument& document)
{
    const auto model = document.model();
    if (!model)
        return;
    struct Level {
        qv::Ref<RDFResource> item;
        qsizetype next;
    };
    QList<Level> path;
    QSet<const RDFResource*> onPath;
    QSet<const RDFResource*> met;
    const auto enter = [&](const qv::Ref<RDFResource>& item) {
        met.insert(item.ptr());
        onPath.insert(item.ptr());
        if (dynamic_cast<RDFNote*>(item.ptr())) {
            if (qv::RefPtr<QXStyledTextObject> text = document.textObjects().styledTextObjectForURL(item->URL()))
                walkText(*text);
        }
        path.append({ item, 0 });
    };
    for (const char* top : { "urn:quorvel:projectItems", "urn:quorvel:trash" }) {
        qv::RefPtr<RDFResource> container = model->findResource(QString::fromLatin1(top));
        if (!container || met.contains(container.get()))
            continue;
        enter(qv::Ref<RDFResource>(*container));
        while (!path.isEmpty()) {
            Level& level = path.last();
            if (level.next == level.item->items().size()) {
                onPath.remove(level.item.ptr());
                path.removeLast();
                continue;
            }
            const qv::Ref<RDFResource> child = level.item->items()[level.next++];
            if (onPath.contains(child.ptr()))
                std::abort(); // a container holds itself: the read let a cycle through
            if (!met.contains(child.ptr()))
                enter(child);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    workspace = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/quorvel-open-fuzz-XXXXXX"));
    if (!workspace->isValid())
        std::abort();
    // Working copies and settings stay in the fuzzer's own folder.
    for (const char* variable : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
        qputenv(variable, workspace->filePath(QString::fromLatin1(variable)).toUtf8());
    static QApplication* application = new QApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    const qsizetype mark = input.indexOf(TextMark);
    const QString folder = workspace->filePath(QStringLiteral("project"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/notes"));
    fuzzsupport::writeFile(folder + QStringLiteral("/contents.rdf"), Manifest);
    fuzzsupport::writeFile(folder + QStringLiteral("/story.rdf"), mark < 0 ? input : input.left(mark));
    if (mark >= 0)
        fuzzsupport::writeFile(folder + QStringLiteral("/notes/crafted.xml"), input.mid(mark + TextMark.size()));
    const QString packed = workspace->filePath(QStringLiteral("input.quorv"));
    QFile::remove(packed);
    qv::Error error;
    if (!QVWPAdditions::zipItemAtPath(folder, packed, &error))
        std::abort();

    {
        auto document = qv::make<QuorvelDocument>(std::make_shared<ApplicationServices>());
        if (document->initWithContentsOfURL(QUrl::fromLocalFile(packed), QVProjectDocumentType, &error)) {
            walkItems(*document);
            // What opened saves, and the save opens again.
            const QUrl saved = QUrl::fromLocalFile(workspace->filePath(QStringLiteral("saved.quorv")));
            std::optional<qv::Error> failure;
            document->saveToURL(saved, QVProjectDocumentType, qv::SaveOperationType::SaveTo, [&](const std::optional<qv::Error>& result) { failure = result; });
            document->waitForPendingSave();
            if (!failure) {
                auto again = qv::make<QuorvelDocument>(std::make_shared<ApplicationServices>());
                if (!again->initWithContentsOfURL(saved, QVProjectDocumentType, &error))
                    std::abort(); // a save that does not open again loses the writer's work
                again->close();
            }
            QFile::remove(saved.toLocalFile());
        }
        document->close();
    }
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    return 0;
}
