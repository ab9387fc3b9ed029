/*
 * Brings the lobby up to the point where it can take touches. StartLobby makes the energy service
 * and the launcher before it loads the scene, then lets the caller's LobbyRun tick the start-up
 * frames.
 */
#include "LobbyRun.h"

#include "engine/Assets.h"
#include "engine/SceneManager.h"
#include "lobby/LobbyRegistration.h"
#include "lobby/ui/MgrNewUI.h"
#include "match/LaunchManager.h"

namespace app {

match::LaunchManager* StartLobby(engine::Engine& engine, LobbyRun& run) {
    lobby::RegisterLobbyScene();
    data::EnergySystem::Register();
    if (!data::EnergySystem::Ins()) {
        engine::GameObject* holder = engine::GameObject::Create("EnergySystem");
        holder->AddComponent<data::EnergySystem>();
        engine::DontDestroyOnLoad(*holder);
    }
    auto* launchObject = engine::GameObject::Create("LaunchManager");
    match::LaunchManager* launch = launchObject->AddComponent<match::LaunchManager>();

    const std::string lobbyScene = engine.scenes().NameOfBuildIndex(0);
    // Build index 0 is the lobby. The scene is loaded at once rather than on a later frame, since
    // the frames below already need it.
    if (lobbyScene.empty() || !engine.scenes().LoadSceneNow(lobbyScene)) {
        std::fprintf(stderr, "lava-arena: the lobby scene could not be loaded from %s\n",
                     engine::Assets::Root().c_str());
        return nullptr;
    }
    // The start-up runs on the first frame; the root view then blocks touches for 0.5 s.
    run.Frames(40);
    // Both are needed: a finished start-up, and a root view for finding controls.
    if (!lobby::MgrNewUI::Instance().InitDown || !run.Root()) {
        std::fprintf(stderr, "lava-arena: the lobby did not start (no lobby layout under \"Canvas\")\n");
        return nullptr;
    }
    return launch;
}

}  // namespace app
