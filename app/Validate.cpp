#include <cstdio>

#include "app/App.h"

namespace fc::app {

int RunValidate(const ValidateOptions&) {
  std::fprintf(stderr, "fusecraft validate: the table checks are not built into this binary yet\n");
  return 2;
}

}  // namespace fc::app
