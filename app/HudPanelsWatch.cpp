/*
 * Turns changes in the joining window, the kill banner and the warning banner into timed text
 * lines. Frame runs the three watchers in turn on one shared list; each compares what its widgets
 * show with what it remembered from earlier calls and adds a line when that differs. A call in
 * which nothing changed returns an empty list.
 */
#include "HudPanelsWatch.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "hud/WndCombo.h"
#include "hud/WndNewWait.h"

#include <cstdio>

namespace app {

namespace {

std::string Timed(double now, const std::string& what) {
    char head[32];
    std::snprintf(head, sizeof head, "  t=%.2fs HUD ", now);
    return head + what;
}

// A missing label and a label without text both give an empty string, so callers cannot tell them
// apart.
std::string TextOf(const engine::Ref<engine::Text>& label) {
    const engine::Text* text = label.Get();
    return text ? text->text() : std::string();
}

// The sprite an image shows; "-" when it shows none.
std::string SpriteOf(const engine::Ref<engine::Image>& image) {
    const engine::Image* i = image.Get();
    const std::string name = i ? i->spriteName() : std::string();
    return name.empty() ? "-" : name;
}

// Takes the parents into account: a panel that is switched on under a hidden parent counts as
// hidden.
bool Shown(const engine::GameObject* go) {
    return go && go->activeInHierarchy();
}

}  // namespace

std::vector<std::string> HudPanelsWatch::Frame(double now) {
    std::vector<std::string> lines;
    WatchJoining(now, lines);
    WatchKillBanner(now, lines);
    WatchWarning(now, lines);
    return lines;
}

// Leaving early keeps lastCount and slotShown, so a window that closes and comes back with the
// same content is not reported again.
void HudPanelsWatch::WatchJoining(double now, std::vector<std::string>& lines) {
    const hud::WndNewWaitMono* view = hud::WndNewWait::Instance().mono.Get();
    if (!view || !Shown(&view->gameObject())) return;
    const std::string count = TextOf(view->CheckNum);
    // The bar's fill is read when the count text changes; a fill that moves by itself gives no
    // line.
    if (!count.empty() && count != lastCount) {
        lastCount = count;
        const engine::Image* bar = view->FillImage.Get();
        char fill[32];
        std::snprintf(fill, sizeof fill, "%.2f", bar ? bar->fillAmount() : 0.0f);
        lines.push_back(Timed(now, "joining " + count + " (bar " + fill + ")"));
    }
    // New entries start as "", the same as an empty slot, so they cause no line until a name
    // shows.
    slotShown.resize(view->_infoList.size());
    for (size_t i = 0; i < view->_infoList.size(); ++i) {
        const match::BattlePersonInfo& slot = view->_infoList[i];
        const engine::Text* name = slot.txtItemName.Get();
        std::string said;
        if (name && name->gameObject().activeSelf())
            said =
                "slot " + std::to_string(slot.index) + ": " + name->text() + "  flag " +
                SpriteOf(slot.flagIcon) + "  hero " +
                (slot.imgItemIcon && slot.imgItemIcon->gameObject().activeSelf() ? SpriteOf(slot.imgItemIcon)
                                                                                 : std::string("-"));
        if (said == slotShown[i]) continue;
        slotShown[i] = said;
        // A slot that empties is remembered without a line, so the same person coming back is
        // reported afresh.
        if (!said.empty()) lines.push_back(Timed(now, said));
    }
}

void HudPanelsWatch::WatchKillBanner(double now, std::vector<std::string>& lines) {
    const hud::WndComboMono* view = hud::WndCombo::Instance().mono.Get();
    const engine::GameObject* panel = view ? view->Obj_Panel.Get() : nullptr;
    const bool shown = Shown(panel);
    if (shown) {
        const std::string text = TextOf(view->Txt_Killer) + " defeated " + TextOf(view->Txt_Killed) + ": \"" +
                                 TextOf(view->Txt_KillName_Language) + "\"";
        // A text that changes while the banner stays up counts as a new banner; the same text
        // again needs the banner to hide in between.
        if (!bannerShown || text != bannerText) lines.push_back(Timed(now, "kill banner: " + text));
        bannerText = text;
    } else if (bannerShown) {
        lines.push_back(Timed(now, panel ? "kill banner hidden" : "kill banner gone with its scene"));
    }
    bannerShown = shown;
}

void HudPanelsWatch::WatchWarning(double now, std::vector<std::string>& lines) {
    if (!warningPanel) {
        warningShown = false;
        // The battle HUD comes with the local hero: look for its banner now and then.
        if (searchWait-- > 0) return;
        // The next 30 calls return early and the 31st searches. The counter starts at 0, so the
        // very first call searches at once.
        searchWait = 30;
        warningPanel = engine::GameObject::Find("WarningPanel");
        if (!warningPanel) return;
    }
    const engine::GameObject* panel = warningPanel.Get();
    const bool shown = Shown(panel);
    if (shown) {
        const auto* label = panel->GetComponentInChildren<engine::Text>(true);
        const std::string text = label ? label->text() : std::string();
        if (!warningShown || text != warningText)
            lines.push_back(Timed(now, "warning banner: \"" + text + "\""));
        warningText = text;
    } else if (warningShown) {
        lines.push_back(Timed(now, "warning banner hidden"));
    }
    warningShown = shown;
}

}  // namespace app
