// Styling a story sheet: the computed style of every element of a generated XHTML page under a
// 300-rule style sheet, resolved top-down with each element's parent style, through the same object
// interface the sheets use (QVCSSStyleResolver over the QVXML document). The floor is a plain walk of the
// same libxml2 tree in the same run that reads every element's name and "class" attribute.
//
// Report: the ratio of the two per element, and their growth from 1,000 to 10,000 elements (both must be
// linear: the time per element stays flat).

#include "QVCSS/QVCSSStyle.h"
#include "QVCSS/QVCSSStyleResolver.h"
#include "QVCSS/QVCSSStyleSheet.h"

#include "QVXML/QVXMLDocument.h"
#include "QVXML/QVXMLElement.h"

#include "BenchRegistration.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <libxml/tree.h>

namespace {

const char* const kTags[] = { "p", "h1", "h2", "ul", "li", "span", "em", "div", "table", "td" };

// A page of `count` elements: sections of a div holding paragraphs, lists and emphasis, three levels deep.
QByteArray page(int count)
{
    QByteArray xml = "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>";
    int made = 2;
    int section = 0;
    while (made < count) {
        xml += "<div class=\"section s" + QByteArray::number(section % 7) + "\">";
        ++made;
        for (int i = 0; i < 8 && made < count; ++i) {
            const char* tag = kTags[(section + i) % 10];
            xml += QByteArray("<") + tag + " class=\"c" + QByteArray::number(i) + (i % 3 == 0 ? " note" : "") + "\" lang=\"en-US\">";
            ++made;
            if (made < count) {
                xml += "text <em id=\"e" + QByteArray::number(made) + "\">word</em>";
                ++made;
            }
            xml += QByteArray("</") + tag + ">";
        }
        xml += "</div>";
        ++section;
    }
    xml += "</body></html>";
    return xml;
}

// 300 rules of the kinds story sheets use: element names, classes, descendants, children, siblings,
// attributes and IDs, with margins, fonts, colours and alignment.
QString sheet()
{
    QString css;
    const char* properties[] = { "margin-left: 12pt", "font-weight: bold", "color: #336699", "text-align: center",
        "font: italic 11pt/1.4 Liberation Serif", "margin: 1pt 2pt", "text-indent: 12pt", "display: block", "width: 50%",
        "font-size: 14pt" };
    for (int i = 0; i < 300; ++i) {
        const QString tag = QString::fromLatin1(kTags[i % 10]);
        QString selector;
        switch (i % 6) {
        case 0: selector = tag; break;
        case 1: selector = QStringLiteral("%1.c%2").arg(tag).arg(i % 8); break;
        case 2: selector = QStringLiteral("div.s%1 %2").arg(i % 7).arg(tag); break;
        case 3: selector = QStringLiteral("body > div > %1.note").arg(tag); break;
        case 4: selector = QStringLiteral("%1 + %2[lang|=en]").arg(tag, QString::fromLatin1(kTags[(i + 1) % 10])); break;
        case 5: selector = QStringLiteral("#e%1, .x%1 em").arg(i); break;
        }
        css += QStringLiteral("%1 { %2 }\n").arg(selector, QString::fromLatin1(properties[i % 10]));
    }
    return css;
}

int resolveTree(const QVCSSStyleResolver& resolver, const QVXMLNode& node, const QVCSSStyle* parent)
{
    int count = 0;
    for (qv::RefPtr<QVXMLNode> child = node.firstChild(); child; child = child->nextSibling()) {
        if (child->nodeType() != XML_ELEMENT_NODE)
            continue;
        qv::RefPtr<QVCSSStyle> style = resolver.resolveStyle(*child, parent);
        benchmark::DoNotOptimize(style->fontSize());
        count += 1 + resolveTree(resolver, *child, style.get());
    }
    return count;
}

int walkTree(xmlNodePtr node)
{
    int count = 0;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        xmlChar* value = xmlGetProp(child, reinterpret_cast<const xmlChar*>("class"));
        benchmark::DoNotOptimize(child->name);
        benchmark::DoNotOptimize(value);
        xmlFree(value);
        count += 1 + walkTree(child);
    }
    return count;
}

void BM_ResolveEveryElement(benchmark::State& state)
{
    qv::Ref<QVXMLDocument> document = *QVXMLDocument::createWithData(page(int(state.range(0))), QUrl(), {});
    qv::RefPtr<QVCSSStyleSheet> styles = QVCSSStyleSheet::styleSheetWithString(sheet());
    auto resolver = qv::make<QVCSSStyleResolver>();
    resolver->processRulesFromStyleSheet(*styles);
    qv::RefPtr<QVXMLElement> root = document->documentElement();
    int elements = 0;
    for (auto _ : state) {
        qv::RefPtr<QVCSSStyle> top = resolver->resolveStyle(*root, nullptr);
        elements = 1 + resolveTree(*resolver, *root, top.get());
    }
    state.counters["elements"] = elements;
    state.counters["per_element"] = benchmark::Counter(double(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(elements);
}
QV_BENCHMARK(BM_ResolveEveryElement)->SmokeAtSmallestSize()->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_BaselineWalkTree(benchmark::State& state)
{
    qv::Ref<QVXMLDocument> document = *QVXMLDocument::createWithData(page(int(state.range(0))), QUrl(), {});
    xmlNodePtr root = document->documentElement()->xmlNode();
    int elements = 0;
    for (auto _ : state)
        elements = 1 + walkTree(root);
    state.counters["elements"] = elements;
    state.counters["per_element"] = benchmark::Counter(double(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(elements);
}
QV_BENCHMARK(BM_BaselineWalkTree)->SmokeAtSmallestSize()->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
