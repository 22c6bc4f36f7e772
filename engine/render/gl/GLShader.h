// A linked GLSL program with its uniform locations looked up once.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/math/Math.h"
#include "engine/render/gl/GLApi.h"
#include "engine/render/gl/GLProgramCache.h"

namespace fc::gl {

class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Compiles and links; false with the compiler's log. Attribute names bind to locations in the
  // order given. With a cache, a program linked in an earlier run is taken from it instead, and
  // one linked here is stored in it (where the driver hands out program binaries). Uniforms
  // start at their defaults either way.
  bool Build(const char* vertexSource, const char* fragmentSource,
             std::initializer_list<const char*> attributes, std::string* error,
             ProgramCache* cache = nullptr);
  // Whether the last Build took its program from the cache.
  bool fromCache() const { return fromCache_; }
  void Use() const { UseProgram(id_); }
  GLuint id() const { return id_; }

  GLint Location(const char* name);
  void Set(const char* name, int v) { Uniform1i(Location(name), v); }
  void Set(const char* name, float v) { Uniform1f(Location(name), v); }
  void Set(const char* name, Vec2 v) { Uniform2f(Location(name), v.x, v.y); }
  void Set(const char* name, Vec3 v) { Uniform3f(Location(name), v.x, v.y, v.z); }
  void Set(const char* name, Vec4 v) { Uniform4f(Location(name), v.x, v.y, v.z, v.w); }
  void Set(const char* name, const Mat4& m);
  void Set(const char* name, const glm::mat3& m);

 private:
  GLuint id_ = 0;
  bool fromCache_ = false;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace fc::gl
