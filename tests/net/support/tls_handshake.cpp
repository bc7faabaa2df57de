/*
 * Plays the server side of a TLS handshake on a loopback connection, using a P-256 key and a
 * self-signed certificate made anew on each call. The key, certificate, context and connection are
 * freed by unique_ptr deleters on every return. A failed accept returns the reason text from
 * OpenSSL's error queue.
 */
#include "tests/net/support/tls_handshake.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>

namespace qinglan::testing {
namespace {

// An empty deleter that calls the free function given as its template argument.
template <auto free_function>
struct Free {
  template <typename T>
  void operator()(T* p) const {
    free_function(p);
  }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Free<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Free<X509_free>>;
using ContextPtr = std::unique_ptr<SSL_CTX, Free<SSL_CTX_free>>;
using SslPtr = std::unique_ptr<SSL, Free<SSL_free>>;

// Version value 2 means X.509 v3. Setting the issuer to the subject makes the certificate
// self-signed, valid from now for 3600 s.
CertPtr self_signed(EVP_PKEY* key) {
  CertPtr cert(X509_new());
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  X509_sign(cert.get(), key, EVP_sha256());
  return cert;
}

}  // namespace

std::string serve_self_signed_tls(LoopbackConnection& connection) {
  KeyPtr key(EVP_EC_gen("P-256"));
  CertPtr cert = self_signed(key.get());
  ContextPtr context(SSL_CTX_new(TLS_server_method()));
  SSL_CTX_use_certificate(context.get(), cert.get());
  SSL_CTX_use_PrivateKey(context.get(), key.get());
  SslPtr ssl(SSL_new(context.get()));
  SSL_set_fd(ssl.get(), connection.fd());
  // Cleared so that ERR_get_error reports this handshake's failure and not an error left earlier
  // on this thread.
  ERR_clear_error();
  if (SSL_accept(ssl.get()) != 1) {
    unsigned long error = ERR_get_error();
    const char* reason = error ? ERR_reason_error_string(error) : nullptr;
    return reason ? reason : "handshake failed";
  }
  char buffer[4096];
  SSL_read(ssl.get(), buffer, sizeof buffer);
  const std::string response = http_response("secret");
  SSL_write(ssl.get(), response.data(), static_cast<int>(response.size()));
  SSL_shutdown(ssl.get());
  return {};
}

}  // namespace qinglan::testing
