// Contents: the bar controls; HpItem (binding, Init, the ring, RefreshPos, face, stars,
// clearing); HpUIRoot (layout, Get and Delete, arrows, leader, edge geometry); registration.

#include "hud/HpUIRoot.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "battle/pools/GamePool.h"
#include "characters/CharacterBaseCtrl.h"
#include "characters/PlayerCtrl.h"
#include "core/events/FightMsg.h"
#include "core/util/CommonFunction.h"
#include "data/platform/Android2Vessa.h"
#include "data/profile/GameDataManager.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRegistry.h"
#include "hud/ArrowSystem.h"
#include "hud/BattleUIAdapt.h"
#include "hud/CameraTools.h"
#include "hud/DeathPanel.h"
#include "hud/FollowTarget.h"
#include "hud/FxDuration.h"
#include "hud/PlayerUIMono.h"
#include "hud/PlayerButtonEventReg.h"
#include "hud/SheepLogic.h"
#include "skills/events/WeaponPool.h"

namespace hud {

namespace {

// Where a new bar waits until its first refresh: far above the screen.
const engine::Vec3 kOffScreen{0.0f, 3000.0f, 0.0f};
// The pool type of the leader's highlight effect.
constexpr int kLeaderFxPool = 62;

// Moves a node so that its pivot lands on a point given in its own space.
void MovePivotBy(engine::Transform& t, const engine::Vec2& local) {
    // The offset is scaled, then turned, because localPosition is measured in the parent's space.
    // For an unturned node of scale 2, a local point (10, 5) moves it by (20, 10).
    t.SetLocalPosition(t.localPosition() + t.localRotation() * (t.localScale() * engine::Vec3(local, 0.0f)));
}

}  // namespace

// ---- bar controls

BarLabel& BarLabel::operator=(std::string_view value) {
    // A write goes to the bound text when there is one and to loose otherwise. str() chooses the
    // same way, so a bar without controls still reads back what was set.
    if (engine::Text* text = bound.Get())
        text->SetText(std::string(value));
    else
        loose.assign(value);
    return *this;
}

const std::string& BarLabel::str() const {
    if (engine::Text* text = bound.Get()) return text->text();
    return loose;
}

void BarLabel::Bind(engine::Text* text) {
    bound = text;
    if (!text) return;
    // With rich text off, markup typed into a name is shown as plain characters.
    text->SetSupportRichText(false);
    // A value set before binding is carried over to the control. An empty one is not, so the text
    // already in the template stays.
    if (!loose.empty()) text->SetText(std::move(loose));
    loose.clear();
}

std::ostream& operator<<(std::ostream& out, const BarLabel& label) {
    return out << '"' << label.str() << '"';
}

BarColor& BarColor::operator=(const engine::Color& value) {
    if (engine::Graphic* g = bound.Get())
        g->SetColor(value);
    else
        loose = value;
    return *this;
}

engine::Color BarColor::value() const {
    if (engine::Graphic* g = bound.Get()) return g->color();
    return loose;
}

// Unlike BarLabel::Bind, this does not carry the loose value over: once bound, the graphic's own
// colour is what value() returns.
void BarColor::Bind(engine::Graphic* graphic) {
    bound = graphic;
}

BarFill& BarFill::operator=(float value) {
    if (engine::Image* image = bound.Get())
        image->SetFillAmount(value);
    else
        loose = std::clamp(value, 0.0f, 1.0f);
    return *this;
}

float BarFill::value() const {
    if (engine::Image* image = bound.Get()) return image->fillAmount();
    return loose;
}

void BarFill::Bind(engine::Image* image) {
    bound = image;
}

// Bound, the name goes through SetIcon and str() reads the sprite name back from the image;
// unbound, the bare name is kept.
BarSprite& BarSprite::operator=(std::string_view name) {
    if (engine::Image* image = bound.Get())
        core::CommonFunction::SetIcon(image, name);
    else
        loose.assign(name);
    return *this;
}

std::string BarSprite::str() const {
    if (engine::Image* image = bound.Get()) return image->spriteName();
    return loose;
}

void BarSprite::Bind(engine::Image* image) {
    bound = image;
}

std::ostream& operator<<(std::ostream& out, const BarSprite& sprite) {
    return out << '"' << sprite.str() << '"';
}

// ---- HpItem

HpItem::HpItem() = default;
HpItem::~HpItem() = default;

void HpItem::Awake() {
    // A bar copied from the template binds here; one made bare (no controls below it) keeps
    // its values in the control slots. Binding twice would lose the text block, which the
    // root moves out from under the bar.
    if (!IsBound() && transform().childCount() > 0) Rebind();
}

// HpUIRoot::Get calls this on each bar it makes, so the controls are in place before it uses
// Texts. After an Awake that has already bound the bar it does nothing.
void HpItem::EnsureBound() {
    if (!IsBound()) Rebind();
}

void HpItem::BindControls(engine::ViewBinder& binder) {
    engine::Text* name = binder.Control<engine::Text>("NameText");
    // One text control backs two slots: the label writes its string and NameColor its colour.
    NameText.Bind(name);
    NameColor.Bind(name);
    HpText.Bind(binder.Control<engine::Text>("HpText"));
    // Hp has to be bound before the three slots below, which take their image from it. Fill,
    // sprite and colour all act on this one image.
    binder.Bind("Hp", Hp);
    HpFill.Bind(Hp.Get());
    HpSprite.Bind(Hp.Get());
    HpColor.Bind(Hp.Get());
    binder.Bind("Exp", Exp);
    binder.Bind("Flag", Flag);
    binder.Bind("Cd", Cd);
    binder.Bind("DamageText", DamageText);
    binder.Bind("PlayerStateText", PlayerStateText);
    binder.Bind("ChatText", ChatText);
    for (engine::Text* t : {DamageText.Get(), PlayerStateText.Get(), ChatText.Get()})
        if (t) t->SetSupportRichText(false);
    binder.Bind("Texts", Texts);
    binder.Bind("UseSkillFail", UseSkillFail);
    binder.Bind("CdOk", CdOk);
    // Emptied first so that another bind does not append the same badges twice. SetStars relies on
    // index 0 being the badge for one star.
    Levels.clear();
    if (engine::GameObject* levels = binder.Object("Levels"))
        for (engine::GameObject* badge : levels->ChildObjects()) Levels.emplace_back(badge);
}

void HpItem::Start() {
    if (!_rectTrans) _rectTrans = dynamic_cast<engine::RectTransform*>(&transform());
    if (engine::Canvas* canvas = engine::Canvas::Of(gameObject()))
        _2dCamera = canvas->rootCanvas()->GetComponent<engine::Camera>();
}

void HpItem::Init(characters::CharacterBaseCtrl* pc, float moveSkillCdTime) {
    // Has to run while _ctrl still holds the previous character. Unlisten compares the two, and
    // after the assignment below the old listener would no longer be released.
    Unlisten();
    _ctrl = pc;
    Active(true);
    if (pc) core::CommonFunction::SetIcon(Flag.Get(), pc->ppData()->Country);
    // The clock starts at its end, so the move skill counts as ready and the ring is full from the
    // first refresh.
    _cdClockTime = _moveSkillCd = moveSkillCdTime;
    // The cooldown ring and the failure mark are shown for the local player's bar alone; other
    // bars have them switched off.
    const bool local = pc && pc == characters::PlayerCtrl::LocalPlayerInstance();
    core::CommonFunction::SetObjActive(Cd ? &Cd->gameObject() : nullptr, local);
    core::CommonFunction::SetObjActive(UseSkillFail.Get(), local);
    if (pc && pc->Notify()) {
        pc->Notify()->add(core::FightMsg::UseMoveSkill, core::Bind(this, &HpItem::MoveSkillCD));
        listenedTo = pc;
    }
}

void HpItem::Unlisten() {
    // The listener lives in the character's table: gone with the character, or replaced with
    // its table when the character wires itself again.
    if (listenedTo && _ctrl.Get() == listenedTo && listenedTo->Notify())
        listenedTo->Notify()->release(core::FightMsg::UseMoveSkill, core::Bind(this, &HpItem::MoveSkillCD));
    listenedTo = nullptr;
}

void HpItem::Active(bool active) {
    engine::GameObject& go = gameObject();
    if (go.activeSelf() == active) return;
    go.SetActive(active);
    // The text block usually hangs under the root's text layer and not under the bar, so it does
    // not follow the bar's state by itself and is switched here.
    if (engine::GameObject* texts = Texts.Get()) texts->SetActive(active);
}

bool HpItem::IsActive() const {
    return gameObject().activeSelf();
}

// A successful use sets the clock back to zero and RefreshPos counts it up again. A failed one
// leaves the clock alone and plays the failure animation.
void HpItem::MoveSkillCD(bool success) {
    if (success)
        _cdClockTime = 0.0f;
    else
        ShowCdFx(false);
}

// True shows the ready mark and plays the animation on its first child. False hides that mark and
// plays the failure animation instead, so the two never start together.
void HpItem::ShowCdFx(bool active) {
    engine::GameObject* ok = CdOk.Get();
    core::CommonFunction::SetObjActive(ok, active);
    if (active) {
        if (ok && ok->transform().childCount() > 0)
            if (auto* ani = ok->transform().GetChild(0)->gameObject().GetComponent<engine::Animator>())
                ani->Play("Cd1_ani 1");
    } else if (engine::GameObject* fail = UseSkillFail.Get()) {
        if (auto* ani = fail->GetComponent<engine::Animator>()) ani->Play("Cd1_ani", 0, 0.0f);
    }
}

// Moves the bar and its text block over a world position for one frame. It also ends the bar's
// display on death and advances the cooldown, so the ring runs only as often as this is called.
void HpItem::RefreshPos(const engine::Vec3& pos) {
    characters::CharacterBaseCtrl* c = _ctrl.Get();
    // An empty health fill hides the bar just as a dead or vanished character does. This method
    // does not show it again; Init does. The clock is put at its end so that no half-run cooldown
    // is left over.
    if (HpFill.value() <= 0.0f || !c || c->HasDead()) {
        Active(false);
        _cdClockTime = _moveSkillCd;
        return;
    }
    if (c == characters::PlayerCtrl::LocalPlayerInstance()) {
        // With a cooldown of 4 seconds, the ring stands at 0.25 one second after use. The ready
        // effect starts once, in the frame that reaches 4, because later frames fail this test.
        if (_cdClockTime < _moveSkillCd) {
            _cdClockTime += engine::Time::deltaTime();
            if (_cdClockTime >= _moveSkillCd) ShowCdFx(true);
        }
        // A move skill without a cooldown is always ready: a full ring, not 0 / 0.
        if (engine::Image* ring = Cd.Get())
            ring->SetFillAmount(_moveSkillCd > 0.0f ? _cdClockTime / _moveSkillCd : 1.0f);
    }
    HpUIRoot* root = HpUIRoot::Instance();
    engine::Camera* cam = root ? root->Camera() : engine::Camera::main();
    if (!cam) return;
    // The bar is aimed half a world unit above the given position.
    const engine::Vec3 screen = cam->WorldToScreenPoint(pos + engine::Vec3(0.0f, 0.5f, 0.0f));
    // Looked up here as well as in Start, since a refresh may come before Start has run.
    if (!_rectTrans) _rectTrans = dynamic_cast<engine::RectTransform*>(&transform());
    engine::RectTransform* rect = _rectTrans.Get();
    if (!rect) return;
    const engine::Vec2 point(screen.x, screen.y);
    // PlaceBar is the cheap path for bars lying directly on the sprite layer. When it declines, or
    // there is no root, the bar and its text block are each placed by the general conversion
    // below.
    if (!root || !root->PlaceBar(*this, point)) {
        // The screen point met on the bar's own plane, in the bar's own space: moving the
        // bar's pivot there is the move to that world point.
        engine::Vec2 local;
        if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, point, nullptr, local))
            return;
        MovePivotBy(transform(), local);
        if (engine::GameObject* texts = Texts.Get())
            if (auto* textsRect = dynamic_cast<engine::RectTransform*>(&texts->transform()))
                if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*textsRect, point,
                                                                                     nullptr, local))
                    MovePivotBy(*textsRect, local);
    }
    if (engine::GameObject* f = face.Get()) f->transform().LookAt(cam->transform());
}

void HpItem::SetFace(engine::GameObject* faceObject) {
    face = faceObject;
    // Passing null only forgets the face object; it is neither moved nor returned to the pool
    // here.
    if (!faceObject) return;
    core::CommonFunction::SetObjLayer(faceObject, engine::LayerMask::NameToLayer("Default"));
    characters::CharacterBaseCtrl* c = _ctrl.Get();
    if (!c) return;
    faceObject->transform().SetParent(&c->transform(), false);
    // The height falls as the character's scale rate grows: a rate of 1 gives 2.33 and a rate of
    // 1.5 gives 1.83, in the character's own space.
    faceObject->transform().SetLocalPosition({0.0f, 2.33f - c->ppData()->playerScaleRate + 1.0f, 0.0f});
}

void HpItem::ClearData() {
    Unlisten();
    // The text block is brought back under the bar so that destroying the bar takes it along.
    // OnDestroy then finds it below the bar and does not destroy it a second time.
    if (engine::GameObject* texts = Texts.Get()) texts->transform().SetParent(&transform(), true);
    engine::Destroy(&gameObject());
}

void HpItem::OnDestroy() {
    Unlisten();
    // A bar that goes without ClearData (its root went first) takes its text block along.
    if (engine::GameObject* texts = Texts.Get(); texts && !texts->transform().IsChildOf(transform()))
        engine::Destroy(texts);
    engine::GameObject* f = face.Get();
    if (!f) return;
    // The face object is handed back to the pool under its own name instead of being destroyed
    // with the bar. Without a pool it is left as it is.
    if (battle::GamePool* pool = battle::GamePool::instance()) pool->RecycleGO(f->name(), f);
}

// Shows one badge, not a row of them: a count of 3 switches on the badge at index 2 and hides the
// rest. Zero, or a count above the number of badges, hides them all.
void HpItem::SetStars(int count) {
    for (size_t i = 0; i < Levels.size(); ++i)
        core::CommonFunction::SetObjActive(Levels[i].Get(), static_cast<int>(i) + 1 == count);
}

float HpItem::CdFill() const {
    engine::Image* ring = Cd.Get();
    return ring ? ring->fillAmount() : 0.0f;
}

bool HpItem::CdShown() const {
    engine::Image* ring = Cd.Get();
    return ring && ring->gameObject().activeSelf();
}

bool HpItem::CdOkShown() const {
    engine::GameObject* ok = CdOk.Get();
    return ok && ok->activeSelf();
}

// The reverse of SetStars: the index of the first active badge plus one, or 0 when none is active.
int HpItem::StarsShown() const {
    for (size_t i = 0; i < Levels.size(); ++i)
        if (engine::GameObject* badge = Levels[i].Get(); badge && badge->activeSelf())
            return static_cast<int>(i) + 1;
    return 0;
}

std::string HpItem::FlagSprite() const {
    engine::Image* flag = Flag.Get();
    return flag ? flag->spriteName() : std::string();
}

// ---- HpUIRoot

HpUIRoot::HpUIRoot() = default;
HpUIRoot::~HpUIRoot() = default;

HpUIRoot* HpUIRoot::Ensure() {
    if (HpUIRoot* root = instance.Get()) return root;
    // A scene without the HUD root (a test scene, a hand-made one) gets one on first need.
    engine::RegisterUiComponents();
    // Both registrations come before the component is added, because its Awake may instantiate the
    // layout.
    RegisterHudComponents();
    engine::GameObject::Create(kTypeName)->AddComponent<HpUIRoot>();
    // The component's Awake is what fills instance, so this returns the root just made.
    return instance.Get();
}

void HpUIRoot::Awake() {
    instance = this;
    engine::ViewBinder probe(gameObject(), kTypeName);
    // The layout is added only when the object has no SpriteRoot yet, and before Rebind, which
    // looks for the nodes it brings.
    if (!probe.Find("SpriteRoot")) engine::UiLayout::Instantiate(kLayout, &transform());
    Rebind();
    mainCamera = engine::Camera::main();
    // The halves are whole pixels: a width of 1281 gives 640. Edge arrows are measured from this
    // point.
    screenMid = engine::Vec2(static_cast<float>(engine::Screen::width() / 2),
                             static_cast<float>(engine::Screen::height() / 2));
    ImageWidth = 150.0f;
}

void HpUIRoot::BindControls(engine::ViewBinder& binder) {
    binder.Bind("SpriteRoot", SpriteRoot);
    binder.Bind("TextRoot", TextRoot);
    binder.Bind("HpItem", ItemPrefab);
    arrowGo = binder.Object("ArrowItem");
    binder.Bind("ArrowRoot", ArrowRoot);
}

void HpUIRoot::OnDestroy() {
    // Only the current root clears the shared reference, so destroying an older root does not drop
    // a newer one.
    if (instance.Get() == this) instance = nullptr;
}

// Gives the layer placements for this frame, computed at the first call and shared by later ones.
// It returns null when either layer is missing, and PlaceBar then leaves the bar to the general
// path.
const HpUIRoot::Layers* HpUIRoot::FrameLayers() {
    engine::GameObject* sprite = SpriteRoot.Get();
    engine::GameObject* text = TextRoot.Get();
    if (!sprite || !text) return nullptr;
    const int64_t frame = engine::Time::frameCount();
    if (layers.frame != frame) {
        layers.frame = frame;
        layers.sprite = &sprite->transform();
        layers.text = &text->transform();
        layers.worldToSprite = sprite->transform().worldToLocalMatrix();
        // Read from right to left: sprite layer space to world, then world to text layer space.
        // The one product saves each text block the detour through world space.
        layers.spriteToText =
            text->transform().worldToLocalMatrix() * sprite->transform().localToWorldMatrix();
    }
    return &layers;
}

bool HpUIRoot::PlaceBar(HpItem& bar, const engine::Vec2& screen) {
    // The bars sit unturned on the sprite layer and their text blocks on the text layer; the
    // layers hold still through a frame, so their placements are taken once a frame and each
    // bar costs two matrix products instead of two walks up the hierarchy.
    engine::Transform& t = bar.transform();
    const Layers* l = FrameLayers();
    // The result is written as a local position on a plane of constant z, which holds only for an
    // unturned bar directly under the sprite layer. Other bars are refused.
    if (!l || t.parent() != l->sprite || t.localRotation() != engine::kQuatIdentity) return false;
    // The overlay's ray through the screen point runs along +z; met with the bar's plane.
    const engine::Vec3 o(l->worldToSprite * engine::Vec4(screen, 0.0f, 1.0f));
    // The fourth component is 0 for a direction, so the layer's position does not shift it; the
    // point above has 1 and is shifted.
    const engine::Vec3 d(l->worldToSprite * engine::Vec4(0.0f, 0.0f, 1.0f, 0.0f));
    const float z = t.localPosition().z;
    // A ray running along the plane never meets it, and the division below would blow up.
    if (std::abs(d.z) < 1e-12f) return false;
    // The factor is how far along the ray the plane lies: from o.z = -10 with d.z = 2, a bar at z
    // = 0 is met at o + 5 * d.
    const engine::Vec3 p = o + d * ((z - o.z) / d.z);
    const engine::Vec3 local(p.x, p.y, z);
    t.SetLocalPosition(local);
    if (engine::GameObject* texts = bar.Texts.Get()) {
        // The matrix is valid only for a text block directly under the text layer. One with
        // another parent gets the bar's world position.
        if (texts->transform().parent() == l->text)
            texts->transform().SetLocalPosition(engine::Vec3(l->spriteToText * engine::Vec4(local, 1.0f)));
        else
            texts->transform().SetPosition(t.position());
    }
    return true;
}

engine::Camera* HpUIRoot::Camera() {
    // Looked up again when the stored camera is gone, for example after a scene change.
    if (!mainCamera) mainCamera = engine::Camera::main();
    return mainCamera.Get();
}

// Returns the bar of this ID, making and listing one if needed, so that there is one bar per ID.
// The caller has to set the character with Init before RefreshPos will keep the bar shown.
HpItem* HpUIRoot::Get(const std::string& playerID) {
    HpUIRoot* root = Ensure();
    // Bars destroyed elsewhere leave empty references behind. They are removed first, which lets
    // the search below read ID without a check.
    std::erase_if(root->_list, [](const engine::Ref<HpItem>& bar) { return !bar; });
    HpItem* found = nullptr;
    for (const engine::Ref<HpItem>& bar : root->_list)
        if (bar->ID == playerID) {
            found = bar.Get();
            break;
        }
    if (!found) {
        engine::Transform* parent = root->SpriteRoot ? &root->SpriteRoot->transform() : &root->transform();
        engine::GameObject* copy = nullptr;
        if (HpItem* prefab = root->ItemPrefab.Get()) copy = engine::Instantiate(prefab->gameObject(), parent);
        found = copy ? copy->GetComponent<HpItem>() : nullptr;
        // Without a usable template the caller still gets a bar: a bare object whose values stay
        // in the control slots. A copy that lacks the HpItem component is destroyed first.
        if (!found) {
            engine::Debug::LogError("HpUIRoot: no bar template; the bar of " + playerID + " has no controls");
            if (copy) engine::Destroy(copy);
            found = engine::GameObject::Create("HpItem_" + playerID, parent)->AddComponent<HpItem>();
        }
        found->EnsureBound();
        found->ID = playerID;
        found->Active(true);
        // Text blocks go to a layer of their own, apart from the sprites. From here on the bar has
        // to move, hide and destroy its block itself.
        if (engine::GameObject* texts = found->Texts.Get(); texts && root->TextRoot)
            texts->transform().SetParent(&root->TextRoot->transform(), true);
        root->_list.emplace_back(found);
    }
    // This applies to a bar that already existed too: each Get sends it off the screen until the
    // next RefreshPos.
    found->transform().SetPosition(kOffScreen);
    if (engine::GameObject* texts = found->Texts.Get()) texts->transform().SetPosition(kOffScreen);
    return found;
}

void HpUIRoot::Delete(const std::string& playerID) {
    for (auto it = _list.begin(); it != _list.end(); ++it)
        if (HpItem* bar = it->Get(); bar && bar->ID == playerID) {
            bar->ClearData();
            // Erasing invalidates the iterator, so the method returns at once. One match is enough
            // because Get keeps IDs unique; an unknown ID changes nothing.
            _list.erase(it);
            return;
        }
}

// Copies the arrow template under the arrow layer and binds it, so that callers can set its state
// straight away. The result is null without a template or when the copy has no ArrowSystem.
ArrowSystem* HpUIRoot::NewArrow() {
    engine::GameObject* tmpl = arrowGo.Get();
    if (!tmpl) {
        engine::Debug::LogError("HpUIRoot: no arrow template");
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(*tmpl, ArrowRoot ? &ArrowRoot->transform() : &transform());
    if (!copy) return nullptr;
    copy->transform().SetLocalScale(engine::Vec3(1.0f));
    copy->SetActive(true);
    auto* arrow = copy->GetComponent<ArrowSystem>();
    if (arrow) arrow->EnsureBound();
    return arrow;
}

void HpUIRoot::AddPlayer(characters::PlayerCtrl* pc) {
    HpUIRoot* root = Ensure();
    if (!pc) return;
    // Players are matched by owner ID and not by pointer, so a second object of the same owner
    // gets no second arrow.
    for (const auto& shown : root->rectShowPcList)
        if (characters::PlayerCtrl* other = shown.Get(); other && other->OwnerID() == pc->OwnerID()) return;
    root->rectShowPcList.emplace_back(pc);
    ArrowSystem* arrow = root->NewArrow();
    if (arrow) {
        arrow->playerCtrl = pc;
        arrow->SetArrowStateToNormal();
    }
    // A null arrow is stored as well: the two lists are matched by index, and a skipped entry
    // would give later players the wrong arrow.
    root->allShowArrowSystem.emplace_back(arrow);
}

// A null or local leader gets no arrow. A listed team mate has its own arrow restyled, an unlisted
// one is added to the lists, and a leader of another side uses the separate firstArrowSystem.
// firstPC stays null in both team mate cases.
void HpUIRoot::SetFirstPlayer(characters::PlayerCtrl* pc) {
    firstPC = nullptr;
    if (ArrowSystem* arrow = firstArrowSystem.Get()) arrow->SetDisable();
    // The leader's highlight sits on its bone with a world scale of the leader's scale rate.
    if (data::GameDataManager::GuideLevel() > 3 && pc && pc->effectObjInPlayerBone && pc->characterAni) {
        // The effect is taken from the pool once and then moved from leader to leader.
        if (!leaderFx)
            if (skills::WeaponPool* pool = skills::WeaponPool::instance())
                leaderFx = pool->GetHitGO(static_cast<skills::HitPoolType>(kLeaderFxPool));
        if (engine::GameObject* fx = leaderFx.Get()) {
            if (data::Android2Vessa* bridge = data::Android2Vessa::instance())
                fx->transform().SetParent(&bridge->transform(), true);
            // The scale is set before the move to the bone. Set afterwards, it would be multiplied
            // by the bone's own scale.
            fx->transform().SetLocalScale(engine::Vec3(pc->ppData()->playerScaleRate));
            fx->transform().SetParent(&pc->effectObjInPlayerBone->transform(), true);
            if (fx->transform().childCount() > 0) fx->transform().GetChild(0)->gameObject().SetActive(true);
            fx->transform().SetRotation(pc->characterAni->transform().rotation());
            fx->transform().SetLocalPosition(engine::Vec3(0.0f));
            fx->transform().SetLocalRotation(engine::kQuatIdentity);
        }
    }
    characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    if (!pc || pc == local) {
        firstPC = pc;
        return;
    }
    bool matched = false;
    for (size_t i = 0; i < rectShowPcList.size(); ++i) {
        characters::PlayerCtrl* other = rectShowPcList[i].Get();
        ArrowSystem* arrow = i < allShowArrowSystem.size() ? allShowArrowSystem[i].Get() : nullptr;
        if (!other || !arrow) continue;
        // Every listed arrow goes back to normal before the match is marked, which clears the mark
        // of the previous leader.
        arrow->SetArrowStateToNormal();
        if (other->OwnerID() == pc->OwnerID()) {
            arrow->playerCtrl = pc;
            arrow->SetArrowStateToTeammateFirst();
            matched = true;
        }
    }
    if (matched) return;
    if (local && pc->SideID() == local->SideID()) {
        rectShowPcList.emplace_back(pc);
        ArrowSystem* arrow = NewArrow();
        if (arrow) {
            arrow->playerCtrl = pc;
            arrow->SetArrowStateToTeammateFirst();
        }
        allShowArrowSystem.emplace_back(arrow);
        return;
    }
    firstPC = pc;
    // This arrow is made at the first need and then reused: a change of leader or a disconnect
    // only disables it.
    if (!firstArrowSystem) firstArrowSystem = NewArrow();
    if (ArrowSystem* arrow = firstArrowSystem.Get()) {
        arrow->playerCtrl = pc;
        arrow->SetArrowStateToOtherTeamFirst();
        arrow->SetEnable();
    }
}

void HpUIRoot::OnMyPlayerDisconnected(const std::string& playerId) {
    // A leader held in firstPC has no entry in the lists from that role, so only its arrow is
    // switched off.
    if (characters::PlayerCtrl* leader = firstPC.Get(); leader && leader->OwnerID() == playerId) {
        firstPC = nullptr;
        if (ArrowSystem* arrow = firstArrowSystem.Get()) arrow->SetDisable();
        return;
    }
    for (size_t i = 0; i < rectShowPcList.size(); ++i) {
        characters::PlayerCtrl* pc = rectShowPcList[i].Get();
        if (!pc || pc->OwnerID() != playerId) continue;
        // Both lists lose the same index, which keeps the remaining players and arrows paired. The
        // loop ends here because the following indices have shifted.
        rectShowPcList.erase(rectShowPcList.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < allShowArrowSystem.size()) {
            if (ArrowSystem* arrow = allShowArrowSystem[i].Get()) engine::Destroy(&arrow->gameObject());
            allShowArrowSystem.erase(allShowArrowSystem.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
}

void HpUIRoot::CheckAngelRotate() {
    engine::GameObject* fx = leaderFx.Get();
    if (!firstPC || !fx) return;
    const engine::Vec3 euler = fx->transform().localEulerAngles();
    // The rotation is written only when it is not already zero, which spares the transform a
    // needless change.
    if (euler != engine::Vec3(0.0f)) fx->transform().SetLocalRotation(engine::kQuatIdentity);
}

void HpUIRoot::Update() {
    RefreshArrows();
}

void HpUIRoot::RefreshArrows() {
    // The shorter length bounds the loop, so neither list is read past its end.
    const size_t n = std::min(rectShowPcList.size(), allShowArrowSystem.size());
    for (size_t i = 0; i < n; ++i) {
        characters::PlayerCtrl* pc = rectShowPcList[i].Get();
        ArrowSystem* arrow = allShowArrowSystem[i].Get();
        if (pc && arrow) RefreshArrow(pc, arrow);
    }
    characters::PlayerCtrl* leader = firstPC.Get();
    if (!leader) return;
    // No arrow points at the local player, even when that player leads.
    if (characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
        local && leader->OwnerID() == local->OwnerID())
        return;
    if (ArrowSystem* arrow = firstArrowSystem.Get()) RefreshArrow(leader, arrow);
}

void HpUIRoot::RefreshArrow(characters::PlayerCtrl* pc, ArrowSystem* arrow) {
    engine::Camera* cam = Camera();
    if (!cam) return;
    const engine::Vec3 screen = cam->WorldToScreenPoint(pc->transform().position());
    engine::Vec2 edge;
    // A player in view or dead needs no arrow. The screen test runs first and fills edge, which
    // the rest of the method uses when the player is outside.
    if (IsPositionInScreen(engine::Vec2(screen.x, screen.y), edge) || pc->HasDead()) {
        if (arrow->IsEnabled()) arrow->SetDisable();
        return;
    }
    if (!arrow->IsEnabled()) arrow->SetEnable();
    const engine::Vec3 angle(0.0f, 0.0f, core::CommonFunction::GetAngle_360(screenMid, edge) + 90.0f);
    // Arrows of the arrow layer are placed with the layer's placement taken once a frame.
    if (engine::GameObject* layer = ArrowRoot.Get();
        layer && arrow->transform().parent() == &layer->transform()) {
        const int64_t frame = engine::Time::frameCount();
        // The layer is part of the test along with the frame, so a replaced arrow layer is not
        // served the old one's matrices.
        if (arrowLayer.frame != frame || arrowLayer.layer != &layer->transform()) {
            arrowLayer.frame = frame;
            arrowLayer.layer = &layer->transform();
            arrowLayer.toWorld = layer->transform().localToWorldMatrix();
            arrowLayer.toLayer = layer->transform().worldToLocalMatrix();
            arrowLayer.rotation = layer->transform().rotation();
        }
        if (arrow->PlaceInLayer(angle, edge, arrowLayer.toWorld, arrowLayer.toLayer, arrowLayer.rotation))
            return;
    }
    // Reached when the arrow is not directly on the layer or PlaceInLayer declined; angle and
    // position are then set one by one.
    arrow->SetRotateAngle(angle);
    arrow->SetPosition(edge);
}

// False means outside, with targetPos on the screen's edge. The border itself counts as inside.
// True is also returned when no crossing is found, which hides the arrow instead of placing it at
// a meaningless point.
bool HpUIRoot::IsPositionInScreen(const engine::Vec2& pos, engine::Vec2& targetPos) const {
    targetPos = engine::Vec2(0.0f);
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (pos.x >= 0.0f && pos.x <= w && pos.y >= 0.0f && pos.y <= h) return true;
    if (GetCrossWithScreen(pos, targetPos)) return false;
    return true;
}

// Finds where the line from the screen's middle to the player leaves the screen. On a 1920 x 1080
// screen with the player at (2880, 540), left fails, bottom is parallel and right gives (1920,
// 540). At a corner, the first edge in the table wins.
bool HpUIRoot::GetCrossWithScreen(const engine::Vec2& playerPos, engine::Vec2& pos) const {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const engine::Vec2 edges[4][2] = {
        {{0.0f, 0.0f}, {0.0f, h}},  // left
        {{0.0f, 0.0f}, {w, 0.0f}},  // bottom
        {{w, 0.0f}, {w, h}},        // right
        {{0.0f, h}, {w, h}},        // top
    };
    for (const auto& edge : edges) {
        engine::Vec2 crossing;
        if (GetIntersection(screenMid, playerPos, edge[0], edge[1], crossing) == 1) {
            pos = crossing;
            return true;
        }
    }
    return false;
}

int HpUIRoot::GetIntersection(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c,
                              const engine::Vec2& d, engine::Vec2& intersection) {
    // The result is 1 for a crossing on both segments, -1 for one that lies outside either, and 0
    // when there is none to compute. The point is also filled in for -1 and stays zero for 0.
    intersection = engine::Vec2(0.0f);
    // The sum of the absolute differences is zero only when both ends of the segment coincide.
    const float ab = std::abs(b.x - a.x) + std::abs(b.y - a.y);
    const float cd = std::abs(d.x - c.x) + std::abs(d.y - c.y);
    if (ab + cd == 0.0f) {
        engine::Debug::Log(a.x != c.x ? "AB是一个点，CD是一个点，且AC不同！" : "ABCD是同一个点！");
        return 0;
    }
    if (ab == 0.0f) {
        const bool off = (a.x - d.x) * (c.y - d.y) - (a.y - d.y) * (c.x - d.x) != 0.0f;
        engine::Debug::Log(off ? "A、B是一个点，且不在CD线段上！" : "A、B是一个点，且在CD线段上！");
        return 0;
    }
    // No return is needed here: ex and ey are both zero, so den is zero and the parallel branch
    // below returns 0.
    if (cd == 0.0f) {
        const bool off = (a.y - b.y) * (d.x - b.x) - (a.x - b.x) * (d.y - b.y) != 0.0f;
        engine::Debug::Log(off ? "C、D是一个点，且不在AB线段上！" : "C、D是一个点，且在AB线段上！");
    }
    // In double, and with the range test allowing for rounding: in float the crossing of a
    // horizontal segment with an edge could come out a hair off the segment's own line and be
    // taken as outside it, so a team mate straight to one side got no arrow.
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, ex = double(c.x) - d.x,
                 ey = double(c.y) - d.y;
    // The cross product of the two directions, which is zero when they are parallel.
    const double den = dy * ex - dx * ey;
    if (den == 0.0) {
        engine::Debug::Log("线段平行，无交点！");
        return 0;
    }
    // For a = (960, 540), b = (2880, 540) and the right edge from (1920, 0) to (1920, 1080), dx is
    // 1920, dy and ex are 0 and ey is -1080. den is then 2073600, x is 1920 and y is 540. The
    // divisor of y is den with its sign turned.
    const double x = (a.x * dy * ex + (double(c.y) - a.y) * dx * ex - c.x * dx * ey) / den;
    const double y = (a.y * dx * ey + (double(c.x) - a.x) * dy * ey - c.y * dy * ex) / (dx * ey - dy * ex);
    intersection = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    constexpr double kSlack = 1e-6;  // pixels
    // The ends are sorted first because a segment may run in either direction, such as toward a
    // player left of the middle.
    const auto within = [](double v, float p, float q) {
        return v >= std::min<double>(p, q) - kSlack && v <= std::max<double>(p, q) + kSlack;
    };
    if (within(x, a.x, b.x) && within(x, c.x, d.x) && within(y, a.y, b.y) && within(y, c.y, d.y)) return 1;
    return -1;
}

// ---- registration

void RegisterHudComponents() {
    // Ensure calls this when it has to build a root itself, ahead of creating the object that
    // carries it.
    RegisterBattleControls();
    engine::ComponentRegistry::Register<HpUIRoot>(HpUIRoot::kTypeName);
    engine::ComponentRegistry::Register<HpItem>(HpItem::kTypeName);
    engine::ComponentRegistry::Register<ArrowSystem>(ArrowSystem::kTypeName);
    engine::ComponentRegistry::Register<BattleUIAdapt>(BattleUIAdapt::kTypeName);
    engine::ComponentRegistry::Register<PlayerUIMono>(PlayerUIMono::kTypeName);
    engine::ComponentRegistry::Register<FollowTarget>("FollowTarget");
    engine::ComponentRegistry::Register<DeathPanel>(DeathPanel::kTypeName);
    // These types register themselves under names they keep on their own side, so no name is
    // passed here.
    FxDuration::Register();
    SheepLogic::Register();
    RegisterCameraTools();
}

}  // namespace hud
