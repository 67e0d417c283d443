#pragma once
// Operations on one transform, sprite, material or string: set one coordinate or angle and
// keep the others, rich-text wrappers, a deep search for a named child.

#include <string>
#include <string_view>

#include "engine/math/Vector.h"
#include "game/core/DebugColors.h"

namespace pb {

class Material;
class SpriteRenderer;
class Transform;

class ExtensionMethods {
  public:
    /// Colour becomes (old r, old g, old b, alpha).
    static void SetColorAlpha(SpriteRenderer& sprite, float alpha);
    static void SetColorAlpha(Material& material, float alpha);
    /// Colour becomes (newCol r, g, b, old alpha).
    static void SetColorWithoutAlpha(SpriteRenderer& sprite, Color newCol);
    static void SetColorWithoutAlpha(Material& material, Color newCol);

    /// World position becomes (pos.x, pos.y, old z).
    static void SetPos2D(Transform& trans, Vec3 pos);
    static void SetPos2D(Transform& trans, float xPos, float yPos);
    static void SetPosX(Transform& trans, float xPos);
    static void SetPosY(Transform& trans, float yPos);
    /// World Euler angles become (old x, old y, angle), degrees.
    static void SetAngleZ(Transform& trans, float angle);
    static void SetLocalAngleZ(Transform& trans, float angle);
    /// Local scale becomes (value, value, old z).
    static void SetScaleOneValue(Transform& trans, float value);

    /// "<color=NAME>message</color>".
    static std::string StrColored(std::string_view message, DebugColors color);
    /// "<size=N>message</size>".
    static std::string StrSized(std::string_view message, int size);
    static std::string StrBold(std::string_view message);
    static std::string StrItalics(std::string_view message);

    /// The direct child named `aName`, else the first match found depth-first through each
    /// child's subtree in child order (direct children before deeper ones at every level).
    static Transform* FindDeepChild(const Transform& aParent, std::string_view aName);
};

}  // namespace pb
