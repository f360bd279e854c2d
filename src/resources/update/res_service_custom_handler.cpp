/*
 * Fetches single bundles on request, one at a time, in one coroutine. AddTask finds the file in
 * the lazy list, then joins a request for the same file or queues a new one, and StartTask checks
 * the space and starts Run unless it is alive. Run moves each request's callbacks into
 * onHandlerFinish for the length of the transfer and calls them once the file is handled. Failed
 * requests wait in errorList with their callbacks until the queue is empty, then go back for
 * another pass or pause the loop.
 */
#include "resources/update/res_service_custom_handler.h"

#include "core/log/log_util.h"
#include "core/settings/cfg.h"
#include "resources/paths/assets_util.h"
#include "resources/ports.h"
#include "resources/update/res_xml_parser_util.h"

namespace ResService {

namespace {
using BrenicLog::LogUtil;
constexpr const char *kClass = "ResServiceCustomHandler";
}  // namespace

void ResServiceCustomHandler::InitHandler() {
    roots.UsePrimary();
    waitList.clear();
    localResDict = SharedLocalList(ResXmlParserUtil::localCustomLazyResDict);
    // The queue was just emptied, so both sizes start at zero; AddTask raises totalSize from
    // there.
    CalcSize();
    roots.SetVersions(CFG::updateVersion, CFG::updatePkgVersion);
}

void ResServiceCustomHandler::CalcSize() {
    loadedSize = 0;
    totalSize = 0;
    for (const Request &request : waitList) totalSize += request.entry.size;
}

void ResServiceCustomHandler::AddTask(const std::string &bundlePath, FinishCallback finishCallback) {
    const std::string name = AssetsUtil::GetBundleFileName(bundlePath);
    const ResABData *found = nullptr;
    for (const ResABData &entry : *ResXmlParserUtil::lazyWaitList)
        if (entry.key == name) {
            found = &entry;
            break;
        }
    // A file that is not in the lazy list cannot be fetched here. The callback still runs, at
    // once, so that the caller does not wait forever.
    if (!found) {
        LogUtil::Error(kClass, "AddTask", "lazy load res error. bundlePath:" + bundlePath);
        if (finishCallback) finishCallback();
        return;
    }
    // A request for a file already queued or in transfer joins it and is called back
    // with it.
    if (curName_ == name) {
        if (finishCallback) onHandlerFinish.push_back(std::move(finishCallback));
        return;
    }
    for (Request &request : waitList)
        if (request.entry.key == name) {
            if (finishCallback) request.callbacks.push_back(std::move(finishCallback));
            return;
        }
    bool failedBefore = false;
    // A failed file keeps its place in errorList and only gains a callback. Its size is not added
    // again, because totalSize has counted it since it was first queued.
    for (Request &request : errorList)
        if (request.entry.key == name) {
            if (finishCallback) request.callbacks.push_back(std::move(finishCallback));
            failedBefore = true;
            break;
        }
    if (!failedBefore) {
        Request request{*found, {}};
        if (finishCallback) request.callbacks.push_back(std::move(finishCallback));
        waitList.push_back(std::move(request));
        totalSize += found->size;
    }
    // A handler paused after "GetFileError" resumes for a new request, from the first pass,
    // also when the request is for a file that failed: its caller waits for the callback.
    if (isPauseHandler) {
        isPauseHandler = false;
        retry = 0;
        roots.UsePrimary();
    }
    StartTask();
}

void ResServiceCustomHandler::StartTask() {
    // Only the bytes still to come need space: with totalSize 300 and loadedSize 120, 180 are
    // checked. Failed files are part of that, since they were never added to loadedSize.
    if (!CheckCapacityEnough(totalSize - loadedSize)) {
        OnHandlerError("CapacityNotEnough");
        return;
    }
    // Set before the routine starts, because Run leaves at its first loop test when the flag is
    // false. A loop that is already alive picks up the new request by itself.
    isActive_ = true;
    if (!running_) StartRoutine(Run());
}

void ResServiceCustomHandler::OnHandlerError(const std::string &key) {
    LogUtil::Error(kClass, "OnHandlerError", "Error " + key);
    if (auto &ui = ResourcePorts::Installed().ui) ui->CloseWait();
}

void ResServiceCustomHandler::OnHandlerUpdate(std::int64_t curSize, std::int64_t total) {
    if (onHandlerUpdate) onHandlerUpdate(curSize, total);
}

// Starts no routine: a paused loop polls the flag and goes on by itself. Requests in errorList
// stay there and are queued again by Run.
void ResServiceCustomHandler::RetryTask() {
    roots.UsePrimary();
    retry = 0;
    isPauseHandler = false;
}

void ResServiceCustomHandler::StopTask() {
    isPauseHandler = false;
    isActive_ = false;
}

void ResServiceCustomHandler::WriteLocalRes() { ResXmlParserUtil::WriteLazyGameRes(); }

void ResServiceCustomHandler::OnDestroy() {
    SaveListOnDestroy(localResDict, &ResXmlParserUtil::WriteLazyGameRes);
}

// Takes the vector by value, so the list being walked belongs to this call and a callback that
// adds a task cannot change it.
void ResServiceCustomHandler::CallAll(std::vector<FinishCallback> callbacks) {
    for (auto &callback : callbacks)
        if (callback) callback();
}

eng::Routine ResServiceCustomHandler::Run() {
    running_ = true;
    while (isActive_) {
        // The flag is looked at between files only, so a pause lets the current transfer end
        // first.
        if (isPauseHandler) {
            co_await eng::NextFrame();
            continue;
        }
        if (!waitList.empty()) {
            Request request = std::move(waitList.front());
            waitList.pop_front();
            // The callbacks sit in the member during the transfer so that AddTask can append to
            // them while this routine is suspended.
            onHandlerFinish = std::move(request.callbacks);
            curName_ = request.entry.key;
            const std::string url = roots.Address(request.entry);
            loadingSize = 0;
            auto result = std::make_shared<FetchResult>();
            const eng::HttpOptions bounds = ListedFileOptions(request.entry.size);
            auto fetch = FetchFile(url, bounds, result, [this](std::int64_t bytes) {
                loadingSize = bytes;
                OnHandlerUpdate(loadedSize + loadingSize, totalSize);
            });
            co_await fetch;
            // Cleared before any callback runs: a callback that asks for the same file again then
            // queues a new request instead of joining one that is over.
            curName_.clear();
            loadingSize = 0;
            const Stored stored = StoreFetched(kClass, "", *result, request.entry, url);
            if (stored == Stored::Failed) {
                // Takes back the callbacks, including those that joined during the transfer, so
                // none is lost before the next pass.
                request.callbacks = std::move(onHandlerFinish);
                onHandlerFinish.clear();
                errorList.push_back(std::move(request));
            } else {
                // Any outcome but Failed counts towards the progress, yet only a written file
                // enters the local list.
                loadedSize += request.entry.size;
                if (stored == Stored::Written) {
                    localResDict->set(request.entry);
                    LogUtil::Debug(kClass, "Run", "游戏内下载成功 " + url);
                }
                // The file is handled, kept or dropped: every request for it goes on.
                std::vector<FinishCallback> callbacks = std::move(onHandlerFinish);
                onHandlerFinish.clear();
                CallAll(std::move(callbacks));
            }
            OnHandlerUpdate(loadedSize + loadingSize, totalSize);
            // Saves the list whenever the number left is a multiple of 20: of 45 queued files, the
            // fifth leaves 40 and triggers a save.
            if (waitList.size() % 20 == 0) WriteLocalRes();
            co_await eng::Seconds(waitForSecond);
            continue;
        }
        WriteLocalRes();
        if (errorList.empty()) {
            // There is no suspension between this and the reset of running_, so a later AddTask
            // finds either a live loop or none and can start a fresh one.
            StopTask();
            break;
        }
        if (NextRetry(kClass, errorList.size(), retry, maxRetry, roots) == RetryStep::GiveUp) {
            // The failed requests stay in errorList while paused; AddTask or RetryTask lifts the
            // pause and they get new passes.
            isPauseHandler = true;
            OnHandlerError("GetFileError");
        } else {
            for (Request &failed : errorList) waitList.push_back(std::move(failed));
            errorList.clear();
        }
        co_await eng::Seconds(waitForSecond);
    }
    running_ = false;
}

}  // namespace ResService
