/*
 * Loads a shared library by name, binds one symbol to a function pointer and checks the outcome: a
 * working `cos`, or an error naming whichever was missing, the symbol or the library.
 */
#include <gtest/gtest.h>

#include "engine/core/SharedLibrary.h"

namespace fc {
namespace {

TEST(SharedLibrary, BindsWhatIsThereAndNamesWhatIsNot) {
  struct Case {
    const char* soname;
    const char* symbol;
    const char* errorNames;  // empty: loads and binds
  };
  const Case cases[] = {
      {"libm.so.6", "cos", ""},
      {"libm.so.6", "fusecraft_no_such_function", "fusecraft_no_such_function"},
      {"libfusecraft-missing.so.0", "cos", "libfusecraft-missing.so.0"},
  };
  for (const Case& c : cases) {
    SharedLibrary lib(c.soname);
    double (*fn)(double) = nullptr;
    // Bind is called even when the library failed to load; the error must still name the library,
    // and the pointer stay null.
    lib.Bind(fn, c.symbol);
    if (*c.errorNames == 0) {
      ASSERT_TRUE(lib.ok()) << lib.error();
      ASSERT_NE(fn, nullptr);
      EXPECT_DOUBLE_EQ(fn(0.0), 1.0);
    } else {
      EXPECT_FALSE(lib.ok()) << c.soname << " " << c.symbol;
      EXPECT_EQ(fn, nullptr);
      EXPECT_NE(lib.error().find(c.errorNames), std::string::npos) << lib.error();
    }
  }
}

}  // namespace
}  // namespace fc
