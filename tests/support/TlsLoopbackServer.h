#pragma once
// An HTTPS server on 127.0.0.1 (cpp-httplib) for the length of one test, with a certificate made
// for it as it starts: add handlers to `server`, then start(); give a client `caFile()` to trust
// the certificate. The destructor stops the server.

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace vorstel::testing {

// Writes a key and a self-signed certificate for IP 127.0.0.1, valid for a day, into `folder` as
// key.pem and cert.pem. False when OpenSSL refuses a step.
inline bool writeLoopbackCertificate(const std::filesystem::path& folder) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!key || !cert) return false;
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 60 * 60);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
    for (const auto& [nid, value] :
         {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        if (!extension) return false;
        X509_add_ext(cert.get(), extension, -1);
        X509_EXTENSION_free(extension);
    }
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return false;
    auto write = [](const std::filesystem::path& path, auto&& writer) {
        FILE* file = std::fopen(path.c_str(), "w");
        if (!file) return false;
        const bool written = writer(file) == 1;
        return std::fclose(file) == 0 && written;
    };
    return write(folder / "key.pem",
                 [&](FILE* f) { return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr); }) &&
           write(folder / "cert.pem", [&](FILE* f) { return PEM_write_X509(f, cert.get()); });
}

class TlsLoopbackServer {
public:
    // `folder` keeps the key and the certificate; it must outlive the server.
    explicit TlsLoopbackServer(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~TlsLoopbackServer() {
        if (server) server->stop();
        if (thread_.joinable()) thread_.join();
    }
    TlsLoopbackServer(const TlsLoopbackServer&) = delete;
    TlsLoopbackServer& operator=(const TlsLoopbackServer&) = delete;

    // Makes the certificate and the server; add handlers to `server` after this, then start().
    void make() {
        ASSERT_TRUE(writeLoopbackCertificate(folder_));
        server.emplace(caFile().c_str(), (folder_ / "key.pem").c_str());
        ASSERT_TRUE(server->is_valid());
    }
    void start() {
        port_ = server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server->listen_after_bind(); });
        while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string base() const { return "https://127.0.0.1:" + std::to_string(port_); }
    // The certificate, the only one a client needs to trust.
    std::filesystem::path caFile() const { return folder_ / "cert.pem"; }

    std::optional<httplib::SSLServer> server;

private:
    std::filesystem::path folder_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace vorstel::testing
