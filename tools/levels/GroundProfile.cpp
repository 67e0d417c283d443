/*
 * Copies a level's ground chains into world space at construction and answers height queries from
 * that copy, so later moves of the objects do not show. The left and right ends are found during
 * the same walk.
 */
#include "GroundProfile.h"

#include <algorithm>
#include <string_view>

#include "engine/physics/ChainCollider2D.h"
#include "engine/scene/GameObject.h"

namespace pb::levels {

namespace {

// The match is case-sensitive: "Ground2" counts, "Background" does not.
bool IsCourseName(std::string_view name) {
    return name.find("Up") != std::string_view::npos ||
           name.find("Ground") != std::string_view::npos;
}

}  // namespace

GroundProfile::GroundProfile(const GameObject& root) {
    std::vector<ChainCollider2D*> chains;
    root.GetComponentsInChildren(chains, true);
    bool first = true;
    for (ChainCollider2D* chain : chains) {
        if (!IsCourseName(chain->gameObject().name())) continue;
        std::vector<Vec2> world;
        for (Vec2 p : chain->points()) {
            Vec2 w = chain->transform().TransformPoint({p.x, p.y, 0}).xy();
            world.push_back(w);
            // `first` spans all chains, so the very first point sets both ends and later ones only
            // widen them.
            if (first || w.x < left_.x || (w.x == left_.x && w.y > left_.y)) left_ = w;
            if (first || w.x > right_.x || (w.x == right_.x && w.y > right_.y)) right_ = w;
            first = false;
        }
        // Repeating the first point gives a loop its closing segment, which HeightAt would
        // otherwise miss.
        if (chain->loop() && !world.empty()) world.push_back(world.front());
        chains_.push_back(std::move(world));
    }
}

float GroundProfile::HeightAt(float x, bool* found) const {
    bool any = false;
    float best = 0;
    for (const auto& chain : chains_) {
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            Vec2 a = chain[i], b = chain[i + 1];
            if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) continue;
            // A vertical segment would divide by zero, so its upper end is taken. Otherwise the
            // height is interpolated: from (2, 1) to (4, 3), x = 3 gives 2.
            float y = a.x == b.x ? std::max(a.y, b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
            // The first hit replaces the initial 0, so ground below zero is not lost to it.
            best = any ? std::max(best, y) : y;
            any = true;
        }
    }
    if (found) *found = any;
    return best;
}

}  // namespace pb::levels
