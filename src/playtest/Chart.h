#pragma once
// The playability report as a picture: finish rate, depth, hazards met and time by play count for every
// player, the endless runs beside them, and the targets drawn where they apply.
#include <string>

#include "playtest/Report.h"

namespace playtest {

/// Draws the chart and writes it as a PNG. Returns false (after one line on stderr) when it cannot.
bool DrawChart(const Report& report, const std::string& pngPath);

}  // namespace playtest
