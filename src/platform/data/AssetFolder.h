#pragma once
// Where the designer data lives: the folder holding scenes/, templates/, sprites/, sounds/ and tuning/.
#include <string>

namespace platform {

class AssetFolder {
  public:
    /// The environment variable MUMBO_ASSET_DIR when set, else share/mumbo beside the executable's own
    /// folder (an installed game), else the source tree's assets for an executable in the build folder.
    /// No trailing slash.
    static std::string Path();
    /// Points the engine at another folder (tests and tools); an empty path goes back to the default.
    static void Set(const std::string& path);
    /// `Path() + "/" + relative`.
    static std::string File(const std::string& relative) { return Path() + "/" + relative; }
};

}  // namespace platform
