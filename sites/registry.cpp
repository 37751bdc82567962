#include "sites/registry.h"

#include <array>
#include <mutex>

#include "net/encoding.h"
#include "sites/biquge/biquge_source.h"
#include "sites/lewen/lewen_source.h"

namespace vazoz {
namespace {

struct InUse {
    std::mutex mutex;
    SourceSnapshot snapshot = std::make_shared<const SourceSet>();
};

InUse& Current() {
    static InUse inUse;
    return inUse;
}

SourceRef Held(const SourceSnapshot& snapshot, const BookSource* source) {
    return SourceRef(snapshot, source);
}

}  // namespace

std::span<const BookSource* const> AllSources() {
    static const std::array<const BookSource*, 2> sources = {
        &BiqugeSource(),
        &LewenSource(),
    };
    return sources;
}

SourceSet::SourceSet(std::vector<std::unique_ptr<const BookSource>> added)
    : added_(std::move(added)) {
    all_.assign(AllSources().begin(), AllSources().end());
    all_.reserve(all_.size() + added_.size());
    for (const std::unique_ptr<const BookSource>& source : added_) {
        all_.push_back(source.get());
    }
}

void UseAddedSources(std::vector<std::unique_ptr<const BookSource>> sources) {
    auto snapshot = std::make_shared<const SourceSet>(std::move(sources));
    InUse& inUse = Current();
    const std::lock_guard lock(inUse.mutex);
    // The snapshot before is let go after the lock (whoever still holds it frees it last).
    inUse.snapshot.swap(snapshot);
}

SourceSnapshot SourcesInUse() {
    InUse& inUse = Current();
    const std::lock_guard lock(inUse.mutex);
    return inUse.snapshot;
}

Expected<SourceRef, AmbiguousName> FindSource(const SourceSnapshot& snapshot, std::string_view key,
                                              std::string_view sourceUrl) {
    const std::span<const BookSource* const> sources = snapshot->Sources();
    for (const std::string_view url : {sourceUrl, key}) {
        if (url.empty()) {
            continue;
        }
        for (const BookSource* source : sources) {
            if (source->SourceUrl() == url) {
                return Held(snapshot, source);
            }
        }
    }
    const BookSource* named = nullptr;
    AmbiguousName ambiguous{Text(key), {}};
    for (const BookSource* source : sources) {
        if (source->Name() == key) {
            named = named == nullptr ? source : named;
            ambiguous.urls.push_back(source->SourceUrl());
        }
    }
    if (ambiguous.urls.size() > 1) {
        return Unexpected(std::move(ambiguous));
    }
    return named == nullptr ? SourceRef() : Held(snapshot, named);
}

Expected<SourceRef, AmbiguousName> FindSource(std::string_view key, std::string_view sourceUrl) {
    return FindSource(SourcesInUse(), key, sourceUrl);
}

SourceRef SourceFor(std::string_view key, std::string_view sourceUrl) {
    return FindSource(key, sourceUrl).value_or(SourceRef());
}

Text AmbiguousNameMessage(const AmbiguousName& name) {
    Text message = Utf8ToGbk("书源名称不唯一：") + name.name + Utf8ToGbk("（");
    for (std::size_t i = 0; i < name.urls.size(); ++i) {
        if (i > 0) {
            message += Utf8ToGbk("，");
        }
        message += name.urls[i];
    }
    return message + Utf8ToGbk("）");
}

}  // namespace vazoz
