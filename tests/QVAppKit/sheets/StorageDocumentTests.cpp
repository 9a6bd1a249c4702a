#include "SheetTestSupport.h"

#include "QVAppKit/editors/sheets/QVImageElement.h"
#include "QVAppKit/editors/sheets/QVLinkElement.h"
#include "QVAppKit/editors/sheets/QVListElement.h"
#include "QVAppKit/editors/sheets/QVListItemElement.h"
#include "QVAppKit/editors/sheets/QVObjectElement.h"
#include "QVAppKit/editors/sheets/QVParagraphElement.h"
#include "QVAppKit/editors/sheets/QVSelectElement.h"
#include "QVAppKit/editors/sheets/QVTableCellElement.h"
#include "QVAppKit/editors/sheets/QVTableElement.h"
#include "QVAppKit/editors/sheets/QVTableRowElement.h"

#include "QVWP/storage/QVXMLStorage.h"
#include "QVXML/QVXMLText.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"

#include "support/BlockingFiles.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace sheettest;

TEST(SheetStorageDocument, UniqueIDIsIdAndThirtyTwoHexDigits)
{
    const QRegularExpression form(QStringLiteral("^id[0-9A-F]{32}$"));
    const QString first = QVXMLStorageDocument::uniqueID();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_FALSE(first.contains(QLatin1Char('-')));
    EXPECT_NE(first, QVXMLStorageDocument::uniqueID());
}

// Twelve XHTML names plus the default entry, each with its flow class ("object" a plain object until its
// editor replaces it at load); no other namespace has an entry.
TEST(SheetStorageDocument, ElementClassMapHasThirteenXHTMLEntries)
{
    const QStringList names = QVXMLStorageDocument::elementClassNames();
    EXPECT_EQ(names.size() + 1, 13);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    qv::Ref<QVXMLStorageDocument> document = QVXMLDocument::create<QVXMLStorageDocument>();
    qv::RefPtr<QVXMLElementClassMap> map = document->defaultNodeClasses();
    ASSERT_TRUE(map);
    const std::pair<const char*, const std::type_info*> classes[] = {
        { "p", &typeid(QVParagraphElement) },
        { "h1", &typeid(QVParagraphElement) },
        { "table", &typeid(QVTableElement) },
        { "tr", &typeid(QVTableRowElement) },
        { "td", &typeid(QVTableCellElement) },
        { "a", &typeid(QVLinkElement) },
        { "ol", &typeid(QVListElement) },
        { "ul", &typeid(QVListElement) },
        { "li", &typeid(QVListItemElement) },
        { "img", &typeid(QVImageElement) },
        { "select", &typeid(QVSelectElement) },
        { "object", &typeid(QVObjectElement) },
        { "span", &typeid(QVXMLStorageElement) },
    };
    for (const auto& [name, type] : classes) {
        const QVXMLElementClass* found = map->classFor(XHTMLNamespace, QString::fromUtf8(name));
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->type(), *type) << name;
    }
    EXPECT_FALSE(map->classFor(QStringLiteral("urn:other"), QStringLiteral("p")));
    EXPECT_FALSE(map->classFor(QString(), QStringLiteral("p")));
}

// An element of another namespace inside the body takes part only as an empty node.
TEST(SheetStorageDocument, ForeignElementAddsNoCharacters)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(
        QStringLiteral("<p id='a'>one</p><x:note xmlns:x='urn:other'>a great deal of hidden text<x:p>more</x:p></x:note><p id='b'>two</p>"));
    EXPECT_EQ(text(*sheet), QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(element(*sheet, QStringLiteral("b")).range(), (qv::Range { 4, 4 }));
    EXPECT_EQ(sheet->displayElement()->range(), (qv::Range { 0, 8 }));
}

// The body is the first XHTML "body" child of the page's html element: one of another namespace before it
// does not count, a later one neither; a page without one has none. The head's links and style elements
// apply the same way, only XHTML ones in the head; the "xhtml" prefix stays known to queries.
TEST(SheetStorageDocument, BodyAndHeadSheetsAreTheXHTMLChildrenOfTheHtmlElement)
{
    const QString html = QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:o=\"urn:other\">%1</html>");
    const struct {
        const char* children;
        const char* body; // the id of the body found; none: no body
        double indent; // of the paragraph "p"
    } cases[] = {
        { "<head/><o:body id='other'/><body id='first'><p id='p'>x</p></body><body id='second'/>", "first", 0 },
        { "<head><style>p { margin-left: 5pt }</style></head><body id='b'><p id='p'>x</p></body>", "b", 5 },
        { "<head><o:style>p { margin-left: 5pt }</o:style></head><body id='b'><p id='p'>x</p></body>", "b", 0 },
        { "<o:head><style>p { margin-left: 5pt }</style></o:head><body id='b'><p id='p'>x</p></body>", "b", 0 },
        { "<head><style>h1 { margin-left: 5pt }</style></head><head><style>p { margin-left: 9pt }</style></head><body id='b'><p id='p'>x</p></body>", "b", 9 },
        { "<head/><o:body id='other'><p id='p'>x</p></o:body>", nullptr, 0 },
    };
    for (const auto& sample : cases) {
        auto document = QVXMLStorageDocument::documentWithData(html.arg(QString::fromUtf8(sample.children)).toUtf8(), QUrl::fromLocalFile(QStringLiteral("/tmp/s.xhtml")));
        ASSERT_TRUE(document.has_value()) << sample.children;
        qv::Ref<QVXMLStorageDocument> sheet = *document;
        qv::RefPtr<QVXMLStorageElement> body = sheet->body();
        if (!sample.body) {
            EXPECT_FALSE(body) << sample.children;
            continue;
        }
        ASSERT_TRUE(body) << sample.children;
        EXPECT_EQ(body->getAttribute(QStringLiteral("id")), QString::fromUtf8(sample.body));
        sheet->setDisplayElement(*body);
        EXPECT_EQ(paragraphOf(element(*sheet, QStringLiteral("p"))).headIndent(), sample.indent) << sample.children;
        auto found = sheet->nodesForXPath(QStringLiteral("//xhtml:p"));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->size(), 1u);
    }
}

// Showing the body flows it; nested brackets reflow once, at the outermost end; characters changed while a
// bracket is open move no range.
TEST(SheetStorageDocument, NestedBracketsReflowOnceAtTheOutermostEnd)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral("<p id='a'>one</p><p id='b'>two</p>"));
    // Showing reflows once, inside its bracket: closing it does not flow the same text again, and the
    // elements' own brackets, closed during that reflow, start none.
    EXPECT_EQ(sheet->reflowCount(), 1u);
    const quint64 reflows = sheet->reflowCount();
    sheet->beginEditing();
    sheet->beginEditing();
    sheet->textStorage()->replaceCharactersInRange({ 1, 0 }, QStringLiteral("X"));
    EXPECT_EQ(element(*sheet, QStringLiteral("b")).range(), (qv::Range { 4, 4 }));
    sheet->endEditing();
    EXPECT_EQ(sheet->reflowCount(), reflows);
    sheet->textStorage()->deleteCharactersInRange({ 1, 1 });
    sheet->endEditing();
    EXPECT_EQ(sheet->reflowCount(), reflows + 1);
    EXPECT_EQ(sheet->internalEditing(), 0);
}

// Changing only attributes of the text moves no range and runs no reflow.
TEST(SheetStorageDocument, FontOnlyChangeReflowsNothing)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral("<p id='a'>one</p><p id='b'>two</p>"));
    const quint64 reflows = sheet->reflowCount();
    sheet->textStorage()->addAttribute(qv::FontAttributeName, qv::Font::userFontOfSize(30), { 1, 5 });
    EXPECT_EQ(sheet->reflowCount(), reflows);
    EXPECT_EQ(element(*sheet, QStringLiteral("a")).range(), (qv::Range { 0, 4 }));
    EXPECT_EQ(element(*sheet, QStringLiteral("b")).range(), (qv::Range { 4, 4 }));
}

// A text change behind the document's back is caught by the reflow that closes the bracket.
TEST(SheetStorageDocument, InconsistentTotalIsAProgrammingError)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral("<p>one</p>"));
    sheet->beginEditing();
    sheet->textStorage()->replaceCharactersInRange({ 0, 0 }, QStringLiteral("!!"));
    EXPECT_EQ(assertionReason([&] { sheet->endEditing(); }), QStringLiteral("Inconsistent state after reflow 4-6"));
    EXPECT_FALSE(sheet->inReflow());
}

namespace {

// A paragraph that asks its document to reflow while a reflow runs.
class ReenteringParagraph : public QVParagraphElement {
public:
    using QVParagraphElement::QVParagraphElement;
    qint64 reflowChildren(qv::MutableAttributedString& storage, qint64 location) override
    {
        storageDocument()->reflow();
        return QVParagraphElement::reflowChildren(storage, location);
    }
};

// A sheet whose "p" elements are of class Paragraph and whose other XHTML elements are plain storage elements.
template<typename Paragraph>
class ParagraphsSheet : public QVXMLStorageDocument {
public:
    qv::RefPtr<QVXMLElementClassMap> defaultNodeClasses() const override
    {
        auto map = qv::make<QVXMLElementClassMap>();
        map->setClass<QVXMLStorageElement>(XHTMLNamespace, DefaultElementKey);
        map->setClass<Paragraph>(XHTMLNamespace, QStringLiteral("p"));
        return qv::RefPtr<QVXMLElementClassMap>(map);
    }
};
using ReenteringDocument = ParagraphsSheet<ReenteringParagraph>;

} // namespace

TEST(SheetStorageDocument, ReflowInsideAReflowIsAProgrammingError)
{
    qv::RefPtr<ReenteringDocument> sheet = QVXMLDocument::createWithData<ReenteringDocument>(page(QStringLiteral("<p>x</p>")), QUrl(), {});
    ASSERT_TRUE(sheet);
    EXPECT_EQ(assertionReason([&] { sheet->setDisplayElement(*sheet->body()); }), QStringLiteral("reflowing in reflow"));
}

namespace {

// A storage that counts the edits bringing characters into it.
class CountingStorage : public QVXMLStorage {
public:
    using QVXMLStorage::replaceCharactersInRange;
    void replaceCharactersInRange(qv::Range range, const QString& string) override
    {
        count(string);
        QVXMLStorage::replaceCharactersInRange(range, string);
    }
    void replaceCharactersInRange(qv::Range range, const QString& string, const qv::ValueDictionary& attributes) override
    {
        count(string);
        QVXMLStorage::replaceCharactersInRange(range, string, attributes);
    }
    void replaceCharactersWithRuns(qv::Range range, const QString& string, std::vector<qv::RunArray::Run> runs) override
    {
        count(string);
        QVXMLStorage::replaceCharactersWithRuns(range, string, std::move(runs));
    }
    int characterEdits { 0 };

private:
    void count(const QString& string) { characterEdits += string.isEmpty() ? 0 : 1; }
};

// A paragraph that adds a child as it loads, through the flow-aware DOM, as fields build their rows.
class GrowingParagraph : public QVParagraphElement {
public:
    using QVParagraphElement::QVParagraphElement;
    void doLoad() override
    {
        QVParagraphElement::doLoad();
        appendChild(*ownerDocument()->createTextNode(QStringLiteral("+")));
    }
};

using GrowingDocument = ParagraphsSheet<GrowingParagraph>;

} // namespace

// Showing a sheet gathers its flow and hands the storage the whole text in one edit, changes the loading
// elements make to the flow included; the ranges then tile the storage's text.
TEST(SheetStorageDocument, ShowingHandsTheStorageItsTextInOneEdit)
{
    qv::RefPtr<GrowingDocument> sheet = QVXMLDocument::createWithData<GrowingDocument>(page(QStringLiteral("<p>a</p><div><p>b</p>c</div>")), QUrl(), {});
    ASSERT_TRUE(sheet);
    auto storage = qv::make<CountingStorage>();
    sheet->setTextStorage(qv::RefPtr<QVXMLStorage>(storage));
    sheet->setDisplayElement(*sheet->body());

    EXPECT_EQ(storage->string(), QStringLiteral("a+\nb+\nc"));
    EXPECT_EQ(storage->characterEdits, 1);
    EXPECT_EQ(sheet->displayElement()->range(), (qv::Range { 0, storage->length() }));
    EXPECT_EQ(sheet->flowText(), storage.ptr());
    // Typing after the show reaches the ranges as before.
    storage->replaceCharactersInRange({ 1, 0 }, QStringLiteral("x"));
    EXPECT_EQ(sheet->displayElement()->firstChild()->range(), (qv::Range { 0, 4 }));
    EXPECT_EQ(sheet->displayElement()->range(), (qv::Range { 0, storage->length() }));
}

// Sheets from outside: malformed, declaring entities, nested too deep, oversized or not XHTML, each is a
// clear error at once; a FIFO is refused without waiting.
TEST(SheetStorageDocument, HostileSheetsAreClearErrors)
{
    QString deep;
    for (int i = 0; i < 400; ++i)
        deep += QStringLiteral("<span>");
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        { "malformed", page(QStringLiteral("<p>open")) },
        { "entity expansion", QByteArray("<!DOCTYPE html [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;'>]>") + page(QStringLiteral("<p>&b;</p>")) },
        { "external entity", QByteArray("<!DOCTYPE html [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>") + page(QStringLiteral("<p>&e;</p>")) },
        { "deep nesting", page(deep + QStringLiteral("x")) },
        { "huge attribute", QByteArray("<html xmlns='http://www.w3.org/1999/xhtml'><body><p title='") + QByteArray(QVXMLStorageDocument::MaximumSheetSize, 'a') + "'>x</p></body></html>" },
        { "not XHTML", QByteArray("<html><body><p>x</p></body></html>") },
        { "empty", QByteArray() },
    };
    for (const auto& hostile : cases) {
        WarningCapture quiet;
        auto document = QVXMLStorageDocument::documentWithData(hostile.data, QUrl());
        ASSERT_FALSE(document.has_value()) << hostile.name;
        EXPECT_EQ(document.error().code(), qv::CocoaError::FileReadCorruptFile) << hostile.name;
        EXPECT_FALSE(document.error().localizedFailureReason().isEmpty()) << hostile.name;
    }
}

// Sheet files are read bounded and never waited on.
TEST(SheetStorageDocument, SheetFilesThatWouldBlockAreRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString files[] = {
        testsupport::namedPipe(folder.filePath(QStringLiteral("pipe.xhtml"))),
        testsupport::linkToZeroDevice(folder.filePath(QStringLiteral("zero.xhtml"))),
        testsupport::sparseFile(folder.filePath(QStringLiteral("big.xhtml")), QVXMLStorageDocument::MaximumSheetSize + 1),
    };
    for (const QString& file : files) {
        auto document = QVXMLStorageDocument::documentWithContentsOfURL(QUrl::fromLocalFile(file));
        EXPECT_FALSE(document.has_value()) << file.toStdString();
    }
    auto unmapped = QVXMLStorageDocument::documentWithContentsOfURL(QUrl(QStringLiteral("chrome:/sheets/none.xhtml")));
    ASSERT_FALSE(unmapped.has_value());
    EXPECT_EQ(unmapped.error().code(), qv::CocoaError::FileReadUnsupportedScheme);
}
