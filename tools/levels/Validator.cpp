/*
 * Checks a whole assets folder by running the real engine without rendering. The course scene is
 * loaded once to obtain the view, then each hole and filler template is spawned into it, checked
 * and destroyed again. Problems from logged errors and from the level checks gather in one result,
 * and the course simulation runs only when that list is still empty.
 */
#include "Validator.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include "CourseSimulation.h"
#include "TemplateChecks.h"
#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/Scene.h"
#include "game/course/CameraCtrl.h"
#include "game/course/CameraRatioMaker.h"
#include "game/course/CourseError.h"
#include "game/course/CourseScene.h"
#include "game/course/Level.h"
#include "game/course/LevelTemplates.h"
#include "game/course/LevelsManager.h"
#include "game/wiring/GameComponents.h"

namespace pb::levels {

namespace fs = std::filesystem;

namespace {

/// The store the validator's engine needs, removed afterwards.
class ScratchDir {
  public:
    ScratchDir() {
        // The random suffix keeps runs at the same time from sharing a store.
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("parbounce-levels-" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }

  private:
    fs::path path_;
};

// Measures the visible area in world units from two opposite viewport corners on the near plane.
// The ratio component is initialised first, so the camera is read after that setup. Corners at x =
// -3 and x = 3 give a halfWidth of 3. The caller fills in offSetX afterwards.
ViewSpec DefaultView(Scene& scene, const CourseScene::Parts& course, const EngineOptions& options) {
    course.ratio->Initialize();
    Camera& cam = *Camera::main(scene);
    float near = cam.nearClipPlane();
    Vec3 lb = cam.ViewportToWorldPoint({0, 0, near});
    Vec3 rt = cam.ViewportToWorldPoint({1, 1, near});
    ViewSpec v;
    v.pixelWidth = options.width;
    v.pixelHeight = options.height;
    v.bottom = lb.y;
    v.top = rt.y;
    v.halfWidth = (rt.x - lb.x) / 2;
    v.pointToDown = course.levels->sceneSettings().pointToDown->position().y;
    return v;
}

/// Spawns and checks every template of a folder; collects the names of the sound ones and
/// returns how many templates there are.
size_t CheckFolder(Engine& engine, Scene& scene, const std::string& folder, Level::LevelTypes type,
                   const ViewSpec& view, ValidateResult& result, std::vector<std::string>& usable) {
    GameObject& holder = scene.CreateObject("Check" + folder);
    std::vector<std::string> names = engine.resources().List(folder, {".json"});
    for (const std::string& name : names) {
        // The capture starts before loading and lasts for one template, so load, spawn and check
        // errors are all reported under that template's name.
        LogCapture capture(engine.log());
        std::shared_ptr<GameObject> root = LevelTemplates::Load(engine, name);
        std::vector<std::string> problems;
        if (root) {
            GameObject& instance = scene.Instantiate(*root, &holder.transform());
            Level level(instance.transform(), type, engine.log());
            problems = CheckLevel(level, view);
            // A logged error alone is enough to keep a template out of the usable list, even if
            // the level reports itself usable.
            if (level.IsUsable() && capture.Count(LogLevel::Error) == 0 && problems.empty())
                usable.push_back(name);
            scene.DestroyImmediate(instance);
        }
        for (const LogLine& line : capture.Lines())
            if (line.level == LogLevel::Error) result.problems.push_back(name + ": " + line.text);
        for (const std::string& p : problems) result.problems.push_back(name + ": " + p);
    }
    scene.DestroyImmediate(holder);
    // Counts templates that failed to load too, so the summary can show, say, 7 of 8.
    return names.size();
}

}  // namespace

ValidateResult Validate(const std::string& assetsDir, int width, int height) {
    ValidateResult result;
    // Declared before the engine so that it is destroyed after it: the folder must outlive its
    // user.
    ScratchDir data;
    EngineOptions options;
    options.headless = true;
    options.noRender = true;
    options.assetsDir = assetsDir;
    options.dataDir = data.str();
    // A fixed seed keeps the engine's random choices the same from run to run.
    options.seed = 1;
    options.width = width;
    options.height = height;
    Engine engine(options);
    engine.log().SetStderr(false);
    // Must come before the scene is loaded, since the content is built from these component types.
    RegisterGameComponents(engine.registry());

    ViewSpec view;
    std::vector<std::string> holes, fillers;
    size_t holeTemplates = 0, fillerTemplates = 0;
    {
        // The inner block ends the scene's life before the simulation uses the same engine; only
        // plain names, counts and the view are kept outside.
        Scene scene(engine);
        CourseScene::Parts course;
        try {
            course = CourseScene::Load(scene);
        } catch (const ContentError& e) {
            // Without a course there is no view to check against, so this returns at once, with no
            // summary note.
            result.problems.push_back(e.what());
            return result;
        }
        view = DefaultView(scene, course, options);
        view.offSetX = course.camera->settings().offSetX;
        holeTemplates =
            CheckFolder(engine, scene, "Levels", Level::LevelTypes::ForPlay, view, result, holes);
        fillerTemplates = CheckFolder(engine, scene, "BtwLevels", Level::LevelTypes::BetweenLevels,
                                      view, result, fillers);

        const std::string& tutorial = course.levels->settings().tutorialLevel;
        // The tutorial must be among the holes that passed, so a template that exists but failed
        // its checks is reported here as well.
        if (std::find(holes.begin(), holes.end(), tutorial) == holes.end())
            result.problems.push_back("the tutorial hole (tutorialLevel) \"" + tutorial +
                                      "\" is not a sound hole template");
    }
    if (holes.empty()) result.problems.push_back("Levels: no sound hole template");
    if (fillers.empty()) result.problems.push_back("BtwLevels: no sound filler template");
    // Added before the early return, so the counts are available for failed runs too.
    result.notes.push_back(
        "sound at " + std::to_string(options.width) + "x" + std::to_string(options.height) + ": " +
        std::to_string(holes.size()) + " of " + std::to_string(holeTemplates) + " holes, " +
        std::to_string(fillers.size()) + " of " + std::to_string(fillerTemplates) + " fillers");
    if (!result.problems.empty()) return result;

    SimulateCourse(engine, result);
    return result;
}

}  // namespace pb::levels
