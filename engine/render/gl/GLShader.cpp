#include "engine/render/gl/GLShader.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace fc::gl {

namespace {
GLuint Compile(GLenum type, const char* src, std::string* error) {
  GLuint s = CreateShader(type);
  ShaderSource(s, 1, &src, nullptr);
  CompileShader(s);
  GLint ok = 0;
  GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(size_t(std::max(len, 1)));
    GetShaderInfoLog(s, len, nullptr, log.data());
    if (error)
      *error =
          std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    DeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

Program::~Program() {
  if (id_ && Loaded()) DeleteProgram(id_);
}

bool Program::Build(const char* vs, const char* fs, std::initializer_list<const char*> attributes,
                    std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    DeleteShader(v);
    return false;
  }
  GLuint p = CreateProgram();
  AttachShader(p, v);
  AttachShader(p, f);
  GLuint loc = 0;
  for (const char* a : attributes) BindAttribLocation(p, loc++, a);
  LinkProgram(p);
  DeleteShader(v);
  DeleteShader(f);
  GLint ok = 0;
  GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    GetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(size_t(std::max(len, 1)));
    GetProgramInfoLog(p, len, nullptr, log.data());
    if (error) *error = std::string("link: ") + log.data();
    DeleteProgram(p);
    return false;
  }
  id_ = p;
  return true;
}

GLint Program::Location(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  GLint l = GetUniformLocation(id_, name);
  locations_.emplace(name, l);
  return l;
}

void Program::Set(const char* name, const Mat4& m) {
  UniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

void Program::Set(const char* name, const glm::mat3& m) {
  UniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace fc::gl
