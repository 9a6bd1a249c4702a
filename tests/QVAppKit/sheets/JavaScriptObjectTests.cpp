// Sheet event scripts: what a script evaluates to, how arguments arrive, and the errors that stop it.

#include "SheetTestSupport.h"
#include "TemplateTestModel.h"

#include "QVAppKit/editors/sheets/QVJavaScriptObject.h"

using sheettest::SheetItem;

namespace {

// Each test hands script text to an evaluator and checks the value that comes back, the calls an
// item recorded, or the error. The fixture binds two items first: bare names such as title are
// read on the global item, while the word this stands for the element. Their titles differ, so a
// result shows which of the two was read. Failed evaluations raise out of run, whereas the static
// runScript turns them into a false result and a logged warning.
struct Scripts {
    qv::Ref<SheetItem> global = qv::make<SheetItem>();
    qv::Ref<SheetItem> element = qv::make<SheetItem>();
    qv::Ref<QVJavaScriptObject> evaluator = qv::make<QVJavaScriptObject>();

    Scripts()
    {
        global->setTitle(QStringLiteral("page"));
        element->setTitle(QStringLiteral("element"));
        // The link goes one way only: partner.title reaches the element's title, and
        // partner.partner is null because the element has no partner of its own.
        global->setPartner(element);
        evaluator->setGlobalObject(global);
        evaluator->setThisObject(element);
    }
    qv::Value run(const QString& script) { return evaluator->evaluateWebScript(script); }
};

} // namespace

TEST(JavaScriptObject, EvaluatesPathsAndCalls)
{
    struct Case {
        QString script;
        qv::Value expected;
    };
    Scripts s;
    // echo answers its arguments as an array, so nesting shows in the result: the inner echo('x')
    // gives ["x"] and the outer call wraps that as [["x"]]. Space after an opening quote is
    // dropped, which turns ' padded' into padded.
    const Case cases[] = {
        { QStringLiteral("this"), qv::Value(s.element) },
        { QStringLiteral("this.title"), QStringLiteral("element") },
        { QStringLiteral("title"), QStringLiteral("page") },
        { QStringLiteral("partner.title"), QStringLiteral("element") },
        { QStringLiteral("partner.partner"), qv::Value() },
        { QStringLiteral("'quoted'"), QStringLiteral("quoted") },
        { QStringLiteral("\"quoted\""), QStringLiteral("quoted") },
        { QStringLiteral("' padded'"), QStringLiteral("padded") },
        { QStringLiteral("echo('a', \"b\")"), qv::Value(qv::ValueArray { QStringLiteral("a"), QStringLiteral("b") }) },
        { QStringLiteral("this.echo(title, this.title)"), qv::Value(qv::ValueArray { QStringLiteral("page"), QStringLiteral("element") }) },
        { QStringLiteral("echo (echo('x'))"), qv::Value(qv::ValueArray { qv::Value(qv::ValueArray { QStringLiteral("x") }) }) },
        // A call without an answer, and a receiver that takes no calls, give null.
        { QStringLiteral("other('x')"), qv::Value() },
        { QStringLiteral("title.echo('x')"), qv::Value() },
        // Text after a complete path is ignored.
        { QStringLiteral("title; partner.title"), QStringLiteral("page") },
        { QStringLiteral("title title"), QStringLiteral("page") },
        { QStringLiteral("'a'.title"), QStringLiteral("a") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.run(c.script), c.expected) << c.script.toStdString();
    // An absent script gives null, unlike an empty one, which is an error in the test of errors
    // below.
    EXPECT_EQ(s.evaluator->evaluateWebScript(std::nullopt), qv::Value());
}

TEST(JavaScriptObject, NumberArgumentsArriveAsFloats)
{
    Scripts s;
    s.run(QStringLiteral("echo(0.1, -2e3, 7)"));
    // This must hold before the at() calls below, which need three elements.
    ASSERT_EQ(s.global->lastArguments.size(), 3);
    for (const qv::Value& argument : s.global->lastArguments)
        EXPECT_EQ(argument.numberType(), 'f');
    // The expected value is rounded to float first: 0.1f widened to double is about 0.1000000015,
    // so comparing with plain 0.1 would fail. The other two numbers are exact in a float.
    EXPECT_EQ(s.global->lastArguments.at(0).toDouble(), double(0.1f));
    EXPECT_EQ(s.global->lastArguments.at(1).toDouble(), -2000.0);
    EXPECT_EQ(s.global->lastArguments.at(2).toDouble(), 7.0);
}

TEST(JavaScriptObject, ErrorsStopTheEvaluation)
{
    struct Case {
        QString script;
        QString reason;
    };
    // A quoted message shows the text left where matching stopped: for echo('') the opening quote
    // is consumed and ') remains, since an empty literal is refused. The last row opens 41 calls
    // and closes none, yet the nesting limit is what gets reported.
    const Case cases[] = {
        { QStringLiteral("echo()"), QStringLiteral("You assumed wrong!") },
        { QStringLiteral(".title"), QStringLiteral("You assumed wrong!") },
        { QStringLiteral(""), QStringLiteral("You assumed wrong!") },
        { QStringLiteral("echo("), QStringLiteral("You assumed wrong!") },
        { QStringLiteral("title."), QStringLiteral("Unexpected step component") },
        { QStringLiteral("echo('a' 'b')"), QStringLiteral("Match for token 6 failed at \")\".") },
        { QStringLiteral("echo('')"), QStringLiteral("String match failed at \"')\".") },
        { QStringLiteral("echo('open)"), QStringLiteral("String match failed at \"open)\".") },
        { QStringLiteral("echo(") + QStringLiteral("echo(").repeated(40) + QStringLiteral("1"), QStringLiteral("Script nested too deeply at ") },
    };
    for (const Case& c : cases) {
        // A fresh fixture for each row keeps a failed evaluation from influencing the next.
        Scripts s;
        const QString reason = sheettest::assertionReason([&] { s.run(c.script); });
        // Only the start is compared, because the nesting message goes on after the expected text.
        EXPECT_TRUE(reason.startsWith(c.reason)) << c.script.toStdString() << ": " << reason.toStdString();
    }
    // Calls made before the error stand; nothing after it runs.
    Scripts s;
    // Arguments are evaluated before the call that takes them: first('x') completes, then reading
    // nosuchkey fails, so neither second nor the outer echo is called.
    EXPECT_FALSE(sheettest::assertionReason([&] { s.run(QStringLiteral("echo(first('x'), second(nosuchkey))")); }).isEmpty());
    EXPECT_EQ(s.global->calls, QStringList { QStringLiteral("first") });
}

TEST(JavaScriptObject, RunScriptLogsErrorsInsteadOfThrowing)
{
    auto element = qv::make<SheetItem>();
    sheettest::WarningCapture warnings;
    // With no global object the script has to begin at this, and the call is recorded on the
    // element.
    EXPECT_TRUE(QVJavaScriptObject::runScript(QStringLiteral("this.echo('x')"), nullptr, element));
    EXPECT_EQ(element->calls, QStringList { QStringLiteral("echo") });
    EXPECT_FALSE(QVJavaScriptObject::runScript(QStringLiteral("this.echo()"), nullptr, element));
    EXPECT_FALSE(warnings.lines().filter(QStringLiteral("Sheet script failed: You assumed wrong!")).isEmpty()) << warnings.lines().join(u'|').toStdString();
}

TEST(JavaScriptObject, StorageElementsAnswerGetAttributeWithOneArgument)
{
    auto sheet = sheettest::showBody(QStringLiteral("<p id=\"link\" href=\"uri:item\">x</p>"));
    qv::RefPtr<QVXMLStorageElement> element(&sheettest::element(*sheet, QStringLiteral("link")));
    auto evaluator = qv::make<QVJavaScriptObject>();
    evaluator->setThisObject(element);
    EXPECT_EQ(evaluator->evaluateWebScript(QStringLiteral("this.getAttribute('href')")), qv::Value(QStringLiteral("uri:item")));
    // A surplus argument gives null rather than an error, even though the attribute exists.
    EXPECT_EQ(evaluator->evaluateWebScript(QStringLiteral("this.getAttribute('href', 'x')")), qv::Value());
    EXPECT_EQ(evaluator->evaluateWebScript(QStringLiteral("this.getAttribute('missing')")), qv::Value());
    EXPECT_EQ(evaluator->evaluateWebScript(QStringLiteral("this.setAttribute('href')")), qv::Value());
    // Read directly from the element, the attribute shows that the unanswered setAttribute call
    // changed nothing.
    EXPECT_EQ(element->getAttribute(QStringLiteral("href")), QStringLiteral("uri:item"));
}
