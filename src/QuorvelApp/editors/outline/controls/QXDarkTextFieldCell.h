#pragma once

// A text field whose text is white in a window of the vibrant dark appearance (the full-screen panels),
// and of the ordinary colour in any other appearance, the standard dark one included. A window names its
// appearance in its dynamic property "appearanceName".

#include <QColor>
#include <QLineEdit>

inline const QString QXAppearanceNameVibrantDark = QStringLiteral("NSAppearanceNameVibrantDark");
inline const char* const QXAppearanceNameProperty = "appearanceName";

class QXDarkTextFieldCell : public QLineEdit {
public:
    explicit QXDarkTextFieldCell(QWidget* parent = nullptr);

    QColor textColor() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyTextColor();
};
