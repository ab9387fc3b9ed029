/*
 * Gives a fighting character its shared state and wiring: it answers whether it may move or
 * attack, connects its event table to the network, and applies effects to itself. Init builds the
 * event table first, then hands it to the relay and the sender, so a buff request made before Init
 * sends nothing. Requests go out through Base_RPC_BuffAdd and end up in the buff manager, which
 * Update drives once per frame. The state tests read one shared array of counters, and a worn suit
 * replaces the character's own health in Health.
 */
#include "characters/CharacterBaseCtrl.h"

#include "ai/AIControlComponent.h"
#include "characters/ArmouredComBase.h"
#include "core/events/FightMsg.h"
#include "core/json/JsonUtilityPlus.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "hud/HpUIRoot.h"
#include "net/NetworkView.h"
#include "skills/casting/AISkillComponent.h"

namespace characters {

namespace {

// States are counters rather than flags, so a state with two sources holds until both have been
// taken off.
bool On(const std::array<int, kPlayerStateCount>& counters, PlayerState s) {
    return counters[static_cast<size_t>(s)] > 0;
}

}  // namespace

// Both objects exist from construction because their accessors dereference them without a test.
CharacterBaseCtrl::CharacterBaseCtrl()
    : _buffManager(std::make_unique<skills::BuffManager>()),
      _totalAddition(std::make_unique<skills::BufferTotalAddition>()) {
    RegisterDamageRpcs();
}

CharacterBaseCtrl::~CharacterBaseCtrl() = default;

int CharacterBaseCtrl::Health() const {
    const ArmouredComBase* suit = armouredCom.Get();
    return suit ? suit->Health() : health;
}

ArmouredComBase* CharacterBaseCtrl::ArmouredCom() const {
    return armouredCom.Get();
}

void CharacterBaseCtrl::AddArmouredCom(ArmouredComBase* acbase) {
    armouredCom = acbase;
}

hud::HpItem* CharacterBaseCtrl::Hp() const {
    return dynamic_cast<hud::HpItem*>(_hp.Get());
}

// Differs from CanAttack in three ways: Imprison and HideSkin stop movement only, Silent stops
// attacks only, and a running cast (isAttack) does not stop movement here.
bool CharacterBaseCtrl::CanMove() const {
    if (_hasDead) return false;
    for (PlayerState s :
         {PlayerState::Freeze, PlayerState::Vacuum, PlayerState::Sprint, PlayerState::HaulToPosition,
          PlayerState::Jump, PlayerState::Imprison, PlayerState::Stun, PlayerState::HideSkin})
        if (On(_playerStateNum, s)) return false;
    return true;
}

bool CharacterBaseCtrl::CanAttack() const {
    if (_hasDead || isAttack) return false;
    for (PlayerState s :
         {PlayerState::Freeze, PlayerState::Vacuum, PlayerState::Sprint, PlayerState::HaulToPosition,
          PlayerState::Jump, PlayerState::Silent, PlayerState::Stun})
        if (On(_playerStateNum, s)) return false;
    return true;
}

// The table must exist before the relay and the sender, since both are given its raw pointer.
// Anything that subscribes to Notify() has to do so after this call, because a new table starts
// without listeners.
void CharacterBaseCtrl::Init() {
    if (!_tessinReceive) _tessinReceive = GetComponent<match::TessinReceive>();
    _notify = std::make_unique<Notify_t>();
    _notify->add(core::FightMsg::BeAttackState, core::Bind(this, &CharacterBaseCtrl::SetFightState));
    if (match::TessinReceive* relay = _tessinReceive.Get()) relay->Init(_notify.get());
    _netSycn = std::make_unique<match::NetSyncBase>(_notify.get(), this);
}

void CharacterBaseCtrl::AI_Init() {
    _aiComponent = std::make_unique<ai::AIComponent>();
    auto aiSkill = std::make_unique<skills::AISkillComponent>();
    // The raw pointer keeps the AI-specific type reachable after ownership moves to
    // _skillComponent, which is declared as the base class.
    skills::AISkillComponent* aiSkillRaw = aiSkill.get();
    _skillComponent = std::move(aiSkill);
    _aiMoveComponent = std::make_unique<ai::AIMoveComponent>();
    _aiComponent->Init(this);
    _aiMoveComponent->Init(this);
    _skillComponent->Init(this, {"2001"});
    auto* control = GetComponent<ai::AIControlComponent>();
    if (!control) control = gameObject().AddComponent<ai::AIControlComponent>();
    // The record lists the AI skill component's ids (a copy: the record is a plain value).
    _ppData->RuneSkillIDList = aiSkillRaw->Skills;
    // The skill list above and MoveSkillId below are read only after the components' Init calls,
    // so keep the set-up ahead of these steps.
    control->SetSkillComponent(aiSkillRaw);
    control->MoveSkillId = _aiComponent->MoveSkillId();
}

void CharacterBaseCtrl::SetFightState(const ai::AIFightState& state) {
    _fightState = state;
    // Only a hit stamps the time; going back to another state leaves the last hit's time in place.
    if (state == ai::AIFightState::BeAttack) _beAttackTime = static_cast<float>(engine::Time::time());
}

engine::Routine CharacterBaseCtrl::rebornStateAdd() {
    skills::SkillEffect effect;
    effect.skillId = "10087";
    effect.effectType = skills::SkillEffectType::Invincible;
    // The target must not be Beatker, or SkillEffectSelfCheck would skip the effect.
    effect.buffTarget = skills::SkillEffect::BuffTargetType::Atker;
    effect.effectInterval = -1.0f;
    effect.effectTime = 3.0f;
    effect.buffProbability = 100.0f;
    effect.SuperpositionMax = 1;
    SkillEffectSelfCheck({effect});
    // The buff runs on its own effectTime; this wait only keeps the routine alive for the same
    // three seconds, for a caller that awaits it.
    co_await engine::WaitForSeconds(3.0f);
}

void CharacterBaseCtrl::BreakIfInvisible() {
    _buffManager->RemoveBuffByType(skills::SkillEffectType::Invisible);
}

bool CharacterBaseCtrl::HasDebuff() const {
    for (PlayerState s :
         {PlayerState::EffectSeftDeceleration, PlayerState::Freeze, PlayerState::Haul, PlayerState::Shoving,
          PlayerState::Silent, PlayerState::BeDamageInCrease, PlayerState::Dot})
        if (On(_playerStateNum, s)) return true;
    return false;
}

// Classifies an effect type without looking at a character, whereas HasDebuff reads the live
// counters. The two lists are kept separately, so a new debuff may need an entry in both.
bool CharacterBaseCtrl::IsDeBuff(skills::SkillEffectType type) {
    using T = skills::SkillEffectType;
    switch (type) {
        case T::Poison:
        case T::Freeze:
        case T::Silent:
        case T::Haul:
        case T::RemoveBuff:
        case T::STOP:
        case T::GroupDot:
            return true;
        default:
            return false;
    }
}

void CharacterBaseCtrl::SkillEffectSelfCheck(const std::vector<skills::SkillEffect>& seList) {
    net::NetworkView* view = net::NetworkView::Get(gameObject());
    // Only the owning copy sends, otherwise each client would request the same buff for this
    // character.
    if (!view || !view->IsMine()) return;
    for (const skills::SkillEffect& e : seList) {
        if (e.buffTarget == skills::SkillEffect::BuffTargetType::Beatker) continue;
        // The id is the skill id and the effect type number, so casting the same skill again asks
        // for the same buff id instead of a new one.
        Base_RPC_BuffAdd(net::RpcTarget::All,
                         e.skillId + "_" + std::to_string(static_cast<int>(e.effectType)), e.ToTransport());
    }
}

void CharacterBaseCtrl::Base_RPC_BuffAdd(net::RpcTarget target, const std::string& buffID,
                                         const std::string& jsonStr) {
    if (_netSycn)
        _netSycn->SendRpcToServer(Method_RPC_BuffAdd, target,
                                  net::RpcArgs{net::RpcValue(buffID), net::RpcValue(jsonStr)});
}

void CharacterBaseCtrl::Update() {
    _buffManager->OnUpdate();
}

engine::GameObject* CharacterBaseCtrl::FindChild(const std::string& path) const {
    // An unset path gives null here and is not passed on to the transform search.
    if (path.empty()) return nullptr;
    engine::Transform* t = transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// Resolves the paths that ApplyFields reads, so the fields must be applied first; with empty paths
// both references stay null.
void CharacterBaseCtrl::Awake() {
    characterAni = FindChild(characterAniPath);
    bulletShotPoint_T = FindChild(bulletShotPointPath);
}

void CharacterBaseCtrl::ApplyFields(const engine::FieldReader& fields) {
    // Template nodes are named by their path below the character's own object.
    characterAniPath = fields.String("characterAni", characterAniPath);
    // Each current value is passed as the fallback for its own field.
    bulletShotPointPath = fields.String("bulletShotPoint_T", bulletShotPointPath);
    moveSpeedDefault = fields.Float("moveSpeedDefault", moveSpeedDefault);
    AiLevel = fields.Int("AiLevel", AiLevel);
}

}  // namespace characters
