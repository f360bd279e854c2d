#include "platform/debug/stop_watch.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace Brenic::Util {

void RunTimeCount::StartTime() {
    if (running_) return;
    started_ = Clock::now();
    running_ = true;
}

void RunTimeCount::StopTime() {
    if (!running_) return;
    elapsed_ += Clock::now() - started_;
    running_ = false;
}

void RunTimeCount::ResetTime() {
    elapsed_ = {};
    running_ = false;
}

long long RunTimeCount::ElapsedMilliseconds() const {
    auto total = elapsed_ + (running_ ? Clock::now() - started_ : Clock::duration{});
    return std::chrono::duration_cast<std::chrono::milliseconds>(total).count();
}

void RunTimeCount::Print() const {
    eng::LogInfo(fmt::format("key:{} timeCount:{}ms", key, ElapsedMilliseconds()));
}

void StopWatchUtil::StartTime(const std::string &key) {
    auto it = dict.find(key);
    if (it != dict.end()) {
        if (it->second.IsRunning()) eng::LogInfo("当前key已经存在，并且正在统计中，重置当前统计 key:" + key);
        it->second.ResetTime();
    } else {
        it = dict.emplace(key, RunTimeCount(key)).first;
    }
    it->second.StartTime();
}

void StopWatchUtil::PrintTime(const std::string &key) {
    auto it = dict.find(key);
    if (it == dict.end()) {
        eng::LogInfo("找不到key:" + key);
        return;
    }
    it->second.StopTime();
    it->second.Print();
}

}  // namespace Brenic::Util
