#pragma once
// Runs every registered trigger once a frame. One manager per battle, added by the game mode
// manager to its own object; Instance is the latest one created and turns null once it is
// destroyed. Destroying it ends every trigger still registered.
//
// A pass visits the triggers registered when it began, in the order they were added;
// triggers added during the pass get their first step in the next one. A trigger whose step
// returns End is removed at the end of the pass; removal waits until the walk is over, so
// the walk never shifts the entries it is visiting.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace skills {

class SkillTriggerBase;

class SkillTriggerManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkillTriggerManager";
    std::string_view TypeName() const override { return kTypeName; }

    static SkillTriggerManager* Instance() { return _instance.Get(); }

    // Appends the trigger; the very object registered twice is refused with an error line.
    void AddTrigger(std::shared_ptr<SkillTriggerBase> trigger);
    SkillTriggerBase* GetTrigger(std::string_view triggerId) const;
    void RemoveTrigger(std::string_view triggerId);
    // Ends every registered trigger, then empties the list.
    void RemoveAll();

    // One pass (the per-frame call).
    void OnPass();
    size_t Count() const { return _list.size(); }
    bool Contains(const SkillTriggerBase* trigger) const;

protected:
    void Awake() override;
    void Update() override { OnPass(); }
    void OnDestroy() override;

private:
    static inline engine::Ref<SkillTriggerManager> _instance;
    std::vector<std::shared_ptr<SkillTriggerBase>> _list;        // registered, in the order added
    std::vector<std::shared_ptr<SkillTriggerBase>> _removeList;  // scratch list of one pass
};

}  // namespace skills
