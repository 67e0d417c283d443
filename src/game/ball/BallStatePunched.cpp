/*
 * Runs one shot, from the impulse in Start until the ball drops into the hole or leaves the
 * course. Update samples the speed and advances the sound timer, collisions handle the flag and
 * the ground, and triggers handle the hole, the bounds and coins. The flag isGroundTouch_ links
 * them: CourseContact sets it, and while it is false a flag hit earns the bonus and the hole
 * counts as a chip-in. Outcomes go out as GameEvent raises, not as state changes made here.
 */
#include "game/ball/BallStatePunched.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsMaterialCache.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"
#include "engine/time/TweenManager.h"
#include "game/ball/Ball.h"
#include "game/ball/PunchCursor.h"
#include "game/core/AsyncProcessor.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/GameEvent.h"
#include "game/core/SceneRefs.h"
#include "game/core/Tools.h"
#include "game/course/Level.h"
#include "game/course/LevelsManager.h"
#include "game/trail/TrailMaker.h"

namespace pb {

namespace {

constexpr float kRadToDeg = 57.29578f;
/// Bounces this close to the right of the ball spot, or left of it, stay silent.
constexpr float kSilentRightOfSpot = 0.5f;
/// Positions closer than this are the same point.
constexpr float kSamePoint = 0.00001f;
/// The flag takes the ball's speed away and drops it into the cup.
constexpr Vec2 kFlagVelocity{-0.1f, -0.1f};
/// The bonus rises this far above the flag's base while it fades.
constexpr float kBonusRise = 2.0f;
constexpr float kBonusSeconds = 1.0f;

bool Contains(std::string_view name, std::string_view part) {
    return name.find(part) != std::string_view::npos;
}

}  // namespace

BallStatePunched::Settings BallStatePunched::Settings::Read(const JsonReader& json,
                                                            Engine& engine) {
    json.ExpectOnlyKeys({"punchForce", "punchSound", "fallSound", "lessYVel", "biggerXVel",
                         "soundFrequency", "flagSound", "chipInSound", "holeInOne", "coinSound",
                         "matCoinsExtra", "ballMatInHole", "nameBoundRight", "nameBoundLeft"});
    Settings s;
    s.punchForce = json.Float("punchForce");
    s.punchSound = AudioClipHolder::Read(json.At("punchSound"), engine.audio());
    s.fallSound = AudioClipHolder::Read(json.At("fallSound"), engine.audio());
    s.lessYVel = json.Float("lessYVel");
    s.biggerXVel = json.Float("biggerXVel");
    s.soundFrequency = json.Float("soundFrequency");
    s.flagSound = AudioClipHolder::Read(json.At("flagSound"), engine.audio());
    s.chipInSound = AudioClipHolder::Read(json.At("chipInSound"), engine.audio());
    s.holeInOne = AudioClipHolder::Read(json.At("holeInOne"), engine.audio());
    s.coinSound = AudioClipHolder::Read(json.At("coinSound"), engine.audio());
    std::string material = json.String("matCoinsExtra");
    s.matCoinsExtra = engine.renderAssets().LoadMaterial(material);
    if (!s.matCoinsExtra) json.FailAt("matCoinsExtra", "no material \"" + material + "\"");
    std::string physics = json.String("ballMatInHole");
    s.ballMatInHole = engine.physicsMaterials().LoadOrThrow(physics);
    if (!s.ballMatInHole) json.FailAt("ballMatInHole", "no physics material \"" + physics + "\"");
    s.nameBoundRight = json.String("nameBoundRight");
    s.nameBoundLeft = json.String("nameBoundLeft");
    // Zero is accepted: a soundFrequency of 0 makes the time test in CourseContact pass on every
    // contact.
    if (s.punchForce < 0) json.FailAt("punchForce", "must not be negative");
    if (s.soundFrequency < 0) json.FailAt("soundFrequency", "must not be negative");
    return s;
}

BallStatePunched::SceneObjSettings BallStatePunched::SceneObjSettings::Read(const JsonReader& json,
                                                                            const SceneRefs& refs) {
    json.ExpectOnlyKeys({"extraCoins", "txtCoinsExtraAdd"});
    SceneObjSettings s;
    s.extraCoins = &refs.TransformOf(json, "extraCoins");
    s.txtCoinsExtraAdd = &refs.Get<TextMesh>(json, "txtCoinsExtraAdd");
    return s;
}

BallStatePunched::BallStatePunched(Settings settings, SceneObjSettings scSettings, Ball& ball,
                                   PunchCursor& punchCursor, LevelsManager& lvlManager,
                                   AsyncProcessor& asyncProcessor, AudioPlayer& auPlayer)
    : BallState(ball),
      settings_(std::move(settings)),
      scSettings_(scSettings),
      punchCursor_(punchCursor),
      levelManager_(lvlManager),
      asyncProcessor_(asyncProcessor),
      auPlayer_(auPlayer),
      engine_(ball.scene().engine()),
      prefs_(engine_.store()) {}

void BallStatePunched::Start() {
    // Starting at the full interval lets the very first landing make a sound without waiting.
    timeNoFallSound_ = settings_.soundFrequency;
    scSettings_.ExtraCoinsTrans().gameObject().SetActive(false);
    isGroundTouch_ = false;
    canMeasure_ = true;

    TrailMaker& trail = ball.Trails();
    // The trail may still be detached from an earlier hole or death, so it is parented and centred
    // on the ball again before it draws.
    trail.transform().SetParent(&ball.TransBall());
    trail.transform().SetLocalPosition({0, 0, 0});
    trail.Clear();
    trail.emit = true;

    Vec3 from = ball.Position();
    Vec3 to = punchCursor_.LastCursotDot().position();
    Vec2 d = Vec2{to.x - from.x, to.y - from.y}.Normalized();
    // Turns the direction to the cursor dot into degrees. A dot 3 right and 3 up gives d of about
    // (0.707, 0.707), an angle of 0.785 radians and so a rotation of 45 degrees.
    float angle = std::atan2(d.y, d.x) * kRadToDeg;
    ball.SetRotation(Quat::Euler(0, 0, angle));

    Rigidbody2D& body = ball.RigidBall();
    // TriggerEnter switches simulation off when the ball goes out of bounds, so each shot has to
    // switch it on again.
    body.SetSimulated(true);
    // Read after SetRotation, because the ball's right axis now points at the cursor dot and gives
    // the shot its direction.
    Vec3 right = ball.TransBall().right();
    // With a punchForce of 10 and a PowerCoeff of 0.5 the impulse is 5 along that axis.
    float strength = settings_.punchForce * static_cast<float>(punchCursor_.PowerCoeff());
    body.AddForce(Vec2{right.x, right.y} * strength, ForceMode2D::Impulse);

    Play(settings_.punchSound);
    asyncProcessor_.StartRoutine(WaitAndGround(
        std::static_pointer_cast<BallStatePunched>(shared_from_this()), kGroundGrace));
}

Routine BallStatePunched::WaitAndGround(std::shared_ptr<BallStatePunched> self, float waitTime) {
    co_await WaitForSeconds{waitTime};
    // Forgets ground contacts made during the wait, such as those of the ball leaving its spot.
    // Only this visit's object is touched, so a late routine cannot disturb a newer shot.
    self->isGroundTouch_ = false;
}

void BallStatePunched::Update() {
    timeNoFallSound_ += engine_.time().deltaTime();
    // Sampling pauses from the start of a collision until one ends, so lastVelocity_ keeps the
    // speed from before the impact, which CourseContact judges.
    if (canMeasure_) lastVelocity_ = ball.RigidBall().velocity();
}

void BallStatePunched::Stop() { isGroundTouch_ = false; }

void BallStatePunched::CollisionEnter(const Collision2D& other) {
    canMeasure_ = false;
    const std::string& name = other.gameObject().name();
    // The flag is tested first, so a name that contains both the flag part and a ground part
    // counts as the flag.
    if (Contains(name, kFlagPart)) {
        ball.ColliderBall().SetSharedMaterial(settings_.ballMatInHole);
        Play(settings_.flagSound);
        ball.RigidBall().SetVelocity(kFlagVelocity);
        ball.Trails().emit = false;
        Level* level = levelManager_.CurrentLevel();
        // Besides ending contacts with the flag, this stops CourseContact from setting
        // isGroundTouch_, so a ball that falls from the flag to the ground and then into the hole
        // still counts as a chip-in.
        if (level && level->Flag()) level->Flag()->SetEnabled(false);
        // The bonus is paid on the flag hit itself, without waiting for the ball to reach the
        // hole.
        if (!isGroundTouch_) ExtraCoinsEarn();
    } else if (Contains(name, kUpPart) || Contains(name, kGroundPart)) {
        CourseContact();
    }
}

void BallStatePunched::CourseContact() {
    Level* level = levelManager_.CurrentLevel();
    if (!level) return;
    Vec3 spot = level->BallPos();
    Vec3 pos = ball.Position();
    // Needs enough time since the last contact, a fast enough impact and a position past the spot.
    // With lessYVel -1 and biggerXVel 2, a landing at (0.5, -3) passes on y, a roll at (3, 0)
    // passes on x, and (1, -0.2) is silent. With the spot at x 2, the ball must be beyond 2.5.
    bool sounds = timeNoFallSound_ >= settings_.soundFrequency &&
                  (lastVelocity_.y < settings_.lessYVel ||
                   std::fabs(lastVelocity_.x) > settings_.biggerXVel) &&
                  pos.x > spot.x + kSilentRightOfSpot;
    if (sounds) Play(settings_.fallSound);
    BoxCollider2D* flag = level->Flag();
    // Lying on its starting spot is not a ground touch, and neither is a contact on a level
    // without a flag or after the flag was disabled.
    if (Vec3::Distance(pos, spot) >= kSamePoint && flag && flag->enabled()) isGroundTouch_ = true;
    // Reset by silent contacts too, so a rattling ball stays quiet: with a soundFrequency of 0.3
    // and contacts 0.1 seconds apart, the timer never reaches the limit.
    timeNoFallSound_ = 0;
}

void BallStatePunched::CollisionExit(const Collision2D&) { canMeasure_ = true; }

void BallStatePunched::TriggerEnter(Collider2D& other) {
    const std::string& name = other.gameObject().name();
    // The hole and the bounds need an exact name while coins need only the prefix; the first match
    // wins.
    if (name == kHoleName) {
        Play(isGroundTouch_ ? settings_.holeInOne : settings_.chipInSound);
        // Listeners receive true when the ball touched the ground on its way and false for a
        // chip-in.
        GameEvent::OnLevelComplete.Raise(isGroundTouch_);
        TrailMaker& trail = ball.Trails();
        trail.emit = false;
        // Detached, the drawn trail no longer moves with the ball; the next punched Start attaches
        // it again.
        trail.transform().SetParent(nullptr);
    } else if (name == settings_.nameBoundLeft || name == settings_.nameBoundRight) {
        ball.RigidBall().SetSimulated(false);
        GameEvent::OnOutOfBounds.Raise();
    } else if (name.starts_with(kCoinPrefix)) {
        CollectCoin(other);
    }
    ball.ColliderBall().SetSharedMaterial(settings_.ballMatInHole);
}

void BallStatePunched::CollectCoin(Collider2D& coin) {
    Transform& coinTrans = coin.transform();
    coin.gameObject().SetActive(false);
    if (Level* level = levelManager_.CurrentLevel()) {
        for (const Level::Coin& entry : level->Coins()) {
            // A coin is recognised by the identity of its transform, not by its name. The return
            // after the first match pays once and skips the error below, which is reached when
            // there is no level or no entry matches.
            if (entry.CoinTrans() != &coinTrans) continue;
            prefs_.SetCoinsCount(prefs_.CoinsCount() + entry.Value());
            Play(settings_.coinSound);
            return;
        }
    }
    engine_.log().Error("Don't find a coin");
}

void BallStatePunched::ExtraCoinsEarn() {
    TextMesh& text = scSettings_.TxtCoinsExtraAdd();
    Transform& bonus = scSettings_.ExtraCoinsTrans();
    std::string label = std::to_string(ball.CoinsChipIn());
    // A chip-in value of 50 is shown as "+50".
    label.insert(label.begin(), '+');
    text.SetText(label);
    bonus.gameObject().SetActive(true);
    // The previous bonus faded the text and the icon material to alpha 0, so both are made opaque
    // before they are shown again.
    text.SetColor(Tools::SetAlpha(text.color(), 1));
    settings_.matCoinsExtra->SetColor(Color::White());

    Level* level = levelManager_.CurrentLevel();
    // Without a level or a flag the bonus stays where it is and only fades; the coins are still
    // paid.
    Transform* flag = level && level->Flag() ? &level->Flag()->transform() : nullptr;
    if (flag) {
        Vec3 f = flag->position();
        float h = flag->localScale().y;
        // For a flag at y 1 with a scale of 2, the bonus starts at y 2 and moves to y 3 within the
        // second that the fades take.
        ExtensionMethods::SetPos2D(bonus, f.x, f.y + h * 0.5f);
        Scene& scene = ball.scene();
        scene.Service<TweenManager>().Play(
            TweenStep::Move(bonus, {f.x, f.y + kBonusRise, f.z}, kBonusSeconds));
    }
    const Time& time = engine_.time();
    const std::shared_ptr<Material>& icon = settings_.matCoinsExtra;
    asyncProcessor_.StartRoutine(
        Tools::ChangeColor(time, icon, Tools::SetAlpha(icon->color(), 0), kBonusSeconds));
    asyncProcessor_.StartRoutine(
        Tools::ChangeColor(time, text, Tools::SetAlpha(text.color(), 0), kBonusSeconds));

    // Credited at once, so the payment does not depend on the animation finishing.
    prefs_.SetCoinsCount(prefs_.CoinsCount() + ball.CoinsChipIn());
}

void BallStatePunched::Play(const AudioClipHolder& clip) { auPlayer_.Play(ball.AuSource(), clip); }

}  // namespace pb
