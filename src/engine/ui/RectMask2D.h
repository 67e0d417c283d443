#pragma once
// Clips the drawing and the pointer hits of everything below its object to the object's
// rectangle (its screen bounds when rotated), as a scroll view's viewport needs.

#include "engine/scene/Component.h"

namespace pb {

class RectMask2D : public Component {
    PB_COMPONENT(RectMask2D)
};

}  // namespace pb
