#pragma once
// A small animated glTF model for the clip tests, written on the spot.

#include <cstdint>
#include <string>
#include <vector>

namespace animtest {

/// A glTF model whose node "Hip" under "Root" moves from 0 to 4 on x over 2 s and turns
/// a half turn about y, in one buffer given as a data address.
inline std::vector<std::uint8_t> WalkModel() {
    const float data[] = {0, 2,                     // times
                          0, 0, 0, 4, 0, 0,         // translations
                          0, 0, 0, 1, 0, 1, 0, 0};  // rotations (x, y, z, w)
    std::string bytes(reinterpret_cast<const char *>(data), sizeof(data));
    static const char *kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string base64;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= std::uint8_t(bytes[i + 2]);
        base64 += kAlphabet[(n >> 18) & 63];
        base64 += kAlphabet[(n >> 12) & 63];
        base64 += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        base64 += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    std::string json = R"({"asset": {"version": "2.0"},
      "nodes": [{"name": "Root", "children": [1]}, {"name": "Hip"}],
      "buffers": [{"byteLength": 64, "uri": "data:application/octet-stream;base64,)" +
                       base64 + R"("}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 8},
                      {"buffer": 0, "byteOffset": 8, "byteLength": 24},
                      {"buffer": 0, "byteOffset": 32, "byteLength": 32}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [2]},
                    {"bufferView": 1, "componentType": 5126, "count": 2, "type": "VEC3"},
                    {"bufferView": 2, "componentType": 5126, "count": 2, "type": "VEC4"}],
      "animations": [{"name": "Walk", "channels": [
          {"sampler": 0, "target": {"node": 1, "path": "translation"}},
          {"sampler": 1, "target": {"node": 1, "path": "rotation"}}],
        "samplers": [{"input": 0, "output": 1}, {"input": 0, "output": 2, "interpolation": "STEP"}]}]})";
    return std::vector<std::uint8_t>(json.begin(), json.end());
}

}  // namespace animtest
