#pragma once

// What a class implements to travel through keyed archives (copies, undo, pasteboard, some files).
//
// `encodeWithCoder` writes the object's state under its keys; `initWithCoder` reads them back into a
// bare object that the class registry has just made (so the class must be registered under the name
// its `className()` answers, and must be default-constructible). Reading never throws on bad data:
// missing keys read as empty values, a key of the wrong type reads as empty and is noted, and an
// object that cannot accept what it read calls `coder.failWithError(...)`.
//
// An object met twice while encoding is written once; decoding gives one object for it again. An
// object can refer back to an object that is still being decoded (a cycle): it then receives that
// object before its `initWithCoder` has finished. Reference counting cannot free such a cycle (nor one
// that a damaged archive builds before it fails), so classes whose objects point back at their owners
// hold those back-references weakly.

namespace qv {

class KeyedArchiver;
class KeyedUnarchiver;

class Coding {
public:
    virtual ~Coding() = default;
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
    virtual void initWithCoder(KeyedUnarchiver& coder) = 0;
};

} // namespace qv
