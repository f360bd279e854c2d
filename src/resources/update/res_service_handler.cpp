/*
 * Drains the start-up queue in a coroutine and reports through the three callbacks given to
 * InitHandler, which starts the loop if the space suffices. Run stores each file, collects
 * failures in errorList and queues them again once the queue is empty, until it finishes or pauses
 * with an error. RetryTask wakes a paused loop, or starts one that the space check had held back.
 */
#include "resources/update/res_service_handler.h"

#include "core/log/log_util.h"
#include "resources/paths/assets_util.h"
#include "resources/update/res_xml_parser_util.h"

namespace ResService {

namespace {
using BrenicLog::LogUtil;
constexpr const char *kClass = "ResServiceHandler";
}  // namespace

void ResServiceHandler::InitHandler(FinishCallback finish, UpdateCallback update, ErrorCallback error) {
    onHandlerFinish = std::move(finish);
    onHandlerUpdate = std::move(update);
    onHandlerError = std::move(error);
    roots.UsePrimary();
    // Shares the queue with the parser rather than copying it, so entries taken here are gone
    // there too.
    waitList = ResXmlParserUtil::waitList;
    localResDict = SharedLocalList(ResXmlParserUtil::localResDict);
    started_ = false;
    CalcSize();
    if (!CheckCapacityEnough(totalSize)) {
        if (onHandlerError) onHandlerError("CapacityNotEnough");
        return;
    }
    StartTask();
}

void ResServiceHandler::CalcSize() {
    loadedSize = 0;
    if (waitList)
        for (const ResABData &entry : *waitList) totalSize += entry.size;
}

void ResServiceHandler::StartTask() {
    isActive_ = true;
    started_ = true;
    // Each start gets a new number, so a Run still alive from an earlier start leaves at its next
    // loop test: Run(1) ends once generation_ is 2.
    StartRoutine(Run(++generation_));
}

void ResServiceHandler::StopTask() {
    isPauseHandler = false;
    isActive_ = false;
}

void ResServiceHandler::RetryTask() {
    roots.UsePrimary();
    retry = 0;
    isPauseHandler = false;
    // A started loop only needs the pause lifted, since it polls the flag.
    if (started_ || !waitList) return;
    // The loop never started for lack of space: check again and start when it suffices.
    if (!CheckCapacityEnough(totalSize)) {
        if (onHandlerError) onHandlerError("CapacityNotEnough");
        return;
    }
    StartTask();
}

void ResServiceHandler::WriteLocalRes() { ResXmlParserUtil::WriteLocalRes(); }

void ResServiceHandler::OnDestroy() { SaveListOnDestroy(localResDict, &ResXmlParserUtil::WriteLocalRes); }

void ResServiceHandler::Report() {
    if (onHandlerUpdate) onHandlerUpdate(loadedSize + loadingSize, totalSize);
}

eng::Routine ResServiceHandler::Run(std::uint64_t generation) {
    while (isActive_ && generation == generation_) {
        if (isPauseHandler) {
            co_await eng::Seconds(waitForSecond);
            continue;
        }
        if (!waitList->empty()) {
            ResABData entry = waitList->front();
            waitList->pop_front();
            const std::string url = roots.Address(entry);
            loadingSize = 0;
            auto result = std::make_shared<FetchResult>();
            auto fetch = FetchFile(url, ListedFileOptions(entry.size), result, [this](std::int64_t bytes) {
                loadingSize = bytes;
                Report();
            });
            co_await fetch;
            loadingSize = 0;
            // A wrong digest or a failed write is a failed transfer: it is retried, and
            // reported when the passes run out.
            if (StoreFetched(kClass, " ", *result, entry, url) == Stored::Written) {
                localResDict->set(entry);
                loadedSize += entry.size;
            } else {
                errorList.push_back(entry);
            }
            Report();
            // Saves progress when 40, 20 or 0 files are left, for example, so an interruption
            // loses few records.
            if (waitList->size() % 20 == 0) WriteLocalRes();
            co_await eng::Seconds(waitForSecond);
            continue;
        }
        WriteLocalRes();
        if (errorList.empty()) {
            // The callbacks are moved out and cleared before finish runs, so it is called once,
            // and it may call InitHandler again without its new callbacks being wiped afterwards.
            FinishCallback finish = std::move(onHandlerFinish);
            onHandlerFinish = {};
            onHandlerUpdate = {};
            StopTask();
            if (finish) finish();
            co_await eng::Seconds(waitForSecond);
            continue;
        }
        if (NextRetry(kClass, errorList.size(), retry, maxRetry, roots) == RetryStep::GiveUp) {
            // Paused before the report, so that an error callback which calls RetryTask at once
            // has its reset kept.
            isPauseHandler = true;
            if (onHandlerError) onHandlerError("GetFileError");
        } else {
            for (ResABData &failed : errorList) waitList->push_back(std::move(failed));
            errorList.clear();
        }
        co_await eng::Seconds(waitForSecond);
    }
}

}  // namespace ResService
