/*
 * Turns GLSL sources into a linked program, either by handing the driver a binary from the cache
 * or by compiling both stages and linking them. The cache key covers the driver's strings, both
 * sources and the attribute names, so a change in one of them looks up a different entry. A
 * refused binary falls through to the compile path, which then stores the binary of its own
 * result. The uniform setters write to the program in use, so Use has to come before Set.
 */
#include "engine/render/gl/GLShader.h"

#include <glm/gtc/type_ptr.hpp>
#include <optional>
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
    // At least one zeroed byte, so log.data() is a valid empty string even when the driver reports
    // a length of 0.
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

std::string GlString(GLenum name) {
  const GLubyte* s = GetString(name);
  return s ? reinterpret_cast<const char*>(s) : "";
}

// The key of a program: its sources and bindings, and the driver that links it.
uint64_t KeyOf(const char* vs, const char* fs, std::initializer_list<const char*> attributes) {
  std::string names;
  // The newline keeps apart lists that would otherwise join alike, such as "ab", "c" and "a",
  // "bc".
  for (const char* a : attributes) names += std::string(a) + '\n';
  return ProgramKey(
      {GlString(GL_VENDOR), GlString(GL_RENDERER), GlString(GL_VERSION), vs, fs, names});
}

bool Linked(GLuint p) {
  GLint ok = 0;
  GetProgramiv(p, GL_LINK_STATUS, &ok);
  return ok != 0;
}

// A driver that offers no binary format has nothing to store or take back.
bool BinariesWork() {
  if (!GetProgramBinary || !ProgramBinary) return false;
  GLint formats = 0;
  GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}
}  // namespace

Program::~Program() {
  if (id_ && Loaded()) DeleteProgram(id_);
}

bool Program::Build(const char* vs, const char* fs, std::initializer_list<const char*> attributes,
                    std::string* error, ProgramCache* cache) {
  fromCache_ = false;
  const bool binaries = cache && BinariesWork();
  const uint64_t key = binaries ? KeyOf(vs, fs, attributes) : 0;
  if (binaries) {
    if (std::optional<StoredProgram> stored = cache->Load(key)) {
      GLuint p = CreateProgram();
      ProgramBinary(p, stored->format, stored->bytes.data(), GLsizei(stored->bytes.size()));
      // A driver refuses the bytes of another build of itself: then the sources are compiled.
      if (Linked(p)) {
        id_ = p;
        fromCache_ = true;
        return true;
      }
      DeleteProgram(p);
      while (GetError() != GL_NO_ERROR) {
      }  // the refusal is not the next call's error
    }
  }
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
  // Locations count up from 0 in list order and take effect only at the link, so the binding has
  // to come before LinkProgram.
  for (const char* a : attributes) BindAttribLocation(p, loc++, a);
  LinkProgram(p);
  // An attached shader is only marked for deletion here and goes away with the program, so neither
  // exit below has shaders to clean up.
  DeleteShader(v);
  DeleteShader(f);
  if (!Linked(p)) {
    GLint len = 0;
    GetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(size_t(std::max(len, 1)));
    GetProgramInfoLog(p, len, nullptr, log.data());
    if (error) *error = std::string("link: ") + log.data();
    DeleteProgram(p);
    return false;
  }
  id_ = p;
  if (binaries) {
    GLint length = 0;
    GetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
    StoredProgram binary;
    binary.bytes.resize(size_t(std::max(length, 0)));
    GLsizei written = 0;
    GLenum format = 0;
    if (length > 0) GetProgramBinary(p, length, &written, &format, binary.bytes.data());
    // Cut to what the driver wrote; a call that wrote nothing leaves it empty, and then nothing is
    // stored.
    binary.bytes.resize(size_t(std::max(written, 0)));
    binary.format = format;
    if (!binary.bytes.empty()) cache->Store(key, binary);
  }
  return true;
}

// A name the program lacks gives -1, which is remembered too; GL ignores writes to location -1, so
// setting such a uniform has no effect.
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
