// The automation script parser (--script), and the echo its messages quote lines with.

#include "app/script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::quietLog();
    const std::string_view text = kb::fuzz::text(data, size);
    kb::ScriptError error;
    (void)kb::parseScript(text, error);
    (void)kb::scriptEcho(text);
    return 0;
}
