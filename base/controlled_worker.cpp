#include "base/controlled_worker.h"

#include <utility>

namespace vazoz {

ControlledWorker::~ControlledWorker() {
    StopAndJoin();
}

void ControlledWorker::Start(std::function<void(RunControl&)> body) {
    StopAndJoin();
    control_ = std::make_unique<RunControl>();
    thread_ = std::thread([body = std::move(body), control = control_.get()] { body(*control); });
}

void ControlledWorker::Pause() {
    if (control_) {
        control_->Pause();
    }
}

void ControlledWorker::Resume() {
    if (control_) {
        control_->Resume();
    }
}

void ControlledWorker::Stop() {
    if (control_) {
        control_->Stop();
    }
}

void ControlledWorker::StopAndJoin() {
    Stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace vazoz
