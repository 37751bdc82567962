// vazoz-sites, the stand-in of the sites, as a process of its own: its catalogue, its server
// threads and its work on every page stay out of the process that measures. Control requests
// (a novel grows, the round trip changes) go to it over one kept connection.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace vazoz::bench {

class SitesProcess {
  public:
    // Starts vazoz-sites with `args` and waits for the base address it prints.
    explicit SitesProcess(const std::vector<std::string>& args);
    ~SitesProcess();  // stops it as a user would, with SIGTERM
    SitesProcess(const SitesProcess&) = delete;
    SitesProcess& operator=(const SitesProcess&) = delete;

    // "http://127.0.0.1:PORT"; empty when the program did not start.
    const std::string& BaseUrl() const { return base_; }
    // POSTs `target` ("/control/grow?novel=3&chapters=3"); true when it was answered 200.
    bool Control(const std::string& target);

  private:
    test::ChildProcess child_;
    std::string base_;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_;
};

}  // namespace vazoz::bench
