#pragma once
// Class-wide values (static members) shown in the state dump under "Class.member". Register once in the
// class's source file:
//     MUMBO_CLASS_WIDE("GamePlayHandler.canRestart", &GamePlayHandler::canRestart);
// The value is written with its field codec, so a Ref shows as its target's path or null.
#include <functional>
#include <map>
#include <string>

#include "platform/data/FieldIO.h"

namespace platform {

class ClassWide {
  public:
    using Reader = std::function<nlohmann::json()>;
    /// Shows `read()`'s value under `name` in every state dump from now on. Returns true.
    static bool Register(const std::string& name, Reader read);
    /// Shows `*value` under `name`, written with its field codec. Returns true.
    template <class T>
    static bool RegisterValue(const std::string& name, const T* value) {
        return Register(name, [value] {
            JsonFieldWriter w;
            return FieldCodec<T>::Write(*value, w);
        });
    }
    /// Every registered value as it stands now, by name.
    static nlohmann::json Snapshot();
};

}  // namespace platform

#define MUMBO_CLASS_WIDE_CONCAT2(a, b) a##b
#define MUMBO_CLASS_WIDE_CONCAT(a, b) MUMBO_CLASS_WIDE_CONCAT2(a, b)
#define MUMBO_CLASS_WIDE(Name, Pointer)                                                       \
    [[maybe_unused]] static const bool MUMBO_CLASS_WIDE_CONCAT(mumbo_class_wide_, __LINE__) = \
        ::platform::ClassWide::RegisterValue(Name, Pointer)
