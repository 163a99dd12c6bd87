// Every test and fuzzer sees only the project's fonts (tests/fonts.conf.in),
// whatever the machine has installed: fontconfig reads FONTCONFIG_FILE when it
// first loads. The system's setup would also leak as it loads, which the
// fuzzers' leak checker reports.
#include <cstdlib>

namespace {

const bool configured = [] { return ::setenv("FONTCONFIG_FILE", LUMIVALE_FONTS_CONF, 1) == 0; }();

}  // namespace
