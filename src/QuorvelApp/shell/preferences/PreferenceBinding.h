#pragma once

// Ties a control to one user default, both ways: the control shows the value the program reads
// ("values.<key>", so initial values count), a change by the user stores it at once, and a change made
// elsewhere (a menu item, another window) shows in the control. The tie ends with the control.

#include <QString>

#include <functional>

class QAbstractButton;
class QComboBox;
class QWidget;

namespace PreferenceBinding {

// A check box holds a boolean.
void bindCheckBox(QAbstractButton* box, const QString& key);
// A pop-up holds the integer stored as the item data of its entries.
void bindPopUp(QComboBox* popUp, const QString& key, std::function<void(qint64)> didChoose = {});
// Calls `refresh` now and whenever the key changes, while `owner` lives.
void observe(QWidget* owner, const QString& key, std::function<void()> refresh);

} // namespace PreferenceBinding
