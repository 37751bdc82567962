#include "jobs/ordered_novel_log.h"

namespace vazoz {
namespace {

Text CountLabel(int finished, int total) {
    return IntToText(finished) + "\\" + IntToText(total);
}

}  // namespace

// One novel's part of the log: held back until its novel is the current one.
class OrderedNovelLog::Block : public DownloadSink {
  public:
    explicit Block(OrderedNovelLog& log) : log_(log) {}

    void SetProgressMaximum(int) override {}
    void SetProgress(int) override {}
    void SetLabel(const Text&) override {}
    int StopTimerAndElapsedSeconds() override { return 0; }

    void AppendLog(const Text& text) override {
        const std::lock_guard lock(log_.mutex_);
        if (current) {
            log_.sink_.AppendLog(text);
        } else {
            held.push_back(text);
        }
    }
    void ChapterProgress(int done, int total) override {
        const std::lock_guard lock(log_.mutex_);
        chapters = {done, total};
        if (current) {
            log_.sink_.ChapterProgress(done, total);
        }
    }

    // Its novel became the current one: what it held goes out now.
    void Release() {
        current = true;
        for (const Text& text : held) {
            log_.sink_.AppendLog(text);
        }
        held.clear();
        if (chapters) {
            log_.sink_.ChapterProgress(chapters->first, chapters->second);
        }
    }

    OrderedNovelLog& log_;
    bool current = false;
    std::vector<Text> held;                       // as they came, each passed on as it came
    std::optional<std::pair<int, int>> chapters;  // the last count, done / total
    bool over = false;
    std::optional<NovelRun> run;
};

OrderedNovelLog::OrderedNovelLog(int count, DownloadSink& sink, const DownloadEnvironment& env,
                                 StopToken stop)
    : count_(count), sink_(sink), env_(env), stop_(std::move(stop)) {
    blocks_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        blocks_.push_back(std::make_unique<Block>(*this));
    }
    sink_.SetProgressMaximum(count);
    sink_.SetLabel(CountLabel(0, count));
    if (count > 0) {
        blocks_.front()->current = true;
    }
}

OrderedNovelLog::~OrderedNovelLog() = default;

DownloadSink& OrderedNovelLog::SinkOf(int novel) {
    return *blocks_[static_cast<std::size_t>(novel)];
}

void OrderedNovelLog::End(int novel, std::optional<NovelRun> run) {
    const std::lock_guard lock(mutex_);
    Block& block = *blocks_[static_cast<std::size_t>(novel)];
    block.over = true;
    block.run = std::move(run);
    ReportEnded();
}

void OrderedNovelLog::ReportEnded() {
    while (!ended_ && current_ < count_) {
        Block& block = *blocks_[static_cast<std::size_t>(current_)];
        if (!block.over) {
            return;
        }
        if (block.run) {
            // A novel that came out whole while the stop came keeps its own closing line.
            if (block.run->end.End() == RunEnd::kStopped || stop_.stop_requested()) {
                sink_.AppendLogAtStop(ClosingLine(env_, *block.run));
                ended_ = true;
                return;
            }
            sink_.AppendLog(ClosingLine(env_, *block.run));
        }
        ++current_;
        sink_.SetLabel(CountLabel(current_, count_));
        sink_.SetProgress(current_);
        if (current_ < count_) {
            // A novel not begun before the stop has no line of its own in the log.
            if (stop_.stop_requested()) {
                ended_ = true;
                return;
            }
            blocks_[static_cast<std::size_t>(current_)]->Release();
        }
    }
}

bool OrderedNovelLog::Complete() const {
    const std::lock_guard lock(mutex_);
    return !ended_ && current_ == count_;
}

}  // namespace vazoz
