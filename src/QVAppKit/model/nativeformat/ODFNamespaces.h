#pragma once

// The namespaces of the native text file: the root declares exactly these twelve, in this order
// (`ODFNamespaceDeclarations`), and nothing else declares any.

#include <QString>

#include <array>

inline const QString ODOfficePrefix = QStringLiteral("office");
inline const QString ODOfficeNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
inline const QString ODStylePrefix = QStringLiteral("style");
inline const QString ODStyleNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
inline const QString ODTextPrefix = QStringLiteral("text");
inline const QString ODTextNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
// The same as libxml2 holds it, for the reader's look-ups of every element.
inline constexpr char ODTextNamespaceUTF8[] = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
inline const QString ODTablePrefix = QStringLiteral("table");
inline const QString ODTableNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
inline const QString ODDrawPrefix = QStringLiteral("draw");
inline const QString ODDrawNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
inline const QString ODFOPrefix = QStringLiteral("fo");
inline const QString ODFONamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
inline const QString ODXLinkPrefix = QStringLiteral("xlink");
inline const QString ODXLinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");
inline const QString DCPrefix = QStringLiteral("dc");
inline const QString DCNamespace = QStringLiteral("http://purl.org/dc/elements/1.1/");
inline const QString ODMetaPrefix = QStringLiteral("meta");
inline const QString ODMetaNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0");
inline const QString ODSVGPrefix = QStringLiteral("svg");
inline const QString ODSVGNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
inline const QString ODConfigPrefix = QStringLiteral("config");
inline const QString ODConfigNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:config:1.0");
// The program's own extension of ODF 1.0.
inline const QString QVQuorvelPrefix = QStringLiteral("qv");
inline const QString QVQuorvelNamespace = QStringLiteral("http://www.quorvel.com/odf/1.0/");

struct ODFNamespaceDeclaration {
    const QString& prefix;
    const QString& uri;
};

// The root element's declarations, in their written order.
inline const std::array<ODFNamespaceDeclaration, 12> ODFNamespaceDeclarations { {
    { ODOfficePrefix, ODOfficeNamespace },
    { ODStylePrefix, ODStyleNamespace },
    { ODTextPrefix, ODTextNamespace },
    { ODTablePrefix, ODTableNamespace },
    { ODDrawPrefix, ODDrawNamespace },
    { ODFOPrefix, ODFONamespace },
    { ODXLinkPrefix, ODXLinkNamespace },
    { DCPrefix, DCNamespace },
    { ODMetaPrefix, ODMetaNamespace },
    { ODSVGPrefix, ODSVGNamespace },
    { ODConfigPrefix, ODConfigNamespace },
    { QVQuorvelPrefix, QVQuorvelNamespace },
} };

// The namespace a prefix of the list above stands for; empty for any other prefix.
QString ODFNamespaceForPrefix(const QString& prefix);
