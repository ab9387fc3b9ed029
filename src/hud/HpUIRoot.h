#pragma once
// The HUD pieces the characters and the battle manager call, in their least form: the
// overhead bars (HpUIRoot, HpItem), the battle camera (FollowTarget), the battle controls
// (PlayerButtonEventReg with its passive panel) and the local hero's target search
// (SearchSystem). They keep what they are told so the match can be followed headless; the
// drawing, the joystick, the skill buttons and the search itself are still to come.

#include <functional>
#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/render/Color.h"

namespace characters {
class CharacterBaseCtrl;
class PlayerCtrl;
}  // namespace characters

namespace hud {

class HpItem : public engine::Component {
public:
    // Binds the bar to the character and shows it.
    void Init(characters::CharacterBaseCtrl* character, float moveSkillCdTime);
    void Active(bool on) { shown = on; }
    bool IsActive() const { return shown; }
    void RefreshPos(const engine::Vec3& position) { barPosition = position + engine::Vec3(0.0f, 0.5f, 0.0f); }
    void SetLevel(int) {}
    void SetStars(int star) { stars = star; }
    void ClearData();

    std::string NameText;
    engine::Color NameColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string HpText;
    std::string HpSprite;  // the health image's sprite name
    engine::Color HpColor{1.0f, 1.0f, 1.0f, 1.0f};
    float HpFill = 1.0f;
    float MoveSkillCd = 0.0f;
    int stars = 0;
    engine::Vec3 barPosition{0.0f, -10000.0f, 0.0f};  // far off screen until the first refresh
    engine::Ref<characters::CharacterBaseCtrl> character;

private:
    bool shown = false;
};

class HpUIRoot : public engine::Component {
public:
    static HpUIRoot* Instance() { return instance; }
    // The bar of that id, made (and shown) when there is none; the root is made on first use.
    static HpItem* Get(const std::string& playerID);
    // A teammate shown with an edge-of-screen arrow, once per owner id.
    static void AddPlayer(characters::PlayerCtrl* pc);
    void CheckAngelRotate() {}
    void Delete(const std::string& playerID);
    int TeammateCount() const { return static_cast<int>(teammates.size()); }

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    static inline HpUIRoot* instance = nullptr;
    std::map<std::string, engine::Ref<HpItem>> bars;
    std::map<std::string, bool> teammates;
};

// Which moment of a skill shakes the camera.
enum class SkillShakeType : int { Cast = 0, Fire = 1, Hit = 2 };

class FollowTarget : public engine::Component {
public:
    static FollowTarget* instance;
    // The camera shake of a skill's moment, in its least form: the camera does not shake
    // yet; the requests are counted so the callers can be followed.
    static void AtkShake(const std::string& skillId, SkillShakeType type) {
        (void)skillId;
        ++shakeRequests[static_cast<int>(type)];
    }
    static inline int shakeRequests[3] = {0, 0, 0};
    // The battle camera follows the node (the root is made on first use when none is in the scene).
    static void SetTarget(engine::Transform* node);
    static engine::Transform* Target();

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    engine::Ref<engine::GameObject> target;
};

class PassiveUI {
public:
    void InitPassiveSkill() { ++inits; }
    void UpdateMyPassiveSkillList() { ++refreshes; }
    int inits = 0;
    int refreshes = 0;
};

class PlayerButtonEventReg : public engine::Component {
public:
    static constexpr const char* kTypeName = "PlayerButtonEventReg";
    std::string_view TypeName() const override { return kTypeName; }
    static PlayerButtonEventReg* Instance() { return instance; }

    void Init(characters::PlayerCtrl* hero) { boundHero = hero; }
    characters::PlayerCtrl* BoundHero() const { return boundHero; }
    // Records the rune skill buttons' silence (the buttons themselves are still to come):
    // true silences all but the rune skill `ignoreSkillID` ("" for none), false releases them.
    void SilenceAllRuneSkill(bool isSilence, const std::string& ignoreSkillID) {
        inSilence = isSilence;
        runeSkillIgnored = ignoreSkillID;
    }
    bool RuneSkillSilenced() const { return inSilence; }
    PassiveUI PassivePanel;
    bool inSilence = false;

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    static inline PlayerButtonEventReg* instance = nullptr;
    characters::PlayerCtrl* boundHero = nullptr;  // lives as long as the hero's panel
    std::string runeSkillIgnored;
};

class SearchSystem : public engine::Component {
public:
    void BeginSearch(characters::PlayerCtrl* from, engine::Transform* node) {
        searcher = from;
        searchNode = node;
    }
    characters::PlayerCtrl* Searcher() const { return searcher; }

private:
    characters::PlayerCtrl* searcher = nullptr;  // the hero that owns the object
    engine::Transform* searchNode = nullptr;
};

// The death panel (outside the lava rooms): revive or leave, as the battle manager binds them.
class DeathPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "DeathPanel";
    std::string_view TypeName() const override { return kTypeName; }
    void regDeathDelegate(std::function<void()> reborn, std::function<void()> leave) {
        onReborn = std::move(reborn);
        onLeave = std::move(leave);
    }
    void Reborn() {
        if (onReborn) onReborn();
    }
    void Leave() {
        if (onLeave) onLeave();
    }

private:
    std::function<void()> onReborn, onLeave;
};

void RegisterHudComponents();

}  // namespace hud
