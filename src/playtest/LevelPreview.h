#pragma once
// The level preview: the whole shaft of one play count (or an endless run's first stretch) as one tall
// picture, built by the real generator with a seed, so a designer sees a layout at a glance: launchers with
// when they fire, the hazards' paths, chunks, power-ups with their swing, bonuses, pause bands, start and
// finish.
#include <cstdint>
#include <string>

namespace playtest {

struct PreviewRequest {
    int playCount = 0;
    bool endless = false;
    std::uint64_t seed = 1;
    std::string pngPath;
    /// Folder for the save file the game scene writes while it is built; must exist.
    std::string dataFolder;
};

/// Builds the shaft, draws it and writes the PNG. Returns false (after one line on stderr) when the
/// picture cannot be written.
bool DrawLevelPreview(const PreviewRequest& request);

}  // namespace playtest
