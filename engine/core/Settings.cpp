#include "engine/core/Settings.h"

#include "engine/core/OutsideText.h"
#include "engine/core/TextFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

namespace engine {

namespace {

// Outside text quoted in an error (a path) is cut here: one line stays a line.
constexpr std::size_t kQuotedLimit = 200;

} // namespace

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
        error = "settings file " + error;
        return false;
    }
    if (!LoadText(text, error)) {
        error = "settings file " + OutsideText::Printable(path, kQuotedLimit) + ": " + error;
        return false;
    }
    return true;
}

namespace {

// Finds where and why the text stops being JSON, keeping nothing of what was read.
class ParseFailure : public nlohmann::json_sax<nlohmann::json> {
public:
    std::size_t byte = 0;
    int id = 0;
    std::string what;
    std::string token;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::json::exception& failure) override
    {
        byte = position;
        id = failure.id;
        what = failure.what();
        token = lastToken;
        return false;
    }
};

// "line 4, column 3: syntax error while parsing object key - unexpected '}'; expected string literal",
// placed where the reading stopped. The text read last is never quoted: it may be a secret (a key whose
// closing quote is missing) or thousands of digits.
std::string DescribeParseError(const std::string& json)
{
    ParseFailure failure;
    nlohmann::json::sax_parse(json, &failure);
    // The parser counts bytes from 1 and stops on the byte it could not take.
    std::size_t at = std::min<std::size_t>(failure.byte == 0 ? 0 : failure.byte - 1, json.size());
    // A number too large is read whole before it is refused: point at where it starts.
    const bool tooLarge = failure.id == 406;
    if (tooLarge && !failure.token.empty() && failure.token.size() <= at + 1 &&
        json.compare(at + 1 - failure.token.size(), failure.token.size(), failure.token) == 0)
        at = at + 1 - failure.token.size();
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < at; ++i)
        if (json[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    std::size_t column = at - lineStart + 1;
    std::string detail;
    if (tooLarge) {
        detail = "a number too large to hold";
    } else {
        // The library's own words after "parse error at line L, column C: " say what was expected;
        // the "last read" text it quotes goes.
        const std::string& what = failure.what;
        detail = what;
        if (std::size_t colon = what.find(": ", what.find("column")); colon != std::string::npos)
            detail = what.substr(colon + 2);
        const std::string quoted = "; last read: '" + failure.token + "'";
        if (std::size_t q = detail.find(quoted); q != std::string::npos)
            detail.erase(q, quoted.size());
        else if (std::size_t cut = detail.find("; last read:"); cut != std::string::npos)
            detail.erase(cut);
    }
    // A misspelt literal ("tru") is where a value was expected.
    if (!tooLarge && detail.find("expected") == std::string::npos)
        detail += "; expected a value (string, number, object, array, true, false or null)";
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
           OutsideText::Printable(detail, kQuotedLimit);
}

} // namespace

bool Settings::LoadText(const std::string& json, std::string& error)
{
    nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded()) {
        error = "not valid JSON at " + DescribeParseError(json);
        return false;
    }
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
