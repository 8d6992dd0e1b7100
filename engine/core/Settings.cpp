#include "engine/core/Settings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine {

struct Settings::Data {
    nlohmann::json root = nlohmann::json::object();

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
Settings::~Settings() = default;

bool Settings::LoadFile(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read settings file '" + path + "'";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!LoadText(text.str(), error)) {
        error = "settings file '" + path + "': " + error;
        return false;
    }
    return true;
}

bool Settings::LoadText(const std::string& json, std::string& error)
{
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded()) {
        error = "not valid JSON";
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

void Settings::SetString(const std::string& key, const std::string& value) { data->Slot(key) = value; }
void Settings::SetNumber(const std::string& key, double value) { data->Slot(key) = value; }
void Settings::SetBool(const std::string& key, bool value) { data->Slot(key) = value; }

} // namespace engine
