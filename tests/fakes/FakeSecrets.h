// The seller secrets behind "taobao.top.secret.get" and the encryption the marketplace applies
// to buyer fields, written with OpenSSL apart from the program's own decryption.
#pragma once

#include <string>

namespace fakes {

std::string Base64Encode(const std::string& bytes);
// AES-128-CBC with PKCS#7 padding, Base64 text.
std::string AesEncryptBase64(const std::string& plain, const std::string& key,
                             const std::string& iv = "9786543129786543");
// A protected field as the marketplace sends it. marker '$' (phone), '~' or '\x01' (text).
// Plain form: "$" first 3 digits "$" cipher(rest) "$" version "$", "~" cipher "~" version "~".
// Search form: "$" index "$" cipher(all) "$" version "$$", "~" cipher "~" index "~" version "~~".
std::string EncryptBuyerField(const std::string& plainUtf8, const std::string& key, int version,
                              char marker, bool searchForm = false);

}  // namespace fakes
