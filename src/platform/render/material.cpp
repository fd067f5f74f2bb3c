/*
 * Keeps a material's shader keywords in a sorted, duplicate-free vector searched by bisection, so
 * materials with the same keywords compare equal whatever order enabled them.
 */
#include "render/material.h"

#include "core/log.h"

#include <algorithm>

namespace kb {

void Material::enableKeyword(std::string_view keyword) {
    if (keyword.empty()) {
        Log::warning("material '" + name + "': an empty shader keyword cannot be enabled");
        return;
    }
    const auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
    // lower_bound gives the slot that keeps the order, so no sort follows.
    if (it == keywords_.end() || *it != keyword) keywords_.insert(it, std::string(keyword));
}

void Material::disableKeyword(std::string_view keyword) {
    const auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
    if (it != keywords_.end() && *it == keyword) keywords_.erase(it);
}

bool Material::isKeywordEnabled(std::string_view keyword) const {
    return std::binary_search(keywords_.begin(), keywords_.end(), keyword);
}

} // namespace kb
