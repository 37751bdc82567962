// The test of one rule source step by step, for the person who writes or mends it: a search
// for a word, then the first hit's book page, its chapter list and its first chapter. For each
// step the report names every page it fetched with its time, the step's own time, and what each
// rule gave (how many values, the first three). The command line prints it and the sources'
// window shows it; both get the same lines. Texts are UTF-8.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "net/stop.h"
#include "sites/rules/model/source_model.h"
#include "sites/rules/store/source_store.h"

namespace vazoz {

// One line of the report, without its line end.
using ReportLine = std::function<void(const std::string& line)>;

// The source of that bookSourceName, else of that bookSourceUrl; nullptr for none.
const rules::RuleSource* FindTestedSource(const rules::SourceStore& store, std::string_view name);

// Runs the steps, each on what the one before gave, and hands each line to `line` as soon as it
// is known, on the calling thread. True when every step gave something; false as soon as one
// gives nothing, or when `stop` ended a step.
bool WriteSourceTestReport(const rules::RuleSource& source, const std::string& word,
                           const ReportLine& line, StopToken stop = {});

}  // namespace vazoz
