// CAUString: one text kept in the form it was given, 8-bit or wide, so that
// a filter or view text travels from a caller in its own form and is turned
// into a wide string only where needed. CAUStringManip is a non-owning view
// of the same two forms.
//
// Flags byte: bit 0, the text is wide; bit 1, an 8-bit text is UTF-8 rather
// than in the code page of the current character set (the locale
// information's, Windows-1252 before the machine starts the library). The
// other bits are kept as they are. Joining and replacing follow bit 1; Get
// and pszCreateNatif read every 8-bit text as Windows-1252, whatever bit 1
// says.
//
// The owned text comes from the throwing allocator (std::bad_alloc) and is
// released with free; an operation that fails on memory leaves the string
// as it was. A text argument may be the string's own text. One thread at a
// time per string.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CTString;
class CAUString;

class CAUStringManip {
 public:
  static constexpr u8 kUnicode = 0x01;
  static constexpr u8 kUTF8 = 0x02;

  // Bit 0, bit 1 (clear for a wide text) and the pointer of the other.
  CAUStringManip(const CAUString& cl);  // NOLINT: a string is viewed wherever a view is expected
  CAUStringManip(const CAUStringManip& cl) = default;
  CAUStringManip& operator=(const CAUStringManip& cl) = default;
  // Views of bare texts: 8-bit (bit 1 as given) or wide (bit 1 clear).
  explicit CAUStringManip(const char* psz, bool bUTF8 = false) : m_byFlags(bUTF8 ? kUTF8 : 0), m_pvTexte(psz) {}
  explicit CAUStringManip(const wchar_t* psz) : m_byFlags(kUnicode), m_pvTexte(psz) {}
  void Set(const CAUString& cl);

  bool bNullOrEmpty() const;
  // Null, or only spaces and tabs.
  bool bNullOrEmptyOrSpace() const;
  void Get(CTString* pclSortie) const;
  // A new wide copy (throwing allocator; free it): 8-bit text read as
  // Windows-1252. Null for a null text.
  wchar_t* pszCreateNatif() const;

  u8 byGetFlags() const { return m_byFlags; }
  bool bUnicode() const { return (m_byFlags & kUnicode) != 0; }
  bool bUTF8() const { return (m_byFlags & kUTF8) != 0; }
  const char* pszAnsi() const { return bUnicode() ? nullptr : static_cast<const char*>(m_pvTexte); }
  const wchar_t* pszUnicode() const { return bUnicode() ? static_cast<const wchar_t*>(m_pvTexte) : nullptr; }
  const void* pvGetTexte() const { return m_pvTexte; }

 private:
  u8 m_byFlags;
  const void* m_pvTexte;  // not owned
};

class CAUString {
 public:
  CAUString() = default;
  // The constructors clear bit 1.
  CAUString(const char* psz);     // NOLINT: implicit, as the text's own form
  CAUString(const wchar_t* psz);  // NOLINT
  CAUString(const CAUStringManip& cl);  // NOLINT
  CAUString(const CAUString& cl);
  ~CAUString() { Clear(); }

  // 8-bit text: bit 0 cleared, bit 1 kept. Null gives a null text.
  CAUString& operator=(const char* psz);
  void Set(const char* psz);
  // Wide text: bit 0 set, bit 1 kept.
  CAUString& operator=(const wchar_t* psz);
  void Set(const wchar_t* psz);
  // The other's text in its own form; bit 1 from the other for 8-bit text,
  // cleared for wide text.
  CAUString& operator=(const CAUString& cl);
  CAUString& operator=(const CAUStringManip& cl);
  void Set(const CAUString& cl);
  void Set(const CAUStringManip& cl);
  // A wide source is kept as UTF-8 (bit 1 set); an 8-bit one as it is, with
  // its bit 1. Returns the new flags byte.
  u8 SetAnsiOrUTF8(const CAUStringManip& cl);

  // Appends: 8-bit to 8-bit byte for byte (no conversion between the code
  // page and UTF-8), wide to wide; 8-bit to a wide string converted (from
  // UTF-8 or the current code page, by the 8-bit text's bit 1); wide to an
  // 8-bit string makes the string wide, its own text converted the same
  // way. Appending to a null text copies the other; a null view appends
  // nothing.
  CAUString& operator+=(const CAUStringManip& cl);
  CAUString& operator+=(const char* psz);  // as a view with bit 1 clear

  // Replaces nNombre characters at nPosition (bytes for 8-bit text) by the
  // text, turned into UTF-8 or the current code page for an 8-bit string.
  // Nothing happens for a null string, or when the range is not within the
  // text. The allocation grows when needed and never shrinks.
  void Remplace(int nPosition, int nNombre, const wchar_t* pszTexte);

  // Releases the text, clears bit 0, the pointer becomes null.
  void Clear();
  bool bNullOrEmpty() const;
  // A wide text copied; an 8-bit text read as Windows-1252.
  void Get(CTString* pclSortie) const;

  u8 byGetFlags() const { return m_byFlags; }
  bool bUnicode() const { return (m_byFlags & CAUStringManip::kUnicode) != 0; }
  bool bUTF8() const { return (m_byFlags & CAUStringManip::kUTF8) != 0; }
  const char* pszAnsi() const { return bUnicode() ? nullptr : static_cast<const char*>(m_pvTexte); }
  const wchar_t* pszUnicode() const { return bUnicode() ? static_cast<const wchar_t*>(m_pvTexte) : nullptr; }
  const void* pvGetTexte() const { return m_pvTexte; }

 private:
  friend class CAUStringManip;
  // Takes a new owned text (from the throwing allocator), frees the old one
  // and sets the flag bits of byMasque to those of byBits.
  void __Adopte(void* pvTexte, u8 byMasque, u8 byBits);

  u8 m_byFlags = 0;
  void* m_pvTexte = nullptr;
};

}  // namespace vj
