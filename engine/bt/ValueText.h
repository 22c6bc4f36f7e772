// Values written as text in tree files: "true"/"false", "12", "0.5", "1, 2, 3" for a Vec3.
// Objects cannot be written as text; they only come from the game at run time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/bt/Blackboard.h"

namespace fc {

// Each returns false (and leaves `out` alone) when the whole text is not a value of the type.
bool ParseText(std::string_view text, bool& out);  // true, false, True, False, 1, 0
bool ParseText(std::string_view text, int& out);
bool ParseText(std::string_view text, float& out);  // finite numbers only
bool ParseText(std::string_view text, std::string& out);
bool ParseText(std::string_view text, Vec3& out);  // "x, y, z"

// A value of `type` from its text; on failure `error` says why.
std::optional<BlackboardValue> ParseValue(VariableType type, std::string_view text,
                                          std::string& error);

}  // namespace fc
