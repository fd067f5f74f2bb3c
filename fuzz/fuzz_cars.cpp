// The car list (data/cars.json).

#include "data/car_data.h"
#include "fuzz_support.h"
#define KB_FUZZ_JSON_MUTATOR
#include "json_mutator.h"

// Views the input as text without copying it, so empty input and embedded zero bytes reach the
// parser too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::fuzz::quietLog();
    (void)kb::parseCarFile(kb::fuzz::text(data, size), "cars.json");
    return 0;
}
