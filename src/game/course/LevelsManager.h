#pragma once
// The endless course: two fixed pools of level instances (holes and fillers) made once at
// start, chained left to right with holes and fillers alternating. New stretches are drawn
// at random from the switched-off instances and joined edge to edge to the right end of the
// chain; levels the camera has left far behind are switched off and so return to their pool.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "game/course/Level.h"

namespace pb {

class Camera;
class Engine;
class GameObject;
class JsonReader;
class Log;
class Random;
class Scene;
class SceneRefs;
class Transform;

class LevelsManager {
  public:
    /// Resource folders of the holes and of the levels between them.
    static constexpr const char* kPlayFolder = "Levels";
    static constexpr const char* kBetweenFolder = "BtwLevels";

    /// Designer values (settings asset); every field is required.
    struct Settings {
        /// Resource name of the tutorial hole's template ("Levels/Tutorial").
        std::string tutorialLevel;
        /// Whether the tutorial hole may also be drawn as an ordinary hole.
        bool useInGame = false;
        /// How far left of the camera a level may lie before it is switched off.
        float distInactive = 0;

        const std::string& TutorialLevel() const { return tutorialLevel; }
        bool UseTutLvlInGame() const { return useInGame; }
        float DistInactive() const { return distInactive; }

        static Settings Read(const JsonReader& json);
    };

    /// Scene references.
    struct SceneObjSettings {
        /// Parent of the two pool holders; expected to be empty at start.
        Transform* allLevels = nullptr;
        /// A filler is accepted only if its right end lies below this marker.
        Transform* pointToDown = nullptr;
        /// Test mode: only testLevel is used and nothing is chained.
        bool isLevelTest = false;
        /// The test hole's template; an active scene object of the same name is used instead
        /// when there is one. Null when none is set.
        std::shared_ptr<GameObject> testLevel;

        Transform* AllLevels() const { return allLevels; }
        Transform* PointToDown() const { return pointToDown; }
        bool IsLevelTest() const { return isLevelTest; }
        GameObject* TestLevel() const { return testLevel.get(); }

        /// `allLevels` and `pointToDown` are object paths into the scene; `testLevel` is a
        /// template resource name or empty.
        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs, Engine& engine);
    };

    /// Creates the two empty pools. `scene` gives the main camera, the log, the shared random
    /// generator, the resource store and the progress store.
    LevelsManager(Scene& scene, Settings settings, SceneObjSettings scSettings);
    ~LevelsManager();
    LevelsManager(const LevelsManager&) = delete;
    LevelsManager& operator=(const LevelsManager&) = delete;

    /// The ball's object; only its z is read at Initialize: the flags stand just behind the
    /// ball. Without a ball the flags keep their templates' z.
    void SetBall(const Transform& ballObj) { ball_ = &ballObj; }

    /// Builds the pools and the first course. Throws CourseError when the course cannot be
    /// laid out: no usable hole or filler, no tutorial hole before the tutorial is passed, or
    /// test mode without a test level.
    void Initialize();
    void Tick() {}

    /// The hole being played; null before Initialize.
    Level* CurrentLevel() const { return currLvl_; }
    /// The ball's start spot on the current hole.
    Vec3 CurrentCheckPoint() const;
    /// Bottom-right and top-right corners of the view, in world space.
    Vec3 RBCamPos() const;
    Vec3 RTCamPos() const;
    bool IsLevelTest() const { return scSettings_.isLevelTest; }
    GameObject* TestLevel() const { return scSettings_.TestLevel(); }

    int CoinMin() const { return coinMin_; }
    void SetCoinMin(int value) { coinMin_ = value; }
    int CoinMax() const { return coinMax_; }
    void SetCoinMax(int value) { coinMax_ = value; }
    /// A value from CoinMin to CoinMax - 1.
    int RandomCoins();
    /// A fresh coin value for every switched-on hole, one draw per hole, in pool order.
    void CoinsSetUp();

    /// Advances to the nearest hole right of the current one after a completed hole.
    void LevelNext();
    /// Resets a hole for another try: its flag collider on, and its coins too if asked.
    void RestartLevel(Level* level, bool isReActiveCoin);
    /// Switches everything off and lays out a fresh stretch: filler, hole, filler, hole, filler.
    void RestartNewGame();

    // The steps of the layout, public for the tools and tests that check them.
    /// Four new levels at the right end of the chain (hole, filler, hole, filler).
    std::vector<Level*> NewLvls(bool isFirstLvl);
    /// A switched-off level of the type that fits right of `lvlBfr`, placed there; after 32
    /// failed hole attempts a filler. Gives up after 61 attempts with the last draw.
    Level* FindProperLvl(Level* lvlBfr, Level::LevelTypes lvlNeededType);
    /// A switched-off level of the type, drawn at random; after 51 redraws whatever was drawn.
    Level* FindNonActive(Level::LevelTypes lvlNeededType);
    /// Moves `lvldAdj` so that its join point meets the facing join point of `lvlStatic`.
    static void Match(const Level& lvlStatic, Level& lvldAdj);
    /// Switches the level off when it lies more than distInactive left of the camera.
    void CheckLevelActual(Level& lvl);
    static void SetCoinsValue(Level& lvl, int coinValue);

    const std::vector<std::unique_ptr<Level>>& PlayLevels() const { return playLvls_; }
    const std::vector<std::unique_ptr<Level>>& BetweenLevels() const { return btwLvls_; }
    Level* LastActive() const { return lvlLastActive_; }
    Level* Tutorial() const { return lvlTutorial_; }
    /// Attempts the last FindProperLvl made (1 to 61).
    int LastFindAttempts() const { return lastFindAttempts_; }

    const Settings& settings() const { return settings_; }
    const SceneObjSettings& sceneSettings() const { return scSettings_; }

  private:
    /// A switched-off copy of `transLevel` placed under `parent`.
    std::unique_ptr<Level> LevelSpawn(GameObject& transLevel, Transform& parent,
                                      Level::LevelTypes levelType);
    /// The same for a template no one else holds: it joins the scene itself, not a copy.
    std::unique_ptr<Level> LevelAdopt(std::shared_ptr<GameObject> template_, Transform& parent,
                                      Level::LevelTypes levelType);
    /// Under `parent` keeping its place in the world, then down on the course's line.
    std::unique_ptr<Level> LevelPlace(GameObject& instance, Transform& parent,
                                      Level::LevelTypes levelType);
    /// Spawns every template of a resource folder; unusable ones are reported and left out.
    void LevelsSpawn(const std::string& folder, Transform& parent, Level::LevelTypes levelType);
    void InitializeTest();
    /// Moves the level vertically so that its bottom marker lies on the view's bottom edge.
    void PlaceOnViewBottom(Level& level);
    bool Fits(const Level& candidate, Level::LevelTypes type) const;
    std::vector<std::unique_ptr<Level>>& Pool(Level::LevelTypes type);
    Level* Draw(std::vector<std::unique_ptr<Level>>& pool);
    Camera& MainCamera() const;
    bool TutorialPassed() const;

    Scene& scene_;
    Log& log_;
    Random& random_;
    Settings settings_;
    SceneObjSettings scSettings_;
    const Transform* ball_ = nullptr;

    std::vector<std::unique_ptr<Level>> playLvls_;
    std::vector<std::unique_ptr<Level>> btwLvls_;
    std::unique_ptr<Level> testLvlOwned_;
    Level* currLvl_ = nullptr;
    Level* lvlLastActive_ = nullptr;
    Level* lvlTutorial_ = nullptr;
    Level* lvlTest_ = nullptr;
    /// Name of the tutorial template's root, matched against the instances.
    std::string tutorialName_;
    int coinMin_ = 0;
    int coinMax_ = 0;
    int lastFindAttempts_ = 0;
};

}  // namespace pb
