/*
 * Defines the fixture members that the registry tests call by name, with results simple enough to
 * work out by hand.
 */
#include "engine/reflect/reflect_fixtures.h"

#include <cmath>

namespace fixture {

int Gadget::created = 0;

float Point::length() const { return std::sqrt(x * x + y * y + z * z); }

std::string Gadget::summary() const { return title + ":" + std::to_string(count); }

// For 7 it gives half 3, text 7 and false.
bool Gadget::Split(int value, int &half, std::string &text) const {
    half = value / 2;
    text = std::to_string(value);
    return value % 2 == 0;
}

std::string Gadget::Join(std::vector<std::string> parts, std::string separator) {
    std::string out;
    // The separator precedes each part except the first.
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

int Gadget::Sum(const std::vector<int> &values) const {
    int total = 0;
    for (int v : values) total += v;
    return total;
}

}  // namespace fixture
