#pragma once
// The kill feed: one banner per kill by the local player. This is its least form: it keeps
// the banners it was handed (newest last) and the view it was bound to; the battle HUD
// shows them.

#include <string>
#include <vector>

#include "engine/Handle.h"

namespace engine {
class GameObject;
}

namespace hud {

class WndCombo {
public:
    struct Record {
        std::string KillerName, KilledName;
        int times = 0;                  // the killer's streak
        int lvl = 0, beLvl = 0;         // the killer's and the victim's hero model ids
        int health = 0, maxHealth = 0;  // the killer's
    };

    static WndCombo& Instance();

    // Binds the window to the kill-combo view object.
    void OnInit(engine::GameObject* view);
    void AddRecord(const std::string& KillerName, const std::string& KilledName, int times, int lvl,
                   int beLvl, int health, int maxHealth);

    const std::vector<Record>& Records() const { return records; }
    void Clear() { records.clear(); }
    engine::GameObject* View() const { return view.Get(); }

private:
    std::vector<Record> records;
    engine::Ref<engine::GameObject> view;
};

}  // namespace hud
