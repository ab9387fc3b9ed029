/*
 * Fills and places a description panel for one rune skill. Show finds the table row by skill id,
 * moves the root under its new parent and activates it, then sets the texts and the position;
 * without a root or a parent it changes nothing.
 */
#include "hud/SkillDescPanel.h"

#include "core/util/Check.h"
#include "core/util/CommonFunction.h"
#include "data/tables/RuneTables.h"
#include "skills/runes/RuneSkillData.h"

#include <charconv>

namespace hud {

std::string SkillDescPanel::CdText(float seconds) {
    char text[32];
    // This form of to_chars writes the shortest text that reads back as the same float. It adds no
    // terminating zero, so the string has to end at result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, seconds);
    return std::string(text, result.ptr);
}

void SkillDescPanel::Show(engine::Transform* parent, const skills::RuneSkillData& dt) {
    engine::GameObject* root = Root.Get();
    if (!root || !parent) return;
    const std::shared_ptr<data::RefRuneSkillData> row =
        data::RefRuneSkillDataList::Instance().GetDataByRuneSkillId(dt.SkillId());
    core::Check(row != nullptr, "SkillDescPanel.Show", "no rune skill row for " + dt.SkillId());
    root->transform().SetParent(parent->parent());
    root->SetActive(true);
    core::CommonFunction::SetText(SkillName.Get(), row ? row->Name : std::string());
    core::CommonFunction::SetText(SkillDesc.Get(), row ? row->Desc : std::string());
    core::CommonFunction::SetText(Cd.Get(), CdText(dt.CD));
    root->transform().SetPosition(parent->TransformPoint(engine::Vec3(-233.0f, 156.0f, 0.0f)));
}

void SkillDescPanel::Hide() {
    core::CommonFunction::SetObjActive(Root.Get(), false);
}

}  // namespace hud
