/*
 * Binds the audio player, the async processor and the two theme signals into GameBindings. The
 * lambdas only describe how to build each object; they run when the object is first requested, and
 * they hold `b` by reference, so `b` must outlive them.
 */
#include "engine/Engine.h"
#include "engine/scene/Scene.h"
#include "game/core/AsyncProcessor.h"
#include "game/core/GameBindings.h"
#include "game/core/InstallerFile.h"
#include "game/core/Installers.h"
#include "game/core/SceneRefs.h"
#include "game/core/ThemeSignals.h"

namespace pb::MenuInstaller {

namespace {

void InstallMenu(GameBindings& b) {
    b.audioPlayer.Bind([&b] {
        return std::make_shared<AudioPlayer>(PrefsCenter(b.engine.store()), b.engine.log());
    });
    // Reuses the "CompositionRoot" object if the scene has one and creates it otherwise. The
    // processor is a component on its own child object, so the binding shares the component
    // instead of constructing one.
    b.asyncProcessor.Bind([&b]() -> std::shared_ptr<AsyncProcessor> {
        Scene& scene = b.scene;
        GameObject* group = scene.Find("CompositionRoot");
        if (!group) group = &scene.CreateObject("CompositionRoot");
        GameObject& holder = scene.CreateObject("AsyncProcessor", &group->transform());
        holder.AddComponent<AsyncProcessor>();
        return holder.GetComponentShared<AsyncProcessor>();
    });
}

void InstallSettings(GameBindings& b, const JsonReader& settings, const SceneRefs& refs) {
    // The empty list means that no key is accepted inside "settings".
    settings.ExpectOnlyKeys({});
}

void InstallSignals(GameBindings& b) {
    b.signalThemeBuy.Bind([] { return std::make_shared<SignalThemeBuy>(); });
    b.signalThemeSelect.Bind([] { return std::make_shared<SignalThemeSelect>(); });
}

}  // namespace

void InstallBindings(GameBindings& b, const InstallerFile& file, const SceneRefs& refs) {
    JsonReader root = file.root();
    root.ExpectOnlyKeys({"settings"});
    InstallMenu(b);
    InstallSettings(b, root.At("settings"), refs);
    InstallSignals(b);
}

}  // namespace pb::MenuInstaller
