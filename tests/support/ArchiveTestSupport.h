#pragma once

// Round trips through keyed archives for the model tests, and records that write only chosen keys
// (as older or foreign archives may).

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <functional>
#include <stdexcept>

template<typename T>
qv::RefPtr<T> archiveRoundTrip(const qv::Ref<T>& object)
{
    const auto data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(object));
    if (!data)
        throw std::runtime_error(data.error().message().toStdString());
    auto decoded = qv::KeyedUnarchiver::unarchivedObjectOfClass<T>(*data);
    if (!decoded)
        throw std::runtime_error(decoded.error().message().toStdString());
    return *decoded;
}

template<typename Base>
class PartialRecord : public Base {
public:
    explicit PartialRecord(std::function<void(qv::KeyedArchiver&)> write)
        : m_write(std::move(write)) { }
    void encodeWithCoder(qv::KeyedArchiver& coder) const override { m_write(coder); }

private:
    std::function<void(qv::KeyedArchiver&)> m_write;
};
