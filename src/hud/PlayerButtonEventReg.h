#pragma once
// The battle HUD of the local hero (PlayerButtonEventReg) with its passive panel. The hero's
// set-up builds it from the "PlayerJoyStickPrefab" layout and binds it with Init: the move
// stick walks the hero and, through the skill input chained after the hero's handlers,
// aims and casts the hero's first skill. It also owns the skill-cancel area, the silence
// of the skill buttons, the warning banner and the face and chat panels with their bubbles.
//
// Contents: the passive panel; the HUD: controls, binding, skill inputs and buttons, cancel
// area and silence, face and chat, the warning banner, the routines.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/ui/UiLayout.h"
#include "hud/PassiveUI.h"
#include "hud/TOLV_JoyStick.h"

namespace characters {
class CharacterBaseCtrl;
class PlayerCtrl;
}  // namespace characters
namespace engine {
class BaseEventData;
class GameObject;
class Image;
class Text;
}  // namespace engine
namespace skills {
class SkillEntity;
class SkillEventComponent;
}  // namespace skills

namespace hud {

class PlayerButtonEventReg : public engine::LayoutView {
public:
    static constexpr const char* kTypeName = "PlayerButtonEventReg";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr const char* kLayout = "PlayerJoyStickPrefab";
    static constexpr int kRoomEndless = 10;
    static constexpr int kNoResetSkill = 6006;  // ResetAllSkillCDTime leaves this one cooling
    static constexpr int kWarningText = 101002;
    static constexpr float kBubbleFade = 0.5f;  // seconds of a bubble's fade, move and pop
    static PlayerButtonEventReg* Instance() { return instance; }
    // The hero the HUD is bound to (the running match's only).
    static characters::PlayerCtrl* myPlayerCtrl();

    // ---- controls (bound by name from the layout)
    engine::Ref<engine::GameObject> UIObj;  // the root rectangle under the canvas
    engine::Ref<engine::GameObject> WarningPanel;
    engine::Ref<TOLV_JoyStick> playerMoveJS;
    engine::Ref<engine::GameObject> skillCancel_T;
    engine::Ref<engine::GameObject> Btn_OpenFace, Panel_Face, FaceCD_Root;
    engine::Ref<engine::Image> FaceCD_Image;
    engine::Ref<engine::Text> FaceCD_Text;
    engine::Ref<engine::GameObject> Btn_OpenChat, Panel_Chat, Panel_ChatShow;
    engine::Ref<engine::GameObject> Obj_ChatShowItem;              // the bubble template (kept hidden)
    std::vector<engine::Ref<engine::GameObject>> chatShowPosList;  // 0 new bubble, 1 the older one

    // ---- state
    bool inSkillCancel = false;  // the finger is over the cancel area; the skill input clears it
    bool inSilence = false;      // the skill buttons are silenced
    StickEvent<bool> setSkillCancel;
    // The skill button widgets' objects (each with its skill input, stick, clock and
    // "slienceShow_Trans" overlay); none in a match, where the move stick carries the skill.
    std::vector<engine::Ref<engine::GameObject>> allSkillButtonJoystick;
    engine::Ref<PassiveUI> PassivePanel;  // the passive panel of the HUD's layout
    int ChatCD_Time = 3;                                       // seconds of the face button's cooldown
    std::deque<engine::Ref<engine::GameObject>> chatItemList;  // on show, oldest first (at most 2)
    std::deque<engine::Ref<engine::GameObject>> chatItemPool;  // hidden, for reuse
    int SkillButtonPosIndex = 0;

    // ---- binding
    void Init(characters::PlayerCtrl* playerCtrl);
    characters::PlayerCtrl* BoundHero() const { return myPlayerCtrl(); }
    // Rebuilds the skill input from the hero's castable skills. A skill input bound before
    // is unhooked from the stick and removed first, so one touch casts once.
    void InitSkillButtonByRune(const std::vector<skills::SkillEntity*>& skills);
    // The skill input on the stick now; null before binding.
    skills::SkillEventComponent* SkillInput() const;

    // ---- skill buttons, cancel area, silence
    void RefreshUICd(const std::string& scope, const float& increaseCd);
    void SkillCancelPointEnter(engine::BaseEventData& eventData);
    void SkillCancelPointExit(engine::BaseEventData& eventData);
    void ResetAllSkillCDTime();
    void SilenceAllSkill(bool isSilence, int ignoreSkillID);
    void SilenceAllRuneSkill(bool isSilence, const std::string& ignoreSkillID);
    bool RuneSkillSilenced() const { return inSilence; }
    void ShowSkillCancel(bool on);
    // The local hero's aim markers off (a forced stick reset).
    void HideAimMarkers();

    // ---- face and chat
    void ClickEventOpenFace(engine::GameObject* clicked);
    void ClickEventOpenChat(engine::GameObject* clicked);
    // "team|name|icon|text": shown when the team is the local hero's; anything else is ignored.
    void AddChatMsg(const std::string& msg);
    engine::GameObject* GetOneChatItem();
    void RecycleChatItem(engine::GameObject* item);

    // ---- banner and routines
    void SetWarningPanelText(int textType, float warningTime);
    // The banner's text for a type: 2 the boss, 1 the language text 101002; else empty.
    static std::string WarningText(int textType);
    // Milliseconds a warning of that many seconds stays: rounded up.
    static int WarningMilliseconds(float warningTime);
    // Insets the root to a centred 2:1 area on a canvas wider than that.
    void FitWideScreen();
    engine::Routine OpenChatPanel();
    engine::Routine FaceBtnCD();
    engine::Routine IE_GuidePart();
    void StartGuide();

protected:
    void Awake() override;
    void OnDestroy() override;
    void BindControls(engine::ViewBinder& binder) override;

private:
    void UnhookSkillInput();

    static inline PlayerButtonEventReg* instance = nullptr;
    static inline engine::Ref<engine::Object> boundHero;
    engine::Ref<engine::Object> skillInput;  // the SkillEventComponent on the stick
    bool cancelEntriesAdded = false;
    bool faceClickSet = false;
};

// Registers the battle controls' components (the HUD, its sticks and the chat bubble).
void RegisterBattleControls();

}  // namespace hud
