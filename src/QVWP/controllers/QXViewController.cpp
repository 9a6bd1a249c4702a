/*
 * Gives both workspace hooks empty bodies, so the dictionary stays untouched.
 */
#include "QVWP/controllers/QXViewController.h"

void QXViewController::encodeWorkspace(qv::ValueDictionary&) { }

void QXViewController::decodeWorkspace(const qv::ValueDictionary&) { }
