/*
 * Makes resolveStyle a subclass's duty: the base version computes no attributes.
 */
#include "QVAppKit/editors/sheets/QVStyleManager.h"

#include "platform/foundation/Exception.h"

qv::ValueDictionary QVStyleManager::resolveStyle(const QVXMLElement&)
{
    QV_SUBCLASS_RESPONSIBILITY();
}
