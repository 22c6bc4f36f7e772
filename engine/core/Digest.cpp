/*
 * Turns byte strings into short names in two ways: an MD5 digest computed by libcrypto, which is
 * bound at run time, and a 64-bit hash computed here without a library.
 */
#include "engine/core/Digest.h"

#include <openssl/evp.h>

#include "engine/core/SharedLibrary.h"

namespace fc {

namespace {

// The cryptography library is reached at run time: only the cross-promotion downloads name
// files by digest, and a start should not load it.
struct Crypto {
  decltype(&::EVP_Digest) Digest = nullptr;
  decltype(&::EVP_md5) md5 = nullptr;
};

std::string Bind(SharedLibrary& lib, Crypto& a) {
  lib.Bind(a.Digest, "EVP_Digest");
  lib.Bind(a.md5, "EVP_md5");
  return {};
}

}  // namespace

std::string Md5UpperHex(std::string_view bytes) {
  const Crypto* crypto = LoadLibraryOnce<Crypto>("libcrypto.so.3", &Bind, nullptr);
  if (!crypto) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (crypto->Digest(bytes.data(), bytes.size(), digest, &length, crypto->md5(), nullptr) != 1)
    return {};
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High four bits first, so byte 0x3C gives "3C".
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

uint64_t HashParts(std::initializer_list<std::string_view> parts) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    // The xor comes before the multiply, and swapping them would give different keys; the unsigned
    // product wraps modulo 2^64.
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  };
  for (std::string_view part : parts) {
    // Fixed at 64 bits so the length feeds eight bytes whatever the width of size_t; an empty part
    // still mixes in eight zero bytes.
    const uint64_t size = part.size();
    mix(&size, sizeof size);
    mix(part.data(), part.size());
  }
  return h;
}

}  // namespace fc
