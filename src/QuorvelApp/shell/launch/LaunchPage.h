#pragma once

// The building blocks of the launch windows' pages: a large heading, a wrapped paragraph, a link-like
// button.

#include <QLabel>
#include <QPushButton>
#include <QString>

namespace LaunchPage {

QLabel* heading(const QString& text);
QLabel* paragraph(const QString& text);
QPushButton* linkButton(const QString& title, const QString& objectName);

} // namespace LaunchPage
