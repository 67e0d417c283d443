/*
 * Implements stateless helpers: number and string utilities, measurements of cameras, transforms
 * and sprites, colour fades that advance one step per frame, and typed asset loading. The loaders
 * work in stages: Between cuts the resource name out of the path, KindOf finds which file backs
 * that name, and KindOfType ties the requested C++ type to its kind and its loader. The
 * ChangeColor overloads feed one Fade coroutine and differ only in whether it holds the target
 * strongly or weakly.
 */
#include "game/core/Tools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/PhysicsMaterialCache.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/core/Constants.h"

namespace pb {

namespace {
// Equal up to a relative 1e-6, with a floor of a few of the smallest floats.
bool Approximately(float a, float b) {
    // The tolerance grows with the values: around 100 it is 0.0001, so 100 and 100.00005 count as
    // equal. The comparison below is strict, so without the floor two zeros would not match each
    // other.
    float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                               8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

// The two overloads let Fade ask for a strong pointer in the same way for either holder; an
// expired weak_ptr yields null.
template <class T>
std::shared_ptr<T> Lock(const std::shared_ptr<T>& target) {
    return target;
}
template <class T>
std::shared_ptr<T> Lock(const std::weak_ptr<T>& target) {
    return target.lock();
}

// Holder is a shared_ptr (kept alive) or a weak_ptr (the fade ends with its target).
template <class Holder>
Routine Fade(const Time& time, Holder target, Color color, float duration) {
    // The start colour is read once, so each step blends from the same origin. The coroutine keeps
    // only a reference to time, which must therefore outlive the routine.
    auto first = Lock(target);
    if (!first) co_return;
    const Color start = first->color();
    // Locals stay alive in the coroutine frame across a suspension, so a strong pointer left here
    // would keep a weakly held target from being destroyed.
    first.reset();
    float elapsed = 0;
    // With a duration of 1 and frames of 0.4, elapsed runs 0.4, 0.8, 1.2; the clamp turns the last
    // into 1, which lands exactly on the final colour. A duration of 0 never enters the loop, so
    // nothing divides by it.
    while (duration > elapsed) {
        elapsed += time.deltaTime();
        auto live = Lock(target);
        if (!live) co_return;
        live->SetColor(Color::Lerp(start, color, std::clamp(elapsed / duration, 0.0f, 1.0f)));
        // Released before the suspension for the same reason as the first pointer; the next step
        // locks again and ends if the target is gone.
        live.reset();
        co_await NextFrame{};
    }
}

// What an asset name stands for, from its file in the resource store.
enum class AssetKind { None, Texture, Material, PhysicsMaterial, Sound, Text };

const char* KindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::None:
            return "nothing";
        case AssetKind::Texture:
            return "texture";
        case AssetKind::Material:
            return "material";
        case AssetKind::PhysicsMaterial:
            return "physics material";
        case AssetKind::Sound:
            return "sound";
        case AssetKind::Text:
            return "text";
    }
    return "nothing";
}

// The order of the checks decides when several files share a name: an image wins over a sound, and
// a sound over JSON. A JSON file is classified by its folder, so one outside Materials/ and
// Physics/ counts as text.
AssetKind KindOf(const Resources& resources, std::string_view name) {
    if (!resources.IsSafeName(name)) return AssetKind::None;
    if (resources.FindFile(name, {".png"})) return AssetKind::Texture;
    if (resources.FindFile(name, {".wav", ".ogg"})) return AssetKind::Sound;
    if (resources.FindFile(name, {".json"})) {
        if (name.starts_with("Materials/")) return AssetKind::Material;
        if (name.starts_with("Physics/")) return AssetKind::PhysicsMaterial;
        return AssetKind::Text;
    }
    if (resources.FindFile(name, {".txt"})) return AssetKind::Text;
    return AssetKind::None;
}

std::string ResourceName(std::string_view path) {
    return Tools::Between(path, Constants::_resources, Constants::_dot);
}

// Left undefined on purpose of the specialisations below: a type without one fails to compile in
// LoadFromRes.
template <class T>
struct KindOfType;
template <>
struct KindOfType<Texture> {
    static constexpr AssetKind kind = AssetKind::Texture;
    static std::shared_ptr<Texture> Load(Engine& e, std::string_view name) {
        return e.renderAssets().LoadTexture(name);
    }
};
template <>
struct KindOfType<Material> {
    static constexpr AssetKind kind = AssetKind::Material;
    // Materials are named below their folder.
    static std::shared_ptr<Material> Load(Engine& e, std::string_view name) {
        // Removing more characters than the view holds would be undefined. LoadFromRes gets here
        // only after KindOf has matched this prefix.
        name.remove_prefix(std::string_view("Materials/").size());
        return e.renderAssets().LoadMaterial(name);
    }
};

template <>
struct KindOfType<PhysicsMaterial2D> {
    static constexpr AssetKind kind = AssetKind::PhysicsMaterial;
    static std::shared_ptr<PhysicsMaterial2D> Load(Engine& e, std::string_view name) {
        name.remove_prefix(std::string_view("Physics/").size());
        return e.physicsMaterials().Load(name);
    }
};

}  // namespace

Vec2 Tools::CameraEdgeRight(const Camera& camera) {
    return camera.ViewportToWorldPoint({1, 0, camera.nearClipPlane()}).xy();
}

Vec2 Tools::CameraEdgeLeft(const Camera& camera) {
    return camera.ViewportToWorldPoint({0, 0, camera.nearClipPlane()}).xy();
}

int Tools::RandomInt(Random& random, int min, int max) { return random.Range(min, max); }

float Tools::RandomFloat(Random& random, float min, float max) { return random.Range(min, max); }

int Tools::GetPrecentage(int aFrom, int bPart) {
    // Catches a whole of 0 with a part of 0 or more before the division. Otherwise 1 of 3 gives
    // 33.33, truncated to 33.
    if (bPart >= aFrom) return 100;
    float share = static_cast<float>(bPart) * 100.0f / static_cast<float>(aFrom);
    // A negative part of 0 gives an infinity; converting that to int would be undefined.
    if (std::isnan(share)) return 0;
    // The limit is 2 to the power 31, which a float holds exactly, while the largest int has no
    // exact float. A part of -5 of 0 is minus infinity and ends at the smallest int.
    if (share >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (share <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(share);
}

std::string Tools::After(std::string_view value, std::string_view a) {
    std::size_t pos = value.rfind(a);
    if (pos == std::string_view::npos) return {};
    std::size_t start = pos + a.size();
    if (start >= value.size()) return {};
    return std::string(value.substr(start));
}

// Searching from opposite ends keeps inner separators: "x/Res/a.b.png" cut between "Res/" and "."
// gives "a.b".
std::string Tools::Between(std::string_view value, std::string_view a, std::string_view b) {
    std::size_t posA = value.find(a);
    std::size_t posB = value.rfind(b);
    if (posA == std::string_view::npos || posB == std::string_view::npos) return {};
    std::size_t start = posA + a.size();
    // Also protects the unsigned subtraction below, which would wrap round if the last b came
    // before the end of the first a.
    if (start >= posB) return {};
    return std::string(value.substr(start, posB - start));
}

Color Tools::SetAlpha(Color col, float alpha) { return {col.r, col.g, col.b, alpha}; }

// An object at (2, 1) with scale (4, 2) has its left bottom at (0, 0) and its right top at (4, 2).
// Rotation and a parent's scale are not counted.
Vec2 Tools::FindEdge(const Transform& obj, EdgesTypes edge) {
    Vec3 scale = obj.localScale();
    float w = scale.x * 0.5f;
    float h = scale.y * 0.5f;
    Vec3 p = obj.position();
    switch (edge) {
        case EdgesTypes::LeftBottom:
            return {p.x - w, p.y - h};
        case EdgesTypes::LeftTop:
            return {p.x - w, p.y + h};
        case EdgesTypes::RightBottom:
            return {p.x + w, p.y - h};
        case EdgesTypes::RightTop:
            return {p.x + w, p.y + h};
    }
    return {0, 0};
}

Vec2 Tools::GetWorldSize(const Transform& trans) {
    Vec3 scale = trans.localScale();
    return {scale.x, scale.y};
}

Vec2 Tools::GetWorldSize(const SpriteRenderer& spriteRen) {
    const auto& sprite = spriteRen.sprite();
    if (!sprite) return {0, 0};
    Vec3 size = sprite->bounds().size;
    Vec3 scale = spriteRen.transform().localScale();
    return {size.x * scale.x, size.y * scale.y};
}

// The size is stored as the scale itself, so it mirrors the Transform overload of GetWorldSize. A
// sprite that is not one unit large is drawn at its own size times this value.
void Tools::SetWorldSize(Transform& trans, Vec2 worldSize) {
    trans.SetLocalScale({worldSize.x, worldSize.y, 0});
}

// In C++ -3 % 2 is -1, so comparing the remainder with 1 would miss negative odd numbers.
bool Tools::IsOdd(int value) { return (value & 1) == 1; }

// The first pass finds the extreme x, the second the highest transform near it. For (0, 1), (0, 3)
// and (2, 5), LeftTop picks (0, 3) and RightTop picks (2, 5).
Transform* Tools::FindEdgeTrans(std::span<Transform* const> arr, Sides side) {
    if (side != Sides::LeftTop && side != Sides::RightTop) return nullptr;
    float minX = std::numeric_limits<float>::max();
    float maxX = -std::numeric_limits<float>::max();
    for (Transform* t : arr) {
        float x = t->position().x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    float wantedX = side == Sides::LeftTop ? minX : maxX;
    Transform* result = nullptr;
    float bestY = -std::numeric_limits<float>::max();
    for (Transform* t : arr) {
        Vec3 p = t->position();
        if (Approximately(p.x, wantedX) && p.y > bestY) {
            result = t;
            bestY = p.y;
        }
    }
    return result;
}

// The vector holds only pointers, so the returned transform stays valid after it is gone.
Transform* Tools::FindEdgeMeshs(std::span<MeshFilter* const> arrMeshF, Sides side) {
    std::vector<Transform*> transforms;
    transforms.reserve(arrMeshF.size());
    for (MeshFilter* filter : arrMeshF) transforms.push_back(&filter->transform());
    return FindEdgeTrans(transforms, side);
}

Routine Tools::ChangeColor(const Time& time, std::shared_ptr<Material> target, Color color,
                           float duration) {
    return Fade(time, std::move(target), color, duration);
}

Routine Tools::ChangeColor(const Time& time, TextMesh& target, Color color, float duration) {
    // shared_from_this requires the text to be owned by a shared_ptr already.
    std::weak_ptr<TextMesh> weak = std::static_pointer_cast<TextMesh>(target.shared_from_this());
    return Fade(time, std::move(weak), color, duration);
}

Routine Tools::ChangeColor(const Time& time, Text& target, Color color, float duration) {
    std::weak_ptr<Text> weak = std::static_pointer_cast<Text>(target.shared_from_this());
    return Fade(time, std::move(weak), color, duration);
}

template <class T>
std::shared_ptr<T> Tools::LoadFromRes(Engine& engine, std::string_view path) {
    std::string name = ResourceName(path);
    if (name.empty()) {
        engine.log().Error("LoadFromRes: no resource name in \"" + std::string(path) + "\"");
        return nullptr;
    }
    AssetKind kind = KindOf(engine.resources(), name);
    if (kind == AssetKind::None) return nullptr;
    // This check must stay ahead of Load, whose folder removal relies on the matching kind. A name
    // with no file has already returned null without a log line.
    if (kind != KindOfType<T>::kind) {
        engine.log().Error("LoadFromRes: \"" + name + "\" is a " + KindName(kind) + ", not a " +
                           KindName(KindOfType<T>::kind));
        return nullptr;
    }
    return KindOfType<T>::Load(engine, name);
}

// The template body is visible only in this source file, so other callers link against these
// instantiations. A new type needs a KindOfType specialisation and a line here.
template std::shared_ptr<Texture> Tools::LoadFromRes<Texture>(Engine&, std::string_view);
template std::shared_ptr<Material> Tools::LoadFromRes<Material>(Engine&, std::string_view);
template std::shared_ptr<PhysicsMaterial2D> Tools::LoadFromRes<PhysicsMaterial2D>(Engine&,
                                                                                  std::string_view);

std::shared_ptr<Sprite> Tools::LoadSprite(Engine& engine, std::string_view path) {
    std::string name = ResourceName(path);
    if (name.empty()) {
        engine.log().Error("LoadSprite: no resource name in \"" + std::string(path) + "\"");
        return nullptr;
    }
    // Unlike LoadFromRes, a name of another kind gives null without an error line.
    if (KindOf(engine.resources(), name) != AssetKind::Texture) return nullptr;
    return engine.renderAssets().LoadSprite(name);
}

}  // namespace pb
