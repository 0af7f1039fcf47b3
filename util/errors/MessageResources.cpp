/*
 * Finds numbered messages and formats them. A lookup tries the message file, then the registered
 * callback, then the plus module, and last the compressed block of the given module; the first
 * source with a text wins. Most entry points load a pattern as a heap buffer, format it into a
 * second one and hand that to the caller's string type. The message file and the plus module each
 * have a lock and a per-thread flag, because reading either may lead back into a lookup on the
 * same thread.
 */
#include "util/errors/MessageResources.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <string>

#include "util/compress/CDataCompressor.h"
#include "util/errors/CVJMFile.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/RessourceModule.h"
#include "util/platform/WinFormatMessage.h"
#include "util/platform/XMalloc.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"

namespace vj {

// Null until a callback is registered through CommandeComposante. The release store there pairs
// with the acquire loads here, so a thread that sees the pointer also sees what was written before
// it was registered.
std::atomic<PFN_LoadStringVJM> gpfnLoadStringVJM{nullptr};

namespace {

// ---- The message file of the library: its path and its reader, opened on
// the first message needed. One lock guards both and every read through the
// reader, since any thread may look a message up while the language's thread
// changes the file.
struct STFichierVJM {
  std::mutex clVerrou;
  std::wstring sChemin;
  std::unique_ptr<CVJMFile> pclFichier;
};

// Built on first use, so a lookup made while other static objects are being constructed finds it
// ready. The language makes that first construction thread-safe.
STFichierVJM& stFichierVJM() {
  static STFichierVJM st;
  return st;
}

// The reader of the set path; null when none is set or it does not open (the
// next call tries again). REQUIRES: the lock held.
CVJMFile* pclOuvreFichierVJM(STFichierVJM& st) {
  if (st.sChemin.empty()) return nullptr;
  if (st.pclFichier == nullptr) {
    auto pcl = std::make_unique<CVJMFile>();
    // The reader is kept only once it has opened. A failed one is destroyed here, which is what
    // lets the next call start afresh.
    if (!pcl->bOuvre(st.sChemin.c_str())) return nullptr;
    st.pclFichier = std::move(pcl);
  }
  return st.pclFichier.get();
}

// Opening or reading the file may fill an error, whose texts are messages
// too: a thread already inside the message file looks them up elsewhere.
thread_local bool tbDansFichierVJM = false;

// Sets the flag for the length of a scope, so every return path clears it. It does not nest: the
// destructor clears the flag outright, so callers test tbDansFichierVJM before creating one.
class CDansFichierVJM {
 public:
  CDansFichierVJM() { tbDansFichierVJM = true; }
  ~CDansFichierVJM() { tbDansFichierVJM = false; }
  CDansFichierVJM(const CDansFichierVJM&) = delete;
  CDansFichierVJM& operator=(const CDansFichierVJM&) = delete;
};

// Text n of the message file into the buffer: its length, or the capacity
// when it is longer (at most capacity - 1 characters written); 0 when there
// is no message file or no such text.
int nDepuisFichierVJM(unsigned int n, wchar_t* pszBuffer, int nCapacite) {
  // This test must come before the lock. The mutex is not recursive, so a lookup made while this
  // same thread reads the file would otherwise block on itself. Returning 0 sends that lookup on
  // to the next source.
  if (tbDansFichierVJM) return 0;
  CDansFichierVJM clDans;
  STFichierVJM& st = stFichierVJM();
  std::lock_guard<std::mutex> cl(st.clVerrou);
  CVJMFile* pcl = pclOuvreFichierVJM(st);
  if (pcl == nullptr) return 0;
  const int nLongueur = pcl->nLoadString(n, pszBuffer, nCapacite);
  // The reader may report the full length of a text that did not fit. With a capacity of 10 and a
  // text of 25 characters the result is 10, so a result equal to the capacity means the text was
  // cut.
  return nLongueur > nCapacite ? nCapacite : nLongueur;
}

// Text n of the message file as a malloc buffer; null when none.
wchar_t* pszDepuisFichierVJM(unsigned int n) {
  if (tbDansFichierVJM) return nullptr;
  CDansFichierVJM clDans;
  STFichierVJM& st = stFichierVJM();
  std::lock_guard<std::mutex> cl(st.clVerrou);
  CVJMFile* pcl = pclOuvreFichierVJM(st);
  if (pcl == nullptr) return nullptr;
  CTString s;
  if (!pcl->bLoadString(n, &s)) return nullptr;
  // The length is measured to the first terminator, and the copy takes one character more to bring
  // the terminator along. The copy is what allows the text to outlive both the local string and
  // the lock.
  const std::size_t nLongueur = std::wcslen(s.pszGet());
  wchar_t* p = static_cast<wchar_t*>(XMALLOC_pNew_((nLongueur + 1) * sizeof(wchar_t)));
  if (p == nullptr) return nullptr;
  std::wmemcpy(p, s.pszGet(), nLongueur + 1);
  return p;
}

// ---- The plus module: another loaded library whose messages are read
// through its CommandeComposante (commands 3 and 4).
struct STModulePlus {
  std::mutex clVerrou;
  HINSTANCE__* hModule = nullptr;                 // the last plus module bound
  PFN_CommandeComposanteRes pfnModule = nullptr;  // its entry
  PFN_CommandeComposanteRes pfnCourant = nullptr;  // the current entry, or none
};

STModulePlus& stModulePlus() {
  static STModulePlus st;
  return st;
}

// A plus module that is this very library would ask itself again: a thread
// already asking a plus module does not ask one more.
thread_local bool tbDansModulePlus = false;

// Only the pointer is read under the lock; the call is made after it is released, since the plus
// module may come back into these functions. The module must therefore stay loaded while any
// thread may still be using its entry.
PFN_CommandeComposanteRes pfnModulePlusCourant() {
  if (tbDansModulePlus) return nullptr;
  STModulePlus& st = stModulePlus();
  std::lock_guard<std::mutex> cl(st.clVerrou);
  return st.pfnCourant;
}

// The flag is set around the call alone, so that a lookup the plus module makes on this thread
// skips the plus module and cannot loop. Callers get pfn from pfnModulePlusCourant, which has
// already checked that the flag was clear.
long nAppellePlus(PFN_CommandeComposanteRes pfn, long nCommande, long nParametre) {
  tbDansModulePlus = true;
  const long n = pfn(nCommande, nParametre);
  tbDansModulePlus = false;
  return n;
}

// The request travels as the address of a local structure held in a long, which needs a long as
// wide as a pointer. The length is taken from the return value, not from nResultat, and a negative
// one counts as no text.
int nChargePlus(PFN_CommandeComposanteRes pfn, unsigned int n, wchar_t* pszBuffer, int nCapacite) {
  if (pszBuffer == nullptr || nCapacite < 1) return 0;
  STCommandeRessource st{};
  st.dwTaille = sizeof(STCommandeRessource);
  st.dwNumero = n;
  st.pszBuffer = pszBuffer;
  st.dwCapacite = static_cast<u32>(nCapacite);
  st.nResultat = 0;
  const long nRetour = nAppellePlus(pfn, kCOMMANDE_CHARGE_TEXTE, reinterpret_cast<long>(&st));
  return nRetour > 0 ? static_cast<int>(nRetour) : 0;
}

// The whole text n of the plus module as a malloc buffer: asked with 256
// characters, then again with 256 more while the text filled the buffer.
wchar_t* pszDepuisPlus(PFN_CommandeComposanteRes pfn, unsigned int n) {
  int nCapacite = kTAILLE_APPEL_PLUS;
  for (;;) {
    wchar_t* p = static_cast<wchar_t*>(std::calloc(static_cast<std::size_t>(nCapacite) + 1, sizeof(wchar_t)));
    if (p == nullptr) return nullptr;
    const int nLongueur = nChargePlus(pfn, n, p, nCapacite);
    if (nLongueur <= 0) {
      std::free(p);
      return nullptr;
    }
    // A length of capacity - 1 or more may mean a cut text, so it is asked for again. At 256, a
    // text of 254 characters is accepted and one of 255 is asked for again with 512. Past 1 << 24
    // characters the loop stops and returns what it has, cut if need be.
    if (nLongueur < nCapacite - 1 || nCapacite > (1 << 24)) {
      p[nLongueur < nCapacite ? nLongueur : nCapacite - 1] = L'\0';
      return p;
    }
    std::free(p);
    nCapacite += kTAILLE_APPEL_PLUS;
  }
}

// Copies exactly n characters and adds the terminator, so psz may point into the middle of a
// longer text. Null when memory runs out.
wchar_t* pszCopie(const wchar_t* psz, std::size_t n) {
  wchar_t* p = static_cast<wchar_t*>(XMALLOC_pNew_((n + 1) * sizeof(wchar_t)));
  if (p == nullptr) return nullptr;
  std::wmemcpy(p, psz, n);
  p[n] = L'\0';
  return p;
}

// The text of n from the callback as a malloc buffer; null when it has none.
wchar_t* pszDepuisVJM(PFN_LoadStringVJM pfn, unsigned int n) {
  // One character more than the callback is told of, for the terminator it writes after the last
  // one allowed.
  wchar_t szPile[kTAILLE_APPEL_VJM + 1] = {};
  const int nLongueur = pfn(n, szPile, kTAILLE_APPEL_VJM);
  if (nLongueur <= 0) return nullptr;
  if (nLongueur <= kTAILLE_APPEL_VJM) return pszCopie(szPile, static_cast<std::size_t>(nLongueur));
  // Longer than the first buffer: ask again with room for the whole text.
  wchar_t* p = static_cast<wchar_t*>(std::calloc(static_cast<std::size_t>(nLongueur) + 1, sizeof(wchar_t)));
  if (p == nullptr) return nullptr;
  // The buffer was zeroed, so a shorter text on this second call still ends where it should. The
  // result is tested again because the callback may no longer have the text.
  if (pfn(n, p, nLongueur) <= 0) {
    std::free(p);
    return nullptr;
  }
  p[nLongueur] = L'\0';
  return p;
}

// Looks n up in the module's block.
bool bCherche(const _stMyModuleInfo* pstModule, unsigned int n, STRessourceModule& st) {
  // The structure is cleared first, so nothing from an earlier lookup survives. A null module or
  // one without a lookup function is simply a miss.
  st = STRessourceModule{};
  st.dwNumero = n;
  if (pstModule == nullptr || pstModule->pfnGetRes == nullptr) return false;
  return pstModule->pfnGetRes(st);
}

// Formats a pattern into a malloc buffer; the length, 0 (and *ppsz null) when
// it formats to nothing or fails.
unsigned int nFormate(const wchar_t* pszPattern, wchar_t** ppsz, va_list args) {
  *ppsz = nullptr;
  if (pszPattern == nullptr) return 0;
  // Formatting consumes the argument list. Working on a copy leaves the caller's list at its first
  // argument and the caller still responsible for its va_end.
  va_list copie;
  va_copy(copie, args);
  wchar_t* p = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer parameter is really the address of a pointer,
  // which receives the allocated text; this is why &p is cast to a character pointer.
  const unsigned int n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING, pszPattern, 0, 0,
                                        reinterpret_cast<wchar_t*>(&p), 0, &copie);
  va_end(copie);
  if (n == 0) {
    std::free(p);
    return 0;
  }
  *ppsz = p;
  return n;
}

// Both overloads take ownership of p and free it whatever happens, so callers must not touch it
// afterwards. A null pclOut is accepted and turns the call into a test that the text exists.
bool bStocke(wchar_t* p, unsigned int n, CTString* pclOut) {
  if (pclOut != nullptr) pclOut->Set(p, static_cast<unsigned long>(n));
  std::free(p);
  return true;
}

bool bStocke(wchar_t* p, unsigned int n, CXYString<wchar_t>* pclOut) {
  bool bOk = true;
  // Storing in a CXYString goes through a conversion that can fail, so this overload can return
  // false where the CTString one cannot.
  if (pclOut != nullptr) bOk = pclOut->nAffecteConversion(p, static_cast<int>(n)) == 0;
  std::free(p);
  return bOk;
}

template <class S>
bool bLoadStringVers(const _stMyModuleInfo* pstModule, unsigned int n, S* pclOut) {
  wchar_t* p = DLLRES_pszLoadString(pstModule, n);
  if (p == nullptr) return false;
  return bStocke(p, static_cast<unsigned int>(std::wcslen(p)), pclOut);
}

// Asks the callback alone, without the message file, the plus module or the module's block. With
// no callback registered it is a miss.
template <class S>
bool bVJMVers(unsigned int n, S* pclOut) {
  const PFN_LoadStringVJM pfn = gpfnLoadStringVJM.load(std::memory_order_acquire);
  if (pfn == nullptr) return false;
  wchar_t* p = pszDepuisVJM(pfn, n);
  if (p == nullptr) return false;
  return bStocke(p, static_cast<unsigned int>(std::wcslen(p)), pclOut);
}

// The pattern is freed before the result is tested, so no path leaks it. A text that formats to
// nothing is reported as false, the same as a missing one.
template <class S>
bool bFormatVers(const _stMyModuleInfo* pstModule, unsigned int n, S* pclOut, va_list args) {
  wchar_t* pszPattern = DLLRES_pszLoadString(pstModule, n);
  if (pszPattern == nullptr) return false;
  wchar_t* p = nullptr;
  const unsigned int nLongueur = nFormate(pszPattern, &p, args);
  std::free(pszPattern);
  if (nLongueur == 0) return false;
  return bStocke(p, nLongueur, pclOut);
}

template <class S>
unsigned int dwFormatVers(const wchar_t* pszPattern, S* pclOut, va_list args) {
  wchar_t* p = nullptr;
  const unsigned int n = nFormate(pszPattern, &p, args);
  if (n == 0) return 0;
  bStocke(p, n, pclOut);
  return n;
}

}  // namespace

// ---- loading -------------------------------------------------------------

wchar_t* DLLRES_pszLoadString(const _stMyModuleInfo* pstModule, unsigned int n) {
  // DLLRES_nLoadString tries the same sources in the same order; the two must stay alike or a
  // message would differ with the way it is asked for. Callers release the result with std::free,
  // so each source has to return memory from the malloc family.
  if (wchar_t* p = pszDepuisFichierVJM(n)) return p;
  if (const PFN_LoadStringVJM pfn = gpfnLoadStringVJM.load(std::memory_order_acquire)) {
    if (wchar_t* p = pszDepuisVJM(pfn, n)) return p;
  }
  if (const PFN_CommandeComposanteRes pfn = pfnModulePlusCourant()) {
    if (wchar_t* p = pszDepuisPlus(pfn, n)) return p;
  }
  STRessourceModule st;
  if (!bCherche(pstModule, n, st)) return nullptr;
  // An undecodable record is a failure, not an empty text.
  return CDataCompressor::s_pszDeCompress(st);
}

bool DLLRES_bLoadString(const _stMyModuleInfo* pstModule, unsigned int n, CXYString<wchar_t>* pclOut) {
  return bLoadStringVers(pstModule, n, pclOut);
}

bool DLLRES_bLoadString(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut) {
  return bLoadStringVers(pstModule, n, pclOut);
}

int DLLRES_nLoadString(const _stMyModuleInfo* pstModule, unsigned int n, wchar_t* pszBuffer, int nCapacite) {
  // A capacity of at least 1 is what makes nCapacite - 1 below a valid count and leaves room for
  // the terminator.
  if (pszBuffer == nullptr || nCapacite < 1) return 0;
  if (const int nLongueur = nDepuisFichierVJM(n, pszBuffer, nCapacite); nLongueur > 0) return nLongueur;
  if (const PFN_LoadStringVJM pfn = gpfnLoadStringVJM.load(std::memory_order_acquire)) {
    // The callback writes a terminator after as many characters as it is
    // allowed: it is allowed one less than the buffer holds.
    const int nLongueur = pfn(n, pszBuffer, nCapacite - 1);
    if (nLongueur > 0) return nLongueur;
  }
  if (const PFN_CommandeComposanteRes pfn = pfnModulePlusCourant()) {
    if (const int nLongueur = nChargePlus(pfn, n, pszBuffer, nCapacite); nLongueur > 0) return nLongueur;
  }
  STRessourceModule st;
  if (!bCherche(pstModule, n, st)) return 0;
  // Goes in as the capacity and comes back as the length of the text.
  int nNombre = nCapacite;
  switch (CDataCompressor::s_nDeCompress(pszBuffer, &nNombre, st)) {
    case CDataCompressor::kDC_OK:
      return nNombre;
    case CDataCompressor::kDC_TROP_PETIT:
      // A text too long for the buffer counts as a success with the cut length. The message file
      // reports nCapacite for the same case, so for a buffer of 10 characters either 9 or 10 may
      // stand for a cut text.
      return nCapacite - 1;
    default:
      // The failed decoding may have left part of a text, so the buffer is emptied to agree with
      // the length 0.
      pszBuffer[0] = L'\0';
      return 0;
  }
}

bool VJM_bLoadString(unsigned int n, CXYString<wchar_t>* pclOut) { return bVJMVers(n, pclOut); }

bool VJM_bLoadString(unsigned int n, CTString* pclOut) { return bVJMVers(n, pclOut); }

// The capacity goes to the callback as given, without the reduction made in DLLRES_nLoadString, so
// here it counts the characters without their terminator.
int VJM_nLoadString(unsigned int n, wchar_t* pszBuffer, int nCapacite) {
  const PFN_LoadStringVJM pfn = gpfnLoadStringVJM.load(std::memory_order_acquire);
  return pfn != nullptr ? pfn(n, pszBuffer, nCapacite) : 0;
}

// ---- formatting ------------------------------------------------------------

bool DLLRES_bFormatMessageList(const _stMyModuleInfo* pstModule, unsigned int n, CXYString<wchar_t>* pclOut,
                               va_list args) {
  return bFormatVers(pstModule, n, pclOut, args);
}

bool DLLRES_bFormatMessageList(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut, va_list args) {
  return bFormatVers(pstModule, n, pclOut, args);
}

bool DLLRES_bFormatMessage(const _stMyModuleInfo* pstModule, unsigned int n, CXYString<wchar_t>* pclOut, ...) {
  va_list args;
  va_start(args, pclOut);
  const bool b = bFormatVers(pstModule, n, pclOut, args);
  va_end(args);
  return b;
}

bool DLLRES_bFormatMessage(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut, ...) {
  va_list args;
  va_start(args, pclOut);
  const bool b = bFormatVers(pstModule, n, pclOut, args);
  va_end(args);
  return b;
}

int DLLRES_nFormatMessageList(const _stMyModuleInfo* pstModule, unsigned int n, wchar_t** ppsz, va_list args) {
  if (ppsz == nullptr) return 0;
  *ppsz = nullptr;
  wchar_t* pszPattern = DLLRES_pszLoadString(pstModule, n);
  if (pszPattern == nullptr) return 0;
  // nFormate sets *ppsz to the new text or leaves it null, so the caller may pass it to std::free
  // after any result.
  const unsigned int nLongueur = nFormate(pszPattern, ppsz, args);
  std::free(pszPattern);
  return static_cast<int>(nLongueur);
}

int DLLRES_nFormatMessage(const _stMyModuleInfo* pstModule, unsigned int n, wchar_t** ppsz, ...) {
  va_list args;
  va_start(args, ppsz);
  const int nLongueur = DLLRES_nFormatMessageList(pstModule, n, ppsz, args);
  va_end(args);
  return nLongueur;
}

unsigned int DLLRES_dwFormatMessage(const wchar_t* pszPattern, CXYString<wchar_t>* pclOut, va_list args) {
  return dwFormatVers(pszPattern, pclOut, args);
}

unsigned int DLLRES_dwFormatMessage(const wchar_t* pszPattern, CTString* pclOut, va_list args) {
  return dwFormatVers(pszPattern, pclOut, args);
}

unsigned int DLLRES_dwFormatMessage(const wchar_t* pszPattern, wchar_t** ppsz, va_list args) {
  if (ppsz == nullptr) return 0;
  return nFormate(pszPattern, ppsz, args);
}

// Works out how many arguments a pattern would read, so that a pattern asking for too many is
// never formatted. "%s: %*d" reads 3, since the star takes one of its own; "%3$s" needs 3 although
// it holds one conversion; "%%" reads none.
int DLLRES_nArgumentsLus(const wchar_t* pszPattern) {
  if (pszPattern == nullptr) return 0;
  int nSuite = 0;     // arguments read in order
  int nNumerote = 0;  // the highest numbered argument
  for (const wchar_t* p = pszPattern; *p != L'\0'; ++p) {
    if (*p != L'%') continue;
    ++p;
    if (*p == L'%') continue;
    int nNombre = 0;
    bool bConversion = true;
    for (; *p != L'\0'; ++p) {
      if (*p >= L'0' && *p <= L'9') {
        nNombre = nNombre * 10 + (*p - L'0');
        // The cap keeps a long run of digits from overflowing the int. Width and precision digits
        // also pass here ("%5.2f" makes 52) without effect, since the number is used only when a $
        // follows.
        if (nNombre > 100000) nNombre = 100000;
      } else if (*p == L'$') {
        if (nNombre > nNumerote) nNumerote = nNombre;
        nNombre = 0;
        bConversion = false;  // the conversion's own argument is the numbered one
      } else if (*p == L'*') {
        ++nSuite;
        nNombre = 0;
      } else if (std::wcschr(L"-+ #.'hlLqjztIw", *p) == nullptr) {
        break;  // the conversion's letter
      }
    }
    if (*p == L'\0') break;  // an unfinished conversion reads nothing: the pattern is refused
    if (bConversion) ++nSuite;
  }
  // The larger of the two, because a numbered argument can only be reached when all those before
  // it are there as well.
  return nSuite > nNumerote ? nSuite : nNumerote;
}

unsigned int DLLRES_dwFormatMessageCompte(const wchar_t* pszPattern, wchar_t** ppsz, int nArguments, va_list args) {
  if (ppsz == nullptr) return 0;
  *ppsz = nullptr;
  if (pszPattern == nullptr) return 0;
  // A negative nArguments means the count is not known and turns the check off. Otherwise a
  // pattern that reads fewer arguments than given is accepted and the extra ones are ignored.
  if (nArguments < 0 || DLLRES_nArgumentsLus(pszPattern) <= nArguments) return nFormate(pszPattern, ppsz, args);
  // Too few arguments: the pattern as it stands.
  wchar_t* p = nullptr;
  const unsigned int n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING, pszPattern, 0, 0,
                                        reinterpret_cast<wchar_t*>(&p), 0, nullptr);
  if (n == 0) {
    std::free(p);
    return 0;
  }
  *ppsz = p;
  return n;
}

// Finds one form of a text whose forms are joined by a separator. With two forms, 0 gives what
// precedes the separator, 1 what follows it, and 2 returns false. The start points into pszTexte
// and the form is not terminated, so the length must be used with it and the text kept alive. The
// outputs are written only on success.
bool DLLRES_bExtraitForme(const wchar_t* pszTexte, int nForme, const wchar_t** ppszDebut, int* pnLongueur) {
  if (pszTexte == nullptr || nForme < 0) return false;
  constexpr std::size_t nSep = sizeof(kSEPARATEUR_SINGULIER_PLURIEL) / sizeof(wchar_t) - 1;
  const wchar_t* p = pszTexte;
  for (int i = 0; i < nForme; ++i) {
    const wchar_t* q = std::wcsstr(p, kSEPARATEUR_SINGULIER_PLURIEL);
    if (q == nullptr) return false;
    p = q + nSep;
  }
  const wchar_t* pFin = std::wcsstr(p, kSEPARATEUR_SINGULIER_PLURIEL);
  if (ppszDebut != nullptr) *ppszDebut = p;
  if (pnLongueur != nullptr) *pnLongueur = static_cast<int>(pFin != nullptr ? pFin - p : std::wcslen(p));
  return true;
}

bool DLLRES_bFormatMessageSingulierPlurielList(const _stMyModuleInfo* pstModule, signed char nForme, unsigned int n,
                                               CTString* pclOut, va_list args) {
  wchar_t* pszTexte = DLLRES_pszLoadString(pstModule, n);
  if (pszTexte == nullptr) return false;
  const wchar_t* pszDebut = nullptr;
  int nLongueur = 0;
  bool bOk = false;
  // The form is cut out before formatting, not after: the other forms must not consume arguments,
  // and an argument that happens to contain the separator must not be taken for a boundary. The
  // copy gives the form the terminator it lacks.
  if (DLLRES_bExtraitForme(pszTexte, nForme, &pszDebut, &nLongueur)) {
    wchar_t* pszForme = pszCopie(pszDebut, static_cast<std::size_t>(nLongueur));
    if (pszForme != nullptr) {
      wchar_t* p = nullptr;
      const unsigned int nFormate_ = nFormate(pszForme, &p, args);
      std::free(pszForme);
      if (nFormate_ != 0) bOk = bStocke(p, nFormate_, pclOut);
    }
  }
  std::free(pszTexte);
  return bOk;
}

bool DLLRES_bFormatMessageSingulierPluriel(const _stMyModuleInfo* pstModule, int nForme, unsigned int n,
                                           CTString* pclOut, ...) {
  // Checked before the narrowing to signed char, which would turn 256 into 0 and silently choose
  // the first form. Values from -128 to -1 pass here and are refused by DLLRES_bExtraitForme.
  if (nForme < -128 || nForme > 127) return false;
  va_list args;
  va_start(args, pclOut);
  const bool b =
      DLLRES_bFormatMessageSingulierPlurielList(pstModule, static_cast<signed char>(nForme), n, pclOut, args);
  va_end(args);
  return b;
}

// ---- records, commands, other libraries -----------------------------------

int DLLRES_nGetUtilisation(const _stMyModuleInfo* pstModule, unsigned int n) {
  // When there is a current plus module its answer is final: the module's own block is not
  // consulted even if the plus module does not know the number. Otherwise -1 means that the block
  // has no such record.
  if (const PFN_CommandeComposanteRes pfn = pfnModulePlusCourant()) {
    return static_cast<int>(nAppellePlus(pfn, kCOMMANDE_UTILISATION, static_cast<long>(n)));
  }
  STRessourceModule st;
  if (!bCherche(pstModule, n, st)) return -1;
  return st.nUtilisation;
}

void* DLLRES_pLoadResource(const _stMyModuleInfo* pstModule, HINSTANCE__* hLibrary, unsigned int n,
                           const wchar_t* pszNom, unsigned int* pnTaille) {
  if (hLibrary == nullptr) return nullptr;
  // The handle is used as one from dlopen, and the function is found by its unmangled name, so the
  // other library has to export it with C linkage. A library without it gives null.
  void* pSymbole = dlsym(static_cast<void*>(hLibrary), "DLLRES_pLoadResourceModule");
  if (pSymbole == nullptr) return nullptr;
  const auto pfn = reinterpret_cast<PFN_pLoadResourceModule>(pSymbole);
  return pfn(pstModule, n, pszNom, pnTaille);
}

void* DLLRES_pLoadResourceModule(const _stMyModuleInfo*, unsigned int, const wchar_t*, unsigned int*) {
  return nullptr;
}

// The entry other libraries call by name, this side of what nAppellePlus does. The parameter is a
// pointer, a function or a number depending on the command. An unknown command returns 0, which
// callers read as no text.
long CommandeComposante(long nCommande, long nParametre) {
  switch (nCommande) {
    case kCOMMANDE_FICHIER_VJM:
      DLLRES_SetFichierVJM(reinterpret_cast<const wchar_t*>(nParametre));
      return 1;
    case kCOMMANDE_ENREGISTRE_VJM:
      gpfnLoadStringVJM.store(reinterpret_cast<PFN_LoadStringVJM>(nParametre), std::memory_order_release);
      return 1;
    case kCOMMANDE_CHARGE_TEXTE: {
      auto* pst = reinterpret_cast<STCommandeRessource*>(nParametre);
      if (pst == nullptr) return 0;
      // The capacity arrives unsigned and is passed on as an int. Without the clamp 0xFFFFFFFF
      // would become -1 and be refused as too small.
      const u32 nCapacite = pst->dwCapacite > 0x7FFFFFFF ? 0x7FFFFFFF : pst->dwCapacite;
      pst->nResultat = DLLRES_nLoadString(CModuleCourant::pstGetModuleInfo(), pst->dwNumero, pst->pszBuffer,
                                          static_cast<int>(nCapacite));
      return pst->nResultat;
    }
    case kCOMMANDE_UTILISATION:
      return DLLRES_nGetUtilisation(CModuleCourant::pstGetModuleInfo(), static_cast<unsigned int>(nParametre));
    default:
      return 0;
  }
}

bool DLLRES_bForceInitRessource(long (*pfnCommande)(long, long)) {
  if (pfnCommande == nullptr) return false;
  STCommandeRessource st{};
  st.dwTaille = sizeof(STCommandeRessource);
  // The request is all zero apart from its size, so CommandeComposante as written here returns 0
  // for it before looking at any source. The answer is ignored: true says only that the command
  // was called.
  pfnCommande(kCOMMANDE_CHARGE_TEXTE, reinterpret_cast<long>(&st));
  return true;
}

// Nothing has to be prepared, as the shared states are built on first use and the message file is
// opened by the first lookup.
bool DLLRES_bInit(HINSTANCE__*, signed char) { return true; }

void DLLRES_Term() {
  {
    // The inner block releases the file's lock before the plus module's is taken. The two are
    // never held together here, so no lock order has to be respected.
    STFichierVJM& st = stFichierVJM();
    std::lock_guard<std::mutex> cl(st.clVerrou);
    st.pclFichier.reset();
    st.sChemin.clear();
  }
  STModulePlus& st = stModulePlus();
  std::lock_guard<std::mutex> cl(st.clVerrou);
  st.hModule = nullptr;
  st.pfnModule = nullptr;
  st.pfnCourant = nullptr;
}

bool DLLRES_bUtiliseDLLRes() { return false; }

HINSTANCE__* ghGetRessourceHandle() { return nullptr; }

void DLLRES_SetFichierVJM(const wchar_t* pszFichier) {
  STFichierVJM& st = stFichierVJM();
  std::lock_guard<std::mutex> cl(st.clVerrou);
  // The old reader is closed under the lock, so no other thread can be reading through it. Only
  // the path is stored: a file that does not open shows up later, as a lookup that moves on to the
  // next source. Null or an empty path leaves the library without a message file.
  st.pclFichier.reset();
  st.sChemin.clear();
  if (pszFichier != nullptr && pszFichier[0] != L'\0') st.sChemin = pszFichier;
}

std::wstring DLLRES_sGetFichierVJM() {
  STFichierVJM& st = stFichierVJM();
  std::lock_guard<std::mutex> cl(st.clVerrou);
  return st.sChemin;
}

// ---- The plus module -------------------------------------------------------

void DLLRES_SetModulePlus(HINSTANCE__* hModule, signed char bForce) {
  STModulePlus& st = stModulePlus();
  if (hModule == nullptr) {
    std::lock_guard<std::mutex> cl(st.clVerrou);
    // Only the current entry is cleared. The handle and its entry are kept, so that setting the
    // same module again restores it without another symbol search.
    st.pfnCourant = nullptr;
    return;
  }
  {
    std::lock_guard<std::mutex> cl(st.clVerrou);
    // A remembered module is reused even when its entry was null. bForce repeats the search, which
    // matters if a module was unloaded and another was given the same handle value.
    if (hModule == st.hModule && !bForce) {
      st.pfnCourant = st.pfnModule;
      return;
    }
  }
  // The symbol is searched for outside the lock, so lookups on other threads are not held up by
  // the loader. A module without the entry is still remembered, with null, and lookups then skip
  // the plus module.
  auto pfn = reinterpret_cast<PFN_CommandeComposanteRes>(dlsym(static_cast<void*>(hModule), "CommandeComposante"));
  std::lock_guard<std::mutex> cl(st.clVerrou);
  st.hModule = hModule;
  st.pfnModule = pfn;
  st.pfnCourant = pfn;
}

void DLLRES_SetCommandePlus(PFN_CommandeComposanteRes pfn) {
  STModulePlus& st = stModulePlus();
  std::lock_guard<std::mutex> cl(st.clVerrou);
  // No handle belongs to an entry given directly. Clearing it makes the next DLLRES_SetModulePlus
  // search for its symbol instead of taking this entry for that module's.
  st.hModule = nullptr;
  st.pfnModule = pfn;
  st.pfnCourant = pfn;
}

// The three functions from here on ask the plus module alone and never fall back on the other
// sources. Called while this thread is already inside a plus module, they find nothing.
int DLLRES_nLoadStringPlus(unsigned int n, wchar_t* pszBuffer, int nCapacite) {
  const PFN_CommandeComposanteRes pfn = pfnModulePlusCourant();
  return pfn != nullptr ? nChargePlus(pfn, n, pszBuffer, nCapacite) : 0;
}

bool DLLRES_bLoadStringPlus(unsigned int n, CTString* pclOut) {
  const PFN_CommandeComposanteRes pfn = pfnModulePlusCourant();
  if (pfn == nullptr) return false;
  wchar_t* p = pszDepuisPlus(pfn, n);
  if (p == nullptr) return false;
  return bStocke(p, static_cast<unsigned int>(std::wcslen(p)), pclOut);
}

bool DLLRES_bLoadStringPlus(unsigned int n, CXYString<wchar_t>* pclOut) {
  const PFN_CommandeComposanteRes pfn = pfnModulePlusCourant();
  if (pfn == nullptr) return false;
  wchar_t* p = pszDepuisPlus(pfn, n);
  if (p == nullptr) return false;
  return bStocke(p, static_cast<unsigned int>(std::wcslen(p)), pclOut);
}

}  // namespace vj
