/*
 * Turns the argument list into a CommandLine in one pass from left to right, or stops at the first
 * bad argument with a message and no result. Flags with a value take the next argument through a
 * local lambda that advances the loop index, and numbers must then parse as a whole and fit their
 * range. Nothing is carried out here: --help and --version only set a field, and the arguments
 * after them are still checked. A repeated flag overwrites its earlier value. The list must not
 * contain the program name, which would be refused as an unknown flag.
 */
#include "engine/app/CommandLine.h"

#include <charconv>

namespace engine {

namespace {
// The whole string must be the number: "12" passes, while "12x", " 12", "+12" and an empty string
// fail, as does a value too large for T. "12x" still writes 12 to out, so out counts only on true.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
// "-5" is not taken for a flag, so `--frames -5` gets the range message rather than "needs a
// value".
bool LooksLikeFlag(const std::string& s) { return s.rfind("--", 0) == 0 || s == "-h"; }
}  // namespace

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
  CommandLine c;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A value that is itself a flag means the real value was forgotten (`--data-dir --headless`).
    auto value = [&](const char* flag) -> const std::string* {
      if (i + 1 >= args.size() || LooksLikeFlag(args[i + 1])) {
        error = std::string(flag) + " needs a value";
        if (i + 1 < args.size()) error += ", not the flag \"" + args[i + 1] + "\"";
        return nullptr;
      }
      // Moves the loop past the value, which would otherwise be read as the next flag.
      return &args[++i];
    };
    if (a == "--headless") {
      c.headless = true;
    } else if (a == "--frames") {
      auto v = value("--frames");
      if (!v) return std::nullopt;
      // The default of -1 can't be asked for by hand; leaving the flag out is the way to get it.
      if (!ParseNumber(*v, c.frames) || c.frames < 0)
        return error = "--frames takes a whole number >= 0, not \"" + *v + "\"", std::nullopt;
    } else if (a == "--seed") {
      auto v = value("--seed");
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, c.seed)) return error = "--seed takes a whole number >= 0, not \"" + *v + "\"", std::nullopt;
      // Tells an explicit `--seed 0` from no seed at all.
      c.seedGiven = true;
    } else if (a == "--data-dir") {
      auto v = value("--data-dir");
      if (!v) return std::nullopt;
      // An empty argument doesn't look like a flag, so it gets through the lambda and is caught
      // here.
      if (v->empty()) return error = "--data-dir needs a directory", std::nullopt;
      c.dataDir = *v;
    } else if (a == "--size") {
      auto v = value("--size");
      if (!v) return std::nullopt;
      // Splits at the first x: "1280x720x2" leaves "720x2" as the height, which fails to parse.
      // The npos test comes first, so the substr calls run only with an x found.
      auto x = v->find('x');
      if (x == std::string::npos || !ParseNumber(v->substr(0, x), c.width) ||
          !ParseNumber(v->substr(x + 1), c.height) || c.width < 64 || c.height < 64 || c.width > 16384 ||
          c.height > 16384)
        return error = "--size takes WIDTHxHEIGHT (64 to 16384 each), not \"" + *v + "\"", std::nullopt;
    } else if (a == "--input-script") {
      auto v = value("--input-script");
      if (!v) return std::nullopt;
      if (v->empty()) return error = "--input-script needs a file", std::nullopt;
      c.inputScript = *v;
    } else if (a == "--check-data") {
      c.checkData = true;
    } else if (a == "--fullscreen") {
      c.fullscreen = true;
    } else if (a == "--tutorial") {
      c.tutorial = true;
    } else if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--version") {
      c.version = true;
    } else {
      error = "unknown flag \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  return c;
}

// The defaults are typed into the text, so a change to the struct's values or to the flags in
// Parse needs an edit here too.
const char* CommandLine::HelpText() {
  return "usage: marrowfell [flags]\n"
         "  --headless        run without a window, GPU or sound device (fixed 1/60 s frames)\n"
         "  --frames N        stop after N frames (headless default: 600)\n"
         "  --seed N          seed the random generator (default 0)\n"
         "  --data-dir DIR    keep the profile and preferences in DIR\n"
         "  --input-script F  play the timed touches and keys of the JSON file F\n"
         "  --check-data      load every scene and template, report problems, exit\n"
         "  --tutorial        with --headless: play the tutorial match (through its prompts) instead of\n"
         "                    an offline match; the run ends when the tutorial does\n"
         "  --size WxH        window size (default 1280x720)\n"
         "  --fullscreen      open the window full screen\n"
         "  --version         print the version and exit\n"
         "  --help            print this text and exit\n";
}

}  // namespace engine
