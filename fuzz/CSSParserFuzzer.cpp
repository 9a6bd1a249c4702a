// libFuzzer target for the style engine: every input is parsed as a style sheet and as the text of a
// "style" attribute, and a sheet that parses styles every element of a small fixed document, its
// selectors matched and its declarations applied, the way a story sheet is styled. Any crash,
// sanitizer report, leak or hang is a finding; a parse error is the expected outcome for most inputs.

#include "FuzzSupport.h"

#include "QVCSS/Parser.h"
#include "QVCSS/PlatformStyle.h"
#include "QVCSS/StyleDeclaration.h"
#include "QVCSS/StyleResolver.h"
#include "QVCSS/Stylesheet.h"

#include <libxml/parser.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

xmlDocPtr document;

void resolveAll(const CSS::StyleResolver& resolver, xmlNodePtr node, const CSS::SharedPtr<CSS::Style>& parent)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE && node->type != XML_TEXT_NODE)
            continue;
        CSS::SharedPtr<CSS::Style> style = resolver.ResolveStyle(node, parent);
        resolveAll(resolver, node->children, style);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    static const char xml[] = "<html xmlns='http://www.w3.org/1999/xhtml'><head/><body class='a b' id='top'>"
                              "<h1 lang='en-US'>T</h1><!-- c --><p class='x' title='one two' style='color: red'>A <em>b</em></p>"
                              "<ul><li id='i1'>1</li><li>2<ol><li>3</li></ol></li></ul><div><p><span>s</span></p></div></body></html>";
    document = xmlReadMemory(xml, sizeof(xml) - 1, nullptr, nullptr, XML_PARSE_NONET);
    // The engine reports to the standard streams; keep libFuzzer's own lines readable.
    std::freopen("/dev/null", "w", stdout);
    return document ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    CSS::SharedPtr<CSS::MutableStyleDeclaration> block = CSS::make<CSS::MutableStyleDeclaration>();
    block->setCssText(text);

    CSS::SharedPtr<CSS::Stylesheet> sheet = CSS::Parser::Parse(text);
    if (!sheet)
        return 0;
    CSS::SharedPtr<CSS::StyleResolver> resolver = CSS::make<CSS::StyleResolver>();
    resolver->ProcessRules(sheet);
    resolveAll(*resolver, xmlDocGetRootElement(document), CSS::StyleResolver::DefaultStyle());
    return 0;
}
