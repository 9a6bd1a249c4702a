#pragma once

// Who runs the program, as the system names the user: the login name, and the full name kept in the
// user's account entry (its comment field: the full name up to the first comma, where "&" stands for the
// login name with its first letter made upper case). Where the account has no full name, the login name
// stands for it.

#include <QString>

namespace qv {

// The login name of the user running the program ("" when the system names none).
QString loginName();
// The user's full name, else the login name.
QString fullUserName();
// The full name an account entry's comment field gives for the login name ("" for none).
QString fullNameFromAccountComment(const QString& comment, const QString& login);

} // namespace qv
