#pragma once

// Names of the foundation's types for headers that only point or refer to them: include this instead of
// the defining header wherever a declaration is enough, so a header does not pull definitions (and their
// own includes) into every file that includes it.

#include <QtContainerFwd>

class QString;

namespace qv {

class ClassRegistry;
class Coding;
class DateFormatter;
class Error;
class Exception;
class IndexSet;
class KeyTable;
class KeyValueObservation;
class KeyedArchiver;
class KeyedUnarchiver;
class NotificationCenter;
class NotificationQueue;
class Object;
class RegularExpression;
class TextCheckingResult;
class TypeRegistry;
class UndoManager;
class UserDefaults;
class UserDefaultsController;
class Value;
class WordBoundaries;
struct KeyValueChange;
struct Notification;
struct Range;

template<typename T>
class Ref;
template<typename T>
class RefPtr;
template<typename T>
class WeakPtr;
template<typename T>
class Result;

enum class KeyValueChangeKind : int;
using KeyValueObservingOptions = unsigned;
using ValueArray = QList<Value>;
using ValueDictionary = QMap<QString, Value>;

} // namespace qv
