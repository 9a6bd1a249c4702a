#pragma once

// The URIs of the RDF model: the standard namespaces it relies on, the program's vocabulary (classes and
// properties of project items), literal datatypes, the pasteboard types that carry resources, and the
// argument keys of model reading. docs/RDF.md lists every value; files written by earlier versions depend
// on them, so they never change.

#include <QString>

namespace RDFNamespace {
inline const QString RDF = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
inline const QString RDFS = QStringLiteral("http://www.w3.org/2000/01/rdf-schema#");
inline const QString XSD = QStringLiteral("http://www.w3.org/2001/XMLSchema#");
inline const QString OWL = QStringLiteral("http://www.w3.org/2002/07/owl#");
}

// The vocabulary's own namespace and the namespace of properties a project defines for itself.
inline const QString QuorvelNamespace = QStringLiteral("http://www.quorvel.com/rdf/2.0/quorvel#");
inline const QString QVQuorvelExtensionsNamespace = QStringLiteral("http://www.quorvel.com/rdf/2.0/extensions#");

// RDF terms.
inline const QString RDFTypeProperty = RDFNamespace::RDF + QStringLiteral("type");
inline const QString RDFSeqClass = RDFNamespace::RDF + QStringLiteral("Seq");
inline const QString RDFXMLLiteralType = RDFNamespace::RDF + QStringLiteral("XMLLiteral");
inline const QString RDFSLabelProperty = RDFNamespace::RDFS + QStringLiteral("label");
inline const QString RDFSCommentProperty = RDFNamespace::RDFS + QStringLiteral("comment");
inline const QString RDFSDomainProperty = RDFNamespace::RDFS + QStringLiteral("domain");
inline const QString RDFSRangeProperty = RDFNamespace::RDFS + QStringLiteral("range");
inline const QString RDFSSubClassOfProperty = RDFNamespace::RDFS + QStringLiteral("subClassOf");
inline const QString RDFSClass = RDFNamespace::RDFS + QStringLiteral("Class");
inline const QString RDFPropertyClass = RDFNamespace::RDF + QStringLiteral("Property");
inline const QString OWLClass = RDFNamespace::OWL + QStringLiteral("Class");
inline const QString OWLDatatypePropertyClass = RDFNamespace::OWL + QStringLiteral("DatatypeProperty");
inline const QString OWLObjectPropertyClass = RDFNamespace::OWL + QStringLiteral("ObjectProperty");

// Literal datatypes.
inline const QString XSStringType = RDFNamespace::XSD + QStringLiteral("string");
inline const QString XSBooleanType = RDFNamespace::XSD + QStringLiteral("boolean");
inline const QString XSIntegerType = RDFNamespace::XSD + QStringLiteral("integer");
inline const QString XSDoubleType = RDFNamespace::XSD + QStringLiteral("double");
inline const QString XSDateTimeType = RDFNamespace::XSD + QStringLiteral("dateTime");
inline const QString XSAnyURIType = RDFNamespace::XSD + QStringLiteral("anyURI");
// A colour in the string form of RDFColorString.
inline const QString QVColorType = QuorvelNamespace + QStringLiteral("Color");

// Classes of project items.
inline const QString QVQuorvelObjectClass = QuorvelNamespace + QStringLiteral("QuorvelObject");
inline const QString QVNoteClass = QuorvelNamespace + QStringLiteral("Note");
inline const QString QVImageClass = QuorvelNamespace + QStringLiteral("Image");
inline const QString QVPDFClass = QuorvelNamespace + QStringLiteral("PDF");
inline const QString QVMediaClass = QuorvelNamespace + QStringLiteral("Media");
inline const QString QVCharacterClass = QuorvelNamespace + QStringLiteral("Character");
inline const QString QVSettingClass = QuorvelNamespace + QStringLiteral("Setting");
inline const QString QVPlotPointClass = QuorvelNamespace + QStringLiteral("PlotPoint");
inline const QString QVCharacterPointClass = QuorvelNamespace + QStringLiteral("CharacterPoint");
inline const QString QVAnnotationClass = QuorvelNamespace + QStringLiteral("Annotation");
inline const QString QVBookmarkClass = QuorvelNamespace + QStringLiteral("Bookmark");
inline const QString QVSectionClass = QuorvelNamespace + QStringLiteral("Section");
inline const QString QVSectionSheetClass = QuorvelNamespace + QStringLiteral("SectionSheet");
inline const QString QVSceneSheetClass = QuorvelNamespace + QStringLiteral("SceneSheet");
inline const QString QVBookClass = QuorvelNamespace + QStringLiteral("Book");
inline const QString QVManuscriptClass = QuorvelNamespace + QStringLiteral("Manuscript");
inline const QString QVVocabularyClass = QuorvelNamespace + QStringLiteral("Vocabulary");

// Properties of project items.
inline const QString QVTitleProperty = QuorvelNamespace + QStringLiteral("title");
inline const QString QVSummaryProperty = QuorvelNamespace + QStringLiteral("summary");
inline const QString QVStatusProperty = QuorvelNamespace + QStringLiteral("status");
inline const QString QVColorProperty = QuorvelNamespace + QStringLiteral("color");
inline const QString QVIconProperty = QuorvelNamespace + QStringLiteral("icon");
inline const QString QVInterfaceIconProperty = QuorvelNamespace + QStringLiteral("interfaceIcon");
inline const QString QVWordCountProperty = QuorvelNamespace + QStringLiteral("wordCount");
inline const QString QVShowOutlineProperty = QuorvelNamespace + QStringLiteral("showOutline");
inline const QString QVIncludeInProjectWordCountProperty = QuorvelNamespace + QStringLiteral("includeInProjectWordCount");
inline const QString QVBoundResourceProperty = QuorvelNamespace + QStringLiteral("boundResource");
inline const QString QVRelatedResourceProperty = QuorvelNamespace + QStringLiteral("relatedResource");
inline const QString QVPreferredItemTypeProperty = QuorvelNamespace + QStringLiteral("preferredItemType");
inline const QString QVIsCategoryProperty = QuorvelNamespace + QStringLiteral("isCategory");
inline const QString QVOutlineProperty = QuorvelNamespace + QStringLiteral("outline");
inline const QString QVOrderProperty = QuorvelNamespace + QStringLiteral("order");
inline const QString QVSectionProperty = QuorvelNamespace + QStringLiteral("section");
inline const QString QVCharacterPointProperty = QuorvelNamespace + QStringLiteral("characterPoint");
inline const QString QVDetailProperty = QuorvelNamespace + QStringLiteral("detail");
inline const QString QVPropertiesProperty = QuorvelNamespace + QStringLiteral("properties");
inline const QString QVDefaultPropertiesProperty = QuorvelNamespace + QStringLiteral("defaultProperties");
inline const QString QVResourceProperty = QuorvelNamespace + QStringLiteral("resource");
inline const QString QVCreationDateProperty = QuorvelNamespace + QStringLiteral("creationDate");
inline const QString QVModificationDateProperty = QuorvelNamespace + QStringLiteral("modificationDate");
// Properties of the project manifest.
inline const QString QVDocumentIDProperty = QuorvelNamespace + QStringLiteral("documentID");
inline const QString QVDocumentVersionProperty = QuorvelNamespace + QStringLiteral("documentVersion");
inline const QString QVMinimumCompatibleDocumentVersionProperty = QuorvelNamespace + QStringLiteral("minimumCompatibleDocumentVersion");
inline const QString QVManuscriptProperty = QuorvelNamespace + QStringLiteral("manuscript");
inline const QString QVModelProperty = QuorvelNamespace + QStringLiteral("model");
inline const QString QVPreferencesProperty = QuorvelNamespace + QStringLiteral("preferences");
inline const QString QVVocabularyProperty = QuorvelNamespace + QStringLiteral("vocabulary");
// An explicit key-value coding key for a property description whose key is not its local name.
inline const QString QVKeyProperty = QuorvelNamespace + QStringLiteral("key");

// Pasteboard types. The identifiers travel as MIME types "application/x-" + identifier.
inline const QString QXResourceIdentifiersPboardType = QStringLiteral("com.quorvel.quorvel.resource-identifiers");
inline const QString QXResourceProxyPboardType = QStringLiteral("com.quorvel.quorvel.resource-proxy");

// Argument of RDFModel::create: the vocabulary (an RDFVocabulary object value) the model is to use.
inline const QString RDFModelVocabularyKey = QStringLiteral("RDFModelVocabularyKey");

// Errors of reading and writing models.
inline const QString RDFErrorDomain = QStringLiteral("com.quorvel.rdf.ErrorDomain");
namespace RDFErrorCode {
enum : qint64 { ReadFailed = 1,
    NotRDFXML = 2,
    UnsafeDocument = 3,
    WriteFailed = 4 };
}

namespace QVRDF {
// "application/x-" + identifier: the MIME form of a pasteboard type.
QString mimeTypeForPasteboardType(const QString& type);
// The last path segment or fragment of a URI: "title" for QVTitleProperty.
QString localName(const QString& uri);
// The namespace part of a URI, everything up to and including the last '#' or '/'.
QString namespaceOf(const QString& uri);
// rdf:_n for a 1-based position; and the position of such a URI, 0 when it is none.
QString membershipProperty(qint64 position);
qint64 membershipPosition(const QString& predicate);
}
