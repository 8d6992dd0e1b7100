/*
 * Keeps configuration as one JSON object tree and reaches into it by dotted keys. A load parses
 * into a temporary value and swaps it in only when it turns out to be an object, so a failed load
 * leaves the earlier values standing. Getters walk the tree without changing it and fall back when
 * a value is missing or of another type, while setters create the path they need.
 */
#include "engine/core/Settings.h"

#include "engine/core/TextFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

namespace engine {

struct Settings::Data {
    nlohmann::json root = nlohmann::json::object();

    // Each dotted part steps one level down, so "ads.sdkKey" looks up "ads" in the root and then
    // "sdkKey" in that object. The pointer leads into the live tree, so it must not be kept across
    // a load or a set.
    const nlohmann::json* Find(const std::string& key) const
    {
        const nlohmann::json* node = &root;
        std::stringstream parts(key);
        std::string part;
        while (std::getline(parts, part, '.')) {
            if (!node->is_object())
                return nullptr;
            auto it = node->find(part);
            if (it == node->end())
                return nullptr;
            node = &*it;
        }
        return node;
    }

    // Unlike Find, this makes what is missing: operator[] inserts a null member for an unknown
    // name. A plain value in the way is replaced, so with "ads" holding 5, asking for "ads.sdkKey"
    // drops the 5 and puts an object there.
    nlohmann::json& Slot(const std::string& key)
    {
        nlohmann::json* node = &root;
        std::stringstream parts(key);
        std::string part;
        while (std::getline(parts, part, '.')) {
            if (!node->is_object())
                *node = nlohmann::json::object();
            node = &(*node)[part];
        }
        return *node;
    }
};

Settings::Settings() : data(std::make_unique<Data>()) {}
// Defined here because unique_ptr needs the complete Data type to delete it, and the header only
// declares it.
Settings::~Settings() = default;

bool Settings::LoadFile(const std::string& path, std::string& error)
{
    std::string text;
    if (!TextFile::Read(path, text, error)) {
        // The reader's message already begins with the path; messages from LoadText do not, so the
        // path is added below.
        error = "settings file " + error;
        return false;
    }
    if (!LoadText(text, error)) {
        error = "settings file " + path + ": " + error;
        return false;
    }
    return true;
}

namespace {

// "line 4, column 3: syntax error while parsing object key - unexpected '}'; expected string literal",
// placed where the reading stopped.
std::string DescribeParseError(const std::string& json, const nlohmann::json::parse_error& failure)
{
    // The parser counts bytes from 1 and stops on the byte it could not take.
    std::size_t at = std::min<std::size_t>(failure.byte == 0 ? 0 : failure.byte - 1, json.size());
    // With a line break at index 1 and at = 8, line becomes 2, lineStart 2 and column 7. Columns
    // count bytes, so a multi-byte UTF-8 character takes more than one.
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < at; ++i)
        if (json[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    std::size_t column = at - lineStart + 1;
    // The library's own words after "parse error at line L, column C: " say what was expected.
    std::string what = failure.what();
    std::string detail = what;
    if (std::size_t colon = what.find(": ", what.find("column")); colon != std::string::npos)
        detail = what.substr(colon + 2);
    // A misspelt literal ("tru") is where a value was expected.
    if (detail.find("expected") == std::string::npos)
        detail += "; expected a value (string, number, object, array, true, false or null)";
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + detail;
}

} // namespace

bool Settings::LoadText(const std::string& json, std::string& error)
{
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& failure) {
        error = "not valid JSON at " + DescribeParseError(json, failure);
        return false;
    } catch (const nlohmann::json::exception& failure) {
        error = std::string("not valid JSON: ") + failure.what();
        return false;
    }
    // Text such as [1, 2] is valid JSON but has no named members for keys to start from.
    if (!parsed.is_object()) {
        error = "the top level must be a JSON object";
        return false;
    }
    data->root = std::move(parsed);
    return true;
}

bool Settings::Has(const std::string& key) const { return data->Find(key) != nullptr; }

std::string Settings::GetString(const std::string& key, const std::string& fallback) const
{
    auto* v = data->Find(key);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

// Whole and fractional JSON numbers both pass, but a quoted "3" gives the fallback.
double Settings::GetNumber(const std::string& key, double fallback) const
{
    auto* v = data->Find(key);
    return v && v->is_number() ? v->get<double>() : fallback;
}

bool Settings::GetBool(const std::string& key, bool fallback) const
{
    auto* v = data->Find(key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

// Setters change only the tree in memory, and the next successful load replaces that tree whole.
void Settings::SetString(const std::string& key, const std::string& value) { data->Slot(key) = value; }
void Settings::SetNumber(const std::string& key, double value) { data->Slot(key) = value; }
void Settings::SetBool(const std::string& key, bool value) { data->Slot(key) = value; }

} // namespace engine
