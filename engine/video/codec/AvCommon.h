// What the decoder and the encoder share of the codec libraries.
#pragma once

#include <string>

namespace fc::av {

// The library's text for an error code.
std::string ErrorText(int code);
// Silences the library's own log lines: a bad file is reported once, by whoever opened it, with
// the reason the functions return.
void QuietLog();

}  // namespace fc::av
