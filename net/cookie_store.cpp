#include "net/cookie_store.h"

#include <array>
#include <mutex>

#include "net/curl_handle.h"

namespace vazoz {
namespace {

// The ranking, download and UI threads run transfers at the same time, so every piece of data
// the share holds gets a lock of its own.
class CookieShare {
  public:
    CookieShare() : share_(EnsureCurlInitialised() ? curl_share_init() : nullptr) {
        if (share_ == nullptr) {
            return;
        }
        const bool ready =
            curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CookieShare::Lock) == CURLSHE_OK &&
            curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CookieShare::Unlock) == CURLSHE_OK &&
            curl_share_setopt(share_, CURLSHOPT_USERDATA, this) == CURLSHE_OK &&
            curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) == CURLSHE_OK;
        if (!ready) {
            curl_share_cleanup(share_);
            share_ = nullptr;
        }
    }
    ~CookieShare() {
        if (share_ != nullptr) {
            curl_share_cleanup(share_);
        }
    }
    CookieShare(const CookieShare&) = delete;
    CookieShare& operator=(const CookieShare&) = delete;

    CURLSH* get() const { return share_; }

  private:
    static std::mutex& MutexFor(void* self, curl_lock_data data) {
        auto& mutexes = static_cast<CookieShare*>(self)->mutexes_;
        const auto index = static_cast<std::size_t>(data);
        return mutexes[index < mutexes.size() ? index : 0];
    }
    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        MutexFor(self, data).lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* self) { MutexFor(self, data).unlock(); }

    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
    CURLSH* share_;
};

}  // namespace

CURLSH* ProcessCookieShare() {
    static CookieShare share;
    return share.get();
}

}  // namespace vazoz
