// The digests, encodings and ciphers that book-source scripts call (`java.md5Encode`,
// `java.base64Decode`, `java.aesBase64DecodeToString`, `java.HMacHex`, ...), as plain functions
// over bytes held in strings. OpenSSL's libcrypto does the work.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vazoz::rules {

std::string Md5Hex(std::string_view data);
std::string HexEncode(std::string_view bytes);
// Nothing when `hex` has an odd length or a character that is not a hex digit.
std::optional<std::string> HexDecode(std::string_view hex);
std::string Base64Encode(std::string_view bytes);
// Standard and URL-safe alphabets, padding optional, white space skipped; nothing when it is
// not base64.
std::optional<std::string> Base64Decode(std::string_view text);

// "MD5", "SHA-1", "SHA-256", "SHA-512" (any case, with or without the dash); nothing for any
// other name.
std::optional<std::string> Digest(std::string_view algorithm, std::string_view data);

// A random UUID (version 4) in its usual text form.
std::string RandomUuid();

// `HmacSHA256`, `HmacMD5`, `HmacSHA1`, `HmacSHA512` as Java names them; nothing for any other.
std::optional<std::string> Hmac(std::string_view algorithm, std::string_view key,
                                std::string_view data);

// A Java cipher transformation ("AES/CBC/PKCS5Padding", "DESede/ECB/NoPadding", "AES"), with
// the key and the IV as bytes. `error` says why when there is no result.
struct CipherRun {
    std::optional<std::string> bytes;
    std::string error;
};
CipherRun RunCipher(std::string_view transformation, std::string_view key, std::string_view iv,
                    std::string_view data, bool encrypt);

}  // namespace vazoz::rules
