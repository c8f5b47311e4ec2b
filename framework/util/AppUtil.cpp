#include "framework/util/AppUtil.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

std::string AppUtil::Base64Decode(const std::string& b64) {
  // EVP_DecodeBlock wants no whitespace and a length that is a multiple of four.
  std::string text;
  text.reserve(b64.size());
  for (char c : b64) {
    if (c != '\n' && c != '\r' && c != ' ' && c != '\t') text.push_back(c);
  }
  if (text.empty()) return {};
  if (text.size() % 4 != 0) throw std::invalid_argument("Base64 text has a length that is not a multiple of 4");
  std::vector<unsigned char> bytes(text.size() / 4 * 3);
  const int decoded = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
  if (decoded < 0) throw std::invalid_argument("text is not valid Base64");
  // The decoder counts padding as output bytes; drop one byte per trailing '='.
  size_t length = static_cast<size_t>(decoded);
  if (text.back() == '=') --length;
  if (text.size() >= 2 && text[text.size() - 2] == '=') --length;
  return std::string(reinterpret_cast<const char*>(bytes.data()), length);
}

std::string AppUtil::Md5Sum(const std::string& strToEncrypt) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(strToEncrypt.data(), strToEncrypt.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("MD5 digest failed");
  }
  static const char* const hex = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 0x0f]);
  }
  return out;
}
