// The configuration assets: the game configuration, the integration settings and the app
// settings (application id and shell links).
#include "fuzz/FuzzInput.h"
#include "platform/os/AppIdentity.h"
#include "src/data/GameConfig.h"
#include "src/services/IntegrationSettings.h"
#include "src/shell/ShellSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  game::GameConfig::FromAssetText(text);
  game::ISSettings::FromJsonText(text);
  game::ShellSettings::FromJsonText(text);
  fc::platform::ApplicationIdentifierFrom(text);
  return 0;
}
