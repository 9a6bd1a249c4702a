/*
 * Builds each text view as a QXRolloverTextView over the given container.
 */
#include "QVAppKit/pages/QVTextViewFactory.h"

#include "QVAppKit/editor/rollover/QXRolloverTextView.h"

qv::TextView* QVMakeTextView(qv::TextContainer& container, QWidget* parent) { return new QXRolloverTextView(container, parent); }
