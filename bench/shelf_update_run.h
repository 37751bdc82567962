// The update of a whole bookshelf from a distant site. The stand-in runs as vazoz-sites, a
// process of its own; a shelf of its novels of 100 chapters is downloaded once at loopback
// speed; then the stand-in is put 20 ms of round trip away, and at every repetition each novel
// gains 3 chapters there and the shelf is brought up to date, by
// `vazoz-cli update --all` at the default settings (the program a user runs, in a process of
// its own, whose peak memory the kernel counts for it), by the same with 8 connections, or by 8
// `vazoz-cli update TITLE... --connections 1` processes at once, each with an eighth of the
// shelf over a connection of its own.
//
// Beside them, the physical limit: every novel needs its list and its 3 chapters, one round
// trip each over a kept connection, shared out over the connections one host may have.
#pragma once

#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace vazoz::bench {

inline constexpr int kShelfNovels = 500;
inline constexpr int kShelfChaptersBefore = 100;
inline constexpr int kChaptersGained = 3;
inline constexpr int kUpdateProcesses = 8;
inline constexpr std::chrono::milliseconds kShelfRoundTrip{20};
// The limit is figured for 4 connections to one host, the default of the job's cap on the
// connections per host (每站连接数).
inline constexpr int kConnectionsPerHost = 4;

// Registers the two runs for a shelf of `novels` novels (at least kUpdateProcesses).
void RegisterShelfUpdateRuns(int novels);

// Stops vazoz-sites and removes the shelf's home; before curl_global_cleanup, as its control
// connection is a libcurl handle.
void EndShelfUpdateRuns();

// The figures of the runs above from the median times of every run (by benchmark name), their
// ratios to each other and to the limit.
void PrintShelfUpdateFigures(std::ostream& out,
                             const std::map<std::string, std::vector<double>>& times);

}  // namespace vazoz::bench
