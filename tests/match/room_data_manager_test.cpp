// The room data manager: start-up from the room's records, the robot hand-over, the
// registry's lookups, death scoring with assists, and the scoreboard rows.

#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "match/LaunchData.h"
#include "match/RoomDataManager.h"
#include "core/util/CommonFunction.h"
#include "core/util/DebugGame.h"
#include "net/NetworkView.h"

namespace {

using match::CharacterType;
using match::LaunchHooks;
using match::PlayerPrivateData;
using match::RoomCharacter;
using match::RoomDataManager;
using match::RoomType;
using match::SkillTargetEnum;
using Ext = match::RoomDataExtensions;

// A character as the registry sees it.
class FakeCharacter : public RoomCharacter {
public:
    std::string id;
    bool dead = false;
    int side = 0;
    int health = 100;
    bool robot = false;
    CharacterType kind = CharacterType::Player;
    bool hero = true;
    // Shared with whoever asks for ppData(), so the record can outlive the character. The lookup
    // test relies on this after destroying one.
    std::shared_ptr<PlayerPrivateData> record = std::make_shared<PlayerPrivateData>();
    // Kills, deaths and assists joined by "@". This text is separate from record->ScoreArray:
    // setting one does not change the other, so the death tests read the text and the scoreboard
    // test fills the array.
    std::string score = "0@0@0";
    // Sums what Kill_AddScore is given, apart from the kill count in the score text.
    int killScore = 0;

    const std::string& OwnerID() const override { return id; }
    bool HasDead() const override { return dead; }
    int SideID() const override { return side; }
    int Health() const override { return health; }
    bool isRobot() const override { return robot; }
    CharacterType characterType() const override { return kind; }
    std::shared_ptr<PlayerPrivateData> ppData() const override { return record; }
    bool IsHeroController() const override { return hero; }
    const std::string& ppDataScoreStr() const override { return score; }
    void SetPpDataScoreStr(const std::string& text) override { score = text; }
    void Kill_AddScore(int s) override { killScore += s; }
};

class RoomDataManagerTest : public matchtest::MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        net::RoomOptions options;
        options.maxPlayers = 10;
        ASSERT_TRUE(net::Network::CreateRoom("r", options));
    }
    // Creates the manager on first use and runs one frame so that its start-up happens. Room
    // records, hooks and the robot count must therefore be in place before the first call,
    // including the one made inside Add().
    RoomDataManager& Manager() {
        if (!rdm) {
            rdm = engine::GameObject::Create("RoomDataManager")->AddComponent<RoomDataManager>();
            Frames(1);  // start-up
        }
        return *rdm;
    }
    // Builds a registered character whose record repeats its id, side and robot flag, so lookups
    // by record and by character agree. A robot's view is left without an owner, which the death
    // test makes use of.
    FakeCharacter* Add(const std::string& id, int side, bool robot = false, bool withView = true) {
        auto* go = engine::GameObject::Create("Hero" + id);
        if (withView) {
            auto* view = go->AddComponent<net::NetworkView>();
            if (!robot) view->TransferOwnership(net::Network::LocalPlayer());  // a person's hero is its own
        }
        auto* c = go->AddComponent<FakeCharacter>();
        c->id = id;
        c->side = side;
        c->robot = robot;
        c->record->PlayerID = id;
        c->record->NickName = "N" + id;
        c->record->TeamID = side;
        c->record->isRobot = robot;
        // The record points back to its character, and it is complete before AddPlayer hands the
        // character to the manager.
        c->record->BaseCtrl = match::CharacterRef(c);
        Manager().AddPlayer(c);
        return c;
    }
    // Puts a record into the room only. No character is created or registered for it.
    void WriteRecord(const std::string& id, int team, bool robot, bool created) {
        PlayerPrivateData r;
        r.PlayerID = id;
        r.TeamID = team;
        r.isRobot = robot;
        r.isCreated = created;
        Ext::WriteRecord(*Room(), r);
    }

    RoomDataManager* rdm = nullptr;
};

// Start-up loads all three records but picks just the robot not yet created: 999999998 goes into
// RobotIDs, while the person and the already created 999999999 do not.
TEST_F(RoomDataManagerTest, StartUpHandsOnlyTheUnspawnedRobotsToTheBattleManager) {
    int handOvers = 0;
    LaunchHooks::Get().battleManagerExists = [] { return true; };
    LaunchHooks::Get().beginCreateRobots = [&] { ++handOvers; };
    WriteRecord("player-1", 10001, false, false);
    WriteRecord("999999999", 10002, true, true);
    WriteRecord("999999998", 10003, true, false);
    Ext::SetRoomRobotNum(*Room(), 1);
    // First use, so start-up runs here with the records, the hooks and a robot count of 1 already
    // set.
    Manager();
    EXPECT_TRUE(Manager().InitDown);
    EXPECT_EQ(Manager().allInitPlayer_Dic.size(), 3u);
    EXPECT_EQ(L().RobotIDs, std::vector<std::string>{"999999998"});
    EXPECT_EQ(handOvers, 1);
    // Same id counts as a teammate, teams 10001 and 10002 do not, and an id without a loaded
    // record gives false plus a log line.
    EXPECT_TRUE(Manager().IsTeamMate("player-1", "player-1"));
    EXPECT_FALSE(Manager().IsTeamMate("player-1", "999999999"));
    EXPECT_FALSE(Manager().IsTeamMate("player-1", "nobody"));
    EXPECT_TRUE(log->Contains("判断是否为队友时，初始化数据里没有目标玩家！！"));

    // With no robots left to spawn nothing is read or handed over.
    L().RobotIDs = {"keep"};
    // "keep" is a marker: had CreateRobot read the records again, the list would have been
    // replaced. The count of 0 alone has to stop it.
    Ext::SetRoomRobotNum(*Room(), 0);
    Manager().CreateRobot(false);
    EXPECT_EQ(L().RobotIDs, std::vector<std::string>{"keep"});
    EXPECT_EQ(handOvers, 1);
}

TEST_F(RoomDataManagerTest, LookupsAnswerForRegisteredCharactersOnly) {
    FakeCharacter* a = Add("aaaa", 10001);
    FakeCharacter* b = Add("bbbb", 10002, true);
    FakeCharacter* c = Add("cccc", 10001);
    // Seen from the origin, b is 5 away on the ground (3 and 4) but about 7.07 in space, so a
    // radius of 5.5 finds it only when height is ignored. c at 30 is out of reach either way.
    b->transform().SetPosition({3, 5, 4});
    c->transform().SetPosition({30, 0, 0});
    EXPECT_EQ(Manager().GetPlayerCtrl("aaaa"), a);
    EXPECT_EQ(Manager().GetPlayerCtrl("0"), nullptr);
    EXPECT_EQ(Manager().GetPlayerCtrl("zzzz"), nullptr);
    EXPECT_EQ(Manager().GetRobotCount(), 1);
    EXPECT_EQ(Manager().TrulyPlayerCount(), 2);
    EXPECT_EQ(Manager().GetTeamPlayerCtrl(10001).size(), 2u);
    EXPECT_TRUE(Manager().GetTeamPlayerCtrl(4242).empty());

    struct Case {
        SkillTargetEnum type;
        std::vector<std::string> ids;
    };
    // Teammate leaves out the asking player and SeldAndTeammate includes it. All gives an empty
    // list, not everybody. The ids are compared in the order the characters were added.
    const Case cases[] = {
        {SkillTargetEnum::Enemy, {"bbbb"}},
        {SkillTargetEnum::Self, {"aaaa"}},
        {SkillTargetEnum::Teammate, {"cccc"}},
        {SkillTargetEnum::SeldAndTeammate, {"aaaa", "cccc"}},
        {SkillTargetEnum::All, {}},
    };
    for (const Case& k : cases) {
        std::vector<std::string> got;
        for (auto& r : Manager().GetPlayersBySkillTarget(10001, "aaaa", k.type)) got.push_back(r->PlayerID);
        EXPECT_EQ(got, k.ids) << static_cast<int>(k.type);
    }
    // Near means in the ground plane (b stands 5 above but 5 away).
    auto near = Manager().GetNearPosPlayers({0, 0, 0}, 5.5f, false, "");
    // These are a, standing at the origin, and b. The last argument excludes ids joined by "|", so
    // naming both leaves nothing.
    EXPECT_EQ(near.size(), 2u);
    EXPECT_TRUE(Manager().GetNearPosPlayers({0, 0, 0}, 5.5f, false, "aaaa|bbbb").empty());
    EXPECT_EQ(Manager().GetNearOtherTeamPlayerTrans(*a), &b->transform());

    // The weakest living teammate within 10 units of the local hero, else "0".
    L().LocalPlayerCtrl = match::CharacterRef(a);
    EXPECT_EQ(Manager().GetLowBloodPlayerID(), "0");  // c stands 30 away
    FakeCharacter* d = Add("dddd", 10001);
    // About 2.83 from the local hero, so d is within reach. The earlier "0" shows that the local
    // hero is not offered as its own weakest teammate.
    d->transform().SetPosition({2, 0, 2});
    d->health = 40;
    EXPECT_EQ(Manager().GetLowBloodPlayerID(), "dddd");
    // Health stays at 40; the dead flag alone must rule d out.
    d->dead = true;
    EXPECT_EQ(Manager().GetLowBloodPlayerID(), "0");

    // A removed character's record stays readable; its lookups find nothing.
    engine::Destroy(&c->gameObject());
    Frames(1);
    EXPECT_EQ(Manager().GetPlayerCtrl("cccc"), nullptr);
    ASSERT_TRUE(Manager().GetPlayerDataByPlayerId("cccc"));
    EXPECT_EQ(Manager().GetPlayerDataByPlayerId("cccc")->NickName, "Ncccc");
}

// Plays three deaths and reads the score texts afterwards. A death raises the victim's middle
// number, and each damager who is not left out gains one in the last number.
TEST_F(RoomDataManagerTest, DeathScoresTheVictimAndEveryOtherDamagerInDamageOrder) {
    FakeCharacter* local = Add("player-1", 10001);
    L().LocalPlayerCtrl = match::CharacterRef(local);
    FakeCharacter* robot1 = Add("999999999", 10002, true);
    FakeCharacter* robot2 = Add("999999998", 10003, true);
    FakeCharacter* robot3 = Add("999999997", 10004, true);
    robot1->score = "2@0@1";

    // A robot's death: the killer is left out, the equal damagers keep their first-hit order.
    robot1->record->DamageList = {{"999999997", 30}, {"player-1", 50}, {"999999998", 30}};
    // With player-1 as killer, the assists go to 999999997 and 999999998, and the victim moves
    // from 2@0@1 to 2@1@1. The killer stays at 0@0@0 because a death does not add the kill; that
    // comes as a separate credit, as at the end of this test.
    robot1->record->wasKilledby_ID = "player-1";
    Manager().OnRobotDeath("999999999");
    EXPECT_EQ(robot1->score, "2@1@1");
    EXPECT_EQ(local->score, "0@0@0");
    EXPECT_EQ(robot3->score, "0@0@1");
    EXPECT_EQ(robot2->score, "0@0@1");

    // A person's death in a lava room leaves out the last hitter instead of the killer.
    match::LaunchData::SetRoomType(RoomType::LavaRank);
    local->record->DamageList = {{"999999998", 10}, {"999999997", 20}};
    local->record->wasKilledby_ID = "999999998";
    // Killer and last hitter differ on purpose. 999999997 is left out and stays at one assist,
    // while 999999998, the named killer, rises to two. Leaving out the killer would give the
    // reverse.
    local->record->lastHitPlayerID = "999999997";
    Manager().OnDeath("player-1");
    EXPECT_EQ(local->score, "0@1@0");
    EXPECT_EQ(robot2->score, "0@0@2");
    EXPECT_EQ(robot3->score, "0@0@1");
    EXPECT_TRUE(Manager().onDeath);

    // A person's hero whose view has no owner cannot be scored: reported, nothing sent.
    FakeCharacter* stranger = Add("stranger", 10005, true);  // a view of the room, no owner
    // Added as a robot to get a view without an owner, then turned into a person. OnDeath has to
    // give up before scoring, so even the death is not counted and the text stays 0@0@0.
    stranger->robot = false;
    core::DebugGame::SetEcho(true);
    Manager().OnDeath("stranger");
    core::DebugGame::SetEcho(false);
    EXPECT_EQ(stranger->score, "0@0@0");
    EXPECT_TRUE(log->Contains("添加分数时无法获取到对应玩家，请检查deadID=stranger"));

    // A four-entry kill credit also adds to the score.
    L().RPC_AddScoreToPlayer({1, 0, 0, 5}, true, "999999997");
    EXPECT_EQ(robot3->score, "1@0@1");
    EXPECT_EQ(robot3->killScore, 5);
}

TEST_F(RoomDataManagerTest, ScoreboardRanksLivingAboveDeadAndMarksTheLocalHero) {
    // The manager gets pointers into this vector through rankItemList, so it must not be resized
    // while the test runs.
    std::vector<match::ScoreRowView> rows(12);
    Manager().rankItemList = [&] {
        std::vector<match::ScoreRowView*> out;
        for (auto& r : rows) out.push_back(&r);
        return out;
    };
    FakeCharacter* local = Add("player-1", 10001);
    L().LocalPlayerCtrl = match::CharacterRef(local);
    FakeCharacter* deadOne = Add("999999999", 10002, true);
    Add("999999998", 10003, true);
    deadOne->dead = true;
    deadOne->record->ScoreArray = {9, 0, 0};
    local->record->ScoreArray = {1, 0, 0};
    // Three characters fill rows 0 to 2, so this is the first row the refresh should leave alone.
    rows[3].playerNameTxt = "stale";
    Manager().RefreshShowData();
    EXPECT_EQ(rows[0].playerNameTxt, "Nplayer-1");
    EXPECT_EQ(rows[0].playerRankTxt, "1");
    EXPECT_EQ(rows[0].rankColor.g, core::CommonFunction::HexToColor("5EEE3CFF").g);
    EXPECT_EQ(rows[2].playerNameTxt, "N999999999");  // nine kills do not outweigh being alive
    EXPECT_TRUE(rows[2].deadIconShown);
    EXPECT_FALSE(rows[2].imgFlagShown);
    EXPECT_EQ(rows[3].playerNameTxt, "stale");  // rows past the records keep what they showed

    // The nine-row variant also lists the room's records that never registered, and the
    // local player's own row.
    WriteRecord("ghost", 10009, true, false);
    // Start-up has already run, so the new room record is added to the manager by hand. It has no
    // character behind it.
    Manager().allInitPlayer_Dic.emplace_back("ghost", *Ext::ReadRecord(*Room(), "ghost"));
    match::ScoreRowView self;
    Manager().rankItemSelf = [&] { return &self; };
    // These texts are the source of the own row's figures: kills "1" and assists "2" are expected
    // there unchanged.
    Manager().killDeathAssistTexts = [] { return std::array<std::string, 3>{"1", "0", "2"}; };
    Manager().RefreshShowDataFor10001();
    // Row 3, left alone by the first refresh, is now filled: the ghost record comes after the
    // three registered characters.
    EXPECT_EQ(rows[3].playerLevelTxt, "1");
    EXPECT_TRUE(rows[3].shown);
    EXPECT_TRUE(self.shown);
    EXPECT_TRUE(self.rankFirstImageShown);
    EXPECT_EQ(self.killTxt, "1");
    EXPECT_EQ(self.assistTxt, "2");

    // Fourth and first place are built from the same record, giving 14 and 3000014. First place is
    // thus worth 3000000 more than fourth, far above what the record itself contributes here.
    match::BattleResultInfo fourth(4, [] {
        PlayerPrivateData r;
        r.PlayerScore = 10;
        r.ScoreArray = {3, 1, 2};
        return r;
    }());
    EXPECT_EQ(fourth.sortNum, 14);
    EXPECT_EQ(match::BattleResultInfo(1, fourth._ppData).sortNum, 3000014);
}

}  // namespace

namespace {

// Starts the watch before there is a local hero. It has to keep waiting through 3.5 seconds with
// the name empty, then pick the hero up within the next half second without being started again.
TEST_F(RoomDataManagerTest, MasterWatchKeepsTheLocalMasterAndNamesIt) {
    Manager().StartCoroutine(Manager().IE_LoopCheckMasterPing());
    Seconds(3.5);
    EXPECT_TRUE(Manager().masterName.empty());  // waits for the local hero
    FakeCharacter* local = Add("player-1", 10001);
    L().LocalPlayerCtrl = match::CharacterRef(local);
    Seconds(0.5);
    // Built from the record's NickName, "N" plus the id, and the ping. The two spaces and the
    // full-width colon are part of the expected text.
    EXPECT_EQ(Manager().masterName, "Nplayer-1  Ping：0");
    EXPECT_TRUE(net::Network::IsMasterClient());
}

}  // namespace
