#pragma once
// The generic button click, on the scene object "MySound".

#include <memory>

#include "engine/scene/Component.h"

namespace pb {

class AudioSource;

class mysound : public Component {
    PB_COMPONENT(mysound)
  public:
    mysound() = default;
    mysound(const mysound& other);

    /// The source whose own clip is the click; may be on another object.
    AudioSource* Click() const;
    void SetClick(AudioSource* source);

    /// Starts the click while sound is on; does nothing otherwise.
    void PlaySoundClick();

    void RemapReferences(const CloneMap& map) override;

  private:
    std::weak_ptr<AudioSource> click_;
};

}  // namespace pb
