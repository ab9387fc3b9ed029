#pragma once
// View holders of the battle HUD that others fill: a scoreboard row (the room registry's
// scoreboard refresh writes its texts, flag and dead mark), a team-score row and the
// frame-rate panel. They only bind their controls by name; nothing in them acts.

#include <string_view>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/render/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace hud {

class WndPlayerRankMono : public engine::LayoutView {
public:
    static constexpr const char* kTypeName = "WndPlayerRankMono";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::GameObject> rankFirstImage;  // a leader mark that nothing sets
    engine::Ref<engine::Image> DeadIcon;
    engine::Ref<engine::Text> playerRankTxt, playerNameTxt, playerExpTxt;
    engine::Ref<engine::Image> NameBg;
    engine::Ref<engine::Image> imgFlag;

protected:
    void BindControls(engine::ViewBinder& binder) override {
        rankFirstImage = binder.Object("rankFirstImage");
        binder.Bind("DeadIcon", DeadIcon);
        binder.Bind("playerRankTxt", playerRankTxt);
        binder.Bind("playerNameTxt", playerNameTxt);
        binder.Bind("playerExpTxt", playerExpTxt);
        binder.Bind("NameBg", NameBg);
        binder.Bind("imgFlag", imgFlag);
        if (engine::Text* name = playerNameTxt.Get()) name->SetSupportRichText(false);
    }
};

struct WndTeamRank {
    int TeamID = 0;
    engine::Ref<engine::Text> Score;
};

class WndFpsMono : public engine::LayoutView {
public:
    static constexpr const char* kTypeName = "WndFpsMono";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::Text> Txt_FpsValue, Txt_PingValue, Txt_FpsUnit, Txt_PingUnit;
    engine::Color Col_FpsBelow30, Col_FpsBetween3045, Col_FpsBetween4560;
    engine::Color Col_PingBelow100, Col_PingBetween100200, Col_PingUp200;

protected:
    void BindControls(engine::ViewBinder& binder) override {
        binder.Bind("Txt_FpsValue", Txt_FpsValue);
        binder.Bind("Txt_PingValue", Txt_PingValue);
        binder.Bind("Txt_FpsUnit", Txt_FpsUnit);
        binder.Bind("Txt_PingUnit", Txt_PingUnit);
    }
};

}  // namespace hud
