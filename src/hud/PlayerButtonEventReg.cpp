/*
 * Ties the battle controls to one hero at a time. Awake publishes the shared instance and fits the
 * layout; Init then stores the hero, puts its movement handlers on the stick and adds a skill
 * input after them, so one drag both walks and aims. Cooldown, reset and silence calls walk the
 * list of skill button widgets and skip entries whose object is gone. Chat messages pass bubbles
 * between a list of those on show and a pool of hidden ones, and the fade tweens bring them back
 * to the pool.
 */
#include "hud/PlayerButtonEventReg.h"
#include "battle/BattleProfile.h"
#include "battle/MyGameManager.h"
#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "core/timers/TimerSystem.h"
#include "core/util/Check.h"
#include "core/util/CommonFunction.h"
#include "data/tables/RefTables.h"
#include "data/tables/SkillInfoTables.h"
#include "hud/ChatInGameItemMono.h"
#include "hud/Joystick.h"
#include "skills/casting/SkillClockSystem.h"
#include "skills/casting/SkillComponentBase.h"
#include "skills/casting/SkillEntity.h"
#include "skills/casting/SkillEventComponent.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hud {

namespace {

// Gives null both for a null object and for one whose transform is not a rectangle, so callers
// need a single check.
engine::RectTransform* RectOf(engine::GameObject* go) {
    return go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr;
}

void SetShown(const engine::Ref<engine::GameObject>& ref, bool on) {
    if (engine::GameObject* go = ref.Get()) go->SetActive(on);
}

// Reads the object's own flag, not its parents', so a panel toggle works the same while the whole
// HUD is hidden.
bool IsShown(const engine::Ref<engine::GameObject>& ref) {
    engine::GameObject* go = ref.Get();
    return go && go->activeSelf();
}

// Accepts an optional sign and one to nine digits. The cap keeps the value within 999999999, so
// std::stoi on an accepted text cannot overflow an int. "-12" passes; "", "+", "1a" and
// "1234567890" do not.
bool IsWholeNumber(const std::string& text) {
    if (text.empty()) return false;
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size() || text.size() - i > 9) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

std::string OneDecimal(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(value));
    return buf;
}

// Empty fields are kept, so the result has one part more than the text has bars: "a||b" gives "a",
// "", "b", and an empty text gives one empty part.
std::vector<std::string> SplitBars(const std::string& msg) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = msg.find('|', start);
        parts.push_back(msg.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return parts;
}

// A widget's rune skill id through its skill input; "" when it has none.
std::string WidgetRuneSkillId(engine::GameObject& widget) {
    auto* input = widget.GetComponentInChildren<skills::SkillEventComponent>(true);
    skills::SkillEntity* entity = input ? input->RuneSkill_() : nullptr;
    return entity ? entity->RuneSkillId() : std::string();
}

void SilenceWidget(engine::GameObject& widget, bool isSilence) {
    // Only direct children are searched, and the name is matched letter for letter, so it must
    // stay spelled as the layout has it.
    for (engine::Transform* child : widget.transform().children())
        if (child->gameObject().name() == "slienceShow_Trans") child->gameObject().SetActive(isSilence);
    // A widget with a stick is silenced through the stick; its button is looked for only when
    // there is no stick.
    if (auto* stick = widget.GetComponentInChildren<TOLV_JoyStick>(true))
        stick->SetSlient(isSilence);
    else if (auto* button = widget.GetComponentInChildren<engine::Button>(true))
        button->SetInteractable(!isSilence);
}

}  // namespace

// ---- creation and binding

void RegisterBattleControls() {
    engine::ComponentRegistry::Register<PlayerButtonEventReg>(PlayerButtonEventReg::kTypeName);
    engine::ComponentRegistry::Register<TOLV_JoyStick>(TOLV_JoyStick::kTypeName);
    engine::ComponentRegistry::Register<Joystick>(Joystick::kTypeName);
    engine::ComponentRegistry::Register<ChatInGameItemMono>(ChatInGameItemMono::kTypeName);
}

// The hero is held as a plain engine object and cast back here. The result is null before the
// first Init and once the hero is gone, so callers must test it.
characters::PlayerCtrl* PlayerButtonEventReg::myPlayerCtrl() {
    return dynamic_cast<characters::PlayerCtrl*>(boundHero.Get());
}

void PlayerButtonEventReg::BindControls(engine::ViewBinder& binder) {
    binder.Bind("UIObj", UIObj);
    binder.Bind("WarningPanel", WarningPanel);
    binder.Bind("JoyStick", playerMoveJS);
    binder.Bind("SkillCancel", skillCancel_T);
    binder.Bind("Btn_OpenFace", Btn_OpenFace);
    binder.Bind("Panel_Face", Panel_Face);
    binder.Bind("FaceCD_Root", FaceCD_Root);
    binder.Bind("FaceCD_Image", FaceCD_Image);
    binder.Bind("FaceCD_Text", FaceCD_Text);
    binder.Bind("Btn_OpenChat", Btn_OpenChat);
    binder.Bind("Panel_Chat", Panel_Chat);
    binder.Bind("Panel_ChatShow", Panel_ChatShow);
    binder.Bind("ChatShowItem", Obj_ChatShowItem);
    // Cleared first so that binding again does not append a second pair. The order of the names
    // fixes the indexes AddChatMsg uses: ChatPos0 becomes slot 0 and ChatPos1 slot 1.
    chatShowPosList.clear();
    for (const char* slot : {"ChatPos0", "ChatPos1"}) {
        engine::GameObject* go = binder.Object(slot);
        chatShowPosList.emplace_back(go);
    }
}

void PlayerButtonEventReg::Awake() {
    LayoutView::Awake();
    instance = this;
    FitWideScreen();
    // In the endless room type the raycaster above the HUD is switched on here; in other rooms its
    // state is left as it is.
    if (battle::BattleProfile::RoomType() == kRoomEndless)
        if (auto* caster = gameObject().GetComponentInParent<engine::GraphicRaycaster>(true))
            caster->SetEnabled(true);
    if (engine::GameObject* item = Obj_ChatShowItem.Get()) item->SetActive(false);
}

void PlayerButtonEventReg::OnDestroy() {
    // The skill input sits on the hero's object, not on the HUD's, so it would outlive the HUD if
    // it were not removed here.
    UnhookSkillInput();
    // Cleared only while it still points here: if a newer HUD woke before this one was destroyed,
    // its registration must stay.
    if (instance == this) instance = nullptr;
}

void PlayerButtonEventReg::FitWideScreen() {
    engine::RectTransform* root = RectOf(UIObj.Get());
    auto* canvas = root ? dynamic_cast<engine::RectTransform*>(root->parent()) : nullptr;
    if (!canvas) return;
    const engine::Vec2 size = canvas->rect().size();
    // The height test comes first because it guards the division.
    if (size.y <= 0.0f || size.x / size.y <= 2.0f) return;
    // Half of the width beyond 2:1 goes to each side. On a 2400 by 1080 canvas this is (2400 -
    // 2160) / 2 = 120, so the left offset becomes 120 and the right one -120. The vertical offsets
    // are kept. These act as margins only while the root is anchored to both sides of its parent.
    const float inset = (size.x - 2.0f * size.y) / 2.0f;
    root->SetOffsetMin(engine::Vec2(inset, root->offsetMin().y));
    root->SetOffsetMax(engine::Vec2(-inset, root->offsetMax().y));
}

// Can run again for another hero: handlers are taken off before they are added, and the trigger
// entries are added once. The hero must be stored before InitSkillButtonByRune, which reads it
// back through myPlayerCtrl.
void PlayerButtonEventReg::Init(characters::PlayerCtrl* playerCtrl) {
    if (!core::Check(playerCtrl != nullptr, "PlayerButtonEventReg.Init", "no hero to bind")) return;
    if (battle::BattleProfile::GuideLevel() <= 1)
        if (PassiveUI* passive = PassivePanel.Get())
            if (engine::GameObject* root = passive->Root.Get()) root->SetActive(false);
    boundHero = playerCtrl;
    if (auto* notify = playerCtrl->Notify()) {
        // Released before it is added, so a repeated Init on the same hero leaves one handler and
        // a cooldown cut is not applied twice.
        notify->release(core::FightMsg::RefreshCd, core::Bind(this, &PlayerButtonEventReg::RefreshUICd));
        notify->add(core::FightMsg::RefreshCd, core::Bind(this, &PlayerButtonEventReg::RefreshUICd));
    }
    if (TOLV_JoyStick* stick = playerMoveJS.Get()) {
        UnhookSkillInput();
        // Clearing the events drops the handlers of a hero bound earlier, which would otherwise
        // keep walking with this stick. The new hero's movement handlers go on now, ahead of the
        // skill input's, which InitSkillButtonByRune appends.
        stick->onMoveStart.Clear();
        stick->onTouchEnd.Clear();
        stick->onMove.Clear();
        stick->onTouchStart.Clear();
        stick->OnUpdate.Clear();
        stick->onMoveStart += core::Bind(playerCtrl, &characters::PlayerCtrl::JoyStickMoveStart);
        stick->onTouchEnd += core::Bind(playerCtrl, &characters::PlayerCtrl::JoyStickMoveEnd);
        stick->onMove += core::Bind(playerCtrl, &characters::PlayerCtrl::JoyStickControlMove);
        stick->_isVessaAxis = true;
    }
    // Stays empty when the hero has no skill component. The call below is still made then, because
    // it also removes the widgets and the skill input of the previous binding.
    std::vector<skills::SkillEntity*> skills;
    if (skills::SkillComponentBase* component = playerCtrl->SkillComponent())
        skills = component->ActiveSkills();
    InitSkillButtonByRune(skills);
    if (engine::GameObject* area = skillCancel_T.Get()) {
        // Trigger entries add up, so without this flag a second Init would raise setSkillCancel
        // twice for each enter and exit.
        if (!cancelEntriesAdded) {
            engine::EventTrigger* trigger = area->GetComponent<engine::EventTrigger>();
            if (!trigger) trigger = area->AddComponent<engine::EventTrigger>();
            trigger->AddEntry(engine::EventTriggerType::PointerEnter,
                              [this](engine::BaseEventData& e) { SkillCancelPointEnter(e); });
            trigger->AddEntry(engine::EventTriggerType::PointerExit,
                              [this](engine::BaseEventData& e) { SkillCancelPointExit(e); });
            cancelEntriesAdded = true;
        }
        // Starts hidden; ShowSkillCancel brings it up.
        area->SetActive(false);
    }
    if (engine::GameObject* face = Btn_OpenFace.Get()) {
        face->SetActive(false);
        if (auto* button = face->GetComponent<engine::Button>())
            button->onClick.SetListener([this] { ClickEventOpenFace(Btn_OpenFace.Get()); });
    }
    if (PassiveUI* passive = PassivePanel.Get()) passive->Init(playerCtrl);
    SetShown(Btn_OpenChat, false);
    if (PassiveUI* passive = PassivePanel.Get()) passive->Init(playerCtrl);
}

// Takes the skill input off the stick and destroys it. Does nothing when there is none or when it
// went away with its hero, so it can be called repeatedly.
void PlayerButtonEventReg::UnhookSkillInput() {
    auto* input = dynamic_cast<skills::SkillEventComponent*>(skillInput.Get());
    // Forgotten before the early return, so SkillInput() gives null from here on whichever way the
    // method ends.
    skillInput = nullptr;
    if (!input) return;
    if (TOLV_JoyStick* stick = playerMoveJS.Get()) {
        // Each removal must name the same object and method as the matching addition in
        // InitSkillButtonByRune. A handler added there and not removed here would leave the stick
        // calling a destroyed component.
        stick->onTouchStart -= core::Bind(input, &skills::SkillEventComponent::TouchStartDirectionAimByRune);
        stick->onMove -= core::Bind(input, &skills::SkillEventComponent::InDirectionAimByRune);
        stick->onTouchEnd -= core::Bind(input, &skills::SkillEventComponent::TouchEndDirectionAimByRune);
        stick->OnUpdate -= core::Bind(input, &skills::SkillEventComponent::OnUpdate);
    }
    input->joyStick = nullptr;
    engine::Destroy(input);
}

skills::SkillEventComponent* PlayerButtonEventReg::SkillInput() const {
    return dynamic_cast<skills::SkillEventComponent*>(skillInput.Get());
}

void PlayerButtonEventReg::InitSkillButtonByRune(const std::vector<skills::SkillEntity*>& skills) {
    // Old widgets go first, even if no new skill can be bound, so nothing of the previous skill
    // set stays on screen.
    for (const auto& widget : allSkillButtonJoystick)
        if (engine::GameObject* go = widget.Get()) engine::Destroy(go);
    allSkillButtonJoystick.clear();
    SkillButtonPosIndex = 0;
    // One skill input on the stick at a time: the mech suit binds its own skills without Init.
    UnhookSkillInput();
    // Only the first skill is used. When it is absent or has no rune data, the stick is left with
    // movement alone and SkillButtonPosIndex stays 0.
    if (skills.empty() || !skills.front() || !skills.front()->RuneskillData()) return;
    characters::PlayerCtrl* hero = myPlayerCtrl();
    TOLV_JoyStick* stick = playerMoveJS.Get();
    if (!core::Check(hero && stick, "PlayerButtonEventReg.InitSkillButtonByRune", "no bound hero or stick"))
        return;
    auto* input = hero->gameObject().AddComponent<skills::SkillEventComponent>();
    // The skill and the stick are set before the handlers are hooked up, so the first touch finds
    // the input complete.
    input->SetRuneSkill(skills.front());
    input->joyStick = stick;
    stick->onTouchStart += core::Bind(input, &skills::SkillEventComponent::TouchStartDirectionAimByRune);
    stick->onMove += core::Bind(input, &skills::SkillEventComponent::InDirectionAimByRune);
    stick->onTouchEnd += core::Bind(input, &skills::SkillEventComponent::TouchEndDirectionAimByRune);
    stick->OnUpdate += core::Bind(input, &skills::SkillEventComponent::OnUpdate);
    skillInput = input;
    SkillButtonPosIndex = 1;
}

// ---- skill buttons, cancel area, silence

void PlayerButtonEventReg::RefreshUICd(const std::string& scope, const float& increaseCd) {
    // The scope picks the widgets by rune skill id. With widgets A, B and one without an id, and A
    // in use, "cur" reaches A, "other" reaches B and "all" reaches the three of them. Any other
    // scope is ignored.
    const bool all = scope == "all", cur = scope == "cur", other = scope == "other";
    if (!all && !cur && !other) return;
    characters::PlayerCtrl* hero = characters::PlayerCtrl::LocalPlayerInstance();
    skills::SkillComponentBase* component = hero ? hero->SkillComponent() : nullptr;
    // Empty when there is no local hero or skill component; "cur" then matches nothing and "other"
    // matches every widget that has an id.
    const std::string current = component ? component->CurUseSkillId() : std::string();
    for (const auto& ref : allSkillButtonJoystick) {
        engine::GameObject* widget = ref.Get();
        auto* clock = widget ? widget->GetComponentInChildren<skills::SkillClockSystem>(true) : nullptr;
        if (!clock) continue;
        if (!all) {
            const std::string widgetId = WidgetRuneSkillId(*widget);
            // A widget without an id is passed over first, as its empty id would equal an empty
            // current skill.
            if (widgetId.empty() || (cur && widgetId != current) || (other && widgetId == current)) continue;
        }
        clock->DecreaseCDTime(increaseCd);
    }
}

void PlayerButtonEventReg::SkillCancelPointEnter(engine::BaseEventData& /*eventData*/) {
    // The flag is set before the event is raised, so a listener that reads it sees the new state.
    inSkillCancel = true;
    setSkillCancel(true);
}

void PlayerButtonEventReg::SkillCancelPointExit(engine::BaseEventData& /*eventData*/) {
    inSkillCancel = false;
    setSkillCancel(false);
}

void PlayerButtonEventReg::ShowSkillCancel(bool on) {
    SetShown(skillCancel_T, on);
}

void PlayerButtonEventReg::HideAimMarkers() {
    // The hero's aim-at-target marker and circle-aim root are part of its aim indicators,
    // which hide themselves with the skill input's 108; nothing more to switch here.
}

void PlayerButtonEventReg::ResetAllSkillCDTime() {
    for (const auto& ref : allSkillButtonJoystick) {
        engine::GameObject* widget = ref.Get();
        auto* clock = widget ? widget->GetComponentInChildren<skills::SkillClockSystem>(true) : nullptr;
        if (!clock) continue;
        auto* input = widget->GetComponentInChildren<skills::SkillEventComponent>(true);
        // A widget whose skill cannot be told keeps its cooldown too, since it cannot be ruled out
        // as the excepted one.
        if (!input || !input->skillInfo || input->skillInfo->skillId == kNoResetSkill) continue;
        clock->ReSetClick();
    }
}

void PlayerButtonEventReg::SilenceAllSkill(bool isSilence, int ignoreSkillID) {
    // Recorded before the checks below, so RuneSkillSilenced() answers correctly even when there
    // are no widgets to change or the bound hero has a different owner from the local one.
    inSilence = isSilence;
    characters::PlayerCtrl* hero = myPlayerCtrl();
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    if (!hero || !local || hero->OwnerID() != local->OwnerID()) return;
    for (const auto& ref : allSkillButtonJoystick) {
        engine::GameObject* widget = ref.Get();
        if (!widget) continue;
        auto* input = widget->GetComponentInChildren<skills::SkillEventComponent>(true);
        // The excepted widget is skipped, not restored: it keeps the state it had. Lifting the
        // silence with an exception therefore leaves that widget silenced if it was so before.
        if (input && input->skillInfo && input->skillInfo->skillId == ignoreSkillID) continue;
        SilenceWidget(*widget, isSilence);
    }
}

void PlayerButtonEventReg::SilenceAllRuneSkill(bool isSilence, const std::string& ignoreSkillID) {
    // Works as SilenceAllSkill does, but tells the widgets apart by rune skill id.
    inSilence = isSilence;
    characters::PlayerCtrl* hero = myPlayerCtrl();
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    if (!hero || !local || hero->OwnerID() != local->OwnerID()) return;
    // An empty ignoreSkillID spares no widget. It needs its own test because a widget without a
    // rune skill also has an empty id and would otherwise count as the excepted one.
    for (const auto& ref : allSkillButtonJoystick)
        if (engine::GameObject* widget = ref.Get())
            if (ignoreSkillID.empty() || WidgetRuneSkillId(*widget) != ignoreSkillID)
                SilenceWidget(*widget, isSilence);
}

// ---- face and chat

void PlayerButtonEventReg::ClickEventOpenFace(engine::GameObject* /*clicked*/) {
    // The face and chat panels are never left open together by a click: each handler toggles its
    // own panel and closes the other.
    SetShown(Panel_Face, !IsShown(Panel_Face));
    if (IsShown(Panel_Chat)) SetShown(Panel_Chat, false);
}

void PlayerButtonEventReg::ClickEventOpenChat(engine::GameObject* /*clicked*/) {
    SetShown(Panel_Chat, !IsShown(Panel_Chat));
    if (IsShown(Panel_Face)) SetShown(Panel_Face, false);
}

// Reuses the bubble that has been hidden longest and drops pool entries whose object is gone. A
// pooled bubble comes back still hidden, with its old text, scale and alpha, so the caller must
// set these. Null when the pool is empty and the template or its parent is missing.
engine::GameObject* PlayerButtonEventReg::GetOneChatItem() {
    while (!chatItemPool.empty()) {
        engine::GameObject* pooled = chatItemPool.front().Get();
        chatItemPool.pop_front();
        if (pooled) return pooled;
    }
    engine::GameObject* tpl = Obj_ChatShowItem.Get();
    engine::GameObject* area = Panel_ChatShow.Get();
    if (!tpl || !area) return nullptr;
    return engine::Instantiate(*tpl, &area->transform());
}

// Call it once per showing: a second call would put the bubble in the pool twice and let two
// messages share it.
void PlayerButtonEventReg::RecycleChatItem(engine::GameObject* item) {
    if (!item) return;
    item->SetActive(false);
    chatItemPool.emplace_back(item);
}

// Makes room, then shows the new bubble. With A and B on show, a third message fades A out, moves
// B to slot 1 and puts C in slot 0. Fields after the fourth are not used, so a text is cut at its
// first bar.
void PlayerButtonEventReg::AddChatMsg(const std::string& msg) {
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    if (!local || !local->ppData()) return;
    const std::vector<std::string> parts = SplitBars(msg);
    // The number check must come before std::stoi, which throws on text that is not a number.
    if (parts.size() < 4 || !IsWholeNumber(parts[0])) return;
    if (std::stoi(parts[0]) != local->ppData()->TeamID) return;
    // The tweens can finish after the HUD is destroyed, so their callback goes through this
    // reference instead of a bare this.
    engine::Ref<PlayerButtonEventReg> self(this);
    auto recycle = [self](engine::Ref<engine::GameObject> item) {
        if (PlayerButtonEventReg* hudReg = self.Get()) hudReg->RecycleChatItem(item.Get());
    };
    auto slot = [this](size_t i) -> engine::Transform* {
        engine::GameObject* go = i < chatShowPosList.size() ? chatShowPosList[i].Get() : nullptr;
        return go ? &go->transform() : nullptr;
    };
    if (chatItemList.size() >= 2) {
        engine::Ref<engine::GameObject> oldest = chatItemList.front();
        chatItemList.pop_front();
        if (engine::GameObject* go = oldest.Get(); go && go->activeSelf()) {
            auto* view = go->GetComponent<ChatInGameItemMono>();
            engine::CanvasGroup* group = view ? view->canvasGroup.Get() : nullptr;
            // Full alpha means the bubble is still waiting for its own fade. That tween is stopped
            // and a fade starts at once. A bubble already fading is left alone, because its
            // running tween recycles it.
            if (view && group && group->alpha() >= 1.0f) {
                view->tweener.Kill();
                view->tweener = engine::Tweens::Fade(*group, 0.0f, kBubbleFade);
                view->tweener.OnComplete([recycle, oldest] { recycle(oldest); });
            }
        }
    }
    // At most one older bubble is left here. If it is still visible, it makes way for the new one
    // by sliding to slot 1.
    if (chatItemList.size() == 1) {
        engine::GameObject* middle = chatItemList.front().Get();
        if (middle && middle->activeSelf()) {
            if (engine::Transform* to = slot(1))
                engine::Tweens::Move(middle->transform(), to->position(), kBubbleFade);
        } else {
            // A hidden bubble has finished its fade and is already in the pool. It must leave the
            // list before GetOneChatItem runs, or the same object could be listed twice.
            chatItemList.pop_front();
        }
    }
    engine::GameObject* item = GetOneChatItem();
    if (!item) return;
    if (engine::GameObject* area = Panel_ChatShow.Get())
        item->transform().SetParent(&area->transform(), false);
    // Starts at half size; the scale tween below brings it to full size with a slight overshoot.
    item->transform().SetLocalScale(engine::Vec3(0.5f));
    item->SetActive(true);
    auto* view = item->GetComponent<ChatInGameItemMono>();
    if (view) {
        view->Fill(parts[1], parts[2], parts[3]);
        // A reused bubble ended its last fade at alpha 0. The test for a waiting bubble above also
        // relies on this reset to 1.
        if (engine::CanvasGroup* group = view->canvasGroup.Get()) group->SetAlpha(1.0f);
    }
    engine::Tweens::Scale(item->transform(), 1.0f, kBubbleFade).SetEase(engine::Ease::OutBack);
    if (engine::Transform* at = slot(0)) item->transform().SetPosition(at->position());
    engine::Ref<engine::GameObject> itemRef(item);
    if (view)
        if (engine::CanvasGroup* group = view->canvasGroup.Get()) {
            // The fade waits for showTime, so an undisturbed bubble is recycled showTime plus
            // kBubbleFade seconds after it appears. The tween is kept in the view so that a later
            // message can stop it.
            view->tweener = engine::Tweens::Fade(*group, 0.0f, kBubbleFade).SetDelay(view->showTime);
            view->tweener.OnComplete([recycle, itemRef] { recycle(itemRef); });
        }
    chatItemList.push_back(itemRef);
}

// ---- banner

std::string PlayerButtonEventReg::WarningText(int textType) {
    std::string phrase;
    if (textType == 2)
        phrase = "BOSS降临！";
    else if (textType == 1)
        phrase = data::RefLanguageList::Instance().GetNewLanguage(kWarningText) + "！";
    else
        return {};
    std::string text;
    // Ten copies with nine gaps: the spaces go before each copy but the first, so the line has
    // none at its ends.
    for (int i = 0; i < 10; ++i) {
        if (i > 0) text += "     ";
        text += phrase;
    }
    return text;
}

// A started millisecond counts as a whole one: 1.5 gives 1500, 0.0004 gives 1 and 0 gives 0.
int PlayerButtonEventReg::WarningMilliseconds(float warningTime) {
    // In double precision, so the float's own rounding does not add a millisecond.
    return static_cast<int>(std::ceil(static_cast<double>(warningTime) * 1000.0));
}

void PlayerButtonEventReg::SetWarningPanelText(int textType, float warningTime) {
    const std::string text = WarningText(textType);
    if (!battle::MyGameManager::Instance()) return;
    engine::GameObject* panel = WarningPanel.Get();
    if (!panel) return;
    if (auto* label = panel->GetComponentInChildren<engine::Text>(true)) label->SetText(text);
    panel->SetActive(true);
    if (core::TimerSystem* timers = core::TimerSystem::Inst()) {
        // The callback holds the banner and not the HUD, so it does not depend on the HUD being
        // alive. It does nothing once the game manager or the banner is gone.
        engine::Ref<engine::GameObject> banner(panel);
        timers->AddTimer(WarningMilliseconds(warningTime), [banner] {
            if (!battle::MyGameManager::Instance()) return;
            if (engine::GameObject* go = banner.Get()) go->SetActive(false);
        });
    }
}

// ---- routines

engine::Routine PlayerButtonEventReg::OpenChatPanel() {
    SetShown(Panel_ChatShow, true);
    co_await engine::WaitForSeconds{3.0f};
    SetShown(Panel_ChatShow, false);
}

engine::Routine PlayerButtonEventReg::FaceBtnCD() {
    SetShown(FaceCD_Root, true);
    // The length is copied at the start, so changing ChatCD_Time affects the next cooldown and not
    // the running one.
    const float full = static_cast<float>(ChatCD_Time);
    float counter = full;
    for (;;) {
        co_await engine::WaitForEndOfFrame{};
        // Tested after the wait, so the final "0.0" stays up for a frame before the root is
        // hidden. A length of 0 ends at the first frame.
        if (counter <= 0.0f) break;
        // Held at 0 so that a long frame cannot show a negative time. With a length of 3, a frame
        // of 0.5 seconds leaves 2.5 and a fill of about 0.83.
        counter = std::max(counter - engine::Time::deltaTime(), 0.0f);
        if (engine::Text* text = FaceCD_Text.Get()) text->SetText(OneDecimal(counter));
        if (engine::Image* fill = FaceCD_Image.Get())
            fill->SetFillAmount(full > 0.0f ? counter / full : 0.0f);
    }
    SetShown(FaceCD_Root, false);
}

// Waits a second, counts 3, 2, 1 at one second each and hides the label about four seconds after
// the start. Ends early when there is no game manager or label after the first wait.
engine::Routine PlayerButtonEventReg::IE_GuidePart() {
    co_await engine::WaitForSeconds{1.0f};
    battle::MyGameManager* mgr = battle::MyGameManager::Instance();
    engine::GameObject* label = mgr ? mgr->countDownText.Get() : nullptr;
    if (!label) co_return;
    // The label can be destroyed during the waits, so it is looked up again through this reference
    // after each one.
    engine::Ref<engine::GameObject> labelRef(label);
    label->SetActive(true);
    for (int i = 3; i >= 1; --i) {
        if (engine::GameObject* go = labelRef.Get())
            if (auto* text = go->GetComponent<engine::Text>()) text->SetText(std::to_string(i));
        co_await engine::WaitForSeconds{1.0f};
    }
    if (engine::GameObject* go = labelRef.Get()) go->SetActive(false);
}

void PlayerButtonEventReg::StartGuide() {
    StartCoroutine(IE_GuidePart());
}

}  // namespace hud
