// The templates that ship with the program, as the chooser lists them: every project template makes a
// new, unsaved project with its manuscript (counted towards the project's words), title page and sheets, and every text template adds a text that
// carries the styles its description names, in the faces they name.

#include "../shell/ShellTestSupport.h"
#include "../window/WindowTestSupport.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/model/templates/TemplateLibrary.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/text/Font.h"

namespace {

// Exercises the shipped templates without their windows' widgets. Each test lists templates
// through TemplateLibrary, where kind 0 gives projects and kind 1 gives texts, turns them into
// projects through the commands object or into texts through the sidebar's outline controller, and
// then reads the resulting document's model, styled texts and stylesheets. Expectations sit in
// tables keyed by template title, so a title is what ties a record to its checks. The template
// folders are static state of the library: the fixture sets them before a test and clears them
// after it.
class BuiltInTemplates : public windowtest::WindowFixture {
protected:
    // The user's template folder lies in this test's scratch directory, so templates saved on the
    // machine running the tests do not mix with the ones checked here.
    BuiltInTemplates() { TemplateLibrary::setFolders(scratch.filePath("Templates"), QString()); }
    // The setting outlives the fixture because it belongs to the library, so it is cleared here;
    // otherwise a later test in the same process would inherit a path into this test's scratch
    // directory.
    ~BuiltInTemplates() override { TemplateLibrary::setFolders({}, {}); }

    // Writes the tree below a container as one title per direct child, with a container's own
    // children in brackets after its title. A folder Settings holding one item Main Setting
    // becomes "Settings [Main Setting]", and an empty folder becomes "Settings []", so it still
    // differs from a plain item.
    static QStringList titlesBelow(const RDFResource& container)
    {
        QStringList titles;
        for (const auto& item : container.items())
            titles << item->title() + (item->isContainer() ? " [" + titlesBelow(*item).join(", ") + "]" : QString());
        return titles;
    }
};

// Project templates are made one after another, and nothing here closes their windows. Everything
// read from a project therefore goes through the last window in the list.
TEST_F(BuiltInTemplates, EveryProjectTemplateMakesAProjectWithItsManuscriptTitlePageAndSheets)
{
    const QList<TemplateRecord> projects = TemplateLibrary::builtInTemplates(0);
    QStringList titles;
    for (const TemplateRecord& record : projects)
        titles << record.title;
    // The order matters as well as the names: the loop below leaves out Blank by its position, not
    // by its title.
    ASSERT_EQ(titles, (QStringList { "Blank", "Novel", "Screenplay", "Stage Play" })) << "all four ship";
    const QString sheets = "Characters [Protagonist, Antagonist], Settings [Main Setting]";
    // Blank has no row because it is skipped below. A title without a row would look up an empty
    // string and fail against any project that has items.
    const QHash<QString, QString> expected {
        { "Novel", "Manuscripts [Title Page, My Manuscript], " + sheets },
        { "Screenplay", "Scripts [Title Page, My Script], " + sheets },
        { "Stage Play", "Scripts [Title Page, My Script], " + sheets },
    };
    for (const TemplateRecord& record : projects.mid(1)) {
        // Taken afresh on every pass, since the windows of earlier passes are still counted: each
        // template has to add exactly one.
        const qsizetype before = ProjectWindows::windows().size();
        ASSERT_TRUE(commands->makeProjectFromTemplate(record)) << record.title.toStdString() << errors.join("; ").toStdString();
        // Fatal, because the next line takes the last window to be the new one. Without a new
        // window it would read some earlier project.
        ASSERT_EQ(ProjectWindows::windows().size(), before + 1);
        QuorvelDocument& made = *ProjectWindows::windows().last()->quorvelDocument();
        EXPECT_TRUE(made.fileURL().isEmpty()) << "untitled";
        const qv::RefPtr<RDFResource> root = made.model()->findResource("urn:quorvel:projectItems");
        ASSERT_TRUE(root);
        // Compares nesting and order as well as titles, since the brackets and commas come from
        // the walk through the tree.
        EXPECT_EQ(titlesBelow(*root).join(", "), expected.value(record.title)) << record.title.toStdString();
        // The samples in Characters and Settings are sheets of their kind, so they open as sheets.
        for (const auto& [folder, type] : { std::pair { "urn:quorvel:cast", QVCharacterClass }, std::pair { "urn:quorvel:settings", QVSettingClass } }) {
            const qv::RefPtr<RDFResource> samples = made.model()->findResource(QString::fromUtf8(folder));
            ASSERT_TRUE(samples) << folder;
            // An empty folder would pass this loop without a single check; the tree compared above
            // is what shows that the samples are there.
            for (const auto& sample : samples->items())
                EXPECT_EQ(sample->resourceType(), type) << record.title.toStdString() << ": " << sample->title().toStdString();
        }
        // The manuscript opens with its headings.
        const qv::RefPtr<RDFResource> manuscripts = made.model()->findResource("urn:quorvel:manuscripts");
        // Two items exactly, because the code below takes them by position: index 0 is the title
        // page and index 1 the manuscript.
        ASSERT_TRUE(manuscripts && manuscripts->items().size() == 2);
        const qv::RefPtr<QXStyledTextObject> text = made.textObjects().styledTextObjectForURL(manuscripts->items()[1]->URL());
        ASSERT_TRUE(text && text->textStorage()) << record.title.toStdString();
        // Trimmed first, so a manuscript of nothing but spaces and line breaks counts as empty.
        EXPECT_FALSE(text->textStorage()->string().trimmed().isEmpty()) << record.title.toStdString();
        // Its words count towards the project's; the title page's do not.
        EXPECT_TRUE(manuscripts->items()[1]->valueForKey("includeInProjectWordCount").toBool()) << record.title.toStdString();
        EXPECT_FALSE(manuscripts->items()[0]->valueForKey("includeInProjectWordCount").toBool()) << record.title.toStdString();
        // Keeps the comparison on the next line meaningful, which would also hold if both counts
        // were 0.
        EXPECT_GT(text->textStorage()->wordCount(), 0) << record.title.toStdString();
        // The session's count must equal the manuscript's alone. If the title page or a sheet were
        // counted too, the total would come out higher.
        EXPECT_EQ(made.sessions().projectSession()->endWordCount(), text->textStorage()->wordCount()) << record.title.toStdString() << ": the project counts them from the start";
        EXPECT_TRUE(made.isDocumentEdited()) << record.title.toStdString() << ": unsaved until saved";
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

// All the text templates go into one project, so each added text is found again by its title, and
// the tables below are looked up by that same title.
TEST_F(BuiltInTemplates, EveryTextTemplateAddsATextWithTheStylesItsDescriptionNames)
{
    MainWindowController& window = newProject();
    QXProjectOutlineController& outline = *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart))->outlineController();
    QuorvelDocument& project = *window.quorvelDocument();
    // Names a stylesheet must contain at least. Further styles are allowed, and they still come
    // under the indent checks below.
    const QHash<QString, QStringList> styles {
        { "Blank", { "Heading 1", "Body Text" } },
        { "Novel", { "Chapter", "Section", "Body Text" } },
        { "Screenplay", { "Scene Heading", "Action", "Character", "Parenthetical", "Dialog", "Transition" } },
        { "Stage Play", { "Act", "Scene Heading", "Stage Direction", "Character", "Character Direction", "Dialog", "Transition" } },
        { "Title Page (Novel)", { "Title", "Byline", "Contact" } },
        { "Title Page (Script)", { "Title", "Author", "Contact" } },
    };
    // One family for each template: every style listed for it above has to use that family,
    // headings and body alike.
    const QHash<QString, QString> fontFamilies { { "Blank", "Liberation Sans" }, { "Novel", "Liberation Serif" }, { "Screenplay", "Courier Prime" },
        { "Stage Play", "Courier Prime" }, { "Title Page (Novel)", "Liberation Serif" }, { "Title Page (Script)", "Courier Prime" } };
    // Holds just the Tab steps that are checked. Templates without a row give an empty list, so
    // their loop does nothing, and a style left out, such as Dialog in the Stage Play, is not
    // tested. In the Screenplay, Parenthetical and Dialog lead to each other.
    const QHash<QString, QList<std::pair<QString, QString>>> tabStyles {
        { "Screenplay", { { "Scene Heading", "Action" }, { "Action", "Character" }, { "Character", "Parenthetical" }, { "Parenthetical", "Dialog" }, { "Dialog", "Parenthetical" } } },
        { "Stage Play", { { "Stage Direction", "Character" }, { "Character", "Character Direction" }, { "Character Direction", "Dialog" } } },
    };
    // The texts' headings show under them in the sidebar only for the manuscript templates.
    const QHash<QString, bool> showsOutline { { "Blank", false }, { "Novel", true }, { "Screenplay", true }, { "Stage Play", true },
        { "Title Page (Novel)", false }, { "Title Page (Script)", false } };
    const QList<TemplateRecord> texts = TemplateLibrary::builtInTemplates(1);
    // An exact count, so an added template stops the test here until the tables have a row for it.
    ASSERT_EQ(texts.size(), 6) << "all six ship";
    for (const TemplateRecord& record : texts) {
        // The outline setting is optional in a record; a template that says nothing about it is
        // added with its outline hidden.
        outline.addProjectItemFromTemplate(QUrl::fromLocalFile(record.path), record.title, QUrl(), record.showOutline.value_or(false));
        qv::RefPtr<RDFResource> made;
        // Looks at the top level only, which is where a text added with nothing selected is
        // expected to land.
        for (const auto& item : project.model()->findResource("urn:quorvel:projectItems")->items()) {
            if (item->title() == record.title)
                made = qv::RefPtr<RDFResource>(item.ptr());
        }
        ASSERT_TRUE(made) << record.title.toStdString();
        EXPECT_EQ(made->valueForKey("showOutline").toBool(), showsOutline.value(record.title)) << record.title.toStdString();
        const qv::RefPtr<QXStyledTextObject> text = project.textObjects().styledTextObjectForURL(made->URL());
        ASSERT_TRUE(text && text->stylesheet()) << record.title.toStdString();
        // A title missing from the table would give an empty list and check no style at all, which
        // is why the titles here must match the records' exactly.
        for (const QString& name : styles.value(record.title)) {
            const qv::RefPtr<QVStyle> style = text->stylesheet()->styleForDisplayName(name);
            ASSERT_TRUE(style) << record.title.toStdString() << ": " << name.toStdString();
            // The faces the styles name are the ones drawn: scripts in Courier Prime, prose in a serif.
            const qv::RefPtr<qv::Font> font = style->font();
            ASSERT_TRUE(font) << record.title.toStdString() << ": " << name.toStdString();
            EXPECT_EQ(font->familyName(), fontFamilies.value(record.title)) << record.title.toStdString() << ": " << name.toStdString();
        }
        // Indented styles indent their first line as well, and a right indent is measured from the right
        // edge (negative), as the text format stores them: dialogue fills its column.
        for (const qv::Ref<QVStyle>& style : text->stylesheet()->styles()) {
            const std::string named = record.title.toStdString() + ": " + style->displayName().toStdString();
            // A style with a head indent of 72 passes only if its first line is indented by 72
            // too. Where the head indent is 0 the first line is free, so an ordinary paragraph may
            // indent it.
            if (style->headIndent() > 0) {
                EXPECT_EQ(style->firstLineHeadIndent(), style->headIndent()) << named;
            }
            // Zero is allowed and means no right indent; a positive value would be measured from
            // the left edge instead.
            EXPECT_LE(style->tailIndent(), 0) << named;
        }
        // In the scripts Tab turns a paragraph into the next element a writer types there.
        for (const auto& [from, to] : tabStyles.value(record.title)) {
            const qv::RefPtr<QVStyle> style = text->stylesheet()->styleForDisplayName(from);
            // The link is checked before its name is read, because a style may have no Tab style.
            ASSERT_TRUE(style && style->tabStyle()) << record.title.toStdString() << ": " << from.toStdString();
            EXPECT_EQ(style->tabStyle()->displayName(), to) << record.title.toStdString() << ": " << from.toStdString();
        }
    }
    // With no choice of the user's, new texts start from the blank text template.
    const std::optional<TemplateRecord> standard = TemplateLibrary::defaultTextFileTemplate();
    ASSERT_TRUE(standard);
    // Compared by file name alone, so the check does not depend on the folder the templates are
    // installed in.
    EXPECT_EQ(QFileInfo(standard->path).fileName(), "General.xml");
}

// Each element of the scripts paginates as what it is, in the project templates' scripts and in the text
// templates alike: Tab and Return follow the parenthetical rules there, and the pages break as a
// script's do.
TEST_F(BuiltInTemplates, TheScriptElementsPaginateAsWhatTheyAre)
{
    using Elements = QList<std::pair<QString, qint64>>;
    // Serves two purposes: it holds the expected pagination and, through contains(), picks the
    // templates to test. The project and text templates of a script share a title, so one row
    // covers both.
    const QHash<QString, Elements> elements {
        { "Screenplay",
            { { "Scene Heading", QVStyle::PaginateSceneHeading }, { "Action", QVStyle::PaginateAction }, { "Character", QVStyle::PaginateCharacter },
                { "Parenthetical", QVStyle::PaginateParenthetical }, { "Dialog", QVStyle::PaginateDialogue }, { "Transition", QVStyle::PaginateTransition } } },
        // An act's title is no element of a script page.
        { "Stage Play",
            { { "Act", QVStyle::PaginateNone }, { "Scene Heading", QVStyle::PaginateSceneHeading }, { "Stage Direction", QVStyle::PaginateAction },
                { "Character", QVStyle::PaginateCharacter }, { "Character Direction", QVStyle::PaginateParenthetical }, { "Dialog", QVStyle::PaginateDialogue },
                { "Transition", QVStyle::PaginateTransition } } },
    };
    // A fatal failure in here leaves the lambda, not the test. The test is marked as failed, but
    // the caller goes on to the next template.
    const auto check = [&](const std::string& what, const QVStylesheet& sheet, const Elements& expected) {
        for (const auto& [name, pagination] : expected) {
            const qv::RefPtr<QVStyle> style = sheet.styleForDisplayName(name);
            ASSERT_TRUE(style) << what << ": " << name.toStdString();
            EXPECT_EQ(style->paginationStyle(), pagination) << what << ": " << name.toStdString();
        }
        // Asked of the stylesheet as a whole, in addition to the value of each style.
        EXPECT_TRUE(sheet.requiresSpecialPagination()) << what;
    };

    // The scripts of new projects.
    int checked = 0;
    for (const TemplateRecord& record : TemplateLibrary::builtInTemplates(0)) {
        // Passes over Blank and Novel, which have no script elements.
        if (!elements.contains(record.title))
            continue;
        ASSERT_TRUE(commands->makeProjectFromTemplate(record)) << record.title.toStdString() << errors.join("; ").toStdString();
        QuorvelDocument& made = *ProjectWindows::windows().last()->quorvelDocument();
        const qv::RefPtr<RDFResource> scripts = made.model()->findResource("urn:quorvel:manuscripts");
        ASSERT_TRUE(scripts && scripts->items().size() == 2);
        const qv::RefPtr<QXStyledTextObject> script = made.textObjects().styledTextObjectForURL(scripts->items()[1]->URL());
        ASSERT_TRUE(script && script->stylesheet()) << record.title.toStdString();
        check("project " + record.title.toStdString(), *script->stylesheet(), elements.value(record.title));
        ++checked;
    }
    // The script texts added to a project.
    MainWindowController& window = newProject();
    QXProjectOutlineController& outline = *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart))->outlineController();
    QuorvelDocument& project = *window.quorvelDocument();
    // These texts carry the same titles as the projects made above but belong to a separate
    // document, so the search by title cannot pick up the earlier ones.
    for (const TemplateRecord& record : TemplateLibrary::builtInTemplates(1)) {
        if (!elements.contains(record.title))
            continue;
        outline.addProjectItemFromTemplate(QUrl::fromLocalFile(record.path), record.title, QUrl(), record.showOutline.value_or(false));
        qv::RefPtr<QXStyledTextObject> text;
        for (const auto& item : project.model()->findResource("urn:quorvel:projectItems")->items()) {
            if (item->title() == record.title)
                text = project.textObjects().styledTextObjectForURL(item->URL());
        }
        ASSERT_TRUE(text && text->stylesheet()) << record.title.toStdString();
        check("text " + record.title.toStdString(), *text->stylesheet(), elements.value(record.title));
        ++checked;
    }
    // Two titles in each of two loops make 4. Without this count, a renamed template would be
    // passed over by the filters and the test would succeed having checked less.
    EXPECT_EQ(checked, 4) << "two project templates and two text templates";
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

} // namespace
