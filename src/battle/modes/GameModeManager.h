#pragma once
// The match scene's game mode manager: at scene start it picks the mode by the room type
// kept in the profile, creates and initialises it, adds the skill trigger manager and
// initialises the skill script parser; then it forwards the frame and the scene teardown.

#include <memory>

#include "battle/modes/GameModeBase.h"
#include "engine/Component.h"

namespace battle {

class MyGameMgr_Extensions_Normal;

class GameModeManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "GameModeManager";
    std::string_view TypeName() const override { return kTypeName; }

    static GameModeManager* Instance() { return instance; }
    GameModeBase* GameMode() const { return _gameMode.get(); }

    // The mode of a room type (the fallback for types without one).
    static std::unique_ptr<GameModeBase> MakeMode(int roomType);
    void InitMode();
    void GameModeCountDownEverySec(int nowTime);

    MyGameMgr_Extensions_Normal* Extension = nullptr;  // wired in the scene

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline GameModeManager* instance = nullptr;
    std::unique_ptr<GameModeBase> _gameMode;
};

}  // namespace battle
