/*
 * Turns the label typed for a custom field into the names the data model uses, and decides which
 * types and help pages go with it. A label first becomes a camel-case name in the given namespace,
 * that name can then be made unique within a class, and its last part becomes a key kept clear of
 * the reserved ones. The only state is two constant lists, built on first call.
 */
#include "QVAppKit/editors/sheets/QVPropertyListFields.h"

#include "QVRDF/RDFClassDescription.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFVocabulary.h"

#include <algorithm>

namespace QVPropertyListFields {

const QStringList& reservedKeys()
{
    static const QStringList keys = { QStringLiteral("children"), QStringLiteral("color"), QStringLiteral("title"), QStringLiteral("summary"), QStringLiteral("type"),
        QStringLiteral("identifier"), QStringLiteral("image"), QStringLiteral("thumbnail"), QStringLiteral("URL"), QStringLiteral("isLeaf"), QStringLiteral("class") };
    return keys;
}

const QStringList& excludedTypeNames()
{
    static const QStringList names = [] {
        QStringList list = { XSBooleanType, XSIntegerType, XSDateTimeType, RDFSeqClass, RDFXMLLiteralType };
        for (const char* name : { "QuorvelObject", "StoryElement", "Image", "CharacterPoint", "Annotation", "Bookmark", "SectionSheet", "SceneSheet", "Section" })
            list.append(QuorvelNamespace + QLatin1String(name));
        return list;
    }();
    return names;
}

// Different labels can fold to one name: "Eye colour" and "eye-COLOUR" both end as "eyeColour", so
// the result may still need uniquePropertyName.
std::optional<QString> propertyNameForLabel(const QString& label, const QString& namespaceURI)
{
    QString name;
    bool wordStart = true;
    for (QChar c : label) {
        if (!c.isLetterOrNumber()) {
            wordStart = true;
            continue;
        }
        name.append(wordStart ? c.toUpper() : c.toLower());
        wordStart = false;
    }
    if (name.isEmpty())
        return std::nullopt;
    name[0] = name[0].toLower();
    return namespaceURI + name;
}

QString uniquePropertyName(const QString& name, const RDFClassDescription& owner)
{
    QString unique = name;
    // With "eyeColour" and "eyeColour1" taken, the loop stops at suffix 2 and gives "eyeColour2".
    for (int suffix = 1; owner.propertyForName(unique); ++suffix)
        unique = QStringLiteral("%1%2").arg(name).arg(suffix);
    return unique;
}

QString keyForPropertyName(const QString& name)
{
    return unreservedKey(QVRDF::localName(name));
}

QString unreservedKey(const QString& key)
{
    if (!reservedKeys().contains(key) || key.isEmpty())
        return key;
    // Only the first letter ends up upper case: "isLeaf" gives "exIsleaf" and "URL" gives "exUrl".
    return QStringLiteral("ex") + key.left(1).toUpper() + key.mid(1).toLower();
}

bool isFieldLabel(const QString& label)
{
    // The same character test as in propertyNameForLabel, so this is true exactly when that
    // function gives a name.
    return std::any_of(label.begin(), label.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

QStringList customFieldTypes(const RDFVocabulary& vocabulary)
{
    QStringList names;
    for (const qv::Ref<RDFClassDescription>& description : vocabulary.classes()) {
        if (!excludedTypeNames().contains(description->name()))
            names.append(description->name());
    }
    // The order is that of the full names, namespace included, not of the labels shown for them.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<QString> helpAnchorForTag(int tag)
{
    // The numbers must stay equal to PanelTag in QVPropertyListMenus.h, since a tag without a case
    // here gets no Help button.
    switch (tag) {
    case 1000:
        return QStringLiteral("adding-custom-fields");
    case 1001:
        return QStringLiteral("saving-fields-as-template");
    case 1002:
        return QStringLiteral("resetting-default-fields");
    case 1003:
        return QStringLiteral("editing-fields");
    default:
        return std::nullopt;
    }
}

} // namespace QVPropertyListFields
