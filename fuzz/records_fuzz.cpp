// The player's stored records: each text read as each record, then written back.
#include "engine/core/JsonText.h"
#include "fuzz/FuzzInput.h"
#include "src/player/RecordJson.h"
#include "src/player/SaveGameData.h"
#include "src/player/SettingData.h"
#include "src/player/UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const nlohmann::json doc = fc::ParseJson(fuzz::Text(data, size));
  // Text that is not JSON, and JSON such as [1] or 3 that is not an object, ends here before a
  // reader is built.
  if (doc.is_discarded() || !doc.is_object()) return 0;
  {
    // Each record gets a new reader over the same document, so no reader state carries over from
    // one record to the next.
    game::RecordReader reader(doc);
    game::UserData::FromJson(reader).ToJson();
  }
  {
    game::RecordReader reader(doc);
    game::SettingData::FromJson(reader).ToJson();
  }
  {
    game::RecordReader reader(doc);
    game::SaveGameData::FromJson(reader).ToJson();
  }
  return 0;
}
