#include "actors/engines/data_wrapper.h"

#include <string_view>

#include "core/log/log_util.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "engine/core/error.h"

namespace Engine {

std::vector<std::string> DataWrapper::ParseArray(const std::string &text) {
    return CommonUtility::SplitText(text, separator, true);
}

std::vector<std::string> DataWrapper::ParseArrayString(const std::string &text) {
    if (text.empty()) return {};
    return ParseArray(text);
}

std::vector<int> DataWrapper::ParseArrayInt(const std::string &text) {
    std::vector<int> values;
    for (const std::string &item : ParseArrayString(text)) {
        auto value = CommonUtility::ReadIntText(item);
        if (!value) throw eng::Error("DataWrapper.ParseArrayInt: not an int: " + item);
        values.push_back(*value);
    }
    return values;
}

std::vector<float> DataWrapper::ParseArrayFloat(const std::string &text) {
    std::vector<float> values;
    for (const std::string &item : ParseArrayString(text)) {
        auto value = CommonUtility::ReadFloatText(item);
        if (!value) throw eng::Error("DataWrapper.ParseArrayFloat: not a number: " + item);
        values.push_back(*value);
    }
    return values;
}

std::vector<int> DataWrapper::ParseIntArray(const std::string &text) {
    std::vector<int> values;
    for (const std::string &item : ParseArray(text)) {
        auto value = CommonUtility::ReadIntText(item);
        if (!value)
            BrenicLog::LogUtil::ErrorFormat("DataWrapper", "ParseIntArray",
                                            "解析配置文件错误：{0} ===》 {1} 无法解析成int", {text, item});
        values.push_back(value.value_or(0));
    }
    return values;
}

std::vector<std::string> DataWrapper::GetSplitString(const std::string &text, char ch) {
    return CommonUtility::SplitText(text, std::string_view(&ch, 1), false);
}

}  // namespace Engine
