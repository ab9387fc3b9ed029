#pragma once
// Heroes set up from their records in an offline room, with no game mode: the local hero
// "player-1" and robots with nine-character ids. A CallSpy on a hero's object records the
// remote calls that reach it by name, so tests read what a hero sent and received.

#include <memory>
#include <string>
#include <vector>

#include "battle/manager/BattleFixture.h"
#include "characters/PlayerCtrl.h"
#include "core/json/JsonUtilityPlus.h"
#include "data/profile/GameDataManager.h"
#include "engine/GameObject.h"
#include "match/LaunchManager.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomDataExtensions.h"
#include "net/Network.h"
#include "net/Rpc.h"

namespace herotest {

// Records the calls below that reach its object, in order, with the arguments that matter.
class CallSpy : public engine::Component, public net::RpcReceiver {
public:
    static constexpr const char* kTypeName = "CallSpy";
    std::string_view TypeName() const override { return kTypeName; }
    struct Call {
        std::string method;
        std::string text;              // the buff id, the skill id
        std::vector<int32_t> numbers;  // the ints a call carries
        float rate = 0.0f;
    };
    CallSpy() {
        RegisterRpcFunction<std::string, std::string>("RPC_BuffAdd", [this](std::string buffId, std::string) {
            calls.push_back({"RPC_BuffAdd", buffId, {}, 0.0f});
        });
        RegisterRpcFunction<float, int32_t>("RPC_SuckBlood", [this](float rate, int32_t value) {
            calls.push_back({"RPC_SuckBlood", "", {value}, rate});
        });
        RegisterRpcFunction<std::vector<int32_t>>(
            "RPC_AddScoreToPlayer", [this](std::vector<int32_t> credit) {
                calls.push_back({"RPC_AddScoreToPlayer", "", credit, 0.0f});
            });
        RegisterRpcFunction<int32_t>("RPC_RefreshLevel", [this](int32_t level) {
            calls.push_back({"RPC_RefreshLevel", "", {level}, 0.0f});
        });
        RegisterRpcFunction<int32_t, std::string, std::string, float>(
            "RPC_ReceiveDamage", [this](int32_t damage, std::string, std::string skill, float) {
                calls.push_back({"RPC_ReceiveDamage", skill, {damage}, 0.0f});
            });
        RegisterRpcFunction<std::string, engine::Vec3, engine::Vec3, std::string, int32_t, int32_t>(
            "RPC_UseSkillNoConditgion",
            [this](std::string skill, engine::Vec3, engine::Vec3, std::string target, int32_t, int32_t step) {
                calls.push_back({"RPC_UseSkillNoConditgion", skill + ">" + target, {step}, 0.0f});
            });
    }
    std::vector<Call> Of(const std::string& method) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.method == method) out.push_back(c);
        return out;
    }
    std::vector<Call> calls;
};

class HeroTest : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        net::Network::SetOfflineMode(true);
        ASSERT_TRUE(net::Network::CreateRoom("room", net::RoomOptions{}));
        match::LaunchManager::nowLevel = 1;
        data::GameDataManager::SetRoomType(data::RoomType::LavaRank);
    }
    void TearDown() override {
        match::LaunchManager::nowLevel = 0;
        BattleTest::TearDown();
    }
    // A hero set up from its record; no gravity, so it stays where a test puts it.
    characters::PlayerCtrl* Hero(const std::string& id, bool robot, int model = 1, int team = 0) {
        match::PlayerPrivateData r;
        r.PlayerID = id;
        r.NickName = "nick-" + id;
        r.isRobot = robot;
        r.ModelId = model;
        r.TeamID = team ? team : static_cast<int>(10000 + heroes.size());
        core::JsonValue doc = r.ToJson();
        if (robot) doc.Add("AIConfig", core::JsonValue(1));
        match::RoomDataExtensions::SetJson(*net::Network::CurrentRoom(), "ID_" + id,
                                           core::JsonUtilityPlus::ToStringForJS(doc));
        char path[32];
        std::snprintf(path, sizeof path, "Heroes/Hero_%03d", model);
        engine::GameObject* go =
            robot ? net::Network::InstantiateRoomObject(path, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0))
                  : net::Network::Instantiate(path, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0));
        auto* pc = go->GetComponent<characters::PlayerCtrl>();
        pc->SetOwnerID(id);
        pc->SetIsRobot(robot);
        pc->Gravity = 0.0f;
        heroes.push_back(pc);
        return pc;
    }
    // Runs until every hero made so far is set up and registered.
    void SetUpAll() {
        Seconds(0.3);
        for (characters::PlayerCtrl* h : heroes) {
            ASSERT_TRUE(h->InitDown) << h->OwnerID();
            ASSERT_TRUE(h->addPlayerDataDown) << h->OwnerID();
        }
    }
    CallSpy& Spy(characters::PlayerCtrl& hero) {
        if (CallSpy* s = hero.GetComponent<CallSpy>()) return *s;
        return *hero.gameObject().AddComponent<CallSpy>();
    }
    std::vector<characters::PlayerCtrl*> heroes;
};

}  // namespace herotest
