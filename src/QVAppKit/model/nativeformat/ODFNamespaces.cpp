/*
 * Resolves a prefix by an exact, case-sensitive scan of the root's declaration table.
 */
#include "QVAppKit/model/nativeformat/ODFNamespaces.h"

QString ODFNamespaceForPrefix(const QString& prefix)
{
    for (const ODFNamespaceDeclaration& declaration : ODFNamespaceDeclarations) {
        if (declaration.prefix == prefix)
            return declaration.uri;
    }
    return {};
}
