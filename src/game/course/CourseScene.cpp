/*
 * Puts the course together in two stages. Load adopts the scene file's objects and then makes the
 * three parts from two installer files, one holding plain values and one holding references to
 * those objects. Build then initialises the parts in a fixed order.
 */
#include "game/course/CourseScene.h"

#include "engine/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "game/core/InstallerFile.h"
#include "game/core/SceneRefs.h"
#include "game/course/CameraCtrl.h"
#include "game/course/CameraRatioMaker.h"
#include "game/course/LevelsManager.h"

namespace pb {

CourseScene::Parts CourseScene::Load(Scene& scene) {
    Engine& engine = scene.engine();
    auto doc = engine.resources().LoadAssetDocument(kCourseFile);
    if (!doc)
        throw ContentError(kCourseFile, "", "the course's scene file is missing or unreadable");
    // The objects must be in the scene before SceneRefs is asked for them below.
    scene.Adopt(PrefabLoader(engine, engine.registry()).LoadPrefab(*doc));

    InstallerFile settingsFile(engine.resources(), "ParbounceSettingsInstaller");
    InstallerFile sceneFile(engine.resources(), "ParbounceInstaller");
    JsonReader values = settingsFile.root();
    JsonReader refsRecord = sceneFile.root().At("settings");
    SceneRefs refs(scene, kCourseFile);

    Parts parts;
    parts.ratio = std::make_shared<CameraRatioMaker>(
        scene, CameraRatioMaker::Settings::Read(values.At("cameraRatio")),
        CameraRatioMaker::SceneSettings::Read(refsRecord.At("cameraRation"), refs));
    parts.levels = std::make_shared<LevelsManager>(
        scene, LevelsManager::Settings::Read(values.At("levels")),
        LevelsManager::SceneObjSettings::Read(refsRecord.At("levels"), refs, engine));
    // Made after the levels manager because it takes a reference to it.
    parts.camera = std::make_shared<CameraCtrl>(
        scene, *parts.levels, CameraCtrl::Settings::Read(values.At("camera")),
        CameraCtrl::SceneObjSettings::Read(refsRecord.At("camera"), refs));
    return parts;
}

CourseScene::Parts CourseScene::Build(Scene& scene, const Transform* ball) {
    Parts parts = Load(scene);
    // Has to come before the levels' Initialize, which sets each flag's z from the ball.
    if (ball) parts.levels->SetBall(*ball);
    // The levels manager measures the camera's view while it lays out the holes, so the ratio part
    // goes first.
    parts.ratio->Initialize();
    parts.levels->Initialize();
    parts.camera->Initialize();
    return parts;
}

}  // namespace pb
