#pragma once
// The overhead bars (HpUIRoot, HpItem) in their least form: they keep what they are told so
// the match can be followed headless; the drawing and the edge arrows are still to come.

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
    void SetFace(engine::GameObject* faceObject) { face = faceObject; }  // the attached chat face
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
    engine::Ref<engine::GameObject> face;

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

// Registers the HUD components the shipped scenes and templates name.
void RegisterHudComponents();

}  // namespace hud
