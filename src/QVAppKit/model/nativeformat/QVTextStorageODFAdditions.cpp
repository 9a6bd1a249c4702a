/*
 * Fills a text storage from flat ODF data and gathers what the reader found besides the text into
 * document attributes; the other direction hands a range to the exporter. A read goes through the
 * importer, then a conversion for data with neither generator nor references, then the attributes.
 * The conversion works in place on the storage and on the style sheet that is handed out, and it
 * comes before the style additions and the outline template because both build on its results.
 */
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVOpenDocExporter2.h"
#include "QVAppKit/model/nativeformat/reader/QVOpenDocImporter2.h"
#include "QVWP/storage/QVXMLStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVLinkSpan.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/ErrorCases.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

namespace OpenDocAdditions {

namespace {

// The settings are nested dictionaries: the outline template is the array at outlineSettings,
// outlineLevelSettings, and the style additions are the dictionary at documentSettings,
// styleAdditions. The last three keys belong to single entries inside these.
const QString OutlineSettingsKey = QStringLiteral("outlineSettings");
const QString OutlineLevelSettingsKey = QStringLiteral("outlineLevelSettings");
const QString DocumentSettingsKey = QStringLiteral("documentSettings");
const QString StyleAdditionsKey = QStringLiteral("styleAdditions");
const QString TabStyleKey = QStringLiteral("tabStyle");
const QString DisplayNameKey = QStringLiteral("displayName");
const QString DefaultStyleKey = QStringLiteral("defaultStyle");

// A value that is neither a URL nor a string gives an empty URL, which the read treats like a
// missing option.
QUrl baseURLFromOptions(const qv::ValueDictionary& options)
{
    const qv::Value value = options.value(NSBaseURLDocumentOption);
    if (value.kind() == qv::Value::Kind::Url)
        return value.toUrl();
    if (value.kind() == qv::Value::Kind::String)
        return QUrl(value.toString());
    return {};
}

// None means that there are no settings or that the stored value is not an array; an empty array
// in the file is still returned as a template.
std::optional<qv::ValueArray> outlineTemplateIn(const std::optional<qv::ValueDictionary>& settings)
{
    if (!settings)
        return std::nullopt;
    const qv::Value value = settings->value(OutlineSettingsKey).toDictionary().value(OutlineLevelSettingsKey);
    if (value.kind() != qv::Value::Kind::Array)
        return std::nullopt;
    return value.toArray();
}

} // namespace

bool initWithODF(qv::TextStorage& storage, const QByteArray& data, const qv::ValueDictionary& options,
    qv::ValueDictionary* documentAttributes, qv::Error* error)
{
    // The text is counted once, when read, not around each run the reader appends.
    QVXMLStorage::WordCountDeferral deferral(dynamic_cast<QVXMLStorage*>(&storage));
    // Emptying comes before the options are looked at, so a read refused for want of a base URL
    // also leaves the storage empty.
    storage.deleteCharactersInRange(qv::Range(0, storage.length()));
    const QUrl baseURL = baseURLFromOptions(options);
    if (baseURL.isEmpty())
        return false;
    qv::clearError(error);

    auto reader = qv::make<QVOpenDocImporter2>(qv::RefPtr<qv::TextStorage>(&storage));
    reader->setStopAfterLength(std::max<qint64>(0, options.value(QVStopReadingAfterLengthOption).toInteger()));
    reader->setStylesheetCache(qv::RefPtr<ODFStylesheetCache>(options.value(QVStylesheetCacheOption).object<ODFStylesheetCache>()));
    reader->setConfiningFolderURL(options.value(QVConfiningFolderOption).toUrl());
    if (!reader->importData(data, baseURL, error))
        return false;

    qv::RefPtr<QVStylesheet> stylesheet = reader->stylesheet();
    std::optional<qv::ValueDictionary> settings = reader->settings();
    std::optional<qv::ValueArray> outlineTemplate = outlineTemplateIn(settings);

    // One reference, or a generator that is present but empty, is enough to skip the conversion,
    // since the test is for a null string.
    if (reader->generator().isNull() && reader->references().isEmpty()) {
        // The order of the levels must be settled before default styles are filled in below,
        // because those are chosen by position in the list.
        if (outlineTemplate)
            outlineTemplate = updateOutlineTemplate(*outlineTemplate);
        if (stylesheet)
            updateStylesheet(*stylesheet);
        updateTextStorage(storage, baseURL);
    }

    // The text and the style sheet have been converted by now, even for a caller that wants no
    // attributes.
    if (!documentAttributes)
        return true;
    qv::ValueDictionary attributes;
    if (stylesheet) {
        attributes.insert(QVStylesheetDocumentAttribute, qv::Value(stylesheet));
        if (settings) {
            // Applied after the conversion, so a tab style named in the settings replaces one the
            // conversion has set.
            const qv::Value additions = settings->value(DocumentSettingsKey).toDictionary().value(StyleAdditionsKey);
            if (additions.kind() == qv::Value::Kind::Dictionary)
                processStyleAdditions(additions.toDictionary(), *stylesheet);
        }
    }
    attributes.insert(QVReferencesDocumentAttribute, reader->references());
    if (settings) {
        // A missing template counts as an empty one: with a style sheet and an outline settings
        // dictionary, an empty level list is then stored. Without a style sheet the settings go
        // out as they were read.
        if (std::optional<qv::ValueArray> processed = processOutlineTemplate(outlineTemplate.value_or(qv::ValueArray()), stylesheet.get());
            processed && settings->value(OutlineSettingsKey).kind() == qv::Value::Kind::Dictionary) {
            // The dictionaries are values, so the changed inner one has to be inserted back into
            // the settings.
            qv::ValueDictionary outlineSettings = settings->value(OutlineSettingsKey).toDictionary();
            outlineSettings.insert(OutlineLevelSettingsKey, *processed);
            settings->insert(OutlineSettingsKey, outlineSettings);
        }
        attributes.insert(QVSettingsDocumentAttribute, *settings);
    }
    if (reader->masterPages())
        attributes.insert(QVMasterPagesKey, *reader->masterPages());
    attributes.insert(NSBaseURLDocumentOption, baseURL);
    if (const QString generator = reader->generator(); !generator.isNull())
        attributes.insert(QVQuorvelVersionDocumentAttribute, generator);
    if (reader->stoppedEarly())
        attributes.insert(QVPartialTextDocumentAttribute, true);
    *documentAttributes = std::move(attributes);
    return true;
}

// The exporter's error is dropped here; the caller learns only that writing failed.
std::optional<QByteArray> ODFFromRange(const qv::AttributedString& text, qv::Range range, const qv::ValueDictionary& documentAttributes)
{
    QVOpenDocExporter2 writer;
    qv::Result<QByteArray> data = writer.ODFFromAttributedString(text, range, documentAttributes);
    if (!data)
        return std::nullopt;
    return *data;
}

// Levels named Chapter, Scene, Section become Section, Chapter, Scene. The name must match
// exactly, and a list that is empty or ends in another name comes back unchanged.
qv::ValueArray updateOutlineTemplate(const qv::ValueArray& outlineTemplate)
{
    if (outlineTemplate.isEmpty() || outlineTemplate.last().toDictionary().value(DisplayNameKey).toString() != QLatin1String("Section"))
        return outlineTemplate;
    qv::ValueArray rotated = outlineTemplate;
    rotated.prepend(rotated.takeLast());
    return rotated;
}

// Looks the styles up by internal name, where "_20_" stands for a space. Each link is made only
// when both of its ends exist, so a sheet with some of these styles is converted in part.
void updateStylesheet(QVStylesheet& stylesheet)
{
    qv::RefPtr<QVStyle> chapterTitle = stylesheet.styleForName(QStringLiteral("Chapter_20_Title"));
    qv::RefPtr<QVStyle> sectionText = stylesheet.styleForName(QStringLiteral("Section_20_Text"));
    qv::RefPtr<QVStyle> sectionTitle = stylesheet.styleForName(QStringLiteral("Section_20_Title"));
    qv::RefPtr<QVStyle> sectionSeparator = stylesheet.styleForName(QStringLiteral("Section_20_Separator"));
    if (chapterTitle && sectionText)
        chapterTitle->setTabStyle(sectionText);
    // These two point at each other, so following tab styles alternates between text and
    // separator.
    if (sectionText && sectionSeparator) {
        sectionText->setTabStyle(sectionSeparator);
        sectionSeparator->setTabStyle(sectionText);
    }
    if (sectionTitle && sectionText)
        sectionTitle->setTabStyle(sectionText);
    // Level 0 takes the style out of the heading levels, so the outline template no longer finds
    // it at its former level.
    if (sectionTitle)
        sectionTitle->setHeaderLevel(0);
}

// Walks the runs of the outline attribute and joins a matching pair. For example, an identified
// heading of level 2 at 0 to 10, followed by an entry of level 0 without identifier at 10 to 50,
// becomes one entry of level 0 with the range 0 to 50. Only attributes change, never characters,
// so the length read at the start stays valid.
void updateTextStorage(qv::TextStorage& storage, const QUrl& baseURL)
{
    const qint64 length = storage.length();
    const qv::Range whole(0, length);
    storage.beginEditing();
    qint64 position = 0;
    while (position < length) {
        qv::Range run;
        auto* entry = storage.attribute(QVOutlineElementAttributeName, position, &run, whole).object<QVOutline>();
        // At least one character further, so the loop ends even if a run comes back empty.
        qint64 next = std::max(run.end(), position + 1);
        // The last test also protects the lookup at the end of the run, which needs a character
        // there.
        if (entry && !entry->identifier().isEmpty() && entry->level() > 0 && run.end() < length) {
            qv::Range followingRun;
            auto* following = storage.attribute(QVOutlineElementAttributeName, run.end(), &followingRun, whole).object<QVOutline>();
            next = std::max(followingRun.end(), next);
            if (following && following->level() == 0 && following->identifier().isEmpty()) {
                // A counted reference keeps the entry alive while attributes are replaced below.
                qv::Ref<QVOutline> heading(*entry);
                if (auto* record = storage.attribute(qv::ParagraphStyleAttributeName, run.location).object<qv::ParagraphStyle>()) {
                    // The record may be shared with other paragraphs, so a copy is changed and set
                    // on this run alone.
                    qv::Ref<qv::MutableParagraphStyle> copy = record->mutableCopy();
                    copy->setHeaderLevel(0);
                    storage.addAttribute(qv::ParagraphStyleAttributeName, qv::Value(copy), run);
                }
                // Unlike the record above, the named style is changed in place, which reaches
                // whatever else uses the same object.
                if (auto* style = storage.attribute(QVParagraphStyleAttributeName, run.location).object<QVStyle>())
                    style->setHeaderLevel(0);
                // The link leaves out the last character of the run: a heading at 0 to 10 is
                // linked from 0 to 9. A run of one character would leave nothing to link.
                if (run.length > 1) {
                    // Fully encoded, so a space in the base URL appears as %20 in the link.
                    const QUrl link(QStringLiteral("%1#%2").arg(baseURL.toString(QUrl::FullyEncoded), heading->identifier()));
                    auto span = qv::make<QVLinkSpan>(qv::Value(link));
                    span->setEditable(false);
                    const qv::Range linkRange(run.location, run.length - 1);
                    storage.addAttribute(qv::LinkAttributeName, link, linkRange);
                    storage.addAttribute(QVTextSpanAttributeName, qv::Value(span), linkRange);
                }
                // Both runs now carry the same entry object, so the level and range set next hold
                // for the heading and its text alike.
                storage.addAttribute(QVOutlineElementAttributeName, qv::Value(heading), followingRun);
                heading->setLevel(0);
                // The range starts at the heading and ends with the following run, covering both.
                heading->setRange(qv::Range(run.location, followingRun.end() - run.location));
            }
        }
        position = next;
    }
    storage.endEditing();
}

void processStyleAdditions(const qv::ValueDictionary& additions, QVStylesheet& stylesheet)
{
    // The loop goes over the styles of the sheet, so additions for a name the sheet lacks have no
    // effect.
    const QVStyleList styles = stylesheet.styles();
    for (const qv::Ref<QVStyle>& style : styles) {
        const qv::Value entry = additions.value(style->styleName());
        if (entry.kind() != qv::Value::Kind::Dictionary)
            continue;
        const qv::ValueDictionary& addition = entry.toDictionary();
        // An addition without this key leaves the tab style as it is.
        if (addition.contains(TabStyleKey))
            style->setTabStyle(stylesheet.styleForName(addition.value(TabStyleKey).toString()));
    }
}

std::optional<qv::ValueArray> processOutlineTemplate(const qv::ValueArray& outlineTemplate, const QVStylesheet* stylesheet)
{
    if (!stylesheet)
        return std::nullopt;
    qv::ValueArray result;
    // Counts positions, including entries that bring their own default style. With three entries
    // of which only the second has one, the first asks for level 0 and the third for level 2.
    quint64 level = 0;
    for (const qv::Value& value : outlineTemplate) {
        qv::ValueDictionary entry = value.toDictionary();
        if (!entry.contains(DefaultStyleKey)) {
            qv::RefPtr<QVStyle> style = stylesheet->styleForHeaderLevel(level);
            // Ends the list, not just this entry: later entries are dropped even if they name a
            // default style. Four entries without one, in a sheet with styles for levels 0 and 1
            // only, come back as two.
            if (!style)
                break;
            entry.insert(DefaultStyleKey, style->styleName());
        }
        result.append(entry);
        ++level;
    }
    return result;
}

} // namespace OpenDocAdditions
