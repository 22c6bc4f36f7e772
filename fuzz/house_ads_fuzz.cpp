// The house-ad settings file and the fill requests of scripts.
#include "engine/core/JsonText.h"
#include "fuzz/FuzzInput.h"
#include "platform/ads/HouseAdSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nlohmann::json doc = fc::ParseJson(fuzz::Text(data, size));
  if (doc.is_discarded()) return 0;
  fc::platform::HouseAdSettings settings = fc::platform::HouseAdSettings::FromJson(doc);
  std::string error;
  settings.ApplyFill(doc, &error);
  settings.FillState().dump();
  return 0;
}
