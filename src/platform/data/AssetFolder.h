#pragma once
// Where the designer data lives: the folder holding scenes/, templates/, sprites/, sounds/ and tuning/.
#include <string>
#include <string_view>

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

    /// Every name of an asset (a scene, template, sprite, sound or data asset) goes through here before
    /// it becomes a path: it must stay in its folder of the assets. Refused, with an AssetError
    /// "\"NAME\" is not a KIND name", is an empty name, one with a part that is empty or starts with "."
    /// (so no "..", nothing hidden), a leading "/", a backslash or a control byte, and any "/" at all where
    /// `inSubfolders` is false.
    static void CheckName(std::string_view kind, std::string_view name, bool inSubfolders = false);
};

}  // namespace platform
