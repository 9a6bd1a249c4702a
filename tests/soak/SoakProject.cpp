/*
 * Turns generated text into a saved project: the novel is cut at its chapter headings into one
 * text file per chapter, sheets are added beside it, and the document is saved and closed.
 * NovelMaker puts folders and sheets into the document's story model and hands the chapter texts
 * to addTextFile. The counts in `made` grow as items are added, while its file and words are set
 * after the save succeeds, so a failure can leave partial counts.
 */
#include "SoakProject.h"

#include "ProjectMaking.h"

#include "../QVWP/converters/epub/GeneratedNovel.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

namespace soak {

namespace {

constexpr int ChaptersPerPart = 10;
const QString BooleanType = QStringLiteral("http://www.w3.org/2001/XMLSchema#boolean");

// The novel's chapters: where each starts in its text, and the text's end last.
QList<qint64> chapterStarts(const QString& novel)
{
    QList<qint64> starts;
    // The search finds the line break before a heading, so the chapter starts one character later:
    // a match at 500 gives the start 501, where the next search begins. When no heading is left
    // indexOf gives -1, which ends the loop.
    for (qint64 at = 0; at >= 0 && at < novel.size(); at = novel.indexOf(QStringLiteral("\nChapter "), at)) {
        starts.append(at == 0 ? 0 : at + 1);
        at += 1;
    }
    // For n chapters the list has n + 1 entries; an empty novel gives just one, and manuscript
    // then makes no chapter.
    starts.append(novel.size());
    return starts;
}

class NovelMaker {
public:
    explicit NovelMaker(QuorvelDocument& document)
        : m_document(document)
        , m_model(*document.model())
        , m_root(*m_model.createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass))
    {
    }

    RDFResource& folder(RDFResource& container, const QString& title, const QString& uri = {}, bool category = false)
    {
        qv::Ref<RDFResource> made = m_model.createResource(uri.isEmpty() ? RDFResource::uniqueIDForType(RDFSeqClass) : uri, RDFSeqClass);
        made->setTitle(title);
        if (category)
            made->addValue(*m_model.createLiteral(QStringLiteral("true"), {}, BooleanType), QVIsCategoryProperty);
        // A category already in its container is not added twice. The check compares addresses, so
        // it works only when createResource returns the object already held for that URI.
        if (!holds(container, *made))
            container.addItem(made);
        return *made;
    }
    RDFResource& root() { return m_root; }

    bool manuscript(const GeneratedNovel& novel, SoakProject& made)
    {
        RDFResource& manuscript = folder(m_root, QStringLiteral("Manuscript"), QStringLiteral("urn:quorvel:manuscripts"), true);
        const qv::AttributedString& text = *novel.builder.text;
        const QList<qint64> starts = chapterStarts(text.string());
        RDFResource* part = nullptr;
        for (qsizetype chapter = 0; chapter + 1 < starts.size(); ++chapter) {
            // Chapter index 0 opens Part 1 and index 10 opens Part 2, so `part` is set before its
            // first use.
            if (chapter % ChaptersPerPart == 0)
                part = &folder(manuscript, QStringLiteral("Part %1").arg(chapter / ChaptersPerPart + 1));
            // A text file ends with its last paragraph: the line break before the next chapter stays out.
            const qint64 end = starts[chapter + 1] - (chapter + 2 < starts.size() ? 1 : 0);
            // Range takes a start and a length: with starts 0 and 501, the first chapter is 500
            // characters long and leaves out the break at 500.
            const qv::Ref<qv::AttributedString> chapterText = text.attributedSubstringFromRange(qv::Range(starts[chapter], end - starts[chapter]));
            // addChapters later selects rows in the book's chooser by these titles.
            const QString title = QStringLiteral("Chapter %1").arg(chapter + 1);
            if (!qvbench::addTextFile(m_document, *part, QStringLiteral("chapter-%1.xml").arg(chapter + 1), title, chapterText.ptr(), novel.builder.sheet))
                return false;
            ++made.texts;
        }
        return true;
    }

    // `count` sheets of the type in the category, titled "<kind> n", with a summary and an age.
    void sheets(const QString& category, const QString& categoryTitle, const QString& type, const QString& kind, int count, SoakProject& made)
    {
        RDFResource& container = folder(m_root, categoryTitle, category, true);
        for (int n = 1; n <= count; ++n) {
            qv::Ref<RDFResource> sheet = m_model.createResource(RDFResource::uniqueIDForType(type), type);
            sheet->setTitle(QStringLiteral("%1 %2").arg(kind).arg(n));
            // SheetValueDroppingSave needs a character with a summary, or its planted fault drops
            // nothing.
            sheet->addValue(*m_model.createLiteral(QStringLiteral("What %1 %2 wants, and what stands in the way.").arg(kind.toLower()).arg(n)), QVSummaryProperty);
            sheet->addValue(*m_model.createLiteral(QString::number(20 + n)), QuorvelNamespace + QStringLiteral("age"));
            container.addItem(sheet);
            ++made.sheets;
        }
    }

private:
    // A blank project may come with some categories already in place.
    static bool holds(const RDFResource& container, const RDFResource& item)
    {
        for (const qv::Ref<RDFResource>& held : container.items()) {
            if (held.ptr() == &item)
                return true;
        }
        return false;
    }

    // The order matters: m_model is taken from the document, and m_root is created through
    // m_model.
    QuorvelDocument& m_document;
    RDFModel& m_model;
    RDFResource& m_root;
};

} // namespace

bool makeNovelProject(const QString& file, qint64 words, SoakProject& made, QString* failure)
{
    const GeneratedNovel novel = GeneratedNovel::make(words);
    qv::Ref<QuorvelDocument> document = qv::make<QuorvelDocument>();
    qv::Error error;
    if (!document->makeBlankProject(&error)) {
        *failure = QStringLiteral("no blank project: ") + error.localizedDescription();
        return false;
    }
    NovelMaker maker(*document);
    if (!maker.manuscript(novel, made)) {
        *failure = QStringLiteral("a chapter could not be written into the working copy");
        return false;
    }
    maker.sheets(QStringLiteral("urn:quorvel:cast"), QStringLiteral("Characters"), QVCharacterClass, QStringLiteral("Character"), 6, made);
    maker.sheets(QStringLiteral("urn:quorvel:settings"), QStringLiteral("Settings"), QVSettingClass, QStringLiteral("Setting"), 4, made);
    // The title must equal BoardFolderTitle, by which addBoardAndBook finds the row.
    maker.sheets(QStringLiteral("urn:quorvel:plot"), QStringLiteral("Plot"), QVPlotPointClass, QStringLiteral("Plot Point"), 4, made);
    if (!qvbench::saveAndClose(*document, file)) {
        *failure = QStringLiteral("the project could not be saved as ") + file;
        return false;
    }
    made.file = file;
    made.words = novel.words;
    return true;
}

} // namespace soak
