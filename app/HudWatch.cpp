/*
 * Describes the overhead bars and edge arrows of the battle HUD as text. Snapshot lists them as
 * they stand and keeps no state; Frame remembers which bars were on show, reports those that
 * flipped, and adds a Snapshot when its timer is due. When the HUD root is gone Frame forgets the
 * bars, so the next HUD begins with a snapshot at once.
 */
#include "HudWatch.h"

#include <algorithm>
#include <cstdio>

#include "characters/PlayerCtrl.h"
#include "hud/ArrowSystem.h"
#include "hud/HpUIRoot.h"

namespace app {

namespace {

// The arguments go through C varargs, so strings must be passed as c_str(). Output beyond 511
// characters is cut.
template <class... A>
std::string Format(const char* format, A... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// The name a bar shows for a player id, or the id when it has no bar.
std::string BarName(const hud::HpUIRoot& root, const std::string& id) {
    for (const auto& bar : root._list)
        if (bar && bar->ID == id) return bar->NameText.str();
    return id;
}

}  // namespace

std::vector<std::string> HudWatch::Snapshot(double now) {
    std::vector<std::string> lines;
    hud::HpUIRoot* root = hud::HpUIRoot::Instance();
    if (!root) return lines;
    const characters::PlayerCtrl* local = characters::PlayerCtrl::LocalPlayerInstance();
    // Empty references are left out of the count. With no live bar the snapshot is empty, arrows
    // included.
    int bars = 0;
    for (const auto& bar : root->_list) bars += bar ? 1 : 0;
    if (bars == 0) return lines;
    lines.push_back(Format("  t=%.2fs HUD bars (%d):", now, bars));
    for (const auto& ref : root->_list) {
        const hud::HpItem* bar = ref.Get();
        if (!bar) continue;
        const engine::Vec3 at = bar->transform().position();
        std::string line = Format(
            "    bar %-16s hp %-5s fill %.2f  %-6s at (%.0f, %.0f)", bar->NameText.str().c_str(),
            bar->HpText.str().c_str(), static_cast<double>(bar->HpFill.value()),
            bar->IsActive() ? "shown" : "hidden", static_cast<double>(at.x), static_cast<double>(at.y));
        if (bar->CdShown())
            line +=
                Format("  ring %.2f%s", static_cast<double>(bar->CdFill()), bar->CdOkShown() ? " ready" : "");
        if (local && bar->ID == local->OwnerID()) line += "  (you)";
        lines.push_back(line);
    }
    for (const auto& ref : root->allShowArrowSystem) {
        const hud::ArrowSystem* arrow = ref.Get();
        if (!arrow || !arrow->IsEnabled()) continue;
        const characters::PlayerCtrl* pc = arrow->playerCtrl.Get();
        const engine::Vec2 head = arrow->HeadPosition();
        // The temporary string from BarName lives until the whole call ends, so its c_str() stays
        // valid while Format runs.
        lines.push_back(Format("    arrow -> %-16s at (%.0f, %.0f) turned %.0f",
                               pc ? BarName(*root, pc->OwnerID()).c_str() : "?", static_cast<double>(head.x),
                               static_cast<double>(head.y), static_cast<double>(arrow->RotateAngle())));
    }
    return lines;
}

std::vector<std::string> HudWatch::Frame(double now) {
    hud::HpUIRoot* root = hud::HpUIRoot::Instance();
    if (!root) {
        seen = false;
        shown.clear();
        return {};
    }
    std::vector<std::string> lines;
    for (const auto& ref : root->_list) {
        const hud::HpItem* bar = ref.Get();
        if (!bar) continue;
        const bool on = bar->IsActive();
        auto it = std::find_if(shown.begin(), shown.end(), [&](const auto& s) { return s.first == bar->ID; });
        if (it == shown.end()) {
            // The first sight of a bar is stored without a line; a later flip is what gets
            // reported.
            shown.emplace_back(bar->ID, on);
        } else if (it->second != on) {
            it->second = on;
            lines.push_back(Format("  t=%.2fs HUD bar %s %s (hp %s, fill %.2f)", now,
                                   bar->NameText.str().c_str(), on ? "shown" : "hidden",
                                   bar->HpText.str().c_str(), static_cast<double>(bar->HpFill.value())));
        }
    }
    // The match clock starts again at "GO!": the snapshots follow it.
    if (!seen || now < lastNow) next = now;
    seen = true;
    lastNow = now;
    // The small margin absorbs floating-point rounding, so a clock at 4.9999999999 still meets a
    // snapshot due at 5.
    if (now + 1e-9 >= next) {
        // Adding to the due time keeps the beat: with 5 s steps, one due at 10 and taken at 10.02
        // is followed by 15. If the clock has jumped to 27, then 15 is already past and the next
        // is set to 32.
        next += every;
        if (next <= now) next = now + every;
        for (std::string& line : Snapshot(now)) lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace app
