#pragma once

// Actions that live in loadable modules. An action bundle's "description.json" names its module
// ("QVExecutable": a file name inside the bundle folder) and its principal class ("NSPrincipalClass").
// The module is loaded the first time an action of it is made, and stays loaded: the actions it makes
// and the code they run belong to it. Only plain files inside the bundle folder qualify (no folders, no
// symbolic links, nothing outside), and the registry reads bundles only from the program's own
// installation, so a module is never taken from a folder a document names.
//
// A module answers one C function, `qvActionPrincipalClass(const char* className)`, with the maker of
// the named class or null; `QV_ACTION_MODULE` writes it.

#include "QVWP/actions/QVAction.h"

#include <QByteArray>
#include <QString>

using QVActionPrincipalClass = qv::RefPtr<QVAction> (*)(const QVActionBundle& bundle);

namespace QVActionModule {

// The maker of the bundle's principal class from its module; null when the description names no module
// or names one that is not a plain file of the bundle folder.
QVActionBundle::Factory principalClass(const QString& bundleFolder, const QString& executable, const QString& className);

} // namespace QVActionModule

// The entry point of a module that holds one action class.
#define QV_ACTION_MODULE(ActionClass)                                                                   \
    extern "C" Q_DECL_EXPORT QVActionPrincipalClass qvActionPrincipalClass(const char* className)       \
    {                                                                                                   \
        if (QByteArray(className) != QByteArray(#ActionClass))                                          \
            return nullptr;                                                                             \
        return [](const QVActionBundle& bundle) -> qv::RefPtr<QVAction> {                               \
            return qv::make<ActionClass>(qv::Ref<QVActionBundle>(const_cast<QVActionBundle&>(bundle))); \
        };                                                                                              \
    }
