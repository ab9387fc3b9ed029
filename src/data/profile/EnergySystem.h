#pragma once
// Energy, the stamina a lava rank match costs: 0 to 40, one point back every 360 s while
// below 40. The lobby's top layer hears UIRefreshEnergy [seconds to the next point, energy,
// 40] after every change and once a second. A scene component; the first awake one is Ins.
//
// Time away from the game counts towards recovery by the wall clock: on start-up (since the
// last quit) and on every return from the background. Such time is never negative and never
// counted twice: a clock set backwards gives nothing, and the time it skipped back over is
// not counted again when the clock is set right. Energy never goes above 40 by recovery or
// by Add; Add is also how a spent cost is given back (a match that failed to start).

#include <cstdint>
#include <string_view>

#include "engine/Component.h"

namespace data {

class EnergySystem : public engine::Component {
public:
    static constexpr const char* kTypeName = "EnergySystem";
    static constexpr const char* kEnergyKey = "EnergySystem_Energy";
    // The latest wall time (Unix seconds) already counted towards recovery.
    static constexpr const char* kCountedToKey = "EnergySystem_CountedTo";
    static constexpr int MaxEnergy = 40;
    static constexpr int kLavaRankCost = 5;

    static void Register();
    // The active instance; null when none.
    static EnergySystem* Ins();

    int recoverSec = 360;  // seconds per point
    int counter = 0;       // seconds towards the next point, 0 .. recoverSec - 1 after a check
    int nowEnergy = 0;     // the energy held, equal to the stored value

    // The stored energy (default 40); setting it stores and does nothing else.
    static int Energy();
    static void SetEnergy(int value);

    // The once-a-second step.
    void UpdateEverySec();
    // Turns whole recovery intervals of counter into energy (capped at 40).
    void CheckTime();
    // Energy + amount, capped at 40; stores and sends UIRefreshEnergy. A negative amount is ignored.
    void Add(int amount);
    // The same without the refresh message.
    void AddEnergy(int amount);
    // Spends `cost`; when there is not enough, opens the energy window and gives false.
    bool Cast(int cost);
    // Counts wall-clock time away (since `outTime`, Unix seconds) towards recovery.
    void CountTimeAway(int64_t outTime, int64_t now);

    // Opens the energy window (the shop's; a seam until it exists).
    using WindowOpener = void (*)();
    static void SetEnergyWindowOpener(WindowOpener opener) { openEnergyWindow = opener; }

    std::string_view TypeName() const override { return kTypeName; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void SaveCountedTo() const;
    int64_t countedTo = 0;  // the latest wall time (Unix seconds) counted, kept under kCountedToKey
    void SendRefresh() const;
    static inline EnergySystem* ins = nullptr;
    static inline WindowOpener openEnergyWindow = nullptr;
};

}  // namespace data
