/*
 * Turns a JSON text into two maps keyed by app id, then hands them to the run's ISCrossPromo.
 * Parsing never stops at a bad entry: it collects reasons, which the configuring step logs as
 * errors. That step always installs a launcher, built from empty maps when there is no file to
 * read. The launcher is owned by a context part, while ISCrossPromo holds a plain pointer to it.
 */
#include "src/crosspromo/CrossPromoApps.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "platform/os/AppLauncher.h"
#include "platform/os/UrlOpener.h"
#include "src/crosspromo/ISCrossPromo.h"
#include "src/util/GameContext.h"

namespace game {

CrossPromoApps CrossPromoApps::FromJsonText(const std::string& text,
                                            std::vector<std::string>* problems) {
  CrossPromoApps out;
  const nlohmann::json doc = fc::ParseJson(text);
  auto problem = [&](const std::string& why) {
    if (problems) problems->push_back(why);
  };
  if (!doc.is_object()) {
    problem("not a JSON object");
    return out;
  }
  auto apps = doc.find("apps");
  if (apps == doc.end()) return out;
  if (!apps->is_object()) {
    problem("apps is not an object");
    return out;
  }
  for (const auto& [id, entry] : apps->items()) {
    const std::string at = "apps." + fc::Printable(id) + ": ";
    if (id.empty() || !entry.is_object()) {
      problem(at + "is not an object with a non-empty id");
      continue;
    }
    if (auto c = entry.find("command"); c != entry.end()) {
      bool texts = c->is_array() && !c->empty();
      if (texts)
        for (const auto& arg : *c) texts = texts && arg.is_string();
      // The order of the tests matters: the first element is read as text only once the array is
      // known to be non-empty and all text. So ["app", 1] and ["", "x"] are both reported and left
      // out.
      if (texts && !(*c)[0].get<std::string>().empty())
        out.commands[id] = c->get<std::vector<std::string>>();
      else
        problem(at + "command is not a list of texts starting with a program");
    }
    // Judged apart from the command, so an app with a bad command can still keep its store page.
    if (auto u = entry.find("storeUrl"); u != entry.end()) {
      const std::string why = u->is_string() ? fc::platform::CheckOpenableUrl(u->get<std::string>())
                                             : std::string("not a text");
      // An empty reason means the address may be opened.
      if (why.empty())
        out.storeUrls[id] = u->get<std::string>();
      else
        problem(at + "storeUrl " + why);
    }
  }
  return out;
}

void ConfigureCrossPromoApps(GameContext& context, const std::string& dataDir) {
  namespace fs = std::filesystem;
  // The launcher lives as long as the run.
  struct Slot {
    std::unique_ptr<fc::platform::CommandAppLauncher> launcher;
  };
  CrossPromoApps apps;
  const fs::path path = fs::path(dataDir) / CrossPromoApps::kFileName;
  std::error_code ec;
  // The error code overload keeps a failed file check from throwing; the maps then simply stay
  // empty.
  if (!dataDir.empty() && fs::is_regular_file(path, ec)) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    apps = CrossPromoApps::FromJsonText(text.str(), &problems);
    for (const std::string& p : problems)
      fc::Log::Error(std::string(CrossPromoApps::kFileName) + ": " + p);
    fc::Log::Info(std::string(CrossPromoApps::kFileName) + ": " +
                  std::to_string(apps.commands.size()) + " app commands, " +
                  std::to_string(apps.storeUrls.size()) + " store pages");
  }
  Slot& slot = context.Part<Slot>();
  slot.launcher = std::make_unique<fc::platform::CommandAppLauncher>(apps.commands);
  ISCrossPromo& promo = context.Part<ISCrossPromo>();
  promo.launcher = slot.launcher.get();
  // Moved only after the counts above were logged from it.
  promo.storeUrls = std::move(apps.storeUrls);
}

}  // namespace game
