/*
 * Keeps a course of alternating holes and fillers going by recycling two pools of level instances.
 * Initialize fills the pools from their template folders and calls RestartNewGame; in test mode it
 * sets up one level instead. NewLvls appends a stretch of up to four levels, picked at random and
 * joined end to end by Match. LevelNext moves the current hole forward, switches off what lies far
 * enough behind the camera and asks for a new stretch when holes run short. The searches treat an
 * active level as in use, so switching one off is what frees it.
 */
#include "game/course/LevelsManager.h"

#include <limits>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/PrefsCenter.h"
#include "game/core/SceneRefs.h"
#include "game/core/Tools.h"
#include "game/course/CourseError.h"
#include "game/course/LevelTemplates.h"

namespace pb {

namespace {

// A candidate is first placed this far right of the level it will follow, then joined to it.
constexpr float kCandidateOffsetX = 15.0f;
// The filler left of the first hole starts this far left of it before it is joined.
constexpr float kFirstFillerOffsetX = 10.0f;
// Added to the ball's z in Initialize: with the ball at z 0 the flag stands at 0.2.
constexpr float kFlagBehindBall = 0.2f;
// From this attempt on, a rejected hole switches the search to the filler pool.
constexpr int kFallbackAttempt = 31;
// Attempts count from 0, so the switch to fillers can come at the 32nd draw at the earliest, which
// leaves 29 draws for them.
constexpr int kMaxFindAttempts = 61;
// Counts the draws after the first one, so FindNonActive makes at most 52.
constexpr int kMaxRedraws = 51;

// Depth first, first match wins; a switched-off object of the same name is passed over.
GameObject* FindActiveByName(const Transform& t, const std::string& name) {
    if (t.gameObject().name() == name && t.gameObject().activeInHierarchy()) return &t.gameObject();
    for (int i = 0; i < t.childCount(); ++i)
        if (GameObject* found = FindActiveByName(t.GetChild(i), name)) return found;
    return nullptr;
}

GameObject* FindActiveByName(const Scene& scene, const std::string& name) {
    for (const auto& root : scene.roots())
        if (GameObject* found = FindActiveByName(root->transform(), name)) return found;
    return nullptr;
}

}  // namespace

LevelsManager::Settings LevelsManager::Settings::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"tutorialLevel", "useInGame", "distInactive"});
    Settings s;
    s.tutorialLevel = json.String("tutorialLevel");
    s.useInGame = json.Bool("useInGame");
    s.distInactive = json.Float("distInactive");
    // A negative distance would move the switch-off line ahead of the camera: with -5 and the
    // camera at x 20, levels left of 25 would go.
    if (s.distInactive < 0) json.FailAt("distInactive", "must not be negative");
    return s;
}

LevelsManager::SceneObjSettings LevelsManager::SceneObjSettings::Read(const JsonReader& json,
                                                                      const SceneRefs& refs,
                                                                      Engine& engine) {
    json.ExpectOnlyKeys({"allLevels", "pointToDown", "isLevelTest", "testLevel"});
    SceneObjSettings s;
    s.allLevels = &refs.TransformOf(json, "allLevels");
    s.pointToDown = &refs.TransformOf(json, "pointToDown");
    s.isLevelTest = json.Bool("isLevelTest");
    // Optional at this point; test mode without a level is stopped later, in InitializeTest.
    std::string test = json.String("testLevel", "");
    if (!test.empty()) {
        s.testLevel = LevelTemplates::Load(engine, test);
        if (!s.testLevel)
            json.FailAt("testLevel", "the level template \"" + test + "\" cannot be loaded");
    }
    return s;
}

LevelsManager::LevelsManager(Scene& scene, Settings settings, SceneObjSettings scSettings)
    : scene_(scene),
      log_(scene.engine().log()),
      random_(scene.engine().random()),
      settings_(std::move(settings)),
      scSettings_(std::move(scSettings)) {}

LevelsManager::~LevelsManager() = default;

// Looked up on each call, so no camera pointer is kept between calls.
Camera& LevelsManager::MainCamera() const {
    Camera* cam = Camera::main(scene_);
    if (!cam) throw CourseError(SceneFilePrefix(scene_) + "the course needs a camera in the scene");
    return *cam;
}

// Read from the store each time, so a tutorial passed during play counts at the next restart.
bool LevelsManager::TutorialPassed() const {
    return PrefsCenter(scene_.engine().store()).IsTutorialPassed();
}

// Reads through currLvl_, so the course must have been laid out first.
Vec3 LevelsManager::CurrentCheckPoint() const { return currLvl_->BallPos(); }

// Viewport coordinates run from 0 to 1, so (1, 0) is the lower right corner and (1, 1) in RTCamPos
// the upper right. Fits uses the y of both as the limits of the view.
Vec3 LevelsManager::RBCamPos() const {
    Camera& cam = MainCamera();
    return cam.ViewportToWorldPoint({1, 0, cam.nearClipPlane()});
}

Vec3 LevelsManager::RTCamPos() const {
    Camera& cam = MainCamera();
    return cam.ViewportToWorldPoint({1, 1, cam.nearClipPlane()});
}

int LevelsManager::RandomCoins() { return Tools::RandomInt(random_, coinMin_, coinMax_); }

std::vector<std::unique_ptr<Level>>& LevelsManager::Pool(Level::LevelTypes type) {
    return type == Level::LevelTypes::ForPlay ? playLvls_ : btwLvls_;
}

// Null only for an empty pool. The pool size is passed as an exclusive upper bound: three levels
// give the indexes 0 to 2. Active levels are drawn as well, so callers must check.
Level* LevelsManager::Draw(std::vector<std::unique_ptr<Level>>& pool) {
    if (pool.empty()) return nullptr;
    return pool[static_cast<size_t>(Tools::RandomInt(random_, 0, static_cast<int>(pool.size())))]
        .get();
}

std::unique_ptr<Level> LevelsManager::LevelSpawn(GameObject& transLevel, Transform& parent,
                                                 Level::LevelTypes levelType) {
    // The copy is made switched off, so nothing of it wakes up before it joins the course.
    bool wasActive = transLevel.activeSelf();
    transLevel.SetActive(false);
    GameObject& instance = scene_.Instantiate(transLevel);
    // The template outlives the copy, so it gets its own active state back.
    transLevel.SetActive(wasActive);
    instance.SetName(transLevel.name());
    return LevelPlace(instance, parent, levelType);
}

// Unlike LevelSpawn, this makes no copy: the template object itself becomes the level, switched
// off before it enters the scene.
std::unique_ptr<Level> LevelsManager::LevelAdopt(std::shared_ptr<GameObject> template_,
                                                 Transform& parent, Level::LevelTypes levelType) {
    template_->SetActive(false);
    GameObject& instance = scene_.Adopt(std::move(template_));
    return LevelPlace(instance, parent, levelType);
}

std::unique_ptr<Level> LevelsManager::LevelPlace(GameObject& instance, Transform& parent,
                                                 Level::LevelTypes levelType) {
    instance.transform().SetParent(&parent, true);
    Vec3 local = instance.transform().localPosition();
    // Local y is reset to 0 so that a height saved in the template does not carry over; x and z
    // are kept.
    instance.transform().SetLocalPosition({local.x, 0, local.z});
    return std::make_unique<Level>(instance.transform(), levelType, log_);
}

void LevelsManager::LevelsSpawn(const std::string& folder, Transform& parent,
                                Level::LevelTypes levelType) {
    auto& pool = Pool(levelType);
    // The templates are loaded for the course alone, so they join it themselves.
    for (LevelTemplate& t : LevelTemplates::LoadFolder(scene_.engine(), folder)) {
        // Taken before the move below, which leaves t.root empty.
        std::string name = t.root->name();
        std::unique_ptr<Level> level = LevelAdopt(std::move(t.root), parent, levelType);
        if (!level->IsUsable()) {
            log_.Error("Level template " + t.resource +
                       " is left out of the course: its ends cannot be joined");
            // Removes the object as well, since LevelAdopt has already put it under the holder.
            scene_.DestroyImmediate(level->LevelTrans().gameObject());
            continue;
        }
        // The setting holds a resource name, while Fits and Initialize compare object names, so
        // the object's name is remembered here.
        if (t.resource == settings_.tutorialLevel) tutorialName_ = name;
        pool.push_back(std::move(level));
    }
}

void LevelsManager::Initialize() {
    if (!scSettings_.allLevels || !scSettings_.pointToDown)
        throw CourseError("the course needs its scene objects allLevels and pointToDown");
    if (scSettings_.isLevelTest) {
        InitializeTest();
        return;
    }
    Transform& all = *scSettings_.allLevels;
    // Only logged: the extra children stay and the set-up goes on.
    if (all.childCount() > 0) log_.Error("Please, remove unnecessary levels from 'AllLevels'");

    GameObject& playHolder = scene_.CreateObject("LevelsHolder", &all);
    LevelsSpawn(kPlayFolder, playHolder.transform(), Level::LevelTypes::ForPlay);
    if (playLvls_.empty()) {
        log_.Error("playLvls.Count == 0");
        throw CourseError(std::string("no hole to play: the folder Resources/") + kPlayFolder +
                          " has no usable level template");
    }
    for (auto& hole : playLvls_) {
        RestartLevel(hole.get(), true);
        if (!tutorialName_.empty() && hole->Name() == tutorialName_) lvlTutorial_ = hole.get();
        // Only z changes, and only if a ball was set before this call.
        if (BoxCollider2D* flag = hole->Flag(); flag && ball_) {
            float ballZ = ball_->position().z;
            Transform& ft = flag->transform();
            Vec3 p = ft.position();
            ft.SetPosition({p.x, p.y, ballZ + kFlagBehindBall});
        }
    }

    GameObject& btwHolder = scene_.CreateObject("BtwLvlsHolder", &all);
    LevelsSpawn(kBetweenFolder, btwHolder.transform(), Level::LevelTypes::BetweenLevels);
    if (btwLvls_.empty()) {
        throw CourseError(std::string("no filler between holes: the folder Resources/") +
                          kBetweenFolder + " has no usable level template");
    }

    // With no tutorial hole this just logs; the check below stops start-up only while the tutorial
    // is still to be played.
    RestartLevel(lvlTutorial_, true);
    if (!lvlTutorial_ && !TutorialPassed()) {
        throw CourseError("the tutorial hole \"" + settings_.tutorialLevel +
                          "\" (tutorialLevel) is not a usable template of Resources/" +
                          kPlayFolder);
    }
    RestartNewGame();
}

// Prefers a level of that name already active in the scene, used where it is, over a fresh copy.
// The pools stay empty in this mode, and lvlTest_ is the current hole throughout.
void LevelsManager::InitializeTest() {
    if (!scSettings_.testLevel) {
        log_.Error("TestLevel is null");
        throw CourseError("test mode (isLevelTest) needs a test level, and testLevel is not set");
    }
    GameObject& test = *scSettings_.testLevel;
    if (GameObject* existing = FindActiveByName(scene_, test.name())) {
        testLvlOwned_ =
            std::make_unique<Level>(existing->transform(), Level::LevelTypes::ForPlay, log_);
    } else {
        testLvlOwned_ = LevelSpawn(test, *scSettings_.allLevels, Level::LevelTypes::ForPlay);
    }
    lvlTest_ = testLvlOwned_.get();
    currLvl_ = lvlTest_;
    PlaceOnViewBottom(*lvlTest_);
    lvlTest_->SetActive(true);
    RestartLevel(lvlTest_, true);
}

// Shifts the root by the gap between the bottom marker and the view's lower edge. With the root at
// y 3, the marker at -1 and the edge at -5, the root goes to 3 + 1 - 5 = -1 and the marker lands
// on -5.
void LevelsManager::PlaceOnViewBottom(Level& level) {
    Vec3 pos = level.GetPos();
    level.SetPos2D(pos.x, pos.y - level.ButtomY() + RBCamPos().y);
}

void LevelsManager::RestartNewGame() {
    if (scSettings_.isLevelTest) {
        RestartLevel(lvlTest_, true);
        return;
    }
    // Everything is switched off before NewLvls draws, so both whole pools are available again.
    for (auto& hole : playLvls_) {
        RestartLevel(hole.get(), true);
        if (hole->IsActive()) hole->SetActive(false);
    }
    for (auto& filler : btwLvls_)
        if (filler->IsActive()) filler->SetActive(false);

    std::vector<Level*> stretch = NewLvls(true);
    if (stretch.empty()) return;
    Level& first = *stretch.front();
    currLvl_ = &first;
    Level* filler = FindNonActive(Level::LevelTypes::BetweenLevels);
    if (!filler) return;
    // Match picks the side to join by comparing x, so the filler has to stand left of the hole
    // first.
    filler->SetPos2D(first.GetPos().x - kFirstFillerOffsetX, filler->GetPos().y);
    Match(first, *filler);
    filler->SetActive(true);
}

// Slots 0 and 2 are holes, 1 and 3 fillers. A slot that finds no level ends the stretch early, and
// the levels added so far are returned and stay active.
std::vector<Level*> LevelsManager::NewLvls(bool isFirstLvl) {
    std::vector<Level*> out;
    out.reserve(4);
    auto add = [&](Level* level) {
        level->SetActive(true);
        out.push_back(level);
        lvlLastActive_ = level;
    };
    for (int slot = 0; slot < 4; ++slot) {
        Level* level = nullptr;
        if (slot % 2 == 0) {
            if (slot == 0 && isFirstLvl) {
                level = TutorialPassed() ? FindNonActive(Level::LevelTypes::ForPlay) : lvlTutorial_;
                if (!level) return out;
                // The opening hole has no predecessor to join, so it is set on the view's lower
                // edge instead.
                PlaceOnViewBottom(*level);
            } else {
                // Slot 0 of a later stretch continues from the last level of the previous one;
                // slot 2 follows the filler just added.
                level = FindProperLvl(slot == 0 ? lvlLastActive_ : out.back(),
                                      Level::LevelTypes::ForPlay);
                if (!level) return out;
            }
            // One value is drawn per hole and shared by all its coins. A filler standing in for a
            // hole has no coins, so nothing is written.
            SetCoinsValue(*level, Tools::RandomInt(random_, coinMin_, coinMax_));
        } else {
            level = FindProperLvl(out.back(), Level::LevelTypes::BetweenLevels);
            if (!level) {
                log_.Error("ilv between is " +
                           ExtensionMethods::StrColored("NULL", DebugColors::red));
                return out;
            }
        }
        // Switched on before the next slot is searched, so the next draws see this level as in
        // use.
        add(level);
    }
    return out;
}

// Call after Match, since it tests the candidate where it would stand. Both view limits are
// strict: a marker exactly on the edge is rejected. A filler's right end must also lie below
// pointToDown, and the tutorial hole is refused unless useInGame is set.
bool LevelsManager::Fits(const Level& candidate, Level::LevelTypes type) const {
    bool inView = candidate.ButtomY() > RBCamPos().y && candidate.TopY() < RTCamPos().y;
    if (!inView) return false;
    if (type == Level::LevelTypes::BetweenLevels)
        return candidate.FieldR()->position().y < scSettings_.pointToDown->position().y;
    return settings_.useInGame || candidate.Name() != tutorialName_;
}

// Draws at random until a switched-off level fits behind lvlBfr. The result is left inactive when
// accepted, and the caller switches it on.
Level* LevelsManager::FindProperLvl(Level* lvlBfr, Level::LevelTypes lvlNeededType) {
    Level::LevelTypes type = lvlNeededType;
    Level* result = nullptr;
    int attempt = 0;
    while (true) {
        Level* candidate = Draw(Pool(type));
        if (!candidate) break;
        // Stored before the checks, so when the attempts run out the last draw is returned; null
        // comes only from an empty pool.
        result = candidate;
        bool accepted = false;
        if (!candidate->IsActive()) {
            // Being right of lvlBfr makes Match join the candidate's left end to lvlBfr's right
            // end.
            ExtensionMethods::SetPosX(candidate->LevelTrans(),
                                      lvlBfr->GetPos().x + kCandidateOffsetX);
            Match(*lvlBfr, *candidate);
            accepted = Fits(*candidate, type);
            // Only a hole that was placed and rejected causes the switch; a draw that was already
            // active just uses up an attempt.
            if (!accepted && type == Level::LevelTypes::ForPlay && attempt >= kFallbackAttempt)
                type = Level::LevelTypes::BetweenLevels;
        }
        ++attempt;
        if (attempt >= kMaxFindAttempts) {
            log_.Error("Recycle more than 60 times in FindRightLvl: " + lvlBfr->Name());
            break;
        }
        if (accepted) break;
    }
    lastFindAttempts_ = attempt;
    // Fillers are skipped because RestartLevel logs a level without a flag as an error.
    if (result && type == Level::LevelTypes::ForPlay) RestartLevel(result, true);
    return result;
}

// Does not place or check the level. When the redraws run out it logs and returns the last draw as
// it is.
Level* LevelsManager::FindNonActive(Level::LevelTypes lvlNeededType) {
    auto& pool = Pool(lvlNeededType);
    Level* level = Draw(pool);
    for (int redraw = 1; level && level->IsActive(); ++redraw) {
        level = Draw(pool);
        if (redraw == kMaxRedraws) {
            log_.Error(std::string("Recycle more than 50 times to find Active level type: ") +
                       LevelTypeName(lvlNeededType));
            break;
        }
    }
    return level;
}

// Moves lvldAdj so that its join vertex lands on that of lvlStatic, which stays put. Both levels
// must be usable, because the vertices are indexed directly.
void LevelsManager::Match(const Level& lvlStatic, Level& lvldAdj) {
    Vec3 a, b;
    if (lvlStatic.GetPos().x < lvldAdj.GetPos().x) {
        a = lvlStatic.FieldR()->TransformPoint(lvlStatic.MeshRVertices()[0]);
        b = lvldAdj.FieldL()->TransformPoint(lvldAdj.MeshLVertices()[1]);
    } else {
        a = lvlStatic.FieldL()->TransformPoint(lvlStatic.MeshLVertices()[1]);
        b = lvldAdj.FieldR()->TransformPoint(lvldAdj.MeshRVertices()[0]);
    }
    // Root minus join vertex is the offset to keep. With a at (10, 2), b at (12, 5) and the root
    // at (15, 4), the offset is (3, -1) and the root moves to (13, 1), which puts b on a.
    lvldAdj.SetPos3D(a + (lvldAdj.GetPos() - b));
}

// Makes the nearest active hole to the right the current one. If a stretch starts with two holes,
// the first call finds one ahead and adds two more, the second finds two and adds none, and the
// third finds one again.
void LevelsManager::LevelNext() {
    if (playLvls_.empty()) log_.Error("playLvls.Count == 0");
    Level* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    int ahead = 0;
    float currX = currLvl_->GetPos().x;
    for (auto& hole : playLvls_) {
        // Done before the active test, so a hole that has just dropped out is not counted.
        CheckLevelActual(*hole);
        if (!hole->IsActive()) continue;
        float x = hole->GetPos().x;
        if (x > currX) {
            ++ahead;
            if (x - currX < best) {
                best = x - currX;
                nearest = hole.get();
            }
        }
    }
    // Fillers behind the camera are freed before NewLvls, which may need to draw them.
    for (auto& filler : btwLvls_) CheckLevelActual(*filler);
    if (ahead <= 1) NewLvls(false);
    // The hole was chosen before the new stretch was added; with none ahead the current hole
    // stays.
    if (nearest) {
        RestartLevel(nearest, true);
        currLvl_ = nearest;
    } else {
        log_.Error("lvlNearest is NUll");
    }
}

// With the camera at x 20 and distInactive 12, a level at 7.9 is switched off and one at exactly 8
// stays.
void LevelsManager::CheckLevelActual(Level& lvl) {
    if (lvl.GetPos().x < MainCamera().transform().position().x - settings_.distInactive)
        lvl.SetActive(false);
}

// Makes a hole playable again: coins back on if asked for, flag collider enabled. Position, coin
// values and the root's active state are left alone.
void LevelsManager::RestartLevel(Level* level, bool isReActiveCoin) {
    if (!level) {
        log_.Error("Restart level is NULL");
        return;
    }
    if (isReActiveCoin) {
        for (Level::Coin& coin : level->Coins()) {
            // Null means the coin object was destroyed; it is logged and the other coins are still
            // handled.
            if (coin.CoinTrans()) {
                coin.SetActive(true);
            } else {
                log_.Error("Restart level " + level->Name() + " has NOT a coin");
            }
        }
    }
    if (BoxCollider2D* flag = level->Flag()) {
        flag->SetEnabled(true);
    } else {
        log_.Error("Restart level " + level->Name() + " has NOT a flag");
    }
}

void LevelsManager::SetCoinsValue(Level& lvl, int coinValue) {
    for (Level::Coin& coin : lvl.Coins()) coin.SetValue(coinValue);
}

// Draws new values for the holes now on the course, one per hole; inactive holes get theirs when
// NewLvls uses them.
void LevelsManager::CoinsSetUp() {
    for (auto& hole : playLvls_) {
        if (!hole->IsActive()) continue;
        SetCoinsValue(*hole, Tools::RandomInt(random_, coinMin_, coinMax_));
    }
}

}  // namespace pb
