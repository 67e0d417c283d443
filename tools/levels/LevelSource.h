#pragma once
// The short, hand-written description of one level that the generator turns into a prefab
// template. Coordinates are level-local world units: the ground starts at (0, 0), x grows to
// the right, y upwards.

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/JsonReader.h"

namespace pb::levels {

enum class SourceKind { Hole, Filler };

/// A ground point; a positive `round` replaces the corner by an arc of that radius.
struct GroundPoint {
    Vec2 at;
    float round = 0;
};

struct CupSource {
    float x = 0;
    float width = 1.0f;
    float depth = 0.7f;
};

/// Coins on a flight arc from the ball spot to the cup: the arc's top lies `apex` above the
/// higher of its two ends; coins sit at the given fractions of the way along x.
struct CoinArc {
    float apex = 0;
    std::vector<float> at;
};

/// A pond filling a dip of the ground between two x values, up to the lower of its two shores.
struct WaterSource {
    float from = 0;
    float to = 0;
};

enum class DecorKind { Tree, Bush, Rock, Cloud };

struct DecorSource {
    DecorKind kind = DecorKind::Tree;
    /// Ground decorations stand on the ground at `at.x`; clouds are placed at `at`.
    Vec2 at;
    float size = 1;
};

struct LevelSource {
    std::string name;
    SourceKind kind = SourceKind::Hole;
    std::vector<GroundPoint> ground;
    // Holes only.
    float tee = 0;
    std::optional<CupSource> cup;
    float flagHeight = 1.8f;
    std::vector<Vec2> coins;
    std::optional<CoinArc> coinArc;
    std::vector<WaterSource> water;
    std::vector<DecorSource> decor;
};

/// Reads a source; every problem is a ContentError naming the file and the field.
LevelSource ReadLevelSource(const JsonReader& json, std::string name, SourceKind kind);

}  // namespace pb::levels
