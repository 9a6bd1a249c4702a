#pragma once

// A segmented control that draws only its segments' contents: no bezel, no background.

#include "QuorvelApp/editors/outline/controls/QXSegmentedControl.h"

class QXClearSegmentedCell : public QXSegmentedControl {
public:
    explicit QXClearSegmentedCell(QWidget* parent = nullptr)
        : QXSegmentedControl(parent)
    {
        setDrawsBackground(false);
    }
};
