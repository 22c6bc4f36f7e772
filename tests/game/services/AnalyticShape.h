// The text form the analytics tests compare events by.
#pragma once

#include <string>

#include "src/services/AnalyticController.h"

namespace game::test {

// "name:type=value" for each parameter, in order, joined by `separator`.
inline std::string ParameterShape(const AnalyticEvent& e, const char* separator) {
  std::string out;
  for (const auto& p : e.parameters) {
    if (!out.empty()) out += separator;
    out += p.name + ":";
    if (auto* i = std::get_if<int64_t>(&p.value))
      out += "int=" + std::to_string(*i);
    else if (auto* d = std::get_if<double>(&p.value))
      out += "double=" + std::to_string(*d);
    else
      out += "string=" + std::get<std::string>(p.value);
  }
  return out;
}

}  // namespace game::test
