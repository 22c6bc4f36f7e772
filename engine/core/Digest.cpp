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
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

}  // namespace fc
