#pragma once
// A sound emitter on an object: its own clip (volume, loop, Play, Stop, isPlaying) and one-shots
// layered over whatever it plays. Switching the object off stops everything it plays.

#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Component.h"

namespace pb {

class AudioClip;

class AudioSource : public Component {
    PB_COMPONENT(AudioSource)
  public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    /// A different clip stops the source's own playback (one-shots go on).
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    /// 0..1; applies at once to everything the source is playing.
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    /// Takes effect at the next Play.
    void SetLoop(bool loop) { loop_ = loop; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

    /// Plays the own clip from the beginning (nothing without a clip or outside a live scene).
    void Play();
    void Stop();
    /// The own clip is playing: started, not stopped, and either looping or not yet at its end on
    /// the audio clock (which stands still while audio is paused). A clip still pending counts as
    /// playing until the device has it.
    bool isPlaying() const;

    /// Plays `clip` once at volume() x `volumeScale`, over whatever plays. A volume of 0 still
    /// counts as played. Nothing without a clip or outside a live scene.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);

    /// One-shots played since the source was made, and the last one's clip and scale.
    int oneShotCount() const { return oneShotCount_; }
    const std::shared_ptr<AudioClip>& lastOneShotClip() const { return lastOneShotClip_; }
    float lastOneShotScale() const { return lastOneShotScale_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct OneShot {
        AudioSystem::Voice voice;
        float scale;
    };
    AudioSystem* System() const;
    void HaltAll();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = false;

    AudioSystem::Voice voice_;
    bool playing_ = false;
    bool playingLoop_ = false;
    double startClock_ = 0;
    std::vector<OneShot> oneShots_;

    int oneShotCount_ = 0;
    std::shared_ptr<AudioClip> lastOneShotClip_;
    float lastOneShotScale_ = 0;
};

}  // namespace pb
