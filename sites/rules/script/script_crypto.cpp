/*
 * Turns text and bytes into digests, encodings and ciphertext by handing the work to OpenSSL.
 * Bytes travel in std::string, zero bytes included, and a lookup or decoding that can fail gives
 * an empty optional rather than an exception. The digests and HMAC pick OpenSSL's algorithm by an
 * upper-cased name. RunCipher takes a Java transformation apart, has CipherName translate it,
 * fetches the cipher from the one CipherLibrary that calls share, fits key and IV to the lengths
 * the cipher wants, and then runs init, update and final in that order.
 */
#include "sites/rules/script/script_crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <array>
#include <cctype>
#include <memory>

namespace vazoz::rules {
namespace {

// Indexed by a value from 0 to 15; the lower case here is what makes HexEncode and Md5Hex give
// lower-case text.
constexpr char kHexDigits[] = "0123456789abcdef";

// Gives 0 to 15, or -1 for a character that is not a hex digit. The cast to unsigned char matters:
// std::tolower is undefined for a negative char, which a UTF-8 byte can be.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const int lower = std::tolower(static_cast<unsigned char>(c));
    // Both cases are accepted: 'F' becomes 'f', and 'f' - 'a' + 10 is 15.
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The returned view points into `out`, so `out` must outlive it and stay unchanged while the view
// is used.
std::string_view Upper(std::string_view text, std::string& out) {
    out.assign(text);
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Lets unique_ptr release the context on each return path of RunCipher.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// OpenSSL's name of the cipher for a Java algorithm, mode and key length; empty when none.
std::string CipherName(std::string_view algorithm, std::string_view mode, std::size_t keyBytes) {
    // Other modes get an empty name, which RunCipher reports as an unknown cipher.
    if (mode != "CBC" && mode != "ECB") {
        return {};
    }
    const std::string suffix = "-" + std::string(mode);
    // AES needs an exact key length, and the length picks the variant: 16 bytes with CBC give
    // "AES-128-CBC".
    if (algorithm == "AES" && (keyBytes == 16 || keyBytes == 24 || keyBytes == 32)) {
        return "AES-" + std::to_string(keyBytes * 8) + suffix;
    }
    // A longer key is accepted here; RunCipher passes on only the bytes the cipher uses, 8 for
    // DES.
    if (algorithm == "DES" && keyBytes >= 8) {
        return "DES" + suffix;
    }
    // From 24 bytes on it is three-key triple DES, from 16 to 23 the two-key form. A 20-byte key
    // thus selects DES-EDE, of which the first 16 bytes are used.
    if (algorithm == "DESEDE" && keyBytes >= 16) {
        return (keyBytes >= 24 ? "DES-EDE3" : "DES-EDE") + suffix;
    }
    return {};
}

// DES lives in OpenSSL's legacy provider: the ciphers come from a library context of their
// own that has it, so that the rest of the program keeps OpenSSL's defaults.
class CipherLibrary {
  public:
    // The default provider is loaded by name because loading one explicitly turns off OpenSSL's
    // automatic fallback to it; with legacy alone, AES could not be fetched. If legacy cannot be
    // loaded, legacy_ stays null and just the ciphers that need it fail to fetch.
    CipherLibrary() : context_(OSSL_LIB_CTX_new()) {
        if (context_ != nullptr) {
            defaults_ = OSSL_PROVIDER_load(context_, "default");
            legacy_ = OSSL_PROVIDER_load(context_, "legacy");
        }
    }
    // Providers are unloaded before the context they were loaded into is freed. Freeing a null
    // context does nothing.
    ~CipherLibrary() {
        if (legacy_ != nullptr) {
            OSSL_PROVIDER_unload(legacy_);
        }
        if (defaults_ != nullptr) {
            OSSL_PROVIDER_unload(defaults_);
        }
        OSSL_LIB_CTX_free(context_);
    }
    // A copy would unload the same providers and free the same context a second time.
    CipherLibrary(const CipherLibrary&) = delete;
    CipherLibrary& operator=(const CipherLibrary&) = delete;

    // The caller owns the result and must release it with EVP_CIPHER_free, as CipherFree does.
    // Null means there is no such cipher or no library context.
    EVP_CIPHER* Fetch(const std::string& name) const {
        return context_ == nullptr ? nullptr : EVP_CIPHER_fetch(context_, name.c_str(), nullptr);
    }

  private:
    OSSL_LIB_CTX* context_;
    OSSL_PROVIDER* defaults_ = nullptr;
    OSSL_PROVIDER* legacy_ = nullptr;
};

// Fetched ciphers are reference-counted and need this release, unlike the constant objects that
// EVP_md5() and its like return.
struct CipherFree {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};

}  // namespace

std::string Md5Hex(std::string_view data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_md5(), nullptr);
    // `size` is the real digest length, 16 for MD5, while the array has room for the largest
    // digest; the text is therefore 32 characters.
    return HexEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), size));
}

std::string HexEncode(std::string_view bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Without the cast a byte such as 0xE4 could be negative, and the shift would give a
        // negative index. As unsigned it gives 14 and 4, so "e4".
        const auto byte = static_cast<unsigned char>(c);
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0xF];
    }
    return hex;
}

// Empty text decodes to empty bytes, which is a result and not a failure.
std::optional<std::string> HexDecode(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t at = 0; at < hex.size(); at += 2) {
        const int high = HexValue(hex[at]);
        const int low = HexValue(hex[at + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "e4" gives 14 * 16 + 4 = 228, stored as the single byte 0xE4.
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string Base64Encode(std::string_view bytes) {
    // Four characters for each started group of three bytes, and one more because EVP_EncodeBlock
    // also writes a closing zero. Five bytes need 4 * 2 + 1 = 9.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    // The returned count leaves out the closing zero, so this cuts it off.
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size() + 3);
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            continue;
        }
        // Maps the URL-safe alphabet onto the standard one, the only one EVP_DecodeBlock reads.
        clean += c == '-' ? '+' : c == '_' ? '/' : c;
    }
    // Padding is dropped and then rebuilt, so that missing, partial and complete padding all end
    // up the same.
    while (!clean.empty() && clean.back() == '=') {
        clean.pop_back();
    }
    const std::size_t unpadded = clean.size();
    // One leftover character carries 6 bits, too few for a byte, so no valid text has this length.
    if (unpadded % 4 == 1) {
        return std::nullopt;
    }
    // The outer % 4 keeps a text that is already a multiple of four from getting four more signs.
    // For "QUI" the length is 3, so one '=' is added; the decoder then reports 3 bytes, and taking
    // off that one leaves "AB".
    clean.append((4 - unpadded % 4) % 4, '=');
    std::string bytes(clean.size() / 4 * 3, '\0');
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                        reinterpret_cast<const unsigned char*>(clean.data()),
                                        static_cast<int>(clean.size()));
    if (written < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts the padding as zero bytes.
    bytes.resize(static_cast<std::size_t>(written) - (clean.size() - unpadded));
    return bytes;
}

std::optional<std::string> Digest(std::string_view algorithm, std::string_view data) {
    std::string name;
    // Dashes are dropped wherever they stand and letters upper-cased, so "sha-256" and "SHA256"
    // find the same entry.
    for (const char c : algorithm) {
        if (c != '-') {
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    const EVP_MD* md = name == "MD5"      ? EVP_md5()
                       : name == "SHA1"   ? EVP_sha1()
                       : name == "SHA224" ? EVP_sha224()
                       : name == "SHA256" ? EVP_sha256()
                       : name == "SHA384" ? EVP_sha384()
                       : name == "SHA512" ? EVP_sha512()
                                          : nullptr;
    if (md == nullptr) {
        return std::nullopt;
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest.data(), &size, md, nullptr);
    // Returns the raw digest bytes, not hex; the caller chooses the encoding.
    return std::string(reinterpret_cast<const char*>(digest.data()), size);
}

std::string RandomUuid() {
    std::array<unsigned char, 16> bytes{};
    RAND_bytes(bytes.data(), static_cast<int>(bytes.size()));
    // The high half of byte 6 is the version, 4, and the top two bits of byte 8 are the variant,
    // binary 10. A random 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    const std::string hex =
        HexEncode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Cuts the 32 hex digits into groups of 8, 4, 4, 4 and 12.
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

std::optional<std::string> Hmac(std::string_view algorithm, std::string_view key,
                                std::string_view data) {
    std::string upper;
    Upper(algorithm, upper);
    // Case does not matter, but dashes are kept here, unlike in Digest: "HmacSHA-256" is not
    // found.
    const EVP_MD* md = upper == "HMACSHA256"   ? EVP_sha256()
                       : upper == "HMACSHA1"   ? EVP_sha1()
                       : upper == "HMACMD5"    ? EVP_md5()
                       : upper == "HMACSHA512" ? EVP_sha512()
                       : upper == "HMACSHA384" ? EVP_sha384()
                                               : nullptr;
    if (md == nullptr) {
        return std::nullopt;
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    HMAC(md, key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data(), &size);
    return std::string(reinterpret_cast<const char*>(digest.data()), size);
}

CipherRun RunCipher(std::string_view transformation, std::string_view key, std::string_view iv,
                    std::string_view data, bool encrypt) {
    std::string upper;
    // `rest` and the parts cut from it are views into `upper`, which therefore has to live as long
    // as they are read.
    std::string_view rest = Upper(transformation, upper);
    // Takes the text up to the next slash and moves `rest` past it. Without a slash it takes all
    // that is left, and later calls give empty parts: "AES" yields "AES", "" and "", which the
    // defaults below fill in.
    auto nextPart = [&rest]() {
        const std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        return part;
    };
    const std::string_view algorithm = nextPart();
    std::string_view mode = nextPart();
    std::string_view padding = nextPart();
    if (mode.empty()) {
        mode = "ECB";  // Java's default for "AES" and "DES"
    }
    if (padding.empty()) {
        padding = "PKCS5PADDING";
    }
    // With a block cipher PKCS5 and PKCS7 padding come to the same thing, and OpenSSL's own
    // padding does both. The other two turn that padding off, and zero filling is done by hand
    // below.
    const bool padded = padding == "PKCS5PADDING" || padding == "PKCS7PADDING";
    if (!padded && padding != "NOPADDING" && padding != "ZEROPADDING") {
        return {std::nullopt, "不认识的填充：" + std::string(padding)};
    }
    // Built once, at the first call that gets here, and then shared: loading providers for each
    // run would be wasteful. Initialization of a local static is thread-safe.
    static const CipherLibrary library;
    const std::string name = CipherName(algorithm, mode, key.size());
    // An empty name skips the fetch, so an unknown algorithm, an unsupported mode and a bad key
    // length all end in the same error below.
    const std::unique_ptr<EVP_CIPHER, CipherFree> fetched(name.empty() ? nullptr
                                                                       : library.Fetch(name));
    const EVP_CIPHER* cipher = fetched.get();
    if (cipher == nullptr) {
        return {std::nullopt, "不认识的加密方式或密钥长度：" + std::string(transformation)};
    }
    const auto keyLength = static_cast<std::size_t>(EVP_CIPHER_key_length(cipher));
    const auto ivLength = static_cast<std::size_t>(EVP_CIPHER_iv_length(cipher));
    // OpenSSL reads as many key bytes as the cipher defines, whatever the string holds. CipherName
    // has already made sure there are enough, so this only cuts.
    std::string keyBytes(key.substr(0, keyLength));
    std::string ivBytes(iv.substr(0, ivLength));
    // A short or absent IV is filled with zero bytes and a long one was cut above. In ECB mode
    // ivLength is 0 and the IV is ignored.
    ivBytes.resize(ivLength, '\0');
    std::string input(data);
    if (padding == "ZEROPADDING" && encrypt) {
        const auto block = static_cast<std::size_t>(EVP_CIPHER_block_size(cipher));
        // Rounds up to whole blocks: with 16-byte blocks, 20 bytes become (20 + 15) / 16 * 16 =
        // 32, while 16 stay 16 and empty input stays empty.
        input.resize((input.size() + block - 1) / block * block, '\0');
    }
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context ||
        EVP_CipherInit_ex(
            context.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(keyBytes.data()),
            ivLength == 0 ? nullptr : reinterpret_cast<const unsigned char*>(ivBytes.data()),
            encrypt ? 1 : 0) != 1) {
        return {std::nullopt, "加密库无法开始"};
    }
    // With padding off, data that is not a whole number of blocks makes EVP_CipherFinal_ex fail.
    EVP_CIPHER_CTX_set_padding(context.get(), padded ? 1 : 0);
    // One block of room beyond the input, since padding can add up to a whole block: 16 bytes
    // encrypt to 32 with AES.
    std::string out(input.size() + static_cast<std::size_t>(EVP_CIPHER_block_size(cipher)), '\0');
    int written = 0;
    int tail = 0;
    // The final call writes right behind what the update wrote. For 20 bytes under AES with
    // padding, the update gives 16 and the final call another 16.
    if (EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char*>(out.data()) + written,
                           &tail) != 1) {
        return {std::nullopt, encrypt ? "加密失败" : "解密失败（密钥、IV 或数据不对）"};
    }
    out.resize(static_cast<std::size_t>(written + tail));
    if (padding == "ZEROPADDING" && !encrypt) {
        // Nothing marks where the filling began, so zero bytes the data itself ended in go too.
        while (!out.empty() && out.back() == '\0') {
            out.pop_back();
        }
    }
    return {std::move(out), {}};
}

}  // namespace vazoz::rules
