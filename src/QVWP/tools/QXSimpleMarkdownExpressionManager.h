#pragma once

// The Markdown emphasis expressions, read once from the library's "SimpleMarkdown.regex". The bold and
// italic expressions have two groups: 1 the marker, 2 the emphasised text.

#include "QVWP/tools/IARegularExpressionManager.h"

class QXSimpleMarkdownExpressionManager : public IARegularExpressionManager {
public:
    QXSimpleMarkdownExpressionManager(const QString& definitions, qv::RegularExpression::Options options);

    // The one instance, made on first use from the resource (thread-safe); null when its definitions
    // do not compile.
    static qv::RefPtr<QXSimpleMarkdownExpressionManager> sharedManager();
    static QString regularExpressions();

    Expression headerExpression() const { return expressionForKey(QStringLiteral("headerExpression")); }
    Expression boldExpression() const { return expressionForKey(QStringLiteral("boldExpression")); }
    Expression italicExpression() const { return expressionForKey(QStringLiteral("italicExpression")); }
    Expression boldOrItalicExpression() const { return expressionForKey(QStringLiteral("boldOrItalicExpression")); }

    QString className() const override { return QStringLiteral("QXSimpleMarkdownExpressionManager"); }
};
