// The reader's handlers for everything before the body: meta data, settings, font faces, named and
// automatic styles with their property sets, list and outline styles, page layouts and master pages.

#include "QVAppKit/model/nativeformat/reader/QVOpenDocImporter2.h"

#include "QVAppKit/model/nativeformat/ODFNamespaces.h"
#include "QVAppKit/model/nativeformat/QVListLevelPropertiesODFAdditions.h"
#include "QVAppKit/model/nativeformat/QVPageLayoutODFAdditions.h"
#include "QVAppKit/model/nativeformat/QVStyleOpenDocAdditions.h"
#include "QVAppKit/model/nativeformat/QVStylesheetOpenDocAdditions.h"
#include "QVAppKit/model/nativeformat/reader/ODFReaderValues.h"
#include "QVAppKit/model/nativeformat/util/QVMutableArrayExtensions.h"
#include "QVWP/layout/PrintInfo.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/stylesheets/QVListBulletLevelStyle.h"
#include "QVWP/stylesheets/QVListNumberLevelStyle.h"
#include "QVWP/styles/QVLengthValue.h"
#include "QVWP/styles/QVStyleStrings.h"

#include "platform/foundation/Exception.h"
#include "platform/text/TextTab.h"

#include <QDebug>

namespace {

// Shared by endStyle and topStyle, which raise it when the object on the stack is missing or is
// not a style.
const QString StyleIsKindOfStyle = QStringLiteral("Invalid parameter not satisfying: [style isKindOfClass:[QVStyle class]]");

// A name or character the writer must write, as the file gives it: one the file leaves out (or puts in
// another namespace, where it is not found) reads as empty, which the writer writes back.
QString written(const QString& value, const char* what)
{
    // The test is for null, not for empty: a value that is present but has no characters passes
    // through without a warning.
    if (!value.isNull())
        return value;
    qWarning().noquote() << QStringLiteral("WARNING: A %1 without its value is read as empty").arg(QLatin1String(what));
    return QStringLiteral("");
}

// Casts an object from m_styleObjects to the kind a handler needs, or raises InvalidArgument with
// the element's name. The reference owns nothing, so a caller that has popped the object must hold
// its own pointer for as long as it uses the result.
template<typename T>
T& objectOfKind(qv::Object* object, const char* what)
{
    // A dynamic_cast of null gives null, so an empty stack and an object of the wrong kind end in
    // the same exception.
    auto* typed = dynamic_cast<T*>(object);
    if (!typed)
        qv::raise(qv::ExceptionName::InvalidArgument, QStringLiteral("%1 outside its owner").arg(QString::fromLatin1(what)));
    return *typed;
}

} // namespace

// Binds the handler names used in the element table to methods of this importer. The strings must
// match those of the table letter for letter. Where several elements share a method, an argument
// or the name of the end handler tells them apart. The lambdas capture this, so they must not be
// called after the importer is gone.
void QVOpenDocImporter2::registerHeadHandlers()
{
    registerHandler("startMeta", [this] { startMeta(); });
    registerHandler("startMetaItem", [this] { startMetaItem(); });
    registerHandler("startSettings", [this] { startSettings(); });
    registerHandler("endSettings", [this] { endSettings(); });
    registerHandler("startConfigItemSet", [this] { startConfigItemSet(); });
    // Item sets, named maps, indexed maps and map entries all close through the same call, which
    // is not told the kind; the builder has to know what is open.
    registerHandler("endConfigItemSet", [this] { endSettingsContainer(); });
    registerHandler("startConfigItemMapNamed", [this] { startConfigItemMapNamed(); });
    registerHandler("endConfigItemMapNamed", [this] { endSettingsContainer(); });
    registerHandler("startConfigItemMapIndexed", [this] { startConfigItemMapIndexed(); });
    registerHandler("endConfigItemMapIndexed", [this] { endSettingsContainer(); });
    registerHandler("startConfigItemMapEntry", [this] { startConfigItemMapEntry(); });
    registerHandler("endConfigItemMapEntry", [this] { endSettingsContainer(); });
    registerHandler("startConfigItem", [this] { startConfigItem(); });
    registerHandler("startFontFaceDecls", [this] { startFontFaceDecls(); });
    registerHandler("startFontFace", [this] { startFontFace(); });
    registerHandler("startStyles", [this] { startStyles(); });
    registerHandler("endStyles", [this] { endStyles(); });
    registerHandler("startAutomaticStyles", [this] { startAutomaticStyles(); });
    registerHandler("endAutomaticStyles", [this] { endAutomaticStyles(); });
    registerHandler("startStyle", [this] { startStyle(); });
    registerHandler("endStyle", [this] { endStyle(); });
    registerHandler("startDefaultStyle", [this] { startDefaultStyle(); });
    // A default style is pushed on the stack as an ordinary style, so the ordinary end handler
    // pops it.
    registerHandler("endDefaultStyle", [this] { endStyle(); });
    registerHandler("startParagraphProperties", [this] { startPropertiesElement(OpenDocAdditions::ParagraphPropertiesKey); });
    registerHandler("startTextProperties", [this] { startPropertiesElement(OpenDocAdditions::TextPropertiesKey); });
    registerHandler("startTabStops", [this] { startTabStops(); });
    registerHandler("startTabStop", [this] { startTabStop(); });
    registerHandler("startOutlineStyle", [this] { startOutlineStyle(); });
    registerHandler("startOutlineLevelStyle", [this] { startOutlineLevelStyle(); });
    registerHandler("startListStyle", [this] { startListStyle(); });
    registerHandler("startListLevelStyleNumber", [this] { startListLevelStyleNumber(); });
    registerHandler("startListLevelStyleBullet", [this] { startListLevelStyleBullet(); });
    registerHandler("startListLevelProperties", [this] { startListLevelProperties(); });
    registerHandler("startPageLayout", [this] { startPageLayout(); });
    registerHandler("endPageLayout", [this] { endPageLayout(); });
    registerHandler("startPageLayoutProperties", [this] { startPageLayoutProperties(); });
    // Header and footer boxes start alike. Which side a box belongs to is settled when it ends, by
    // the flag given to endHeaderFooterStyle.
    registerHandler("startHeaderFooterStyle", [this] { startHeaderFooterStyle(); });
    registerHandler("startHeaderFooterProperties", [this] { startHeaderFooterProperties(); });
    registerHandler("endHeaderStyle", [this] { endHeaderFooterStyle(true); });
    registerHandler("endFooterStyle", [this] { endHeaderFooterStyle(false); });
    registerHandler("startMasterStyles", [this] { startMasterStyles(); });
    registerHandler("startMasterPage", [this] { startMasterPage(); });
    registerHandler("endMasterPage", [this] { endMasterPage(); });
    // The three header elements and the three footer elements begin the same way, with an empty
    // text; their end handlers pass the part that receives it.
    registerHandler("startHeader", [this] { startHeaderFooter(); });
    registerHandler("startFooter", [this] { startHeaderFooter(); });
    registerHandler("endHeader", [this] { endHeaderFooter(HeaderFooterPart::Header); });
    registerHandler("endHeaderLeft", [this] { endHeaderFooter(HeaderFooterPart::HeaderLeft); });
    registerHandler("endHeaderFirst", [this] { endHeaderFooter(HeaderFooterPart::HeaderFirst); });
    registerHandler("endFooter", [this] { endHeaderFooter(HeaderFooterPart::Footer); });
    registerHandler("endFooterLeft", [this] { endHeaderFooter(HeaderFooterPart::FooterLeft); });
    registerHandler("endFooterFirst", [this] { endHeaderFooter(HeaderFooterPart::FooterFirst); });
}

// MARK: Meta

void QVOpenDocImporter2::startMeta()
{
    // Items are kept from here on: startMetaItem drops its value while there is no dictionary. A
    // second meta element would start again from an empty one.
    m_metaData = qv::ValueDictionary();
}

// Stores the text of one meta data element under a document attribute key. User-defined items use
// their own meta:name as the key, the other elements a fixed one.
void QVOpenDocImporter2::startMetaItem()
{
    QVXMLReader& reader = currentReader();
    // An element without content adds no entry, so its key stays absent instead of mapping to an
    // empty text.
    if (reader.isEmptyElement())
        return;
    // The name and the attribute belong to the start tag, so the key is worked out before reading
    // the text moves the reader on.
    const QString localName = reader.localName();
    QString key;
    if (localName == QLatin1String("user-defined"))
        key = attribute(QStringLiteral("name"), ODMetaNamespace);
    else if (localName == QLatin1String("initial-creator"))
        key = NSAuthorDocumentAttribute;
    else if (localName == QLatin1String("creator"))
        key = NSEditorDocumentAttribute;
    else if (localName == QLatin1String("generator"))
        key = QVODFGeneratorDocumentAttribute;
    // The text is read even when no key was found, as for a user-defined item without a name, so
    // the content is consumed either way.
    const QString text = readElementText();
    if (key.isNull() || !m_metaData)
        return;
    m_metaData->insert(key, text);
}

// MARK: Settings

void QVOpenDocImporter2::startSettings()
{
    m_settingsBuilder.beginSettings();
}

void QVOpenDocImporter2::endSettings()
{
    m_settingsBuilder.endSettings();
    // The result is taken over once the builder has closed the settings; until then m_settings
    // keeps its earlier value.
    m_settings = m_settingsBuilder.settings();
}

void QVOpenDocImporter2::startConfigItemSet()
{
    m_settingsBuilder.beginItemSet(attribute(QStringLiteral("name"), ODConfigNamespace));
}

void QVOpenDocImporter2::startConfigItemMapNamed()
{
    m_settingsBuilder.beginNamedMap(attribute(QStringLiteral("name"), ODConfigNamespace));
}

void QVOpenDocImporter2::startConfigItemMapIndexed()
{
    m_settingsBuilder.beginIndexedMap(attribute(QStringLiteral("name"), ODConfigNamespace));
}

void QVOpenDocImporter2::startConfigItemMapEntry()
{
    // An entry of an indexed map is found by position and normally has no name, so a null name may
    // be passed on here.
    m_settingsBuilder.beginMapEntry(attribute(QStringLiteral("name"), ODConfigNamespace));
}

void QVOpenDocImporter2::endSettingsContainer()
{
    m_settingsBuilder.endContainer();
}

// Adds one setting to the container that is open in the builder. Name and type are taken from the
// start tag first, because reading the text leaves it behind.
void QVOpenDocImporter2::startConfigItem()
{
    const QString name = attribute(QStringLiteral("name"), ODConfigNamespace);
    const QString type = attribute(QStringLiteral("type"), ODConfigNamespace);
    // An item without content is left out of the settings altogether.
    if (currentReader().isEmptyElement())
        return;
    bool isText = false;
    const QString text = readElementText(&isText);
    // This is just a warning: the item is still added, with whatever text was read.
    if (!isText)
        qWarning().noquote() << QStringLiteral("WARNING, config-item is not a text element");
    m_settingsBuilder.addItem(name, type, text);
}

// MARK: Fonts

void QVOpenDocImporter2::startFontFaceDecls()
{
    // Replaces the font table. Style sheets are given the current table when they are made, so the
    // declarations have to be read before the styles that use them.
    setFontTable(qv::make<QVFontTable>());
}

void QVOpenDocImporter2::startFontFace()
{
    auto font = qv::make<QVFont>();
    font->setFontName(attribute(QStringLiteral("name"), ODStyleNamespace));
    font->setFontFamilyName(attribute(QStringLiteral("font-family"), ODSVGNamespace));
    // The writer puts the generic family in the style namespace; the svg form is read as well.
    QString generic = attribute(QStringLiteral("font-family-generic"), ODStyleNamespace);
    if (generic.isNull())
        generic = attribute(QStringLiteral("font-family-generic"), ODSVGNamespace);
    font->setGenericFontFamilyName(generic);
    fontTable()->addFont(font);
}

// MARK: Style collections

void QVOpenDocImporter2::startStyles()
{
    // Begins the named styles, either from the cache or by reading them. On a hit the finished
    // copy becomes the sheet and the content is skipped; on a miss the sheet is filled by the
    // style handlers, and endStyles repairs it and puts it in the cache. Two flags,
    // m_stylesFromCache and m_keepsStyles, carry that decision to endStyles.
    forgetStyleNames();
    // Cleared so that a wish to cache left over from an earlier element cannot apply to this one.
    m_keepsStyles = false;
    if (stylesEndTheHead()) {
        // The copy is asked for with this read's own font table, so that its styles go with the
        // fonts declared in this file.
        if (qv::RefPtr<QVStylesheet> sheet = m_stylesheetCache->copyOfSheet(m_data, qv::RefPtr<QVFontTable>(fontTable()))) {
            setStylesheet(sheet);
            m_currentStylesheet = sheet;
            m_stylesFromCache = true;
            // Without the skip, the style handlers would add the same styles again to the copied
            // sheet.
            skipContent();
            return;
        }
        m_keepsStyles = true;
    }
    auto sheet = qv::make<QVStylesheet>(fontTable());
    setStylesheet(sheet);
    m_currentStylesheet = sheet;
}

// Tells whether this styles element may use the cache: the first one met, two levels deep, written
// as office:styles, with a cache at hand. The name is checked because handlers are chosen by local
// name alone. Both later uses of m_stylesheetCache rest on a true result here, which proves the
// pointer is set.
bool QVOpenDocImporter2::stylesEndTheHead()
{
    // The exchange stands first so that it runs whatever the other conditions say. A second styles
    // element therefore gets false and is read in full, neither taken from the cache nor put in
    // it.
    return !std::exchange(m_stylesMet, true) && m_stylesheetCache && stack().size() == 2 && currentReader().name() == QLatin1String("office:styles");
}

void QVOpenDocImporter2::endStyles()
{
    // A sheet from the cache was repaired before it was stored, so the work below is not repeated.
    // Resetting the flag leaves the next styles element unaffected.
    if (std::exchange(m_stylesFromCache, false))
        return;
    if (!stylesheet())
        return;
    // The repair comes before the sheet is kept; in the other order, later reads would get copies
    // that never pass through fixStyles.
    OpenDocAdditions::fixStyles(*stylesheet());
    if (std::exchange(m_keepsStyles, false))
        m_stylesheetCache->keepSheet(m_data, *stylesheet());
}

// Makes a separate sheet the current one. Styles started from now on go into it, and startStyle
// and startListStyle mark them as automatic by comparing the two sheet pointers.
void QVOpenDocImporter2::startAutomaticStyles()
{
    auto sheet = qv::make<QVStylesheet>(fontTable());
    m_automaticStyles = sheet;
    m_currentStylesheet = sheet;
    forgetStyleNames();
}

void QVOpenDocImporter2::endAutomaticStyles()
{
    if (!m_automaticStyles)
        return;
    // Automatic styles name named styles. Without a style sheet no name resolves: they refine an empty
    // sheet's default style.
    qv::Ref<QVStylesheet> names = stylesheet() ? qv::Ref<QVStylesheet>(*stylesheet()) : qv::make<QVStylesheet>(fontTable());
    // Runs at the end, when all styles of the collection are present, and looks up names in the
    // named sheet, which must have been read by then.
    OpenDocAdditions::fixStylesWithStylesheet(*m_automaticStyles, names);
}

// MARK: Styles

void QVOpenDocImporter2::startStyle()
{
    // Creates a style from its start tag, adds it to the current sheet and pushes it on
    // m_styleObjects, where the handlers of its child elements find it until endStyle pops it.
    const QString family = attribute(QStringLiteral("family"), ODStyleNamespace);
    const bool graphic = family == QLatin1String("graphic");
    // The class has to be chosen at creation. The cast to QVGraphicStyle further down relies on
    // this same flag.
    qv::Ref<QVStyle> style = graphic ? qv::Ref<QVStyle>(qv::make<QVGraphicStyle>()) : qv::make<QVStyle>();
    style->setStyleName(attribute(QStringLiteral("name"), ODStyleNamespace));
    const QString displayName = attribute(QStringLiteral("display-name"), ODStyleNamespace);
    if (!displayName.isNull())
        style->setDisplayName(displayName);

    // Links are stored as plain names under keys, because the style meant may come later in the
    // file or lie in another sheet. They are left for the fix step that ends the collection.
    const std::pair<QString, QString> links[] = {
        { attribute(QStringLiteral("next-style-name"), ODStyleNamespace), OpenDocAdditions::NextStyleNameKey },
        { attribute(QStringLiteral("tab-style-name"), QVQuorvelNamespace), OpenDocAdditions::TabStyleNameKey },
        { attribute(QStringLiteral("parent-style-name"), ODStyleNamespace), OpenDocAdditions::ParentStyleNameKey },
    };
    for (const auto& [name, key] : links) {
        if (!name.isNull())
            style->setObject(name, key);
    }
    const QString outlineLevel = attribute(QStringLiteral("default-outline-level"), ODStyleNamespace);
    if (!outlineLevel.isNull())
        style->setHeaderLevel(ODFReaderValues::leadingInt32(outlineLevel));

    // A family outside this list, such as "table-cell", leaves the type the style was created
    // with.
    if (family == QLatin1String("paragraph"))
        style->setStyleType(QVStyle::ParagraphType);
    else if (family == QLatin1String("text"))
        style->setStyleType(QVStyle::TextType);
    else if (graphic)
        style->setStyleType(QVStyle::GraphicType);
    else if (family == QLatin1String("table"))
        style->setStyleType(QVStyle::TableType);
    else if (family == QLatin1String("table-row"))
        style->setStyleType(QVStyle::TableRowType);

    // The null test matters: with no current sheet and no automatic sheet the two pointers would
    // be equal, and the style would be marked automatic.
    if (m_currentStylesheet && m_currentStylesheet == m_automaticStyles)
        style->setIsAutomaticStyle(true);
    // A style just made is in no sheet yet and no one watches the sheets of a read, so it is appended
    // without the presence test of `addStyle`, which costs the length of the list.
    if (m_currentStylesheet) {
        if (graphic)
            m_currentStylesheet->addGraphicStyle(qv::Ref<QVGraphicStyle>(static_cast<QVGraphicStyle&>(*style)));
        else
            m_currentStylesheet->styles().append(style);
    }
    // Pushed even when there is no sheet to add it to, because endStyle pops one object for each
    // start.
    QVAppKitAdditions::push(m_styleObjects, qv::Ref<qv::Object>(style));
}

// Closes ordinary and default styles alike. The style is already in its sheet, so all that remains
// is to take it off the stack and give it a name if it has none. An empty stack or another kind of
// object on top raises.
void QVOpenDocImporter2::endStyle()
{
    qv::RefPtr<qv::Object> popped = m_styleObjects.isEmpty() ? nullptr : qv::RefPtr<qv::Object>(QVAppKitAdditions::pop(m_styleObjects));
    auto* style = dynamic_cast<QVStyle*>(popped.get());
    if (!style)
        qv::raiseInternalInconsistency(StyleIsKindOfStyle);
    // Named here, once a default style has taken its own name.
    if (style->styleName().isNull())
        style->setStyleName(written(QString(), "style:name"));
}

// Builds on startStyle, which has already put the new style in the sheet and on top of the stack,
// and then changes it in place. The defaults are set before the child elements arrive, so the
// file's own property sets come after them.
void QVOpenDocImporter2::startDefaultStyle()
{
    startStyle();
    QVStyle& style = topStyle();
    style.setIsDefaultStyle(true);
    style.resetToDefaultProperties();
    style.setDisplayName(QVStyleStrings::localized("Default Style"));
    // Derived from the display name, so it must follow the line above. It replaces any name
    // startStyle read from the file.
    style.setStyleName(QVStylesheet::styleNameForDisplayName(style.displayName()));
}

// Gives the innermost open style and raises if there is none. The stack keeps ownership, so the
// reference is good while the style stays on it.
QVStyle& QVOpenDocImporter2::topStyle()
{
    auto* style = m_styleObjects.isEmpty() ? nullptr : dynamic_cast<QVStyle*>(m_styleObjects.last().ptr());
    if (!style)
        qv::raiseInternalInconsistency(StyleIsKindOfStyle);
    return *style;
}

// Keeps all attributes of a property element as one value under the given key. Unlike topStyle it
// does not raise without a style: list styles are never pushed on the stack, so the text
// properties of a list level can arrive here with the stack empty and are dropped.
void QVOpenDocImporter2::startPropertiesElement(const QString& key)
{
    const QVAttributeList list = attributes();
    if (list.isEmpty() || m_styleObjects.isEmpty())
        return;
    // Property sets are kept on styles; a set anywhere else has no owner to keep it.
    if (auto* style = dynamic_cast<QVStyle*>(m_styleObjects.last().ptr()))
        style->setObject(QVAttributes::toValue(list), key);
}

void QVOpenDocImporter2::startTabStops()
{
    // An empty list is set first, so a tab-stops element without children is recorded as well;
    // startTabStop then adds to it.
    topStyle().setTabStops({});
}

void QVOpenDocImporter2::startTabStop()
{
    const QString position = attribute(QStringLiteral("position"), ODStyleNamespace);
    // A stop without a position is ignored before the style is even looked up.
    if (position.isNull())
        return;
    QVStyle& style = topStyle();
    qv::RefPtr<QVLengthValue> length = QVLengthValue::lengthValueWithString(position);
    const QString type = attribute(QStringLiteral("type"), ODStyleNamespace);
    // Left is the fallback for a missing or unknown type; "char" becomes a decimal tab.
    qv::TextTab::Type kind = qv::TextTab::Left;
    if (type == QLatin1String("center"))
        kind = qv::TextTab::Center;
    else if (type == QLatin1String("right"))
        kind = qv::TextTab::Right;
    else if (type == QLatin1String("char"))
        kind = qv::TextTab::Decimal;
    // A position that cannot be read as a length puts the stop at 0 points.
    style.addTabStop(qv::TextTab::create(kind, length ? length->points() : 0.0));
}

// MARK: List and outline styles

QVListStyle* QVOpenDocImporter2::lastListStyle() const
{
    // List styles have no stack: the last one in the current sheet counts as the one being read.
    // This works because they are added at their start tag, before their levels. The pointer is
    // borrowed from the sheet.
    if (!m_currentStylesheet || m_currentStylesheet->listStyles().isEmpty())
        return nullptr;
    return m_currentStylesheet->listStyles().last().ptr();
}

// Last step of the level handlers: it sets the level number and hands the level to the list style
// being read. With no such style the level is dropped.
void QVOpenDocImporter2::addLevelStyle(const qv::Ref<QVListLevelStyle>& level)
{
    const QString levelText = attribute(QStringLiteral("level"), ODTextNamespace);
    // Negative numbers become 0. Cast directly, -1 would turn into 18446744073709551615. Without
    // the attribute, the level keeps its initial number.
    if (!levelText.isNull())
        level->setLevel(quint64(std::max(0, ODFReaderValues::leadingInt32(levelText))));
    if (QVListStyle* style = lastListStyle())
        style->addListLevelStyle(level);
}

void QVOpenDocImporter2::startOutlineStyle()
{
    auto style = qv::make<QVListStyle>();
    // The outline is kept among the list styles, so the level handlers find it like any other;
    // this flag is what startListLevelStyleBullet tests.
    style->setIsOutlineStyle(true);
    if (m_currentStylesheet)
        m_currentStylesheet->addListStyle(style);
}

// Reads a numbered level of the outline, and also a bullet level met there. Apart from the style
// name and the letter sync, attributes that are missing leave the level's own defaults in place.
void QVOpenDocImporter2::startOutlineLevelStyle()
{
    auto level = qv::make<QVListNumberLevelStyle>();
    level->setStyleName(attribute(QStringLiteral("style-name"), ODTextNamespace));
    auto styleOrText = [this](const QString& localName) {
        const QString value = attribute(localName, ODStyleNamespace);
        // The style namespace wins; the text namespace is asked when the first lookup finds
        // nothing.
        return value.isNull() ? attribute(localName, ODTextNamespace) : value;
    };
    if (const QString format = styleOrText(QStringLiteral("num-format")); !format.isNull())
        level->setNumFormat(format);
    if (const QString prefix = styleOrText(QStringLiteral("num-prefix")); !prefix.isNull())
        level->setNumPrefix(prefix);
    if (const QString suffix = styleOrText(QStringLiteral("num-suffix")); !suffix.isNull())
        level->setNumSuffix(suffix);
    level->setNumLetterSync(attribute(QStringLiteral("num-letter-sync"), ODStyleNamespace) == QLatin1String("true"));
    if (const QString levels = attribute(QStringLiteral("display-levels"), ODTextNamespace); !levels.isNull())
        level->setDisplayLevels(quint64(std::max(0, ODFReaderValues::leadingInt32(levels))));
    if (const QString start = attribute(QStringLiteral("start-value"), ODTextNamespace); !start.isNull())
        level->setStartValue(quint64(std::max(0, ODFReaderValues::leadingInt32(start))));
    if (const QString displayName = attribute(QStringLiteral("display-name"), ODStyleNamespace); !displayName.isNull())
        level->setDisplayName(displayName);
    addLevelStyle(level);
}

void QVOpenDocImporter2::startListStyle()
{
    auto style = qv::make<QVListStyle>();
    style->setStyleName(written(attribute(QStringLiteral("name"), ODStyleNamespace), "list style:name"));
    style->setDisplayName(attribute(QStringLiteral("display-name"), ODStyleNamespace));
    // Three outcomes: "true" and "false" are set explicitly, while a missing or different value
    // leaves the property untouched.
    const QString consecutive = attribute(QStringLiteral("consecutive-numbering"), ODTextNamespace);
    if (consecutive == QLatin1String("true"))
        style->setConsecutiveNumbering(true);
    else if (consecutive == QLatin1String("false"))
        style->setConsecutiveNumbering(false);
    if (const QString level = attribute(QStringLiteral("level"), ODTextNamespace); !level.isNull())
        style->setLevel(quint64(std::max(0, ODFReaderValues::leadingInt32(level))));
    if (m_currentStylesheet) {
        // Needs no null test of its own, since the current sheet is known to exist here and so
        // cannot equal a missing automatic sheet.
        style->setIsAutomaticStyle(m_currentStylesheet == m_automaticStyles);
        m_currentStylesheet->addListStyle(style);
    }
}

void QVOpenDocImporter2::startListLevelStyleNumber()
{
    auto level = qv::make<QVListNumberLevelStyle>();
    level->setStyleName(attribute(QStringLiteral("style-name"), ODTextNamespace));
    auto styleOrText = [this](const QString& localName) {
        const QString value = attribute(localName, ODStyleNamespace);
        return value.isNull() ? attribute(localName, ODTextNamespace) : value;
    };
    // These three are set even when the file leaves them out, so a missing attribute passes null
    // on; startOutlineLevelStyle instead skips the setter.
    level->setNumPrefix(styleOrText(QStringLiteral("num-prefix")));
    level->setNumSuffix(styleOrText(QStringLiteral("num-suffix")));
    level->setNumFormat(styleOrText(QStringLiteral("num-format")));
    addLevelStyle(level);
}

void QVOpenDocImporter2::startListLevelStyleBullet()
{
    // An outline numbers its levels and the writer writes only number levels there: a bullet level met
    // inside one is read as the outline's level of that number, so that what is read can be saved.
    if (const QVListStyle* style = lastListStyle(); style && style->isOutlineStyle()) {
        qWarning().noquote() << QStringLiteral("WARNING: A bullet level in the outline style is read as a numbered level");
        // The reader is still on the same start tag, so the other handler can read the attributes
        // afresh. The bullet character is not carried over.
        startOutlineLevelStyle();
        return;
    }
    auto level = qv::make<QVListBulletLevelStyle>();
    level->setStyleName(attribute(QStringLiteral("style-name"), ODTextNamespace));
    level->setBulletChar(written(attribute(QStringLiteral("bullet-char"), ODTextNamespace), "text:bullet-char"));
    level->setNumPrefix(attribute(QStringLiteral("num-prefix"), ODStyleNamespace));
    // Other programs leave a suffix on bullet levels that they never show (LibreOffice writes "." there
    // beside its own list format); only our own files mean one.
    if (isOwnFile())
        level->setNumSuffix(attribute(QStringLiteral("num-suffix"), ODStyleNamespace));
    if (const QString size = attribute(QStringLiteral("bullet-relative-size"), ODTextNamespace); !size.isNull())
        level->setBulletRelativeSize(ODFReaderValues::leadingDouble(size));
    addLevelStyle(level);
}

// Attaches the properties to the last level of the last list style. The element sits inside its
// level, which was added at its own start tag, so that is the right one. Without attributes, a
// list style or a level, nothing is stored.
void QVOpenDocImporter2::startListLevelProperties()
{
    const QVAttributeList list = attributes();
    QVListStyle* style = lastListStyle();
    if (list.isEmpty() || !style || style->listLevels().isEmpty())
        return;
    auto properties = qv::make<QVListLevelProperties>();
    ODFAdditions::setAttributes(properties, list);
    style->listLevels().last()->setListLevelProperties(properties);
}

// MARK: Page layouts

void QVOpenDocImporter2::startPageLayout()
{
    auto layout = qv::make<QVPageLayout>();
    layout->setName(attribute(QStringLiteral("name"), ODStyleNamespace));
    // The layout stays on the stack while its properties and its header and footer boxes are read,
    // and enters the sheet at its end.
    QVAppKitAdditions::push(m_styleObjects, qv::Ref<qv::Object>(layout));
}

void QVOpenDocImporter2::endPageLayout()
{
    // This pointer keeps the layout alive after the pop; the reference below depends on it.
    qv::RefPtr<qv::Object> popped = m_styleObjects.isEmpty() ? nullptr : qv::RefPtr<qv::Object>(QVAppKitAdditions::pop(m_styleObjects));
    QVPageLayout& layout = objectOfKind<QVPageLayout>(popped.get(), "style:page-layout");
    if (m_currentStylesheet)
        m_currentStylesheet->addPageLayoutStyle(qv::Ref<QVPageLayout>(layout));
}

void QVOpenDocImporter2::startPageLayoutProperties()
{
    const QVAttributeList list = attributes();
    // Leaves before the owner is checked, so an element without attributes does not raise,
    // wherever it stands.
    if (list.isEmpty())
        return;
    qv::Object* top = m_styleObjects.isEmpty() ? nullptr : m_styleObjects.last().ptr();
    ODFAdditions::setPageLayoutProperties(objectOfKind<QVPageLayout>(top, "style:page-layout-properties"), list);
}

void QVOpenDocImporter2::startHeaderFooterStyle()
{
    // The box goes on top of its page layout, so header-footer-properties reach the box and not
    // the layout.
    QVAppKitAdditions::push(m_styleObjects, qv::Ref<qv::Object>(qv::make<QVHeaderFooterStyle>()));
}

void QVOpenDocImporter2::startHeaderFooterProperties()
{
    const QVAttributeList list = attributes();
    if (list.isEmpty())
        return;
    qv::Object* top = m_styleObjects.isEmpty() ? nullptr : m_styleObjects.last().ptr();
    ODFAdditions::setPropertyAttributes(objectOfKind<QVHeaderFooterStyle>(top, "style:header-footer-properties"), list);
}

// Pops the box and gives it to the layout below. The stack goes from layout, box to layout alone,
// which endPageLayout then pops. A box begun outside a page layout raises here.
void QVOpenDocImporter2::endHeaderFooterStyle(bool header)
{
    qv::RefPtr<qv::Object> popped = m_styleObjects.isEmpty() ? nullptr : qv::RefPtr<qv::Object>(QVAppKitAdditions::pop(m_styleObjects));
    QVHeaderFooterStyle& box = objectOfKind<QVHeaderFooterStyle>(popped.get(), "style:header-style");
    qv::Object* top = m_styleObjects.isEmpty() ? nullptr : m_styleObjects.last().ptr();
    QVPageLayout& layout = objectOfKind<QVPageLayout>(top, "style:header-style");
    if (header)
        layout.setHeaderStyle(qv::RefPtr<QVHeaderFooterStyle>(&box));
    else
        layout.setFooterStyle(qv::RefPtr<QVHeaderFooterStyle>(&box));
}

// MARK: Master pages

void QVOpenDocImporter2::startMasterStyles()
{
    // Master pages are collected from here on; endMasterPage discards a page when there is no
    // dictionary.
    m_masterPages = qv::ValueDictionary();
}

void QVOpenDocImporter2::startMasterPage()
{
    auto masterPage = qv::make<QVMasterPage>();
    masterPage->setName(attribute(QStringLiteral("name"), ODStyleNamespace));
    if (const QString displayName = attribute(QStringLiteral("display-name"), ODStyleNamespace); !displayName.isNull())
        masterPage->setDisplayName(displayName);
    const QString layoutName = attribute(QStringLiteral("page-layout-name"), ODStyleNamespace);
    // Layouts are looked up in the automatic styles by name, so those must have been read before
    // the master pages.
    if (!layoutName.isNull() && m_automaticStyles)
        masterPage->setPageLayout(m_automaticStyles->pageLayoutStyleForName(layoutName));
    // Covers all three failures, no layout name, no automatic styles and a name not found, with a
    // layout made from the default print settings.
    if (!masterPage->pageLayout())
        masterPage->setPageLayout(QVPageLayout::pageLayoutWithPrintInfo(qv::PrintInfo::defaultPrintInfo()));
    if (const QString next = attribute(QStringLiteral("next-style-name"), ODStyleNamespace); !next.isNull())
        masterPage->setNextStyleName(next);
    // Headers and footers find their page on top of the stack until endMasterPage removes it.
    QVAppKitAdditions::push(m_styleObjects, qv::Ref<qv::Object>(masterPage));
}

void QVOpenDocImporter2::endMasterPage()
{
    qv::RefPtr<qv::Object> popped = m_styleObjects.isEmpty() ? nullptr : qv::RefPtr<qv::Object>(QVAppKitAdditions::pop(m_styleObjects));
    QVMasterPage& masterPage = objectOfKind<QVMasterPage>(popped.get(), "style:master-page");
    // The name is the key, so a page without one is not kept.
    if (!masterPage.name().isEmpty() && m_masterPages)
        m_masterPages->insert(masterPage.name(), qv::RefPtr<QVMasterPage>(&masterPage));
}

void QVOpenDocImporter2::startHeaderFooter()
{
    // A fresh text for this header or footer, so its paragraphs are collected apart from other
    // text until endHeaderFooter takes it.
    topState().setTextStorage(qv::TextStorage::create());
}

// Moves the collected text into the master page on top of the stack, which stays there for further
// headers and footers.
void QVOpenDocImporter2::endHeaderFooter(HeaderFooterPart part)
{
    // Text still waiting must reach the storage before it is examined, or the last characters
    // would be missing.
    flushText();
    qv::RefPtr<qv::TextStorage> text = topState().textStorage();
    if (!text)
        return;
    // Takes off one closing line break: "Page\n" has length 5, so the range (4, 1) is deleted and
    // "Page" remains. Of two closing breaks one stays. A text that ends up empty is still set
    // below.
    if (text->length() > 0 && text->string().endsWith(u'\n'))
        text->deleteCharactersInRange(qv::Range(text->length() - 1, 1));
    qv::Object* top = m_styleObjects.isEmpty() ? nullptr : m_styleObjects.last().ptr();
    QVMasterPage& masterPage = objectOfKind<QVMasterPage>(top, "A header or footer");
    switch (part) {
    case HeaderFooterPart::Header:
        masterPage.setHeader(text);
        break;
    case HeaderFooterPart::HeaderLeft:
        // Left and first-page variants switch on their flag along with the text. The plain header
        // and footer have none, so a page with nothing else keeps its flags as created.
        masterPage.setDifferentHeaders(true);
        masterPage.setLeftHeader(text);
        break;
    case HeaderFooterPart::HeaderFirst:
        masterPage.setDifferentFirstHeader(true);
        masterPage.setFirstHeader(text);
        break;
    case HeaderFooterPart::Footer:
        masterPage.setFooter(text);
        break;
    case HeaderFooterPart::FooterLeft:
        masterPage.setDifferentFooters(true);
        masterPage.setLeftFooter(text);
        break;
    case HeaderFooterPart::FooterFirst:
        masterPage.setDifferentFirstFooter(true);
        masterPage.setFirstFooter(text);
        break;
    }
}
