#pragma once

// Commands that the text view's facets (pasteboard, find, checking, completion) add to the view's own
// table, each from its own source file: `const TextViewCommandRegistration pasteboardCommands { { "copy:", &copy } };`
// in an anonymous namespace, under a name of its own (the files share unity batches).

#include <QHash>
#include <QString>

#include <initializer_list>
#include <utility>

namespace qv {

class TextView;

using TextViewCommand = void (*)(TextView&);

QHash<QString, TextViewCommand>& textViewExtraCommands();

struct TextViewCommandRegistration {
    TextViewCommandRegistration(std::initializer_list<std::pair<const char*, TextViewCommand>> commands)
    {
        for (const auto& [selector, command] : commands)
            textViewExtraCommands().insert(QString::fromLatin1(selector), command);
    }
};

} // namespace qv
