#pragma once
// The overhead bars and the screen-edge arrows of the battle HUD.
//
// HpUIRoot is the scene component that holds every character's bar (HpItem) and the arrows
// (ArrowSystem) at the screen edge that point at off-screen team mates. Its controls come
// from the layout assets/ui/HpUIRoot.json (an overlay canvas with the bar and arrow
// templates), built under the root's object when the root wakes and bound by control name.
//
// Contents: the bar controls as the characters write them (BarLabel, BarColor, BarFill,
// BarSprite); HpItem; HpUIRoot; the component registration of the HUD.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/Callback.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/render/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace characters {
class CharacterBaseCtrl;
class PlayerCtrl;
}  // namespace characters

namespace engine {
class Camera;
}  // namespace engine

namespace hud {

class ArrowSystem;

// A text label of a bar as its character writes it: assigning writes the label, reading reads
// it back. A bar built without its layout keeps the text here instead.
class BarLabel {
public:
    BarLabel() = default;
    BarLabel(const BarLabel&) = delete;
    BarLabel& operator=(const BarLabel&) = delete;
    BarLabel& operator=(std::string_view value);
    const std::string& str() const;
    operator const std::string&() const { return str(); }
    bool operator==(std::string_view other) const { return str() == other; }
    engine::Text* label() const { return bound.Get(); }
    // Binds the label; its rich text goes off, so a name shows as it is written.
    void Bind(engine::Text* text);

private:
    engine::Ref<engine::Text> bound;
    std::string loose;
};
std::ostream& operator<<(std::ostream& out, const BarLabel& label);

// The colour of a bar's graphic (its name label or its health image).
class BarColor {
public:
    BarColor() = default;
    BarColor(const BarColor&) = delete;
    // Copies the colour, not the binding.
    BarColor& operator=(const BarColor& other) { return *this = other.value(); }
    BarColor& operator=(const engine::Color& value);
    engine::Color value() const;
    operator engine::Color() const { return value(); }
    void Bind(engine::Graphic* graphic);

private:
    engine::Ref<engine::Graphic> bound;
    engine::Color loose{1.0f, 1.0f, 1.0f, 1.0f};
};

// The fill (0..1) of a bar's health image.
class BarFill {
public:
    BarFill() = default;
    BarFill(const BarFill&) = delete;
    BarFill& operator=(const BarFill&) = delete;
    BarFill& operator=(float value);
    float value() const;
    operator float() const { return value(); }
    void Bind(engine::Image* image);

private:
    engine::Ref<engine::Image> bound;
    float loose = 1.0f;
};

// The sprite of a bar's health image by name, looked up under the sprite folder; a name that
// does not resolve leaves the image without a sprite (and reads back as "").
class BarSprite {
public:
    BarSprite() = default;
    BarSprite(const BarSprite&) = delete;
    BarSprite& operator=(const BarSprite&) = delete;
    BarSprite& operator=(std::string_view name);
    std::string str() const;
    operator std::string() const { return str(); }
    bool operator==(std::string_view other) const { return str() == other; }
    void Bind(engine::Image* image);

private:
    engine::Ref<engine::Image> bound;
    std::string loose;
};
std::ostream& operator<<(std::ostream& out, const BarSprite& sprite);

// One character's overhead bar: name, health fill and number, flag, and for the local hero
// the move-skill ring with its ready and not-ready markers; star badges.
class HpItem : public engine::LayoutView {
public:
    static constexpr const char* kTypeName = "HpItem";
    std::string_view TypeName() const override { return kTypeName; }
    HpItem();
    ~HpItem() override;

    // Binds the bar to the character: shows it, sets its flag, starts the move-skill clock
    // full (the ring shows for the local hero only) and listens to the move skill's use.
    void Init(characters::CharacterBaseCtrl* pc, float moveSkillCdTime);
    // Shows or hides the bar and its text block (only when its own flag differs).
    void Active(bool active);
    bool IsActive() const;
    // The handler of the move skill's use: true empties the ring, false (refused while
    // cooling down) plays the not-ready marker.
    void MoveSkillCD(bool success);
    void ShowCdFx(bool active);
    // Every frame: hides the bar of a dead or gone character, runs the local hero's ring and
    // places the bar over `pos` on the screen.
    void RefreshPos(const engine::Vec3& pos);
    // Shows a chat face above the character: the face goes onto the "Default" layer and under
    // the character's node, above its head; when the bar goes, the face goes back to the
    // effect pool under its own name.
    void SetFace(engine::GameObject* faceObject);
    void ClearData();
    // Shows the badge of that star count (one at most); 0, negative or too many hide all.
    void SetStars(int count);
    void SetLevel(int) {}
    // Binds the controls once (the root does it before the first use of a new bar).
    void EnsureBound();

    std::string ID;  // the player id the bar was handed out for
    BarLabel NameText, HpText;
    BarColor NameColor, HpColor;  // the name label's and the health image's colours
    BarFill HpFill;               // the health image's fill, health / max health capped at 1
    BarSprite HpSprite;           // the health image's sprite
    engine::Ref<engine::Image> Hp, Exp, Flag, Cd;
    engine::Ref<engine::Text> DamageText, PlayerStateText, ChatText;
    engine::Ref<engine::GameObject> Texts, face, UseSkillFail, CdOk;
    std::vector<engine::Ref<engine::GameObject>> Levels;  // one badge per star count
    engine::Ref<characters::CharacterBaseCtrl> _ctrl;
    float _moveSkillCd = 0.0f;  // seconds
    float _cdClockTime = 0.0f;  // seconds since the move skill was last used
    bool InitDown = false;

    // What the bar shows, read from its controls.
    float CdFill() const;    // the ring's fill; 0 when the bar has no ring
    bool CdShown() const;    // the ring is on show (the local hero's bar)
    bool CdOkShown() const;  // the ready effect is on show
    int StarsShown() const;  // the star count whose badge shows; 0 for none
    std::string FlagSprite() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void BindControls(engine::ViewBinder& binder) override;

private:
    void Unlisten();
    characters::CharacterBaseCtrl* listenedTo =
        nullptr;  // whose table holds MoveSkillCD (alive while _ctrl is)
    engine::Ref<engine::RectTransform> _rectTrans;
    engine::Ref<engine::Camera> _2dCamera;
    bool activeLoose = false;  // a bar without its object's controls
};

class HpUIRoot : public engine::LayoutView {
public:
    static constexpr const char* kTypeName = "HpUIRoot";
    static constexpr const char* kLayout = "HpUIRoot";
    std::string_view TypeName() const override { return kTypeName; }
    HpUIRoot();
    ~HpUIRoot() override;

    static HpUIRoot* Instance() { return instance.Get(); }
    // The bar of that id, made from the template (and shown) when there is none; either way it
    // goes off screen, to (0, 3000, 0), until its first RefreshPos. The root is made on first
    // use when the scene has none.
    static HpItem* Get(const std::string& playerID);
    // An edge arrow for a character, once per owner id.
    static void AddPlayer(characters::PlayerCtrl* pc);
    void Delete(const std::string& playerID);
    void SetFirstPlayer(characters::PlayerCtrl* pc);
    void OnMyPlayerDisconnected(const std::string& playerId);
    void CheckAngelRotate();

    // The screen-edge geometry (pixels, origin bottom-left).
    bool IsPositionInScreen(const engine::Vec2& pos, engine::Vec2& targetPos) const;
    bool GetCrossWithScreen(const engine::Vec2& playerPos, engine::Vec2& pos) const;
    // Segment AB against segment CD: 1 crossing within both, -1 the lines cross outside
    // them, 0 no single crossing (points or parallel lines, with a diagnostic in the log).
    static int GetIntersection(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c,
                               const engine::Vec2& d, engine::Vec2& intersection);

    engine::Ref<HpItem> ItemPrefab;
    engine::Ref<engine::GameObject> SpriteRoot, TextRoot, arrowGo;
    engine::Ref<engine::Camera> mainCamera;
    std::vector<engine::Ref<HpItem>> _list;
    std::vector<engine::Ref<characters::PlayerCtrl>> rectShowPcList;
    std::vector<engine::Ref<ArrowSystem>> allShowArrowSystem;  // index i belongs to rectShowPcList[i]
    engine::Ref<characters::PlayerCtrl> firstPC;
    engine::Ref<ArrowSystem> firstArrowSystem;
    engine::Vec2 screenMid{0.0f};  // pixels, whole halves of the screen size
    float ImageWidth = 0.0f;
    engine::Ref<engine::GameObject> leaderFx;
    engine::Ref<engine::GameObject> ArrowRoot;  // the layer of the canvas the arrows are made in

    // Moves a bar of the sprite layer (and its text block) onto the screen point; false when
    // the bar is elsewhere and takes the general route.
    bool PlaceBar(HpItem& bar, const engine::Vec2& screen);
    // The per-frame placing of the edge arrows (the root's update).
    void RefreshArrows();
    // The camera the bars and arrows project with: the main camera, fetched again when the
    // one taken at creation is gone.
    engine::Camera* Camera();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void BindControls(engine::ViewBinder& binder) override;

private:
    struct Layers {
        int64_t frame = -1;
        const engine::Transform* sprite = nullptr;  // alive while SpriteRoot is
        const engine::Transform* text = nullptr;
        engine::Mat4 worldToSprite{1.0f};
        engine::Mat4 spriteToText{1.0f};
    };
    const Layers* FrameLayers();
    Layers layers;
    struct ArrowLayer {
        int64_t frame = -1;
        const engine::Transform* layer = nullptr;
        engine::Mat4 toWorld{1.0f}, toLayer{1.0f};
        engine::Quat rotation = engine::kQuatIdentity;
    } arrowLayer;
    static HpUIRoot* Ensure();
    void RefreshArrow(characters::PlayerCtrl* pc, ArrowSystem* arrow);
    ArrowSystem* NewArrow();
    static inline engine::Ref<HpUIRoot> instance;
};

// Registers the HUD components the shipped scenes and templates name.
void RegisterHudComponents();

}  // namespace hud
