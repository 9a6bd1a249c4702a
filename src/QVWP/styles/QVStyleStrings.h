#pragma once

// Words the styles show to the user, looked up with the English text as the key (and the fallback).

#include <QString>

namespace QVStyleStrings {

QString localized(const char* english);

}
