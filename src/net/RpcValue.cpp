/*
 * Turns values into the type names used in signatures and error lines: TypeName maps the
 * alternative held by the variant to a fixed string, and DescribeTypes joins those names for a
 * whole argument list.
 */
#include "net/RpcValue.h"

#include "net/Overloaded.h"

namespace net {

// RpcTypeName calls this on a default value, so handler signatures and received arguments spell
// their types alike. A type added to Storage needs its own lambda here.
const char* RpcValue::TypeName() const {
    return std::visit(
        Overloaded{
            [](const std::monostate&) { return "null"; },
            [](bool) { return "bool"; },
            [](Byte) { return "byte"; },
            [](int32_t) { return "int"; },
            [](int64_t) { return "long"; },
            [](float) { return "float"; },
            [](const std::string&) { return "string"; },
            [](const glm::vec2&) { return "Vector2"; },
            [](const glm::vec3&) { return "Vector3"; },
            [](const glm::quat&) { return "Quaternion"; },
            [](const std::vector<bool>&) { return "bool[]"; },
            [](const std::vector<Byte>&) { return "byte[]"; },
            [](const std::vector<int32_t>&) { return "int[]"; },
            [](const std::vector<int64_t>&) { return "long[]"; },
            [](const std::vector<float>&) { return "float[]"; },
            [](const std::vector<std::string>&) { return "string[]"; },
            [](const std::vector<glm::vec2>&) { return "Vector2[]"; },
            [](const std::vector<glm::vec3>&) { return "Vector3[]"; },
            [](const std::vector<glm::quat>&) { return "Quaternion[]"; },
            [](const IntGrid&) { return "int[][]"; },
        },
        storage);
}

// An empty list gives "()", and an int followed by a null gives "(int, null)".
std::string DescribeTypes(const RpcArgs& values) {
    std::string out = "(";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        out += values[i].TypeName();
    }
    out += ")";
    return out;
}

}  // namespace net
