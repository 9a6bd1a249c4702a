#pragma once

// Stories ("story.rdf") no program of ours would write, made in memory for tests that open them as a
// writer's project.

#include <QByteArray>

namespace windowtest {

// A story whose folders chain `depth` deep: "Deep 0", the project's first item, holds "Deep 1", which
// holds "Deep 2", and so on. Each folder is a description of its own, so the file nests no deeper than
// any other.
inline QByteArray folderChain(int depth)
{
    const auto folder = [](int level) { return "urn:quorvel:seq:deep-" + QByteArray::number(level); };
    QByteArray story = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<rdf:RDF xmlns:qv=\"http://www.quorvel.com/rdf/2.0/quorvel#\" "
                       "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                       "  <rdf:Seq rdf:about=\"urn:quorvel:projectItems\">\n"
                       "    <qv:title>Project</qv:title>\n";
    if (depth > 0)
        story += "    <rdf:_1 rdf:resource=\"" + folder(0) + "\"/>\n";
    story += "  </rdf:Seq>\n";
    for (int level = 0; level < depth; ++level) {
        story += "  <rdf:Seq rdf:about=\"" + folder(level) + "\"><qv:title>Deep " + QByteArray::number(level) + "</qv:title>";
        if (level + 1 < depth)
            story += "<rdf:_1 rdf:resource=\"" + folder(level + 1) + "\"/>";
        story += "</rdf:Seq>\n";
    }
    story += "  <rdf:Seq rdf:about=\"urn:quorvel:trash\">\n    <qv:title>Project Trash</qv:title>\n  </rdf:Seq>\n</rdf:RDF>\n";
    return story;
}

} // namespace windowtest
