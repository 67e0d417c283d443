/*
 * Holds surface values that stay finite and in range whichever way they are set. FromJson refuses
 * bad content with an error, while the setters quietly correct bad values: a bounciness of 1.5
 * fails in a file but becomes 1 in SetBounciness.
 */
#include "engine/physics/PhysicsMaterial2D.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/JsonReader.h"

namespace pb {

PhysicsMaterial2D::PhysicsMaterial2D(std::string name, float friction, float bounciness)
    : name_(std::move(name)) {
    SetFriction(friction);
    SetBounciness(bounciness);
    // The two setters above have already counted to 2; a new material starts at revision 0.
    revision_ = 0;
}

std::shared_ptr<PhysicsMaterial2D> PhysicsMaterial2D::FromJson(const JsonReader& json,
                                                               std::string name) {
    json.ExpectOnlyKeys({"friction", "bounciness"});
    float friction = json.Float("friction", kDefaultFriction);
    float bounciness = json.Float("bounciness", kDefaultBounciness);
    if (!(friction >= 0)) json.FailAt("friction", "must be 0 or more");
    if (!(bounciness >= 0 && bounciness <= 1)) json.FailAt("bounciness", "must be from 0 to 1");
    return std::make_shared<PhysicsMaterial2D>(std::move(name), friction, bounciness);
}

void PhysicsMaterial2D::SetFriction(float friction) {
    // Infinity and NaN both become 0.
    friction_ = std::isfinite(friction) ? std::max(friction, 0.0f) : 0.0f;
    ++revision_;
}

void PhysicsMaterial2D::SetBounciness(float bounciness) {
    bounciness_ = std::isfinite(bounciness) ? std::clamp(bounciness, 0.0f, 1.0f) : 0.0f;
    ++revision_;
}

}  // namespace pb
