/*
 * Carries the best level from the store to the games service, as a leaderboard score and as
 * achievement reports, and binds the scene's buttons to these operations. Construct supplies the
 * settings and describes the catalog; the routine started in Awake reads those settings only after
 * its wait, so Construct has to run before the wait ends. A successful sign-in and three game
 * events lead to CheckAchievements, which filters by level, stored flag and pending reports.
 * Service answers may come late, so they hold a weak pointer or engine objects instead of relying
 * on the component.
 */
#include "game/services/JHighScore.h"

#include "engine/Engine.h"
#include "engine/events/HubResetList.h"
#include "engine/platform/AchievementsScreen.h"
#include "engine/platform/Application.h"
#include "engine/platform/GamesService.h"
#include "engine/platform/LeaderboardScreen.h"
#include "engine/platform/LocalGamesService.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/store/Store.h"
#include "engine/time/RoutineHost.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "game/core/GameEvent.h"
#include "game/core/PrefsCenter.h"
#include "game/core/mysound.h"

namespace pb {

Event<> JHighScore::OnBtnSound;

namespace {

// Not an owner: Awake sets it and OnDestroy clears it, so it never keeps a component alive.
JHighScore* gInstance = nullptr;

constexpr const char* kBestLevelKey = "BestLevelScore";
constexpr const char* kLeaderboardTitle = "Best level";

// Pairs a button's handler name with the method it runs. OnEnable registers the whole table, so a
// new button operation needs only another row.
struct Handler {
    const char* name;
    void (JHighScore::*method)();
};
constexpr Handler kHandlers[] = {
    {"JHighScore.ShowScores", &JHighScore::ShowScores},
    {"JHighScore.PostScore", &JHighScore::PostScore},
    {"JHighScore.ShowAchievements", &JHighScore::ShowAchievements},
    {"JHighScore.OnPlayerConnected", &JHighScore::OnPlayerConnected},
    {"JHighScore.Likeus", &JHighScore::Likeus},
    {"JHighScore.BtnSoundOn", &JHighScore::BtnSoundOn},
};

template <class T>
T* FindInScene(Scene& scene) {
    for (const auto& root : scene.roots())
        if (T* t = root->GetComponentInChildren<T>(true)) return t;
    return nullptr;
}

// A null pointer becomes an empty weak pointer, so PlugScreens also works in a scene that lacks
// one of the screens. The cast shares the component's existing ownership instead of starting a
// second one.
template <class T>
std::weak_ptr<T> WeakOf(T* t) {
    if (!t) return {};
    return std::static_pointer_cast<T>(t->shared_from_this());
}

}  // namespace

JHighScore* JHighScore::instance() { return gInstance; }

void JHighScore::RegisterReset(HubResetList& list) { list.Add(OnBtnSound); }

GamesService& JHighScore::games() const { return scene()->engine().games(); }

void JHighScore::Awake() {
    gInstance = this;
    host_ = std::static_pointer_cast<RoutineHost>(
        gameObject().AddComponent<RoutineHost>().shared_from_this());
    StartSignIn();
}

void JHighScore::OnDestroy() {
    // The comparison protects a newer component: if A wakes, then B, and A is destroyed
    // afterwards, the pointer still leads to B.
    if (gInstance == this) gInstance = nullptr;
}

void JHighScore::OnEnable() {
    auto& registry = scene()->Service<UiHandlerRegistry>();
    // The method pointer is copied into each closure, and the returned ids are kept so that
    // OnDisable removes exactly these registrations.
    for (const Handler& h : kHandlers)
        handlerIds_.push_back(registry.Register(
            h.name, [this, m = h.method] { (this->*m)(); }, &gameObject()));
    auto self = std::static_pointer_cast<JHighScore>(shared_from_this());
    // The best level is final when a run ends: that is when achievements are looked at.
    GameEvent::OnOutOfBounds.Add(self, &JHighScore::CheckAchievements);
    GameEvent::OnTimeUp.Add(self, &JHighScore::CheckAchievements);
    GameEvent::OnGameOverFromClose.Add(self, &JHighScore::CheckAchievements);
    OnBtnSound.Add(self, &JHighScore::PlayClick);
}

void JHighScore::OnDisable() {
    if (auto* registry = scene()->FindService<UiHandlerRegistry>())
        for (int id : handlerIds_) registry->Unregister(id);
    // Emptied so that a later enable starts afresh and no id is unregistered twice.
    handlerIds_.clear();
    auto self = std::static_pointer_cast<JHighScore>(shared_from_this());
    GameEvent::OnOutOfBounds.Remove(self, &JHighScore::CheckAchievements);
    GameEvent::OnTimeUp.Remove(self, &JHighScore::CheckAchievements);
    GameEvent::OnGameOverFromClose.Remove(self, &JHighScore::CheckAchievements);
    OnBtnSound.Remove(self, &JHighScore::PlayClick);
}

void JHighScore::Construct(const LeaderBoardSettings::Settings& settings) {
    settings_ = settings;
    GamesCatalog catalog;
    catalog.leaderboards.push_back({settings.LeaderboardID(), kLeaderboardTitle});
    // With useAchievs off, the service is told of no achievements. An entry with value 10 and id
    // "a1" is described as "Reach level 10" with the picture "Textures/achiev_a1".
    if (settings.useAchievs)
        for (const AchievementData& a : settings.achievements)
            catalog.achievements.push_back({a.Id(), a.nameAchievs,
                                            "Reach level " + std::to_string(a.value),
                                            "Textures/achiev_" + a.Id()});
    games().Describe(std::move(catalog));
    PlugScreens();
}

const std::string& JHighScore::leaderBoardId() const {
    // Static because the method returns a reference, which must stay valid when there are no
    // settings. PostScore takes the empty result as that case.
    static const std::string kNone;
    return settings_ ? settings_->LeaderboardID() : kNone;
}

// Runs in Construct and again before a screen is shown, so the service gets the screens found in
// the scene at that moment.
void JHighScore::PlugScreens() {
    games().PlugScreens(WeakOf(FindInScene<LeaderboardScreen>(*scene())),
                        WeakOf(FindInScene<AchievementsScreen>(*scene())));
}

Routine JHighScore::SignInRoutine(std::shared_ptr<JHighScore> self) {
    co_await WaitForSeconds{kSignInDelay};
    // The routine's shared pointer keeps the component alive during the wait, but it may have left
    // its scene meanwhile, and SignIn needs the scene.
    if (self->attached()) self->SignIn();
}

void JHighScore::StartSignIn() {
    auto host = host_.lock();
    if (!host) return;
    // Counted only once a host is found, so the number matches the routines really started.
    ++signInRoutines_;
    host->StartRoutine(SignInRoutine(std::static_pointer_cast<JHighScore>(shared_from_this())));
}

void JHighScore::SignIn() {
    Log& log = scene()->engine().log();
    if (!settings_) {
        log.Warning("games: no leaderboard settings; the player is not signed in");
        return;
    }
    if (!settings_->doAuthenticate) {
        log.Debug("games: sign-in is switched off (doAuthenticate)");
        return;
    }
    games().Activate();
    // The weak pointer lets the component go while the answer is pending. The answer also checks
    // attached(), because CheckAchievements reaches the store through the scene.
    std::weak_ptr<JHighScore> self = std::static_pointer_cast<JHighScore>(shared_from_this());
    games().Authenticate([self, &log](bool success) {
        log.Debug(success ? "games: the player is connected"
                          : "games: the player is not connected");
        // Achievements reached while signed out are reported now.
        if (auto s = self.lock(); s && success && s->attached()) s->CheckAchievements();
    });
}

void JHighScore::ShowScores() {
    // A signed-out press only starts the delayed sign-in. Its success checks achievements but does
    // not open the leaderboard, so the player has to press again.
    if (!games().IsAuthenticated()) {
        StartSignIn();
        return;
    }
    PlugScreens();
    // The leaderboard's identifier is passed only with doOpenDirectly set; otherwise the service
    // receives an empty string.
    games().ShowLeaderboardUI(settings_ && settings_->doOpenDirectly ? leaderBoardId()
                                                                     : std::string());
}

void JHighScore::PostScore() {
    Log& log = scene()->engine().log();
    int best = scene()->engine().store().GetInt(kBestLevelKey, 0);
    log.Debug("PostScore: best level " + std::to_string(best));
    // The report is given no answer handler, so ShowScores follows without waiting for its
    // outcome.
    if (leaderBoardId().empty())
        log.Warning("games: no leaderboard settings; the best level is not reported");
    else
        games().ReportScore(static_cast<std::int64_t>(best), leaderBoardId(), nullptr);
    ShowScores();
}

void JHighScore::ShowAchievements() {
    if (!games().IsAuthenticated()) {
        StartSignIn();
        return;
    }
    PlugScreens();
    games().ShowAchievementsUI();
}

// Leaves the stored flag alone, unlike CheckAchievements, which may therefore report the same id
// again later.
void JHighScore::UnlockAchievement(const std::string& id) {
    games().ReportProgress(id, 100.0, nullptr);
}

void JHighScore::SubmitAchievements(int) {}

void JHighScore::OnPlayerConnected() {
    Log& log = scene()->engine().log();
    // The answer captures only the log, not the component, so it needs nothing from the scene when
    // it arrives.
    games().LoadScores(leaderBoardId(), [&log](std::vector<GamesScore> scores) {
        if (scores.empty()) {
            log.Debug("No scores loaded");
            return;
        }
        log.Debug("Got " + std::to_string(scores.size()) + " scores");
        std::string text = "Leaderboard:";
        for (const GamesScore& s : scores)
            text += "\n\t" + s.playerId + " " + s.formattedValue + " " +
                    LocalGamesService::FormatDate(s.date);
        log.Debug(text);
    });
}

void JHighScore::Likeus() {
    OnBtnSound.Raise();
    scene()->engine().app().OpenURL(makerPageUrl);
}

void JHighScore::BtnSoundOn() { OnBtnSound.Raise(); }

// Stays silent when the scene has no "MySound" object or that object has no mysound component.
void JHighScore::PlayClick() {
    if (GameObject* holder = scene()->FindDeep("MySound"))
        if (auto* click = holder->GetComponent<mysound>()) click->PlaySoundClick();
}

void JHighScore::CheckAchievements() {
    if (!settings_ || !settings_->useAchievs || !games().IsAuthenticated()) return;
    Engine& engine = scene()->engine();
    Store& store = engine.store();
    Log& log = engine.log();
    const int best = store.GetInt(kBestLevelKey, 0);
    PrefsCenter prefs(store);
    for (const AchievementData& a : settings_->achievements) {
        const std::string& id = a.Id();
        // With a best level of 12, values 10 and 12 qualify while 15 is skipped. A set flag or an
        // unanswered report also skips the entry.
        if (a.value > best || prefs.GetIsAchievUnlocked(id) || reporting_->contains(id)) continue;
        std::string name = a.nameAchievs;
        // Marked before the request is made: if the service answered at once, inserting afterwards
        // would leave the id in the set and block later attempts.
        reporting_->insert(id);
        // The store and the log belong to the engine, which outlives any late answer.
        games().ReportProgress(
            id, 100.0, [&store, &log, id, name, reporting = reporting_](bool ok) {
                // Removed on success and failure alike, so a failed report becomes eligible again
                // at the next check.
                reporting->erase(id);
                if (!ok) {
                    log.Warning("games: the achievement " + name +
                                " was not reported; it is tried again later");
                    return;
                }
                // The flag is written only after confirmation. If storing it fails, the
                // achievement still counts as locked and a later check reports it again.
                if (!PrefsCenter(store).SetIsAchievUnlocked(id))
                    log.Warning("games: the unlock of " + name + " could not be stored");
                log.Debug("games: achievement unlocked: " + name);
            });
    }
}

}  // namespace pb
