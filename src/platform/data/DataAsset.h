#pragma once
// Designer data assets: records with their own Fields list, kept in assets/data/NAME.json and shared by
// every component that names them. A field of type Asset<T> names the file; it is read once per process.
#include <map>
#include <memory>
#include <string>

#include "platform/data/FieldIO.h"

namespace platform {

namespace detail {
nlohmann::json ReadAssetJson(const std::string& relativePath);
}

template <class T>
class Asset {
  public:
    Asset() = default;
    /// The asset named `name`, read from assets/data/NAME.json on first use. Throws AssetError.
    static Asset Load(const std::string& name) {
        static std::map<std::string, std::shared_ptr<T>> cache;
        auto& slot = cache[name];
        if (!slot) {
            const std::string file = "data/" + name + ".json";
            const nlohmann::json j = detail::ReadAssetJson(file);
            auto value = std::make_shared<T>();
            FieldContext ctx{file, name, nullptr, nullptr};
            JsonFieldReader reader(j, ctx);
            value->Fields(reader);
            reader.RejectUnknownKeys();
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
    explicit operator bool() const { return value_ != nullptr; }
    T* operator->() const { return value_.get(); }
    T& operator*() const { return *value_; }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    std::shared_ptr<T> value_;
};

template <class T>
struct FieldCodec<Asset<T>> {
    static void Read(const nlohmann::json& j, Asset<T>& v, JsonFieldReader& r) {
        if (j.is_null()) {
            v = Asset<T>();
            return;
        }
        if (!j.is_string()) r.Fail("expected the name of a data asset, or null");
        try {
            v = Asset<T>::Load(j.get<std::string>());
        } catch (const AssetError& e) {
            r.Fail(e.what());
        }
    }
    static nlohmann::json Write(const Asset<T>& v, JsonFieldWriter&) {
        if (!v) return nullptr;
        return v.name();
    }
};

}  // namespace platform
