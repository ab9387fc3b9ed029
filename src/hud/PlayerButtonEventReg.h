#pragma once
// The battle controls (PlayerButtonEventReg with its passive panel) in their least form.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace characters {
class CharacterBaseCtrl;
class PlayerCtrl;
}  // namespace characters

namespace hud {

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
    // The battle chat list in its least form: the lines are kept, not shown.
    void AddChatMsg(const std::string& msg) { chatLines.push_back(msg); }
    std::vector<std::string> chatLines;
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

}  // namespace hud
