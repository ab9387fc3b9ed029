// The hero's per-frame operation and its movement.
//
// Contents: Update (AI on the master, body scale, death and revival of the capsule, bar and
// record mirror, the sixth-frame watchdog and visibility, the bar's position, the hero's own
// gravity, the shown ping, the fall off the arena); the stick, AI and forced moves; areas;
// the body's material and visibility; TrullyPressTime.

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "battle/BattleProfile.h"
#include "battle/arena/LavaArena.h"
#include "battle/modes/GameModeManager.h"
#include "battle/modes/GameMode_WarlockBattle.h"
#include "characters/PlayerCtrl.h"
#include "core/timers/TimerSystem.h"
#include "core/util/RandomTool.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "hud/HpUIRoot.h"
#include "match/RoomDataManager.h"
#include "net/Network.h"
#include "net/NetworkView.h"

namespace characters {

namespace {

constexpr const char* kInvincibleFixed = "修正无敌状态！";

// A missing manager or a missing mode counts as not being in the state, so callers can ask at any
// time without null checks of their own.
bool ModeIs(battle::ModeState state) {
    battle::GameModeManager* modes = battle::GameModeManager::Instance();
    battle::GameModeBase* mode = modes ? modes->GameMode() : nullptr;
    return mode && mode->ModeState1() == state;
}

bool IsZero(engine::Vec2 v) {
    return v.x == 0.0f && v.y == 0.0f;
}

// Without a main camera the yaw is 0, and stick directions are then read along the world axes.
float CameraYaw() {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->transform().eulerAngles().y : 0.0f;
}

// The rotation facing (x, 0, z), turned by `yaw` degrees about the vertical axis.
engine::Quat Facing(float x, float z, float yaw) {
    // The look vector is flat, so it and the camera's yaw are both turns about the vertical axis
    // and simply add up. A stick held fully right gives 90 degrees, and with the camera at 90 the
    // hero faces 180.
    engine::Quat look = engine::LookRotation(engine::Vec3(x, 0.0f, z));
    return look * engine::QuatFromEuler(engine::Vec3(0.0f, yaw, 0.0f));
}

// Accepts one optional sign followed by digits, so an empty text or a lone sign fails. Nothing is
// converted, so a long number cannot overflow. RefreshVisibility uses this to tell the two kinds
// of area entry apart.
bool IsInteger(const std::string& text) {
    if (text.empty()) return false;
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

}  // namespace

float PlayerCtrl::FallDeathHeight() {
    // The lava arena's tiles stand at -6.05 and sink to -8, below the usual line of -2: there a
    // hero dies 2 units below a sunk tile (a hero on a sunk tile burns in the lava instead).
    if (battle::WarLockScene::Instance())
        return static_cast<float>(battle::GameMode_WarlockBattle::MinHeight) - 2.0f;
    return -2.0f;
}

// Looked up by name on each call and null when the hero has no such child; the stick and AI moves
// then do nothing.
engine::Transform* PlayerCtrl::WalkingDir() const {
    return transform().Find("WalkingDir");
}

float PlayerCtrl::TrullyPressTime() const {
    // Only the test uses the time rounded to hundredths; the result comes from the raw PressTime.
    // With InitPressTime 0 and ReloadTime 0.5, a press of 0.496 rounds to 0.5, passes and returns
    // about -0.004. Update therefore checks for a positive result before it uses the value.
    const double r = std::nearbyint(static_cast<double>(PressTime) * 100.0) / 100.0;
    if (r - static_cast<double>(InitPressTime) >= static_cast<double>(ReloadTime))
        return PressTime - ReloadTime;
    return 0.0f;
}

void PlayerCtrl::Update() {
    CharacterBaseCtrl::Update();
    const float dt = engine::Time::deltaTime();
    // The room type and whose hero this is are fixed once the hero is set up.
    const int roomType = InitDown ? _setUpRoomType : battle::BattleProfile::RoomType();
    // 2: the AI runs on the master while the mode runs.
    if (net::Network::IsMasterClient() && !_hasDead && ModeIs(battle::ModeState::Start)) {
        // The components are optional and tested one by one. A dead hero's components are not
        // stepped, and on clients other than the master none are.
        if (_aiComponent) _aiComponent->OnUpdate();
        if (_aiMoveComponent) _aiMoveComponent->OnUpdate();
        if (_skillComponent) _skillComponent->OnUpdate();
    }
    // 3
    if (_fightState == ai::AIFightState::BeAttack && engine::Time::time() - _beAttackTime >= 1.0f)
        _fightState = ai::AIFightState::Normal;
    // 4
    const bool profileHero =
        InitDown ? _isProfileHero : _ppData->PlayerID == battle::BattleProfile::PlayerID();
    if (profileHero && MoveSpeed() != currMoveSpeed) currMoveSpeed = MoveSpeed();
    // 5: the body grows with the charge that counts, or the level's base charge.
    const float truly = TrullyPressTime();
    // A charge that does not count yet leaves the body at the size given by InitPressTime, so it
    // does not swell while a press is still shorter than the reload.
    const float p = truly > 0.0f ? truly : InitPressTime;
    const float e = roomType == 11 ? 0.5f : 0.24f;
    // With _scale 1 and a charge of 0.5, the target is 1.12 at the usual factor of 0.24, and 1.25
    // in room type 11.
    const engine::Vec3 target(_scale + p * e);
    // Each frame closes a share of the remaining gap: a tenth at dt 0.02. The clamp matters for
    // frames longer than 0.2 s, where an unclamped share would overshoot the target.
    const float t = std::clamp(dt * 5.0f, 0.0f, 1.0f);
    const engine::Vec3 now = transform().localScale();
    transform().SetLocalScale(now + (target - now) * t);
    // 6: a dead hero has no capsule and no body.
    engine::CharacterController* mover = Mover();
    // This has to follow the growth step, which also runs for a dead hero and would otherwise
    // leave the body slightly above zero scale at the end of the frame.
    if (health < 1 || _hasDead) {
        if (mover && mover->enabled()) mover->SetEnabled(false);
        if (transform().localScale().x > 0.0f) transform().SetLocalScale(engine::Vec3(0.0f));
    } else {
        if (transform().localScale().x <= 0.0f)
            _scale = _ppData->playerScaleRate > 0.0f ? _ppData->playerScaleRate : 1.0f;
        if (mover && !mover->enabled() && transform().localScale().x > 0.0f) mover->SetEnabled(true);
    }
    // 7
    hud::HpItem* bar = Hp();
    if (lastHP != Health()) {
        // A maxhealth of 0 would divide by zero, so the fill is left alone then. Health above the
        // maximum, such as 120 of 100, shows as a full bar.
        if (bar && maxhealth != 0)
            bar->HpFill = std::min(static_cast<float>(Health()) / static_cast<float>(maxhealth), 1.0f);
        lastHP = Health();
        if (bar) bar->HpText = std::to_string(Health());
    }
    // 8: the record mirrors the synchronised values.
    if (lastExp != playerExp) _ppData->PlayerExp = lastExp = playerExp;
    if (lastScore != playerScore) _ppData->PlayerScore = lastScore = playerScore;
    if (lastScoreStr != _scoreStr) {
        // Remembered before it is parsed, so a malformed text is tried once and not again on every
        // frame.
        lastScoreStr = _scoreStr;
        std::vector<std::string> parts;
        size_t start = 0;
        for (;;) {
            // Splits on '@' and keeps empty pieces: "3@0@12" gives three parts, "3@0" gives two
            // and is ignored, and an empty text gives one empty part.
            const size_t at = lastScoreStr.find('@', start);
            parts.push_back(
                lastScoreStr.substr(start, at == std::string::npos ? std::string::npos : at - start));
            if (at == std::string::npos) break;
            start = at + 1;
        }
        if (parts.size() == 3) {
            std::array<int, 3> values{};
            bool ok = true;
            for (size_t i = 0; i < 3 && ok; ++i) {
                try {
                    size_t used = 0;
                    values[i] = std::stoi(parts[i], &used);
                    // stoi stops quietly at the first character it cannot read, so "12x" would
                    // pass as 12 without this length check. Empty or out-of-range parts throw and
                    // end in the catch.
                    ok = used == parts[i].size();
                } catch (const std::exception&) {
                    ok = false;
                }
            }
            // The record is written only when all three numbers were read, so it never mixes old
            // and new scores.
            if (ok)
                for (size_t i = 0; i < 3; ++i) _ppData->ScoreArray[i] = values[i];
        }
    }
    if (lastPlayerLevel != playerLevel) _ppData->Level = lastPlayerLevel = playerLevel;
    // 9: every sixth frame.
    if (++updateCountStep >= 6) {
        updateCountStep = 0;
        // The peak is sampled here and not on every frame, so a very short rise between two
        // samples can be missed.
        maxY_Value = std::max(maxY_Value, transform().position().y);
        if (LocalPlayerInstance() && InitDown) {
            // A counter left over without its buff clears after about half a second.
            if (StateCount(PlayerState::Invincible) >= 1 && battle::BattleProfile::GuideLevel() >= 3) {
                if (_buffManager->IsBuffExistByType(skills::SkillEffectType::Invincible)) {
                    // A pass that finds the buff starts the wait again, so only an unbroken
                    // absence adds up to a reset.
                    stateProtectCounterTime = 0.0f;
                } else {
                    // This block runs once in six frames, so dt times 6 approximates the time
                    // since the last pass. At 60 frames a second each pass adds about 0.1.
                    stateProtectCounterTime += dt * 6.0f;
                    if (stateProtectCounterTime > 0.5f) {
                        engine::Debug::LogError(kInvincibleFixed);
                        SetStateCount(PlayerState::Invincible, 0);
                    }
                }
            }
            RefreshVisibility();
        }
    }
    // 10
    if (bar && InitDown) bar->RefreshPos(transform().position());
    // 11: the hero's own gravity.
    const bool owned = [&] {
        const net::NetworkView* view = View();
        return view && view->IsMine();
    }();
    // Read after the death step, which may just have disabled the capsule, so a dead hero is not
    // pulled down.
    const bool moverOn = mover && mover->enabled();
    // One machine applies the fall: the master for a robot, the owner for a player's hero. A
    // player's hero does not fall while it is being shoved; robots have no such exception.
    const bool fall =
        _isRobot ? net::Network::IsMasterClient() && CanMove() && InitDown && moverOn
                 : owned && CanMove() && InitDown && moverOn && StateCount(PlayerState::Shoving) == 0;
    // The drop is Gravity times dt with nothing carried over from earlier frames, so the hero
    // falls at a constant speed.
    if (fall) mover->Move(engine::Vec3(0.0f, -Gravity * dt, 0.0f));
    // 12
    if (owned) {
        if (!_isRobot) {
            pingAdjustTime += dt;
            if (pingAdjustTime > 0.2f) {
                // Subtracting the interval instead of zeroing the timer keeps the remainder, so
                // the steps hold their pace over uneven frames.
                pingAdjustTime -= 0.2f;
                ++pingAdjust;
                // The offset runs from 1 to 6 and starts over, so a steady ping of 40 shows as 41
                // up to 46 and then 41 again. The result is held between 1 and 255.
                playerPing = std::clamp(net::Network::GetPing() + pingAdjust, 1, 255);
                if (pingAdjust >= 6) pingAdjust = 0;
            }
        }
        // Falling off the arena kills.
        if (transform().position().y < FallDeathHeight() && !_hasDead)
            OnDamage(99999, "0", nullptr, 0, nullptr, 0.0f);
    }
}

// Decides how the local player sees this hero. Integer entries in AreaNumberList mark grass; other
// entries are player ids, and one that belongs to a team mate of this hero counts as its own
// smoke. A hero of the local team always asks to be shown and only changes material, while an
// opponent may be hidden altogether.
void PlayerCtrl::RefreshVisibility() {
    PlayerCtrl* local = LocalPlayerInstance();
    if (!local) return;
    match::RoomDataManager* rooms = match::RoomDataManager::instance();
    bool grass = false, ownSmoke = false;
    for (const std::string& entry : AreaNumberList) {
        if (IsInteger(entry))
            grass = true;
        else if (rooms && rooms->IsTeamMate(_ppData->PlayerID, entry))
            ownSmoke = true;
    }
    const bool frozen = StateCount(PlayerState::Freeze) > 0;
    if (_ppData->TeamID == local->ppData()->TeamID) {
        // A frozen hero keeps the material it has, since both branches here would overwrite it.
        if (!frozen) {
            if (grass || ownSmoke || IsInvisible())
                bodyMaterial = "invisible";
            else
                SetHurtMaterial(false);
        }
        PlayerBodyActive(true);
        return;
    }
    // Shares grass with some hero of the local hero's side.
    bool shared = false;
    if (rooms)
        for (const match::CharacterRef& mate : rooms->GetTeamPlayerCtrl(local->SideID())) {
            auto* hero = dynamic_cast<PlayerCtrl*>(mate.Get());
            if (!hero) continue;
            for (const std::string& entry : AreaNumberList)
                if (IsInteger(entry) && std::find(hero->AreaNumberList.begin(), hero->AreaNumberList.end(),
                                                  entry) != hero->AreaNumberList.end())
                    shared = true;
        }
    // Sharing grass with a hero of the local side cancels the cover of grass only. An opponent in
    // grass "3" is seen once a local side hero also has "3" in its list, but smoke or invisibility
    // still hides it.
    const bool hidden = ownSmoke || (grass && !shared);
    PlayerBodyActive(!(hidden || IsInvisible()));
    if (!(hidden || IsInvisible())) {
        if (shared)
            bodyMaterial = "invisible";
        else if (!frozen)
            SetHurtMaterial(false);
    }
}

void PlayerCtrl::JoyStickMoveStart() {
    if (engine::Animator* ani = BodyAnimator()) ani->SetFloat(Float_speed, 2.0f);
}

void PlayerCtrl::JoyStickMoveEnd(bool /*empty*/) {
    if (engine::Animator* ani = BodyAnimator()) ani->SetFloat(Float_speed, 0.0f);
}

// Three cases: with canMoveButRotate the hero turns its heading and walks on; during an attack the
// step is refused; otherwise heading and body both turn. Outside an attack, a zero direction turns
// nothing but still steps along the last heading.
void PlayerCtrl::JoyStickControlMove(engine::Vec2 direction) {
    if (!CanMove() || !ModeIs(battle::ModeState::Start)) return;
    engine::Transform* walk = WalkingDir();
    if (!walk) return;
    auto turn = [&] {
        // Only a changed stick sets the heading, so turning the camera while the stick is held
        // still does not bend the path.
        if (!IsZero(direction) && direction != lastDir) {
            lastDir = direction;
            walk->SetRotation(Facing(direction.x, direction.y, CameraYaw()));
        }
    };
    if (canMoveButRotate) {
        turn();
    } else if (isAttack) {
        if (engine::Animator* ani = BodyAnimator(); ani && ani->speed < 1.0f) ani->speed = 1.0f;
        return;
    } else if (!IsZero(direction)) {
        turn();
        // The model follows the heading by 0.6 of the gap per call: a 90 degree turn leaves 36
        // degrees, then 14.4. While a skill is in use the model keeps its own facing, though the
        // hero still walks along the heading.
        if (!UsingSkill)
            if (engine::GameObject* body = characterAni.Get())
                body->transform().SetRotation(
                    glm::slerp(body->transform().rotation(), walk->rotation(), 0.6f));
    }
    // Checked after the turning, so a stopped hero can still change its facing.
    if (StateCount(PlayerState::STOP) > 0) return;
    if (auto* mover = Mover()) mover->Move(walk->forward() * engine::Time::deltaTime() * MoveSpeed());
}

// The AI's counterpart of the stick move. It needs the body, the heading child and the capsule
// before it does anything.
void PlayerCtrl::SmartMove(engine::Vec3 lookAtV3) {
    engine::Transform* walk = WalkingDir();
    auto* mover = Mover();
    engine::GameObject* body = characterAni.Get();
    if (!body || !walk || !mover || !CanMove()) return;
    const bool zero = lookAtV3.x == 0.0f && lookAtV3.y == 0.0f && lookAtV3.z == 0.0f;
    if (canMoveButRotate) {
        if (!zero && lookAtV3 != _lastDirV3) {
            lastDir = engine::Vec2(lookAtV3.x, lookAtV3.y);
            walk->SetRotation(Facing(lookAtV3.x, lookAtV3.y, CameraYaw()));
        }
        if (StateCount(PlayerState::STOP) <= 0)
            mover->Move(walk->forward() * engine::Time::deltaTime() * MoveSpeed());
    } else if (!isAttack) {
        // Unlike the rotate-only case above, a zero direction here means standing still.
        if (zero) return;
        // The direction is taken in world axes, so no camera yaw is added. The body then follows
        // at 0.1 of the gap per call, a softer turn than under the stick.
        walk->SetRotation(Facing(lookAtV3.x, lookAtV3.z, 0.0f));
        body->transform().SetRotation(glm::slerp(body->transform().rotation(), walk->rotation(), 0.1f));
        if (StateCount(PlayerState::STOP) <= 0 && mover->enabled())
            mover->Move(walk->forward() * engine::Time::deltaTime() * MoveSpeed());
    } else if (engine::Animator* ani = BodyAnimator(); ani && ani->speed < 1.0f) {
        ani->speed = 1.0f;
    }
}

// Uses _initSpeed, so changes to MoveSpeed do not alter the push. For _initSpeed 5, rate 2 and dt
// 0.02, a unit direction moves 0.2. With isSelf the capsule moves here at once; otherwise the
// finished motion is sent and RPC_ConstraintMove applies it unscaled on each receiver.
void PlayerCtrl::ConstraintMove(engine::Vec3 Dir, float rate, bool isSelf) {
    if (StateCount(PlayerState::Invincible) > 0) return;
    if (!isSelf && !CanMove()) return;
    const engine::Vec3 motion = Dir * engine::Time::deltaTime() * _initSpeed * rate;
    if (isSelf) {
        if (auto* mover = Mover()) mover->Move(motion);
    } else if (_netSycn) {
        _netSycn->SendRpcToServer(Method_RPC_ConstraintMove, net::RpcTarget::AllBuffered,
                                  net::RpcArgs{net::RpcValue(motion)});
    }
}

// This overload moves the local capsule directly: it checks neither Invincible nor CanMove and
// sends nothing.
void PlayerCtrl::ConstraintMove(engine::Vec3 Dir, float power) {
    if (auto* mover = Mover()) mover->Move(Dir * engine::Time::deltaTime() * _initSpeed * power);
}

bool PlayerCtrl::IsGround() const {
    // A hauled hero counts as grounded whatever is below it, so the ray is not cast.
    if (StateCount(PlayerState::Haul) > 0) return true;
    const engine::GameObject* body = characterAni.Get();
    const engine::Vec3 from = body ? body->transform().position() : transform().position();
    return engine::Physics::Raycast(from, engine::Vec3(0.0f, -1.0f, 0.0f), 0.5f, 1);
}

// The list may hold the same area more than once. Each exit removes one entry, so a hero that
// entered "3" twice is still in it after one exit; an exit without an entry is ignored.
void PlayerCtrl::PlayerChangeArea(const std::string& areaNum, bool isEnter) {
    if (isEnter) {
        AreaNumberList.push_back(areaNum);
    } else if (auto it = std::find(AreaNumberList.begin(), AreaNumberList.end(), areaNum);
               it != AreaNumberList.end()) {
        AreaNumberList.erase(it);
    }
}

void PlayerCtrl::SetHurtMaterial(bool isAddHp) {
    if (!InitDown) return;
    // While a hit or a treatment is being shown, the call returns without falling back to
    // "normal". A call whose kind does not match the flag that is set leaves the material as it
    // is.
    if (_beAtk || isTreat) {
        if (isAddHp && isTreat) {
            if (core::TimerSystem* timers = core::TimerSystem::Inst())
                timers->AddTimer(&gameObject(), 200, [this] {
                    isTreat = false;
                    Base_RefreshState(false);
                });
            bodyMaterial = "hurt";
        } else if (!isAddHp && _beAtk) {
            if (core::TimerSystem* timers = core::TimerSystem::Inst())
                timers->AddTimer(&gameObject(), 300, [this] {
                    _beAtk = false;
                    Base_RefreshState(false);
                });
            bodyMaterial = "hurt";
        }
        return;
    }
    // A hero turned into a sheep keeps its current material.
    if (!_buffManager->IsBuffExistByType(skills::SkillEffectType::BecomeSheep)) bodyMaterial = "normal";
}

void PlayerCtrl::PlayerBodyActive(bool show) {
    // HideSkin refuses only requests to show; a request to hide still goes through.
    if (show && StateCount(PlayerState::HideSkin) > 0) return;
    // Death and the hiding around a rebirth win over the caller's wish, and the health bar follows
    // the same result.
    const bool result = health > 0 && !onRebornHide && show;
    if (result != bodyShown) bodyShown = result;
    if (hud::HpItem* bar = Hp()) bar->Active(result);
}

}  // namespace characters
