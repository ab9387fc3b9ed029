#pragma once
// A label translated when its object is shown: the language text of TransNumber followed by
// exStr. While the language table has not loaded yet, it waits frame by frame (WaitList)
// and sets the text once it has.

#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace lobby {

class TextTranslation : public engine::Component {
public:
    static constexpr const char* kTypeName = "TextTranslation";
    std::string_view TypeName() const override { return kTypeName; }

    int TransNumber = 1000;  // language-table id, set per label
    std::string exStr;       // appended after the translation
    bool initdown = false;   // not used

    void ApplyFields(const engine::FieldReader& fields) override;

protected:
    void OnEnable() override;

private:
    void SetText();
    engine::Routine WaitList();
};

}  // namespace lobby
