/*
 * Formats JSON by recursion, with IsFlat deciding which arrays Write keeps on one line. Numbers
 * are written as they come; rounding with Round4 is up to the caller.
 */
#include "JsonText.h"

#include <cmath>

namespace pb::levels {

namespace {

// Looks through nested arrays to the bottom: [[0, 1], [2, 3]] is flat, but a single object inside
// makes the whole array not flat.
bool IsFlat(const nlohmann::ordered_json& v) {
    if (v.is_array()) {
        for (const auto& e : v)
            if (!e.is_primitive() && !(e.is_array() && IsFlat(e))) return false;
        return true;
    }
    return v.is_primitive();
}

// Starts without padding, because the caller has already written the indent or the key on this
// line.
void Write(const nlohmann::ordered_json& v, int indent, std::string& out) {
    std::string pad(static_cast<size_t>(indent) * 2, ' ');
    if (v.is_object() && !v.empty()) {
        out += "{\n";
        size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            // Dumping the key as a JSON string adds its quotes and escapes.
            out += pad + "  " + nlohmann::ordered_json(it.key()).dump() + ": ";
            Write(it.value(), indent + 1, out);
            if (i + 1 < v.size()) out += ",";
            out += "\n";
        }
        out += pad + "}";
    } else if (v.is_array() && !v.empty() && !IsFlat(v)) {
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            out += pad + "  ";
            Write(v[i], indent + 1, out);
            if (i + 1 < v.size()) out += ",";
            out += "\n";
        }
        out += pad + "]";
    } else {
        // Empty objects and arrays also end here, as {} and [].
        out += v.dump();
    }
}

}  // namespace

double Round4(double v) {
    double r = std::round(v * 10000.0) / 10000.0;
    // For example, -0.00002 scales to -0.2 and rounds to -0.0, which equals 0 and is replaced.
    return r == 0 ? 0.0 : r;  // no "-0.0" in the files
}

std::string ToJsonText(const nlohmann::ordered_json& value) {
    std::string out;
    Write(value, 0, out);
    out += "\n";
    return out;
}

}  // namespace pb::levels
