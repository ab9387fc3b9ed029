// The lobby's hero showcase and the hand-overs the lobby wires at start: a hero template
// loses what only a match runs, the ad manager's hints become lobby toasts, and a finished
// match's list reaches the results window of its room type.

#include "lobby/windows/WndNewCommon.h"

#include "LobbyFixture.h"

#include <string>
#include <vector>

#include "data/platform/AdsManager.h"
#include "engine/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "lobby/DataAccess.h"
#include "lobby/MgrNewMain.h"
#include "lobby/windows/WndNewHint.h"
#include "match/LaunchHooks.h"
#include "match/TessinReceive.h"
#include "net/NetworkView.h"

namespace {

class ShowcaseTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        engine::RegisterPhysicsComponents();
    }
};

TEST_F(ShowcaseTest, AHeroTemplateLosesOnlyWhatAMatchRuns) {
    engine::GameObject* hero = engine::GameObject::Create("Hero_001");
    hero->AddComponent<engine::Rigidbody>();
    hero->AddComponent<engine::CharacterController>();
    hero->AddComponent<net::NetworkView>();
    hero->AddComponent<match::TessinReceive>();
    hero->AddComponent<engine::BoxCollider>();
    hero->AddComponent<engine::Animator>();
    EXPECT_EQ(lobby::WndNewCommon::RemoveAllComponent(hero), hero);
    Frames(1);
    EXPECT_EQ(hero->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(hero->GetComponent<engine::CharacterController>(), nullptr);
    EXPECT_EQ(hero->GetComponent<net::NetworkView>(), nullptr);
    EXPECT_EQ(hero->GetComponent<match::TessinReceive>(), nullptr);
    // A plain collider and the animator the attack pose needs stay.
    EXPECT_NE(hero->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_NE(hero->GetComponent<engine::Animator>(), nullptr);
    EXPECT_EQ(lobby::WndNewCommon::RemoveAllComponent(nullptr), nullptr);
}

TEST_F(ShowcaseTest, TheLobbyStartWiresAdHintsAndTheResultsHandOver) {
    engine::GameObject::Create("MgrNewMain")->AddComponent<lobby::MgrNewMain>();
    Frames(1);
    std::vector<int> toasts;
    lobby::WndNewHint::shownObserver = [&toasts](int id, const std::string&) { toasts.push_back(id); };
    ASSERT_TRUE(data::AdsManager::showHint);
    data::AdsManager::showHint(1113);
    EXPECT_EQ(toasts, (std::vector<int>{1113}));
    EXPECT_TRUE(Shown("WndNewHint"));
    lobby::WndNewHint::shownObserver = nullptr;

    // No results library in this test: the window of the room type opens and logs the list.
    struct Case {
        match::RoomType type;
        const char* window;
    };
    for (const Case& c : {Case{match::RoomType::LavaRank, "WndNewResult"},
                          Case{match::RoomType::LavaRankDeadFight, "WndNewResult2"},
                          Case{match::RoomType::LaveSeason, "WndNewChallenge"}}) {
        log->Clear();
        match::LaunchHooks::Get().openResults(c.type, std::vector<match::PlayerPrivateData>(3));
        EXPECT_TRUE(Shown(c.window)) << c.window;
        EXPECT_TRUE(log->Contains(std::string(c.window) + ".SetDataInit: 3 ranked records")) << c.window;
        Ui().Window(c.window)->OnClose();
    }
}

}  // namespace
