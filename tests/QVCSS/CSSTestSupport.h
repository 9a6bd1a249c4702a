/*
 * Gives CSS tests short ways to turn text into something they can inspect. One helper runs the
 * scanner and collects its tokens; the others parse XML or HTML with libxml2 into a document that
 * frees itself, and find an element in it by its id. Nodes found belong to the document, so it
 * must outlive them.
 */
#pragma once

#include "QVCSS/Scanner.h"
#include "QVCSS/Shared.h"

#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace CSSTest {

using Tokens = std::vector<std::pair<int, std::string>>;

inline Tokens scan(std::string_view text)
{
    CSS::Scanner scanner;
    scanner.SetString(text);
    Tokens tokens;
    // The end token stops the loop and is not put in the list.
    for (int token = scanner.NextToken(); token != CSS::END_OF_INPUT; token = scanner.NextToken())
        tokens.emplace_back(token, std::string(scanner.TokenText()));
    return tokens;
}

struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

inline Document parseXML(std::string_view xml)
{
    // A parse that fails outright gives an empty Document. Blank text nodes are dropped.
    return Document(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS));
}

inline Document parseHTML(std::string_view html)
{
    return Document(htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
        HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NOBLANKS));
}

// The first element in document order whose "id" attribute is `id`.
inline xmlNode* elementWithID(xmlNode* node, const char* id)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            // xmlGetProp returns a copy that the caller must free, or null without the attribute.
            xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>("id"));
            const bool found = value && std::string(reinterpret_cast<char*>(value)) == id;
            xmlFree(value);
            if (found)
                return node;
        }
        // Children are searched before the next sibling, which keeps document order.
        if (xmlNode* inner = elementWithID(node->children, id))
            return inner;
    }
    return nullptr;
}

inline xmlNode* elementWithID(const Document& document, const char* id)
{
    return elementWithID(xmlDocGetRootElement(document.get()), id);
}

} // namespace CSSTest
