// What the battle manager sets up at start by room type: the solo room's counters, the bean
// loop of the room types 1 to 3, the kill-combo view and the tutorial texts.

#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "core/util/CommonFunction.h"
#include "data/profile/GameDataManager.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "hud/WndCombo.h"

namespace {

// The manager is built by hand here, without a match scene, so that its start can be checked for
// one room type at a time. The order matters: a test sets the room type, Manager attaches the
// component and fills its label fields, and the frames stepped afterwards let the start code run
// on them. Results are read from the labels' parent holders, their texts and the combo view.
class ManagerStartTest : public battletest::BattleTest {
protected:
    // A label under its own holder, as the HUD places the counters.
    engine::GameObject* Label(const char* name) {
        engine::GameObject* holder = engine::GameObject::Create(std::string(name) + "Holder");
        // This place differs from both solo targets, (0, 0, 0) and (90, 0, 0), so a moved holder
        // can be told from an untouched one.
        holder->transform().SetLocalPosition({5.0f, 5.0f, 0.0f});
        engine::GameObject* label = engine::GameObject::Create(name, &holder->transform());
        label->AddComponent<engine::Text>();
        return label;
    }
    battle::MyGameManager& Manager() {
        // The fields are filled after the component is attached, so no frame may be stepped before
        // this method returns.
        auto* mgr = engine::GameObject::Create("MyGameManager")->AddComponent<battle::MyGameManager>();
        mgr->skillNum = Label("skillNum");
        mgr->beSkillNum = Label("beSkillNum");
        mgr->assistNum = Label("assistNum");
        mgr->txtGuide_1 = Label("txtGuide_1");
        mgr->txtGuide_3 = Label("txtGuide_3");
        mgr->wndComboMono = engine::GameObject::Create("Combo");
        return *mgr;
    }
    static engine::Vec3 HolderAt(const engine::Ref<engine::GameObject>& label) {
        return label->transform().parent()->localPosition();
    }
};

TEST_F(ManagerStartTest, TheSoloRoomMovesItsCountersAndHidesTheAssists) {
    data::GameDataManager::SetRoomType(data::RoomType::SoloRank);
    battle::MyGameManager& mgr = Manager();
    Frames(2);
    EXPECT_EQ(HolderAt(mgr.skillNum), engine::Vec3(0.0f));
    EXPECT_EQ(HolderAt(mgr.beSkillNum), engine::Vec3(90.0f, 0.0f, 0.0f));
    // The holder is switched off, not the label itself, so whatever else sits under it disappears
    // as well.
    EXPECT_FALSE(mgr.assistNum->transform().parent()->gameObject().activeSelf());
    EXPECT_EQ(hud::WndCombo::Instance().View(), mgr.wndComboMono.Get());
    EXPECT_EQ(mgr.txtGuide_1->GetComponent<engine::Text>()->text(),
              core::CommonFunction::GetNewGuideString(1));
    EXPECT_EQ(mgr.txtGuide_3->GetComponent<engine::Text>()->text(),
              core::CommonFunction::GetNewGuideString(3));
}

TEST_F(ManagerStartTest, OtherRoomsKeepTheCountersWhereTheSceneHasThem) {
    for (data::RoomType type : {data::RoomType::TeamRank, data::RoomType::LavaRank}) {
        data::GameDataManager::SetRoomType(type);
        battle::MyGameManager& mgr = Manager();
        Frames(2);
        EXPECT_EQ(HolderAt(mgr.skillNum), engine::Vec3(5.0f, 5.0f, 0.0f)) << static_cast<int>(type);
        EXPECT_TRUE(mgr.assistNum->transform().parent()->gameObject().activeSelf());
        // Destruction takes effect with the next frame, so the second room type starts without the
        // first one's manager.
        engine::Destroy(&mgr.gameObject());
        Frames(1);
    }
}

}  // namespace
