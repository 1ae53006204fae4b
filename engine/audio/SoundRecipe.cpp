// Reading sound parameters; every number is checked, nothing throws.
#include "engine/audio/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Turns JSON sound descriptions into SoundRecipe values and derives pitched variants from them.
// ParseSoundRecipe reads the sound's own fields and hands each entry of "layers" to ParseLayer;
// both use helpers that leave the default in place when a key is absent. The first bad value fills
// error and ends the whole parse with nullopt, so a partly read recipe is never returned.
// Transposed works on a finished recipe and keeps durations and frequencies under the same upper
// limits.
constexpr float kMaxSeconds = SoundRecipe::kMaxSeconds;
constexpr float kMaxHz = SoundRecipe::kMaxHz;

// Bounds are doubles so that a bound written in the file (0.001) is accepted as written.
bool Num(const Json& j, const char* key, float& out, double lo, double hi, std::string& error) {
  if (!j.Contains(key)) return true;
  const Json& v = j[key];
  // The comma operator sets the message first and then makes false the returned value.
  if (!v.IsNumber()) return error = std::string("\"") + key + "\" must be a number", false;
  double d = v.AsDouble();
  // Checked before narrowing to float: a duty of 0.01 passes its lower bound here, while 0.01f is
  // slightly below 0.01 and would fail.
  if (!std::isfinite(d) || d < lo || d > hi)
    return error = std::string("\"") + key + "\" out of range [" + std::to_string(lo) + ", " + std::to_string(hi) + "]",
           false;
  out = static_cast<float>(d);
  return true;
}

// One number sets both a and b, and an array of exactly two sets them in order. ParseLayer also
// uses this for rate and depth, so "vibrato": 3 means rate 3 and depth 3. On failure a and b are
// left as they were.
bool Pair(const Json& j, const char* key, float& a, float& b, float lo, float hi, std::string& error) {
  if (!j.Contains(key)) return true;
  const Json& v = j[key];
  auto ok = [&](const Json& x) {
    return x.IsNumber() && std::isfinite(x.AsDouble()) && x.AsDouble() >= lo && x.AsDouble() <= hi;
  };
  if (ok(v)) {
    a = b = v.AsFloat();
    return true;
  }
  if (v.IsArray() && v.Size() == 2 && ok(v[0]) && ok(v[1])) {
    a = v[0].AsFloat();
    b = v[1].AsFloat();
    return true;
  }
  return error = std::string("\"") + key + "\" must be a number or [from, to] within range", false;
}

std::optional<SoundLayer> ParseLayer(const Json& j, std::string& error) {
  if (!j.IsObject()) return error = "a layer must be an object", std::nullopt;
  SoundLayer l;
  if (j.Contains("wave")) {
    std::string w = j["wave"].IsString() ? j["wave"].AsString() : "";
    if (w == "sine") l.wave = Wave::Sine;
    else if (w == "square") l.wave = Wave::Square;
    else if (w == "triangle") l.wave = Wave::Triangle;
    else if (w == "saw") l.wave = Wave::Saw;
    else if (w == "noise") l.wave = Wave::Noise;
    else return error = "unknown wave " + j["wave"].Dump(), std::nullopt;
  }
  // Must come before "freq" is read: noise then defaults to 0, which is unfiltered, instead of the
  // 440 meant for tones, and a given "freq" still replaces it.
  if (l.wave == Wave::Noise) l.freqFrom = l.freqTo = 0;
  if (!Pair(j, "freq", l.freqFrom, l.freqTo, 0, kMaxHz, error)) return std::nullopt;
  if (j.Contains("sweep")) {
    std::string s = j["sweep"].IsString() ? j["sweep"].AsString() : "";
    if (s != "exp" && s != "linear") return error = "\"sweep\" must be exp or linear", std::nullopt;
    l.exponentialSweep = s == "exp";
  }
  float tremoloDepthHi = 1;
  // The chain stops at the first failure, so error describes that field.
  if (!Num(j, "delay", l.delay, 0, kMaxSeconds, error) || !Num(j, "length", l.length, 0, kMaxSeconds, error) ||
      !Num(j, "volume", l.volume, 0, 4, error) || !Num(j, "attack", l.attack, 0, kMaxSeconds, error) ||
      !Num(j, "decay", l.decay, 0, kMaxSeconds, error) || !Num(j, "sustain", l.sustain, 0, 1, error) ||
      !Num(j, "release", l.release, 0, kMaxSeconds, error) || !Num(j, "duty", l.duty, 0.01, 0.99, error) ||
      !Num(j, "lowpass", l.lowpass, 0, kMaxHz, error) ||
      !Pair(j, "vibrato", l.vibratoRate, l.vibratoDepth, 0, 100, error) ||
      !Pair(j, "tremolo", l.tremoloRate, l.tremoloDepth, 0, 100, error))
    return std::nullopt;
  // Pair applies one range to both numbers, so the tighter limit on depth is checked apart.
  // "tremolo": 5 fails here, because it sets the depth to 5 as well as the rate.
  if (l.tremoloDepth > tremoloDepthHi) return error = "tremolo depth must be 0..1", std::nullopt;
  if (j.Contains("notes")) {
    const Json& n = j["notes"];
    if (!n.IsArray()) return error = "\"notes\" must be a list of [at, length, hz]", std::nullopt;
    for (const Json& x : n.Items()) {
      auto fin = [](const Json& v, double lo, double hi) {
        return v.IsNumber() && std::isfinite(v.AsDouble()) && v.AsDouble() >= lo && v.AsDouble() <= hi;
      };
      // The size test comes first, so x[0] to x[2] are read only from a list of three.
      if (!x.IsArray() || x.Size() != 3 || !fin(x[0], 0, kMaxSeconds) || !fin(x[1], 0, kMaxSeconds) ||
          !fin(x[2], 0, kMaxHz))
        return error = "a note must be [at, length, hz] within range", std::nullopt;
      l.notes.push_back({x[0].AsFloat(), x[1].AsFloat(), x[2].AsFloat()});
    }
  }
  return l;
}

}  // namespace

std::optional<SoundRecipe> ParseSoundRecipe(const Json& j, std::string& error) {
  if (!j.IsObject()) return error = "a sound must be an object", std::nullopt;
  SoundRecipe s;
  if (!Num(j, "length", s.length, 0.001, kMaxSeconds, error) || !Num(j, "gain", s.gain, 0, 4, error))
    return std::nullopt;
  if (j.Contains("loop")) {
    if (!j["loop"].IsBool()) return error = "\"loop\" must be true or false", std::nullopt;
    s.loop = j["loop"].AsBool();
  }
  if (j.Contains("seed")) {
    // 64 bits wide, because the largest seed allowed, 4294967295, doesn't fit a signed 32-bit
    // integer.
    std::int64_t seed = 0;
    if (!j["seed"].ToInt(seed, 0, std::numeric_limits<std::uint32_t>::max()))
      return error = "\"seed\" must be a whole number from 0 to 4294967295", std::nullopt;
    s.seed = static_cast<std::uint32_t>(seed);
  }
  if (j.Contains("layers")) {
    if (!j["layers"].IsArray()) return error = "\"layers\" must be a list", std::nullopt;
    for (const Json& l : j["layers"].Items()) {
      auto layer = ParseLayer(l, error);
      // error already holds ParseLayer's reason.
      if (!layer) return std::nullopt;
      s.layers.push_back(*layer);
    }
  }
  return s;
}

// Changes a copy. At pitch 2, a 1 s sound at 440 Hz becomes 0.5 s at 880 Hz. Gain, volumes,
// sustain, duty, modulation depths, loop and seed carry over unchanged.
SoundRecipe SoundRecipe::Transposed(float pitch) const {
  // Written as !(pitch > 0) so that NaN is refused too; a refused pitch returns the recipe
  // unchanged.
  if (!(pitch > 0) || !std::isfinite(pitch)) return *this;
  SoundRecipe s = *this;
  // Zero stays zero, so a cutoff of 0 still means no filter. 15000 Hz at pitch 2 is capped at
  // 20000.
  auto hz = [&](float f) { return std::min(f * pitch, kMaxHz); };
  auto seconds = [&](float t) { return std::min(t / pitch, kMaxSeconds); };
  // Only the sound's own length gets a lower bound. A layer's length of 0 has to stay 0, since it
  // means to the end of the sound.
  s.length = std::clamp(s.length / pitch, kMinSeconds, kMaxSeconds);
  for (auto& l : s.layers) {
    l.freqFrom = hz(l.freqFrom);
    l.freqTo = hz(l.freqTo);
    l.lowpass = hz(l.lowpass);
    l.delay = seconds(l.delay);
    l.length = seconds(l.length);
    l.attack = seconds(l.attack);
    l.decay = seconds(l.decay);
    l.release = seconds(l.release);
    l.vibratoRate = hz(l.vibratoRate);
    l.tremoloRate = hz(l.tremoloRate);
    for (auto& n : l.notes) {
      n.at = seconds(n.at);
      n.length = seconds(n.length);
      n.freq = hz(n.freq);
    }
  }
  return s;
}

}  // namespace engine
