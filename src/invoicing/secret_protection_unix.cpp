// Protection of secrets on Linux and other Unix systems: XChaCha20-Poly1305 (libsodium) with a random key of
// the user's own, kept in the user's configuration folder ($XDG_CONFIG_HOME or ~/.config, folder "VedoRask",
// file "secret.key"). The folder is created with mode 0700 and the key file with mode 0600, so other users
// cannot read the key; a database copied to another account cannot be read there. The blob is the random
// nonce followed by the ciphertext with its authentication tag.
#include "invoicing/secret_protection.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t KEY_BYTES = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t NONCE_BYTES = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t TAG_BYTES = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::string_view FOLDER_NAME = "VedoRask";
constexpr std::string_view KEY_FILE_NAME = "secret.key";

// The key in memory, wiped when it goes out of scope.
struct SecretKey {
    unsigned char bytes[KEY_BYTES];
    SecretKey() = default;
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;
    ~SecretKey() { sodium_memzero(bytes, sizeof bytes); }
};

[[noreturn]] void fail_system(const std::string& what, int error) {
    throw SecretError(what + ": " + std::strerror(error), static_cast<std::uint32_t>(error));
}

void start_sodium() {
    if (sodium_init() < 0)
        throw SecretError("De versleutelbibliotheek (libsodium) kon niet worden gestart.");
}

// $XDG_CONFIG_HOME when it is an absolute path (a relative one is ignored, as the XDG rules say), else
// ~/.config.
std::string config_home() {
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    if (configured != nullptr && configured[0] == '/')
        return configured;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0')
        throw SecretError("De persoonlijke map van de gebruiker kon niet worden bepaald.");
    return std::string(home) + "/.config";
}

std::string key_folder() {
    return config_home() + "/" + std::string(FOLDER_NAME);
}

std::string key_path() {
    return key_folder() + "/" + std::string(KEY_FILE_NAME);
}

bool is_folder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates `path` and any missing parent with mode 0700. A folder that this call creates gets exactly 0700,
// whatever the umask; folders that exist already are left as they are.
void make_private_folder(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!is_folder(part)) {
            if (::mkdir(part.c_str(), 0700) != 0) {
                const int error = errno;
                if (error != EEXIST || !is_folder(part))
                    fail_system("De map " + part + " kon niet worden aangemaakt", error == EEXIST ? ENOTDIR : error);
            } else if (::chmod(part.c_str(), 0700) != 0) {
                fail_system("De rechten van de map " + part + " konden niet worden gezet", errno);
            }
        }
        if (slash == std::string::npos)
            return;
    }
}

void write_all(int fd, const unsigned char* bytes, std::size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail_system("Het sleutelbestand " + path + " kon niet worden geschreven", errno);
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Reads the key file. False when it does not exist; a file of any other size than a key is an error and is
// left as it is (replacing it would make every text protected with it unreadable for good).
bool read_key(const std::string& path, SecretKey& key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return false;
        fail_system("Het sleutelbestand " + path + " kon niet worden geopend", errno);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        fail_system("Het sleutelbestand " + path + " kon niet worden gelezen", errno);
    if (!S_ISREG(info.st_mode) || info.st_size != static_cast<off_t>(KEY_BYTES))
        throw SecretError("Het sleutelbestand " + path + " is beschadigd (geen sleutel van " +
                          std::to_string(KEY_BYTES) + " bytes).");
    std::size_t filled = 0;
    while (filled < KEY_BYTES) {
        const ssize_t got = ::read(fd, key.bytes + filled, KEY_BYTES - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail_system("Het sleutelbestand " + path + " kon niet worden gelezen", errno);
        if (got == 0)
            throw SecretError("Het sleutelbestand " + path + " is beschadigd (te kort).");
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes a new random key to `fd` (a file opened with mode 0600) and closes it.
void write_new_key(int fd, const std::string& path) {
    SecretKey fresh;
    crypto_aead_xchacha20poly1305_ietf_keygen(fresh.bytes);
    try {
        if (::fchmod(fd, 0600) != 0)
            fail_system("De rechten van het sleutelbestand " + path + " konden niet worden gezet", errno);
        write_all(fd, fresh.bytes, KEY_BYTES, path);
        if (::fsync(fd) != 0)
            fail_system("Het sleutelbestand " + path + " kon niet worden geschreven", errno);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0)
        fail_system("Het sleutelbestand " + path + " kon niet worden geschreven", errno);
}

// Creates the key file when it does not exist yet. The key is written in full to a temporary file first and
// then linked under its final name, which fails when the name exists: two instances that start at once
// never replace each other's key, and nobody ever reads a half-written key. On a file system without hard
// links the file is created in place with O_EXCL.
void create_key(const std::string& folder, const std::string& path) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        fail_system("Het sleutelbestand in " + folder + " kon niet worden aangemaakt", errno);
    try {
        write_new_key(fd, temporary);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    const int linked = ::link(temporary.c_str(), path.c_str());
    const int link_error = errno;
    ::unlink(temporary.c_str());
    if (linked == 0 || link_error == EEXIST) {
        sync_folder(folder);
        return;
    }
    if (link_error != EPERM && link_error != EOPNOTSUPP && link_error != ENOSYS)
        fail_system("Het sleutelbestand " + path + " kon niet worden aangemaakt", link_error);
    const int direct = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (direct < 0) {
        if (errno == EEXIST)
            return;
        fail_system("Het sleutelbestand " + path + " kon niet worden aangemaakt", errno);
    }
    write_new_key(direct, path);
    sync_folder(folder);
}

void load_or_create_key(SecretKey& key) {
    const std::string folder = key_folder();
    const std::string path = key_path();
    if (read_key(path, key))
        return;
    make_private_folder(folder);
    create_key(folder, path);
    // Read back whatever key won, ours or that of an instance that created it at the same moment.
    if (!read_key(path, key))
        throw SecretError("Het sleutelbestand " + path + " verdween direct na het aanmaken.");
}

} // namespace

std::string protect_bytes(const std::string& bytes) {
    start_sodium();
    SecretKey key;
    load_or_create_key(key);
    std::string blob(NONCE_BYTES + bytes.size() + TAG_BYTES, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(blob.data());
    randombytes_buf(nonce, NONCE_BYTES);
    unsigned long long sealed_size = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + NONCE_BYTES, &sealed_size,
                                               reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                               nullptr, 0, nullptr, nonce, key.bytes);
    blob.resize(NONCE_BYTES + sealed_size);
    return blob;
}

std::string unprotect_bytes(const std::string& blob) {
    start_sodium();
    SecretKey key;
    const std::string path = key_path();
    if (!read_key(path, key))
        throw SecretError("Er is op deze computer geen sleutel voor deze gebruiker (" + path +
                          "); de opgeslagen sleutel kan niet worden gelezen.");
    if (blob.size() < NONCE_BYTES + TAG_BYTES)
        throw SecretError("De opgeslagen sleutel is beschadigd.");
    const auto* nonce = reinterpret_cast<const unsigned char*>(blob.data());
    std::vector<unsigned char> plain(blob.size() - NONCE_BYTES - TAG_BYTES);
    unsigned long long plain_size = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &plain_size, nullptr, nonce + NONCE_BYTES,
                                                   blob.size() - NONCE_BYTES, nullptr, 0, nonce, key.bytes) != 0)
        throw SecretError("De opgeslagen sleutel kon niet worden ontsleuteld: hij werd beveiligd door een "
                          "andere gebruiker of computer, of hij is beschadigd.");
    std::string text(reinterpret_cast<const char*>(plain.data()), static_cast<std::size_t>(plain_size));
    sodium_memzero(plain.data(), plain.size());
    return text;
}
