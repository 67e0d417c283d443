#pragma once
// The game's side of the games service: a scene component that signs the player in shortly
// after start and whose public operations the scene's buttons are bound to ("JHighScore.
// PostScore"): post the best level and show the leaderboard, show the achievements, unlock an
// achievement. It also unlocks the achievements whose level the best level has reached, when
// a run ends and after each sign-in.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "engine/scene/Component.h"
#include "engine/time/Routine.h"
#include "game/services/LeaderBoardSettings.h"

namespace pb {

class GamesService;
class HubResetList;
class RoutineHost;

/// One per scene. Main thread only.
class JHighScore : public Component {
    PB_COMPONENT(JHighScore)
  public:
    /// Seconds between starting the sign-in routine and its sign-in request.
    static constexpr float kSignInDelay = 4;

    /// Raised by BtnSoundOn and Likeus; starts with one do-nothing listener and is reset when
    /// the scene ends. While a JHighScore is live it plays the menu click ("MySound").
    static Event<> OnBtnSound;

    /// The live component, the latest one created; null before.
    static JHighScore* instance();

    JHighScore() = default;
    JHighScore(const JHighScore& other)
        : Component(other), makerPageUrl(other.makerPageUrl), settings_(other.settings_) {}

    /// The maker's page on the social network (Likeus); an http or https address.
    std::string makerPageUrl;

    /// Member injection by the composition root: the leaderboard settings (the identifier, the
    /// sign-in switch, the achievements). Until then nothing is reported.
    void Construct(const LeaderBoardSettings::Settings& settings);
    bool constructed() const { return settings_.has_value(); }
    /// The leaderboard's identifier: the settings' LeaderboardID.
    const std::string& leaderBoardId() const;

    /// Shows the leaderboard when the player is signed in, otherwise runs the sign-in routine
    /// again.
    void ShowScores();
    /// Reports the best level ("BestLevelScore") to the leaderboard, then ShowScores().
    void PostScore();
    /// Shows the achievements when the player is signed in, otherwise runs the sign-in routine
    /// again.
    void ShowAchievements();
    /// Reports progress 100 for the achievement `id`.
    void UnlockAchievement(const std::string& id);
    /// Does nothing.
    void SubmitAchievements(int id);
    /// Loads the leaderboard's scores and writes them to the log.
    void OnPlayerConnected();
    /// Raises OnBtnSound, then opens the maker's page.
    void Likeus();
    void BtnSoundOn();

    /// Unlocks, through the service and the progress store's flag, every achievement whose
    /// value the best level has reached and whose flag is not set yet. Needs a signed-in
    /// player and useAchievs; the flag is set when the service confirms the report, and an
    /// achievement whose report waits for its answer is not reported again.
    void CheckAchievements();

    /// Sign-in routines started since the component was created.
    int signInRoutines() const { return signInRoutines_; }

    /// Has OnBtnSound reset (and instance cleared) when the scene owning `list` ends.
    static void RegisterReset(HubResetList& list);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    GamesService& games() const;
    void StartSignIn();
    /// The routine's step after its wait: activate the service and ask for the sign-in.
    void SignIn();
    void PlayClick();
    /// Hands the scene's leaderboard and achievements screens to the service.
    void PlugScreens();
    static Routine SignInRoutine(std::shared_ptr<JHighScore> self);

    std::optional<LeaderBoardSettings::Settings> settings_;
    /// Achievements reported and not answered yet (shared with the answers, which may come
    /// after the component is gone): not reported again meanwhile.
    std::shared_ptr<std::set<std::string>> reporting_ = std::make_shared<std::set<std::string>>();
    std::weak_ptr<RoutineHost> host_;
    std::vector<int> handlerIds_;
    int signInRoutines_ = 0;
};

}  // namespace pb
