/*
 * Converts between wide text, one code point per character, and UTF-8. Encoding stops at the first
 * character it cannot represent, whereas decoding always finishes and marks bad bytes with U+FFFD.
 * Null input gives an empty result both ways.
 */
#include "util/platform/WinUtf8.h"

namespace vj::plateforme {

bool bWideVersUTF8(const wchar_t* s, std::string& out) {
  out.clear();
  if (s == nullptr) return true;
  for (; *s != L'\0'; ++s) {
    // Passing through unsigned int avoids sign extension; a negative character becomes a large
    // value that the last branch refuses.
    const auto c = static_cast<unsigned long>(static_cast<unsigned int>(*s));
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      if (c >= 0xD800 && c <= 0xDFFF) return false;
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c <= 0x10FFFF) {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      return false;
    }
  }
  return true;
}

std::wstring swUTF8VersWide(const char* s) {
  std::wstring out;
  if (s == nullptr) return out;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p != 0) {
    const unsigned char b = *p;
    int suite = 0;
    unsigned long c = 0;
    // Smallest code point that needs this length; anything below it is an overlong form.
    unsigned long minimum = 0;
    if (b < 0x80) {
      out.push_back(static_cast<wchar_t>(b));
      ++p;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      suite = 1, c = b & 0x1F, minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      suite = 2, c = b & 0x0F, minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      suite = 3, c = b & 0x07, minimum = 0x10000;
    } else {
      out.push_back(L'\xFFFD');
      ++p;
      continue;
    }
    int i = 1;
    // The terminating zero is not a continuation byte, so a truncated sequence stops here without
    // reading past the end.
    for (; i <= suite && (p[i] & 0xC0) == 0x80; ++i) c = (c << 6) | (p[i] & 0x3F);
    if (i <= suite || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(L'\xFFFD');
      // Skips one byte only, so the following ones are examined afresh: E2 82 41 gives U+FFFD,
      // U+FFFD, "A".
      ++p;
      continue;
    }
    out.push_back(static_cast<wchar_t>(c));
    p += suite + 1;
  }
  return out;
}

}  // namespace vj::plateforme
