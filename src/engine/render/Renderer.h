#pragma once
// Base of the components drawn in the world: while live they are listed by the scene's
// RenderWorld, which draws them far to near (larger z first), then by sorting order.

#include <cstdint>

#include "engine/scene/Component.h"

namespace pb {

class DrawBatch;
class RenderWorld;
class TextRenderer;

class Renderer : public Component {
  public:
    Renderer() = default;
    /// A copy is not listed anywhere until it becomes live itself.
    Renderer(const Renderer& other);

    /// Among renderers at the same z, lower orders draw first (further back).
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    /// Adds this renderer's triangles to `batch` (called by RenderWorld while drawing).
    virtual void Draw(DrawBatch& batch, TextRenderer& text) = 0;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderWorld;
    int sortingOrder_ = 0;
    /// Place in RenderWorld's list while live, -1 otherwise.
    int listIndex_ = -1;
    /// Registration sequence: keeps the order of equal keys stable from frame to frame.
    std::uint64_t sequence_ = 0;
};

}  // namespace pb
