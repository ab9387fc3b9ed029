// CommonFunction: texts, icons, colours, fades and the screen and pointer tests of the
// interface.

#include "core/util/CommonFunction.h"

#include "core/util/NumberText.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderState.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace core {

void CommonFunction::SetText(engine::Text* _taget, std::string_view _content) {
    // The view is copied into an owned string, so the caller's buffer need not outlive the call.
    if (_taget) _taget->SetText(std::string(_content));
}

void CommonFunction::SetIcon(engine::Image* _image, std::string_view _imageName) {
    if (_image) _image->SetSprite(loadSprite(_imageName));
}

void CommonFunction::SetIcon(engine::SpriteRenderer* _image, std::string_view _imageName) {
    if (_image) _image->sprite = loadSprite(_imageName);
}

void CommonFunction::SetFadeObj(engine::GameObject* go) {
    if (!go) return;
    engine::CanvasGroup* group = go->GetComponent<engine::CanvasGroup>();
    // A group already on the object is reused, so repeated calls do not add a second one.
    if (!group) group = go->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0.0f);
    group->interactable = false;
    group->blocksRaycasts = false;
    group->ignoreParentGroups = false;
    // The completion handler runs a second later, when the group may already be destroyed. It
    // therefore captures this handle and checks it instead of keeping the raw pointer.
    engine::Ref<engine::CanvasGroup> held(group);
    // The hold is a tween to the value it already has, so a kill of the object's tweens ends both.
    engine::Tweens::Fade(*group, 0.0f, 1.0f).SetLink(group).OnComplete([held] {
        engine::CanvasGroup* g = held.Get();
        if (!g) return;
        // Pointers are blocked again before the visible fade begins, so the group takes them while
        // it is still nearly transparent.
        g->blocksRaycasts = true;
        engine::Tweens::Fade(*g, 1.0f, 1.0f).SetLink(g);
    });
}

void CommonFunction::SetGray(engine::Image* image) {
    if (image) image->SetColor(engine::Color(0.0f, 1.0f, 1.0f, 1.0f));
}

bool CommonFunction::IsPointerOverUIObject() {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return false;
    const engine::Vec3 pointer = engine::Input::mousePosition();
    // Only x and y of the pointer matter, and a single hit is enough. Without a current event
    // system the answer is false.
    return !events->RaycastAll(engine::Vec2(pointer.x, pointer.y)).empty();
}

bool CommonFunction::IsWorldPointInScreen(const engine::Vec3& worldPos, engine::Vec2& targetPos,
                                          float adjust) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        // No camera to project through: nothing is on screen.
        targetPos = engine::Vec2(0.0f);
        return false;
    }
    const engine::Vec3 screen = camera->WorldToScreenPoint(worldPos);
    // Written before the bounds test, so the caller also gets the position of a point that turns
    // out to be off screen.
    targetPos = engine::Vec2(screen.x, screen.y);
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    // With a width of 1920 and adjust 50, x passes from -50 to 1970. A negative adjust shrinks the
    // accepted area instead.
    return screen.x >= -adjust && screen.x <= width + adjust && screen.y >= -adjust &&
           screen.y <= height + adjust;
}

void CommonFunction::SetBuffTimeTxt(engine::GameObject* ShowObj, engine::Text* buffTxt,
                                    std::string_view remainTime) {
    // Three kinds of text are told apart: "" and "0" hide the object, "15%" is shown without being
    // parsed, and other text is parsed as a number. Even "0%" is shown, since the percent sign
    // skips the number test.
    bool hide = remainTime.empty();
    if (!hide && remainTime.find('%') == std::string_view::npos) {
        try {
            hide = numtext::ParseDouble(remainTime) <= 0.0;
        } catch (const std::exception&) {
            hide = false;  // a duration text such as "00:01:30" is shown as it is
        }
    }
    if (hide) {
        // Returns without touching buffTxt, so the label keeps its former text while the object is
        // hidden.
        SetObjActive(ShowObj, false);
        return;
    }
    // Both helpers accept null, so either the object or the label may be absent and the other is
    // still updated.
    SetObjActive(ShowObj, true);
    SetText(buffTxt, remainTime);
}

}  // namespace core
