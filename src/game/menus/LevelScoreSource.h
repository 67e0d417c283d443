#pragma once
// What the menus read of the run in play: the level reached. The game controller provides it,
// so the menus need not know the controller that drives them.

namespace pb {

class LevelScoreSource {
  public:
    /// The level the current run has reached (1 on a fresh run).
    virtual int LevelScore() const = 0;

  protected:
    ~LevelScoreSource() = default;
};

}  // namespace pb
