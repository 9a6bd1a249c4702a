/*
 * Answers null for the outline resource, so callers must handle none.
 */
#include "QVAppKit/window/workspace/QXHistoryViewControllerClient.h"

#include "QVRDF/RDFResource.h"

qv::RefPtr<RDFResource> QXHistoryViewControllerClient::outlineResource() const
{
    return nullptr;
}
