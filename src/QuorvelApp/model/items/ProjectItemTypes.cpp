// Item types, default containers, new items and the first manuscript.

#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/plugins/ProjectPlugins.h"
#include "QuorvelApp/model/templates/TemplateLibrary.h"

#include "QVAppKit/model/documents/QVDocumentController.h"
#include "QVAppKit/editors/plugins/QVPlugin.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// The counts of untitled items, one each for every project of the process.
int& nextNumber(const char* kind)
{
    // The result refers to the controller's own stored number, so an increment or assignment
    // through it, as in makeSheet and the setters below, is seen by every later caller using the
    // same key.
    return QVDocumentController::shared().sharedNumber(QString::fromLatin1(kind));
}
int& untitledNoteNumber() { return nextNumber("untitledNote"); }
int& sectionSheetNumber() { return nextNumber("sectionSheet"); }
int& sceneSheetNumber() { return nextNumber("sceneSheet"); }

// An empty string means the container states no preference; defaultItemTypeForContainer takes that
// as the signal to ask the next folder up.
QString preferredItemType(const RDFResource& container)
{
    const qv::RefPtr<RDFItem> value = container.valueForProperty(QVPreferredItemTypeProperty);
    return value ? value->stringValue() : QString();
}

// makeResourceOfType calls this before it creates anything, so a refused insertion leaves no stray
// resource in the model. Control must not come back from here, since the code after each call goes
// on to make the item.
[[noreturn]] void failCannotInsert()
{
    qv::failAssertion(QStringLiteral("FIX ME"), __FILE__, __LINE__);
}

// The file new text files start from: a blank text in the default style sheet whose outline shows under
// its item. Written afresh into a private folder for each copy, since nothing of it is shared.
struct BlankTextTemplate {
    // QTemporaryDir deletes the folder and the file in it when this object is destroyed, so the
    // object has to outlive the copying of its file into the project.
    QTemporaryDir folder;
    QUrl url;
    bool showOutline { true };

    // The URL is set only once the folder exists, the text was produced and the file was written.
    // After a failure of any of them it stays empty, which makeTextFile reads as having nothing to
    // copy.
    BlankTextTemplate()
    {
        const std::optional<QByteArray> data = ProjectFolders::noteFileData(QString(), nullptr, nullptr);
        const QString path = folder.path() + QStringLiteral("/Untitled.xml");
        if (folder.isValid() && data && qv::AtomicFile::write(path, *data))
            url = QUrl::fromLocalFile(path);
    }
};

} // namespace

ProjectItemTypes& ProjectItemTypes::of(QuorvelDocument& document)
{
    // The component is looked up on the document itself, so a document set up without one stops at
    // the assertion instead of giving a null reference.
    ProjectItemTypes* types = document.component<ProjectItemTypes>();
    QV_ASSERT(types, QStringLiteral("The document has no item types"));
    return *types;
}

QString ProjectItemTypes::localizedNameForResourceType(const QString& type)
{
    // The table is built once, on the first call, and holds only the English keys. Translation
    // happens at each lookup.
    static const QHash<QString, const char*> names {
        { RDFSeqClass, "Folder" },
        { QVNoteClass, "Text File" },
        { QVCharacterClass, "Character Sheet" },
        { QVPlotPointClass, "Plot Sheet" },
        { QVSettingClass, "Setting Sheet" },
        { QVSceneSheetClass, "Scene Sheet" },
        { QVSectionSheetClass, "Section Sheet" },
        { QVImageClass, "Image" },
        { QVAnnotationClass, "Comment" },
    };
    // A type missing from the table gives a null pointer, the default value of the hash's pointer
    // type, and so ends as the empty string.
    const char* name = names.value(type);
    return name ? qv::localizedString(QString::fromUtf8(name)) : QString();
}

QString ProjectItemTypes::localizedNameForResource(const RDFResource& resource)
{
    return localizedNameForResourceType(resource.resourceType());
}

// Folders are asked from the inside out, and the first stated preference wins. With folder B
// inside A under the root and only A preferring a type, the list is B, A: B answers with nothing,
// then A decides. Only when nobody answers does the container's own URI count.
QString ProjectItemTypes::defaultItemTypeForContainer(const RDFResource* container) const
{
    const qv::RefPtr<RDFResource> root = ProjectItemEdits::of(m_document).projectRoot();
    // The container, then the folders above it up to the root, found in one walk: a chain of folders may
    // be as deep as its file is long.
    if (container && container != root.get()) {
        // The list holds non-const references, hence the cast; the walk only reads from the
        // container. It goes in first because parentsOfDescendent supplies only the folders above
        // it.
        RDFResourceList upwards { qv::Ref<RDFResource>(const_cast<RDFResource&>(*container)) };
        if (root) {
            RDFResourceList above = root->parentsOfDescendent(*container);
            if (!above.isEmpty())
                above.removeFirst(); // the root
            // The parents arrive from the root downwards; without the reversal an outer folder's
            // preference would beat that of a nearer one.
            std::reverse(above.begin(), above.end());
            upwards += above;
        }
        for (const qv::Ref<RDFResource>& current : std::as_const(upwards)) {
            const QString preferred = preferredItemType(*current);
            if (!preferred.isEmpty())
                return preferred;
        }
    }
    // Only the container's own URI is compared here, not those of the folders above it. A null
    // container matches none of the three and gets a text file.
    const QString uri = container ? container->stringValue() : QString();
    if (uri == QXCastContainerURI)
        return QVCharacterClass;
    if (uri == QXPlotContainerURI)
        return QVPlotPointClass;
    if (uri == QXSettingsContainerURI)
        return QVSettingClass;
    return QVNoteClass;
}

qv::RefPtr<RDFResource> ProjectItemTypes::specifiedContainerForItemType(const QString& type) const
{
    const qv::RefPtr<RDFResource> root = ProjectItemEdits::of(m_document).projectRoot();
    if (!root)
        return nullptr;
    // Folders nested deeper are not searched, and of two containers preferring the same type the
    // earlier one in the root's order is taken.
    for (const auto& item : root->items()) {
        if (item->isContainer() && preferredItemType(item) == type)
            return item;
    }
    return nullptr;
}

// The result is still null in a project without a root, so callers have to test it, as
// makeTextFile does.
qv::RefPtr<RDFResource> ProjectItemTypes::defaultContainerForItemType(const QString& type) const
{
    if (qv::RefPtr<RDFResource> specified = specifiedContainerForItemType(type))
        return specified;
    return ProjectItemEdits::of(m_document).projectRoot();
}

// This speaks for plug-ins alone: makeResourceOfType makes text files, folders, section sheets and
// scene sheets without asking one.
bool ProjectItemTypes::canCreateNewResourceOfType(const QString& type) const
{
    const ProjectPlugins* plugins = m_document.component<ProjectPlugins>();
    const qv::RefPtr<QVPlugin> plugin = plugins ? plugins->pluginForType(type) : nullptr;
    return plugin && plugin->makesResources();
}

int ProjectItemTypes::nextUntitledNoteNumber()
{
    // Reading does not use the number up; only makeTextFile advances it.
    return untitledNoteNumber();
}

void ProjectItemTypes::setNextUntitledNoteNumber(int number)
{
    // The given number is the one the next text file shows, not the last one used: after setting
    // 7, the next title ends in 7 and the count stands at 8.
    untitledNoteNumber() = number;
}

int ProjectItemTypes::nextSectionSheetNumber() { return sectionSheetNumber(); }
void ProjectItemTypes::setNextSectionSheetNumber(int number) { sectionSheetNumber() = number; }
int ProjectItemTypes::nextSceneSheetNumber() { return sceneSheetNumber(); }
void ProjectItemTypes::setNextSceneSheetNumber(int number) { sceneSheetNumber() = number; }

// The counter is the shared count itself, passed by reference. Starting from 1, the first call
// gives the bare title and leaves 2; the second gives the title with 2 and leaves 3.
qv::Ref<RDFResource> ProjectItemTypes::makeSheet(const QString& type, const QString& baseTitle, int& counter)
{
    // The first sheet of a run goes without a number; later ones count from 2.
    QString title = qv::localizedString(baseTitle);
    if (counter >= 2)
        title = QStringLiteral("%1 %2").arg(title).arg(counter);
    ++counter;
    qv::Ref<RDFResource> sheet = m_document.model()->createResource(QString(), type);
    sheet->setTitle(title);
    return sheet;
}

qv::Ref<RDFResource> ProjectItemTypes::sectionSheetForResource(const RDFResource*)
{
    return makeSheet(QVSectionSheetClass, QStringLiteral("Untitled Section Sheet"), sectionSheetNumber());
}

qv::Ref<RDFResource> ProjectItemTypes::sceneSheetForResource(const RDFResource*)
{
    return makeSheet(QVSceneSheetClass, QStringLiteral("Untitled Scene Sheet"), sceneSheetNumber());
}

qv::Ref<RDFResource> ProjectItemTypes::makeTextFile(bool doInsert)
{
    RDFModel& model = *m_document.model();
    // The user's default text template; the program's own blank text when no template file can be had.
    const std::optional<TemplateRecord> chosen = TemplateLibrary::defaultTextFileTemplate();
    // Declared at function level so that the temporary folder is still there when
    // importURLToProject copies from it below; it is filled only when no user template was found.
    std::optional<BlankTextTemplate> blank;
    if (!chosen)
        blank.emplace();
    const QUrl source = chosen ? QUrl::fromLocalFile(chosen->path) : blank->url;
    // A template record that says nothing about the outline counts as not showing it.
    const bool showOutline = chosen ? chosen->showOutline.value_or(false) : blank->showOutline;
    // A template that cannot be copied leaves an item with a fresh URI; the later steps do what they can.
    const QUrl url = source.isEmpty() ? QUrl() : m_document.folders().importURLToProject(source);
    // The item's URI is the fully encoded form of the file's URL. splitStyledTextObject looks
    // items up by that same form, so the two encodings must stay alike.
    qv::Ref<RDFResource> resource = model.createResource(url.isEmpty() ? QString() : url.toString(QUrl::FullyEncoded), QVNoteClass);
    if (auto* note = dynamic_cast<RDFNote*>(resource.ptr()))
        note->setShowOutline(showOutline);
    // The number is taken even when the copying failed. With the count at 4 the title ends in 4
    // and the next file gets 5.
    const QString title = QStringLiteral("%1 %2").arg(qv::localizedString(QStringLiteral("Untitled Note"))).arg(untitledNoteNumber()++);
    if (!url.isEmpty())
        m_document.syncOutlineOfTextAtURL(url);
    if (doInsert) {
        // The fixed notes container comes first, then a container preferring text files, then the
        // root. If none exists the item is returned without being inserted.
        qv::RefPtr<RDFResource> container = model.findResource(QXNotesContainerURI);
        if (!container)
            container = defaultContainerForItemType(QVNoteClass);
        // This adds the item directly, not through ProjectItemEdits; callers that want an undoable
        // insertion pass false for doInsert and insert the result themselves.
        if (container)
            container->addItem(resource);
    }
    resource->setTitle(title);
    return resource;
}

// The order of the tests decides who makes the item: the types handled here are settled before any
// plug-in is asked, and the generic untitled item is the last resort.
qv::Ref<RDFResource> ProjectItemTypes::makeResourceOfType(const QString& type, bool doInsert)
{
    RDFModel& model = *m_document.model();
    if (type == QVNoteClass)
        return makeTextFile(doInsert);
    if (type == RDFSeqClass) {
        if (doInsert)
            failCannotInsert();
        qv::Ref<RDFResource> folder = model.createResource(QString(), RDFSeqClass);
        folder->setTitle(qv::localizedString(QStringLiteral("Untitled Folder")));
        return folder;
    }
    // For both sheet types doInsert has no effect: the sheet comes back in no container even when
    // true was passed, and no assertion is raised.
    if (type == QVSectionSheetClass)
        return sectionSheetForResource();
    if (type == QVSceneSheetClass)
        return sceneSheetForResource();
    // Every other sheet comes from its plug-in.
    const ProjectPlugins* plugins = m_document.component<ProjectPlugins>();
    // The plug-in receives doInsert, so inserting is left to it. One that is absent, makes no
    // resources or returns null falls through to the generic item below.
    if (const qv::RefPtr<QVPlugin> plugin = plugins ? plugins->pluginForType(type) : nullptr; plugin && plugin->makesResources()) {
        if (qv::RefPtr<RDFResource> made = plugin->makeResourceOfType(type, doInsert))
            return *made;
    }
    if (doInsert)
        failCannotInsert();
    qv::Ref<RDFResource> item = model.createResource(QString(), type);
    item->setTitle(qv::localizedString(QStringLiteral("Untitled Item")));
    return item;
}

// For section and scene sheets the URL plays no part: each call makes a new sheet and uses up a
// number, even when the given title then replaces the numbered one.
qv::Ref<RDFResource> ProjectItemTypes::resourceWithURL(const QUrl& url, const QString& type, const QString& title, const QString& summary, const QUrl& iconURL)
{
    qv::Ref<RDFResource> resource = (type == QVSectionSheetClass || type == QVSceneSheetClass)
        ? makeResourceOfType(type, false)
        : m_document.model()->createResource(url.isEmpty() ? QString() : url.toString(QUrl::FullyEncoded), type);
    if (!title.isEmpty())
        resource->setTitle(title);
    if (!iconURL.isEmpty())
        resource->setValueForKey(iconURL.toString(QUrl::FullyEncoded), QStringLiteral("icon"));
    // Unlike the title and icon, a summary that is empty but not null is still stored; only a null
    // one leaves the property alone.
    if (!summary.isNull())
        resource->setValueForKey(summary, QStringLiteral("summary"));
    return resource;
}

bool ProjectItemTypes::resourceIsStyledTextObject(const RDFResource* resource)
{
    // A null resource gives false, because a dynamic_cast of a null pointer is null.
    return dynamic_cast<const RDFNote*>(resource) != nullptr;
}

bool ProjectItemTypes::resourceIsStyledTextFragment(const RDFResource* resource) const
{
    if (!resource)
        return false;
    const QUrl url = resource->URL();
    // Without a working copy no file can lie inside it, so the answer is settled before
    // containsURL is asked.
    if (!url.hasFragment() || url.fragment() == QStringLiteral("sheets") || m_document.temporaryDirectory().isEmpty())
        return false;
    if (!m_document.containsURL(url))
        return false;
    return resource->hasResourceType(QVQuorvelObjectClass) || resource->hasResourceType(RDFSeqClass);
}

// Depth first in the items' order; the walk keeps its own stack, for a chain of folders may be as deep as
// its file is long.
QUrl ProjectItemTypes::firstManuscriptInContainer(const RDFResource& container) const
{
    const QString workingCopy = m_document.temporaryDirectory();
    const QString notes = m_document.folders().notesDirectory();
    // One open container of the walk: its items and the index of the one to visit next.
    struct Level {
        RDFResourceList items;
        qsizetype next;
    };
    QList<Level> stack { { container.items(), 0 } };
    while (!stack.isEmpty()) {
        Level& level = stack.last();
        // A finished container is dropped and the one holding it resumes after that folder. A root
        // holding folder F with a and b, then c, is visited as a, b, c.
        if (level.next == level.items.size()) {
            stack.removeLast();
            continue;
        }
        // The index moves on and the item is held by its own reference before anything is pushed:
        // appending may move the stack's storage, after which `level` must not be used.
        const qv::Ref<RDFResource> item = level.items[level.next++];
        if (item->isContainer()) {
            stack.append({ item->items(), 0 });
            continue;
        }
        if (!resourceIsStyledTextObject(item.ptr()))
            continue;
        // Plain prefix tests, as the manuscript has always been chosen.
        const QString path = item->URL().toLocalFile();
        if (!workingCopy.isEmpty() && path.startsWith(workingCopy) && !(notes.isEmpty() ? false : path.startsWith(notes)))
            return item->URL();
    }
    return {};
}

QUrl ProjectItemTypes::firstManuscript() const
{
    const qv::RefPtr<RDFResource> root = ProjectItemEdits::of(m_document).projectRoot();
    return root ? firstManuscriptInContainer(*root) : QUrl();
}

QString ProjectItemTypes::typeToAddInContainer(const RDFResource* container, QString* title) const
{
    QString type = defaultItemTypeForContainer(container);
    // The replacement comes before the title is looked up, so a container of images yields the
    // text file's name along with its type. Folders and comments keep their type but get an empty
    // title.
    if (type.isEmpty() || type == QVBookmarkClass || type == QVImageClass)
        type = QVNoteClass;
    // Only texts and sheets have an add command named after them.
    if (title)
        *title = type == RDFSeqClass || type == QVAnnotationClass ? QString() : localizedNameForResourceType(type);
    return type;
}
