#pragma once
// The geometric checks of one level instance: the join points where the level model expects
// them, the markers, the hole's cup, flag and coins, and the fit in the default view.

#include <string>
#include <vector>

namespace pb {
class Level;
}

namespace pb::levels {

/// The default view, in world units.
struct ViewSpec {
    int pixelWidth = 0, pixelHeight = 0;
    float bottom = 0, top = 0;
    float halfWidth = 0;
    /// World y of the pointToDown marker.
    float pointToDown = 0;
    /// How far right of the ball spot the camera stands.
    float offSetX = 0;
};

/// Problems of a level built from its template (an empty list when it is fine).
std::vector<std::string> CheckLevel(const Level& level, const ViewSpec& view);

}  // namespace pb::levels
