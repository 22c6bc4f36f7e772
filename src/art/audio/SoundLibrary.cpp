/*
 * One table from resource path to maker function drives the list of names, direct synthesis and
 * the factory given to fc::Resources. Sounds become mono clips at kSampleRate, and a path missing
 * from the table gives null. With a cache, the factory asks it for the samples under SoundKey and
 * passes the maker along; without one it falls back to Synthesize.
 */
#include "src/art/audio/SoundLibrary.h"

#include <functional>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "src/art/ArtCache.h"
#include "src/art/audio/Effects.h"
#include "src/art/audio/FightSounds.h"
#include "src/art/audio/Music.h"
#include "src/art/audio/Synth.h"

namespace game::synth {

namespace {
using Maker = std::vector<float> (*)();

// A new row here is enough for a sound to be listed and loaded. The table is built on the first
// call, so it does not depend on the order in which globals are initialized.
const std::map<std::string, Maker>& Makers() {
  static const std::map<std::string, Maker> makers{
      {"Audios/Bg", MakeBackgroundMusic},
      {"Audios/Click", MakeClick},
      {"Audios/CoinCollect", MakeCoinCollect},
      {"Audios/FortuneWheel", MakeFortuneWheel},
      {"Audios/LuckyReward", MakeLuckyReward},
      {"Audios/HeroUnlock", MakeHeroUnlock},
      {"Audios/Merge", MakeMerge},
      {"Audios/PurchaseDino", MakePurchaseDino},
      {"Audios/PurchaseHuman", MakePurchaseHuman},
      {"Audios/Win", MakeWin},
      {"Audios/Lose", MakeLose},
      {kSoundSlash, MakeSlash},
      {kSoundShot, MakeShot},
      {kSoundHit, MakeHit},
      {kSoundDie, MakeDie},
      {kSoundExplosion, MakeExplosion},
  };
  return makers;
}
}  // namespace

const std::vector<std::string>& SoundNames() {
  static const std::vector<std::string> names = [] {
    // The music is placed by hand and skipped in the loop so that it appears once; the others
    // follow in the map's key order.
    std::vector<std::string> out{"Audios/Bg"};
    for (const auto& [name, make] : Makers())
      if (name != "Audios/Bg") out.push_back(name);
    return out;
  }();
  return names;
}

std::shared_ptr<fc::AudioClip> Synthesize(const std::string& path) {
  auto it = Makers().find(path);
  if (it == Makers().end()) return nullptr;
  return std::make_shared<fc::AudioClip>(path, kSampleRate, 1, it->second());
}

uint64_t SoundKey(const std::string& path) {
  // Raised with any change to what a maker outputs that the build identity would not show (the
  // build changes with the code anyway; this covers a cache carried between identical builds).
  constexpr const char* kSynthVersion = "1";
  return art::ArtKey(
      {"sound", path, std::to_string(kSampleRate), kSynthVersion, art::BuildIdentity()});
}

void RegisterSounds(std::shared_ptr<art::ArtCache> cache) {
  // The lambda holds its own shared_ptr, which keeps the cache alive as long as the factory.
  fc::Resources::SetFactory<fc::AudioClip>(
      [cache](const std::string& path) -> std::shared_ptr<fc::AudioClip> {
        if (!cache) return Synthesize(path);
        auto it = Makers().find(path);
        // Unknown paths stop here, before a key is computed or the cache is asked.
        if (it == Makers().end()) return nullptr;
        return std::make_shared<fc::AudioClip>(path, kSampleRate, 1,
                                               cache->GetOrMake(path, SoundKey(path), it->second));
      });
}

}  // namespace game::synth
