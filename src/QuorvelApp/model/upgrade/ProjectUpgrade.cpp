/*
 * Brings an old project's item graph and working-copy files up to date in one pass, driven by
 * updateVersion1Project. The steps pass nothing to each other directly: they meet in the
 * document's model, where a folder made by an early step is found by a later one under its fixed
 * URI. Sections change identity on the way: a section's statements move to a sheet, and a new
 * story object takes over its URI and its place in the outline. Links in texts and item details
 * are repointed by path alone, without asking whether the file they name was converted.
 */
#include "QuorvelApp/model/upgrade/ProjectUpgrade.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/imports/ProjectImports.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QuorvelApp/model/textfile/QXTextEditPipeline.h"

#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVRDF/RDFConstants.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaultsController.h"
#include "platform/text/AttributeNames.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <tuple>

namespace {

// Fixed identifiers, so that separate steps reach the same folder: createImageResources and
// updateVersion1Manuscript look up the folders that updateVersion1Model set up.
const QString ProjectItemsURI = QStringLiteral("urn:quorvel:projectItems");
const QString TrashURI = QStringLiteral("urn:quorvel:trash");
const QString ManuscriptsURI = QStringLiteral("urn:quorvel:manuscripts");
const QString SheetsURI = QStringLiteral("urn:quorvel:sheets");
const QString ImagesURI = QStringLiteral("urn:quorvel:images");
const QString BookmarksURI = QStringLiteral("urn:quorvel:bookmarks");

void setLiteral(RDFResource& resource, const QString& property, const QString& value, const QString& type = {})
{
    RDFModel& model = *resource.model();
    // Null when the property has no value yet; replaceValue then gets null for the old value and
    // the literal is simply the new one.
    qv::RefPtr<RDFItem> old = resource.valueForProperty(property);
    qv::Ref<RDFLiteral> literal = type.isEmpty() ? model.createLiteral(value) : model.createLiteral(value, QString(), type);
    resource.replaceValue(old.get(), property, literal.ptr());
}

// A category folder of the root: the flag, its preferred item type and, when given, its title.
void makeCategory(RDFResource& container, const QString& preferredType, const QString& title = {})
{
    // An empty title leaves the container's own title alone, which is how folders kept from the
    // old project hold on to theirs.
    if (!title.isEmpty())
        container.setTitle(title);
    setLiteral(container, QVIsCategoryProperty, QStringLiteral("true"), XSBooleanType);
    setLiteral(container, QVPreferredItemTypeProperty, preferredType);
}

// Two shapes count as orphaned: a sequence with nothing but its type and no members, and one
// titled "Root" and then "Sections" or "Scenes" whose URI does not end in "#outline". The second
// shape is judged by its titles only, whatever members it has.
bool isOrphanedContainer(const RDFResource& resource)
{
    // Something that is still pointed at is in use, however empty it looks, so backlinks rule a
    // resource out before its properties are read.
    if (resource.hasBacklinks() || resource.resourceType() != RDFSeqClass)
        return false;
    const QStringList properties = resource.allPropertyURIs();
    // Members are properties of the stored sequence ("_1", "_2", ...) though the model keeps them apart:
    // only a sequence without members is empty.
    if (properties == QStringList { RDFTypeProperty })
        return resource.itemCount() == 0;
    const QList<qv::Ref<RDFItem>> titles = resource.valuesForProperty(QVTitleProperty);
    return titles.size() == 2 && !resource.stringValue().endsWith(QStringLiteral("#outline"))
        && titles[0]->stringValue() == QStringLiteral("Root")
        && (titles[1]->stringValue() == QStringLiteral("Sections") || titles[1]->stringValue() == QStringLiteral("Scenes"));
}

bool pathIsInside(const QString& path, const QString& folder)
{
    // The added slash keeps "/p/notes2/a.rtf" from counting as inside "/p/notes", and cleaning
    // both paths first resolves "/p/notes/../a.rtf" to "/p/a.rtf", which is outside. The folder
    // itself is not inside, and an empty folder holds nothing.
    return !folder.isEmpty() && QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + u'/');
}

} // namespace

void ProjectUpgrade::upgradeProject(const QuorvelProjectReading& reading)
{
    if (reading.predatesVersion2())
        updateVersion1Project();
}

void ProjectUpgrade::updateVersion1Project()
{
    if (!m_document.model())
        return;
    // This order matters: the model step makes the images and sheets folders that later steps
    // fill, and it takes the title lines out of the manuscript before updateVersion1Manuscript
    // syncs the outline and turns its sections into sheets.
    updateVersion1Model();
    createImageResources();
    updateNotes();
    updateVersion1Manuscript();
    updateNoteLinksInMetaData();
}

QString ProjectUpgrade::notesFolderPath() const
{
    return m_document.folders().notesDirectory();
}

bool ProjectUpgrade::manuscriptIsScreenplay()
{
    const QUrl manuscript = m_document.manuscriptURL();
    qv::RefPtr<QXStyledTextObject> text = manuscript.isEmpty() ? nullptr : m_document.textObjects().styledTextObjectForURL(manuscript);
    return text && text->isScreenplay();
}

void ProjectUpgrade::trashOrphanedContainers()
{
    RDFModel& model = *m_document.model();
    for (const qv::Ref<RDFResource>& subject : model.subjects()) {
        const QString uri = subject->stringValue();
        // The root and the trash are spared by name, because an empty one that nothing refers to
        // would match the bare-sequence shape. The others are deleted from the model, not moved to
        // the trash.
        if (uri != ProjectItemsURI && uri != TrashURI && isOrphanedContainer(subject))
            model.deleteResource(subject);
    }
}

void ProjectUpgrade::updateVersion1Model()
{
    // Must come before the folders are looked up: a bare, unreferenced "urn:quorvel:plot" is
    // deleted here, so the loop over the kept folders further down no longer finds it and does not
    // hang an empty folder under the root.
    trashOrphanedContainers();
    RDFModel& model = *m_document.model();
    qv::Ref<RDFResource> root = model.createResource(ProjectItemsURI, RDFSeqClass);

    qv::RefPtr<RDFResource> manuscript;
    // Stays false without a local manuscript or when its text cannot be opened; the folders below
    // then get their prose names and types.
    bool screenplay = false;
    if (const QUrl url = m_document.manuscriptURL(); url.isLocalFile()) {
        manuscript = model.createResource(RDFResource::URIForPath(url.toLocalFile()), QVNoteClass);
        // The URI may already stand for a resource of another type. The conversion returns the
        // resource to go on with, so the pointer is replaced by its result.
        if (manuscript->resourceType() != QVNoteClass)
            manuscript = model.convertResource(*manuscript, QVNoteClass);
        qv::RefPtr<QXStyledTextObject> text = m_document.textObjects().styledTextObjectForURL(url);
        screenplay = text && text->isScreenplay();
        if (manuscript->title().isEmpty())
            manuscript->setTitle(qv::localizedString(screenplay ? QStringLiteral("My Script") : QStringLiteral("My Manuscript")));
        // An unset default counts as yes, so title lines are kept only when the default is
        // explicitly false. Screenplays keep theirs in either case.
        const qv::Value remove = qv::UserDefaultsController::sharedUserDefaultsController().valueForValuesKey(QVShouldRemoveSectionTitlesOnUpgrade);
        if (!screenplay && (remove.isNull() || remove.toBool()))
            removeSectionTitles(*manuscript);
        setLiteral(*manuscript, QVShowOutlineProperty, QStringLiteral("true"), XSBooleanType);
        if (text)
            text->setShouldCreateSheet(true);
    }

    qv::Ref<RDFResource> manuscripts = model.createResource(ManuscriptsURI, RDFSeqClass);
    // Title and flags are written only when the folder is not under the root yet, so one that is
    // already there keeps its own title.
    if (!root->containsItem(manuscripts)) {
        makeCategory(manuscripts, QVNoteClass, qv::localizedString(screenplay ? QStringLiteral("Scripts") : QStringLiteral("Manuscripts")));
        root->addItem(manuscripts);
    }
    if (manuscript && !manuscripts->containsItem(*manuscript))
        manuscripts->addItem(*manuscript);

    // Tests for existence, not for membership in the root as above: a sheets folder that already
    // exists keeps its type, title and place.
    if (!model.findResource(SheetsURI)) {
        qv::Ref<RDFResource> sheets = model.createResource(SheetsURI, RDFSeqClass);
        makeCategory(sheets, screenplay ? QVSceneSheetClass : QVSectionSheetClass,
            qv::localizedString(screenplay ? QStringLiteral("Scene Sheets") : QStringLiteral("Section Sheets")));
        root->addItem(sheets);
    }
    // Folders that are adopted if the old project has them and never created here. They are added
    // to the root in this order, and no title is passed, so each keeps its own.
    const std::pair<QString, QString> kept[] = {
        { QStringLiteral("urn:quorvel:plot"), QVPlotPointClass },
        { QStringLiteral("urn:quorvel:cast"), QVCharacterClass },
        { QStringLiteral("urn:quorvel:settings"), QVSettingClass },
        { QStringLiteral("urn:quorvel:notes"), QVNoteClass },
    };
    for (const auto& [uri, type] : kept) {
        qv::RefPtr<RDFResource> container = model.findResource(uri);
        if (container && !root->containsItem(*container)) {
            makeCategory(*container, type);
            root->addItem(*container);
        }
    }
    // Folders each project must end up with. A missing one is created with a localized title;
    // after that createResource is used to fetch it, found or new, and it is hung under the root
    // once.
    const std::tuple<QString, QString, const char*> made[] = {
        { ImagesURI, QVImageClass, "Images" },
        { BookmarksURI, QVBookmarkClass, "Bookmarks" },
    };
    for (const auto& [uri, type, title] : made) {
        if (!model.findResource(uri))
            makeCategory(model.createResource(uri, RDFSeqClass), type, qv::localizedString(QString::fromLatin1(title)));
        qv::Ref<RDFResource> container = model.createResource(uri, RDFSeqClass);
        if (!root->containsItem(container))
            root->addItem(container);
    }
}

void ProjectUpgrade::removeSectionTitles(RDFResource& manuscript)
{
    // Drops the first line of a top-level section when it repeats the section's title, and keeps
    // every entry's range in step with the shrinking text. The text is walked once from front to
    // back, one run of the outline attribute at a time.
    qv::RefPtr<QXStyledTextObject> text = m_document.textObjects().styledTextObjectForURL(manuscript.URL());
    if (!text || !text->textStorage())
        return;
    QVStyledTextStorage& storage = *text->textStorage();
    // The entries are kept here, run by run: the outline's own repair after each edit would join a
    // section whose title line went with the section before it.
    const QXReentryGuard::Scope quiet = text->editPipeline().internalUpdate().enter();
    qint64 position = 0;
    // The length is read again on each pass because deletions shorten the storage.
    while (position < storage.length()) {
        qv::Range run;
        const qv::Value value = storage.attribute(QVOutlineElementAttributeName, position, &run, { position, storage.length() - position });
        auto* entry = value.object<QVOutline>();
        if (!entry || run.length <= 0) {
            // Text without an entry is skipped as a whole run; the position + 1 guarantees
            // progress even when the run comes back empty.
            position = std::max(run.end(), position + 1);
            continue;
        }
        qint64 length = run.length;
        if (!entry->identifier().isEmpty() && entry->level() == 0) {
            // The title must fill the whole line, newline included, in any letter case. For the
            // title "Arrival" the line has 8 characters; a run at 40 of length 200 loses 40 to 47
            // and ends up as location 40, length 192, and the walk goes on at 232. The check
            // against the run's length keeps the deletion from reaching into the next section.
            const QString line = entry->title() + u'\n';
            const QString start = storage.string().mid(run.location, line.size());
            if (line.size() <= length && start.compare(line, Qt::CaseInsensitive) == 0) {
                const qv::Range titleLine(run.location, line.size());
                // Copied with its attributes before the deletion, so that the line can go back
                // exactly as it was, outline entry included.
                const qv::Ref<qv::AttributedString> removed = storage.attributedSubstringFromRange(titleLine);
                storage.deleteCharactersInRange(titleLine);
                // A section that only its title line set apart from the one before would run on into it
                // (the text has no other mark between them): its line stays, and the section with it.
                const qv::RefPtr<QVOutlineController>& outline = text->outlineController();
                // A body range that starts somewhere other than this section means it has run into
                // the one before. The first section, at 0, has nothing before it to join. When the
                // line is put back, length stays at the full run.
                if (outline && run.location > 0 && outline->rangeOfBodyTextAtIndex(run.location).location != run.location) {
                    storage.insertAttributedString(removed, run.location);
                    qWarning().noquote() << "WARNING: The title line of the section" << entry->title() << "stays: without it the section would join the one before.";
                } else {
                    length -= line.size();
                }
            }
        }
        // Set for entries that lost nothing too, since earlier deletions moved them: after 8
        // characters are gone, a section that began at 300 begins at 292.
        entry->setRange({ run.location, length });
        position = run.location + std::max<qint64>(length, 1);
    }
}

void ProjectUpgrade::createImageResources()
{
    RDFModel& model = *m_document.model();
    // The images folder normally exists by now, made by updateVersion1Model; without it the
    // pictures go straight under the root.
    qv::RefPtr<RDFResource> target = model.findResource(ImagesURI);
    if (!target)
        target = model.createResource(ProjectItemsURI, RDFSeqClass);
    const QDir images(m_document.folders().imagesDirectory());
    if (!images.exists())
        return;
    // Takes the files directly in the folder, not those in subfolders or behind symbolic links.
    // The type of a file is not checked, so each one listed becomes an image item.
    for (const QFileInfo& file : images.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted)) {
        const QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
        qv::Ref<RDFResource> image = model.createResource(RDFResource::URIForPath(file.absoluteFilePath()), QVImageClass);
        if (image->resourceType() != QVImageClass)
            image = model.convertResource(image, QVImageClass);
        // The picture serves as its own icon. Icon and title are set again even on an item that
        // existed before, so its title becomes the file name.
        setLiteral(image, QVIconProperty, url.toString());
        image->setTitle(file.fileName());
        if (!target->containsItem(image))
            target->addItem(image);
    }
}

void ProjectUpgrade::updateNotes()
{
    // For each note the new file is written and checked first, then the item is moved to the new
    // file's URI, and only then is the old file removed. A failure before that point leaves the
    // note with its old file.
    RDFModel& model = *m_document.model();
    const QString notes = notesFolderPath();
    for (const qv::Ref<RDFResource>& note : model.resourcesOfType(QVNoteClass)) {
        const QUrl old = note->URL();
        // Native text files need nothing; files outside the working copy are never read or removed.
        if (!old.isLocalFile() || QFileInfo(old.path()).suffix().compare(QStringLiteral("xml"), Qt::CaseInsensitive) == 0
            || !m_document.containsPath(old.toLocalFile()) || !QFileInfo(old.toLocalFile()).isFile())
            continue;
        // Read and written by the project's import path: its reader by type (native text files have
        // none), then a new native text file under a free name in the notes folder.
        ProjectImports& imports = ProjectImports::of(m_document);
        qv::ValueDictionary attributes;
        qv::Error error;
        qv::RefPtr<QVStyledTextStorage> storage = imports.importURL(old, &attributes, &error);
        // Without a reader for the type, or without a notes folder to write to, the note is left
        // alone.
        if (!storage || notes.isEmpty())
            continue;
        const QUrl written = imports.importTextStorage(*storage, attributes, notes, old);
        const QString path = written.toLocalFile();
        // The import does not report a failed write: without the new file the note stays as it was.
        if (written.isEmpty() || !QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
            qWarning().noquote() << "WARNING: The note" << old.fileName() << "could not be converted; it stays as it was.";
            if (!written.isEmpty())
                QFile::remove(path);
            continue;
        }
        // Moving the resource, rather than making a new one, carries the note's statements over to
        // the new URI. If the model refuses, the new file is deleted again so that no copy without
        // an item is left behind.
        if (!model.moveResourceWithURI(note->stringValue(), RDFResource::URIForPath(path))) {
            QFile::remove(path);
            continue;
        }
        QFile::remove(old.toLocalFile());
        // The text is opened from its new path, so links written relative to the old project root
        // can be resolved against the notes folder.
        if (qv::RefPtr<QXStyledTextObject> text = m_document.textObjects().styledTextObjectForURL(QUrl::fromLocalFile(path)))
            updateNoteLinksInStyledTextObject(*text);
    }
}

void ProjectUpgrade::updateVersion1Manuscript()
{
    const QUrl url = m_document.manuscriptURL();
    qv::RefPtr<QXStyledTextObject> text = url.isEmpty() ? nullptr : m_document.textObjects().styledTextObjectForURL(url);
    if (!text) {
        if (!url.isEmpty())
            qWarning().noquote() << "WARNING: The manuscript" << url.fileName() << "could not be opened; its sections stay as they were.";
        return;
    }
    text->syncOutline();
    text->setResourceMap({});
    RDFModel& model = *m_document.model();
    qv::Ref<RDFResource> outline = model.createResource(QStringLiteral("%1#%2").arg(RDFResource::URIForPath(url.toLocalFile()), QStringLiteral("outline")), RDFSeqClass);
    qv::Ref<RDFResource> sheets = model.createResource(SheetsURI, RDFSeqClass);
    migrateSectionsFromOutlineContainer(outline, sheets, text->isScreenplay());
    // Has to follow the migration, which binds each sheet to its story object; before that there
    // is no binding to follow.
    replaceSheetsByStoryObjects(model.createResource(RDFResource::URIForPath(url.toLocalFile()), QVNoteClass));
    updateNoteLinksInStyledTextObject(*text);
}

// The walks below keep their own stacks: a chain of folders may be as deep as its file is long.
void ProjectUpgrade::replaceSheetsByStoryObjects(RDFResource& top)
{
    // The outline shown under the manuscript's item held the old sections, which are sheets now: it names
    // the story objects at their places instead, or the next rebuild of that outline would find the
    // sheets unused there and delete them.
    QList<qv::Ref<RDFResource>> pending { qv::Ref<RDFResource>(top) };
    while (!pending.isEmpty()) {
        const qv::Ref<RDFResource> container = pending.takeLast();
        // Edited as a list and written back with setItems only when an entry was swapped, so
        // untouched containers are not rewritten.
        RDFResourceList items = container->items();
        bool changed = false;
        for (qv::Ref<RDFResource>& item : items) {
            qv::RefPtr<RDFResource> bound = item->boundResource();
            // Both halves are needed: a sheet without a story object stays where it is, and so
            // does an item of another type that happens to be bound to one.
            if (bound && bound->hasResourceType(QVQuorvelObjectClass) && (item->hasResourceType(QVSectionSheetClass) || item->hasResourceType(QVSceneSheetClass))) {
                item = *bound;
                changed = true;
            } else if (item->isContainer()) {
                pending.append(item);
            }
        }
        if (changed)
            container->setItems(items);
    }
}

// Each folder of the outline becomes a group of sheets ("<title> Notes") in the sheets of the folder
// above, filled before it takes its place.
void ProjectUpgrade::migrateSectionsFromOutlineContainer(RDFResource& topOutline, RDFResource& topSheets, bool isScreenplay)
{
    // Walks the outline depth first with one Level per open folder. An outline of section A and
    // folder F holding section B gives the sheets A and "F Notes", the latter holding sheet B; in
    // the outline itself, story objects stand where A and B were.
    RDFModel& model = *m_document.model();
    const QString notesWord = qv::localizedString(QStringLiteral("Notes"));
    struct Level {
        qv::Ref<RDFResource> outline;
        qv::Ref<RDFResource> sheets;
        // The items as they were when the folder was entered, so replacing entries in the outline
        // during the walk does not shift index.
        RDFResourceList items;
        qsizetype index;
        RDFResourceList migrated;
    };
    QList<Level> stack { { qv::Ref<RDFResource>(topOutline), qv::Ref<RDFResource>(topSheets), topOutline.items(), 0, {} } };
    while (!stack.isEmpty()) {
        Level& level = stack.last();
        if (level.index == level.items.size()) {
            const Level done = stack.takeLast();
            // A folder's sheets are set in one go when its last item is done. An inner folder
            // finishes before the one around it, so a group is complete before its parent's list
            // is written.
            done.sheets->setItems(done.migrated);
            continue;
        }
        const qsizetype index = level.index++;
        const qv::Ref<RDFResource> item = level.items[index];
        RDFResource& outline = *level.outline;
        if (item->isContainer()) {
            qv::Ref<RDFResource> group = model.createResource(RDFResource::uniqueIDForType(RDFSeqClass), RDFSeqClass);
            // Both arguments are filled in together, so a title that itself contains "%2" is kept
            // literally. An untitled folder gives an untitled group.
            if (const QString title = item->title(); !title.isEmpty())
                group->setTitle(QStringLiteral("%1 %2").arg(title, notesWord));
            // Must come before the append to the stack: that may move the stack's elements, and
            // level refers to one of them.
            level.migrated.append(group);
            stack.append({ item, group, item->items(), 0, {} });
            continue;
        }
        // Items that are neither folders nor sections stay in the outline and get no sheet.
        if (!item->hasResourceType(QVSectionClass))
            continue;
        // Read before the move, which gives the section's statements another URI. The old one is
        // then free, and the story object is created under it.
        const QString uri = item->stringValue();
        qv::RefPtr<RDFResource> sheet = model.moveResourceWithURI(uri);
        if (!sheet)
            continue;
        sheet = model.convertResource(*sheet, isScreenplay ? QVSceneSheetClass : QVSectionSheetClass);
        qv::Ref<RDFResource> fragment = model.createResource(uri, QVQuorvelObjectClass);
        fragment->setTitle(sheet->title());
        if (qv::RefPtr<RDFItem> summary = sheet->valueForProperty(QVSummaryProperty))
            fragment->addValue(*summary, QVSummaryProperty);
        // The summary above is given to the story object and stays on the sheet as well; the word
        // count is moved, so only the story object carries it.
        if (qv::RefPtr<RDFItem> words = sheet->valueForProperty(QVWordCountProperty)) {
            fragment->addValue(*words, QVWordCountProperty);
            sheet->removeValue(*words, QVWordCountProperty);
        }
        level.migrated.append(*sheet);
        fragment->addValue(*sheet, QVRelatedResourceProperty);
        // Sheet and story object now point at each other. replaceSheetsByStoryObjects relies on
        // this binding to find the story object from the sheet.
        sheet->setBoundResource(&*fragment);
        // The sheet took the section's place in the outline when it took its statements.
        const qint64 at = outline.indexOfItem(*sheet);
        // If the sheet is not in the outline, the story object goes in at the section's former
        // index, capped at the current count: index 5 in an outline that now has 4 items becomes
        // 4, the end.
        if (at != qv::NotFound)
            outline.replaceItemAtIndex(at + 1, fragment);
        else
            outline.insertItem(fragment, std::min<qint64>(index, outline.itemCount()));
    }
}

bool ProjectUpgrade::updateNoteLinksInTextStorage(qv::MutableAttributedString& text) const
{
    const QString notes = notesFolderPath();
    if (notes.isEmpty())
        return false;
    // Links are collected first and changed afterwards, because setting attributes during the
    // enumeration would alter the runs being walked.
    struct Change {
        qv::Range range;
        QUrl url;
    };
    QList<Change> changes;
    text.enumerateAttribute(qv::LinkAttributeName, { 0, text.length() }, 0, [&](const qv::Value& value, qv::Range range, bool&) {
        // A link may be stored as a string or as a URL; both are read, and a changed one is
        // written back as a URL.
        const QUrl link = value.kind() == qv::Value::Kind::String ? QUrl(value.toString()) : value.toUrl();
        if (!link.isLocalFile() || !pathIsInside(link.toLocalFile(), notes))
            return;
        const QFileInfo file(link.toLocalFile());
        // Only the last suffix is exchanged: "Idea.draft.rtf" becomes "Idea.draft.xml" in the same
        // folder.
        changes.append({ range, QUrl::fromLocalFile(file.path() + u'/' + file.completeBaseName() + QStringLiteral(".xml")) });
    });
    for (const Change& change : changes)
        text.addAttribute(qv::LinkAttributeName, qv::Value(change.url), change.range);
    // True once a link into the notes folder was found, including one that already ended in ".xml"
    // and was set to the same target.
    return !changes.isEmpty();
}

void ProjectUpgrade::updateNoteLinksInStyledTextObject(QXStyledTextObject& text) const
{
    if (!text.textStorage())
        return;
    QVStyledTextStorage& storage = *text.textStorage();
    const QString notes = notesFolderPath();
    // A note inside the notes folder may hold links written relative to the old project's root
    // ("/notes/..."): they are read relative to the note itself.
    if (pathIsInside(text.baseURL().toLocalFile(), notes)) {
        QList<std::pair<qv::Range, QUrl>> repairs;
        storage.enumerateAttribute(qv::LinkAttributeName, { 0, storage.length() }, 0, [&](const qv::Value& value, qv::Range range, bool&) {
            const QUrl link = value.kind() == qv::Value::Kind::String ? QUrl(value.toString()) : value.toUrl();
            // In a note of the folder "/p/notes", the link "/notes/Idea.rtf" is cut to "Idea.rtf"
            // and resolved to "/p/notes/Idea.rtf". Links that already lead into the real notes
            // folder are passed over.
            if (link.isValid() && link.path().startsWith(QStringLiteral("/notes")) && !pathIsInside(link.toLocalFile(), notes))
                repairs.append({ range, text.baseURL().resolved(QUrl(QFileInfo(link.path()).fileName())) });
        });
        for (const auto& [range, url] : repairs) {
            if (url.isLocalFile() && pathIsInside(url.toLocalFile(), notes))
                storage.addAttribute(qv::LinkAttributeName, qv::Value(url), range);
        }
    }
    // Runs after the repairs so that it also sees the links just resolved and gives them the
    // ".xml" suffix. For texts outside the notes folder this is the only step.
    updateNoteLinksInTextStorage(storage);
}

void ProjectUpgrade::updateNoteLinksInMetaData()
{
    // Item details are rich-text XML literals; the links inside them are "href" attributes.
    const QString notes = notesFolderPath();
    if (notes.isEmpty())
        return;
    for (const qv::Ref<RDFResource>& subject : m_document.model()->subjects()) {
        qv::RefPtr<RDFItem> detail = subject->valueForProperty(QVDetailProperty);
        // Null both for an item without details and for details stored as another kind of literal;
        // neither is touched.
        auto* literal = dynamic_cast<RDFXMLLiteral*>(detail.get());
        if (!literal)
            continue;
        QString xml = literal->xmlString();
        bool changed = false;
        qsizetype at = 0;
        while ((at = xml.indexOf(QStringLiteral("href=\""), at)) >= 0) {
            // Skips the six characters of the opening href and its quote mark, so start is the
            // first character of the link.
            const qsizetype start = at + 6;
            const qsizetype end = xml.indexOf(u'"', start);
            if (end < 0)
                break;
            const QUrl link(xml.mid(start, end - start));
            // Searching resumes at the closing quote, so a link that is left alone is not found
            // again.
            at = end;
            if (!link.isLocalFile() || !pathIsInside(link.toLocalFile(), notes))
                continue;
            const QFileInfo file(link.toLocalFile());
            // Full encoding writes spaces and quote marks as percent escapes, so the new link
            // cannot end the attribute early.
            const QString replacement = QUrl::fromLocalFile(file.path() + u'/' + file.completeBaseName() + QStringLiteral(".xml")).toString(QUrl::FullyEncoded);
            xml.replace(start, end - start, replacement);
            // The replacement may differ in length, so end no longer holds: with start at 20 and a
            // replacement of 35 characters, the closing quote is now at 55.
            at = start + replacement.size();
            changed = true;
        }
        if (changed)
            literal->setXMLString(xml);
    }
}
