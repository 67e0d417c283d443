/*
 * Builds the course under a set of fixed seeds and advances each one hole by hole, testing the
 * chain of active levels after the build and after every step. Each run has its own scene and log
 * capture but shares the engine, with its random source and preference store. CheckChain returns
 * the first fault as text; a fault or a logged error ends that run while the next still starts,
 * but an exception from the build ends the whole simulation. Findings go to the result's problems,
 * and a summary note is added only if there are none.
 */
#include "CourseSimulation.h"

#include <algorithm>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/Scene.h"
#include "game/core/PrefsCenter.h"
#include "game/course/CameraCtrl.h"
#include "game/course/CourseError.h"
#include "game/course/CourseScene.h"
#include "game/course/LevelsManager.h"

namespace pb::levels {

namespace {

constexpr int kRuns = 8;
constexpr int kHolesPerRun = 80;
// Slack for float rounding: join points 0.0005 apart pass, while a gap of 0.002 is reported.
constexpr float kTolerance = 1e-3f;

// Merges the active levels of both pools and sorts them from left to right. Without the sort, one
// pool would simply follow the other and adjacent entries would not be neighbours on the course.
// The pointers are borrowed from the pools.
std::vector<const Level*> ActiveChain(const LevelsManager& levels) {
    std::vector<const Level*> chain;
    for (const auto* pool : {&levels.PlayLevels(), &levels.BetweenLevels()})
        for (const auto& l : *pool)
            if (l->IsActive()) chain.push_back(l.get());
    std::sort(chain.begin(), chain.end(),
              [](const Level* a, const Level* b) { return a->GetPos().x < b->GetPos().x; });
    return chain;
}

/// The first thing wrong with the chain as it stands, or empty. `lead` is the filler laid left
/// of the first hole: it is joined without a view test, so its markers are not checked.
std::string CheckChain(const LevelsManager& levels, const Level* lead) {
    float bottom = levels.RBCamPos().y, top = levels.RTCamPos().y;
    std::vector<const Level*> chain = ActiveChain(levels);
    for (size_t i = 0; i < chain.size(); ++i) {
        const Level& l = *chain[i];
        if (&l != lead && (l.ButtomY() < bottom - kTolerance || l.TopY() > top + kTolerance))
            return l.Name() + " lies outside the view";
        if (i == 0) continue;
        const Level& prev = *chain[i - 1];
        // Holes and fillers must alternate, so two of a kind side by side mean that the piece
        // between them is missing. The message names the missing kind: two fillers give "no hole
        // fitted".
        if (prev.Type() == l.Type())
            return prev.Name() + " and " + l.Name() + " are neighbours of the same kind (no " +
                   (l.Type() == Level::LevelTypes::BetweenLevels ? "hole" : "filler") + " fitted)";
        // These two vertices are where the pieces meet. Each is in its own field's local space, so
        // both go to world space before they are compared, in x and y only.
        Vec3 a = prev.FieldR()->TransformPoint(prev.MeshRVertices()[0]);
        Vec3 b = l.FieldL()->TransformPoint(l.MeshLVertices()[1]);
        if (Vec2::Distance(a.xy(), b.xy()) > kTolerance)
            return prev.Name() + " and " + l.Name() + " do not join";
    }
    return {};
}

}  // namespace

void SimulateCourse(Engine& engine, ValidateResult& result) {
    int played = 0;
    for (int run = 1; run <= kRuns; ++run) {
        std::string where = "course simulation (seed " + std::to_string(run) + ")";
        // Reseeded before the scene is built, so the layout follows from the run number and a
        // reported seed can be replayed.
        engine.random().Reseed(static_cast<std::uint64_t>(run));
        // The first run starts on the tutorial hole, the others on a random one.
        PrefsCenter(engine.store()).SetIsTutorialPassed(run > 1);
        Scene scene(engine);
        GameObject& ball = scene.CreateObject("Ball");
        // Set up before the build, so that errors logged while building count too.
        LogCapture capture(engine.log());
        CourseScene::Parts course;
        try {
            course = CourseScene::Build(scene, &ball.transform());
        } catch (const std::exception& e) {
            result.problems.push_back(where + ": " + e.what());
            return;
        }
        // The lead is picked once, right after the build, and later checks recognise it by its
        // address.
        std::vector<const Level*> start = ActiveChain(*course.levels);
        const Level* lead = start.empty() ? nullptr : start.front();
        std::string fault = CheckChain(*course.levels, lead);
        // A fault in the starting layout or an error logged by the build keeps the loop from
        // starting.
        for (int hole = 1;
             hole <= kHolesPerRun && fault.empty() && capture.Count(LogLevel::Error) == 0; ++hole) {
            // The levels advance first, then the camera moves to the new current level; only then
            // is the chain compared with the view.
            course.levels->LevelNext();
            course.camera->SetToCurrentLevel();
            fault = CheckChain(*course.levels, lead);
            if (!fault.empty()) fault = "after hole " + std::to_string(hole) + ": " + fault;
            ++played;
        }
        for (const LogLine& line : capture.Lines())
            if (line.level == LogLevel::Error) result.problems.push_back(where + ": " + line.text);
        if (!fault.empty()) result.problems.push_back(where + ": " + fault);
    }
    // The list may hold problems from before this call; they suppress the note as well.
    if (result.problems.empty()) {
        result.notes.push_back("course simulation: " + std::to_string(kRuns) + " runs, " +
                               std::to_string(played) +
                               " holes completed; every stretch joined up and fitted the view");
    }
}

}  // namespace pb::levels
