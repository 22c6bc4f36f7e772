/*
 * Turns a linked program's bytes into a self-describing file and back, and keeps such files in a
 * folder. Store encodes, writes the file whole and then trims the folder; Load reads the file and
 * hands it to the decoder, which returns a program only if every header check passes. Both sides
 * rely on one fixed header layout, so a change to the encoder's order must be matched in the
 * decoder's offsets.
 */
#include "engine/render/gl/GLProgramCache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Digest.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"

namespace fc::gl {

namespace fs = std::filesystem;

namespace {
constexpr char kMagic[8] = {'F', 'C', 'P', 'R', 'O', 'G', '1', 0};
// magic, key, checksum, format, length
constexpr size_t kHeaderBytes = 8 + 8 + 8 + 4 + 4;

uint64_t Checksum(const std::vector<uint8_t>& bytes) {
  return HashParts({std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())});
}

template <class T>
void Put(std::vector<uint8_t>& out, T value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}

template <class T>
T Get(const std::vector<uint8_t>& in, size_t at) {
  T value;
  std::memcpy(&value, in.data() + at, sizeof value);
  return value;
}
}  // namespace

uint64_t ProgramKey(std::initializer_list<std::string_view> parts) { return HashParts(parts); }

std::vector<uint8_t> EncodeProgramFile(uint64_t key, const StoredProgram& binary) {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  out.reserve(kHeaderBytes + binary.bytes.size());
  Put(out, key);
  Put(out, Checksum(binary.bytes));
  Put(out, binary.format);
  Put(out, uint32_t(binary.bytes.size()));
  out.insert(out.end(), binary.bytes.begin(), binary.bytes.end());
  return out;
}

std::optional<StoredProgram> DecodeProgramFile(const std::vector<uint8_t>& file, uint64_t key) {
  // The size check comes first: it keeps the fixed-offset reads inside the file and the
  // subtraction below from wrapping.
  if (file.size() < kHeaderBytes || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0)
    return std::nullopt;
  if (Get<uint64_t>(file, 8) != key) return std::nullopt;
  const auto length = Get<uint32_t>(file, 28);
  // A 132-byte file must state a length of 100; a cut or extended file fails, as does an empty
  // program.
  if (length == 0 || file.size() - kHeaderBytes != length) return std::nullopt;
  StoredProgram b;
  b.format = Get<uint32_t>(file, 24);
  b.bytes.assign(file.begin() + kHeaderBytes, file.end());
  if (Checksum(b.bytes) != Get<uint64_t>(file, 16)) return std::nullopt;
  return b;
}

std::string ProgramCache::PathOf(uint64_t key) const {
  char file[32];
  // Zero-padded to 16 digits: key 255 gives 00000000000000ff.bin, 21 bytes with the terminator.
  std::snprintf(file, sizeof file, "%016llx.bin", static_cast<unsigned long long>(key));
  return (fs::path(folder_) / file).string();
}

std::optional<StoredProgram> ProgramCache::Load(uint64_t key) const {
  const std::string path = PathOf(key);
  std::error_code ec;
  // With `ec` a file system error is not thrown but counts as a miss.
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && !in) return std::nullopt;
  return DecodeProgramFile(file, key);
}

bool ProgramCache::Store(uint64_t key, const StoredProgram& binary) {
  auto fail = [&](const std::string& why) {
    if (!warned_) Log::Warning("program cache: " + why + ": shaders are compiled again next time");
    warned_ = true;
    return false;
  };
  // Like the game's other files, nothing is written through a symbolic link put in their place.
  const std::string path = PathOf(key);
  const std::vector<uint8_t> file = EncodeProgramFile(key, binary);
  std::string why;
  if (!WriteFileWhole(
          folder_, path,
          [&](std::ostream& out) {
            out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
          },
          &why))
    return fail(why);
  // Programs of older sources or drivers are never asked for again: the oldest go.
  TrimFolder(folder_, ".bin", path, UINT64_MAX, kMaxFiles);
  return true;
}

}  // namespace fc::gl
