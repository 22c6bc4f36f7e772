// Message digests of byte strings.
#pragma once

#include <string>
#include <string_view>

namespace fc {

// The MD5 digest of `bytes` as 32 upper-case hexadecimal digits ("" if the library fails).
// A name, not a protection: MD5 serves where a stable short name of a text is wanted.
std::string Md5UpperHex(std::string_view bytes);

}  // namespace fc
