#include "src/art/ArtCache.h"

#include <elf.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Digest.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"

namespace game::art {

namespace fs = std::filesystem;

namespace {
constexpr char kMagic[8] = {'F', 'C', 'A', 'R', 'T', '1', 0, 0};
// magic, key, float count, checksum
constexpr size_t kHeaderBytes = 32;

uint64_t Fnv1a(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

// A checksum of the payload, eight bytes at a step (a sound of half a minute is several
// megabytes; a byte-wise hash would cost a good part of what the cache saves).
uint64_t Checksum(const std::vector<float>& data) {
  const size_t bytes = data.size() * sizeof(float);
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  uint64_t h = 0x9e3779b97f4a7c15ull ^ bytes;
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0xff51afd7ed558ccdull;
    h ^= h >> 29;
  }
  return Fnv1a(h, p + i, bytes - i);
}

struct ProgramNote {
  std::string id;
};

int FindBuildId(dl_phdr_info* info, size_t, void* out) {
  // The first object listed is the program itself.
  auto* note = static_cast<ProgramNote*>(out);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
    size_t at = 0;
    while (at + sizeof(ElfW(Nhdr)) <= ph.p_memsz) {
      ElfW(Nhdr) n;
      std::memcpy(&n, p + at, sizeof n);
      const size_t name = at + sizeof n, desc = name + ((n.n_namesz + 3) & ~3u);
      const size_t next = desc + ((n.n_descsz + 3) & ~3u);
      if (next > ph.p_memsz) break;
      if (n.n_type == NT_GNU_BUILD_ID && n.n_namesz == 4 && std::memcmp(p + name, "GNU", 4) == 0) {
        static const char* hex = "0123456789abcdef";
        for (size_t k = 0; k < n.n_descsz; ++k) {
          note->id += hex[p[desc + k] >> 4];
          note->id += hex[p[desc + k] & 15];
        }
        return 1;
      }
      at = next;
    }
  }
  return 1;
}
}  // namespace

uint64_t ArtKey(std::initializer_list<std::string_view> parts) { return fc::HashParts(parts); }

std::string BuildIdentity() {
  static const std::string identity = [] {
    ProgramNote note;
    dl_iterate_phdr(FindBuildId, &note);
    if (!note.id.empty()) return note.id;
    // Without a build id: the program file's size and time, which a new build changes.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::string("unknown");
    const auto size = fs::file_size(exe, ec);
    const auto time = fs::last_write_time(exe, ec).time_since_epoch().count();
    return std::to_string(size) + "-" + std::to_string(time);
  }();
  return identity;
}

ArtCache::ArtCache(std::string folder, uint64_t maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes) {}

std::string ArtCache::PathOf(const std::string& name) const {
  // By a hash of the name: names hold slashes, and a file per name keeps one entry per
  // generator, a newer key overwriting the stale one.
  char file[32];
  std::snprintf(file, sizeof file, "%016llx.bin", static_cast<unsigned long long>(ArtKey({name})));
  return (fs::path(folder_) / file).string();
}

std::optional<std::vector<float>> ArtCache::Load(const std::string& name, uint64_t key) const {
  const std::string path = PathOf(name);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const auto size = static_cast<uint64_t>(in.tellg());
  if (size < kHeaderBytes || (size - kHeaderBytes) % sizeof(float) != 0) return std::nullopt;
  in.seekg(0);
  char magic[8];
  uint64_t storedKey = 0, count = 0, sum = 0;
  in.read(magic, 8);
  in.read(reinterpret_cast<char*>(&storedKey), 8);
  in.read(reinterpret_cast<char*>(&count), 8);
  in.read(reinterpret_cast<char*>(&sum), 8);
  if (!in || std::memcmp(magic, kMagic, 8) != 0 || storedKey != key ||
      count != (size - kHeaderBytes) / sizeof(float))
    return std::nullopt;
  std::vector<float> data(count);
  in.read(reinterpret_cast<char*>(data.data()), std::streamsize(count * sizeof(float)));
  if (!in || Checksum(data) != sum) return std::nullopt;
  return data;
}

bool ArtCache::Store(const std::string& name, uint64_t key, const std::vector<float>& data) {
  auto fail = [&](const std::string& why) {
    // Once a run: a read-only data folder would otherwise say it for every sound.
    if (!warned_)
      fc::Log::Warning("art cache: " + why + ": generated art is not kept for next time");
    warned_ = true;
    return false;
  };
  // Like the game's other files, nothing is written through a symbolic link put in their place.
  const std::string path = PathOf(name);
  std::string why;
  const bool written = fc::WriteFileWhole(
      folder_, path,
      [&](std::ostream& out) {
        const uint64_t count = data.size(), sum = Checksum(data);
        out.write(kMagic, 8);
        out.write(reinterpret_cast<const char*>(&key), 8);
        out.write(reinterpret_cast<const char*>(&count), 8);
        out.write(reinterpret_cast<const char*>(&sum), 8);
        out.write(reinterpret_cast<const char*>(data.data()),
                  std::streamsize(data.size() * sizeof(float)));
      },
      &why);
  if (!written) return fail(why);
  Evict(path);
  return true;
}

std::vector<float> ArtCache::GetOrMake(const std::string& name, uint64_t key,
                                       const std::function<std::vector<float>()>& make) {
  if (auto stored = Load(name, key)) return std::move(*stored);
  std::vector<float> made = make();
  Store(name, key, made);
  return made;
}

void ArtCache::Evict(const std::string& keep) {
  fc::TrimFolder(folder_, ".bin", keep, maxBytes_, SIZE_MAX);
}

}  // namespace game::art
