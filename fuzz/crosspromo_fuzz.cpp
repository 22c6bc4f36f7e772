// The cross-promotion texts from outside: the server's answers and the stored cache index, read
// as each record and written back, and the desktop's apps file.
#include "engine/core/JsonText.h"
#include "fuzz/FuzzInput.h"
#include "src/crosspromo/CrossPromoApps.h"
#include "src/crosspromo/CrossPromoData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  std::vector<std::string> problems;
  game::CrossPromoApps::FromJsonText(text, &problems);
  const nlohmann::json doc = fc::ParseJson(text);
  if (doc.is_discarded()) return 0;
  game::CrossPromoServerResponse response;
  game::FromJson(doc, response);
  for (const auto& d : response.data) game::ToJson(d).dump();
  game::CrossPromoVersionData version;
  game::FromJson(doc, version);
  std::vector<game::CrossPromoData> list;
  game::FromJson(doc, list);
  game::CrossPromoSaveData index;
  game::FromJson(doc, index);
  game::ToJson(index).dump();
  return 0;
}
