/*
 * Holds one text as 8-bit or wide characters and converts between the two forms when they meet in
 * an append or a replacement. For assignments and joins, the helpers build the result in a new
 * allocation and __Adopte frees the old text only afterwards, which lets an argument point into
 * the string itself. Remplace edits its block in place instead, so it copies the replacement
 * first. A CAUStringManip borrows the pointer and must not be used once the string it views has
 * changed or gone.
 */
#include "util/platform/CAUString.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include "util/platform/XMalloc.h"
#include "util/strings/CTString.h"
#include "util/strings/CodePages.h"
#include "util/strings/Windows1252.h"

namespace vj {
namespace {

constexpr u8 kUnicode = CAUStringManip::kUnicode;
constexpr u8 kUTF8 = CAUStringManip::kUTF8;
constexpr u8 kFormes = kUnicode | kUTF8;

template <class T>
T* __pszCopie(const T* psz, std::size_t n) {
  T* pszCopie = static_cast<T*>(XXMALLOC_pNew_((n + 1) * sizeof(T)));
  if (n > 0) std::memcpy(pszCopie, psz, n * sizeof(T));
  pszCopie[n] = 0;
  return pszCopie;
}

// Null stays null, while an empty text gets its own allocation holding just a terminator, so the
// two remain distinct.
char* __pszCopie(const char* psz) { return psz == nullptr ? nullptr : __pszCopie(psz, std::strlen(psz)); }
wchar_t* __pszCopie(const wchar_t* psz) { return psz == nullptr ? nullptr : __pszCopie(psz, std::wcslen(psz)); }

// 8-bit text to a new wide text: from UTF-8 or from the current code page.
// A text that does not convert gives an empty one.
wchar_t* __pszVersLarge(const char* psz, bool bUTF8) {
  const unsigned nCodePage = bUTF8 ? kCodePageUTF8 : kCodePageCourant;
  // Length -1 makes the count include the terminator: "abc" gives n = 4, and the final zero lands
  // at index 3.
  const int n = MultiByteToWideChar(nCodePage, 0, psz, -1, nullptr, 0);
  if (n <= 0) return __pszCopie(L"", 0);
  wchar_t* pszLarge = static_cast<wchar_t*>(XXMALLOC_pNew_(static_cast<unsigned long>(n) * sizeof(wchar_t)));
  const int nEcrit = MultiByteToWideChar(nCodePage, 0, psz, -1, pszLarge, n);
  // A failed second call returns 0, and the zero at index 0 then turns the uninitialised buffer
  // into an empty text.
  pszLarge[nEcrit > 0 ? nEcrit - 1 : 0] = 0;
  return pszLarge;
}

// Wide text to a new 8-bit text in UTF-8 or the current code page.
char* __pszVers8(const wchar_t* psz, bool bUTF8) {
  const unsigned nCodePage = bUTF8 ? kCodePageUTF8 : kCodePageCourant;
  const int n = WideCharToMultiByte(nCodePage, 0, psz, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return __pszCopie("", 0);
  char* psz8 = static_cast<char*>(XXMALLOC_pNew_(static_cast<unsigned long>(n)));
  const int nEcrit = WideCharToMultiByte(nCodePage, 0, psz, -1, psz8, n, nullptr, nullptr);
  psz8[nEcrit > 0 ? nEcrit - 1 : 0] = 0;
  return psz8;
}

void __Get(const CAUStringManip& cl, CTString* pclSortie) {
  if (pclSortie == nullptr) return;
  if (cl.bUnicode()) {
    pclSortie->SetUNICODE(cl.pszUnicode());
  } else {
    pclSortie->SetANSIEx(cl.pszAnsi(), -1, kCodePageWindows1252);
  }
}

template <class T>
T* __pszJoint(const T* pszA, const T* pszB) {
  const std::size_t nA = std::char_traits<T>::length(pszA), nB = std::char_traits<T>::length(pszB);
  T* psz = static_cast<T*>(XXMALLOC_pNew_((nA + nB + 1) * sizeof(T)));
  std::memcpy(psz, pszA, nA * sizeof(T));
  // The extra character is pszB's terminator, which also ends the joined text.
  std::memcpy(psz + nA, pszB, (nB + 1) * sizeof(T));
  return psz;
}

// Replaces n characters at nPosition of psz (allocated, nLongueur long) by
// the replacement; returns the text, moved when it had to grow.
template <class T>
T* __pszRemplace(T* psz, std::size_t nLongueur, std::size_t nPosition, std::size_t n, const T* pszPar) {
  const std::size_t nPar = std::char_traits<T>::length(pszPar);
  // Growing comes before the tail moves, since the moved tail would otherwise run past the block.
  // Replacing 1 character at position 2 of "abcdef" by "XYZ" needs 6 - 1 + 3 + 1 = 9 characters.
  if (nPar > n) psz = static_cast<T*>(XXMALLOC_pResize_(psz, (nLongueur - n + nPar + 1) * sizeof(T)));
  // The old and new places of the tail may overlap, hence memmove. The count includes the
  // terminator: in the example above, 4 characters move from index 3 to 5, giving "abXYZdef".
  std::memmove(psz + nPosition + nPar, psz + nPosition + n, (nLongueur - nPosition - n + 1) * sizeof(T));
  std::memcpy(psz + nPosition, pszPar, nPar * sizeof(T));
  return psz;
}

}  // namespace

// ---- CAUStringManip ---------------------------------------------------------------

CAUStringManip::CAUStringManip(const CAUString& cl) : m_byFlags(0), m_pvTexte(nullptr) { Set(cl); }

void CAUStringManip::Set(const CAUString& cl) {
  // A wide string may still carry bit 1 from earlier 8-bit text; the view drops it, so flags 0x03
  // are seen as 0x01.
  m_byFlags = cl.bUnicode() ? kUnicode : static_cast<u8>(cl.m_byFlags & kUTF8);
  m_pvTexte = cl.m_pvTexte;
}

bool CAUStringManip::bNullOrEmpty() const {
  if (m_pvTexte == nullptr) return true;
  return bUnicode() ? *pszUnicode() == 0 : *pszAnsi() == 0;
}

// An empty text also gives true, as the loop ends at once; a line break counts as content and
// gives false.
bool CAUStringManip::bNullOrEmptyOrSpace() const {
  if (m_pvTexte == nullptr) return true;
  if (bUnicode()) {
    for (const wchar_t* p = pszUnicode(); *p != 0; p++) {
      if (*p != L' ' && *p != L'\t') return false;
    }
  } else {
    for (const char* p = pszAnsi(); *p != 0; p++) {
      if (*p != ' ' && *p != '\t') return false;
    }
  }
  return true;
}

void CAUStringManip::Get(CTString* pclSortie) const { __Get(*this, pclSortie); }

// Each byte becomes exactly one wide character, so strlen gives the final length. UTF-8 is not
// decoded here: the bytes C3 A9 come out as two characters, U+00C3 and U+00A9.
wchar_t* CAUStringManip::pszCreateNatif() const {
  if (m_pvTexte == nullptr) return nullptr;
  if (bUnicode()) return __pszCopie(pszUnicode());
  const char* psz = pszAnsi();
  const std::size_t n = std::strlen(psz);
  wchar_t* pszLarge = static_cast<wchar_t*>(XXMALLOC_pNew_((n + 1) * sizeof(wchar_t)));
  for (std::size_t i = 0; i < n; i++) pszLarge[i] = STR_FromCP1252(psz[i]);
  pszLarge[n] = 0;
  return pszLarge;
}

// ---- CAUString --------------------------------------------------------------------

CAUString::CAUString(const char* psz) { __Adopte(__pszCopie(psz), kFormes, 0); }
CAUString::CAUString(const wchar_t* psz) { __Adopte(__pszCopie(psz), kFormes, kUnicode); }
CAUString::CAUString(const CAUStringManip& cl) { Set(cl); }
CAUString::CAUString(const CAUString& cl) { Set(cl); }

// Callers finish building pvTexte before this runs, so a throwing allocation leaves the old text
// and flags untouched. Only bits in byMasque change: flags 0x02 with mask 0x01 and bits 0x01
// become 0x03, but with mask 0x03 they become 0x01.
void CAUString::__Adopte(void* pvTexte, u8 byMasque, u8 byBits) {
  std::free(m_pvTexte);
  m_pvTexte = pvTexte;
  m_byFlags = static_cast<u8>((m_byFlags & ~byMasque) | (byBits & byMasque));
}

// The mask leaves bit 1 alone, so 8-bit text assigned to a string marked UTF-8 is later converted
// as UTF-8.
void CAUString::Set(const char* psz) { __Adopte(__pszCopie(psz), kUnicode, 0); }
void CAUString::Set(const wchar_t* psz) { __Adopte(__pszCopie(psz), kUnicode, kUnicode); }
CAUString& CAUString::operator=(const char* psz) {
  Set(psz);
  return *this;
}
CAUString& CAUString::operator=(const wchar_t* psz) {
  Set(psz);
  return *this;
}

void CAUString::Set(const CAUStringManip& cl) {
  if (cl.bUnicode()) {
    __Adopte(__pszCopie(cl.pszUnicode()), kFormes, kUnicode);
  } else {
    __Adopte(__pszCopie(cl.pszAnsi()), kFormes, cl.bUTF8() ? kUTF8 : 0);
  }
}
void CAUString::Set(const CAUString& cl) { Set(CAUStringManip(cl)); }
CAUString& CAUString::operator=(const CAUString& cl) {
  Set(cl);
  return *this;
}
CAUString& CAUString::operator=(const CAUStringManip& cl) {
  Set(cl);
  return *this;
}

u8 CAUString::SetAnsiOrUTF8(const CAUStringManip& cl) {
  if (cl.bUnicode()) {
    // A null wide text stays null but still sets bit 1.
    __Adopte(cl.pszUnicode() != nullptr ? __pszVers8(cl.pszUnicode(), true) : nullptr, kFormes, kUTF8);
  } else {
    Set(cl);
  }
  return m_byFlags;
}

CAUString& CAUString::operator+=(const CAUStringManip& cl) {
  if (cl.pvGetTexte() == nullptr) return *this;
  // A null string takes the form and bit 1 of what is appended, whatever its own flags said.
  if (m_pvTexte == nullptr) {
    Set(cl);
    return *this;
  }
  if (!bUnicode() && !cl.bUnicode()) {
    // Mask 0 keeps the flags, so the string's own bit 1 goes on describing the joined bytes even
    // if the appended text had the other setting.
    __Adopte(__pszJoint(pszAnsi(), cl.pszAnsi()), 0, 0);
  } else if (bUnicode() && cl.bUnicode()) {
    __Adopte(__pszJoint(pszUnicode(), cl.pszUnicode()), 0, 0);
  } else if (bUnicode()) {
    // The owning pointer frees the converted copy even when the join throws.
    const std::unique_ptr<wchar_t, decltype(&std::free)> autre(__pszVersLarge(cl.pszAnsi(), cl.bUTF8()), &std::free);
    __Adopte(__pszJoint(pszUnicode(), autre.get()), 0, 0);
  } else {
    const std::unique_ptr<wchar_t, decltype(&std::free)> moi(__pszVersLarge(pszAnsi(), bUTF8()), &std::free);
    // Only bit 0 is set; bit 1 survives for later 8-bit text, so flags 0x02 become 0x03.
    __Adopte(__pszJoint(moi.get(), cl.pszUnicode()), kUnicode, kUnicode);
  }
  return *this;
}

CAUString& CAUString::operator+=(const char* psz) { return *this += CAUStringManip(psz, false); }

void CAUString::Remplace(int nPosition, int nNombre, const wchar_t* pszTexte) {
  if (m_pvTexte == nullptr || nPosition < 0 || nNombre < 0) return;
  // A null replacement acts as an empty one and deletes the range.
  if (pszTexte == nullptr) pszTexte = L"";
  const std::size_t nPos = static_cast<std::size_t>(nPosition), n = static_cast<std::size_t>(nNombre);
  if (bUnicode()) {
    wchar_t* psz = static_cast<wchar_t*>(m_pvTexte);
    const std::size_t nLongueur = std::wcslen(psz);
    // Testing nPos first keeps the unsigned subtraction from wrapping. With length 5 and position
    // 3, n = 2 passes and n = 3 is refused; position 5 with n = 0 appends.
    if (nPos > nLongueur || n > nLongueur - nPos) return;
    // The replacement may be this text: it is copied before the text moves.
    const std::unique_ptr<wchar_t, decltype(&std::free)> par(__pszCopie(pszTexte), &std::free);
    m_pvTexte = __pszRemplace(psz, nLongueur, nPos, n, par.get());
  } else {
    char* psz = static_cast<char*>(m_pvTexte);
    const std::size_t nLongueur = std::strlen(psz);
    if (nPos > nLongueur || n > nLongueur - nPos) return;
    // The conversion yields a separate buffer, so the edit cannot disturb it. Text that does not
    // convert comes back empty, and the range is then simply removed.
    const std::unique_ptr<char, decltype(&std::free)> par(__pszVers8(pszTexte, bUTF8()), &std::free);
    m_pvTexte = __pszRemplace(psz, nLongueur, nPos, n, par.get());
  }
}

void CAUString::Clear() {
  std::free(m_pvTexte);
  m_pvTexte = nullptr;
  // Bit 1 is kept, so a cleared string still treats its next plain 8-bit text as before.
  m_byFlags = static_cast<u8>(m_byFlags & ~kUnicode);
}

bool CAUString::bNullOrEmpty() const { return CAUStringManip(*this).bNullOrEmpty(); }

void CAUString::Get(CTString* pclSortie) const { __Get(CAUStringManip(*this), pclSortie); }

}  // namespace vj
