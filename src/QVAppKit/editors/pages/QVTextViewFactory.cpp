/*
 * Builds the text view over a container as a QXRolloverTextView.
 */
#include "QVAppKit/editors/pages/QVTextViewFactory.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"

qv::TextView* QVMakeTextView(qv::TextContainer& container, QWidget* parent) { return new QXRolloverTextView(container, parent); }
