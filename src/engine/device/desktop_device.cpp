#include "engine/device/desktop_device.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/error.h"

namespace eng {

namespace {

using Json = nlohmann::ordered_json;

Value FromJson(const Json &json) {
    switch (json.type()) {
        case Json::value_t::boolean:
            return Value(json.get<bool>());
        case Json::value_t::number_integer:
            return Value(json.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return Value(std::int64_t(json.get<std::uint64_t>()));
        case Json::value_t::number_float:
            return Value(json.get<double>());
        case Json::value_t::string:
            return Value(json.get<std::string>());
        case Json::value_t::array: {
            Value::List list;
            for (const Json &item : json) list.push_back(FromJson(item));
            return Value(std::move(list));
        }
        case Json::value_t::object:
            // An object result reaches the caller as its JSON text, as a phone's bridge passes it.
            return Value(json.dump());
        default:
            return Value();
    }
}

DesktopDevice::Answer AnswerFromJson(const Json &json, std::string_view origin, const std::string &key) {
    if (!json.is_object())
        throw Error(fmt::format("{}: device.answers.{}: an answer must be an object", origin, key));
    DesktopDevice::Answer answer;
    answer.message.object = json.value("object", "");
    answer.message.method = json.value("method", "");
    if (auto text = json.find("text"); text != json.end())
        answer.message.text = text->is_string() ? text->get<std::string>() : text->dump();
    answer.frames = json.value("frames", 1);
    if (answer.message.object.empty() || answer.message.method.empty())
        throw Error(
            fmt::format("{}: device.answers.{}: an answer needs \"object\" and \"method\"", origin, key));
    return answer;
}

}  // namespace

std::string DesktopDevice::Key(std::string_view class_name, std::string_view method) {
    return fmt::format("{}.{}", class_name, method);
}

std::unique_ptr<DesktopDevice> DesktopDevice::FromSettingsText(std::string_view text,
                                                               std::string_view origin) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception &e) {
        throw Error(fmt::format("{}: malformed settings: {}", origin, e.what()));
    }
    auto device = std::make_unique<DesktopDevice>();
    if (!root.is_object()) throw Error(fmt::format("{}: settings must be a JSON object", origin));
    auto section = root.find("device");
    if (section == root.end()) return device;
    if (!section->is_object()) throw Error(fmt::format("{}: \"device\" must be an object", origin));
    try {
        if (auto results = section->find("results"); results != section->end())
            for (auto &[key, value] : results->items()) device->results_[key] = FromJson(value);
        if (auto answers = section->find("answers"); answers != section->end()) {
            for (auto &[key, value] : answers->items()) {
                std::vector<Answer> list;
                if (value.is_array())
                    for (const Json &item : value) list.push_back(AnswerFromJson(item, origin, key));
                else
                    list.push_back(AnswerFromJson(value, origin, key));
                device->answers_[key] = std::move(list);
            }
        }
        if (auto values = section->find("values"); values != section->end())
            for (auto &[key, value] : values->items())
                device->values_[key] = value.is_string() ? value.get<std::string>() : value.dump();
    } catch (const Json::exception &e) {
        throw Error(fmt::format("{}: malformed device settings: {}", origin, e.what()));
    }
    return device;
}

std::unique_ptr<DesktopDevice> DesktopDevice::FromSettingsFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error(fmt::format("{}: cannot read the settings file", path.string()));
    std::ostringstream text;
    text << in.rdbuf();
    return FromSettingsText(text.str(), path.string());
}

Value DesktopDevice::CallStatic(std::string_view class_name, std::string_view method,
                                const Value::List &args) {
    calls_.push_back({std::string(class_name), std::string(method), args, polls_});
    std::string key = Key(class_name, method);
    if (auto answers = answers_.find(key); answers != answers_.end())
        for (const Answer &answer : answers->second)
            pending_.push_back({answer.message, polls_ + std::max(1, answer.frames)});
    auto result = results_.find(key);
    return result == results_.end() ? Value() : result->second;
}

std::optional<std::string> DesktopDevice::Setting(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void DesktopDevice::Poll() {
    ++polls_;
    // Take the due answers out first: a receiver may call again and schedule new ones.
    std::vector<DeviceMessage> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= polls_) {
            due.push_back(std::move(it->message));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (const DeviceMessage &message : due) Deliver(message);
}

void DesktopDevice::SetResult(std::string_view class_name, std::string_view method, Value result) {
    results_[Key(class_name, method)] = std::move(result);
}

void DesktopDevice::SetAnswers(std::string_view class_name, std::string_view method,
                               std::vector<Answer> answers) {
    answers_[Key(class_name, method)] = std::move(answers);
}

void DesktopDevice::SetValue(std::string_view key, std::string value) {
    values_[std::string(key)] = std::move(value);
}

void DesktopDevice::Send(DeviceMessage message, int frames) {
    pending_.push_back({std::move(message), polls_ + std::max(1, frames)});
}

std::vector<DeviceCall> DesktopDevice::CallsOf(std::string_view class_name, std::string_view method) const {
    std::vector<DeviceCall> out;
    for (const DeviceCall &call : calls_)
        if (call.class_name == class_name && call.method == method) out.push_back(call);
    return out;
}

}  // namespace eng
