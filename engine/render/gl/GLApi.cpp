/*
 * Defines the entry point pointers, null at first, and fills them by name through the loader.
 * Required and optional lists are loaded alike, but gaps in the required one alone are collected
 * and make Load fail.
 */
#include "engine/render/gl/GLApi.h"

namespace fc::gl {

#define FC_GL_DEFINE(type, name) type name = nullptr;
FC_GL_FUNCTIONS(FC_GL_DEFINE)
FC_GL_OPTIONAL_FUNCTIONS(FC_GL_DEFINE)
#undef FC_GL_DEFINE

namespace {
bool g_loaded = false;
}

bool Load(ProcLoader loader, std::string* missing) {
  std::string absent;
#define FC_GL_LOAD(type, name)                                          \
  name = reinterpret_cast<type>(loader ? loader("gl" #name) : nullptr); \
  if (!name) absent += std::string(absent.empty() ? "" : ", ") + "gl" #name;
  FC_GL_FUNCTIONS(FC_GL_LOAD)
#undef FC_GL_LOAD
#define FC_GL_LOAD_OPTIONAL(type, name) \
  name = reinterpret_cast<type>(loader ? loader("gl" #name) : nullptr);
  FC_GL_OPTIONAL_FUNCTIONS(FC_GL_LOAD_OPTIONAL)
#undef FC_GL_LOAD_OPTIONAL
  if (missing) *missing = absent;
  // A null loader leaves every pointer null, so this becomes false.
  g_loaded = absent.empty();
  return g_loaded;
}

bool Loaded() { return g_loaded; }

}  // namespace fc::gl
