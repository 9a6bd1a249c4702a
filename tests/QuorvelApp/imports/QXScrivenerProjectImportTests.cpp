// Opening a Scrivener package as a new project: packages our own writer makes, packages made here from the
// format's description (every format generation), damaged and hostile packages, and the real packages of
// the peer corpus.

#include "../document/ProjectTestSupport.h"
#include "QuorvelApp/model/document/ProjectFolders.h"
#include "support/PeerCorpus.h"

#include "QuorvelApp/model/imports/ProjectImports.h"
#include "QuorvelApp/model/imports/scrivener/QXScrivenerProjectImport.h"

#include "QVAppKit/model/documents/QVDocumentController.h"
#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/converters/rtf/QVRTFWriter.h"
#include "QVWP/converters/scrivener/QXScrivenerPackageFiles.h"
#include "QVWP/converters/scrivener/QXScrivenerProject.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/MutableAttributedString.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>

#include "QVWP/formatters/QStringPrinter.h"

// GoogleTest finds PrintTo by looking in the namespace of the argument's type. That is the global
// one for QStringList, so this must stay outside the unnamed namespace below, or failed
// comparisons would not print through it.
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace {

using projecttest::DataHome;
using projecttest::writeFile;

// The tests reach the project's top-level items through the first identifier; the second names the
// images folder, which the import puts after the package's own items.
const QString ScrivTestRootURI = QStringLiteral("urn:quorvel:projectItems");
const QString ScrivTestImagesURI = QStringLiteral("urn:quorvel:images");

QByteArray plainRTF(const QString& text)
{
    // The text goes in unescaped, so callers can pass RTF control words such as \par and
    // Scrivener's own tags. For the same reason a plain brace or backslash would be read as RTF,
    // and since the header declares code page 1252 while the bytes are UTF-8, the text should be
    // ASCII.
    return "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\fs24 " + text.toUtf8() + "}";
}

// Collects the errors a document presents instead of showing them, so a test can read them and
// count them after the import.
class ScrivenerErrorPresenter : public QuorvelDocumentPresenter {
public:
    QList<qv::Error> errors;
    void presentError(QuorvelDocument&, const qv::Error& error) override { errors << error; }
};

// One import and all a test needs to judge it: the document, the presenter that listened to it,
// and the outcome. Keep it in scope while using resources taken from root(), since it holds the
// document whose model they belong to.
struct ImportedPackage {
    qv::RefPtr<QuorvelDocument> document;
    std::shared_ptr<ScrivenerErrorPresenter> presenter = std::make_shared<ScrivenerErrorPresenter>();
    bool ok { false };
    qv::Error error;

    // Dereferences the document and the found resource unchecked, so it may be called only after
    // the import is known to have succeeded; the tests assert ok first.
    RDFResource& root() const { return *document->model()->findResource(ScrivTestRootURI); }
    static QStringList titles(const RDFResource& container)
    {
        // Titles keep the container's order, so comparing the list checks the order of the items
        // as well as their names.
        QStringList list;
        for (const qv::Ref<RDFResource>& item : container.items())
            list.append(item->title());
        return list;
    }
    // The text of an imported item, read back from its file in the working copy.
    qv::RefPtr<QVStyledTextStorage> text(const RDFResource& item, qv::ValueDictionary* attributes = nullptr) const
    {
        qv::Result<ProjectTextObjects::ReadText> read = document->textObjects().readURL(item.URL());
        // Null stands for a text that could not be read, and the attributes are then left as they
        // were. Callers assert on the result before they use either.
        if (!read)
            return nullptr;
        if (attributes)
            *attributes = read->documentAttributes;
        return qv::RefPtr<QVStyledTextStorage>(read->textStorage);
    }
    // What the user was told after opening: the lines of the left-out notice.
    QString notice() const
    {
        // The notice is presented by a deferred call, so the waiting calls must run first; without
        // this the list of errors could still be empty and the import would look complete.
        projecttest::runDeferredCalls();
        // Only the first error is read, and an empty string means that none was presented. A test
        // that cares about the number looks at presenter->errors after calling this.
        return presenter->errors.isEmpty() ? QString() : presenter->errors.first().localizedFailureReason();
    }
};

ImportedPackage importPackage(const QString& package)
{
    ImportedPackage result;
    result.document = qv::make<QuorvelDocument>();
    // The presenter is set before the document opens the package, so that nothing reported during
    // the opening is missed.
    result.document->setPresenter(result.presenter);
    result.ok = result.document->initWithContentsOfURL(QUrl::fromLocalFile(package), QVScrivenerProjectType, &result.error);
    return result;
}

// A link may be held as a URL or as a string, and both are read. A local file is cut to its name,
// since the project's folder differs from run to run: a link to 5.xml in the notes folder gives
// "5.xml". Other links come back whole.
QString linkedFile(const qv::AttributedString& text, qint64 index)
{
    const qv::Value link = text.attribute(qv::LinkAttributeName, index);
    const QUrl url = link.kind() == qv::Value::Kind::Url ? link.toUrl() : QUrl(link.toString());
    return url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toString();
}

// Only a marker of type 1 is taken as a comment. Another type, or no marker at all, gives an empty
// string, which is how the tests state that a position carries no comment.
QString commentAt(const qv::AttributedString& text, qint64 index)
{
    const auto* marker = text.attribute(QXTextMarkerAttributeName, index).object<QXTextMarker>();
    return marker && marker->textMarkerType() == 1 ? marker->representedObject().toString() : QString();
}

// The last value of the property as a string; empty when there is none.
QString propertyText(const RDFResource& resource, const QString& property)
{
    qv::RefPtr<RDFItem> value = resource.valueForProperty(property);
    return value ? value->stringValue() : QString();
}

// Gives the name shown to the writer, and an empty string when the position has no paragraph
// style.
QString styleNameAt(const qv::AttributedString& text, qint64 index)
{
    const auto* style = text.attribute(QVParagraphStyleAttributeName, index).object<QVStyle>();
    return style ? style->displayName() : QString();
}

// The text is turned into RTF at once and held in memory until the project is saved. Pass the
// document attributes when the text uses a stylesheet, as the chapter below does; a failed
// conversion leaves an empty file.
QXScrivenerBinderItem::Ptr textItem(const QString& title, const qv::AttributedString& text, const qv::ValueDictionary* attributes = nullptr)
{
    auto item = QXScrivenerBinderItem::create(QXScrivenerBinderItemTextType, title);
    item->setFileWrapper(qv::FileWrapper::createRegularFile(QVRTFWriter::dataFromAttributedString(text, attributes).value_or(QByteArray()), QStringLiteral("text.rtf")));
    return item;
}

// The range counts characters from the start of the item's text, and nothing here checks that it
// fits that text.
QXScrivenerComment comment(qv::Range range, const QString& text)
{
    QXScrivenerComment made;
    made.setRange(range);
    made.setAttributedString(qv::AttributedString::create(text));
    return made;
}

} // namespace

// A package written by our writer reads back into a project with the same tree, texts, styles, comments
// and links.
TEST(QXScrivenerProjectImportTests, APackageOurWriterMadeReadsBack)
{
    DataHome home;
    QTemporaryDir folder;
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    qv::Ref<qv::MutableAttributedString> chapterText = qv::MutableAttributedString::create();
    // "Night" and its line break take positions 0 to 5, so the body paragraph starts at 6; the
    // comment range and the checks further down count from there.
    chapterText->appendString(QStringLiteral("Night\n"), sheet->styleForDisplayName(QStringLiteral("Heading 1"))->attributes());
    chapterText->appendString(QStringLiteral("It was a dark night.\n"), sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes());
    const qv::ValueDictionary chapterAttributes { { QVStylesheetDocumentAttribute, qv::Value(sheet) } };
    auto chapter = textItem(QStringLiteral("Chapter One"), chapterText, &chapterAttributes);
    // Position 15 is the "d" of "dark", and four characters cover just that word.
    chapter->setComments({ comment({ 15, 4 }, QStringLiteral("Too gloomy?")) });

    // A text with a link and a comment: the link is anchored in the text, the comment stored by range.
    qv::Ref<qv::MutableAttributedString> idea = qv::MutableAttributedString::create(QStringLiteral("See the chapter. Or not."));
    // Characters 8 to 14 are the word "chapter". The target 3 is the number the chapter is
    // expected to get on import into the package, which is asserted after saving.
    idea->addAttribute(qv::LinkAttributeName, qv::Value(QUrl(QStringLiteral("scrivlnk://3"))), { 8, 7 });
    auto ideaItem = textItem(QStringLiteral("Idea"), idea);
    // Characters 17 to 22, "Or not", clear of the link, so that link and comment can be told apart
    // when read back.
    ideaItem->setComments({ comment({ 17, 6 }, QStringLiteral("Maybe")) });

    // These three folders bring their own identifiers, 0 to 2. The other items are made without
    // one and are numbered by the project.
    auto draft = QXScrivenerBinderItem::create(QXScrivenerBinderItemDraftFolderType, QStringLiteral("Draft"), QStringLiteral("0"));
    auto research = QXScrivenerBinderItem::create(QXScrivenerBinderItemResearchFolderType, QStringLiteral("Research"), QStringLiteral("1"));
    auto trash = QXScrivenerBinderItem::create(QXScrivenerBinderItemTrashFolderType, QStringLiteral("Trash"), QStringLiteral("2"));
    auto notes = QXScrivenerBinderItem::create(QXScrivenerBinderItemFolderType, QStringLiteral("Notes"));
    auto map = QXScrivenerBinderItem::create(QXScrivenerBinderItemImageType, QStringLiteral("Map"));
    // Not a picture that could be decoded: the import is expected to copy the bytes as they are,
    // and they are compared below.
    map->setFileWrapper(qv::FileWrapper::createRegularFile(QByteArray("\x89PNG image bytes"), QStringLiteral("map.png")));
    draft->appendChild(chapter);
    notes->appendChild(ideaItem);
    notes->appendChild(map);
    research->appendChild(notes);
    QXScrivenerProject project;
    ASSERT_TRUE(project.importBinderItems({ draft, research, trash }));
    const QString package = folder.path() + QStringLiteral("/Book.scriv");
    qv::Error error;
    ASSERT_TRUE(project.saveToURL(QUrl::fromLocalFile(package), &error)) << error.message().toStdString();
    ASSERT_EQ(chapter->identifier(), u"3");
    // Opening the package names its type as the application declares it.
    EXPECT_EQ(QVDocumentController::shared().typeForContentsOfURL(QUrl::fromLocalFile(package), &error), QVScrivenerProjectType);

    ImportedPackage imported = importPackage(package);
    ASSERT_TRUE(imported.ok) << imported.error.message().toStdString();
    // The package has no Images item; the import adds that folder after the package's own ones.
    EXPECT_EQ(imported.titles(imported.root()), QStringList({ QStringLiteral("Draft"), QStringLiteral("Research"), QStringLiteral("Trash"), QStringLiteral("Images") }));
    RDFResource& readDraft = *imported.root().items()[0];
    ASSERT_EQ(readDraft.itemCount(), 1);
    RDFResource& readChapter = *readDraft.items()[0];
    EXPECT_TRUE(readChapter.hasResourceType(QVNoteClass));
    EXPECT_EQ(readChapter.title(), u"Chapter One");
    // The file is named after the item's identifier, not its title, and links between texts are
    // resolved to the same name.
    EXPECT_EQ(readChapter.URL().toLocalFile(), imported.document->folders().notesDirectory() + QStringLiteral("/3.xml"));
    qv::RefPtr<QVStyledTextStorage> readText = imported.text(readChapter);
    ASSERT_TRUE(readText);
    EXPECT_EQ(readText->string(), u"Night\nIt was a dark night.\n");
    EXPECT_EQ(styleNameAt(*readText, 0), u"Heading 1");
    EXPECT_EQ(styleNameAt(*readText, 8), u"Body Text");
    // Position 16 lies inside "dark". Position 8 below is in the same paragraph but before the
    // word, so a comment spread over the whole paragraph would be caught.
    EXPECT_EQ(commentAt(*readText, 16), u"Too gloomy?");
    EXPECT_EQ(commentAt(*readText, 8), QString());

    RDFResource& readNotes = *imported.root().items()[1]->items()[0];
    EXPECT_EQ(imported.titles(readNotes), QStringList({ QStringLiteral("Idea"), QStringLiteral("Map") }));
    qv::RefPtr<QVStyledTextStorage> ideaText = imported.text(*readNotes.items()[0]);
    ASSERT_TRUE(ideaText);
    // The source had no closing line break and the text read back has one. The chapter above
    // already ended with one and gained no second.
    EXPECT_EQ(ideaText->string(), u"See the chapter. Or not.\n");
    EXPECT_EQ(linkedFile(*ideaText, 10), u"3.xml");
    EXPECT_EQ(commentAt(*ideaText, 18), u"Maybe");
    RDFResource& readMap = *readNotes.items()[1];
    // An image is named after its title, "Map", where the file inside the package was called
    // "map.png".
    EXPECT_EQ(readMap.URL().toLocalFile(), imported.document->folders().imagesDirectory() + QStringLiteral("/Map.png"));
    EXPECT_EQ(projecttest::readFile(readMap.URL().toLocalFile()), QByteArray("\x89PNG image bytes"));
    // The icon refers to the project's own copy, the same URL as the item itself.
    EXPECT_EQ(propertyText(readMap, QVIconProperty), readMap.URL().toString());
    EXPECT_TRUE(imported.document->isDocumentEdited());
    // An empty notice shows that nothing of the package was reported as left out.
    EXPECT_EQ(imported.notice(), QString());
}

// A package of the newest format made from its description: the binder found by its extension in any
// case, styles restored through the package's styles file (which wins over the script format), synopses,
// comments anchored in the RTF, a text with sub-documents as a folder holding itself first, two images of
// one title under two names, links by UUID.
TEST(QXScrivenerProjectImportTests, ANewerPackageImportsAsTheFormatDescribesIt)
{
    DataHome home;
    QTemporaryDir folder;
    const QString package = folder.path() + QStringLiteral("/Story.scriv");
    // T1 is a text with a child text, T2 is marked as a script, and I1 and I2 share a title. The
    // files written below follow these UUIDs: I1 and I2 lie directly in Data, while T1, T2, I3 and
    // P1 have a folder each.
    writeFile(package + QStringLiteral("/project file.SCRIVX"), R"(<?xml version="1.0" encoding="UTF-8"?>
<ScrivenerProject Version="2.0"><Binder>
<BinderItem UUID="D0" Type="DraftFolder"><Title>Manuscript</Title><Children>
  <BinderItem UUID="T1" Type="Text"><Title>Opening</Title><Children>
    <BinderItem UUID="T2" Type="Text"><Title>Scene</Title><TextSettings><TextMode>Script</TextMode></TextSettings></BinderItem>
  </Children></BinderItem>
</Children></BinderItem>
<BinderItem UUID="R0" Type="ResearchFolder"><Title>Research</Title><Children>
  <BinderItem UUID="I1" Type="Image"><Title>Map</Title><MetaData><FileExtension>png</FileExtension></MetaData></BinderItem>
  <BinderItem UUID="I2" Type="Image"><Title>Map</Title><MetaData><FileExtension>png</FileExtension></MetaData></BinderItem>
  <BinderItem UUID="I3" Type="Image"><Title>Photo</Title><MetaData><FileExtension>jpg</FileExtension></MetaData></BinderItem>
  <BinderItem UUID="P1" Type="PDF"><Title>Paper</Title><MetaData><FileExtension>pdf</FileExtension></MetaData></BinderItem>
</Children></BinderItem>
</Binder></ScrivenerProject>)");
    writeFile(package + QStringLiteral("/Files/styles.xml"), "<ScrivenerStyles><Style ID=\"S-Q\" Name=\"Quote\" Type=\"Para\"><Format><![CDATA[{\\rtf1\\ansi\\pard\\li720 Attributes\\par}]]></Format></Style></ScrivenerStyles>");
    // The 0 in the Scr_Ps tags picks an entry of the content.styles file written next. The two
    // fields use the link form for different ends: scrivcmt names a comment by its ID, scrivlnk
    // another item by its UUID.
    writeFile(package + QStringLiteral("/Files/Data/T1/content.rtf"),
        "{\\rtf1\\ansi Plain\\par <$Scr_Ps::0>Quoted<!$Scr_Ps::0>\\par {\\field{\\*\\fldinst{HYPERLINK \"scrivcmt://C1\"}}{\\fldrslt noted}} and "
        "{\\field{\\*\\fldinst{HYPERLINK \"scrivlnk://T2\"}}{\\fldrslt linked}} end\\par}");
    // Entry 0 is S-Q, which the package's styles file names "Quote", so "Quoted" must come out in
    // that style.
    writeFile(package + QStringLiteral("/Files/Data/T1/content.styles"), "S-Q");
    writeFile(package + QStringLiteral("/Files/Data/T1/synopsis.txt"), "How it begins");
    writeFile(package + QStringLiteral("/Files/Data/T1/content.comments"), "<Comments><Comment ID=\"C1\"><![CDATA[{\\rtf1 Check this}]]></Comment></Comments>");
    writeFile(package + QStringLiteral("/Files/Data/T2/content.rtf"), plainRTF(QStringLiteral("INT. HOUSE - DAY<$ScrKeepWithNext>\\par")));
    writeFile(package + QStringLiteral("/Files/Data/I1.png"), "one");
    writeFile(package + QStringLiteral("/Files/Data/I2.png"), "two");
    // Files of other items in a folder of their own, as the newest packages keep them.
    writeFile(package + QStringLiteral("/Files/Data/I3/content.jpg"), "three");
    writeFile(package + QStringLiteral("/Files/Data/I3/synopsis.txt"), "A photo");
    writeFile(package + QStringLiteral("/Files/Data/P1/content.pdf"), "%PDF");
    writeFile(package + QStringLiteral("/Files/Data/P1/synopsis.txt"), "A paper");

    ImportedPackage imported = importPackage(package);
    ASSERT_TRUE(imported.ok) << imported.error.message().toStdString();
    EXPECT_EQ(imported.titles(imported.root()), QStringList({ QStringLiteral("Manuscript"), QStringLiteral("Research"), QStringLiteral("Images") }));
    RDFResource& draft = *imported.root().items()[0];
    ASSERT_EQ(draft.itemCount(), 1);
    RDFResource& opening = *draft.items()[0];
    // A text with children becomes a container, which has no text of its own, so its words move
    // into a first child of the same title, ahead of the real child.
    EXPECT_TRUE(opening.hasResourceType(RDFSeqClass));
    ASSERT_EQ(imported.titles(opening), QStringList({ QStringLiteral("Opening"), QStringLiteral("Scene") }));
    RDFResource& openingText = *opening.items()[0];
    EXPECT_EQ(openingText.URL().toLocalFile(), imported.document->folders().notesDirectory() + QStringLiteral("/T1.xml"));
    EXPECT_EQ(propertyText(openingText, QVSummaryProperty), u"How it begins");
    qv::RefPtr<QVStyledTextStorage> text = imported.text(openingText);
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->string().contains(u"$Scr_"));
    EXPECT_EQ(styleNameAt(*text, text->string().indexOf(u"Quoted")), u"Quote");
    // Positions are searched for instead of counted, because removing the style tags shifts
    // everything behind them.
    const qint64 noted = text->string().indexOf(u"noted");
    EXPECT_EQ(commentAt(*text, noted), u"Check this");
    // The scrivcmt link was only the anchor of the comment; once the comment is in place it must
    // not remain as a link that leads nowhere.
    EXPECT_TRUE(text->attribute(qv::LinkAttributeName, noted).isNull());
    EXPECT_EQ(linkedFile(*text, text->string().indexOf(u"linked")), u"T2.xml");

    // The styles file wins over the script format, also for the script.
    qv::ValueDictionary sceneAttributes;
    qv::RefPtr<QVStyledTextStorage> scene = imported.text(*opening.items()[1], &sceneAttributes);
    ASSERT_TRUE(scene);
    const auto* sceneSheet = sceneAttributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    ASSERT_TRUE(sceneSheet);
    // T2 is a script, so the script format would have brought in "Scene Heading". Finding "Quote"
    // and not that style shows which of the two sources was used.
    EXPECT_TRUE(sceneSheet->styleForDisplayName(QStringLiteral("Quote")));
    EXPECT_FALSE(sceneSheet->styleForDisplayName(QStringLiteral("Scene Heading")));

    RDFResource& research = *imported.root().items()[1];
    ASSERT_EQ(imported.titles(research), QStringList({ QStringLiteral("Map"), QStringLiteral("Map"), QStringLiteral("Photo"), QStringLiteral("Paper") }));
    EXPECT_EQ(QFileInfo(research.items()[0]->URL().toLocalFile()).fileName(), u"Map.png");
    // The second image of the same title gets "-1" before the extension. Reading "two" from it
    // shows that the second file neither replaced the first nor was mistaken for it.
    EXPECT_EQ(QFileInfo(research.items()[1]->URL().toLocalFile()).fileName(), u"Map-1.png");
    EXPECT_EQ(projecttest::readFile(research.items()[1]->URL().toLocalFile()), "two");
    EXPECT_EQ(research.items()[2]->URL().toLocalFile(), imported.document->folders().imagesDirectory() + QStringLiteral("/Photo.jpg"));
    EXPECT_EQ(projecttest::readFile(research.items()[2]->URL().toLocalFile()), "three");
    EXPECT_EQ(propertyText(research.items()[2], QVSummaryProperty), u"A photo");
    // Other kinds take only their synopsis and stay where they were.
    EXPECT_EQ(propertyText(research.items()[3], QVSummaryProperty), u"A paper");
    EXPECT_EQ(research.items()[3]->URL().toLocalFile(), package + QStringLiteral("/Files/Data/P1/content.pdf"));
}

// Scripts: without a format of the package's own the default one restyles them; a package without
// scripts never reads the format (a broken one goes unnoticed).
TEST(QXScrivenerProjectImportTests, ScriptsTakeTheDefaultFormatAndOnlyScriptsReadOne)
{
    // Both cases use the same text and the same unreadable script format; the script mode of the
    // item is the one difference, so any difference in the result comes from it.
    const struct {
        const char* name;
        bool script;
    } cases[] = { { "Script", true }, { "Prose", false } };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        DataHome home;
        QTemporaryDir folder;
        const QString package = folder.path() + QStringLiteral("/Play.scriv");
        const QString mode = test.script ? QStringLiteral("<TextSettings><TextMode>Script</TextMode></TextSettings>") : QString();
        writeFile(package + QStringLiteral("/Play.scrivx"), QStringLiteral(R"(<ScrivenerProject Version="1.5"><Binder>
<BinderItem ID="0" Type="DraftFolder"><Title>Draft</Title><Children><BinderItem ID="3" Type="Text"><Title>One</Title>%1</BinderItem></Children></BinderItem>
</Binder></ScrivenerProject>)")
                                                                .arg(mode)
                                                                .toUtf8());
        writeFile(package + QStringLiteral("/Files/Docs/3.rtf"), plainRTF(QStringLiteral("INT. HOUSE - DAY<$ScrKeepWithNext>\\par Bob waits.\\par")));
        // The elements are never closed, so reading this file must fail. For the script that means
        // the default format and a line in the notice, not a failed import.
        writeFile(package + QStringLiteral("/Settings/scriptformat.xml"), "<ScrivenerScriptFormat><Broken>");

        ImportedPackage imported = importPackage(package);
        ASSERT_TRUE(imported.ok) << imported.error.message().toStdString();
        qv::ValueDictionary attributes;
        qv::RefPtr<QVStyledTextStorage> text = imported.text(*imported.root().items()[0]->items()[0], &attributes);
        ASSERT_TRUE(text);
        const auto* sheet = attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
        ASSERT_TRUE(sheet);
        // The style appears in the sheet of the script alone.
        EXPECT_EQ(bool(sheet->styleForDisplayName(QStringLiteral("Scene Heading"))), test.script);
        // The tag is consumed when a script is restyled. In prose it is ordinary text and must
        // survive.
        EXPECT_EQ(text->string().contains(u"<$ScrKeepWithNext>"), !test.script);
        EXPECT_EQ(imported.notice().contains(u"script format"), test.script);
    }
}

// Older packages keep comments and links in a links file with ranges: comment ranges past the end are
// clipped, a link past the end is dropped and one that ends at the end is applied; a text whose file is
// missing is an empty text.
TEST(QXScrivenerProjectImportTests, AnOlderPackageAppliesItsLinksFile)
{
    DataHome home;
    QTemporaryDir folder;
    const QString package = folder.path() + QStringLiteral("/Old.scriv");
    // Item 6 has no file in Docs on purpose; it still is a valid target for a link.
    writeFile(package + QStringLiteral("/project.scrivx"), R"(<ScrivenerProject Version="1.0"><Binder>
<BinderItem ID="0" Type="DraftFolder"><Title>Draft</Title><Children>
  <BinderItem ID="4" Type="Text"><Title>First</Title></BinderItem>
  <BinderItem ID="5" Type="Text"><Title>Second</Title></BinderItem>
  <BinderItem ID="6" Type="Text"><Title>Missing</Title></BinderItem>
</Children></BinderItem></Binder></ScrivenerProject>)");
    // Ten letters, positions 0 to 9, against which the ranges in the links file are measured.
    writeFile(package + QStringLiteral("/Files/Docs/4.rtf"), plainRTF(QStringLiteral("abcdefghij")));
    writeFile(package + QStringLiteral("/Files/Docs/5.rtf"), plainRTF(QStringLiteral("second")));
    // Link 8,2 ends at 10, exactly the end of the letters, and is applied. Link 3,8 would end at
    // 11 and is dropped whole. Comment 6,50 would run to 56 and is cut to what the text has.
    writeFile(package + QStringLiteral("/Files/Docs/4.links"), R"(<Links Version="1.0" Anchor="RTF"><ScrivenerLinks><TextLinks>
<LinkID Range="8,2">5</LinkID><LinkID Range="3,8">6</LinkID></TextLinks></ScrivenerLinks>
<CommentsAndFootnotes><Comment ID="K" IsFootnote="No" Collapsed="No"><Range>6,50</Range><RTF><![CDATA[{\rtf1 Long}]]></RTF></Comment></CommentsAndFootnotes></Links>)");

    ImportedPackage imported = importPackage(package);
    ASSERT_TRUE(imported.ok) << imported.error.message().toStdString();
    RDFResource& draft = *imported.root().items()[0];
    ASSERT_EQ(draft.itemCount(), 3);
    qv::RefPtr<QVStyledTextStorage> first = imported.text(*draft.items()[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->string(), u"abcdefghij\n");
    EXPECT_EQ(commentAt(*first, 9), u"Long");
    // Position 5 is the last one before the comment starts at 6.
    EXPECT_EQ(commentAt(*first, 5), QString());
    EXPECT_EQ(linkedFile(*first, 8), u"5.xml");
    // The last letter, checked so that a link ending at the end of the text does not lose its
    // final character.
    EXPECT_EQ(linkedFile(*first, 9), u"5.xml");
    // Inside the range of the dropped link: unlike a comment that runs too far, a link is not
    // shortened to fit.
    EXPECT_TRUE(first->attribute(qv::LinkAttributeName, 4).isNull());
    qv::RefPtr<QVStyledTextStorage> missing = imported.text(*draft.items()[2]);
    ASSERT_TRUE(missing);
    // Empty without even a line break, where the texts that had a file end with one.
    EXPECT_EQ(missing->string(), QString());
}

// Outside input: items naming files outside the package, a content file linked to a file elsewhere, a
// text that is no RTF and a missing image are left out, listed for the user, and the rest imports.
TEST(QXScrivenerProjectImportTests, ADamagedOrHostilePackageImportsWhatItCanAndSaysWhatItLeft)
{
    DataHome home;
    QTemporaryDir folder;
    // Lies beside the package, not in it, and holds a phrase that occurs nowhere else in the test,
    // so any copy of it in the project can be found by searching.
    const QString secret = folder.path() + QStringLiteral("/secret.rtf");
    writeFile(secret, plainRTF(QStringLiteral("private words")));
    const QString package = folder.path() + QStringLiteral("/Bad.scriv");
    // Two identifiers are paths, one climbing out of the package and one absolute. The LINKED item
    // has a harmless name and leaves the package only through the symbolic link made below; GONE
    // never gets a file.
    writeFile(package + QStringLiteral("/Bad.scrivx"), R"(<ScrivenerProject Version="2.0"><Binder>
<BinderItem UUID="D" Type="DraftFolder"><Title>Draft</Title><Children>
  <BinderItem UUID="GOOD" Type="Text"><Title>Good</Title></BinderItem>
  <BinderItem UUID="../../escape" Type="Text"><Title>Escape</Title></BinderItem>
  <BinderItem UUID="/etc" Type="Text"><Title>Absolute</Title></BinderItem>
  <BinderItem UUID="LINKED" Type="Text"><Title>Linked</Title></BinderItem>
  <BinderItem UUID="NOTRTF" Type="Text"><Title>Garbage</Title></BinderItem>
  <BinderItem UUID="GONE" Type="Image"><Title>Gone</Title><MetaData><FileExtension>png</FileExtension></MetaData></BinderItem>
  <BinderItem UUID="IMG" Type="Image"><Title>../../Up</Title><MetaData><FileExtension>png</FileExtension></MetaData></BinderItem>
</Children></BinderItem></Binder></ScrivenerProject>)");
    writeFile(package + QStringLiteral("/Files/Data/GOOD/content.rtf"), plainRTF(QStringLiteral("kept")));
    // QFile::link makes no folders, so the item's folder has to exist first.
    QDir().mkpath(package + QStringLiteral("/Files/Data/LINKED"));
    ASSERT_TRUE(QFile::link(secret, package + QStringLiteral("/Files/Data/LINKED/content.rtf")));
    // Here the text itself is readable and only its synopsis leads outside, so the item must stay
    // and lose the synopsis alone.
    ASSERT_TRUE(QFile::link(secret, package + QStringLiteral("/Files/Data/GOOD/synopsis.txt")));
    // RTF has to open with a group; this has control words but no brace, so it is refused as a
    // text.
    writeFile(package + QStringLiteral("/Files/Data/NOTRTF/content.rtf"), "\\par text outside any group");
    writeFile(package + QStringLiteral("/Files/Data/IMG.png"), "picture");

    ImportedPackage imported = importPackage(package);
    ASSERT_TRUE(imported.ok) << imported.error.message().toStdString();
    RDFResource& draft = *imported.root().items()[0];
    // Items whose files lie outside the package (by name or by link) are not even made, and an image
    // that could not be copied is no item.
    ASSERT_EQ(imported.titles(draft), QStringList({ QStringLiteral("Good"), QStringLiteral("Garbage"), QStringLiteral("../../Up") }));
    qv::RefPtr<QVStyledTextStorage> good = imported.text(*draft.items()[0]);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->string(), u"kept\n");
    // The linked synopsis was not followed, and the summary stays empty instead of holding the
    // outside file's words.
    EXPECT_EQ(propertyText(draft.items()[0], QVSummaryProperty), QString());
    // A text that was not read keeps its place in the package and no file of the project holds it.
    EXPECT_TRUE(draft.items()[1]->URL().toLocalFile().startsWith(package));
    // The image titled with a path is stored under its last component, inside the images folder.
    EXPECT_EQ(draft.items()[2]->URL().toLocalFile(), imported.document->folders().imagesDirectory() + QStringLiteral("/Up.png"));
    // Searches the files of the whole working copy, not just those the items name, so outside
    // words copied under any other name are found too.
    QDirIterator files(imported.document->temporaryDirectory(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        EXPECT_FALSE(projecttest::readFile(files.next()).contains("private words")) << files.filePath().toStdString();

    const QString notice = imported.notice();
    // Left-out items are named by title, the synopsis by its file name, since its item did import.
    for (const char* named : { "Escape", "Absolute", "Linked", "synopsis.txt", "Garbage", "Gone" })
        EXPECT_TRUE(notice.contains(QString::fromUtf8(named))) << named << " in " << notice.toStdString();
    // Six things were left out but the user gets a single notice. This must come after notice(),
    // which runs the deferred call that presents it.
    ASSERT_EQ(imported.presenter->errors.size(), 1);
    EXPECT_EQ(imported.presenter->errors.first().code(), QuorvelImportError::ImportFailed);
}

// Images are the project's own: once imported, the package can go and every image item still opens. An
// image that cannot be copied (missing, or past the size a package file may have) is left out and listed,
// never left naming a file of the package.
TEST(QXScrivenerProjectImportTests, ImportedImagesOpenOnceThePackageIsGone)
{
    DataHome home;
    QTemporaryDir folder;
    const QString package = folder.path() + QStringLiteral("/Pictures.scriv");
    writeFile(package + QStringLiteral("/Pictures.scrivx"), R"(<ScrivenerProject Version="2.0"><Binder>
<BinderItem UUID="R" Type="ResearchFolder"><Title>Research</Title><Children>
  <BinderItem UUID="MAP" Type="Image"><Title>Map</Title><MetaData><FileExtension>png</FileExtension></MetaData></BinderItem>
  <BinderItem UUID="FLAT" Type="Image"><Title>Plan</Title><MetaData><FileExtension>png</FileExtension></MetaData></BinderItem>
  <BinderItem UUID="GONE" Type="Image"><Title>Gone</Title><MetaData><FileExtension>png</FileExtension></MetaData></BinderItem>
  <BinderItem UUID="HUGE" Type="Image"><Title>Huge</Title><MetaData><FileExtension>png</FileExtension></MetaData></BinderItem>
</Children></BinderItem>
<BinderItem UUID="TOP" Type="Image"><Title>Cover</Title><MetaData><FileExtension>png</FileExtension></MetaData></BinderItem>
</Binder></ScrivenerProject>)");
    // Makes pictures that can really be decoded, each in one colour that identifies it later. PNG
    // loses nothing, so the colour read back can be compared exactly.
    const auto png = [](const QColor& color) {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(color);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data;
    };
    // The three readable images cover both places a package may keep them, a folder per item and
    // directly in Data, and TOP also sits at the top level instead of inside a folder.
    writeFile(package + QStringLiteral("/Files/Data/MAP/content.png"), png(Qt::red));
    writeFile(package + QStringLiteral("/Files/Data/FLAT.png"), png(Qt::green));
    writeFile(package + QStringLiteral("/Files/Data/TOP/content.png"), png(Qt::blue));
    {
        // The inner block closes the file before the import looks at it. Opening would fail
        // without the folder, so mkpath comes first.
        QFile huge(package + QStringLiteral("/Files/Data/HUGE/content.png"));
        QDir().mkpath(QFileInfo(huge).path());
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused; taking it from the
        // constant keeps the test right if the limit moves.
        ASSERT_TRUE(huge.resize(QXScrivenerPackageFiles::MaximumContentSize + 1)); // sparse: no disk used
    }

    ImportedPackage imported = importPackage(package);
    ASSERT_TRUE(imported.ok) << imported.error.message().toStdString();
    // Taken while the package still exists, because this call also runs deferred work that would
    // otherwise happen after the removal.
    const QString notice = imported.notice();
    ASSERT_TRUE(QDir(package).removeRecursively());

    EXPECT_EQ(imported.titles(imported.root()), QStringList({ QStringLiteral("Research"), QStringLiteral("Cover"), QStringLiteral("Images") }));
    RDFResource& research = *imported.root().items()[0];
    ASSERT_EQ(imported.titles(research), QStringList({ QStringLiteral("Map"), QStringLiteral("Plan") }));
    // Each item is paired with the colour written for it, so two images stored under each other's
    // names would fail even though both open.
    const struct {
        const RDFResource* item;
        QColor color;
    } opened[] = { { research.items()[0].ptr(), Qt::red }, { research.items()[1].ptr(), Qt::green }, { imported.root().items()[1].ptr(), Qt::blue } };
    for (const auto& image : opened) {
        SCOPED_TRACE(image.item->title().toStdString());
        const QString path = image.item->URL().toLocalFile();
        // The slash at the end matters: without it a sibling folder whose name merely begins the
        // same way would pass.
        EXPECT_TRUE(path.startsWith(imported.document->folders().imagesDirectory() + u'/')) << path.toStdString();
        const QImage read(path);
        // QImage is null both for a file that is not there and for one it cannot decode, so this
        // covers either failure.
        ASSERT_FALSE(read.isNull());
        EXPECT_EQ(read.pixelColor(0, 0), image.color);
        EXPECT_EQ(QUrl(propertyText(*image.item, QVIconProperty)).toLocalFile(), path);
    }
    // Nothing the project holds names the package.
    for (const qv::Ref<RDFResource>& subject : imported.document->model()->subjects()) {
        // Goes through the statements of the whole model, looking at subjects and objects, so a
        // leftover package path is caught in properties the checks above do not read.
        for (const RDFStatement& statement : subject->statements()) {
            EXPECT_FALSE(subject->stringValue().contains(QStringLiteral("Pictures.scriv"))) << subject->stringValue().toStdString();
            EXPECT_FALSE(statement.object->stringValue().contains(QStringLiteral("Pictures.scriv"))) << statement.object->stringValue().toStdString();
        }
    }
    // The quotation marks tie the match to the title as the notice prints it, not to the same word
    // in a sentence.
    EXPECT_TRUE(notice.contains(QStringLiteral("“Gone”"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("“Huge”"))) << notice.toStdString();
}

// A package with no binder, one whose XML breaks off, and one that declares an external entity
// must each fail to open, with an error that has a text for the user. The last binder never uses
// its entity and is refused all the same.
TEST(QXScrivenerProjectImportTests, PackagesWithoutAReadableBinderDoNotOpen)
{
    const struct {
        const char* name;
        const char* binderName;
        QByteArray binder;
        qint64 code;
    } cases[] = {
        { "no binder", "readme.txt", "no binder", 260 },
        { "not XML", "Broken.scrivx", "<ScrivenerProject><Binder>", QuorvelDocumentError::ImportFailed },
        { "entity declared", "Broken.scrivx", "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><ScrivenerProject><Binder/></ScrivenerProject>", QuorvelDocumentError::ImportFailed },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Made anew for each case, so the search at the end sees only what this import left
        // behind.
        DataHome home;
        QTemporaryDir folder;
        const QString package = folder.path() + QStringLiteral("/Broken.scriv");
        writeFile(package + u'/' + QString::fromUtf8(test.binderName), test.binder);
        ImportedPackage imported = importPackage(package);
        EXPECT_FALSE(imported.ok);
        EXPECT_EQ(imported.error.code(), test.code);
        EXPECT_FALSE(imported.error.localizedDescription().isEmpty());
        // The working copy made for the new project went with it.
        QDirIterator left(home.path(), { QStringLiteral("contents.rdf") }, QDir::Files, QDirIterator::Subdirectories);
        EXPECT_FALSE(left.hasNext());
    }
}

// Real packages written by the other program: each imports, with its top-level items before the images
// folder and its texts as files of the project.
TEST(QXScrivenerProjectImportTests, PeerPackagesImport)
{
    // A Scrivener package is a folder, so the corpus is searched for directories instead of files.
    const QStringList packages = testsupport::peerCorpusFiles(QStringLiteral("scrivener"), { QStringLiteral("*.scriv") }, QDir::Dirs);
    if (packages.isEmpty())
        GTEST_SKIP() << testsupport::peerCorpusSkipReason(QStringLiteral("scrivener"), "Scrivener packages");
    for (const QString& package : std::as_const(packages)) {
        SCOPED_TRACE(package.toStdString());
        DataHome home;
        ImportedPackage imported = importPackage(package);
        ASSERT_TRUE(imported.ok) << imported.error.message().toStdString();
        // At least one item of the package plus the images folder.
        EXPECT_GE(imported.root().itemCount(), 2);
        // Compared by identifier, since a package may have a top-level item of its own titled
        // "Images".
        EXPECT_EQ(imported.root().items().last()->stringValue(), ScrivTestImagesURI);
        const QStringList notes = QDir(imported.document->folders().notesDirectory()).entryList({ QStringLiteral("*.xml") }, QDir::Files);
        EXPECT_FALSE(notes.isEmpty());
        // Takes the texts from the notes folder instead of the item tree, so a file that no item
        // refers to must be readable as well.
        for (const QString& note : notes) {
            const qv::Result<ProjectTextObjects::ReadText> read = imported.document->textObjects().readURL(QUrl::fromLocalFile(imported.document->folders().notesDirectory() + u'/' + note));
            EXPECT_TRUE(read) << note.toStdString() << " " << (read ? std::string() : read.error().message().toStdString());
        }
    }
}
