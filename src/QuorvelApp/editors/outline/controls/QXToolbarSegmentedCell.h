#pragma once

// The toolbar's segmented control: while its second segment (1) is selected it sends no action, so that
// choosing that segment again does nothing; any other selection sends the control's action.

#include "QuorvelApp/editors/outline/controls/QXSegmentedControl.h"

class QXToolbarSegmentedCell : public QXSegmentedControl {
public:
    using QXSegmentedControl::QXSegmentedControl;

    QString action() const override { return selectedSegment() == 1 ? QString() : QXSegmentedControl::action(); }
};
