/*
 * Makes a self-signed certificate authority in memory and issues server certificates under it.
 * Both follow the same order: make a key, build the certificate, add the extensions, then sign,
 * because the signature covers everything set before it. The authority's certificate is written to
 * a file for clients, while its private key stays in memory. Issued keys and certificates are
 * returned as PEM texts and not kept.
 */
#include "tests/support/Https/TestAuthority.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

namespace lyrewave::test {
namespace {

void check(bool isDone, const char* what) {
    if (!isDone)
        throw std::runtime_error(std::string("test authority: ") + what);
}

// The caller owns the key.
EVP_PKEY* makeKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    check(key != nullptr, "EVP_EC_gen");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int identifier, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Tells OpenSSL whose keys the values refer to: "hash" is computed from the certificate's own
    // public key, "keyid" is copied from the issuer. So the public key must be set first, and the
    // authority needs its subject key identifier before it issues anything.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, identifier, value);
    check(extension != nullptr, "X509V3_EXT_conf_nid");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// Without an issuer the certificate names itself as issuer and becomes an authority; with one it
// is for a server only. It is returned unsigned, so that the caller can still add extensions, and
// the caller owns it.
X509* makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer) {
    // Shared by the authorities of the process, so that two certificates do not get the same
    // serial number; atomic, as tests may issue from several threads.
    static std::atomic<long> serial = 1;
    X509* certificate = X509_new();
    // Versions count from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
    // Valid from an hour ago, so a slightly slow clock still accepts it, until seven days from
    // now.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 7L * 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    X509_set_issuer_name(certificate, issuer != nullptr ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer != nullptr ? issuer : certificate;
    if (issuer == nullptr) {
        addExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(certificate, signer, NID_subject_key_identifier, "hash");
    } else {
        addExtension(certificate, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(certificate, signer, NID_ext_key_usage, "serverAuth");
        addExtension(certificate, signer, NID_authority_key_identifier, "keyid");
    }
    return certificate;
}

void sign(X509* certificate, EVP_PKEY* key) {
    // X509_sign returns the length of the signature, so success is any positive number.
    check(X509_sign(certificate, key, EVP_sha256()) > 0, "X509_sign");
}

std::string pem(X509* certificate) {
    BIO* memory = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(memory, certificate);
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory, &data);
    // The data still belongs to the BIO, so it is copied before the BIO is freed.
    std::string text(data, static_cast<std::size_t>(length));
    BIO_free(memory);
    return text;
}

std::string pem(EVP_PKEY* key) {
    BIO* memory = BIO_new(BIO_s_mem());
    // Without a cipher the key is written unencrypted, and its reader needs no passphrase.
    PEM_write_bio_PrivateKey(memory, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory, &data);
    std::string text(data, static_cast<std::size_t>(length));
    BIO_free(memory);
    return text;
}

} // namespace

struct TestAuthority::Keys {
    // Both functions accept null, so a constructor that throws halfway still releases what it had
    // made.
    ~Keys() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }

    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
};

TestAuthority::TestAuthority() : keys_(std::make_unique<Keys>()) {
    keys_->key = makeKey();
    keys_->certificate = makeCertificate(keys_->key, "Throw-away test authority", nullptr);
    sign(keys_->certificate, keys_->key);

    static std::atomic<int> count = 0;
    // The process ID keeps test programs that run at the same time apart, the counter the
    // authorities within one.
    file_ = std::filesystem::temp_directory_path() /
            ("test-authority-" + std::to_string(::getpid()) + "-" + std::to_string(count++) + ".pem");
    // The temporary stream closes at the end of this statement, so the file is written out before
    // the constructor returns.
    std::ofstream(file_) << pem(keys_->certificate);
}

TestAuthority::~TestAuthority() {
    std::error_code error;
    // With an error code, remove does not throw from the destructor if it fails.
    std::filesystem::remove(file_, error);
}

TestAuthority::Identity TestAuthority::issue(const std::vector<std::string>& names) const {
    EVP_PKEY* key = makeKey();
    X509* certificate =
        makeCertificate(key, names.empty() ? "localhost" : names.front().c_str(), keys_->certificate);
    std::string alternatives = "IP:127.0.0.1";
    for (const std::string& name : names)
        alternatives += ",DNS:" + name;
    addExtension(certificate, keys_->certificate, NID_subject_alt_name, alternatives.c_str());
    sign(certificate, keys_->key);
    Identity identity{pem(key), pem(certificate)};
    X509_free(certificate);
    EVP_PKEY_free(key);
    return identity;
}

} // namespace lyrewave::test
