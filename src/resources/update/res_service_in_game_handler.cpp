/*
 * Downloads the in-game files in the background while scripts start, pause and resume it. Run
 * takes entries from the front of the shared table, stores them and records them in the local
 * list; failures gather in errorList and return to the table once it is empty. State changes go
 * out as events through Announce, while sizes and speed go to the update callback. Run polls
 * isPauseHandler and isActive_ between files, so the control methods only set flags.
 */
#include "resources/update/res_service_in_game_handler.h"

#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/settings/cfg.h"
#include "engine/core/log.h"
#include "engine/time/time.h"
#include "resources/paths/assets_util.h"
#include "resources/ports.h"
#include "resources/update/res_xml_parser_util.h"

namespace ResService {

namespace {
using BrenicLog::LogUtil;
constexpr const char *kClass = "ResServiceInGameHandler";
}  // namespace

void ResServiceInGameHandler::InitHandler() {
    roots.UsePrimary();
    // The table is shared with the parser, so taking an entry out here removes it there as well.
    waitList = ResXmlParserUtil::inGameWaitResDict;
    localResDict = SharedLocalList(ResXmlParserUtil::localInGameResDict);
    CalcSize();
    roots.SetVersions(CFG::updateVersion, CFG::updatePkgVersion);
}

void ResServiceInGameHandler::CalcSize() {
    loadedSize = 0;
    if (waitList) waitList->forEach([this](const ResABData &entry) { totalSize += entry.size; });
}

void ResServiceInGameHandler::StartTask() {
    if (!CheckCapacityEnough(totalSize)) {
        OnHandlerError("CapacityNotEnough");
        return;
    }
    isActive_ = true;
    // One loop at a time: a second loop could find the table empty while the first
    // still has a file in transfer and mark the download finished too early.
    if (!running_) StartRoutine(Run());
    Announce(InGameResLoadState::Loading);
}

void ResServiceInGameHandler::OnHandlerUpdate(std::int64_t curSize, std::int64_t total, std::int32_t speed) {
    if (onHandlerUpdate) onHandlerUpdate(curSize, total, speed);
}

// The event goes out at once, but a file in transfer is still completed and stored before the loop
// stands still.
void ResServiceInGameHandler::PauseTask() {
    isPauseHandler = true;
    Announce(InGameResLoadState::Pause);
}

void ResServiceInGameHandler::ResumeTask() {
    isPauseHandler = false;
    Announce(InGameResLoadState::Loading);
}

// Failed entries stay in errorList; the woken loop finds the table empty and decides on a new pass
// with the count back at zero.
void ResServiceInGameHandler::RetryTask() {
    roots.UsePrimary();
    retry = 0;
    isPauseHandler = false;
    Announce(InGameResLoadState::Loading);
}

void ResServiceInGameHandler::StopTask() {
    isPauseHandler = false;
    isActive_ = false;
    Announce(InGameResLoadState::Finish);
}

void ResServiceInGameHandler::OnHandlerFinish() {
    // The state is stored before the event, so a listener that reads it already finds the download
    // finished.
    AssetsUtil::SetInGameResState(true);
    Announce(InGameResLoadState::Finish);
}

void ResServiceInGameHandler::OnHandlerError(const std::string &key) {
    eng::LogError("Error " + key);
    if (auto &script = ResourcePorts::Installed().script)
        script->ShowTipsWindow(
            key, "retry", "cancel", [] {}, [] {});
}

void ResServiceInGameHandler::WriteLocalRes() { ResXmlParserUtil::WriteLocalInGameRes(); }

void ResServiceInGameHandler::OnDestroy() {
    SaveListOnDestroy(localResDict, &ResXmlParserUtil::WriteLocalInGameRes);
}

// An empty result tells Run that the table is drained, which is when it looks at errorList.
std::optional<ResABData> ResServiceInGameHandler::GetAndRemoveFirst(ResTable &table) {
    ResABData first;
    if (!table.takeFirst(first)) return std::nullopt;
    return first;
}

void ResServiceInGameHandler::Announce(InGameResLoadState state) {
    // The state travels as its number, so Pause arrives as 3.
    CustomEventSystem::EventManager::Dispatch(kStateEvent, eng::Value(int(state)));
}

eng::Routine ResServiceInGameHandler::Run() {
    running_ = true;
    while (isActive_) {
        if (isPauseHandler) {
            co_await eng::NextFrame();
            continue;
        }
        if (auto next = GetAndRemoveFirst(*waitList)) {
            const ResABData entry = *next;
            // Lets IsCurGetRes recognise the file in transfer, which is no longer in the table; it
            // is reset as soon as the transfer ends.
            curGetResData = entry;
            const std::string url = roots.Address(entry);
            loadingSize = 0;
            // Unscaled time keeps the speed right when the game's time scale is changed or zero.
            const float started = eng::Time::unscaledTime();
            auto result = std::make_shared<FetchResult>();
            const eng::HttpOptions bounds = ListedFileOptions(entry.size);
            auto fetch = FetchFile(url, bounds, result, [this, started](std::int64_t bytes) {
                loadingSize = bytes;
                const float seconds = eng::Time::unscaledTime() - started;
                // The average since this file began, not a momentary rate: 3,000,000 bytes after 2
                // seconds give 1,500,000. The test avoids a division by zero when the first report
                // comes in the same frame.
                loadingSpeed = seconds > 0 ? std::int32_t(double(bytes) / seconds) : 0;
                OnHandlerUpdate(loadedSize + loadingSize, totalSize, loadingSpeed);
            });
            co_await fetch;
            curGetResData.reset();
            loadingSize = 0;
            if (StoreFetched(kClass, "", *result, entry, url) == Stored::Written) {
                // The scripts' OnDestroy lets go of the table while the loop may still run.
                if (!localResDict) localResDict = SharedLocalList(ResXmlParserUtil::localInGameResDict);
                localResDict->set(entry);
                // Only written files count as loaded. A failed one adds nothing here, so a later
                // successful pass counts it once.
                loadedSize += entry.size;
                LogUtil::Debug(kClass, "Run", "游戏内下载成功 " + url);
            } else {
                errorList.push_back(entry);
            }
            OnHandlerUpdate(loadedSize + loadingSize, totalSize, loadingSpeed);
            // Saves the list when the number left is a multiple of 20, such as 40 or 20, and again
            // when the last file is taken.
            if (waitList->size() % 20 == 0) WriteLocalRes();
            co_await eng::Seconds(waitForSecond);
            continue;
        }
        WriteLocalRes();
        if (errorList.empty()) {
            OnHandlerFinish();
            StopTask();
            // The loop ends at its next test after this wait. running_ is still true until then,
            // so a StartTask in between sets isActive_ again and keeps this loop instead of
            // starting a second.
            co_await eng::Seconds(waitForSecond);
            continue;
        }
        if (NextRetry(kClass, errorList.size(), retry, maxRetry, roots) == RetryStep::GiveUp) {
            // The loop stays alive but idle, with errorList kept, until RetryTask or ResumeTask
            // lifts the pause.
            isPauseHandler = true;
            OnHandlerError("GetFileError");
            Announce(InGameResLoadState::Pause);
        } else {
            // The entries left the table when they were taken, so add accepts them again, in the
            // order in which they failed.
            for (const ResABData &failed : errorList) waitList->add(failed);
            errorList.clear();
        }
        co_await eng::Seconds(waitForSecond);
    }
    // Reached only when the loop has ended; from here on StartTask may start a new routine.
    running_ = false;
}

}  // namespace ResService
