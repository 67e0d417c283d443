#pragma once
// Stateless helpers of the game: random draws, a percentage, substring cutting, colour and
// size operations and edge finding over scene objects. Operations that need an engine
// service take it as their first argument.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"
#include "engine/time/Routine.h"
#include "game/core/EdgesTypes.h"
#include "game/core/Sides.h"

namespace pb {

class Camera;
class Engine;
class Material;
class MeshFilter;
class PhysicsMaterial2D;
class Random;
class Sprite;
class SpriteRenderer;
class Text;
class TextMesh;
class Texture;
class Time;
class Transform;

class Tools {
  public:
    /// Bottom-right corner of the camera's view in world space (x, y).
    static Vec2 CameraEdgeRight(const Camera& camera);
    /// Bottom-left corner of the camera's view in world space (x, y).
    static Vec2 CameraEdgeLeft(const Camera& camera);

    /// Uniform integer from `min` up to `max` - 1 (`max` excluded); `min` when max <= min.
    static int RandomInt(Random& random, int min, int max);
    /// Uniform float from `min` to `max`, both included.
    static float RandomFloat(Random& random, float min, float max);

    /// bPart as a whole percentage of aFrom (float arithmetic, truncated); 100 once bPart
    /// reaches aFrom. Results beyond the int range saturate.
    static int GetPrecentage(int aFrom, int bPart);

    /// The text behind the last `a`; empty when `a` is absent or ends the text.
    static std::string After(std::string_view value, std::string_view a);
    /// The text from behind the first `a` up to the last `b`; empty when either is absent
    /// or the last `b` starts at or before the end of the first `a`.
    static std::string Between(std::string_view value, std::string_view a, std::string_view b);

    static Color SetAlpha(Color col, float alpha);

    /// The corner of the object taken as a unit square scaled by its local scale and centred
    /// on its world position; (0, 0) for a value outside the enumeration.
    static Vec2 FindEdge(const Transform& obj, EdgesTypes edge);
    /// (local scale x, local scale y).
    static Vec2 GetWorldSize(const Transform& trans);
    /// The sprite's own size times the renderer's local scale; (0, 0) without a sprite.
    static Vec2 GetWorldSize(const SpriteRenderer& spriteRen);
    /// Sets the local scale to (x, y, 0).
    static void SetWorldSize(Transform& trans, Vec2 worldSize);
    /// The lowest bit, so negative odd numbers are odd too.
    static bool IsOdd(int value);

    /// The top-most of the left-most (LeftTop) or right-most (RightTop) transforms, x compared
    /// approximately; the first in order wins a tie. Null for an empty span or a side outside
    /// the enumeration. Every element must be non-null.
    static Transform* FindEdgeTrans(std::span<Transform* const> arr, Sides side);
    /// FindEdgeTrans over the holders' transforms, in order.
    static Transform* FindEdgeMeshs(std::span<MeshFilter* const> arrMeshF, Sides side);

    /// A routine that fades the target's colour to `color` over `duration` seconds of game
    /// time, one step per frame, ending exactly on `color`; a duration of 0 or less ends at
    /// once and changes nothing. Start it on a routine host. The material is kept alive by
    /// the routine; a text is not, and its routine ends when it is destroyed.
    static Routine ChangeColor(const Time& time, std::shared_ptr<Material> target, Color color,
                               float duration);
    static Routine ChangeColor(const Time& time, TextMesh& target, Color color, float duration);
    static Routine ChangeColor(const Time& time, Text& target, Color color, float duration);

    /// The asset of kind T whose resource name is cut out of an asset path (between
    /// Constants::_resources and the last Constants::_dot). Null when there is none; null
    /// with an error line naming the asset and both kinds when it is of another kind.
    /// T is Texture, Material or PhysicsMaterial2D.
    template <class T>
    static std::shared_ptr<T> LoadFromRes(Engine& engine, std::string_view path);
    /// The same for an image loaded as a sprite; null when there is none.
    static std::shared_ptr<Sprite> LoadSprite(Engine& engine, std::string_view path);
};

}  // namespace pb
