/*
 * Small edits to transforms, sprites and materials, plus rich-text wrappers and a recursive child
 * search. Each setter reads the current value, replaces some components and writes the whole value
 * back, because colour, position, angles and scale are set as a unit. The class keeps no state, so
 * the calls can come in any order.
 */
#include "game/core/ExtensionMethods.h"

#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"

namespace pb {

namespace {
Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
// The mirror of WithAlpha: alpha comes from `c`, and the alpha carried by `rgb` is dropped.
Color WithRgbOf(Color c, Color rgb) { return {rgb.r, rgb.g, rgb.b, c.a}; }
}  // namespace

void ExtensionMethods::SetColorAlpha(SpriteRenderer& sprite, float alpha) {
    sprite.SetColor(WithAlpha(sprite.color(), alpha));
}

void ExtensionMethods::SetColorAlpha(Material& material, float alpha) {
    material.SetColor(WithAlpha(material.color(), alpha));
}

void ExtensionMethods::SetColorWithoutAlpha(SpriteRenderer& sprite, Color newCol) {
    sprite.SetColor(WithRgbOf(sprite.color(), newCol));
}

void ExtensionMethods::SetColorWithoutAlpha(Material& material, Color newCol) {
    material.SetColor(WithRgbOf(material.color(), newCol));
}

// Ignores pos.z, so a target at another depth does not pull the object out of its layer.
void ExtensionMethods::SetPos2D(Transform& trans, Vec3 pos) { SetPos2D(trans, pos.x, pos.y); }

void ExtensionMethods::SetPos2D(Transform& trans, float xPos, float yPos) {
    trans.SetPosition({xPos, yPos, trans.position().z});
}

void ExtensionMethods::SetPosX(Transform& trans, float xPos) {
    Vec3 p = trans.position();
    trans.SetPosition({xPos, p.y, p.z});
}

void ExtensionMethods::SetPosY(Transform& trans, float yPos) {
    Vec3 p = trans.position();
    trans.SetPosition({p.x, yPos, p.z});
}

void ExtensionMethods::SetAngleZ(Transform& trans, float angle) {
    Vec3 e = trans.eulerAngles();
    trans.SetEulerAngles({e.x, e.y, angle});
}

// Works on the angle relative to the parent, where SetAngleZ works on the world angle; the two
// differ once a parent is rotated.
void ExtensionMethods::SetLocalAngleZ(Transform& trans, float angle) {
    Vec3 e = trans.localEulerAngles();
    trans.SetLocalEulerAngles({e.x, e.y, angle});
}

void ExtensionMethods::SetScaleOneValue(Transform& trans, float value) {
    trans.SetLocalScale({value, value, trans.localScale().z});
}

// A colour outside the enumeration puts its number in the tag, so 25 gives "<color=25>".
std::string ExtensionMethods::StrColored(std::string_view message, DebugColors color) {
    return "<color=" + DebugColorName(color) + ">" + std::string(message) + "</color>";
}

std::string ExtensionMethods::StrSized(std::string_view message, int size) {
    return "<size=" + std::to_string(size) + ">" + std::string(message) + "</size>";
}

std::string ExtensionMethods::StrBold(std::string_view message) {
    return "<b>" + std::string(message) + "</b>";
}

std::string ExtensionMethods::StrItalics(std::string_view message) {
    return "<i>" + std::string(message) + "</i>";
}

// Tests the direct children before descending, so with children A and B, where A holds a nested B,
// the direct B wins. `aParent` itself is not compared with the name.
Transform* ExtensionMethods::FindDeepChild(const Transform& aParent, std::string_view aName) {
    if (Transform* direct = aParent.Find(aName)) return direct;
    for (int i = 0; i < aParent.childCount(); ++i) {
        if (Transform* found = FindDeepChild(aParent.GetChild(i), aName)) return found;
    }
    // Also reached at a leaf, where the loop has no children to visit; the caller's loop then
    // moves on to the next sibling.
    return nullptr;
}

}  // namespace pb
