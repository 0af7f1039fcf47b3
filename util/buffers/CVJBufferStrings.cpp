// The string modes of the serialisation buffer: writers and readers of the
// marked UTF-8 form, the old 8-bit form, plain UTF-8 and the counted
// Windows-1252 strings of the data files.
#include <climits>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

#include "util/buffers/CVJBuffer.h"
#include "util/platform/XMalloc.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "util/strings/StringCreate.h"
#include "util/strings/Windows1252.h"

namespace vj {
namespace {

// Copies the bytes because p may have any alignment within the buffer. The caller must have
// checked that 4 bytes are readable.
u32 dwLitU32(const u8* p) {
  u32 v = 0;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

// A conversion area: on the stack up to kZONE_CONVERSION_PILE bytes, from
// the heap above (null when refused, with bLance false).
class CZoneConversion {
 public:
  CZoneConversion(std::size_t n, bool bLance) {
    if (n <= sizeof(m_ach)) {
      m_p = m_ach;
    } else {
      // If this throws, the constructor hasn't finished and the destructor doesn't run, so nothing
      // is freed that was never obtained.
      m_p = static_cast<char*>(bLance ? XXMALLOC_pNew_(n) : XMALLOC_pNew_(n));
      m_bTas = true;
    }
  }
  ~CZoneConversion() {
    if (m_bTas) XMALLOC_Del_(m_p);
  }
  // A copy would free the same heap block twice, or point into the other object's stack area.
  CZoneConversion(const CZoneConversion&) = delete;
  CZoneConversion& operator=(const CZoneConversion&) = delete;
  char* p() const { return m_p; }

 private:
  char m_ach[CVJBuffer::kZONE_CONVERSION_PILE];
  char* m_p = nullptr;
  bool m_bTas = false;
};

// Where a zero byte ends the text at p (n bytes readable); n when none does.
u64 nLongueurTexte(const u8* p, u64 n) {
  // An empty range skips memchr, whose pointer must be valid even for a length of 0. Callers
  // compare the result with n to learn that no zero byte was found.
  const void* pZero = n != 0 ? std::memchr(p, 0, n) : nullptr;
  return pZero != nullptr ? static_cast<u64>(static_cast<const u8*>(pZero) - p) : n;
}

// A marked string cut short at p (n bytes readable): its start mark, then a
// length that says more than the bytes left, or a length field itself cut
// short. The automatic mode takes it as damage (the caller's read error),
// never as 8-bit text: that would load the mark and the length's bytes as
// characters and leave the string's own bytes behind.
bool bMarqueCoupee(const u8* p, u64 n) {
  if (n < CVJBuffer::kTSTRING_OFFSET_LONGUEUR || dwLitU32(p) != CVJBuffer::nMARK_START_TSTRINGUTF8) return false;
  // The order matters: the length field is read only once it is known to lie wholly within the n
  // bytes.
  return n < CVJBuffer::kTSTRING_OFFSET_TEXTE || dwLitU32(p + CVJBuffer::kTSTRING_OFFSET_LONGUEUR) > n;
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing

void CVJBuffer::__EcritTexte8(const char* p, u64 n) {
  // The text and its zero byte in one write.
  __xPrepare(n + 1);
  // The count rules here: p needs no terminator of its own, as the zero byte is written
  // separately.
  __EcritBrut(p, n);
  const u8 byZero = 0;
  __EcritBrut(&byZero, 1);
}

// Chooses the stored form by mode. A mode without a case, MTS_LECTURE among them, writes nothing
// at all, not even an empty string.
void CVJBuffer::SaveString(const wchar_t* psz, EModeTString eMode, int nCodePage) {
  switch (eMode) {
    case MTS_UTF8_MARQUE:
      SaveStringNewUtf8Mark(psz, true, nCodePage);
      break;
    case MTS_ANSI:
      SaveStringOldAnsi(psz, nCodePage);
      break;
    case MTS_UTF8_MARQUE_VIDE:
      SaveStringNewUtf8Mark(psz, false, nCodePage);
      break;
    case MTS_UTF8:
      SaveStringUtf8NoMark(psz, nCodePage);
      break;
    default:
      break;
  }
}

// Stores start mark, total length, UTF-8 text, zero byte and end mark. bShortEmpty chooses the
// form of a null or empty text: one zero byte, or a full record without text.
void CVJBuffer::SaveStringNewUtf8Mark(const wchar_t* psz, bool bShortEmpty, int /*nCodePage*/) {
  const bool bVide = psz == nullptr || psz[0] == 0;
  if (bVide && bShortEmpty) {
    *this << u8{0};
    return;
  }
  // Bytes of the UTF-8 text with its zero.
  const int nAvecZero = bVide ? 1 : WideCharToMultiByte(kCodePageUTF8, 0, psz, -1, nullptr, 0, nullptr, nullptr);
  if (nAvecZero < 1) throw std::bad_alloc();  // a text the converter cannot measure: too long
  // "été" takes 5 bytes in UTF-8, so nAvecZero is 6, nTexte 5 and the stored length 5 +
  // kTSTRING_SURCOUT. The length counts the marks and the length field itself.
  const u64 nTexte = static_cast<u64>(nAvecZero) - 1;
  const u64 nLongueur = nTexte + kTSTRING_SURCOUT;
  if (nLongueur > kTAILLE_MAX) throw std::bad_alloc();
  // The record is built here and sent in one write, so a refused allocation leaves the buffer as
  // it was.
  CZoneConversion clZone(nLongueur, true);
  u8* p = reinterpret_cast<u8*>(clZone.p());
  const u32 dwDebut = nMARK_START_TSTRINGUTF8;
  const u32 dwLongueur = static_cast<u32>(nLongueur);
  const u32 dwFin = nMARK_END_TSTRINGUTF8;
  std::memcpy(p, &dwDebut, 4);
  std::memcpy(p + kTSTRING_OFFSET_LONGUEUR, &dwLongueur, 4);
  // psz may be null for an empty text, so the converter isn't called then.
  if (nTexte != 0) {
    WideCharToMultiByte(kCodePageUTF8, 0, psz, -1, reinterpret_cast<char*>(p + kTSTRING_OFFSET_TEXTE), nAvecZero,
                        nullptr, nullptr);
  }
  // Written by hand because the empty form gets no terminator from the converter.
  p[kTSTRING_OFFSET_TEXTE + nTexte] = 0;
  std::memcpy(p + kTSTRING_OFFSET_TEXTE + nTexte + 1, &dwFin, 4);
  __xEcrit(p, nLongueur);
}

void CVJBuffer::SaveStringOldAnsi(const wchar_t* psz, int nCodePage) {
  if (psz == nullptr || psz[0] == 0) {
    *this << u8{0};
    return;
  }
  const unsigned int nCP = static_cast<unsigned int>(nCodePage);
  const int nAvecZero = WideCharToMultiByte(nCP, 0, psz, -1, nullptr, 0, nullptr, nullptr);
  // 0 is a failed conversion and 1 a lone terminator; both are stored as an empty string. This
  // form doesn't throw on a text it can't convert, unlike the UTF-8 writers.
  if (nAvecZero <= 1) {
    *this << u8{0};
    return;
  }
  // Asks for the form that returns null, so refused memory also ends in an empty string and the
  // reader still finds a field here.
  CZoneConversion clZone(static_cast<std::size_t>(nAvecZero), false);
  if (clZone.p() == nullptr ||
      WideCharToMultiByte(nCP, 0, psz, -1, clZone.p(), nAvecZero, nullptr, nullptr) <= 0) {
    *this << u8{0};
    return;
  }
  // A code page whose bytes may be zero (UTF-16) ends at the first one.
  __EcritTexte8(clZone.p(), nLongueurTexte(reinterpret_cast<const u8*>(clZone.p()), static_cast<u64>(nAvecZero) - 1));
}

// Copies the bytes as they are, without conversion; null is stored like an empty text.
void CVJBuffer::SaveStringOldAnsi(const char* psz) {
  if (psz == nullptr) psz = "";
  __EcritTexte8(psz, std::strlen(psz));
}

// Nothing in the stored bytes says they are UTF-8. The reader must ask for MTS_UTF8, since the
// automatic mode takes unmarked bytes as text in its code page.
void CVJBuffer::SaveStringUtf8NoMark(const wchar_t* psz, int /*nCodePage*/) {
  if (psz == nullptr || psz[0] == 0) {
    *this << u8{0};
    return;
  }
  const int nAvecZero = WideCharToMultiByte(kCodePageUTF8, 0, psz, -1, nullptr, 0, nullptr, nullptr);
  if (nAvecZero < 1) throw std::bad_alloc();
  CZoneConversion clZone(static_cast<std::size_t>(nAvecZero), true);
  WideCharToMultiByte(kCodePageUTF8, 0, psz, -1, clZone.p(), nAvecZero, nullptr, nullptr);
  __EcritTexte8(clZone.p(), static_cast<u64>(nAvecZero) - 1);
}

// ---------------------------------------------------------------------------
// Reading

bool CVJBuffer::__bReadEnteteString(const char** ppszTexte, u32* pnLongueur, bool bShortEmpty,
                                    bool bVideMarque) const {
  // Checks the record without moving the cursor, and sets the outputs only on success; the caller
  // advances by the length returned.
  const u64 nReste = dwGetReste();
  const u8* p = m_pbyData + m_nCurseur;
  // The short form of an empty string reports length 1, which callers use to tell it from a marked
  // record.
  if (bShortEmpty && nReste >= 1 && p[0] == 0) {
    if (ppszTexte != nullptr) *ppszTexte = reinterpret_cast<const char*>(p);
    if (pnLongueur != nullptr) *pnLongueur = 1;
    return true;
  }
  const u32 nMin = bVideMarque ? kTSTRING_SURCOUT : kTSTRING_MIN;
  if (nReste < nMin || dwLitU32(p) != nMARK_START_TSTRINGUTF8) return false;
  const u32 nLongueur = dwLitU32(p + kTSTRING_OFFSET_LONGUEUR);
  // The upper bound must be tested before the end mark is read at p + nLongueur - 4: a damaged
  // length would put that outside the buffer.
  if (nLongueur < nMin || nLongueur > nReste) return false;
  if (dwLitU32(p + nLongueur - 4) != nMARK_END_TSTRINGUTF8) return false;
  const u64 nTexte = nLongueur - kTSTRING_SURCOUT;
  // The first zero byte must be the one after the text. For 5 bytes of text the search covers 6
  // and must give 5: less means a zero inside the text, 6 means none.
  if (nLongueurTexte(p + kTSTRING_OFFSET_TEXTE, nTexte + 1) != nTexte) return false;
  if (ppszTexte != nullptr) *ppszTexte = reinterpret_cast<const char*>(p + kTSTRING_OFFSET_TEXTE);
  if (pnLongueur != nullptr) *pnLongueur = nLongueur;
  return true;
}

// Converts n bytes of text in a code page into p as nReadString says; the
// count with the terminator, -1 for a text too long to count.
int CVJBuffer::__nConvertit(const char* pszTexte, u64 nOctets, unsigned int nCodePage, wchar_t* p, int nCount) {
  // Keeps both the cast to int and the n + 1 returned below within range.
  if (nOctets >= static_cast<u64>(INT_MAX)) return -1;
  // Given an explicit length, the converter neither expects nor adds a terminator, so it's added
  // by hand below. It treats a length of 0 as an error, hence the separate case.
  const int n = nOctets != 0 ? MultiByteToWideChar(nCodePage, 0, pszTexte, static_cast<int>(nOctets), nullptr, 0) : 0;
  if (nCount > 0 && p != nullptr) {
    if (n == 0) {
      p[0] = 0;
    } else if (n < nCount) {
      MultiByteToWideChar(nCodePage, 0, pszTexte, static_cast<int>(nOctets), p, n);
      p[n] = 0;
    } else {
      // The converter fails on a short target instead of cutting the text, so the whole text is
      // converted aside and its start copied. For 10 characters and nCount = 4, p gets 3 and a
      // terminator, and the result is still 11.
      std::unique_ptr<wchar_t[]> pTout(new wchar_t[static_cast<std::size_t>(n)]);
      MultiByteToWideChar(nCodePage, 0, pszTexte, static_cast<int>(nOctets), pTout.get(), n);
      std::wmemcpy(p, pTout.get(), static_cast<std::size_t>(nCount) - 1);
      p[nCount - 1] = 0;
    }
  }
  return n + 1;
}

int CVJBuffer::__nLitAnsi(wchar_t* p, int nCount, unsigned int nCodePage) {
  const u64 nReste = dwGetReste();
  const u8* pTexte = m_pbyData + m_nCurseur;
  const u64 nTexte = nLongueurTexte(pTexte, nReste);
  if (nTexte == nReste) return -1;  // no zero byte before the end
  const int nResultat = __nConvertit(reinterpret_cast<const char*>(pTexte), nTexte, nCodePage, p, nCount);
  // A negative nCount only measures and leaves the cursor; 0 steps over the string without
  // copying; a positive one copies. The cursor passes the whole stored text even when the copy was
  // cut.
  if (nResultat >= 0 && nCount >= 0) m_nCurseur += nTexte + 1;
  return nResultat;
}

int CVJBuffer::nReadStringOldAnsi(wchar_t* p, int nCount, unsigned int nCodePage) {
  __xDecodeTout();
  return __nLitAnsi(p, nCount, nCodePage);
}

int CVJBuffer::nReadString(wchar_t* p, int nCount, EModeTString eMode, unsigned int nCodePage) {
  __xDecodeTout();
  // Taken after the decoding, since a pointer from before it might not match the plain content.
  const u8* pCurseur = m_pbyData + m_nCurseur;
  const char* pszTexte = nullptr;
  u64 nTexte = 0;
  u64 nStocke = 0;
  switch (eMode) {
    case MTS_ANSI:
      return __nLitAnsi(p, nCount, nCodePage);
    case MTS_UTF8: {
      const u64 nReste = dwGetReste();
      nTexte = nLongueurTexte(pCurseur, nReste);
      // Without a zero byte the string is incomplete: the cursor stays, and -1 tells the caller.
      if (nTexte == nReste) return -1;
      pszTexte = reinterpret_cast<const char*>(pCurseur);
      nStocke = nTexte + 1;
      break;
    }
    case MTS_LECTURE:
    case MTS_UTF8_MARQUE:
    case MTS_UTF8_MARQUE_VIDE: {
      u32 nLongueur = 0;
      // MTS_UTF8_MARQUE_VIDE expects an empty string as a full record and refuses the single zero
      // byte; the other two modes accept that byte.
      if (!__bReadEnteteString(&pszTexte, &nLongueur, eMode != MTS_UTF8_MARQUE_VIDE, eMode == MTS_UTF8_MARQUE_VIDE)) {
        if (eMode == MTS_LECTURE && !bMarqueCoupee(pCurseur, dwGetReste())) return __nLitAnsi(p, nCount, nCodePage);
        return -1;
      }
      nStocke = nLongueur;
      // Length 1 is the single zero byte; taking kTSTRING_SURCOUT from it would wrap.
      nTexte = nLongueur == 1 ? 0 : nLongueur - kTSTRING_SURCOUT;
      break;
    }
    default:
      return -1;
  }
  // The caller's nCodePage serves only the 8-bit path; text that gets here is converted as UTF-8.
  const int nResultat = __nConvertit(pszTexte, nTexte, kCodePageUTF8, p, nCount);
  if (nResultat >= 0 && nCount >= 0) m_nCurseur += nStocke;
  return nResultat;
}

// Steps over a string without converting it. When it returns false the cursor hasn't moved.
bool CVJBuffer::bSeekString(EModeTString eMode) {
  if (eMode > MTS_UTF8) return false;
  __xDecodeTout();
  const u64 nReste = dwGetReste();
  const u8* pCurseur = m_pbyData + m_nCurseur;
  if (eMode != MTS_ANSI) {
    u32 nLongueur = 0;
    if (__bReadEnteteString(nullptr, &nLongueur, eMode != MTS_UTF8_MARQUE_VIDE, eMode == MTS_UTF8_MARQUE_VIDE)) {
      // Covers the whole record, marks included, or the one byte of the short empty form.
      m_nCurseur += nLongueur;
      return true;
    }
    // The strictly marked modes end here; MTS_LECTURE and MTS_UTF8 go on to look for a zero byte.
    if (eMode != MTS_LECTURE && eMode != MTS_UTF8) return false;
    if (eMode == MTS_LECTURE && bMarqueCoupee(pCurseur, nReste)) return false;
  }
  const u64 nTexte = nLongueurTexte(pCurseur, nReste);
  if (nTexte == nReste) return false;
  m_nCurseur += nTexte + 1;
  return true;
}

// A null or empty text becomes one zero byte. The code page has no effect on this form.
void CVJBuffer::SetString(const wchar_t* psz) { SaveString(psz, MTS_UTF8_MARQUE, kCodePageWindows1252); }

CVJBuffer& CVJBuffer::operator<<(const CTString& cl) {
  SetString(cl.pszGet());
  return *this;
}

// The result is dropped, so the caller isn't told of a failed read; bReadString has to be called
// directly to learn of it.
CVJBuffer& CVJBuffer::operator>>(CXYString<wchar_t>& cl) {
  bReadString(cl, MTS_LECTURE, kCodePageWindows1252);
  return *this;
}

CVJBuffer& CVJBuffer::operator>>(CTString& cl) {
  // The mode comes from the buffer's own setting, where the operator above fixes the automatic
  // one.
  bReadString(cl, m_eModeDeserialTString, kCodePageWindows1252);
  return *this;
}

bool CVJBuffer::bReadString(CXYString<wchar_t>& cl, EModeTString eMode, unsigned int nCodePage) {
  // First of two passes: -1 gives the size with its terminator and leaves the cursor, so that the
  // same string can be read again into memory of that size.
  const int n = nReadString(nullptr, -1, eMode, nCodePage);
  if (n < 0) return false;
  if (n <= 1) {
    cl.Vide();
    // The measuring pass didn't move the cursor, so the empty string still has to be stepped over.
    nReadString(nullptr, 0, eMode, nCodePage);
    return true;
  }
  if (cl.__nAlloueBloc(n, 0) != STRMEM_OK) {
    // Even when memory is refused the string is passed, so the next read starts at the following
    // field.
    nReadString(nullptr, 0, eMode, nCodePage);
    return false;
  }
  const int nLu = nReadString(cl.pszGetBuffer(), n, eMode, nCodePage);
  // nLu counts the terminator: 6 for a text of 5 characters.
  cl.__FixeLongueur(nLu - 1);
  return true;
}

bool CVJBuffer::bReadString(CTString& cl, EModeTString eMode, unsigned int nCodePage) {
  const int n = nReadString(nullptr, -1, eMode, nCodePage);
  if (n < 0) return false;
  if (n <= 1) {
    cl.Vide();
    nReadString(nullptr, 0, eMode, nCodePage);
    return true;
  }
  // The size given leaves out the terminator, while the read below writes n characters with it;
  // the string's buffer must have room for that one more.
  cl._SetBufferSize(static_cast<unsigned long>(n) - 1);
  nReadString(cl.pszGet(), n, eMode, nCodePage);
  return true;
}

bool CVJBuffer::bReadString(IStringFiller& cl, EModeTString eMode, unsigned int nCodePage) {
  const int n = nReadString(nullptr, -1, eMode, nCodePage);
  if (n < 0) return false;
  // Called for an empty string too, with length 0. A null return refuses a text that isn't empty,
  // and the cursor then stays before it.
  wchar_t* p = cl.vpszPrepare(n - 1);
  if (n <= 1) {
    if (p != nullptr) p[0] = 0;
    nReadString(nullptr, 0, eMode, nCodePage);
    return true;
  }
  if (p == nullptr) return false;
  nReadString(p, n, eMode, nCodePage);
  return true;
}

// Returns a new string that the caller owns. Null stands for a failed read, refused memory or,
// with bNullIfEmpty, an empty string; only in the last case has the cursor moved.
wchar_t* CVJBuffer::pszReadCreateString(bool bNullIfEmpty, EModeTString eMode, unsigned int nCodePage) {
  const int n = nReadString(nullptr, -1, eMode, nCodePage);
  if (n < 0) return nullptr;
  if (n <= 1 && bNullIfEmpty) {
    nReadString(nullptr, 0, eMode, nCodePage);
    return nullptr;
  }
  wchar_t* p = STR_pszCreate(static_cast<unsigned long>(n) - 1);
  if (p == nullptr) return nullptr;
  nReadString(p, n, eMode, nCodePage);
  return p;
}

// *ppsz is resized in place, so it must be null or come from the same allocator; it remains the
// caller's to free.
void CVJBuffer::xReadStringOldAnsi(wchar_t** ppsz, unsigned int nCodePage) {
  __xDecodeTout();
  const int n = __nLitAnsi(nullptr, -1, nCodePage);
  if (n < 0) __xErreurDepassement(dwGetReste() + 1);
  *ppsz = static_cast<wchar_t*>(XXMALLOC_pResize_(*ppsz, static_cast<unsigned long>(n) * sizeof(wchar_t)));
  __nLitAnsi(*ppsz, n, nCodePage);
}

// Returns a pointer into the buffer, not a copy. It holds only until the buffer is changed,
// resized or coded.
const char* CVJBuffer::pszGetStringOldAnsi() {
  __xDecodeTout();
  const u64 nReste = dwGetReste();
  const u8* p = m_pbyData + m_nCurseur;
  const u64 nTexte = nLongueurTexte(p, nReste);
  if (nTexte == nReste) return nullptr;
  m_nCurseur += nTexte + 1;
  return reinterpret_cast<const char*>(p);
}

bool CVJBuffer::bReadString(CXYString<char>& cl) {
  __xDecodeTout();
  const u64 nReste = dwGetReste();
  const u8* p = m_pbyData + m_nCurseur;
  const u64 nTexte = nLongueurTexte(p, nReste);
  if (nTexte == nReste) return false;
  // Moved before the text is stored, so a string too long or refused by cl is still stepped over.
  m_nCurseur += nTexte + 1;
  if (nTexte == 0) {
    cl.Vide();
    return true;
  }
  if (nTexte > static_cast<u64>(STRMEM_LONGUEUR_MAX)) return false;
  return cl.nAffecteConversion(reinterpret_cast<const char*>(p), static_cast<int>(nTexte)) == STRMEM_OK;
}

// ---------------------------------------------------------------------------
// Counted Windows-1252 strings

namespace {

u32 dwLongueurChamp(const void* pLength, unsigned long nWidth) {
  // Zeroed first because only nWidth bytes are copied: in little-endian order, the two bytes 05 01
  // give 261.
  u32 v = 0;
  std::memcpy(&v, pLength, nWidth);
  return v;
}

}  // namespace

void CVJBuffer::SetQBStringAnsi(const wchar_t* psz, const void* pLength, unsigned long nWidth, bool bZero) {
  if (nWidth < 1 || nWidth > 4 || pLength == nullptr) return;
  // The length field doesn't count the zero byte. Length 5 with bZero gives n = 6, and a 2-byte
  // field makes 8 bytes in all.
  const u64 n = static_cast<u64>(dwLongueurChamp(pLength, nWidth)) + (bZero ? 1 : 0);
  CZoneConversion clZone(nWidth + n, true);
  u8* p = reinterpret_cast<u8*>(clZone.p());
  std::memcpy(p, pLength, nWidth);
  // A text shorter than the length is completed with zeros rather than read
  // past its end; with bZero the last byte is the zero byte.
  const u64 nTexte = psz != nullptr ? std::wcslen(psz) : 0;
  const u64 nCaracteres = bZero ? n - 1 : n;
  for (u64 i = 0; i < n; ++i) {
    // The index is tested first, so psz is never read past its end. A longer text is cut: "abcd"
    // with length 3 and bZero is stored as a, b, c and 0.
    p[nWidth + i] = i < nTexte && i < nCaracteres ? static_cast<u8>(STR_ToCP1252(psz[i], '?', nullptr)) : 0;
  }
  __xEcrit(p, nWidth + n);
}

void CVJBuffer::GetQBStringAnsi(wchar_t* p, unsigned long nCount, void* pLength, unsigned long nWidth,
                                EQBStringNull eNull) {
  if (nWidth < 1 || nWidth > 4) return;
  const u64 nDebut = m_nCurseur;
  u64 c = 0;
  __xPrepare(nWidth);
  if (dwGetReste() >= nWidth) {
    if (pLength != nullptr) std::memcpy(pLength, m_pbyData + m_nCurseur, nWidth);
    c = dwLongueurChamp(m_pbyData + m_nCurseur, nWidth);
    m_nCurseur += nWidth;
  } else if (pLength != nullptr) {
    // A field cut short counts as length 0 and goes on as an empty string.
    std::memset(pLength, 0, nWidth);
  }
  if (c == 0) {
    if (p != nullptr && nCount > 0) p[0] = 0;
    // For an empty string only this mode has a stored zero byte to step over; the other forms end
    // at the length field.
    if (eNull == QBSTRING_ZERO_TOUJOURS) {
      __xPrepare(1);
      if (dwGetReste() >= 1) m_nCurseur += 1;
    }
    return;
  }
  if (eNull != QBSTRING_SANS_ZERO) c += 1;
  __xPrepare(c);
  if (c > dwGetReste()) {
    // Set back before the error is raised, so the cursor is again in front of the length field.
    m_nCurseur = nDebut;
    __xErreurDepassement(c);
  }
  const u8* pTexte = m_pbyData + m_nCurseur;
  if (p != nullptr && nCount > 0) {
    // c includes a stored zero byte here. With c = 6 and nCount = 4, 4 characters are copied and
    // the last is then overwritten by the terminator, leaving 3. With nCount = 10 all 6 are copied
    // and p[6] is set to 0.
    const u64 nPris = c < nCount ? c : nCount;
    for (u64 i = 0; i < nPris; ++i) p[i] = STR_FromCP1252(static_cast<char>(pTexte[i]));
    // A terminator after the c characters when they fit: in the forms with
    // a stored zero byte too, whose byte may not be zero in damaged data.
    if (c < nCount) p[c] = 0;
    p[nCount - 1] = 0;
  }
  // Passes the whole stored text, however little of it was copied.
  m_nCurseur += c;
}

}  // namespace vj
