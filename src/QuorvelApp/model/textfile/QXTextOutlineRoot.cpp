#include "QuorvelApp/model/textfile/QXTextOutlineRoot.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFNote.h"

#include <algorithm>

namespace QXTextOutlineRoot {

qv::RefPtr<RDFResource> outlineRoot(QXStyledTextObject& text)
{
    qv::RefPtr<RDFResource> file = text.textFileResource();
    if (const auto* note = dynamic_cast<const RDFNote*>(file.get()); note && note->showOutline())
        return file;
    return text.outlineResource();
}

qint64 outlineDepthOfResource(QXStyledTextObject& text, const RDFResource& resource)
{
    qv::RefPtr<RDFResource> root = outlineRoot(text);
    if (!root)
        return 0;
    // The chain of containers above the entry starts with the root itself, which is no heading.
    return std::max<qint64>(root->parentsOfDescendent(resource).size() - 1, 0);
}

} // namespace QXTextOutlineRoot
