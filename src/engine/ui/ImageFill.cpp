/*
 * Builds the triangles for the shown part of an image. Full and straight cuts become one quad,
 * while a radial cut becomes a fan of triangles around the centre. Every vertex goes through At,
 * which applies the same fractions to the rectangle and to the texture, so a partial fill uncovers
 * the picture instead of squeezing it.
 */
#include "engine/ui/ImageFill.h"

#include <algorithm>
#include <cmath>

namespace pb {

namespace {

constexpr float kPi = 3.14159265358979f;

// A point given as fractions (0..1) of the rectangle, with its texture coordinate.
UiVertex At(const UiRect& rect, const UiRect& uv, float fx, float fy) {
    return {{rect.x + fx * rect.width, rect.y + fy * rect.height},
            {uv.x + fx * uv.width, uv.y + fy * uv.height}};
}

void AddQuad(const UiRect& rect, const UiRect& uv, float fx0, float fy0, float fx1, float fy1,
             std::vector<UiVertex>& v, std::vector<int>& idx) {
    // Indices count from the vertices already present, so the quad can be appended to a filled
    // buffer.
    int base = static_cast<int>(v.size());
    v.push_back(At(rect, uv, fx0, fy0));
    v.push_back(At(rect, uv, fx1, fy0));
    v.push_back(At(rect, uv, fx1, fy1));
    v.push_back(At(rect, uv, fx0, fy1));
    for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(base + i);
}

// Where the ray from the centre at `angle` (radians, counter-clockwise from +x) leaves the
// square [-1, 1]², as fractions of the rectangle.
void SquareEdge(float angle, float& fx, float& fy) {
    float dx = std::cos(angle), dy = std::sin(angle);
    // Dividing by the larger component puts it at exactly 1 or -1, which is on the square's edge:
    // 45° gives the corner (1, 1). The larger of a sine and cosine is at least about 0.7, so this
    // never divides by zero.
    float m = std::max(std::fabs(dx), std::fabs(dy));
    fx = 0.5f + 0.5f * dx / m;
    fy = 0.5f + 0.5f * dy / m;
}

}  // namespace

void ImageFill::Build(const UiRect& rect, const UiRect& uv, FillMethod method, float amount,
                      FillOrigin origin, bool clockwise, std::vector<UiVertex>& vertices,
                      std::vector<int>& indices) {
    if (method != FillMethod::None) amount = std::clamp(amount, 0.0f, 1.0f);
    if (method == FillMethod::None || amount >= 1) {
        AddQuad(rect, uv, 0, 0, 1, 1, vertices, indices);
        return;
    }
    if (amount <= 0) return;
    switch (method) {
        case FillMethod::Horizontal:
            if (origin == FillOrigin::Right)
                AddQuad(rect, uv, 1 - amount, 0, 1, 1, vertices, indices);
            else
                AddQuad(rect, uv, 0, 0, amount, 1, vertices, indices);
            return;
        case FillMethod::Vertical:
            if (origin == FillOrigin::Top)
                AddQuad(rect, uv, 0, 1 - amount, 1, 1, vertices, indices);
            else
                AddQuad(rect, uv, 0, 0, 1, amount, vertices, indices);
            return;
        case FillMethod::Radial360: {
            float start = 0;
            switch (origin) {
                case FillOrigin::Bottom:
                    start = -kPi / 2;
                    break;
                case FillOrigin::Right:
                    start = 0;
                    break;
                case FillOrigin::Top:
                    start = kPi / 2;
                    break;
                case FillOrigin::Left:
                    start = kPi;
                    break;
            }
            // y is up in element space, so a clockwise sweep turns towards smaller angles.
            float dir = clockwise ? -1.0f : 1.0f;
            float sweep = amount * 2 * kPi;
            // The centre is the shared vertex of the fan, so its index is kept before the edge
            // points are added.
            int centre = static_cast<int>(vertices.size());
            vertices.push_back(At(rect, uv, 0.5f, 0.5f));
            auto addEdge = [&](float angle) {
                float fx, fy;
                SquareEdge(angle, fx, fy);
                vertices.push_back(At(rect, uv, fx, fy));
            };
            addEdge(start);
            // The corners (at odd multiples of 45°) the sweep passes, in sweep order.
            float firstCorner = dir > 0 ? std::floor((start - kPi / 4) / (kPi / 2)) + 1
                                        : std::ceil((start - kPi / 4) / (kPi / 2)) - 1;
            // From Bottom clockwise, start is -90° and firstCorner is ceil(-1.5) - 1 = -2, the
            // corner at -135°. With amount 0.5 the sweep is 180°: the corners 45° and 135° along
            // are added, and the one at 225° ends the loop.
            for (float k = firstCorner;; k += dir) {
                float corner = kPi / 4 + k * kPi / 2;
                float travelled = (corner - start) * dir;
                // The tolerance keeps a corner that coincides with the end point from being added
                // twice, which would make an empty triangle.
                if (travelled >= sweep - 1e-5f) break;  // the end point is added below
                if (travelled > 0) addEdge(corner);
            }
            addEdge(start + dir * sweep);
            int last = static_cast<int>(vertices.size()) - 1;
            // Each neighbouring pair of edge points forms a triangle with the centre; the half
            // turn above has four edge points and so three triangles.
            for (int i = centre + 1; i < last; ++i) {
                indices.push_back(centre);
                indices.push_back(i);
                indices.push_back(i + 1);
            }
            return;
        }
        case FillMethod::None:
            return;
    }
}

}  // namespace pb
