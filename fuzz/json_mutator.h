#pragma once
// A mutator that keeps JSON inputs JSON: most byte-level mutations of a level file break
// its syntax, so the loader refuses them at the first character and the values never reach
// the checks, the scene or the physics. This one parses the input, changes one value (a
// number to an edge value or a scaled one, a string by libFuzzer's own byte mutation, an
// array's element dropped or repeated, an object's key dropped) and writes it back. An
// input that does not parse, and one mutation in sixteen, gets libFuzzer's byte mutation,
// so the syntax errors stay covered too (libFuzzer chains several mutations, so a higher
// share would leave few inputs that parse).
//
// A target includes this header once and defines KB_FUZZ_JSON_MUTATOR before it.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace kb::fuzz {

namespace json_mutation {

using Json = nlohmann::json;

inline void collect(Json& node, std::vector<Json*>& out) {
    out.push_back(&node);
    if (node.is_object())
        for (auto& [key, value] : node.items())
            collect(value, out);
    else if (node.is_array())
        for (Json& value : node)
            collect(value, out);
}

inline double edgeNumber(std::minstd_rand& rng, double was) {
    static const double edges[] = {0,
                                   -0.0,
                                   -1,
                                   1,
                                   0.5,
                                   1e-45,
                                   1e-7,
                                   1e6,
                                   1e20,
                                   -1e20,
                                   1e39,
                                   -1e39,
                                   1e308,
                                   2147483647.0,
                                   2147483648.0,
                                   -2147483649.0,
                                   4294967296.0,
                                   9007199254740993.0,
                                   18446744073709551615.0};
    switch (rng() % 4) {
    case 0:
        return edges[rng() % (sizeof edges / sizeof edges[0])];
    case 1:
        return was * std::pow(10.0, int(rng() % 13) - 6);
    case 2:
        return -was;
    default:
        return was + (double(rng() % 2001) - 1000) / 10.0;
    }
}

inline void mutateNode(Json& node, std::minstd_rand& rng) {
    if (node.is_number_integer() || node.is_number_unsigned()) {
        switch (rng() % 4) {
        case 0:
            node = std::numeric_limits<std::uint64_t>::max();
            return;
        case 1:
            node = std::int64_t(rng() % 2 ? -1 : 1) * std::int64_t(rng() % 100000);
            return;
        case 2:
            node = std::numeric_limits<std::int64_t>::min();
            return;
        default:
            node = edgeNumber(rng, node.get<double>());
            return;
        }
    }
    if (node.is_number_float()) {
        const double v = edgeNumber(rng, node.get<double>());
        if (std::isfinite(v)) node = v; // JSON has no infinity: the text "1e39" does that
        return;
    }
    if (node.is_string()) {
        std::string s = node.get<std::string>();
        const std::size_t size = s.size();
        s.resize(size * 2 + 16);
        s.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(s.data()), size, s.size()));
        node = s;
        return;
    }
    if (node.is_boolean()) {
        node = !node.get<bool>();
        return;
    }
    if (node.is_array() && !node.empty()) {
        const std::size_t i = rng() % node.size();
        if (rng() % 2)
            node.erase(i);
        else
            node.push_back(node[i]);
        return;
    }
    if (node.is_object() && !node.empty()) {
        auto it = node.begin();
        std::advance(it, long(rng() % node.size()));
        switch (rng() % 3) {
        case 0:
            node.erase(it);
            return;
        case 1: { // a misspelt key beside the right one
            const Json copy = *it;
            node[it.key() + "x"] = copy;
            return;
        }
        default:
            *it = nullptr;
            return;
        }
    }
    if (node.is_null()) node = 0;
}

} // namespace json_mutation

inline std::size_t mutateJson(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                              unsigned seed) {
    using namespace json_mutation;
    std::minstd_rand rng(seed);
    if (rng() % 16 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    Json doc = Json::parse(data, data + size, nullptr, false, true);
    if (doc.is_discarded()) return LLVMFuzzerMutate(data, size, maxSize);
    // One value a call: libFuzzer chains up to five calls per input already.
    std::vector<Json*> nodes;
    collect(doc, nodes);
    mutateNode(*nodes[rng() % nodes.size()], rng);
    const std::string out = doc.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

} // namespace kb::fuzz

#ifdef KB_FUZZ_JSON_MUTATOR
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
    return kb::fuzz::mutateJson(data, size, maxSize, seed);
}
#endif
