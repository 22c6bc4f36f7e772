// The game's sounds by resource path: every "Audios/…" name is synthesized on its first load
// through fc::Resources and cached there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fc {
class AudioClip;
}

namespace game::art {
class ArtCache;
}

namespace game {

// Paths of the fight sounds, for unit and projectile templates.
inline constexpr const char* kSoundSlash = "Audios/Slash";          // a melee unit strikes
inline constexpr const char* kSoundShot = "Audios/Shot";            // a ranged unit shoots
inline constexpr const char* kSoundHit = "Audios/Hit";              // a projectile lands
inline constexpr const char* kSoundDie = "Audios/Die";              // a unit dies
inline constexpr const char* kSoundExplosion = "Audios/Explosion";  // a blast effect

namespace synth {

// Every path the synthesizer makes, the music first.
const std::vector<std::string>& SoundNames();
// The sound of a path, made now (not cached); null for a path it does not know.
std::shared_ptr<fc::AudioClip> Synthesize(const std::string& path);
// Makes fc::Resources::Load<fc::AudioClip> synthesize the known paths on their first load, or
// read them from `cache` when it holds them from an earlier run of this build.
void RegisterSounds(std::shared_ptr<art::ArtCache> cache = nullptr);
// The key of a sound's cache entry: its path, the sample rate, the synthesizer's version and
// the program's build.
uint64_t SoundKey(const std::string& path);

}  // namespace synth
}  // namespace game
