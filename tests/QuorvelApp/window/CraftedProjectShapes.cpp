/*
 * Builds large synthetic projects by text concatenation: `craft` reads the unpacked project's
 * story, gathers RDF/XML descriptions for the chosen shape, and splices them in before the story's
 * end tag. Shapes that live in a text also get a file of their own, written before the story that
 * refers to it. `StoryFile` keeps the bytes and the top item count between its read and its write,
 * so the read has to come first. Failures travel back as false, with the reason in the caller's
 * string.
 */
#include "CraftedProjectShapes.h"

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <functional>

namespace craftedshapes {

namespace {

const QByteArray ProjectItems = "urn:quorvel:projectItems";
// Serves both as the text file's path under the project folder and as the relative `rdf:about`
// that names it in the story, so one constant keeps the two in step.
const QByteArray CraftedText = "notes/crafted.xml";
const QByteArray Integer = "http://www.w3.org/2001/XMLSchema#integer";
const QByteArray Boolean = "http://www.w3.org/2001/XMLSchema#boolean";

QByteArray number(int n)
{
    return QByteArray::number(n);
}

// Descriptions added to the end of a story, in RDF/XML.
class StoryAdditions {
public:
    // Reserves a rough 160 bytes per item to limit regrowth; longer text still fits. The cast
    // comes before the multiplication so that a large count is not multiplied as an int.
    explicit StoryAdditions(int count) { m_text.reserve(qsizetype(count) * 160); }

    // A folder titled `title`, holding `items` in that order.
    void folder(const QByteArray& uri, const QByteArray& title, std::initializer_list<QByteArray> items = {}, bool category = false)
    {
        // URI and title go in as they are, with no XML escaping, so callers pass text that is
        // already valid in an attribute and in element content.
        m_text += "<rdf:Seq rdf:about=\"" + uri + "\"><qv:title>" + title + "</qv:title>";
        if (category)
            m_text += "<qv:isCategory rdf:datatype=\"" + Boolean + "\">true</qv:isCategory>";
        // Raised before each use, so the first item becomes `rdf:_1`: RDF numbers container
        // members from 1.
        int place = 0;
        for (const QByteArray& item : items)
            member(++place, item);
        m_text += "</rdf:Seq>\n";
    }
    // The members of a container described elsewhere, from `first` on.
    void members(const QByteArray& container, int first, int count, const std::function<QByteArray(int)>& uri)
    {
        // An `rdf:Description` about a URI adds statements to that resource wherever else it is
        // described, so a container can gain members without its own element being touched. Places
        // start at `first` while `uri` gets an index from 0: first 4 and count 2 give `rdf:_4`
        // from uri(0) and `rdf:_5` from uri(1).
        m_text += "<rdf:Description rdf:about=\"" + container + "\">";
        for (int n = 0; n < count; ++n)
            member(first + n, uri(n));
        m_text += "</rdf:Description>\n";
    }
    void text(const QByteArray& uri, const QByteArray& title)
    {
        m_text += "<qv:Note rdf:about=\"" + uri + "\"><qv:title>" + title + "</qv:title><qv:showOutline rdf:datatype=\"" + Boolean
            + "\">true</qv:showOutline></qv:Note>\n";
    }
    // `type` becomes the element name in both tags, and `more` is raw XML placed after the title,
    // for properties that only some types carry.
    void typed(const QByteArray& type, const QByteArray& uri, const QByteArray& title, const QByteArray& more = {})
    {
        m_text += "<qv:" + type + " rdf:about=\"" + uri + "\"><qv:title>" + title + "</qv:title>" + more + "</qv:" + type + ">\n";
    }
    const QByteArray& text() const { return m_text; }

private:
    void member(int place, const QByteArray& uri) { m_text += "<rdf:_" + number(place) + " rdf:resource=\"" + uri + "\"/>"; }

    QByteArray m_text;
};

// The story of the unpacked project, read and written whole.
class StoryFile {
public:
    // Only works out the path; nothing is opened until `read`.
    explicit StoryFile(const QString& folder)
        : m_path(QDir(folder).filePath(QStringLiteral("story.rdf")))
    {
    }

    bool read(QString* failure)
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            *failure = QStringLiteral("cannot read ") + m_path;
            return false;
        }
        m_text = file.readAll();
        // The model is made only to count the top items and is dropped on return. Additions are
        // spliced into the raw bytes instead, so the rest of the story stays byte for byte as it
        // was.
        auto model = RDFModel::create(QUrl::fromLocalFile(m_path), {});
        if (!model) {
            *failure = QStringLiteral("cannot read the story: ") + model.error().localizedDescription();
            return false;
        }
        qv::RefPtr<RDFResource> root = (*model)->findResource(QString::fromLatin1(ProjectItems));
        // A story without the project's root resource counts as 0 items, which makes the added one
        // `rdf:_1`.
        m_topItems = root ? int(root->itemCount()) : 0;
        return true;
    }
    // Adds the descriptions, with `top` as the last of the project's top items.
    bool write(const StoryAdditions& additions, const QByteArray& top, QString* failure)
    {
        // The root's new member is built apart because `additions` is const here. With 3 top items
        // already there, the crafted one is written as `rdf:_4`.
        StoryAdditions root(1);
        root.members(ProjectItems, m_topItems + 1, 1, [&](int) { return top; });
        // Searches from the end, so the closing tag is the one found. Before a successful `read`
        // the text is empty, and this gives -1 and the failure below.
        const qsizetype end = m_text.lastIndexOf("</rdf:RDF>");
        if (end < 0) {
            *failure = QStringLiteral("the story has no end tag");
            return false;
        }
        // The additions use the prefixes the story declares on its root.
        if (!m_text.contains("xmlns:qv=\"http://www.quorvel.com/rdf/2.0/quorvel#\"")) {
            *failure = QStringLiteral("the story does not declare the qv prefix");
            return false;
        }
        // Whatever follows the insertion point, the end tag included, is kept. `m_text` and
        // `m_topItems` are not updated afterwards, so a second `write` without a new `read` would
        // replace the first one's additions rather than add to them.
        const QByteArray text = m_text.left(end) + additions.text() + root.text() + m_text.mid(end);
        if (const auto written = qv::AtomicFile::write(m_path, text); !written) {
            *failure = QStringLiteral("cannot write ") + m_path;
            return false;
        }
        return true;
    }

private:
    QString m_path;
    QByteArray m_text;
    int m_topItems = 0;
};

// A text in the program's own file format with the named styles and the body given.
QByteArray textFile(const QByteArray& styles, const QByteArray& body)
{
    // `styles` lands inside `office:styles` after the fixed "Chapter" style, which the crafted
    // headings name, and `body` inside `office:text`. Both are inserted unescaped and may use only
    // the prefixes declared here.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
           "office:version=\"1.0\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
           "<office:styles>\n"
           "<style:style style:name=\"Chapter\" style:display-name=\"Chapter\" style:family=\"paragraph\" style:default-outline-level=\"1\">"
           "<style:text-properties fo:font-size=\"18pt\" fo:font-weight=\"bold\"/></style:style>\n"
        + styles + "</office:styles>\n<office:body><office:text>\n" + body + "</office:text></office:body></office:document>\n";
}

// Paragraph styles "Style 0" … ; with `chained`, each takes the one before as its parent.
QByteArray stylesOf(int count, bool chained)
{
    QByteArray styles;
    styles.reserve(qsizetype(count) * 120);
    for (int n = 0; n < count; ++n) {
        // OpenDocument writes a space in a style's internal name as `_20_`; the display name keeps
        // the real space. Paragraphs and parent links must use the encoded form.
        styles += "<style:style style:name=\"Style_20_" + number(n) + "\" style:display-name=\"Style " + number(n) + "\" style:family=\"paragraph\"";
        // The first style gets no parent, so the chain ends there: with 3 styles, 2 takes 1 and 1
        // takes 0.
        if (chained && n > 0)
            styles += " style:parent-style-name=\"Style_20_" + number(n - 1) + "\"";
        // Sizes cycle from 10 to 17 points, so neighbouring styles differ: style 7 has 17pt, style
        // 8 has 10pt again.
        styles += "><style:text-properties fo:font-size=\"" + number(10 + n % 8) + "pt\"/></style:style>\n";
    }
    return styles;
}

QByteArray paragraph(const QByteArray& style, const QByteArray& words)
{
    return "<text:p text:style-name=\"" + style + "\">" + words + "</text:p>\n";
}

bool writeText(const QString& folder, const QByteArray& contents, QString* failure)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(CraftedText));
    // The text sits in a subfolder that the project may not have yet. The result is not checked
    // here; if the folder cannot be made, the write below fails and reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!qv::AtomicFile::write(path, contents)) {
        *failure = QStringLiteral("cannot write ") + path;
        return false;
    }
    return true;
}

} // namespace

// `craft` uses this as the title of the top item it writes, except for the folder chain, whose
// titles are built from a number. "Deep 0" therefore has to match that pattern by hand.
QString focusTitle(Shape shape)
{
    switch (shape) {
    case Shape::FolderChain:
        return QStringLiteral("Deep 0");
    case Shape::FolderFan:
        return QStringLiteral("Drawer");
    case Shape::StylesFan:
    case Shape::ParentStyleChain:
    case Shape::HeadingsFan:
        return QStringLiteral("Draft");
    case Shape::CardsFan:
        return QStringLiteral("Cast of Dozens");
    case Shape::SheetPointsFan:
        return QStringLiteral("Mara Voss");
    }
    // Reached only for a value outside the enum. Having no `default` lets a compiler that checks
    // switches warn when a new shape is left out.
    return {};
}

// A failed read returns before anything is written. A failure while writing the story can leave
// the crafted text file behind in the folder, as that one is written first.
bool craft(const QString& folder, Shape shape, int count, QString* failure)
{
    StoryFile story(folder);
    if (!story.read(failure))
        return false;
    StoryAdditions additions(count);
    const QByteArray title = focusTitle(shape).toUtf8();
    QByteArray top;
    switch (shape) {
    case Shape::FolderChain:
        // Written flat: each folder's description names the next as its one item.
        for (int n = 0; n < count; ++n) {
            // With a count of 3, chain-0 holds chain-1, chain-1 holds chain-2, and chain-2 is
            // written without items, which ends the chain.
            const QByteArray uri = "urn:quorvel:seq:chain-" + number(n);
            if (n + 1 < count)
                additions.folder(uri, "Deep " + number(n), { "urn:quorvel:seq:chain-" + number(n + 1) });
            else
                additions.folder(uri, "Deep " + number(n));
        }
        top = "urn:quorvel:seq:chain-0";
        break;
    case Shape::FolderFan:
        top = "urn:quorvel:seq:drawer";
        additions.folder(top, title);
        // The drawer was described empty just above; its members come in a second description, and
        // the folders they name are described after that. RDF statements carry no order, so a
        // member may be named before it is described.
        additions.members(top, 1, count, [](int n) { return "urn:quorvel:seq:fan-" + number(n); });
        for (int n = 0; n < count; ++n)
            additions.folder("urn:quorvel:seq:fan-" + number(n), "Folder " + number(n));
        break;
    case Shape::StylesFan:
    case Shape::ParentStyleChain: {
        top = CraftedText;
        additions.text(top, title);
        // The first paragraph uses the last style, so in the chained shape resolving it means
        // going through every parent: a count of 1000 puts 999 ancestors above it.
        const QByteArray last = "Style_20_" + number(count - 1);
        if (!writeText(folder, textFile(stylesOf(count, shape == Shape::ParentStyleChain), paragraph(last, "Dawn broke over the harbour.") + paragraph("Style_20_0", "The boats slept.")), failure))
            return false;
        break;
    }
    case Shape::HeadingsFan: {
        top = CraftedText;
        additions.text(top, title);
        // Each outline entry's URI is the text's path plus a fragment equal to the heading's
        // `text:id` in the body: `#h0` goes with id `h0`. Entry and heading also share the title
        // "Day 0", so the loop below has to change both together.
        additions.members(top, 1, count, [](int n) { return CraftedText + "#h" + number(n); });
        QByteArray body;
        body.reserve(qsizetype(count) * 100);
        for (int n = 0; n < count; ++n) {
            additions.folder(CraftedText + "#h" + number(n), "Day " + number(n));
            body += "<text:h text:style-name=\"Chapter\" text:outline-level=\"1\" text:id=\"h" + number(n) + "\">Day " + number(n) + "</text:h>\n";
        }
        if (!writeText(folder, textFile({}, body), failure))
            return false;
        break;
    }
    case Shape::CardsFan:
        top = "urn:quorvel:seq:cast-of-dozens";
        // The last argument marks the folder as a category; its cards follow as members of the
        // same container.
        additions.folder(top, title, {}, true);
        additions.members(top, 1, count, [](int n) { return "urn:quorvel:character:card-" + number(n); });
        for (int n = 0; n < count; ++n)
            additions.typed("Character", "urn:quorvel:character:card-" + number(n), "Dancer " + number(n), "<qv:summary>Waits by the door.</qv:summary>");
        break;
    case Shape::SheetPointsFan: {
        top = "urn:quorvel:character:mara";
        // The points hang on the character as repeated `qv:characterPoint` properties, not
        // numbered members, so their place comes from the `qv:order` written with each point.
        QByteArray points;
        points.reserve(qsizetype(count) * 80);
        // Listed last to first: the sheet puts them in their stored order.
        for (int n = count - 1; n >= 0; --n)
            points += "<qv:characterPoint rdf:resource=\"urn:quorvel:characterpoint:" + number(n) + "\"/>";
        additions.typed("Character", top, title, points);
        for (int n = 0; n < count; ++n)
            additions.typed("CharacterPoint", "urn:quorvel:characterpoint:" + number(n), "Deed " + number(n),
                "<qv:order rdf:datatype=\"" + Integer + "\">" + number(n) + "</qv:order>");
        break;
    }
    }
    // `top` is by now the URI of the shape's outermost item, and this links it in as the project's
    // last top item.
    return story.write(additions, top, failure);
}

} // namespace craftedshapes
