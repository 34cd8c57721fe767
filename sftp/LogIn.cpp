#include "sftp/LogIn.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <openssl/evp.h>
#include <sstream>
#include <vector>

namespace sftp {
namespace {

const char* const kDefaultKeys[] = {"id_ed25519", "id_ecdsa", "id_rsa"};

bool Offers(const std::string& methods, const std::string& method) {
    std::istringstream list(methods);
    for (std::string one; std::getline(list, one, ',');) {
        if (one == method)
            return true;
    }
    return false;
}

std::vector<unsigned char> DecodeBase64(const std::string& text) {
    std::vector<unsigned char> bytes(text.size() / 4 * 3 + 3);
    const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    bytes.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return bytes;
}

// OpenSSH's format: "openssh-key-v1\0", then the cipher's name as a string of 4-byte length; "none" is no cipher.
bool OpenSshKeyIsEncrypted(const std::string& body) {
    const std::vector<unsigned char> bytes = DecodeBase64(body);
    const std::string magic("openssh-key-v1", 15); // with its NUL
    if (bytes.size() < magic.size() + 4 || !std::equal(magic.begin(), magic.end(), bytes.begin()))
        return false;
    const std::size_t at = magic.size();
    const std::uint32_t length = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                                 (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    if (bytes.size() < at + 4 + length)
        return false;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + length)) != "none";
}

} // namespace

bool KeyNeedsPassphrase(const std::string& keyPath) {
    std::ifstream in(std::filesystem::path(keyPath), std::ios::binary);
    std::string line, body;
    bool openSsh = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find("ENCRYPTED") != std::string::npos)
            return true; // the older PEM forms say so in their header
        if (line == "-----BEGIN OPENSSH PRIVATE KEY-----")
            openSsh = true;
        else if (openSsh && line.rfind("-----", 0) != 0)
            body += line;
    }
    return openSsh && OpenSshKeyIsEncrypted(body);
}

std::string UserKeyFolder() {
#ifdef _WIN32
    const char* home = std::getenv("USERPROFILE");
#else
    const char* home = std::getenv("HOME");
#endif
    return (std::filesystem::path(home != nullptr ? home : "") / ".ssh").string();
}

TLogInResult LogIn(TSshSession& session, const std::string& user, const std::string& password,
                   const std::string& keyFolder, const TPassphraseQuestion& askPassphrase) {
    const std::string methods = session.Methods(user);
    if (session.LoggedIn())
        return {true, "none", {}};
    if (!password.empty()) {
        if (Offers(methods, "password") && session.LogInWithPassword(user, password))
            return {true, "password", {}};
        return {false, {}, methods};
    }
    if (Offers(methods, "publickey")) {
        if (session.LogInWithAgent(user))
            return {true, "agent", {}};
        for (const char* name : kDefaultKeys) {
            const std::filesystem::path key = std::filesystem::path(keyFolder) / name;
            if (!std::filesystem::is_regular_file(key))
                continue;
            std::string passphrase;
            if (KeyNeedsPassphrase(key.string())) {
                const std::optional<std::string> answer = askPassphrase ? askPassphrase(key.string()) : std::nullopt;
                if (!answer)
                    continue;
                passphrase = *answer;
            }
            if (session.LogInWithKey(user, key.string(), passphrase))
                return {true, name, {}};
        }
    }
    return {false, {}, methods};
}

} // namespace sftp
