/*
 * Reduces an open project to plain strings and lists the differences between two such reductions.
 * ProjectSnapshot::of walks the RDF model, the notes' texts, the storyboard cards and the books'
 * files, and the helpers turn each into text that does not depend on where the working copy lies.
 * ProjectSnapshot::differences then compares two snapshots part by part and returns readable lines
 * up to a limit. Anything the helpers leave out of these strings, such as a font's family or size,
 * cannot show up as a difference.
 */
#include "ProjectSnapshot.h"

#include "QuorvelApp/model/document/ProjectViewStates.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/ViewStatesFile.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/editor/links/QVLinkManager.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVLinkSpan.h"
#include "QVWP/textobjects/QXMarkerIcon.h"

#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/RegularFile.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/TextStorage.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QUrl>

#include <algorithm>

namespace soak {

namespace {

// Writes URIs of the working copy relative to it, and every blank node alike.
class URIForm {
public:
    // The folder's URL is fully encoded and ends in a slash, so a neighbour such as "/tmp/work2"
    // is not taken for part of "/tmp/work". It is worked out once, so a form fits only the project
    // it was made from.
    explicit URIForm(const QuorvelDocument& project)
        : m_folderURL(QUrl::fromLocalFile(project.temporaryDirectory()).toString(QUrl::FullyEncoded) + u'/')
    {
    }
    QString operator()(const QString& uri) const
    {
        // Labels of blank nodes have no meaning outside their own graph, so comparing them would
        // report differences that are none.
        if (uri.startsWith(QStringLiteral("_:")))
            return QStringLiteral("_:blank");
        return uri.startsWith(m_folderURL) ? QStringLiteral("project:") + uri.mid(m_folderURL.size()) : uri;
    }
    // Values naming a file of the working copy (a picture's icon) by its URL.
    QString literal(QString value) const { return value.replace(m_folderURL, QStringLiteral("project:")); }

private:
    QString m_folderURL;
};

// Styles are compared by display name, since two openings of a project need not share style
// objects. A missing style gives an empty string, which runSignature leaves out.
QString styleName(const qv::Value& value)
{
    auto* style = value.object<QVStyle>();
    return style ? style->displayName() : QString();
}

// What the soak compares of the attributes of one run.
QString runSignature(const qv::ValueDictionary& attributes)
{
    QStringList parts;
    const auto add = [&](const QString& name, const QString& shown) {
        if (!shown.isEmpty())
            parts << name + u'=' + shown;
    };
    add(QStringLiteral("paragraph"), styleName(attributes.value(QVParagraphStyleAttributeName)));
    add(QStringLiteral("character"), styleName(attributes.value(QVTextStyleAttributeName)));
    // Only bold and italic are recorded: a bold italic font adds "font=bi", and a font with
    // neither trait adds nothing.
    if (auto* font = attributes.value(qv::FontAttributeName).object<qv::Font>()) {
        const quint64 traits = font->traits();
        add(QStringLiteral("font"), QString(traits & qv::FontTrait::Bold ? QStringLiteral("b") : QString()) + (traits & qv::FontTrait::Italic ? QStringLiteral("i") : QString()));
    }
    const qv::Value link = attributes.value(qv::LinkAttributeName);
    add(QStringLiteral("link"), link.toUrl().isEmpty() ? link.toString() : link.toUrl().toString());
    const qv::Value span = attributes.value(QVTextSpanAttributeName);
    // A link span is shown with its link; for another kind of span only its presence is noted.
    if (auto* linkSpan = span.object<QVLinkSpan>())
        add(QStringLiteral("linked"), QVLinkString(linkSpan->link()));
    else if (!span.isNull())
        parts << QStringLiteral("span");
    if (!attributes.value(qv::AttachmentAttributeName).isNull())
        parts << QStringLiteral("picture");
    if (!attributes.value(QXTextMarkerAttributeName).isNull())
        parts << QStringLiteral("marker");
    return parts.join(u';');
}

// The text's runs as "start-end signature", neighbours of the same signature joined.
QStringList runsOf(const qv::TextStorage& text)
{
    QStringList runs;
    QString open;
    qint64 openStart = 0;
    // Ranges 0-5 and 5-9 in bold followed by 9-12 without attributes give "0-9 font=b" and "9-12 "
    // with an empty signature. A run is written only when the signature changes, and its end is
    // exclusive.
    for (qint64 at = 0; at < text.length();) {
        qv::Range range;
        const QString signature = runSignature(text.attributesAtIndex(at, &range));
        if (signature != open) {
            if (at > 0)
                runs << QStringLiteral("%1-%2 %3").arg(openStart).arg(at).arg(open);
            open = signature;
            openStart = at;
        }
        // Moves to the end of the range just read, but by at least one character, so an empty
        // range cannot stall the loop.
        at = std::max(at + 1, range.location + range.length);
    }
    // The last run has no change after it to close it, so it is written here. An empty text has no
    // runs.
    if (text.length() > 0)
        runs << QStringLiteral("%1-%2 %3").arg(openStart).arg(text.length()).arg(open);
    return runs;
}

// Gives <uri> for a resource and "text" for a literal, followed by ^^ and the datatype if there is
// one. Quotes inside the text are not escaped, as the result is compared and shown but not parsed.
QString itemForm(const RDFItem& item, const URIForm& form)
{
    if (item.isResource())
        return u'<' + form(item.stringValue()) + u'>';
    auto* literal = dynamic_cast<const RDFLiteral*>(&item);
    QString shown = u'"' + form.literal(item.stringValue()) + u'"';
    if (literal && !literal->datatype().isEmpty())
        shown += QStringLiteral("^^") + literal->datatype();
    return shown;
}

// Every card state of every storyboard as "<storyboard> <card's state>", in the file's form (identifiers
// relative to the working copy).
QStringList boardCardsOf(QuorvelDocument& project)
{
    QStringList cards;
    const QUrl folder = QUrl::fromLocalFile(project.temporaryDirectory() + u'/');
    for (const qv::Value& state : ViewStatesFile::list(project.viewStateStore().viewStates(), folder)) {
        const qv::ValueDictionary dictionary = state.toDictionary();
        const QString board = dictionary.value(QStringLiteral("identifier")).toString();
        for (const qv::Value& card : dictionary.value(QStringLiteral("items")).toArray()) {
            // A card that cannot be serialised still gets a line, so its presence continues to
            // count.
            const qv::Result<QByteArray> json = qv::JSONSerialization::dataWithJSONObject(card);
            cards << board + u' ' + (json ? QString::fromUtf8(*json) : QStringLiteral("<not JSON>"));
        }
    }
    cards.sort();
    return cards;
}

// The books' files (their contents.json, texts and built PDFs), by path inside the working copy.
QMap<QString, QString> bookFilesOf(const QuorvelDocument& project)
{
    // 256 shifted left by 20 is 268435456 bytes, the bound passed to each read.
    constexpr qint64 Bound = qint64(256) << 20;
    QMap<QString, QString> files;
    const QString books = project.temporaryDirectory() + QStringLiteral("/books");
    QDirIterator walk(books, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const qv::Result<QByteArray> data = qv::RegularFile::read(path, Bound);
        // The key drops the folder and the slash after it: "<books>/a/contents.json" is stored as
        // "a/contents.json". Size and digest stand in for the contents, which keeps the snapshot
        // small even with large PDFs.
        files[path.mid(books.size() + 1)] = data ? QStringLiteral("%1 bytes, sha1 %2").arg(data->size()).arg(QString::fromLatin1(QCryptographicHash::hash(*data, QCryptographicHash::Sha1).toHex()))
                                                 : QStringLiteral("unreadable");
    }
    return files;
}

} // namespace

QString ProjectSnapshot::charactersWithoutMarkerIcons(const qv::AttributedString& shown)
{
    const QString characters = shown.string();
    QString kept;
    kept.reserve(characters.size());
    // The object replacement character also stands for other attachments, so both conditions must
    // hold before it is dropped. The index always refers to the original string, not to the
    // shorter one being built.
    for (qsizetype at = 0; at < characters.size(); ++at) {
        if (characters.at(at) != QChar::ObjectReplacementCharacter || !QXMarkerIcon::isMarkerIconAt(shown, at))
            kept.append(characters.at(at));
    }
    return kept;
}

QString ProjectSnapshot::firstDifference(const QString& before, const QString& after)
{
    // Stops at the end of the shorter string, so if one text merely continues the other, the
    // position is the shorter length.
    const auto mismatch = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
    const qsizetype at = mismatch.first - before.begin();
    // Shows up to 20 characters of context before the mismatch: one at 50 is quoted from 30, one
    // at 5 from 0.
    const qsizetype from = std::max<qsizetype>(0, at - 20);
    return QStringLiteral("at %1 (of %2, now %3): before \"%4\", after \"%5\"").arg(at).arg(before.size()).arg(after.size()).arg(before.mid(from, 60), after.mid(from, 60));
}

// Builds the key under which of() files a note's text. Fragment and query are removed first, so a
// link into a text finds the whole text.
QString ProjectSnapshot::textKey(const QuorvelDocument& project, const QUrl& url)
{
    return URIForm(project)(url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery).toString(QUrl::FullyEncoded));
}

ProjectSnapshot ProjectSnapshot::of(QuorvelDocument& project)
{
    ProjectSnapshot snapshot;
    const URIForm form(project);
    RDFModel& model = *project.model();
    for (const qv::Ref<RDFResource>& subject : model.subjects()) {
        for (const RDFStatement& statement : subject->statements())
            snapshot.statements << itemForm(*statement.subject, form) + u' ' + statement.predicate + u' ' + itemForm(*statement.object, form);
    }
    // differences() relies on std::set_difference, which needs sorted input; the order in which
    // the model yields its subjects also stops mattering.
    snapshot.statements.sort();
    for (const qv::Ref<RDFResource>& note : model.resourcesOfType(QVNoteClass)) {
        const QUrl url(note->stringValue());
        Text& text = snapshot.texts[form(note->stringValue())];
        qv::RefPtr<QXStyledTextObject> object = url.isLocalFile() ? project.textObjects().makeStyledTextObjectForURL(url) : nullptr;
        if (!object || !object->textStorage()) {
            // The entry already exists at this point, so a text that cannot be loaded is recorded
            // with this marker and differs from its loaded form.
            text.characters = QStringLiteral("<no text>");
            continue;
        }
        text.characters = object->textStorage()->string();
        text.runs = runsOf(*object->textStorage());
    }
    snapshot.boardCards = boardCardsOf(project);
    snapshot.bookFiles = bookFilesOf(project);
    return snapshot;
}

QStringList ProjectSnapshot::differences(const ProjectSnapshot& before, const ProjectSnapshot& after, int limit)
{
    QStringList found;
    // Lines beyond the limit are dropped, so the order of the checks decides what is reported:
    // texts first, then statements, cards and book files.
    const auto note = [&](const QString& line) {
        if (found.size() < limit)
            found << line;
    };
    // Each text gives at most one line. Runs are compared only when the characters agree, because
    // changed characters would shift the run positions as well.
    for (auto text = before.texts.begin(); text != before.texts.end(); ++text) {
        const auto again = after.texts.find(text.key());
        if (again == after.texts.end())
            note(QStringLiteral("text %1 is gone").arg(text.key()));
        else if (again->characters != text->characters)
            note(QStringLiteral("text %1 differs %2").arg(text.key(), firstDifference(text->characters, again->characters)));
        else if (again->runs != text->runs)
            note(QStringLiteral("text %1: runs differ %2").arg(text.key(), firstDifference(text->runs.join(u'|'), again->runs.join(u'|'))));
    }
    for (auto text = after.texts.begin(); text != after.texts.end(); ++text) {
        if (!before.texts.contains(text.key()))
            note(QStringLiteral("text %1 is new").arg(text.key()));
    }
    // Both lists must be sorted, and repeated lines are counted: from {a, a, b} to {a, b, c}, one
    // "a" is lost and "c" is gained. An altered line appears once as lost and once as gained.
    const auto compareSorted = [&](const QStringList& was, const QStringList& is, const QString& what) {
        QStringList lost;
        QStringList gained;
        std::set_difference(was.begin(), was.end(), is.begin(), is.end(), std::back_inserter(lost));
        std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::back_inserter(gained));
        for (const QString& line : lost)
            note(what + QStringLiteral(" lost: ") + line);
        for (const QString& line : gained)
            note(what + QStringLiteral(" gained: ") + line);
    };
    compareSorted(before.statements, after.statements, QStringLiteral("statement"));
    compareSorted(before.boardCards, after.boardCards, QStringLiteral("storyboard card"));
    // Joins path and digest into one line, so a rebuilt file is reported with both its old and its
    // new digest.
    const auto fileLines = [](const QMap<QString, QString>& files) {
        QStringList lines;
        for (auto file = files.begin(); file != files.end(); ++file)
            lines << file.key() + QStringLiteral(": ") + file.value();
        return lines;
    };
    compareSorted(fileLines(before.bookFiles), fileLines(after.bookFiles), QStringLiteral("book file"));
    return found;
}

} // namespace soak
