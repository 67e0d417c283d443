#include "game/core/Tools.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/platform/Random.h"
#include "engine/scene/Transform.h"

namespace pb {

namespace {
// Equal up to a relative 1e-6, with a floor of a few of the smallest floats.
bool Approximately(float a, float b) {
    float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                               8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}
}  // namespace

int Tools::RandomInt(Random& random, int min, int max) { return random.Range(min, max); }

float Tools::RandomFloat(Random& random, float min, float max) { return random.Range(min, max); }

int Tools::GetPrecentage(int aFrom, int bPart) {
    if (bPart >= aFrom) return 100;
    float share = static_cast<float>(bPart) * 100.0f / static_cast<float>(aFrom);
    // A negative part of 0 gives an infinity; converting that to int would be undefined.
    if (std::isnan(share)) return 0;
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

std::string Tools::Between(std::string_view value, std::string_view a, std::string_view b) {
    std::size_t posA = value.find(a);
    std::size_t posB = value.rfind(b);
    if (posA == std::string_view::npos || posB == std::string_view::npos) return {};
    std::size_t start = posA + a.size();
    if (start >= posB) return {};
    return std::string(value.substr(start, posB - start));
}

Color Tools::SetAlpha(Color col, float alpha) { return {col.r, col.g, col.b, alpha}; }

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

void Tools::SetWorldSize(Transform& trans, Vec2 worldSize) {
    trans.SetLocalScale({worldSize.x, worldSize.y, 0});
}

bool Tools::IsOdd(int value) { return (value & 1) == 1; }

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

}  // namespace pb
