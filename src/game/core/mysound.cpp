/*
 * Plays a click through an audio source that the component holds only weakly, checking the stored
 * sound setting on each call.
 */
#include "game/core/mysound.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"
#include "game/core/PrefsCenter.h"

namespace pb {

// The copy shares the original's source until RemapReferences exchanges it through the clone map.
mysound::mysound(const mysound& other) : Component(other), click_(other.click_) {}

AudioSource* mysound::Click() const { return click_.lock().get(); }

void mysound::SetClick(AudioSource* source) {
    if (source)
        click_ = std::static_pointer_cast<AudioSource>(source->shared_from_this());
    else
        click_.reset();
}

void mysound::PlaySoundClick() {
    Scene* s = scene();
    if (!s) return;
    if (!PrefsCenter(s->engine().store()).IsSoundOn()) return;
    if (AudioSource* click = Click()) click->Play();
}

void mysound::RemapReferences(const CloneMap& map) {
    if (AudioSource* click = Click()) SetClick(map.MapAs(click));
}

}  // namespace pb
