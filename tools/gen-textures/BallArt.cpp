#include "BallArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pb::gentextures {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Light from the upper left, slightly in front.
struct Light {
    float x = -0.45f, y = -0.62f, z = 0.64f;
};

// A ball of radius `r` at `centre`, squashed by `squash` (x wider, y flatter when > 1).
struct BallPose {
    Vec2 centre{50, 50};
    float radius = 44;
    float squash = 1.0f;
};

Vec2 Radii(const BallPose& b) { return {b.radius * b.squash, b.radius / b.squash}; }

// Sphere normal at p, for the pose's ellipse; z toward the viewer.
Vec3 SphereNormal(const BallPose& b, Vec2 p) {
    const Vec2 r = Radii(b);
    const float x = (p.x - b.centre.x) / r.x;
    const float y = (p.y - b.centre.y) / r.y;
    const float z2 = 1.0f - x * x - y * y;
    return {x, y, z2 > 0 ? std::sqrt(z2) : 0.0f};
}

Paint SphereShading(const BallPose& b, Color lit, Color shade) {
    return Paint([=](Vec2 p) {
        const Vec3 n = SphereNormal(b, p);
        const Light l;
        const float diffuse = std::max(0.0f, n.x * l.x + n.y * l.y + n.z * l.z);
        // Light bouncing back from the ground brightens the lower rim a little.
        const float bounce = std::max(0.0f, n.y) * (1.0f - n.z) * 0.25f;
        const float t = std::clamp(0.25f + 0.75f * diffuse + bounce, 0.0f, 1.0f);
        return Color::Lerp(shade, lit, t);
    });
}

// Dimples: points spread over the visible half of the sphere, each drawn as a small
// foreshortened hollow, shaded opposite to the ball (dark where the ball is lit).
void Dimples(Canvas& c, const BallPose& b, float strength) {
    const Vec2 r = Radii(b);
    const int count = 150;
    const float golden = kPi * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < count; ++i) {
        // A Fibonacci spiral over the hemisphere facing the viewer.
        const float z = 1.0f - (static_cast<float>(i) + 0.5f) / count;
        const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const float a = golden * static_cast<float>(i);
        const Vec2 onDisc{std::cos(a) * ring, std::sin(a) * ring};
        if (z < 0.12f) continue;
        const Vec2 centre{b.centre.x + onDisc.x * r.x, b.centre.y + onDisc.y * r.y};
        const float size = b.radius * 0.085f;
        // Foreshortened along the radial direction.
        const float angle = std::atan2(onDisc.y, onDisc.x) * 180.0f / kPi;
        const Shape hollow = Shape::Ellipse({0, 0}, {size * std::max(z, 0.25f), size})
                                 .Transformed({0, 0}, angle)
                                 .Translated(centre);
        const float fade = std::clamp((z - 0.12f) / 0.35f, 0.0f, 1.0f) * strength;
        const Light l;
        const Vec2 toLight = Vec2{l.x, l.y}.Normalized();
        c.Fill(hollow,
               Paint::Linear(centre + toLight * size, centre - toLight * size,
                             {{0.0f, Hex(0x7d8a99, 0.55f)}, {1.0f, Hex(0xffffff, 0.25f)}}),
               fade);
    }
}

// The colours of a ball: lit side, shaded side and outline.
struct BallColours {
    Color lit = Hex(0xffffff);
    Color shade = Hex(0xaab6c4);
    Color outline = Hex(0x343c48);
};

void DrawBallPose(Canvas& c, const BallPose& b, float dimples = 1.0f, const BallColours& col = {}) {
    const Vec2 r = Radii(b);
    const Shape body = Shape::Ellipse(b.centre, r);
    c.Fill(body, SphereShading(b, col.lit, col.shade));
    Dimples(c, b, dimples);
    // A soft specular glow and a small sharp highlight.
    const Vec2 glint{b.centre.x - r.x * 0.38f, b.centre.y - r.y * 0.42f};
    c.Fill(Shape::Ellipse(glint, {r.x * 0.42f, r.y * 0.34f}),
           Paint::Radial(glint, r.x * 0.42f,
                         {{0.0f, Hex(0xffffff, 0.9f)}, {1.0f, Hex(0xffffff, 0.0f)}}));
    c.Fill(Shape::Ellipse(glint, {r.x * 0.1f, r.y * 0.08f}), Hex(0xffffff, 0.95f), 1.0f,
           r.x * 0.04f);
    // A dark outline, an eighth of the radius, keeps the ball readable on pale skies and
    // snow; the pale body does on dark ones.
    const float line = b.radius * 0.125f;
    c.Fill(Shape::Ellipse(b.centre, r)
               .Offset(0.0f)
               .Subtract(Shape::Ellipse(b.centre, {r.x - line, r.y - line})),
           col.outline);
}

// A puff of dust or a burst: a ring of soft circles.
void Puff(Canvas& c, Vec2 centre, float radius, int count, float size, Color colour,
          float rotation) {
    for (int i = 0; i < count; ++i) {
        const float a = (rotation + 360.0f * static_cast<float>(i) / count) * kPi / 180.0f;
        const Vec2 p = centre + Vec2{std::cos(a), std::sin(a) * 0.8f} * radius;
        const float s = size * (0.8f + 0.2f * std::sin(static_cast<float>(i) * 2.3f));
        c.Fill(Shape::Circle(p, s), colour);
    }
}

void Spark(Canvas& c, Vec2 centre, float size, Color colour, float rotation) {
    c.Fill(Shape::Star(centre, 4, size, size * 0.3f, rotation), colour);
}

// A little yellow star with a darker rim, for the dizzy ring.
void DizzyStar(Canvas& c, Vec2 centre, float size, float rotation) {
    const Shape star = Shape::Star(centre, 5, size, size * 0.45f, rotation);
    c.Fill(star.Offset(1.2f), Hex(0xb86e00));
    c.Fill(star, Paint::Linear({centre.x, centre.y - size}, {centre.x, centre.y + size},
                               {{0.0f, Hex(0xfff3a0)}, {1.0f, Hex(0xffc21a)}}));
}

// Dizzy eyes: two spirals approximated by arcs.
void DizzyEyes(Canvas& c, Vec2 centre, float size, Color colour) {
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 eye{centre.x + side * size * 1.25f, centre.y};
        c.Fill(Shape::Arc(eye, size * 0.75f, size * 0.28f, 200, 470), colour);
        c.Fill(Shape::Arc(eye, size * 0.32f, size * 0.26f, 20, 290), colour);
    }
}

void CrossEyes(Canvas& c, Vec2 centre, float size, Color colour) {
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 eye{centre.x + side * size * 1.3f, centre.y};
        c.Fill(Shape::Capsule(eye - Vec2{size, size} * 0.6f, eye + Vec2{size, size} * 0.6f,
                              size * 0.2f),
               colour);
        c.Fill(Shape::Capsule(eye - Vec2{size, -size} * 0.6f, eye + Vec2{size, -size} * 0.6f,
                              size * 0.2f),
               colour);
    }
}

void DizzyRing(Canvas& c, Vec2 centre, float spin) {
    // The orbit, seen from slightly above: an ellipse the stars travel on.
    c.Fill(Shape::Ellipse(centre, {30, 8}).Subtract(Shape::Ellipse(centre, {28.6f, 6.8f})),
           Hex(0xffffff, 0.55f));
    for (int i = 0; i < 3; ++i) {
        const float a = (spin + 120.0f * static_cast<float>(i)) * kPi / 180.0f;
        const Vec2 p{centre.x + std::cos(a) * 30.0f, centre.y + std::sin(a) * 8.0f};
        const float depth = 0.75f + 0.25f * std::sin(a);
        DizzyStar(c, p, 8.5f * depth, spin * 0.5f + 40.0f * static_cast<float>(i));
    }
}

const Color kInk = Hex(0x39424e);

}  // namespace

void DrawBall(Canvas& c) { DrawBallPose(c, {{50, 50}, 46, 1.0f}); }

void DrawBallColoured(Canvas& c, Color lit, Color shade, Color outline) {
    DrawBallPose(c, {{50, 50}, 46, 1.0f}, 1.0f, {lit, shade, outline});
}

// Frames of the hurt animation, drawn in a 100-unit square with the ball's rest position at
// the centre: the hit squashes the ball, it springs back, sees stars, and bursts into a puff.
void DrawBallHurt0(Canvas& c) {
    DrawBallPose(c, {{50, 58}, 30, 1.25f});
    for (int i = 0; i < 5; ++i) {
        const float a = (-160.0f + 35.0f * static_cast<float>(i)) * kPi / 180.0f;
        Spark(c, Vec2{50, 58} + Vec2{std::cos(a), std::sin(a)} * 44.0f, 6.0f, Hex(0xffd23a),
              15.0f * static_cast<float>(i));
    }
}

void DrawBallHurt1(Canvas& c) {
    DrawBallPose(c, {{50, 64}, 30, 1.5f});
    CrossEyes(c, {50, 60}, 5.0f, kInk);
    for (int i = 0; i < 6; ++i) {
        const float a = (-170.0f + 32.0f * static_cast<float>(i)) * kPi / 180.0f;
        Spark(c, Vec2{50, 64} + Vec2{std::cos(a), std::sin(a)} * 46.0f, 7.5f, Hex(0xffb21a),
              10.0f * static_cast<float>(i));
    }
}

void DrawBallHurt2(Canvas& c) {
    DrawBallPose(c, {{50, 56}, 30, 0.88f});
    DizzyEyes(c, {50, 54}, 5.0f, kInk);
}

void DrawBallHurt3(Canvas& c) {
    DrawBallPose(c, {{50, 60}, 30, 1.0f});
    DizzyEyes(c, {50, 58}, 5.0f, kInk);
    DizzyRing(c, {50, 24}, 20.0f);
}

void DrawBallHurt4(Canvas& c) {
    DrawBallPose(c, {{50, 60}, 30, 1.0f});
    DizzyEyes(c, {50, 58}, 5.0f, kInk);
    DizzyRing(c, {50, 24}, 80.0f);
}

// The last frame is unlike the others: the ball is gone in a puff of smoke.
void DrawBallHurt5(Canvas& c) {
    const Vec2 centre{50, 55};
    // Shaded from below like the ball, so the smoke reads as a volume.
    Puff(c, centre + Vec2{0, 3}, 26.0f, 9, 13.5f, Hex(0x97a3b1), 10.0f);
    Puff(c, centre, 26.0f, 9, 13.0f, Hex(0xc9d1da), 10.0f);
    Puff(c, centre, 14.0f, 6, 13.0f, Hex(0xe4e9ee), 40.0f);
    c.Fill(Shape::Circle(centre, 14.0f), Hex(0xf5f7f9));
    c.Fill(Shape::Circle(centre + Vec2{-8, -8}, 7.0f), Hex(0xffffff), 1.0f, 3.0f);
    for (int i = 0; i < 4; ++i) {
        const float a = (45.0f + 90.0f * static_cast<float>(i)) * kPi / 180.0f;
        Spark(c, centre + Vec2{std::cos(a), std::sin(a)} * 42.0f, 6.0f, Hex(0xffffff, 0.95f), 0.0f);
    }
}

}  // namespace pb::gentextures
