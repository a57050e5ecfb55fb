#pragma once
// Designer data assets: records with their own Fields list, kept in assets/data/NAME.json and shared by
// every component that names them. A field of type Asset<T> names the file; it is read once per process.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/data/FieldCodec.h"

namespace platform {

namespace detail {
nlohmann::json ReadAssetJson(const std::string& relativePath);
/// Reads assets/data/NAME.json through `fill`, which visits the record's Fields; unknown keys fail; then
/// `check` looks at the whole record.
void ReadDataAsset(const std::string& name, const std::function<void(JsonFieldReader&)>& fill,
                   const std::function<void(JsonFieldReader&)>& check);
}  // namespace detail

template <class T>
class Asset {
  public:
    Asset() = default;
    /// The asset named `name`, read from assets/data/NAME.json on first use. Throws AssetError.
    static Asset Load(const std::string& name) {
        static std::map<std::string, std::shared_ptr<T>> cache;
        auto& slot = cache[name];
        if (!slot) {
            auto value = std::make_shared<T>();
            detail::ReadDataAsset(
                name, [&value](auto& reader) { value->Fields(reader); },
                [&value](JsonFieldReader& reader) { CheckFieldsOf(*value, reader); });
            slot = value;
        }
        Asset a;
        a.name_ = name;
        a.value_ = slot;
        return a;
    }
    /// An asset made in code (tests, tools).
    static Asset Make(std::string name, T value) {
        Asset a;
        a.name_ = std::move(name);
        a.value_ = std::make_shared<T>(std::move(value));
        return a;
    }
    /// Whether it holds an asset (a field left empty holds none).
    explicit operator bool() const { return value_ != nullptr; }
    /// The asset's value; nullptr for an empty one.
    T* operator->() const { return value_.get(); }
    /// The asset's value; the asset must not be empty.
    T& operator*() const { return *value_; }
    /// The asset's name, as fields and the state dump write it.
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    std::shared_ptr<T> value_;
};

template <class T>
struct NamedAsset<Asset<T>> {
    static constexpr const char* kKind = "a data asset";
};

}  // namespace platform
