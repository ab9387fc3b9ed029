/*
 * Opens the stored profile, runs the login and prints a summary of the player's data.
 * ShowLobbyData does the whole path by itself, from energy service to login to printout, while
 * PrintLobbyData only reads what a login has already put in place. OpenLobbyProfile belongs before
 * either, since the login is told there whether the store opened cleanly.
 */
#include "LobbyData.h"

#include <string>

#include "core/json/JsonValue.h"
#include "data/profile/EnergySystem.h"
#include "data/profile/GameDataManager.h"
#include "data/profile/GameDataParamName.h"
#include "data/profile/MgrGameDataLogin.h"
#include "data/tables/MgrRefData.h"
#include "data/tables/RefTables.h"
#include "engine/Device.h"
#include "engine/GameObject.h"

namespace app {

namespace {

// The gold record's three-digit groups ("A" units, "K" thousands ...) as one decimal number.
std::string GoldText(const core::JsonValue& gold) {
    // Listed from the highest group down, because the number is built from left to right.
    static const char* const units[] = {"AG", "AF", "AE", "AD", "AC", "AB", "AA", "T", "B", "M", "K", "A"};
    std::string digits;
    // Groups above the first non-zero one are skipped; each later group is padded to three digits,
    // zeros included. With K = 12 and A = 5 the text grows from "12" to "12005". Twelve groups can
    // give 36 digits, which is why the result is text and not an integer.
    for (const char* unit : units) {
        const int group = gold.Get(unit).GetInt();
        if (digits.empty()) {
            if (group != 0) digits = std::to_string(group);
        } else {
            std::string part = std::to_string(group);
            // The min keeps the unsigned subtraction from wrapping when a group has more than
            // three characters.
            digits += std::string(3 - std::min<size_t>(3, part.size()), '0') + part;
        }
    }
    return digits.empty() ? "0" : digits;
}

}  // namespace

bool OpenLobbyProfile(const std::filesystem::path& folder) {
    const bool clean = engine::Application::OpenProfile(folder);
    // Has to happen before the login runs, as the login relies on this flag.
    data::MgrGameDataLogin::NoteProfileStoreOpened(clean);
    if (!clean)
        std::fprintf(
            stderr,
            "lava-arena: the stored preferences in %s did not load cleanly; the broken file was kept "
            "aside and the run goes on with what could be read\n",
            folder.c_str());
    return true;
}

void ShowLobbyData(std::FILE* out) {
    using data::GameDataManager;
    data::EnergySystem::Register();
    if (!data::EnergySystem::Ins()) {
        engine::GameObject* holder = engine::GameObject::Create("EnergySystem");
        holder->AddComponent<data::EnergySystem>();
        // Keeps the energy service alive when another scene is loaded.
        engine::DontDestroyOnLoad(*holder);
    }

    data::MgrGameDataLogin& login = data::MgrGameDataLogin::CreateInstance();
    // The login waits for Init's callback. PrintLobbyData follows as soon as Init returns, so it
    // shows what has been stored by then.
    login.Init([&login] { login.Login(nullptr); });
    PrintLobbyData(out);
}

void PrintLobbyData(std::FILE* out) {
    using data::GameDataManager;
    const data::MgrGameDataLogin* login = data::MgrGameDataLogin::Instance();
    const data::MgrRefData* tables = data::MgrRefData::Instance();
    // A table with faults still counts as loaded; only Failed ones are left out, though both kinds
    // are named on stderr.
    int loaded = 0;
    for (const data::TableLoadResult& result : tables->LastLoad())
        loaded += result.status != data::LoadStatus::Failed;
    for (const data::TableLoadResult& problem : tables->LastLoadProblems())
        std::fprintf(stderr, "lava-arena: table %s %s (%zu fault%s)\n", problem.asset.c_str(),
                     problem.status == data::LoadStatus::Failed ? "failed to load" : "loaded with faults",
                     problem.faults.size(), problem.faults.size() == 1 ? "" : "s");

    const core::JsonValue level =
        GameDataManager::GetJson(data::GameDataParamName::gameDataPlayerLevelUpData);
    const core::JsonValue board = GameDataManager::GetJson(data::GameDataParamName::gameDataPlayerModelData);
    std::fprintf(out, "Reference tables: %d of %d loaded\n", loaded, data::MgrRefData::kTableCount);
    std::fprintf(out, "Profile: %s\n",
                 login && login->createdProfileLastLogin ? "created (first run)" : "loaded");
    std::fprintf(out, "Player id: %s (%s)\n", GameDataManager::PlayerID().c_str(),
                 GameDataManager::PlayerNickname().c_str());
    std::fprintf(out, "Level: %d\n", level.Get("Level").GetInt());
    std::fprintf(out, "Gold: %s\n",
                 GoldText(GameDataManager::GetJson(data::GameDataParamName::gameDataPlayerGDData)).c_str());
    std::fprintf(out, "Diamonds: %d\n", GameDataManager::PlayerCurrencyCT());
    std::fprintf(out, "Energy: %d/%d\n", data::EnergySystem::Energy(), data::EnergySystem::MaxEnergy);
    std::fprintf(out, "Heroes: %d on the board, highest level %d, %d in the table\n",
                 board.IsObject() ? board.GetLength() : 0, GameDataManager::PlayerMaxModelId(),
                 data::RefModelList::Instance().Count());
}

}  // namespace app
