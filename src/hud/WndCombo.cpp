#include "hud/WndCombo.h"

#include "engine/GameObject.h"

namespace hud {

WndCombo& WndCombo::Instance() {
    static WndCombo window;
    return window;
}

void WndCombo::OnInit(engine::GameObject* viewObject) {
    view = engine::Ref<engine::GameObject>(viewObject);
}

void WndCombo::AddRecord(const std::string& KillerName, const std::string& KilledName, int times, int lvl,
                         int beLvl, int health, int maxHealth) {
    records.push_back(Record{KillerName, KilledName, times, lvl, beLvl, health, maxHealth});
}

}  // namespace hud
