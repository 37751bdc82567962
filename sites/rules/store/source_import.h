// An import of sources from files and addresses into the store, as the command line and the
// sources' window both run it. Every input is read before anything is imported: one that
// cannot be read refuses the import as a whole, so that it is never half done for a mistyped
// name.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "net/stop.h"
#include "sites/rules/model/source_document.h"
#include "sites/rules/store/source_store.h"

namespace vazoz::rules {

struct ImportInput {
    std::string name;  // the file or the address as given
    SourceDocument document;
};

struct ReadInputs {
    std::vector<ImportInput> inputs;  // every input that could be read, in order
    // One "书源文件无法读取：…" or "书源地址无法读取：…" line for each that could not.
    std::vector<std::string> faults;
    bool stopped = false;  // a stop ended a fetch; the other fields are then incomplete
};

// Each argument is an address (IsAddressArgument) fetched through the request engine, or the
// name of a file. A stop request ends a fetch in flight.
ReadInputs ReadImportInputs(std::span<const std::string> arguments, StopToken stop);

struct ImportLine {
    bool problem = false;  // a line about something that was not imported
    std::string text;
};

struct ImportRun {
    int imported = 0;
    // In order: for each input, its elements that are no sources ("书源无法读取：…", problems),
    // then for each source "已导入：<name>" and its "不支持：<name>：<field>（<reason>）" lines,
    // or the store's reason for refusing it (a problem).
    std::vector<ImportLine> lines;
    bool stopped = false;
};

// Adds each source, or replaces the stored one with its bookSourceUrl. Each source is its own
// file's write, whole or not at all; a stop request is honoured between two sources, so that a
// stop leaves every file as it was or as it is now.
ImportRun ImportDocuments(SourceStore& store, std::vector<ImportInput> inputs, StopToken stop);

}  // namespace vazoz::rules
