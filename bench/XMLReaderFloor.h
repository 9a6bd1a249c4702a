#pragma once

// The floor our XML readers are set beside: libxml2's streaming reader over the same bytes, touching every
// node's name and value and every attribute's value (network access off).

#include <QByteArray>

#include <libxml/xmlreader.h>

#include <cstddef>

namespace qvbench {

struct XMLReaderPass {
    long long nodes { 0 };
    std::size_t seen { 0 }; // a sum of first bytes, so the reads cannot be left out
    bool ok { false }; // the reader reached the end without an error
};

inline XMLReaderPass xmlReaderPass(const QByteArray& xml, const char* url)
{
    XMLReaderPass pass;
    xmlTextReaderPtr reader = xmlReaderForMemory(xml.constData(), int(xml.size()), url, "UTF-8", XML_PARSE_NONET);
    int result;
    while ((result = xmlTextReaderRead(reader)) == 1) {
        ++pass.nodes;
        const xmlChar* name = xmlTextReaderConstLocalName(reader);
        pass.seen += name ? name[0] : 0;
        if (xmlTextReaderHasValue(reader) == 1)
            pass.seen += xmlTextReaderConstValue(reader)[0];
        while (xmlTextReaderMoveToNextAttribute(reader) == 1)
            pass.seen += xmlTextReaderConstValue(reader)[0];
    }
    xmlFreeTextReader(reader);
    pass.ok = result == 0;
    return pass;
}

} // namespace qvbench
