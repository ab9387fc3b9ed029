#pragma once
// The values a remote procedure call, an instantiation and a serialisation stream carry:
// bool, byte, int, long, float, string, 2-D and 3-D vectors, quaternions, arrays of each,
// and int[][] (lists of state pairs). Enumerations travel as ints. A value knows its type
// name ("int[]", "Vector3") so that a call with the wrong arguments can say what it got.
//
// Reading is strict, with two lossless exceptions: an int is accepted where a long is
// expected, and an int is accepted for any enumeration.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace net {

using Byte = uint8_t;
using IntGrid = std::vector<std::vector<int32_t>>;

class RpcValue {
public:
    using Storage = std::variant<std::monostate, bool, Byte, int32_t, int64_t, float, std::string, glm::vec2,
                                 glm::vec3, glm::quat, std::vector<bool>, std::vector<Byte>, std::vector<int32_t>,
                                 std::vector<int64_t>, std::vector<float>, std::vector<std::string>,
                                 std::vector<glm::vec2>, std::vector<glm::vec3>, std::vector<glm::quat>, IntGrid>;

    RpcValue() = default;  // null
    RpcValue(bool v) : storage(v) {}
    RpcValue(Byte v) : storage(v) {}
    RpcValue(int32_t v) : storage(v) {}
    RpcValue(int64_t v) : storage(v) {}
    // `long long` where it is not int64_t's own type (1LL literals).
    template <class T>
        requires(std::is_same_v<T, long long> && !std::is_same_v<long long, int64_t>)
    RpcValue(T v) : storage(static_cast<int64_t>(v)) {}
    RpcValue(float v) : storage(v) {}
    RpcValue(std::string v) : storage(std::move(v)) {}
    RpcValue(std::string_view v) : storage(std::string(v)) {}
    RpcValue(const char* v) : storage(std::string(v ? v : "")) {}
    RpcValue(const glm::vec2& v) : storage(v) {}
    RpcValue(const glm::vec3& v) : storage(v) {}
    RpcValue(const glm::quat& v) : storage(v) {}
    RpcValue(std::vector<bool> v) : storage(std::move(v)) {}
    RpcValue(std::vector<Byte> v) : storage(std::move(v)) {}
    RpcValue(std::vector<int32_t> v) : storage(std::move(v)) {}
    RpcValue(std::vector<int64_t> v) : storage(std::move(v)) {}
    RpcValue(std::vector<float> v) : storage(std::move(v)) {}
    RpcValue(std::vector<std::string> v) : storage(std::move(v)) {}
    RpcValue(std::vector<glm::vec2> v) : storage(std::move(v)) {}
    RpcValue(std::vector<glm::vec3> v) : storage(std::move(v)) {}
    RpcValue(std::vector<glm::quat> v) : storage(std::move(v)) {}
    RpcValue(IntGrid v) : storage(std::move(v)) {}
    template <class E>
        requires std::is_enum_v<E>
    RpcValue(E v) : storage(static_cast<int32_t>(v)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(storage); }
    template <class T>
    const T* As() const {
        return std::get_if<T>(&storage);
    }
    const Storage& Get() const { return storage; }
    // "null", "bool", "byte", "int", "long", "float", "string", "Vector2", "Vector3",
    // "Quaternion", the same with "[]" for arrays, and "int[][]".
    const char* TypeName() const;

    bool operator==(const RpcValue& other) const { return storage == other.storage; }

private:
    Storage storage;
};

using RpcArgs = std::vector<RpcValue>;

// "(int[], bool, string)" for a list of values.
std::string DescribeTypes(const RpcArgs& values);

// Reads a value as T; nothing when its type does not fit.
template <class T>
struct RpcDecoder {
    static constexpr bool kSupported = std::is_constructible_v<RpcValue, T> || std::is_enum_v<T>;
    static std::optional<T> Decode(const RpcValue& value) {
        if constexpr (std::is_enum_v<T>) {
            if (const int32_t* v = value.As<int32_t>()) return static_cast<T>(*v);
            return std::nullopt;
        } else if constexpr (std::is_same_v<T, int64_t>) {
            if (const int64_t* v = value.As<int64_t>()) return *v;
            if (const int32_t* v = value.As<int32_t>()) return static_cast<int64_t>(*v);
            return std::nullopt;
        } else if constexpr (std::is_same_v<T, RpcValue>) {
            return value;
        } else {
            if (const T* v = value.As<T>()) return *v;
            return std::nullopt;
        }
    }
};

// The type name a parameter of type T expects, for error lines.
template <class T>
const char* RpcTypeName() {
    if constexpr (std::is_enum_v<T>) {
        return "int";
    } else if constexpr (std::is_same_v<T, RpcValue>) {
        return "any";
    } else {
        return RpcValue(T{}).TypeName();
    }
}

}  // namespace net
