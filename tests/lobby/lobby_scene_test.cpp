// The shipped lobby scene: it loads without an error line, places the lobby layout under its
// camera canvas, and gives every slot count of the level table a grid whose slots carry the
// shared ids and stand far enough apart for the board's reach in the canvas's world units.

#include "lobby/MgrNewMain.h"

#include "support/EngineFixture.h"

#include <cmath>
#include <set>

#include "core/audio/MgrMusic.h"
#include "core/util/CommonFunction.h"
#include "data/tables/RefTables.h"
#include "engine/SceneManager.h"
#include "engine/render/RenderState.h"
#include "engine/ui/UiRegistry.h"
#include "lobby/LobbyRegistration.h"
#include "lobby/board/MergeBoard.h"
#include "lobby/ui/MgrNewUI.h"
#include "lobby/windows/WndNewMain.h"

namespace {

float Distance(const lobby::MyBaseItem& a, const engine::Vec3& b) {
    const engine::Vec3 p = a.itemParent->transform().position();
    return core::CommonFunction::GetDistance(p.x, p.y, b.x, b.y);
}

class LobbySceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUiComponents();
        core::MgrMusic::Register();
        lobby::RegisterLobby();
        lobby::RegisterLobbyScene();
        engine::Screen::SetResolution(1080, 1920);
    }
};

TEST_F(LobbySceneTest, TheLobbyStartsWithAGridForEverySlotCount) {
    ASSERT_TRUE(E().scenes().LoadSceneNow("Scene_Ui_New"));
    Frames(2);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(log->Count(engine::LogLevel::Exception), 0u);
    ASSERT_NE(lobby::MgrNewMain::instance(), nullptr);
    ASSERT_NE(engine::GameObject::Find("Canvas/Ui_Offline"), nullptr);
    EXPECT_TRUE(lobby::MgrNewUI::Instance().InitDown);

    const lobby::WndNewMainMono& view = *lobby::WndNewMain::Instance().mono;
    const engine::Vec3 deleteAt = view.btnDelete->transform().position();
    std::set<int> counts;
    for (const data::LevelUpData& row : data::RefLevelUpList::Instance().refList)
        counts.insert(row.ModelCount);
    counts.insert(data::LevelUpData::kDefaultModelCount);
    for (int count : counts) {
        SCOPED_TRACE(count);
        const lobby::MyGridBase* entry = nullptr;
        for (const auto& g : view._baseList)
            if (g.baseId == count) entry = &g;
        ASSERT_NE(entry, nullptr);
        const auto& slots = entry->baseMono->_list;
        ASSERT_EQ(static_cast<int>(slots.size()), count);
        float nearest = 1e9f;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(slots[static_cast<size_t>(i)].itemId, i + 1);
            EXPECT_GT(Distance(slots[static_cast<size_t>(i)], deleteAt), 20.0f);
            for (int j = 0; j < i; ++j)
                nearest = std::min(
                    nearest, Distance(slots[static_cast<size_t>(i)],
                                      slots[static_cast<size_t>(j)].itemParent->transform().position()));
        }
        // Neighbours beyond the merge reach of 17 and near the canvas's 20.
        EXPECT_NEAR(nearest, 20.0f, 0.5f);
    }
}

}  // namespace
