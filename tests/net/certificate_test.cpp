// Both fetchers refuse a server whose certificate nobody vouches for.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "net/http.h"
#include "net/simple_fetch.h"
#include "tests/support/eventually.h"

namespace vazoz {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};

// A certificate for 127.0.0.1 signed by its own key.
std::unique_ptr<X509, CertificateFree> SelfSigned(EVP_PKEY* key) {
    std::unique_ptr<X509, CertificateFree> certificate(X509_new());
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    X509_sign(certificate.get(), key, EVP_sha256());
    return certificate;
}

TEST(Certificates, UnverifiableServerGetsNoRequest) {
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_RSA_gen(2048));
    ASSERT_TRUE(key);
    auto certificate = SelfSigned(key.get());
    httplib::SSLServer server(certificate.get(), key.get());
    ASSERT_TRUE(server.is_valid());
    std::atomic<int> answered = 0;
    server.Get(".*", [&](const httplib::Request&, httplib::Response& response) {
        ++answered;
        response.set_content("secret", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    if (!test::Eventually([&] { return server.is_running(); })) {
        // Neither a stop nor a join would end a server whose loop never ran.
        std::fputs("the TLS server did not start\n", stderr);
        std::abort();
    }

    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/page";
    HttpOptions options;
    EXPECT_TRUE(HttpRequestBytes(url, options).empty());
    EXPECT_EQ(options.responseHeaders, std::string(5000, ' '));
    EXPECT_EQ(SimpleFetch(url), "");
    EXPECT_EQ(answered, 0);

    server.stop();
    thread.join();
}

}  // namespace
}  // namespace vazoz
