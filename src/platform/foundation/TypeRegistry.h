#pragma once

// Uniform type identifiers: which identifier a file extension or MIME type names, which extensions
// and MIME types an identifier has, and which identifiers it conforms to ("public.rtf" conforms to
// "public.text", which conforms to "public.data" ...).
//
// Identifiers and extensions compare without regard to case; where several identifiers claim one
// extension, the one declared first is preferred. The shared registry comes seeded with the types the
// program reads, writes and imports (the program's own "com.quorvel.quorvel.document" with the
// extension "quorv" among them); more can be declared at any time. Pasteboard data of a type travels
// under the MIME type "application/x-" followed by the identifier. Main thread only.

#include "platform/foundation/Error.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

class TypeRegistry {
public:
    struct Declaration {
        QString identifier;
        QStringList conformsTo;
        QStringList extensions; // preferred first, without a dot
        QStringList mimeTypes; // preferred first
        QString description; // English; answered through localizedString
    };

    // The program's registry, seeded with the standard declarations.
    static TypeRegistry& shared();
    // An empty registry (`seeded` false) or one with the standard declarations.
    explicit TypeRegistry(bool seeded = false);

    // Declares a type; a later declaration of the same identifier replaces the earlier one.
    void declare(const Declaration& declaration);
    bool isDeclared(const QString& identifier) const;

    // The identifier for an extension ("RTF", ".rtf" and "rtf" alike); with `conformingTo`, the first
    // one that conforms to it. None for an extension nobody declared.
    std::optional<QString> preferredIdentifierForExtension(const QString& extension, const QString& conformingTo = {}) const;
    std::optional<QString> preferredIdentifierForMimeType(const QString& mimeType) const;
    QString preferredExtension(const QString& identifier) const;
    QStringList extensions(const QString& identifier) const;
    QString preferredMimeType(const QString& identifier) const;
    QStringList mimeTypes(const QString& identifier) const;
    QString localizedDescription(const QString& identifier) const;

    // True when `identifier` is `parent` or declares conformance to it, directly or through others.
    bool conformsTo(const QString& identifier, const QString& parent) const;

    // The type of a file on disk: a folder is "public.folder" unless its extension names a package
    // type; a file is its extension's type, else "public.unix-executable" when executable, else
    // "public.data". A missing file is an error (NSCocoaErrorDomain 260).
    Result<QString> typeOfFile(const QString& path) const;

    static QString pasteboardMimeType(const QString& identifier);
    static std::optional<QString> identifierForPasteboardMimeType(const QString& mimeType);

private:
    const Declaration* find(const QString& identifier) const;
    QHash<QString, Declaration> m_declarations; // by lower-cased identifier
    QHash<QString, QStringList> m_byExtension; // lower-cased extension -> identifiers, in order
    QHash<QString, QStringList> m_byMimeType; // lower-cased MIME type -> identifiers, in order
};

} // namespace qv
