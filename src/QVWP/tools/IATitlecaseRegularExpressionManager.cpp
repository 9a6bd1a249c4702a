/*
 * Supplies the base manager with five property names and the resource text, and keeps one shared
 * instance.
 */
#include "QVWP/tools/IATitlecaseRegularExpressionManager.h"

// Each name has to match both its definition and the string in its accessor, otherwise the
// accessor gives nothing.
IATitlecaseRegularExpressionManager::IATitlecaseRegularExpressionManager(const QString& definitions, qv::RegularExpression::Options options)
    : IARegularExpressionManager(definitions, options,
        { QStringLiteral("titlecaseExpression"), QStringLiteral("startExceptionExpression"), QStringLiteral("endExceptionExpression"),
            QStringLiteral("startHyphenatedCompoundExpression"), QStringLiteral("endHyphenatedCompoundExpression") })
{
}

qv::RefPtr<IATitlecaseRegularExpressionManager> IATitlecaseRegularExpressionManager::sharedManager()
{
    // The static keeps a null result too, so a failed first attempt is not repeated.
    static const qv::RefPtr<IATitlecaseRegularExpressionManager> shared = makeSharedManager<IATitlecaseRegularExpressionManager>();
    return shared;
}

QString IATitlecaseRegularExpressionManager::regularExpressions()
{
    return resourceText(QStringLiteral("Titlecase.regex"));
}
