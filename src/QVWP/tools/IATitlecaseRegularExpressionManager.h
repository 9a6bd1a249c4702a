#pragma once

// The title-case rules, read once from the library's "Titlecase.regex". Groups, as the title-case
// transforms use them:
//   titlecaseExpression               1 kept, 2 kept (stop), 3 lowered (stop), 4 capitalised (stop), 5 and 6 kept
//   startExceptionExpression          1 kept, 2 capitalised
//   endExceptionExpression            1 capitalised
//   startHyphenatedCompoundExpression 1 capitalised
//   endHyphenatedCompoundExpression   1 kept, 2 first character uppercased

#include "QVWP/tools/IARegularExpressionManager.h"

class IATitlecaseRegularExpressionManager : public IARegularExpressionManager {
public:
    IATitlecaseRegularExpressionManager(const QString& definitions, qv::RegularExpression::Options options);

    // The one instance, made on first use from the resource (thread-safe); null when its definitions
    // do not compile.
    static qv::RefPtr<IATitlecaseRegularExpressionManager> sharedManager();
    static QString regularExpressions();

    Expression titlecaseExpression() const { return expressionForKey(QStringLiteral("titlecaseExpression")); }
    Expression startExceptionExpression() const { return expressionForKey(QStringLiteral("startExceptionExpression")); }
    Expression endExceptionExpression() const { return expressionForKey(QStringLiteral("endExceptionExpression")); }
    Expression startHyphenatedCompoundExpression() const { return expressionForKey(QStringLiteral("startHyphenatedCompoundExpression")); }
    Expression endHyphenatedCompoundExpression() const { return expressionForKey(QStringLiteral("endHyphenatedCompoundExpression")); }

    QString className() const override { return QStringLiteral("IATitlecaseRegularExpressionManager"); }
};
