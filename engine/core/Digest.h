// Message digests of byte strings.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace fc {

// The MD5 digest of `bytes` as 32 upper-case hexadecimal digits ("" if the library fails).
// A name, not a protection: MD5 serves where a stable short name of a text is wanted.
std::string Md5UpperHex(std::string_view bytes);

// A 64-bit FNV-1a hash of the parts, in order, each with its length (a part boundary counts:
// {"ab","c"} ≠ {"a","bc"}). Stable across runs and builds: a key for files kept on disk.
uint64_t HashParts(std::initializer_list<std::string_view> parts);

}  // namespace fc
