#pragma once

// Protecting a secret (the Billit API key) for the current user, so that the stored form is useless to
// anyone else. The stored form is the protected blob in standard padded base64 (ASCII).
//
// This header and secret_protection.cpp use only the C++ standard library: the Windows half
// (secret_protection_win.cpp) is built and tested without Qt. secret_text.h gives the QString forms.

#include <cstdint>
#include <stdexcept>
#include <string>

// A secret could not be protected or unprotected. what() is a UTF-8 text that can be shown to the user; it
// never contains the secret. code() is the system's error code when the system refused (0 otherwise).
class SecretError : public std::runtime_error {
public:
    explicit SecretError(const std::string& message, std::uint32_t code = 0)
        : std::runtime_error(message), code_(code) {}
    std::uint32_t code() const { return code_; }

private:
    std::uint32_t code_;
};

// UTF-8 text in, protected text (base64) out. Refuses text that is not valid UTF-8, since it could not be
// given back as text.
std::string protect_secret(const std::string& utf8_text);
// Protected text in, the secret as UTF-8 out. Fails with SecretError when the text is not strict standard
// base64, the blob was protected by another user or damaged, or the result is not valid UTF-8.
std::string unprotect_secret(const std::string& protected_text);

// The system's own protection of raw bytes for the current user; one implementation per system
// (secret_protection_win.cpp: Windows data protection; secret_protection_unix.cpp: a per-user key).
// Both throw SecretError.
std::string protect_bytes(const std::string& bytes);
std::string unprotect_bytes(const std::string& blob);
