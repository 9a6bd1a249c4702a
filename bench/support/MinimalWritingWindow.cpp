/*
 * Turns one project file into a plain Qt window with menus, a toolbar, an item tree and a text
 * editor. `open` unzips the story, reads its RDF into a table of nodes keyed by URI, takes the
 * first project item by position, unzips that item's file and hands its plain text to `build`.
 * `show` relies on the editor that `build` made, and checks spelling only once the window has its
 * size, because the check depends on the scroll position and viewport height. Nested input is
 * walked with explicit stacks or parent links, so deep nesting does not use up the call stack.
 */
#include "MinimalWritingWindow.h"

#include "QuorvelApp/window/main/QuorvelMainMenu.h"

#include "platform/ui/textview/SpellChecker.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>

#include <hunspell.hxx>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace qvbench {

namespace {

const char* const StoryEntry = "story.rdf";
const QString ProjectItemsURI = QStringLiteral("urn:quorvel:projectItems");
const xmlChar* const RDFNamespace = BAD_CAST "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const xmlChar* const ItemsNamespace = BAD_CAST "http://www.quorvel.com/rdf/2.0/quorvel#";
const xmlChar* const TextNamespace = BAD_CAST "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
const xmlChar* const OfficeNamespace = BAD_CAST "urn:oasis:names:tc:opendocument:xmlns:office:1.0";

// A project's files are a few megabytes; anything larger is no file of a project.
constexpr quint64 MostEntryBytes = 256 * 1024 * 1024;
// As deep as the program lets items nest.
constexpr int MostItemDepth = 20000;

// ---- The project file ----

// The unpacked bytes of one entry of the zip archive, none when it is not there or cannot be read.
std::optional<QByteArray> zipEntry(const QString& archive, const QByteArray& name)
{
    unzFile zip = unzOpen64(QFile::encodeName(archive).constData());
    if (!zip)
        return std::nullopt;
    std::optional<QByteArray> contents;
    unz_file_info64 info;
    // The order matters: the size comes from the archive itself, so it is held to the limit before
    // any memory is reserved, and that limit also keeps the casts to `int` and `unsigned` below in
    // range. Opening the entry comes last, so the close inside the block always has a matching
    // open. The 1 asks for a case-sensitive name match.
    if (unzLocateFile(zip, name.constData(), 1) == UNZ_OK && unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK
        && info.uncompressed_size <= MostEntryBytes && unzOpenCurrentFile(zip) == UNZ_OK) {
        QByteArray bytes(qsizetype(info.uncompressed_size), Qt::Uninitialized);
        // A short read or a negative error code differs from the expected size and leaves
        // `contents` unset, so the caller never gets partly filled bytes.
        if (unzReadCurrentFile(zip, bytes.data(), unsigned(bytes.size())) == int(bytes.size()))
            contents = std::move(bytes);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return contents;
}

// ---- The story: the items' titles and nesting ----

struct StoryNode {
    QString title;
    // Position comes first in the pair so that plain sorting orders members by position, and by
    // URI where positions are equal.
    std::vector<std::pair<int, QString>> members; // position, member's URI
};

// libxml2 returns an allocated copy of the attribute, which is freed here once converted. A
// missing attribute gives a null string, which callers detect with isEmpty().
QString rdfAttribute(const xmlNode* element, const char* name)
{
    xmlChar* value = xmlGetNsProp(element, BAD_CAST name, RDFNamespace);
    QString string = value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
    xmlFree(value);
    return string;
}

// Compares the namespace's URI, not its prefix, so a file may bind any prefix to it. An element
// without a namespace never matches.
bool isNamed(const xmlNode* node, const xmlChar* nameSpace, const char* name)
{
    return node->type == XML_ELEMENT_NODE && node->ns && xmlStrEqual(node->ns->href, nameSpace) && xmlStrEqual(node->name, BAD_CAST name);
}

// rdf:_n's n, or zero for any other element.
int membershipPosition(const xmlNode* element)
{
    if (!element->ns || !xmlStrEqual(element->ns->href, RDFNamespace) || element->name[0] != '_')
        return 0;
    // "_12" gives 12. A name such as "_x" fails to convert and gives 0, which the caller rejects
    // along with anything else not above zero.
    return QByteArray(reinterpret_cast<const char*>(element->name) + 1).toInt();
}

// Skips the whitespace and comments that may stand before the first element.
const xmlNode* firstElementChild(const xmlNode* node)
{
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            return child;
    }
    return nullptr;
}

// What a property element says of its node: the title, or a member (by reference or nested inside it).
void readProperty(const xmlNode* property, StoryNode& subject)
{
    if (isNamed(property, ItemsNamespace, "title")) {
        xmlChar* content = xmlNodeGetContent(property);
        subject.title = QString::fromUtf8(reinterpret_cast<const char*>(content));
        xmlFree(content);
    } else if (const int position = membershipPosition(property); position > 0) {
        // A reference takes precedence; the nested element's own URI is read only when there is
        // none. A property with neither adds no member.
        QString member = rdfAttribute(property, "resource");
        if (const xmlNode* nested = firstElementChild(property); member.isEmpty() && nested)
            member = rdfAttribute(nested, "about");
        if (!member.isEmpty())
            subject.members.emplace_back(position, member);
    }
}

// Every described node of the RDF/XML by its URI; walked in document order without recursion.
QHash<QString, StoryNode> readStory(const QByteArray& rdf)
{
    QHash<QString, StoryNode> nodes;
    // Malformed XML gives a null document: the walk is then skipped, the table stays empty and
    // `open` returns null. The NONET flag keeps the parser from fetching anything over the
    // network.
    xmlDocPtr document = xmlReadMemory(rdf.constData(), int(rdf.size()), StoryEntry, nullptr, XML_PARSE_NONET);
    const xmlNode* root = document ? xmlDocGetRootElement(document) : nullptr;
    for (const xmlNode* node = root; node;) {
        if (node->type == XML_ELEMENT_NODE && node->parent && node->parent->type == XML_ELEMENT_NODE) {
            // An element counts as a property when its parent carries a URI. Descriptions nested
            // inside a member property are reached by the same walk, and several descriptions of
            // one URI add to the same node.
            if (const QString subject = rdfAttribute(node->parent, "about"); !subject.isEmpty())
                readProperty(node, nodes[subject]);
        }
        if (node->children) {
            node = node->children;
            continue;
        }
        // Climbs until a node with a following sibling is found. Stopping at the root keeps the
        // walk from running on past the root element.
        while (node && node != root && !node->next)
            node = node->parent;
        node = node && node != root ? node->next : nullptr;
    }
    xmlFreeDoc(document);
    // The file may list members in any order. Positions compare as numbers, so 2 comes before 10.
    for (StoryNode& node : nodes)
        std::sort(node.members.begin(), node.members.end());
    return nodes;
}

// The project's items under `root` as rows of `model`, each once; the number of rows.
qsizetype fillItems(QStandardItemModel& model, const QHash<QString, StoryNode>& story, const QString& root)
{
    struct Pending {
        QString uri;
        QStandardItem* parent;
        int depth;
    };
    std::vector<Pending> pending { { root, model.invisibleRootItem(), 0 } };
    // Marking a URI as seen when it is queued, not when its row is made, ends cycles and keeps
    // each item to one row. If the root lists A and B, and A also lists B, then B stays at the top
    // level, since both were marked before A was opened.
    QSet<QString> seen { root };
    qsizetype rows = 0;
    while (!pending.empty()) {
        const Pending next = std::move(pending.back());
        pending.pop_back();
        QStandardItem* row = next.parent;
        // The root itself, at depth 0, gets no row; its members hang directly from the model's
        // invisible root. A member the story does not describe still gets a row, with an empty
        // title.
        if (next.depth > 0) {
            row = new QStandardItem(story.value(next.uri).title);
            next.parent->appendRow(row);
            ++rows;
        }
        const auto found = story.constFind(next.uri);
        if (found == story.cend() || next.depth >= MostItemDepth)
            continue;
        // Pushed in reverse so that the stack gives them back in ascending position, which is the
        // order rows are appended. A URI listed twice by one parent therefore keeps its later
        // place.
        for (auto member = found->members.crbegin(); member != found->members.crend(); ++member) {
            if (!seen.contains(member->second)) {
                seen.insert(member->second);
                pending.push_back({ member->second, row, next.depth + 1 });
            }
        }
    }
    return rows;
}

// The archive entry of an item's file: its URI is relative to the project's folder.
QByteArray entryOfItem(const QString& uri)
{
    const QUrl url(uri);
    return (url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.path()).toUtf8();
}

// ---- The text: its paragraphs, plain ----

QString plainParagraphs(const QByteArray& xml)
{
    QString text;
    xmlTextReaderPtr reader = xmlReaderForMemory(xml.constData(), int(xml.size()), "text.xml", "UTF-8", XML_PARSE_NONET);
    // The depth of the open paragraph's element, or -1 between paragraphs. Text is collected only
    // while it is set.
    int paragraphDepth = -1;
    bool inBody = false; // the styles' headers and footers hold paragraphs too
    bool skipSubtree = false;
    // The advance step uses the flag set by the pass just finished: Next jumps over the current
    // element's subtree, Read goes into it. The loop ends at the end of input or at a parse error,
    // keeping the text read so far.
    for (int status = xmlTextReaderRead(reader); status == 1; status = skipSubtree ? xmlTextReaderNext(reader) : xmlTextReaderRead(reader)) {
        skipSubtree = false;
        const int type = xmlTextReaderNodeType(reader);
        const int depth = xmlTextReaderDepth(reader);
        const xmlChar* nameSpace = xmlTextReaderConstNamespaceUri(reader);
        const xmlChar* name = xmlTextReaderConstLocalName(reader);
        const bool inText = nameSpace && xmlStrEqual(nameSpace, TextNamespace);
        if (!inBody) {
            inBody = type == XML_READER_TYPE_ELEMENT && nameSpace && xmlStrEqual(nameSpace, OfficeNamespace) && xmlStrEqual(name, BAD_CAST "body");
        } else if (type == XML_READER_TYPE_ELEMENT && paragraphDepth < 0 && inText && (xmlStrEqual(name, BAD_CAST "p") || xmlStrEqual(name, BAD_CAST "h"))) {
            // The separator goes before each paragraph, so "a" and "b" build up as "\na\nb" and
            // the final mid(1) leaves "a\nb".
            text += u'\n';
            // An empty element reports no end, so setting the depth for one would leave the
            // paragraph open and swallow what follows.
            if (!xmlTextReaderIsEmptyElement(reader))
                paragraphDepth = depth;
        } else if (paragraphDepth < 0) {
            continue;
        } else if (type == XML_READER_TYPE_END_ELEMENT && depth == paragraphDepth) {
            // Only the end at the recorded depth closes the paragraph. A paragraph nested inside
            // another ends deeper, so its text joins the outer one without a separator.
            paragraphDepth = -1;
        } else if (type == XML_READER_TYPE_ELEMENT && nameSpace && xmlStrEqual(nameSpace, OfficeNamespace) && xmlStrEqual(name, BAD_CAST "annotation")) {
            skipSubtree = true; // a comment, not the text
        } else if (type == XML_READER_TYPE_ELEMENT && inText && xmlStrEqual(name, BAD_CAST "s")) {
            text += u' ';
        } else if (type == XML_READER_TYPE_ELEMENT && inText && xmlStrEqual(name, BAD_CAST "tab")) {
            text += u'\t';
        } else if (type == XML_READER_TYPE_ELEMENT && inText && xmlStrEqual(name, BAD_CAST "line-break")) {
            // A line separator breaks the line without starting a new text block, as a newline
            // would.
            text += QChar::LineSeparator;
        } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
            text += QString::fromUtf8(reinterpret_cast<const char*>(xmlTextReaderConstValue(reader)));
        }
    }
    xmlFreeTextReader(reader);
    return text.mid(1); // the first paragraph's separator
}

// ---- The window's parts ----

// The program's menu table as plain menus and actions, without recursion.
void fillMenus(QMenuBar& bar, const QList<qv::MenuTableEntry>& table)
{
    // Holds pointers into `table`, which must outlive the loop. Each submenu is added to its
    // parent at once and only its filling is postponed, so the order of the stack does not affect
    // the order on screen.
    std::vector<std::pair<const QList<qv::MenuTableEntry>*, QMenu*>> pending;
    for (const qv::MenuTableEntry& menu : table)
        pending.emplace_back(&menu.items, bar.addMenu(menu.title));
    while (!pending.empty()) {
        const auto [entries, menu] = pending.back();
        pending.pop_back();
        for (const qv::MenuTableEntry& entry : *entries) {
            if (entry.isSeparator) {
                menu->addSeparator();
            } else if (!entry.items.isEmpty()) {
                pending.emplace_back(&entry.items, menu->addMenu(entry.title));
            } else {
                QAction* action = menu->addAction(entry.title);
                if (!entry.keyEquivalent.isEmpty())
                    action->setShortcut(qv::keySequenceForKeyEquivalent(entry.keyEquivalent, entry.modifierMask));
            }
        }
    }
}

// The project window's toolbar items: the view and its workspaces, the pane's modes, add, goals and the
// inspectors.
QToolBar* makeToolbar()
{
    auto* toolbar = new QToolBar;
    for (const char* title : { "Project", "Workspaces" })
        toolbar->addAction(QString::fromLatin1(title));
    toolbar->addSeparator();
    for (const char* title : { "Text", "Outline", "Storyboard" })
        toolbar->addAction(QString::fromLatin1(title))->setCheckable(true);
    toolbar->addSeparator();
    // The toolbar is made the menu's parent because QAction::setMenu does not take ownership.
    auto* add = new QMenu(toolbar);
    for (const char* title : { "New Text File...", "New Story Sheet...", "New Folder" })
        add->addAction(QString::fromLatin1(title));
    toolbar->addAction(QStringLiteral("+ Add"))->setMenu(add);
    toolbar->addAction(QStringLiteral("Goals"));
    toolbar->addAction(QStringLiteral("Inspectors"));
    return toolbar;
}

// The dictionary the program's spelling uses for the writer's locale, opened once per process as the
// program's is.
Hunspell* sharedDictionary()
{
    // A null result is kept as well, so a missing dictionary is searched for only once. Callers
    // get a pointer they do not own.
    static const std::unique_ptr<Hunspell> dictionary = []() -> std::unique_ptr<Hunspell> {
        const QStringList folders = qv::SpellChecker::systemDictionaryFolders();
        const QString language = qv::SpellChecker::languageForLocale(QLocale(), folders);
        for (const QString& folder : folders) {
            const QString base = QDir(folder).filePath(language);
            // Hunspell needs both the affix file and the word list, so a folder with only one is
            // passed over and the first complete pair is used.
            if (QFileInfo::exists(base + QStringLiteral(".aff")) && QFileInfo::exists(base + QStringLiteral(".dic")))
                return std::make_unique<Hunspell>(QFile::encodeName(base + QStringLiteral(".aff")).constData(), QFile::encodeName(base + QStringLiteral(".dic")).constData());
        }
        return nullptr;
    }();
    return dictionary.get();
}

// Checks each word of the blocks the editor shows and underlines the misspelt ones; the words checked.
qsizetype checkVisibleWords(QTextEdit& editor, Hunspell& dictionary)
{
    QAbstractTextDocumentLayout& layout = *editor.document()->documentLayout();
    // The scroll value is the document's y coordinate at the top of the viewport: with a value of
    // 300 and a height of 500, blocks touching 300 to 800 are checked. A block only partly in view
    // is checked whole.
    const int top = editor.verticalScrollBar()->value();
    const int bottom = top + editor.viewport()->height();
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelt.setUnderlineColor(Qt::red);
    QList<QTextEdit::ExtraSelection> marks;
    qsizetype checked = 0;
    for (QTextBlock block = editor.document()->firstBlock(); block.isValid() && layout.blockBoundingRect(block).top() < bottom; block = block.next()) {
        if (layout.blockBoundingRect(block).bottom() < top)
            continue;
        const QString text = block.text();
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
        for (qsizetype start = 0, end = words.toNextBoundary(); end >= 0; start = end, end = words.toNextBoundary()) {
            // Boundaries also enclose spaces and punctuation. In "Hi, 3rd" only "Hi" is checked:
            // the comma and space do not end a word, and "3rd" does not start with a letter.
            if (!(words.boundaryReasons() & QTextBoundaryFinder::EndOfItem) || !text.at(start).isLetter())
                continue;
            ++checked;
            if (dictionary.spell(text.mid(start, end - start).toStdString()))
                continue;
            QTextCursor word(block);
            // Boundaries count from the block's start but cursors from the document's: in a block
            // at 120, a word from 4 to 9 is selected from 124 to 129.
            word.setPosition(block.position() + int(start));
            word.setPosition(block.position() + int(end), QTextCursor::KeepAnchor);
            marks.append({ word, misspelt });
        }
    }
    // Replaces any earlier marks. Extra selections are drawn over the text and leave the document
    // itself unchanged.
    editor.setExtraSelections(marks);
    return checked;
}

} // namespace

std::unique_ptr<MinimalWritingWindow> MinimalWritingWindow::open(const QString& projectFile)
{
    const std::optional<QByteArray> storyData = zipEntry(projectFile, StoryEntry);
    if (!storyData)
        return nullptr;
    const QHash<QString, StoryNode> story = readStory(*storyData);
    const auto items = story.constFind(ProjectItemsURI);
    if (items == story.cend() || items->members.empty())
        return nullptr;
    // Members are sorted, so the front one has the lowest position. Every failure returns before a
    // window is made.
    const std::optional<QByteArray> textData = zipEntry(projectFile, entryOfItem(items->members.front().second));
    if (!textData)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<MinimalWritingWindow> window(new MinimalWritingWindow);
    window->m_itemCount = fillItems(window->m_items, story, ProjectItemsURI);
    window->build(plainParagraphs(*textData));
    return window;
}

// The tree and editor belong to the main window through their Qt parents, so nothing is deleted by
// hand.
MinimalWritingWindow::~MinimalWritingWindow() = default;

void MinimalWritingWindow::build(const QString& text)
{
    fillMenus(*m_window.menuBar(), quorvelMainMenu());
    m_window.addToolBar(makeToolbar());
    auto* columns = new QSplitter(Qt::Horizontal);
    m_tree = new QTreeView;
    m_tree->setHeaderHidden(true);
    m_tree->setModel(&m_items);
    m_editor = new QTextEdit;
    m_editor->setPlainText(text);
    columns->addWidget(m_tree);
    columns->addWidget(m_editor);
    // Gives extra width to the editor, the second column, rather than to the tree.
    columns->setStretchFactor(1, 1);
    columns->setSizes({ 200, 600 });
    m_window.setCentralWidget(columns);
}

void MinimalWritingWindow::show(const QSize& size)
{
    m_window.resize(size);
    m_window.show();
    // Without a dictionary the window still shows, with nothing underlined and the word count left
    // as it was.
    if (Hunspell* dictionary = sharedDictionary())
        m_checkedWords = checkVisibleWords(*m_editor, *dictionary);
}

} // namespace qvbench
