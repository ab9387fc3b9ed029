#include "data/profile/EnergySystem.h"

#include <algorithm>
#include <any>

#include "core/events/MgrBroadCast.h"
#include "core/util/CommonFunction.h"
#include "data/profile/GameDataManager.h"
#include "engine/Preferences.h"
#include "engine/Serialization.h"

namespace data {

void EnergySystem::Register() {
    engine::ComponentRegistry::Register<EnergySystem>(kTypeName);
}

EnergySystem* EnergySystem::Ins() {
    return ins;
}

int EnergySystem::Energy() {
    return std::clamp(GameDataManager::GetInt(kEnergyKey, MaxEnergy), 0, MaxEnergy);
}

void EnergySystem::SetEnergy(int value) {
    GameDataManager::SetInt(kEnergyKey, value);
}

void EnergySystem::Awake() {
    if (!ins) ins = this;
    nowEnergy = Energy();
    countedTo = GameDataManager::GetLong(kCountedToKey, 0);
    // Time since the game last went away counts, as a return from the background would: from
    // the last quit time, or else from the last time this component counted.
    const int64_t out = engine::PlayerPrefs::HasKey(core::CommonFunction::kOutGameTimeKey)
                            ? core::CommonFunction::GetOutGameTime()
                            : countedTo;
    if (out > 0) CountTimeAway(out, core::CommonFunction::NowUnixSeconds());
}

void EnergySystem::Start() {
    UpdateEverySec();
    InvokeRepeating(
        "UpdateEverySec", [this] { UpdateEverySec(); }, 1.0f, 1.0f);
}

void EnergySystem::OnDestroy() {
    SaveCountedTo();
    if (ins == this) ins = nullptr;
}

void EnergySystem::OnApplicationQuit() {
    SaveCountedTo();
}

void EnergySystem::OnApplicationPause(bool paused) {
    if (paused) {
        SaveCountedTo();
        return;
    }
    CountTimeAway(core::CommonFunction::GetOutGameTime(), core::CommonFunction::NowUnixSeconds());
}

void EnergySystem::SaveCountedTo() const {
    if (countedTo > 0) GameDataManager::SetLong(kCountedToKey, countedTo);
}

void EnergySystem::CountTimeAway(int64_t outTime, int64_t now) {
    // Never count time twice: after a clock set backwards, the span skipped back over was
    // already counted once.
    const int64_t from = std::max(outTime, countedTo);
    countedTo = std::max(countedTo, now);
    const int64_t away = now - from;
    if (away < 1) return;
    if (nowEnergy >= MaxEnergy) return;  // a full store gains nothing; the next point starts afresh
    const int64_t needed = static_cast<int64_t>(recoverSec) * MaxEnergy;
    counter = static_cast<int>(std::min<int64_t>(counter + away, needed));
    CheckTime();
}

void EnergySystem::UpdateEverySec() {
    // The seconds the running game counts itself are not counted again as time away.
    countedTo = std::max(countedTo, core::CommonFunction::NowUnixSeconds());
    if (nowEnergy >= MaxEnergy) {
        counter = 0;
    } else {
        ++counter;
        CheckTime();
    }
    SendRefresh();
}

void EnergySystem::CheckTime() {
    if (counter < recoverSec) return;
    const int gained = counter / recoverSec;
    counter %= recoverSec;
    nowEnergy = std::min(Energy() + gained, MaxEnergy);
    SetEnergy(nowEnergy);
}

void EnergySystem::Add(int amount) {
    AddEnergy(amount);
    SendRefresh();
}

void EnergySystem::AddEnergy(int amount) {
    if (amount < 0) return;
    nowEnergy = std::min(Energy() + amount, MaxEnergy);
    SetEnergy(nowEnergy);
}

bool EnergySystem::Cast(int cost) {
    if (cost < 0 || nowEnergy < cost) {
        if (openEnergyWindow) openEnergyWindow();
        return false;
    }
    nowEnergy -= cost;
    SetEnergy(nowEnergy);
    SendRefresh();
    return true;
}

void EnergySystem::SendRefresh() const {
    core::MgrBroadCast::SendBroadCast(
        core::BroadCastType::UIRefreshEnergy,
        {std::any(recoverSec - counter), std::any(nowEnergy), std::any(MaxEnergy)});
}

}  // namespace data
