/*
 * Sets up the course test world and hands out level managers over it. The constructor writes no
 * level files, so a test adds its templates, calls MakeManager and then initialises the manager
 * itself. Templates are copies of fixture files under new names, which lets one fixture serve as
 * many levels. The raw pointers to the camera, ball and other objects are valid only while the
 * scene lives.
 */
#include "CourseWorld.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "game/core/PrefsCenter.h"

namespace pb::test {

namespace {

EngineOptions Options(const TempDir& assets, int width, int height) {
    EngineOptions o;
    o.headless = true;
    o.noRender = true;
    o.width = width;
    o.height = height;
    o.assetsDir = assets.str();
    o.seed = 42;
    return o;
}

}  // namespace

CourseWorld::CourseWorld(int width, int height) : eng_(Options(assets_, width, height)) {
    eng_->log().SetStderr(false);
    scene_ = std::make_unique<Scene>(*eng_);
    GameObject& cam = scene_->CreateObject("Main Camera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().SetOrthographicSize(5);
    camera_ = &cam.transform();
    allLevels_ = &scene_->CreateObject("AllLevels").transform();
    pointToDown_ = &scene_->CreateObject("PointToDown").transform();
    pointToDown_->SetPosition({0, -1, 0});
    GameObject& ball = scene_->CreateObject("Ball");
    ball.transform().SetPosition({0, 0, -1});
    ball_ = &ball.transform();
}

CourseWorld::~CourseWorld() {
    // The manager was built on the scene and the scene on the engine, so they go in that order;
    // eng_ is destroyed after this body.
    manager_.reset();
    scene_.reset();
}

void CourseWorld::WriteResource(const std::string& name, const std::string& text) {
    std::filesystem::path file = assets_.path() / "Resources" / (name + ".json");
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // call returns.
    std::ofstream(file) << text;
}

void CourseWorld::AddTemplate(const std::string& folder, const std::string& name,
                              const std::string& fixture) {
    auto text = Resources::ReadFile((FixturesDir() / "levels" / "templates" / (fixture + ".json")).string());
    if (!text) throw std::runtime_error("missing fixture template " + fixture);
    // The ordered variant keeps the fixture's key order, where plain json would sort the keys.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(*text);
    doc["name"] = name;
    WriteResource(folder + "/" + name, doc.dump(1));
}

void CourseWorld::SetTutorialPassed(bool passed) { PrefsCenter(eng_->store()).SetIsTutorialPassed(passed); }

LevelsManager::Settings CourseWorld::DefaultSettings() {
    LevelsManager::Settings s;
    s.tutorialLevel = "Levels/Tutorial";
    s.useInGame = false;
    s.distInactive = 8;
    return s;
}

LevelsManager::SceneObjSettings CourseWorld::SceneSettings() const {
    LevelsManager::SceneObjSettings sc;
    sc.allLevels = allLevels_;
    sc.pointToDown = pointToDown_;
    return sc;
}

LevelsManager& CourseWorld::MakeManager(LevelsManager::Settings settings) {
    return MakeManager(std::move(settings), SceneSettings());
}

LevelsManager& CourseWorld::MakeManager(LevelsManager::Settings settings, LevelsManager::SceneObjSettings sc) {
    // Replaces any earlier manager, so references to that one end here.
    manager_ = std::make_unique<LevelsManager>(*scene_, std::move(settings), std::move(sc));
    manager_->SetBall(*ball_);
    return *manager_;
}

void CourseWorld::CameraToCurrent(float offSetX) {
    Vec3 p = camera_->position();
    // Needs a manager with a current hole.
    camera_->SetPosition({manager_->CurrentCheckPoint().x + offSetX, p.y, p.z});
}

}  // namespace pb::test
