#pragma once
#include <stdexcept>

namespace platform {

/// A designer file (scene, template, recipe, tuning data) that cannot be used as it stands.
/// The message names the file, the object path and the field.
class AssetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
