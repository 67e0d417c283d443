/*
 * Teaches the component registry to build an AudioSource from its JSON description, refusing clips
 * that cannot be found and volumes out of range.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/ComponentRegistry.h"

namespace pb {

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.Register<AudioSource>([](const JsonReader& json, GameObject&, LoadContext& ctx) {
        json.ExpectOnlyKeys({"type", "enabled", "clip", "volume", "loop", "playOnAwake"});
        auto source = std::make_shared<AudioSource>();
        if (json.Has("clip")) {
            std::string name = json.String("clip");
            // While the device opens, a missing file gives null here, but one that cannot be
            // decoded may give a pending clip and is then only logged later.
            auto clip = ctx.engine().audio().LoadClip(name);
            // Without a device nothing can be decoded; that is not a fault of the file.
            if (!clip && ctx.engine().audio().open())
                json.FailAt("clip", "no sound \"" + name + "\"");
            source->SetClip(std::move(clip));
        }
        float volume = json.Float("volume", 1);
        // Checked here because SetVolume clamps: 1.5 would otherwise quietly become 1.
        if (volume < 0 || volume > 1) json.FailAt("volume", "must be between 0 and 1");
        source->SetVolume(volume);
        source->SetLoop(json.Bool("loop", false));
        source->SetPlayOnAwake(json.Bool("playOnAwake", false));
        return source;
    });
}

}  // namespace pb
