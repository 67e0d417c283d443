#pragma once
// The headless engine the fuzz targets read content with: made once per process over the
// shipped assets, a scratch data folder, no network and no analytics store, with the game's
// components registered and the log kept off stderr.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pb {

class Engine;

namespace fuzz {

/// The shared engine, made on first use.
Engine& SharedEngine();

/// The fuzzer's bytes as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
}  // namespace pb
