/*
 * Walks a tree without recursive calls, on a linked stack of levels whose top is m_pNiveau.
 * xbGetFirst pushes the starting directory and xbGetNext resumes from the top level, both through
 * __xbAvance. Each level has one search state, used first for the entries matching the mask and
 * then, in a recursive walk, for the subdirectories. Search failures are recognised by the level
 * of a CXError and thrown by __xVerifie.
 */
#include "util/files/CParseDir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "util/errors/CXError.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/UserErrors.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/CheminsInternes.h"
#include "util/files/ErreurFichier.h"
#include "util/platform/XMalloc.h"

namespace vj {

namespace {

constexpr unsigned kIEPremier = 46;
// The second number of the error reference tells which search call failed: the first find, the
// close or the next find.
constexpr unsigned kIERecherche = 1;
constexpr unsigned kIEFermeture = 2;
constexpr unsigned kIESuivant = 3;

[[noreturn]] void __xTropLong() {
  CXError cl(fichiers::pstModule());
  fichiers::RemplitErreur(cl, ENAMETOOLONG, 0);
  cl.AddDebugMessageNoFormat(L"##(CParseDir)-Nom de plus de 260 caracteres##");
  fichiers::xLance(cl);
}

}  // namespace

CParseDir::~CParseDir() {
  while (m_pNiveau != nullptr) {
    _stPARSELEVEL* p = m_pNiveau;
    m_pNiveau = p->pParent;
    // No error object is passed, so a failing close is ignored; xClose would throw, which a
    // destructor must not do.
    CDiskFileRecherche::bFindClose(&p->stRecherche, nullptr);
    delete p;
  }
  std::free(m_pszMasque);
}

void CParseDir::__xVerifie(CXError& cl, unsigned nSecond) const {
  // The error level is tested rather than the search's answer, because false is also the normal
  // end of a listing.
  if (cl.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) return;
  const wchar_t* pszCourt = CModuleCourant::pszGetNomCourt();
  cl.AddDebugMessagePrintf(kFORMAT_REFERENCE_IE, pszCourt, kIEPremier, nSecond, pszCourt,
                           CModuleCourant::pszGetVersion());
  fichiers::xLance(cl);
}

void CParseDir::__xPousse(const wchar_t* pszRepertoire) {
  if (std::wcslen(pszRepertoire) > static_cast<std::size_t>(CDiskFileChemins::kLongueurCheminMax)) __xTropLong();
  _stPARSELEVEL* p = new _stPARSELEVEL;
  // A zeroed search state lets the level be closed even if its search never started, for example
  // when the pattern is too long.
  std::memset(p, 0, sizeof(*p));
  std::wcscpy(p->szRepertoire, pszRepertoire);
  p->pParent = m_pNiveau;
  m_pNiveau = p;
}

void CParseDir::__xDepile() {
  _stPARSELEVEL* p = m_pNiveau;
  m_pNiveau = p->pParent;
  CXError cl(fichiers::pstModule());
  CDiskFileRecherche::bFindClose(&p->stRecherche, &cl);
  // The level is unlinked and deleted before the error is checked, so a throw neither leaks it nor
  // leaves it on the stack. Levels below it remain for a later xClose or the destructor.
  delete p;
  __xVerifie(cl, kIEFermeture);
}

void CParseDir::xClose() {
  while (m_pNiveau != nullptr) __xDepile();
}

void CParseDir::__xResultat(const _stPARSELEVEL& st, wchar_t* out, unsigned outSize) const {
  const std::size_t nRep = std::wcslen(st.szRepertoire);
  const std::size_t nNom = std::wcslen(st.stRecherche.szNom);
  // The terminator needs a place too: "/a/" and "b.txt" make 8 characters and require an outSize
  // of 9. After this throw the search already stands on the refused entry, so xbGetNext goes on to
  // the one after it.
  if (out == nullptr || nRep + nNom >= outSize) __xTropLong();  // never a cut name
  std::wmemcpy(out, st.szRepertoire, nRep);
  std::wmemcpy(out + nRep, st.stRecherche.szNom, nNom + 1);
}

bool CParseDir::xbGetFirst(const wchar_t* dir, const wchar_t* mask, signed char recursive, wchar_t* out,
                           unsigned outSize, signed char withDirectories) {
  if (out != nullptr && outSize > 0) out[0] = L'\0';
  xClose();
  const std::wstring sMasque = chemins::sAvecSlashes(mask);
  wchar_t* pszMasque = static_cast<wchar_t*>(XXMALLOC_pNew_((sMasque.size() + 1) * sizeof(wchar_t)));
  std::wmemcpy(pszMasque, sMasque.c_str(), sMasque.size() + 1);
  std::free(m_pszMasque);
  // The new mask is complete before the old one is freed, so a failed allocation leaves the member
  // valid.
  m_pszMasque = pszMasque;
  m_bRecursif = recursive ? 1 : 0;
  m_bAvecRepertoires = withDirectories ? 1 : 0;
  std::wstring sRepertoire = chemins::sAvecSlashes(dir);
  // Entry names are joined directly to the directory, so it must end with a slash.
  if (sRepertoire.empty() || sRepertoire.back() != L'/') sRepertoire.push_back(L'/');
  __xPousse(sRepertoire.c_str());
  return __xbAvance(out, outSize, true);
}

bool CParseDir::xbGetNext(wchar_t* out, unsigned outSize) {
  if (out != nullptr && outSize > 0) out[0] = L'\0';
  return __xbAvance(out, outSize, false);
}

// bDebutNiveau says that the top level was just pushed and has no search yet. For "/a/" and
// "*.txt", the walk gives /a/x.txt, pushes "/a/b/", gives /a/b/y.txt, then pops back to "/a/" and
// looks for its next subdirectory.
bool CParseDir::__xbAvance(wchar_t* out, unsigned outSize, bool bDebutNiveau) {
  while (m_pNiveau != nullptr) {
    _stPARSELEVEL& st = *m_pNiveau;
    bool bDebutSous = false;
    if (bDebutNiveau || st.bDescente == 0) {
      CXError cl(fichiers::pstModule());
      bool bTrouve;
      if (bDebutNiveau) {
        const std::wstring sMotif = std::wstring(st.szRepertoire) + m_pszMasque;
        if (sMotif.size() > static_cast<std::size_t>(CDiskFileChemins::kLongueurCheminMax)) __xTropLong();
        st.bDescente = 0;
        bTrouve = CDiskFileRecherche::bFindFirst(sMotif.c_str(), &st.stRecherche, 0,
                                                 m_bAvecRepertoires ? 0 : CDiskFileNoms::kAttributRepertoire, &cl);
        __xVerifie(cl, kIERecherche);
      } else {
        bTrouve = CDiskFileRecherche::bFindNext(&st.stRecherche, &cl);
        __xVerifie(cl, kIESuivant);
      }
      bDebutNiveau = false;
      if (bTrouve) {
        __xResultat(st, out, outSize);
        return true;
      }
      // From here on the level's search state serves the subdirectories, so a return from a child
      // continues that search and not the matches.
      st.bDescente = 1;
      bDebutSous = true;
    }
    bool bEntre = false;
    while (m_bRecursif) {
      CXError cl(fichiers::pstModule());
      bool bTrouve;
      if (bDebutSous) {
        // The pattern is "*" and not the mask, so that directories whose names do not match are
        // still entered.
        const std::wstring sMotif = std::wstring(st.szRepertoire) + L"*";
        bTrouve = CDiskFileRecherche::bFindFirst(sMotif.c_str(), &st.stRecherche, CDiskFileNoms::kAttributRepertoire,
                                                 0, &cl);
        __xVerifie(cl, kIERecherche);
        bDebutSous = false;
      } else {
        bTrouve = CDiskFileRecherche::bFindNext(&st.stRecherche, &cl);
        __xVerifie(cl, kIESuivant);
      }
      if (!bTrouve) break;
      const std::wstring sSous = std::wstring(st.szRepertoire) + st.stRecherche.szNom;
      struct stat stLien {};
      // lstat examines the link itself, not its target; following links could make the walk loop
      // forever.
      if (CDiskFileNoms::Unix_lstat(sSous.c_str(), &stLien) == 0 && S_ISLNK(stLien.st_mode)) continue;
      // This changes m_pNiveau while `st` still refers to the parent, whose search stays open
      // until the child is finished.
      __xPousse((sSous + L"/").c_str());
      bEntre = true;
      break;
    }
    if (bEntre) {
      bDebutNiveau = true;
      continue;
    }
    // `st` is destroyed here and must not be used afterwards; the loop takes up the parent, or
    // ends when there is none.
    __xDepile();
  }
  return false;
}

}  // namespace vj
