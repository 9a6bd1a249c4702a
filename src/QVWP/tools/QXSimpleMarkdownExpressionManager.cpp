/*
 * Supplies the four expression names and the definitions text to the base class, and hands out one
 * shared manager.
 */
#include "QVWP/tools/QXSimpleMarkdownExpressionManager.h"

QXSimpleMarkdownExpressionManager::QXSimpleMarkdownExpressionManager(const QString& definitions, qv::RegularExpression::Options options)
    : IARegularExpressionManager(definitions, options,
        { QStringLiteral("headerExpression"), QStringLiteral("boldExpression"), QStringLiteral("italicExpression"), QStringLiteral("boldOrItalicExpression") })
{
}

qv::RefPtr<QXSimpleMarkdownExpressionManager> QXSimpleMarkdownExpressionManager::sharedManager()
{
    // A null result is kept too: the static is initialised once, so failed definitions are not
    // tried again.
    static const qv::RefPtr<QXSimpleMarkdownExpressionManager> shared = makeSharedManager<QXSimpleMarkdownExpressionManager>();
    return shared;
}

QString QXSimpleMarkdownExpressionManager::regularExpressions()
{
    return resourceText(QStringLiteral("SimpleMarkdown.regex"));
}
