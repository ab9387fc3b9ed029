#pragma once
// The error kinds the core raises to its callers: a value of the wrong kind (invalid cast),
// text that is not a number (format) and a number that does not fit (overflow).

#include <stdexcept>
#include <string>

namespace core {

struct InvalidCastError : std::runtime_error {
    explicit InvalidCastError(const std::string& what) : std::runtime_error("InvalidCastError: " + what) {}
};

struct FormatError : std::runtime_error {
    explicit FormatError(const std::string& what) : std::runtime_error("FormatError: " + what) {}
};

struct OverflowError : std::runtime_error {
    explicit OverflowError(const std::string& what) : std::runtime_error("OverflowError: " + what) {}
};

}  // namespace core
