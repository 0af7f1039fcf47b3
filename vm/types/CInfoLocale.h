// CInfoLocale: the machine's locale information, one object for the whole
// process, published as CInformationDLL::ms_piInfoLocale for this library
// and handed to the others through the machine's global information.
//
// It holds the current character set, code page and LCID, compares, maps
// and weighs 8-bit texts with the machine's character tables
// (TableCaracteres.h: the LCID's table, the Latin one when it has none) and
// wide texts with the locale objects of the Unicode library's manager.
// Until there is a manager (handed over by SetUnicodeManager, or asked of
// the library shop by InitInfoLocale) wide texts compare and map by the default
// Latin rules (CInfoLocaleDefaut, the rules the string library uses while no
// locale information is published): a comparison that asks to ignore case,
// accents or punctuation keeps doing so without the Unicode library, and
// publishing this object changes no answer of the string library.
//
// Locale objects: eight preset locales of LCID 1036, one per combination of
// the three comparison options (index: 1 ignore case, 2 ignore accents, 4
// ignore punctuation), made by InitInfoLocale and shared by every thread
// without the mutex (a comparison only reads the ICU collator behind one);
// and, for the current LCID, a pool of free objects and a table of the
// objects lent out, so that each comparison of the current LCID has an
// object of its own.
//
// Concurrency: one recursive mutex guards the manager, the presets, the
// pool and the lent table while they change; readers of the manager and of
// the presets load them atomically. The character set, code page and LCID
// are atomic words.
//
// s_pclCreeInfoLocale makes the object (or its Latin compatibility variant,
// CInfoLocaleCompareStringLogiqueCompatLatin, which compares the same) and
// publishes it; the main machine owns it and deletes it at its end.
#pragma once

#include <atomic>
#include <mutex>

#include "include/IInfoLocale.h"
#include "util/buffers/CBufferLIFO.h"
#include "util/containers/CTemplateHashTable.h"
#include "util/platform/VJTypes.h"

namespace vj {

class ILocale;
class IUnicodeManager;
struct stCHARTAB;

// Comparison and mapping flags of the machine's locale information.
inline constexpr unsigned int INFOLOC_IGNORE_CASSE = 0x1;
inline constexpr unsigned int INFOLOC_IGNORE_ACCENT = 0x2;
inline constexpr unsigned int INFOLOC_IGNORE_PONCTUATION = 0x4;
inline constexpr unsigned int INFOLOC_OPTIONS = 0x7;            // the three above: a preset's index
inline constexpr unsigned int INFOLOC_MINUSCULE = 0x100;        // mapping: lower case instead of upper
inline constexpr unsigned int INFOLOC_SANS_BLANC = 0x800;       // 8-bit mapping: drop white space
inline constexpr unsigned int INFOLOC_LEXICO = 0x20000000;      // by the table's sort weights
inline constexpr unsigned int INFOLOC_LATIN1 = 0x80000000;      // wide, with INFOLOC_LEXICO
inline constexpr unsigned int INFOLOC_MASQUE_ANSI = 0x2FFFFFFF;  // what the 8-bit comparison reads

class CInfoLocale : public IInfoLocale {
 public:
  // The Unicode manager as the library shop is asked for it.
  static constexpr int kOBJET_UNICODE_MANAGER = 76;
  static constexpr int kCOMPOSANTE_UNICODE = 59;
  static constexpr const wchar_t* kNOM_UNICODE_MANAGER = L"UnicodeManager";

  // A row of the ISO tables: a code and up to three languages (0 ends).
  struct STLangueISO {
    const wchar_t* pszCode;
    eLANGUE tabLangue[3];
  };
  static const STLangueISO ms_tabLanguesNomSansVariantes[47];  // "fr": French, French of Canada
  static const STLangueISO ms_tabLanguesNomAvecVariantes[53];  // "fr-ca": French of Canada

  // Makes the locale information and publishes it as
  // CInformationDLL::ms_piInfoLocale; when the Latin compatibility variant
  // is needed (s_CompareStringLogiqueCompatLatinNecessaire) the first object
  // is replaced by one. The caller owns the result.
  static CInfoLocale* s_pclCreeInfoLocale();
  // True when the wide comparison of the published locale information,
  // case and accents ignored, tells the Latin-1 characters 1 to 255 from
  // their forms folded by gTabComparaisonUnicode.
  static bool s_CompareStringLogiqueCompatLatinNecessaire();

  CInfoLocale() = default;
  // Releases every locale object; unpublishes the object when it is the
  // published one.
  ~CInfoLocale() override;
  CInfoLocale(const CInfoLocale&) = delete;
  CInfoLocale& operator=(const CInfoLocale&) = delete;

  // The Unicode library's manager (object 76 of component 59); not owned.
  // Null forgets it (TermInfoLocale first when locale objects exist).
  void SetUnicodeManager(IUnicodeManager* piManager);
  IUnicodeManager* piGetUnicodeManager() const { return m_piUnicodeManager.load(std::memory_order_acquire); }
  // Without a manager, asks the library shop of the machine's global
  // information (CInformationDLL::ms_piLibShop) for it, which loads the
  // Unicode library; with one, makes the presets that are missing; without,
  // nothing.
  void InitInfoLocale();
  // Releases the pooled, lent and preset locale objects and forgets the
  // manager. REQUIRES: no comparison of this object runs.
  void TermInfoLocale();

  // ---- IInfoLocale
  // Stores the character set, its code page and the LCID; with a manager,
  // renews the pool with one locale object of the LCID.
  void vSetCurrentLocale(int nCharset, unsigned int nLCID) override;
  int vnGetVersionInfoLocale() override { return 2; }
  int vnGetCurrentCharset() override { return static_cast<int>(m_nCharset.load(std::memory_order_relaxed)); }
  int vnGetCurrentCodePage() override { return static_cast<int>(m_nCodePage.load(std::memory_order_relaxed)); }
  unsigned int vnGetCurrentLCID() override { return m_nLCID.load(std::memory_order_relaxed); }
  // 8-bit texts: flags masked with INFOLOC_MASQUE_ANSI; INFOLOC_LEXICO alone
  // by the LCID's weights (0 when either text ends first), 0 to 7 byte by
  // byte after the Latin foldings (bytes compared as signed), any other
  // value by what is left of each text. -1, 0 or 1.
  int vnCompareString(unsigned int nLCID, unsigned int nFlags, const char* p1, long n1, const char* p2,
                      long n2) override;
  // Wide texts: Windows-1252 texts by the LCID's weights with INFOLOC_LATIN1
  // | INFOLOC_LEXICO; without a manager, the Latin rules; else the shorter
  // length first, then the LCID's locale object (LCID 1024: the preset of
  // the options); without one, code units.
  int vnCompareString(unsigned int nLCID, unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2,
                      long n2) override;
  int vnCompareString(unsigned int nFlags, const char* p1, long n1, const char* p2, long n2) override;
  // Without a manager, the Latin rules. Else the shorter length first; then
  // a borrowed locale object of the current LCID, or the code units when
  // none can be had.
  int vnCompareString(unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2, long n2) override;
  void vCalcSortKey(unsigned int nLCID, char* pDest, unsigned long nSize, const char* pSrc, long nSrc) override;
  void vCalcSortKey(char* pDest, unsigned long nSize, const char* pSrc, long nSrc) override;
  // 8-bit: with a destination the mapped text, cut to nSize - 1 bytes and
  // terminated, and its length; without, the size needed (terminator
  // included).
  int vnMapString(unsigned int nLCID, unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc,
                  long nSrc) override;
  // Wide: the manager's mapping (flags 1 upper case, 0x100 lower case, 2
  // accents, 4 punctuation); flags 0 copy; other flags without a manager
  // map by the Latin rules. The LCID is not used. With a destination at most nSize characters are written (a
  // terminator when there is room) and their count answered; without, the
  // count needed.
  int vnMapString(unsigned int nLCID, unsigned int nFlags, wchar_t* pDest, unsigned long nSize,
                  const wchar_t* pSrc, long nSrc) override;
  int vnMapString(unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc, long nSrc) override;
  int vnMapString(unsigned int nFlags, wchar_t* pDest, unsigned long nSize, const wchar_t* pSrc,
                  long nSrc) override;
  unsigned int vnGetSafeCurrentLCID() override { return vnGetCurrentLCID(); }
  eResultatISO veGetLangueFromISO(const wchar_t* pszISO, eLANGUE (&tabLangue)[16], int& nCount) override;
  const wchar_t* vpszGetLocaleSysteme(eLANGUE eLangue) override;

  // For tests and dumps: the free and lent locale objects of the current
  // LCID, and a preset.
  u32 nGetNbLocaleLibre();
  u32 nGetNbLocalePretee();
  ILocale* piGetLocalePrereglee(int nIndice) const { return m_tabLocale[nIndice & INFOLOC_OPTIONS].load(); }

 private:
  // A locale object of the current LCID, recorded as lent; null when the
  // pool is empty and nothing is lent to clone.
  ILocale* __piGetCurrentLocale();
  // Gives a borrowed object back: pooled when it was lent, else released.
  void __piReleaseCurrentLocale(ILocale* piLocale);
  // Releases the pooled and lent objects. REQUIRES: the mutex is held.
  void __VidePool();
  // Releases the pooled, lent and preset objects. REQUIRES: the mutex is
  // held.
  void __LibereLocales();

  std::atomic<u32> m_nCharset{127};
  std::atomic<u32> m_nCodePage{0};
  std::atomic<u32> m_nLCID{1036};
  std::atomic<IUnicodeManager*> m_piUnicodeManager{nullptr};
  std::atomic<ILocale*> m_tabLocale[8] = {};
  CBufferLIFO m_clPool{sizeof(ILocale*)};     // free locale objects of the current LCID
  CHashKeyPtr<ILocale*> m_clPretees{7};       // the objects lent out
  // The current LCID's model: never lent, so that a clone is never taken of
  // an object another thread is changing (options) or comparing with.
  ILocale* m_piModele = nullptr;
  std::recursive_mutex m_clMutex;             // guards the four fields above while they change
};

// The Latin compatibility variant: its two comparisons with an LCID give the
// base class's answers.
class CInfoLocaleCompareStringLogiqueCompatLatin : public CInfoLocale {
 public:
  int vnCompareString(unsigned int nLCID, unsigned int nFlags, const char* p1, long n1, const char* p2,
                      long n2) override;
  int vnCompareString(unsigned int nLCID, unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2,
                      long n2) override;
  // The forms of the current LCID stay visible beside the overrides.
  using CInfoLocale::vnCompareString;
};

// The Latin-1 characters 0 to 255 folded to their capital without accent;
// the other characters (C1 controls, signs) unchanged.
extern const wchar_t (&gTabComparaisonUnicode)[256];

}  // namespace vj
