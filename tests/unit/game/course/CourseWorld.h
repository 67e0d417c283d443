#pragma once
// A small course world for the tests: a temporary assets folder filled with fixture level
// templates, a headless engine over it and a scene with the course's objects: a camera at
// (0, 0, -10) of orthographic size 5 (the view spans y -5 to 5 and, at 1280x720, x ±8.89
// around the camera), AllLevels, PointToDown at y -1 and a ball at z -1.
//
// With the fixtures a first Hole (flat, markers 2 below and 3 above its ground) sits with its
// ground at y -3; a Filler rises 0.5 and a DownFiller falls 0.5, and pointToDown keeps the
// chain's holes between y -2.5 and -1.5.

#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "game/course/LevelsManager.h"
#include "support/TestSupport.h"

namespace pb::test {

class CourseWorld {
  public:
    explicit CourseWorld(int width = 1280, int height = 720);
    ~CourseWorld();

    /// Copies tests/fixtures/levels/templates/<fixture>.json to Resources/<folder>/<name>.json,
    /// its root renamed to `name`.
    void AddTemplate(const std::string& folder, const std::string& name, const std::string& fixture);
    void AddHole(const std::string& name, const std::string& fixture = "Hole") {
        AddTemplate("Levels", name, fixture);
    }
    void AddFiller(const std::string& name, const std::string& fixture = "Filler") {
        AddTemplate("BtwLevels", name, fixture);
    }
    /// Writes a text as Resources/<name>.json.
    void WriteResource(const std::string& name, const std::string& text);

    void SetTutorialPassed(bool passed);

    /// Settings for most tests: the tutorial "Levels/Tutorial", never drawn again, levels
    /// switched off 8 units left of the camera (a fixture hole and filler span 16 units).
    static LevelsManager::Settings DefaultSettings();
    LevelsManager::SceneObjSettings SceneSettings() const;

    /// A levels manager over this world, with the ball set; not yet initialised.
    LevelsManager& MakeManager(LevelsManager::Settings settings = DefaultSettings());
    LevelsManager& MakeManager(LevelsManager::Settings settings, LevelsManager::SceneObjSettings sc);
    LevelsManager& manager() { return *manager_; }

    /// Moves the camera over the current hole the way the camera controller does (x only).
    void CameraToCurrent(float offSetX = 4);

    Engine& engine() { return *eng_; }
    Scene& scene() { return *scene_; }
    Transform& camera() { return *camera_; }
    Transform& allLevels() { return *allLevels_; }
    Transform& pointToDown() { return *pointToDown_; }
    Transform& ball() { return *ball_; }
    const TempDir& assets() const { return assets_; }

  private:
    TempDir assets_;
    HeadlessEngine eng_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<LevelsManager> manager_;
    Transform* camera_ = nullptr;
    Transform* allLevels_ = nullptr;
    Transform* pointToDown_ = nullptr;
    Transform* ball_ = nullptr;
};

}  // namespace pb::test
