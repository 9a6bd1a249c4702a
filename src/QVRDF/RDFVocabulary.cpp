/*
 * Keeps descriptions of classes and properties and finds them by URI or, for properties, by key.
 * defaultVocabulary builds the program's own set from two tables, addVocabularyFromModel lays the
 * definitions found in an RDF model over a vocabulary, and the const addProperty writes one
 * description back into a model. An added property also joins the class named by its domain if
 * that class is known at that moment, so classes go in before their properties. Descriptions are
 * shared by reference: the vocabulary's list, its lookup tables and the class refer to the same
 * property object.
 */
#include "QVRDF/RDFVocabulary.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

RDFPropertyDescription::RDFPropertyDescription(QString name, QString key, QString label, QString range)
    : m_name(std::move(name))
    , m_key(std::move(key))
    , m_label(std::move(label))
    , m_range(std::move(range))
{
    // An empty key falls back to the local name of the URI. The const RDFVocabulary::addProperty
    // relies on this when it leaves such a key out of the model.
    if (m_key.isEmpty())
        m_key = QVRDF::localName(m_name);
}

RDFClassDescription::RDFClassDescription(QString name, QString label, QString superClass)
    : m_name(std::move(name))
    , m_label(std::move(label))
    , m_superClass(std::move(superClass))
{
}

qv::RefPtr<RDFPropertyDescription> RDFClassDescription::propertyForName(const QString& name) const
{
    for (const auto& property : m_properties) {
        if (property->name() == name)
            return property;
    }
    return nullptr;
}

void RDFClassDescription::addProperty(RDFPropertyDescription& property)
{
    // A property of the same name is replaced where it stands, so the class lists no name twice
    // and keeps its order.
    for (auto& existing : m_properties) {
        if (existing->name() == property.name()) {
            existing = property;
            return;
        }
    }
    m_properties.append(property);
}

// Climbs by superclass name, looking each one up in the vocabulary, until a name matches or has no
// description. A class counts as a kind of itself. A superclass that is named but not described
// ends the climb before its name is compared, so it does not match.
bool RDFClassDescription::isKindOfRDFClass(const QString& className, const RDFVocabulary& vocabulary) const
{
    QSet<QString> seen; // a vocabulary file may describe a loop of superclasses
    const RDFClassDescription* description = this;
    while (description && !seen.contains(description->m_name)) {
        if (description->m_name == className)
            return true;
        seen.insert(description->m_name);
        auto next = vocabulary.classForName(description->m_superClass);
        // next is released at the end of this round, yet the pointer stays good because the
        // vocabulary holds its own reference to the description.
        description = next.get();
    }
    return false;
}

namespace {

struct BuiltInClass {
    const QString& name;
    const char* label;
};

// One row of the property table. object picks RDFObjectProperty over RDFDatatypeProperty; range is
// then the class of the values, otherwise their datatype. domain is a pointer because a row may
// leave it out, which a reference could not express.
struct BuiltInProperty {
    const QString& name;
    const char* key; // null: the local name
    const char* label;
    const QString& range;
    bool object;
    bool toMany;
    const QString* domain = nullptr; // null: any item
};

// Stands in rows that state no range, since the range member is a reference and cannot be null.
const QString noRange;

// The fields a character sheet shows from the start, labelled as the sheet shows them.
const QString characterAge = QuorvelNamespace + QStringLiteral("age");
const QString characterGender = QuorvelNamespace + QStringLiteral("gender");
const QString characterEyeColor = QuorvelNamespace + QStringLiteral("eyeColor");
const QString characterHairColor = QuorvelNamespace + QStringLiteral("hairColor");
const QString characterBuild = QuorvelNamespace + QStringLiteral("build");
// The details a section sheet kept as a text file shows: whose eyes the section is told through, and where.
const QString sectionPOVCharacter = QuorvelNamespace + QStringLiteral("povCharacter");
const QString sectionSetting = QuorvelNamespace + QStringLiteral("setting");

} // namespace

qv::Ref<RDFVocabulary> RDFVocabulary::defaultVocabulary()
{
    // The tables are built once, on the first call, but the descriptions are made anew on each
    // call, so a caller can change its vocabulary without affecting one returned earlier.
    static const BuiltInClass classes[] = {
        { RDFSeqClass, "folder" },
        { QVQuorvelObjectClass, "item" },
        { QVNoteClass, "text file" },
        { QVImageClass, "image" },
        { QVPDFClass, "PDF document" },
        { QVMediaClass, "media file" },
        { QVCharacterClass, "character" },
        { QVSettingClass, "setting" },
        { QVPlotPointClass, "plot point" },
        { QVCharacterPointClass, "character point" },
        { QVAnnotationClass, "comment" },
        { QVBookmarkClass, "bookmark" },
        { QVSectionClass, "section" },
        { QVSectionSheetClass, "section sheet" },
        { QVSceneSheetClass, "scene sheet" },
        { QVBookClass, "book" },
        { QVManuscriptClass, "manuscript" },
        { QVVocabularyClass, "vocabulary" },
    };
    // The two flags in a row are object and toMany, in that order. The title row has false, false:
    // one string. The related resources row has true, true: many resources.
    static const BuiltInProperty properties[] = {
        { QVTitleProperty, nullptr, "title", XSStringType, false, false },
        { QVSummaryProperty, nullptr, "summary", XSStringType, false, false },
        { QVStatusProperty, nullptr, "status", XSStringType, false, false },
        { QVColorProperty, nullptr, "color", QVColorType, false, false },
        { QVIconProperty, nullptr, "icon", XSStringType, false, false },
        { QVInterfaceIconProperty, nullptr, "interface icon", XSStringType, false, false },
        { QVWordCountProperty, nullptr, "word count", XSIntegerType, false, false },
        { QVShowOutlineProperty, nullptr, "show outline", XSBooleanType, false, false },
        { QVIncludeInProjectWordCountProperty, nullptr, "include in project word count", XSBooleanType, false, false },
        { QVBoundResourceProperty, nullptr, "bound resource", QVQuorvelObjectClass, true, false },
        { QVRelatedResourceProperty, "relatedResources", "related resources", QVQuorvelObjectClass, true, true },
        { QVPreferredItemTypeProperty, nullptr, "preferred item type", XSStringType, false, false },
        { QVIsCategoryProperty, nullptr, "is category", XSBooleanType, false, false },
        { QVOutlineProperty, nullptr, "outline", RDFSeqClass, true, false },
        { QVOrderProperty, nullptr, "order", XSIntegerType, false, false },
        { QVSectionProperty, nullptr, "section", QVSectionSheetClass, true, false },
        { QVCharacterPointProperty, "characterPoints", "character points", QVCharacterPointClass, true, true },
        { QVDetailProperty, nullptr, "detail", XSStringType, false, false },
        { QVPropertiesProperty, nullptr, "properties", RDFSeqClass, true, false },
        { QVDefaultPropertiesProperty, nullptr, "default properties", RDFSeqClass, true, false },
        { QVResourceProperty, nullptr, "resource", noRange, true, false },
        { QVCreationDateProperty, nullptr, "creation date", XSDateTimeType, false, false },
        { QVModificationDateProperty, nullptr, "modification date", XSDateTimeType, false, false },
        { QVDocumentIDProperty, nullptr, "document identifier", XSStringType, false, false },
        { QVDocumentVersionProperty, nullptr, "document version", XSStringType, false, false },
        { QVMinimumCompatibleDocumentVersionProperty, nullptr, "minimum compatible document version", XSStringType, false, false },
        { QVManuscriptProperty, nullptr, "manuscript", QVNoteClass, true, false },
        { QVModelProperty, nullptr, "model", noRange, true, false },
        { QVPreferencesProperty, nullptr, "preferences", noRange, true, false },
        { QVVocabularyProperty, nullptr, "vocabulary", QVVocabularyClass, true, false },
        { QVKeyProperty, nullptr, "key", XSStringType, false, false },
        { characterAge, nullptr, "Age", XSStringType, false, false, &QVCharacterClass },
        { characterGender, nullptr, "Gender", XSStringType, false, false, &QVCharacterClass },
        { characterEyeColor, nullptr, "Eye Colour", XSStringType, false, false, &QVCharacterClass },
        { characterHairColor, nullptr, "Hair Colour", XSStringType, false, false, &QVCharacterClass },
        { characterBuild, nullptr, "Build", XSStringType, false, false, &QVCharacterClass },
        { sectionPOVCharacter, nullptr, "Point of View", QVCharacterClass, true, true, &QVSectionSheetClass },
        { sectionSetting, nullptr, "Setting", QVSettingClass, true, true, &QVSectionSheetClass },
    };

    auto vocabulary = qv::make<RDFVocabulary>();
    for (const auto& c : classes) {
        // The built-in tree is one level deep: two roots without a superclass, and the other
        // classes directly below QVQuorvelObjectClass. A scene sheet is therefore not a kind of
        // section sheet.
        const QString superClass = c.name == QVQuorvelObjectClass || c.name == RDFSeqClass ? QString() : QVQuorvelObjectClass;
        vocabulary->addClass(qv::make<RDFClassDescription>(c.name, QString::fromUtf8(c.label), superClass));
    }
    for (const auto& p : properties) {
        const QString key = p.key ? QString::fromUtf8(p.key) : QString();
        // Both arms are converted to the base Ref because the conditional operator needs one
        // common type.
        qv::Ref<RDFPropertyDescription> description = p.object
            ? qv::Ref<RDFPropertyDescription>(qv::make<RDFObjectProperty>(p.name, key, QString::fromUtf8(p.label), p.range))
            : qv::Ref<RDFPropertyDescription>(qv::make<RDFDatatypeProperty>(p.name, key, QString::fromUtf8(p.label), p.range));
        description->setToMany(p.toMany);
        // The domain must be set before addProperty, which reads it once to attach the property to
        // its class.
        description->setRdfsDomain(p.domain ? *p.domain : QVQuorvelObjectClass);
        vocabulary->addProperty(description);
    }
    return vocabulary;
}

// Class descriptions are made anew because adding a property changes them; their property lists
// start empty and fill again as the second loop calls addProperty. The property descriptions
// themselves are shared with the original, so a change to one shows in both vocabularies.
qv::Ref<RDFVocabulary> RDFVocabulary::copy() const
{
    auto vocabulary = qv::make<RDFVocabulary>();
    for (const auto& c : m_classes) {
        auto description = qv::make<RDFClassDescription>(c->name(), c->label(), c->superClass());
        vocabulary->addClass(description);
    }
    for (const auto& p : m_properties)
        vocabulary->addProperty(*p);
    return vocabulary;
}

qv::Result<qv::Ref<RDFVocabulary>> RDFVocabulary::vocabularyWithContentsOfURL(const QUrl& url)
{
    auto model = RDFModel::modelWithContentsOfURL(url);
    if (!model)
        return qv::failure(model.error());
    // Starting from the built-in set lets the file extend or redefine it. The encoded URL is
    // recorded on each property taken from the file as its defining vocabulary.
    auto vocabulary = defaultVocabulary();
    vocabulary->addVocabularyFromModel(**model, url.toString(QUrl::FullyEncoded));
    return vocabulary;
}

qv::RefPtr<RDFPropertyDescription> RDFVocabulary::propertyForName(const QString& uri) const
{
    auto it = m_propertiesByName.constFind(uri);
    return it == m_propertiesByName.cend() ? nullptr : qv::RefPtr<RDFPropertyDescription>(it.value());
}

qv::RefPtr<RDFPropertyDescription> RDFVocabulary::propertyForKey(const QString& key) const
{
    auto it = m_propertiesByKey.constFind(key);
    return it == m_propertiesByKey.cend() ? nullptr : qv::RefPtr<RDFPropertyDescription>(it.value());
}

qv::RefPtr<RDFClassDescription> RDFVocabulary::classForName(const QString& uri) const
{
    auto it = m_classesByName.constFind(uri);
    return it == m_classesByName.cend() ? nullptr : qv::RefPtr<RDFClassDescription>(it.value());
}

// For a URI without a description this gives the same key that a description made without one
// would have.
QString RDFVocabulary::keyPathForProperty(const QString& uri) const
{
    auto property = propertyForName(uri);
    return property ? property->key() : QVRDF::localName(uri);
}

// Adds a property, or puts it in the place of the one with the same URI, and then updates the key
// table and the domain's class to match.
void RDFVocabulary::addProperty(RDFPropertyDescription& property)
{
    qv::Ref<RDFPropertyDescription> ref(property);
    auto existing = m_propertiesByName.constFind(property.name());
    if (existing != m_propertiesByName.cend()) {
        // The old description may have had another key, so its entry goes before the new one is
        // considered. This has to happen while existing still refers to the old description, which
        // the insert below overwrites.
        m_propertiesByKey.remove(existing.value()->key());
        m_properties.replace(m_properties.indexOf(existing.value()), ref);
    } else {
        m_properties.append(ref);
    }
    m_propertiesByName.insert(property.name(), ref);
    // The program's own keys win over a project property that happens to share the key.
    auto byKey = m_propertiesByKey.constFind(property.key());
    // The key is taken when it is free, when its holder lies outside QuorvelNamespace, or when the
    // new property lies inside it. A project property that shares the key of characterAge is thus
    // still found by name, while propertyForKey keeps giving characterAge. Between two project
    // properties the later one wins.
    if (byKey == m_propertiesByKey.cend() || !byKey.value()->name().startsWith(QuorvelNamespace) || property.name().startsWith(QuorvelNamespace))
        m_propertiesByKey.insert(property.key(), ref);
    // An unknown domain is no error: the property is then in the vocabulary but in no class.
    if (auto domain = classForName(property.rdfsDomain()))
        domain->addProperty(property);
}

// Replaces a class of the same URI in place. Properties attached to the old description are not
// carried over, which is why addVocabularyFromModel edits a known class instead of adding it
// again.
void RDFVocabulary::addClass(RDFClassDescription& description)
{
    qv::Ref<RDFClassDescription> ref(description);
    auto existing = m_classesByName.constFind(description.name());
    if (existing != m_classesByName.cend())
        m_classes.replace(m_classes.indexOf(existing.value()), ref);
    else
        m_classes.append(ref);
    m_classesByName.insert(description.name(), ref);
}

// Makes a missing value an empty string, so callers need only one test for absent and empty.
static QString lastString(const RDFResource& subject, const QString& property)
{
    auto value = subject.valueForProperty(property);
    return value ? value->stringValue() : QString();
}

// Reads class and property definitions from the model's subjects and ignores subjects of other
// types. A known class is changed in place, while a property is described afresh and replaces any
// earlier one of the same URI.
void RDFVocabulary::addVocabularyFromModel(const RDFModel& model, const QString& definingVocabulary)
{
    for (const auto& subject : model.subjects()) {
        const QString name = subject->stringValue();
        if (subject->hasResourceType(OWLClass) || subject->hasResourceType(RDFSClass)) {
            auto description = classForName(name);
            if (!description) {
                auto made = qv::make<RDFClassDescription>(name, QString());
                addClass(made);
                description = made;
            }
            // Only values that are present are applied, so a file that merely mentions a built-in
            // class leaves its label and superclass alone.
            if (auto label = lastString(*subject, RDFSLabelProperty); !label.isEmpty())
                description->setLabel(label);
            if (auto superClass = lastString(*subject, RDFSSubClassOfProperty); !superClass.isEmpty())
                description->setSuperClass(superClass);
            // A subject typed as both a class and a property is taken as a class only.
            continue;
        }
        const bool object = subject->hasResourceType(OWLObjectPropertyClass);
        // A plain rdf:Property gets this far too and becomes a datatype property, because only the
        // OWL object type sets object.
        if (!object && !subject->hasResourceType(OWLDatatypePropertyClass) && !subject->hasResourceType(RDFPropertyClass))
            continue;
        // The key may be empty here; the RDFPropertyDescription constructor then derives it from
        // the name.
        const QString key = lastString(*subject, QVKeyProperty);
        const QString label = lastString(*subject, RDFSLabelProperty);
        const QString range = lastString(*subject, RDFSRangeProperty);
        qv::Ref<RDFPropertyDescription> description = object
            ? qv::Ref<RDFPropertyDescription>(qv::make<RDFObjectProperty>(name, key, label, range))
            : qv::Ref<RDFPropertyDescription>(qv::make<RDFDatatypeProperty>(name, key, label, range));
        description->setComment(lastString(*subject, RDFSCommentProperty));
        description->setRdfsDomain(lastString(*subject, RDFSDomainProperty));
        description->setDefiningVocabulary(definingVocabulary);
        addProperty(description);
    }
}

// Writes the description as statements that addVocabularyFromModel can read back. The vocabulary
// itself is not changed, unlike with the overload that takes only a property.
void RDFVocabulary::addProperty(const RDFPropertyDescription& property, RDFModel& model) const
{
    auto subject = model.createResource(property.name(),
        property.isObjectProperty() ? OWLObjectPropertyClass : OWLDatatypePropertyClass);
    // Domain and range are URIs and go in as resources, the other values as literals. An empty
    // value writes nothing, and a value already present for the predicate is replaced rather than
    // joined by a second one.
    auto set = [&](const QString& predicate, const QString& value, bool resource) {
        if (value.isEmpty())
            return;
        qv::Ref<RDFItem> item = resource ? qv::Ref<RDFItem>(model.createResource(value)) : qv::Ref<RDFItem>(model.createLiteral(value));
        subject->replaceValue(subject->valueForProperty(predicate).get(), predicate, item.ptr());
    };
    set(RDFSLabelProperty, property.label(), false);
    set(RDFSCommentProperty, property.comment(), false);
    set(RDFSDomainProperty, property.rdfsDomain(), true);
    set(RDFSRangeProperty, property.rdfsRange(), true);
    // A key equal to the local name is left out, since the constructor derives the same key on
    // reading.
    if (property.key() != QVRDF::localName(property.name()))
        set(QVKeyProperty, property.key(), false);
}
