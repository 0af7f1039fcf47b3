// The element search of an execution context: the library files (opened by
// name, then from module resources), element files on disk, the component
// sets and the global component manager, the project description, and the
// loading of a found element's code into the context's code block.
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <string>

#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFile.h"
#include "util/files/CEltProjetFile.h"
#include "util/files/CVJFile.h"
#include "util/files/CXFile.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringMap.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/IGestionComposantGlobal.h"
#include "vm/context/RechercheElement.h"
#include "vm/library/FormatVJL.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/project/CInfoElementEnsemble.h"
#include "vm/project/CInfoEnsemble.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CContexteLangageExterne.h"
#include "vm/startup/CMainVM.h"

namespace vj {

// Searches for an element by logical name, physical name and kind, and fills the caller's
// STRechercheInterne with its data, its source and its loaded code. Results are 0 for found, 1 for
// not found here and 2 for a failure; __eGetExec tries its sources in turn and goes on only after
// a 1. Library hits pass through eGetElementVJL and element files through __eGetExecFichier, and
// each remembers the loaded element, on the index entry or in m_tabCacheFichier. Methods that try
// other names swap the pointers in the request under CNomsRecherche. The project description
// lookup adds results 3 and 4.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u32 kSTOCKAGE_FICHIER_COMPLET = 5;  // an entry holding a whole element file
constexpr u32 kTYPE_TOUTE_FENETRE = 0x20001;
constexpr u32 kTYPE_TOUT = 0x1001;
constexpr u8 kPARTIE_EXECUTION = 1;

// The names of a search, put back when the scope ends.
class CNomsRecherche {
 public:
  // Saves the pointers and not the text. A method can then point the request at its own local
  // strings and return from anywhere, and the caller gets its names back.
  explicit CNomsRecherche(STRechercheInterne* pst)
      : m_pst(pst), m_pszLogique(pst->pszNomLogique), m_pszPhysique(pst->pszNomPhysique),
        m_pszFichier(pst->pszNomFichierPhysique) {}
  ~CNomsRecherche() {
    m_pst->pszNomLogique = m_pszLogique;
    m_pst->pszNomPhysique = m_pszPhysique;
    m_pst->pszNomFichierPhysique = m_pszFichier;
  }
  CNomsRecherche(const CNomsRecherche&) = delete;
  CNomsRecherche& operator=(const CNomsRecherche&) = delete;

 private:
  STRechercheInterne* m_pst;
  const wchar_t* m_pszLogique;
  const wchar_t* m_pszPhysique;
  const wchar_t* m_pszFichier;
};

void CopieNomTrouve(STRechercheInterne* pst, const wchar_t* psz) {
  if (pst->pszNomTrouve == nullptr) return;
  std::wcsncpy(pst->pszNomTrouve, psz != nullptr ? psz : L"", STRechercheInterne::kTAILLE_NOM_TROUVE - 1);
  // wcsncpy writes no terminator when the source fills the space it is given, so the last cell is
  // set by hand; longer names are cut.
  pst->pszNomTrouve[STRechercheInterne::kTAILLE_NOM_TROUVE - 1] = L'\0';
}

// The name with its extension (after the last "." of its file name part)
// replaced by another; false when the result is too long.
bool bChangeExtension(const wchar_t* pszNom, const wchar_t* pszExtension, CTString& sSortie) {
  // The point is looked for in the file name part alone: with ".vcw", "dir.v2/abc" becomes
  // "dir.v2/abc.vcw" and not "dir.vcw", while "dir.v2/a.b" becomes "dir.v2/a.vcw".
  const wchar_t* pszFichier = CDiskFile::pszGetPtrToFileName(pszNom);
  const wchar_t* pszPoint = std::wcsrchr(pszFichier, L'.');
  const std::size_t n = pszPoint != nullptr ? static_cast<std::size_t>(pszPoint - pszNom) : std::wcslen(pszNom);
  std::wstring s(pszNom, n);
  s += pszExtension;
  // The length must stay below the size of the path buffers, which leaves room for the terminator.
  if (s.size() >= static_cast<std::size_t>(STInfoElementExecution::kTAILLE_CHEMIN)) return false;
  sSortie = s.c_str();
  return true;
}

bool bModeTest() { return gpclMainVM != nullptr && (gpclMainVM->m_nModeLancement & 0x10) != 0; }
u32 dwModeLancement() { return gpclMainVM != nullptr ? gpclMainVM->m_nModeLancement : 0; }

bool bRelatifPoint(const wchar_t* psz) { return std::wcsncmp(psz, L"./", 2) == 0 || std::wcsncmp(psz, L"../", 3) == 0; }

// A name placed under a base directory: "./" and "../" names resolved
// against it, others appended with a "/" between; false when it cannot be.
bool bPlaceSous(const wchar_t* pszBase, const wchar_t* pszNom, CTString& sSortie) {
  // An empty base is refused, because the code below would turn "abc" into "/abc", a path from the
  // root.
  if (pszBase == nullptr || pszBase[0] == L'\0') return false;
  std::wstring s;
  if (bRelatifPoint(pszNom)) {
    wchar_t sz[CDiskFile::kTailleChemin] = {};
    if (!CDiskFile::bRelativeToFullPath(sz, pszNom, pszBase, 2)) return false;
    s = sz;
  } else {
    s = pszBase;
    if (pszNom[0] != L'/' && (s.empty() || s.back() != L'/')) s += L'/';
    // Exactly one "/" joins the two parts: "/app" with "x", "/app" with "/x" and "/app/" with "/x"
    // all give "/app/x".
    s += pszNom[0] == L'/' && !s.empty() && s.back() == L'/' ? pszNom + 1 : pszNom;
  }
  if (s.size() >= static_cast<std::size_t>(STInfoElementExecution::kTAILLE_CHEMIN)) return false;
  sSortie = s.c_str();
  return true;
}

}  // namespace

// A kind without code gives an empty string and not null; __eInitialiseBlocCodePartie reads the
// first character without a null test and relies on this.
const wchar_t* _s_pszGetExtensionCode(u32 nType) {
  switch (nType) {
    case 1: case 23: case 257: case 4097: case 0x10001:
      return L".vcp";
    case 2: case 8: case 18: case 20: case 258: case 259: case 260: case 261:
      return L".vcw";
    case 3: case 21:
      return L".vce";
    case 4:
      return L".vcc";
    case 7:
      return L".vcg";
    case 17:
      return L".vcq";
    case 0x10002: case 0x10006:
      return L".vch";
    case 0x10005: case 0x10007:
      return L".vct";
    default:
      return L"";
  }
}

// ---------------------------------------------------------------------------
// The whole search

int CContexteExecution::__eGetExecExtension(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, bool bInterne,
                                            CXError* pclErreur) {
  // Repeats a library search with the extension that belongs to the kind. Without a physical name,
  // or for a kind that has no extension, there is nothing to retry and the answer is not found.
  if (pst->pszNomPhysique == nullptr) return 1;
  const wchar_t* pszExtension = CVJFile::s_pszGetExtensionObjet(pst->nType);
  if (pszExtension == nullptr || pszExtension[0] == L'\0') return 1;
  CTString sNom;
  if (!bChangeExtension(pst->pszNomPhysique, pszExtension, sNom)) return 1;
  // Declared after sNom, so it is destroyed first: the request no longer points into sNom when
  // that string goes.
  CNomsRecherche clNoms(pst);
  pst->pszNomPhysique = sNom.pszGet();
  // Both physical names change together, since the index lookup in eGetElementVJL receives the two
  // of them.
  pst->pszNomFichierPhysique = CDiskFile::pszGetPtrToFileName(sNom.pszGet());
  return bInterne ? __eGetExecVJLInterne(pst, pclEnsemble, pclErreur) : __eGetExecVJLClient(pst, pclEnsemble, pclErreur);
}

// The order of the steps is the precedence: libraries opened by name, element files on disk,
// component sets, the global manager, and libraries from resources last. An element present in
// several of them is taken from the first.
int CContexteExecution::__eGetExec(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, CXError* pclErreur) {
  const u32 F = pst->nFlags;
  const bool bListe = nGetNbVJL() > 0;
  int e = 1;
  if ((F & STRechercheInterne::kRESSOURCE_SEULE) == 0) {
    // 2. Libraries opened by name (and the direct searches asked first).
    if ((F & STRechercheInterne::kSANS_CLIENT) == 0 && bListe) {
      const u32 nMode = dwModeLancement();
      if (pst->pszNomLogique == nullptr) {
        // The launch mode can put the disk ahead of the libraries. Without a logical name it takes
        // 0x40; with one it takes 0x10 without 0x40. In mode 0x50 a search by logical name
        // therefore starts with the libraries.
        if ((nMode & 0x40) != 0 && (F & STRechercheInterne::kSANS_DIRECT) == 0) {
          e = __eGetExecDirectPhysique(pst, pclEnsemble, pclErreur);
          if (e != 1) return e;
        }
      } else if ((nMode & 0x10) != 0 && (nMode & 0x40) == 0 && pst->pclRestriction == nullptr) {
        e = __eGetExecDirectLogique(pst, pclEnsemble, pclErreur);
        if (e != 1) return e;
      }
      e = __eGetExecVJLClient(pst, pclEnsemble, pclErreur);
      if (e != 1) return e;
      e = __eGetExecExtension(pst, pclEnsemble, false, pclErreur);
      if (e != 1) return e;
    }
    // 3. Element files on disk.
    if ((F & STRechercheInterne::kSANS_DIRECT) == 0 && pst->pclRestriction == nullptr) {
      // A search restricted to one library does not get here, nor to the components below, as
      // neither could honour the restriction.
      e = __eGetExecDirect(pst, pclEnsemble, pclErreur);
      if (e != 1) return e;
    }
    // 4. The component sets, then the global component manager.
    if ((F & STRechercheInterne::kCOMPOSANTS) != 0 && pst->pclRestriction == nullptr) {
      for (int i = 0; i < nGetNbEnsemblePropre(); ++i) {
        CEnsembleBase* p = pclGetEnsemblePropre(i);
        // A set that runs in this context would search the same libraries and files again, and one
        // without a context has none of its own to search.
        if (p->pclGetContexte() == this || p->pclGetContexte() == nullptr) continue;
        e = p->eGetExecEnsemble(pst, 0, 0, pclErreur);
        if (e != 1) return e;
      }
      if (pst->piGestionComposantGlobal != nullptr) {
        e = pst->piGestionComposantGlobal->veGetExecComposantGlobal(pst, 0, 0, pclErreur);
        if (e != 1) return e;
      }
    }
  }
  // 5. Libraries opened from module resources.
  if ((F & STRechercheInterne::kSANS_RESSOURCE) == 0) {
    e = __eGetExecVJLInterne(pst, pclEnsemble, pclErreur);
    if (e != 1) return e;
    // The retry with another extension follows the same two conditions as for the libraries opened
    // by name; otherwise the search ends with not found.
    if ((F & STRechercheInterne::kSANS_CLIENT) == 0 && bListe) {
      return __eGetExecExtension(pst, pclEnsemble, true, pclErreur);
    }
  }
  return 1;
}

int CContexteExecution::__eGetExecVJLClient(STRechercheInterne* pst, CEnsembleBase* pclEnsemble,
                                            CXError* pclErreur) {
  // A thread of an external language searches its own libraries first.
  if (const CContexteLangageExterne* pclExterne =
          gpclMainVM != nullptr ? gpclMainVM->pclGetContexteLangageExterneThread() : nullptr) {
    // These slots are met again by the general loop below; that only repeats a search that
    // answered 1, as anything else has returned by then.
    for (const int n : pclExterne->tabSlotVJL) {
      CFichierVJLContexte* p = pclGetVJL(n);
      if (p == nullptr) continue;
      // The set as for the other libraries of the search.
      CEnsembleBase* pclSet = pclEnsemble;
      // For a shared component the set comes from the library and not from the caller: its name
      // takes part in the index lookup and the loaded code is attached to it.
      if ((pclEnsemble != nullptr && pclEnsemble->nGetType() == CEnsembleBase::kEXTERNE_PARTAGE) ||
          p->eGetType() == CFichierVJLContexte::VJL_COMPOSANT_PARTAGE) {
        pclSet = p->pclGetEnsemble();
      }
      const int e = eGetElementVJL(p, pst, pclSet, 0, pclErreur);
      if (e != 1) return e;
    }
  }
  for (int i = 0; i < nGetNbVJL(); ++i) {
    CFichierVJLContexte* p = pclGetVJL(i);
    // Empty slots are skipped, and libraries from resources are left to __eGetExecVJLInterne.
    if (p == nullptr || p->eGetType() == CFichierVJLContexte::VJL_RESSOURCE) continue;
    // Under a restriction a library is searched when it is the named one or when its file accepts
    // the named one's file.
    if (pst->pclRestriction != nullptr && pst->pclRestriction != p &&
        !p->pclGetFichier()->bVerifieRecherche(pst->pclRestriction->pclGetFichier())) {
      continue;
    }
    CEnsembleBase* pclSet = pclEnsemble;
    if ((pclEnsemble != nullptr && pclEnsemble->nGetType() == CEnsembleBase::kEXTERNE_PARTAGE) ||
        p->eGetType() == CFichierVJLContexte::VJL_COMPOSANT_PARTAGE) {
      pclSet = p->pclGetEnsemble();
    }
    const int e = eGetElementVJL(p, pst, pclSet, 0, pclErreur);
    // The first library that answers other than 1 decides, so the slot order settles which of two
    // libraries holding the same element is used.
    if (e != 1) return e;
  }
  return 1;
}

// Counterpart of __eGetExecVJLClient for libraries from resources. The set passed on is the
// library's own in each case, which is why the caller's set is not named here.
int CContexteExecution::__eGetExecVJLInterne(STRechercheInterne* pst, CEnsembleBase*, CXError* pclErreur) {
  for (int i = 0; i < nGetNbVJL(); ++i) {
    CFichierVJLContexte* p = pclGetVJL(i);
    if (p == nullptr || p->eGetType() != CFichierVJLContexte::VJL_RESSOURCE) continue;
    if (pst->pclRestriction != nullptr && pst->pclRestriction != p &&
        !p->pclGetFichier()->bVerifieRecherche(pst->pclRestriction->pclGetFichier())) {
      continue;
    }
    const int e = eGetElementVJL(p, pst, p->pclGetEnsemble(), 0, pclErreur);
    if (e != 1) return e;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// One library file

namespace {

void ErreurLectureVJL(CXError* pclErreur, CFichierVJLPhysique* pclPhysique, CVJLIndex* p, STRechercheInterne* pst,
                      unsigned int nMessage, const wchar_t* pszTexte, bool bLangue) {
  // Builds one report for a failed library read: the library file's error as the base, then the
  // user message, then debug lines giving what was asked for and what the index held.
  if (pclErreur == nullptr) return;
  if (pclPhysique->pclErreurFichier() != nullptr) pclErreur->Copy(pclPhysique->pclErreurFichier());
  // Falls back from the physical to the logical name and then to an empty text, so the message
  // does not receive a null pointer.
  const wchar_t* pszNom = pst->pszNomPhysique != nullptr ? pst->pszNomPhysique
                          : pst->pszNomLogique != nullptr ? pst->pszNomLogique
                                                          : L"";
  pclErreur->SetUserError(&gstMyModuleInfo0, nMessage, pszNom);
  pclErreur->AddDebugMessageNoFormat(pszTexte);
  if (pst->pszNomPhysique != nullptr) {
    pclErreur->AddDebugMessagePrintf(L"Nom physique : %s", pst->pszNomPhysique);
  } else {
    pclErreur->AddDebugMessagePrintf(L"Nom logique : %s", pst->pszNomLogique != nullptr ? pst->pszNomLogique : L"");
  }
  pclErreur->AddDebugMessagePrintf(L"Type cherche: %d", static_cast<int>(pst->nType));
  if (bLangue) pclErreur->AddDebugMessagePrintf(L"Langue : %d", static_cast<int>(pst->eLangue));
  pclErreur->AddDebugMessagePrintf(L"VJL : %s", pclPhysique->pszGetNomFichier());
  pclErreur->AddDebugMessagePrintf(L"Index : Nom physique : %s",
                                   p->pszGetNomPhysique() != nullptr ? p->pszGetNomPhysique() : L"");
  pclErreur->AddDebugMessagePrintf(L"Index : Nom logique : %s",
                                   p->pszGetNomLogique() != nullptr ? p->pszGetNomLogique() : L"");
}

}  // namespace

// Looks in a single library. Answers 1 when no entry fits, which lets the caller try the next one,
// 2 when the entry exists but cannot be read or its code cannot be loaded, and 0 once the request
// is filled.
int CContexteExecution::eGetElementVJL(CFichierVJLContexte* pclVJL, STRechercheInterne* pst,
                                       CEnsembleBase* pclEnsemble, signed char bSaute, CXError* pclErreur) {
  CFichierVJLPhysique* pclPhysique = pclVJL->pclGetFichier();
  const u32 F = pst->nFlags;
  const u32 nSource = pclVJL->eGetType() == CFichierVJLContexte::VJL_RESSOURCE
                          ? STRechercheInterne::kSOURCE_VJL_RESSOURCE
                          : STRechercheInterne::kSOURCE_VJL;
  // 1. The entry.
  CVJLIndex* p = pclPhysique->pclGetIndex(pst->pszNomLogique, pst->pszNomPhysique, pst->pszNomFichierPhysique,
                                          pclEnsemble != nullptr ? pclEnsemble->pszGetNom() : nullptr,
                                          pst->nType != 0 ? pst->nType : ~0u,
                                          (F & STRechercheInterne::kSTOCKAGE_0) != 0 ? 0 : 1);
  // Kind 0 stands for any kind and is given to the index as all bits set. A non-zero bSaute makes
  // an entry flagged 0x100 count as absent.
  if (p == nullptr || (bSaute != 0 && (p->dwGetFlags() & 0x100) != 0)) return 1;
  // 2. Its kind.
  if (pst->nType != 0 && pst->nType != kTYPE_TOUT && p->eGetType() != pst->nType &&
      !CVJFile::s_bTypeCompatible(p->eGetType(), pst->nType, p->pszGetNomLogique())) {
    return 1;
  }
  // 3. Stored outside the library: the external file, read under its
  // physical name for execution.
  if ((p->dwGetFlags() & formatvjl::kFLAG_ENTREE_EXTERNE) != 0) {
    const CInfoExterne* pclExterne = p->m_pclInfoExterne;
    // An external entry without a name for execution leads to no file, so the search goes on
    // elsewhere.
    if (pclExterne == nullptr || pclExterne->m_sNomPhysiqueExecution.bEstVide()) return 1;
    CTString sNom;
    ConstruitNomPhysiqueExecution(sNom, pclExterne->m_sNomPhysiqueExecution.pszGet(),
                                  pclExterne->m_eTypeNomPhysiqueExecution, false);
    CNomsRecherche clNoms(pst);
    pst->pszNomPhysique = sNom.pszGet();
    int e;
    // These three kinds go through the element file path, which can also load their code; for the
    // others the file's bytes are read as they are.
    if (pst->nType == 3 || pst->nType == 5 || pst->nType == 0x70004) {
      e = __eGetExecFichier(p->pszGetNomLogique(), pst, pclEnsemble, 0, 0, 0, 1, pclErreur);
    } else {
      e = _s_eGetFichier(pst, STRechercheInterne::kSOURCE_EXTERNE, pclErreur);
    }
    // Written whatever e is, so the two fields tell something about the element only with a result
    // of 0.
    pst->pclVJLTrouvee = pclVJL;
    pst->pclIndexTrouve = p;
    return e;
  }
  // 4. Stored in the library.
  if (pst->pclBuffer == nullptr) {
    // Without a buffer no data is wanted; the entry is only verified, and one that fails the check
    // counts as absent.
    if (!pclPhysique->bVerifieElement(p)) return 1;
  } else {
    const bool bComplet = p->eGetFlag() == kSTOCKAGE_FICHIER_COMPLET;
    // Each kind of entry has its own flag for raw bytes: kBRUT for an entry holding a whole file,
    // kEXECUTION_BRUTE for the others. Both return from this block, so no code is loaded for them.
    if ((bComplet && (F & STRechercheInterne::kBRUT) != 0) ||
        (!bComplet && (F & STRechercheInterne::kEXECUTION_BRUTE) != 0)) {
      CopieNomTrouve(pst, p->pszGetNomPhysique());
      pst->nSource = nSource;
      if (pclPhysique->bGetExecutionElement(p, pst->pclBuffer, pst->nModePartie, 0, &pst->eLangueTrouvee)) return 0;
      // A failed read says why, as the other reads do.
      ErreurLectureVJL(pclErreur, pclPhysique, p, pst, ERR_VM_ELEMENT_ILLISIBLE,
                       L"Chargement de la partie execution d'un objet dans une VJL", true);
      return 2;
    }
    // A whole file was asked for, but this entry holds only the execution part, so it does not
    // qualify.
    if (!bComplet && (F & STRechercheInterne::kBRUT) != 0) return 1;
    bool bLu = false;
    if (bComplet) {
      // Held over both the opening and the reading, because the element file belongs to the
      // library file object and the pointer is used for the length of the read.
      std::lock_guard<std::recursive_mutex> verrou(pclPhysique->clGetMutex());
      CEltProjetFile* pclFichier = pclPhysique->pclOuvreEltProjetFile(p, pclErreur);
      if (pclFichier != nullptr) {
        try {
          int nPartie = pclFichier->nType2Partie(kPARTIE_EXECUTION);
          // A file that declares no part of this type is read at part 1.
          if (nPartie < 0) nPartie = 1;
          int nLangue = 0;
          pclFichier->xGetPartie(nPartie, pst->pclBuffer, static_cast<int>(pst->eLangue), &nLangue,
                                 CEltProjetFile::LANGUE_PREFEREE_TABLE);
          pst->eLangueTrouvee = static_cast<u32>(nLangue);
          // Reached only when the read did not throw; an exception leaves bLu false and is
          // reported by the common failure branch below.
          bLu = true;
        } catch (const CXError&) {
        }
      }
    } else {
      bLu = pclPhysique->bGetExecutionElement(p, pst->pclBuffer, pst->nModePartie, static_cast<u32>(pst->eLangue),
                                              &pst->eLangueTrouvee);
    }
    // 5. A failed read.
    if (!bLu) {
      ErreurLectureVJL(pclErreur, pclPhysique, p, pst, ERR_VM_ELEMENT_ILLISIBLE,
                       L"Chargement de la partie execution d'un objet dans une VJL", true);
      return 2;
    }
  }
  // 6. Found: its code loaded for this context.
  pst->pclVJLTrouvee = pclVJL;
  pst->pclIndexTrouve = p;
  pst->nCompat = pclPhysique->clGetCompatAnsiUnicode().nGetType();
  CopieNomTrouve(pst, pclPhysique->pszGetNomFichier());
  // An element without code, or a request with kSANS_CODE, is found all the same; pclElement is
  // then left as the caller had it.
  if (pclPhysique->dwGetTailleCode(p) != 0 && (F & STRechercheInterne::kSANS_CODE) == 0) {
    CCodeBlocExec* pclBloc = pclGetBlocCode();
    // The loaded element is remembered per code block, so a context with another block loads its
    // own copy.
    CElementExecution* pclElement = p->pclGetElementExecution(pclBloc);
    if (pclElement == nullptr) {
      CSimpleBuffer clCode;
      CContexteElement* pclContexteElement = nullptr;
      // An unreadable code part and a failed load both leave pclElement null and share the error
      // below.
      if (pclPhysique->bGetCodeElement(p, &clCode, 0)) {
        pclElement = __pclChargeElement(&clCode, p->pszGetNomLogique(), nullptr, false, pclVJL, pclEnsemble,
                                        pclContexteElement);
      }
      if (pclElement == nullptr) {
        ErreurLectureVJL(pclErreur, pclPhysique, p, pst, ERR_VM_ELEMENT_ILLISIBLE,
                         L"Chargement du code d'un objet dans une VJL", false);
        return 2;
      }
      // Stored on the index entry so the next search for this element takes the branch below and
      // does not load the code twice.
      p->SetElementExecution(pclBloc, pclElement);
      pst->pclContexteElement = pclContexteElement;
    } else if (gpclMainVM != nullptr) {
      // Already loaded: only a new element context.
      pst->pclContexteElement = gpclMainVM->pclCreeNouveauContexteElement(pclEnsemble, pclElement);
    }
    pst->pclElement = pclElement;
  }
  pst->nSource = nSource;
  return 0;
}

// Reads the raw content of an entry already found. It makes no lookup or kind check and loads no
// code, and the result is 0 or 2, as absence is no longer possible.
int CContexteExecution::__eGetContenuComplet(CFichierVJLContexte* pclVJL, CVJLIndex* p, STRechercheInterne* pst,
                                             CXError* pclErreur) {
  CFichierVJLPhysique* pclPhysique = pclVJL->pclGetFichier();
  CopieNomTrouve(pst, p->pszGetNomPhysique());
  pst->nSource = pclVJL->eGetType() == CFichierVJLContexte::VJL_RESSOURCE ? STRechercheInterne::kSOURCE_VJL_RESSOURCE
                                                                          : STRechercheInterne::kSOURCE_VJL;
  if (pclPhysique->bGetExecutionElement(p, pst->pclBuffer, pst->nModePartie, 0, &pst->eLangueTrouvee)) return 0;
  ErreurLectureVJL(pclErreur, pclPhysique, p, pst, ERR_VM_ELEMENT_ILLISIBLE,
                   L"Chargement de la partie execution d'un objet dans une VJL", true);
  return 2;
}

// ---------------------------------------------------------------------------
// The project description

CInfoEnsemble* CContexteExecution::_vpclGetInfoEnsemble() { return nullptr; }

// Only a context that overrides this has a project description. With the base version's null, the
// lookup by name and the direct search by logical name both answer not found.
CInfoEnsemble* CMainVM::_vpclGetInfoEnsemble() { return m_pclInfoProjet; }

// The two forms of the project description lookup differ only in the key
// (a name or a 64-bit identifier) and in how the key is shown in the error.
struct STCleElementEnsemble {
  // Doubles as the selector: a null name means the search goes by qwId.
  const wchar_t* pszNom = nullptr;
  u64 qwId = 0;
  CInfoElementEnsemble* pclCherche(CInfoEnsemble* pclInfo, int nFlags, CInfoEnsemble** ppTrouve) const {
    if (pszNom != nullptr) return pclInfo->pclRechercheElementEx(pszNom, nFlags, ppTrouve);
    return pclInfo->pclRechercheElementEx(qwId, nFlags, nullptr, ppTrouve);
  }
};

int CContexteExecution::eRechercheElementEnsemble(const wchar_t* pszNom, CInfoElementEnsemble** ppclElement,
                                                  CEnsembleBase* pclEnsemble, CEnsembleBase** ppclAutre,
                                                  CXError* pclErreur) {
  // Refused here because a key with a null name would be taken as a search for identifier 0.
  if (pszNom == nullptr) return 1;
  STCleElementEnsemble stCle;
  stCle.pszNom = pszNom;
  return __eRechercheElementEnsemble(&stCle, ppclElement, pclEnsemble, ppclAutre, pclErreur);
}

int CContexteExecution::_eRechercheElementEnsemble(u64 qwId, CInfoElementEnsemble** ppclElement,
                                                   CEnsembleBase* pclEnsemble, CEnsembleBase** ppclAutre,
                                                   CXError* pclErreur) {
  STCleElementEnsemble stCle;
  stCle.qwId = qwId;
  return __eRechercheElementEnsemble(&stCle, ppclElement, pclEnsemble, ppclAutre, pclErreur);
}

// Results: 0 for an element usable with the caller's set, 4 for one of this project when the
// caller uses another set, 3 for one found in another set, 1 for none, 2 for one kept out of the
// current configuration.
int CContexteExecution::__eRechercheElementEnsemble(const STCleElementEnsemble* pstCle,
                                                    CInfoElementEnsemble** ppclElement, CEnsembleBase* pclEnsemble,
                                                    CEnsembleBase** ppclAutre, CXError* pclErreur) {
  const STCleElementEnsemble& stCle = *pstCle;
  CInfoEnsemble* pclInfo = _vpclGetInfoEnsemble();
  if (pclInfo == nullptr) return 1;
  if (ppclElement != nullptr) *ppclElement = nullptr;
  // 1. Among the own set's elements.
  if (CInfoElementEnsemble* p = stCle.pclCherche(pclInfo, 0, nullptr)) {
    const auto* pclPrj = dynamic_cast<const CInfoElementPrj*>(p);
    // An element that is not a CInfoElementPrj carries no such mark, so the cast gives null and
    // the element is accepted.
    if (pclPrj != nullptr && pclPrj->m_bExecution == 0) {
      // Absent from the current configuration: not searched elsewhere.
      if (pclErreur != nullptr) {
        const wchar_t* pszProjet = m_pclEnsemble != nullptr ? m_pclEnsemble->pszGetNom() : nullptr;
        if (pszProjet == nullptr || pszProjet[0] == L'\0') pszProjet = L"<configuration>";
        const wchar_t* pszElement = stCle.pszNom != nullptr ? stCle.pszNom : p->vpszGetNomLogique();
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_HORS_CONFIGURATION, pszElement, pszProjet);
        if (stCle.pszNom != nullptr) {
          pclErreur->AddDebugMessagePrintf(L"%s : %s", pszProjet, stCle.pszNom);
        } else {
          pclErreur->AddDebugMessagePrintf(L"%s : 0x%llX", pszProjet, static_cast<unsigned long long>(stCle.qwId));
        }
      }
      // A failure and not a 1, so that callers stop rather than find an element of the same name
      // somewhere else.
      return 2;
    }
    if (ppclElement != nullptr) *ppclElement = p;
    // Result 4 is given only when the caller can receive the other set; with a null ppclAutre the
    // answer is 0 even though the sets differ.
    if (pclEnsemble == m_pclEnsemble || ppclAutre == nullptr) return 0;
    *ppclAutre = m_pclEnsemble;
    return 4;
  }
  // 2. Among the elements of the other sets.
  CInfoEnsemble* pclTrouve = nullptr;
  CInfoElementEnsemble* p = stCle.pclCherche(pclInfo, 1, &pclTrouve);
  if (p == nullptr) return 1;
  if (ppclElement != nullptr) *ppclElement = p;
  CEnsembleBase* S = _vbComposantEnCours() ? m_pclEnsemble : pclChercheEnsembleVisible(pclTrouve);
  const bool bPartage = pclTrouve != nullptr && pclTrouve->vbIsComposantInternePartage();
  // An element of a shared internal component whose set is already the caller's needs no change of
  // set, hence 0 and not 3.
  if (bPartage && S == pclEnsemble) return 0;
  // Fills the set only when the caller left it null, unlike the first step, which overwrites it.
  if (ppclAutre != nullptr && *ppclAutre == nullptr) *ppclAutre = S;
  return 3;
}

// ---------------------------------------------------------------------------
// Element files on disk

void CContexteExecution::ConstruitNomPhysiqueExecution(CTString& sSortie, const wchar_t* pszNom, u32 eType,
                                                       bool bSansRepertoire) {
  // Types 2 and 5 use the execution directory, 3 the data directory and 4 the current one; other
  // types leave the name as given. bSansRepertoire acts on type 2 alone.
  std::wstring sRepertoire;
  switch (eType) {
    case 2:
      if (!bSansRepertoire) sRepertoire = vpszGetRepertoireExecution();
      break;
    case 3: {
      const wchar_t* psz = vpszGetRepertoireDonnees();
      // Without a data directory the execution directory takes its place.
      sRepertoire = psz != nullptr && psz[0] != L'\0' ? psz : vpszGetRepertoireExecution();
      break;
    }
    case 4: {
      wchar_t sz[CDiskFile::kTailleChemin] = {};
      if (CDiskFile::bGetCurrentDirectory(sz, nullptr)) sRepertoire = sz;
      break;
    }
    case 5:
      sRepertoire = vpszGetRepertoireExecution();
      break;
    default:
      break;
  }
  // The separator is added only after a directory that lacks one. With no directory, "a.vcw" stays
  // relative and does not become "/a.vcw".
  if (!sRepertoire.empty() && sRepertoire.back() != L'/') sRepertoire += L'/';
  sRepertoire += pszNom != nullptr ? pszNom : L"";
  sSortie = sRepertoire.c_str();
}

STInfoElementExecution* CContexteExecution::__pclChercheFichierCache(const wchar_t* pszNom) {
  for (auto& p : m_tabCacheFichier) {
    if (STR_nCompareW(p->szChemin, pszNom, 1) == 0) return p.get();
  }
  return nullptr;
}

STInfoElementExecution* CContexteExecution::__AjouteFichierCache(const STInfoElementExecution* pst) {
  // Entries are allocated one by one, so the pointer returned stays valid when the vector grows.
  m_tabCacheFichier.push_back(std::make_unique<STInfoElementExecution>(*pst));
  return m_tabCacheFichier.back().get();
}

bool CContexteExecution::__bResoutNomExecution(const wchar_t* pszNom, CTString& sSortie) {
  if (pszNom == nullptr || pszNom[0] == L'\0') return false;
  // An absolute name is used as it stands. sSortie is filled even when the name is too long, so
  // the return value must be tested.
  if (pszNom[0] == L'/') {
    sSortie = pszNom;
    return std::wcslen(pszNom) < static_cast<std::size_t>(STInfoElementExecution::kTAILLE_CHEMIN);
  }
  // A relative name is never read from the process's current directory:
  // code found there would run as the application's.
  return bPlaceSous(vpszGetRepertoireExecution(), pszNom, sSortie);
}

int CContexteExecution::_s_eGetFichier(STRechercheInterne* pst, u32 nSource, CXError* pclErreur) {
  const wchar_t* pszNom = pst->pszNomPhysique;
  // A missing file is a 1, which lets the search continue; from here on a failure is a 2.
  if (pszNom == nullptr || !CDiskFile::bExist(pszNom)) return 1;
  CXFile clFichier;
  if (!clFichier.bOpen(pszNom, IXStream::ACCESS_LECTURE, IXStream::SHARE_LECTURE, IXStream::CREATE_OUVRE,
                       IXStream::FLAG_AUCUN, nullptr)) {
    if (pclErreur != nullptr && clFichier.pclGetXError() != nullptr) pclErreur->Copy(clFichier.pclGetXError());
    return 2;
  }
  if (pst->pclBuffer != nullptr) {
    bool bOk = false;
    try {
      const i64 nTaille = clFichier.xoGetSize();
      // A size beyond 0x7FFFFFFF skips the read and leaves bOk false, so the file is refused. It
      // also keeps the two conversions below from cutting the size.
      if (nTaille >= 0 && nTaille <= 0x7FFFFFFF) {
        pst->pclBuffer->SetSize(static_cast<unsigned long>(nTaille));
        u32 nLu = 0;
        // An empty file is not read: nLu stays 0, equals the size, and the result is a found
        // element with an empty buffer.
        if (nTaille != 0) clFichier.xRead(0, pst->pclBuffer->pGetData(), static_cast<u32>(nTaille), &nLu);
        bOk = nLu == static_cast<u32>(nTaille);
      }
    } catch (const CXError& cl) {
      if (pclErreur != nullptr) pclErreur->Copy(&cl);
      return 2;
    }
    if (!bOk) {
      // A short read: the file changed or cannot be read whole.
      if (pclErreur != nullptr) {
        if (clFichier.pclGetXError() != nullptr) pclErreur->Copy(clFichier.pclGetXError());
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_ILLISIBLE, pszNom);
      }
      return 2;
    }
  }
  CopieNomTrouve(pst, pszNom);
  pst->nSource = nSource;
  return 0;
}

int CContexteExecution::__eGetExecDirect(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, CXError* pclErreur) {
  return pst->pszNomPhysique != nullptr ? __eGetExecDirectPhysique(pst, pclEnsemble, pclErreur)
                                        : __eGetExecDirectLogique(pst, pclEnsemble, pclErreur);
}

int CContexteExecution::__eGetExecDirectLogique(STRechercheInterne* pst, CEnsembleBase* pclEnsemble,
                                                CXError* pclErreur) {
  CInfoEnsemble* pclInfo = _vpclGetInfoEnsemble();
  if (pclInfo == nullptr || pst->pszNomLogique == nullptr) return 1;
  CInfoElementEnsemble* pclElement = nullptr;
  CEnsembleBase* pclSet = pclEnsemble;
  const int eEnsemble = eRechercheElementEnsemble(pst->pszNomLogique, &pclElement, pclEnsemble,
                                                  &pst->pclEnsembleTrouve, pclErreur);
  // The element exists but is outside the configuration, and the error is already written, so the
  // search stops.
  if (eEnsemble == 2) return 2;
  if (eEnsemble == 4) {
    // The element belongs to the project's own set, so its code is loaded for that set and not for
    // the caller's.
    pclSet = pst->pclEnsembleTrouve;
  } else if (eEnsemble != 0) {
    // Covers results 1 and 3: an element of another set is not read from here, and the component
    // step of __eGetExec is the one that asks the sets.
    return 1;
  }
  if (pclElement == nullptr || pclElement->m_sNomPhysique.bEstVide()) return 1;
  const u32 nTypeElement = pclElement->vdwGetType();
  // The kinds must be equal, except that kTYPE_TOUTE_FENETRE accepts whatever
  // s_bTypeFenetreToutProduit recognises as a window.
  if (pst->nType != 0 && pst->nType != nTypeElement &&
      !(pst->nType == kTYPE_TOUTE_FENETRE && CVJFile::s_bTypeFenetreToutProduit(nTypeElement, nullptr))) {
    return 1;
  }
  const CTString sPhysique(pclElement->m_sNomPhysique.pszGet());
  CNomsRecherche clNoms(pst);
  int e = 1;
  // In test mode the file is first tried at the path the description gives, ahead of the execution
  // directory.
  if (bModeTest()) {
    pst->pszNomPhysique = sPhysique.pszGet();
    e = __eGetExecFichier(pst->pszNomLogique, pst, pclSet, 1, 1, 1, 0, pclErreur);
    if (e != 1) return e;
  }
  // Its bare file name, in the execution directory.
  CTString sNom;
  // With the element at "/prj/win/a.vcw", the project in "/prj" and execution in "/exe", this
  // tries "/exe/a.vcw"; the step further down keeps the sub-directory and tries "/exe/win/a.vcw".
  if (__bResoutNomExecution(CDiskFile::pszGetPtrToFileName(sPhysique.pszGet()), sNom)) {
    pst->pszNomPhysique = sNom.pszGet();
    e = __eGetExecFichier(pst->pszNomLogique, pst, pclSet, 0, 0, 1, 0, pclErreur);
    if (e != 1) return e;
  }
  // Its path relative to the project directory, in the execution directory.
  wchar_t sz[CDiskFile::kTailleChemin] = {};
  if (!CDiskFile::bPathRelativePathTo(sz, sPhysique.pszGet(), pclInfo->pszGetRepertoire(), 1)) return 1;
  if (!__bResoutNomExecution(sz, sNom)) return 1;
  pst->pszNomPhysique = sNom.pszGet();
  return __eGetExecFichier(pst->pszNomLogique, pst, pclSet, 0, 0, 1, 0, pclErreur);
}

int CContexteExecution::__eGetExecFichierExtension(const wchar_t* pszChemin, STRechercheInterne* pst,
                                                   CEnsembleBase* pclEnsemble, CXError* pclErreur) {
  CNomsRecherche clNoms(pst);
  pst->pszNomPhysique = pszChemin;
  int e = __eGetExecFichier(nullptr, pst, pclEnsemble, 0, 0, 1, 0, pclErreur);
  // Only a missing file leads to the second try; one that exists but cannot be read ends here.
  if (e != 1) return e;
  const wchar_t* pszExtension = CVJFile::s_pszGetExtensionObjet(pst->nType);
  CTString sAutre;
  // The second name replaces the extension: "/exe/a.b" is retried as "/exe/a" followed by the
  // extension of the kind.
  if (pszExtension == nullptr || pszExtension[0] == L'\0' || !bChangeExtension(pszChemin, pszExtension, sAutre)) {
    return 1;
  }
  pst->pszNomPhysique = sAutre.pszGet();
  return __eGetExecFichier(nullptr, pst, pclEnsemble, 0, 0, 1, 0, pclErreur);
}

int CContexteExecution::__eGetExecDirectPhysique(STRechercheInterne* pst, CEnsembleBase* pclEnsemble,
                                                 CXError* pclErreur) {
  const wchar_t* pszNom = pst->pszNomPhysique;
  if (pszNom == nullptr || pszNom[0] == L'\0') return 1;
  const CTString sNom(pszNom);
  CInfoEnsemble* pclInfo = _vpclGetInfoEnsemble();
  CTString sChemin;
  if (pst->nType != 0) {
    // For a known kind, test mode looks in the project directory before the execution directory.
    // The raw read further down does it the other way round.
    if (bModeTest() && pclInfo != nullptr && bPlaceSous(pclInfo->pszGetRepertoire(), sNom.pszGet(), sChemin)) {
      const int e = __eGetExecFichierExtension(sChemin.pszGet(), pst, pclEnsemble, pclErreur);
      if (e != 1) return e;
    }
    // Fails when there is no execution directory or the path gets too long; that counts as not
    // found.
    if (!__bResoutNomExecution(sNom.pszGet(), sChemin)) return 1;
    return __eGetExecFichierExtension(sChemin.pszGet(), pst, pclEnsemble, pclErreur);
  }
  // Without a kind: the file read raw.
  CNomsRecherche clNoms(pst);
  if (__bResoutNomExecution(sNom.pszGet(), sChemin)) {
    pst->pszNomPhysique = sChemin.pszGet();
    const int e = _s_eGetFichier(pst, STRechercheInterne::kSOURCE_FICHIER, pclErreur);
    // A file that exists in the execution directory but cannot be read ends the search, whereas
    // the later tries treat such a failure like an absence.
    if (e != 1) return e;
  }
  if (bModeTest()) {
    // A context without a description, such as one that keeps the base _vpclGetInfoEnsemble, uses
    // its component directory as the base.
    const wchar_t* pszBase = pclInfo != nullptr ? pclInfo->pszGetRepertoire() : m_sRepertoireComposant.pszGet();
    if (pszBase != nullptr && pszBase[0] != L'\0') {
      if (bPlaceSous(pszBase, sNom.pszGet(), sChemin)) {
        pst->pszNomPhysique = sChemin.pszGet();
        if (_s_eGetFichier(pst, STRechercheInterne::kSOURCE_FICHIER, pclErreur) == 0) return 0;
      }
      // Last try under this base, with the directories of the name dropped: "img/a.png" is looked
      // for as "a.png". Names starting with "./" or "../" are kept out of it.
      if (!bRelatifPoint(sNom.pszGet()) &&
          bPlaceSous(pszBase, CDiskFile::pszGetPtrToFileName(sNom.pszGet()), sChemin)) {
        pst->pszNomPhysique = sChemin.pszGet();
        if (_s_eGetFichier(pst, STRechercheInterne::kSOURCE_FICHIER, pclErreur) == 0) return 0;
      }
    }
  }
  // Last, under the main machine's web directory: found or not found.
  const wchar_t* pszWeb = gpclMainVM != nullptr ? gpclMainVM->pszGetRepertoireWEB() : nullptr;
  if (pszWeb == nullptr || pszWeb[0] == L'\0' || !bPlaceSous(pszWeb, sNom.pszGet(), sChemin)) return 1;
  pst->pszNomPhysique = sChemin.pszGet();
  // A separate error object: this place is optional, so a failed read here must not leave a
  // message in the caller's error, and the next line turns it into not found.
  CXError clErreurWeb(&gstMyModuleInfo0);
  return _s_eGetFichier(pst, STRechercheInterne::kSOURCE_FICHIER, &clErreurWeb) == 0 ? 0 : 1;
}

int CContexteExecution::__eGetFichier(const wchar_t* pszChemin, STRechercheInterne* pst, CEnsembleBase* pclEnsemble,
                                      signed char bSansRessource, CXError* pclErreur) {
  CNomsRecherche clNoms(pst);
  if (pszChemin != nullptr) pst->pszNomPhysique = pszChemin;
  // A request with a kind is opened as an element file, which gives its parts and its code;
  // without one the bytes are read raw.
  if (pst->nType != 0) return __eGetFichierExecution(pst, pclEnsemble, bSansRessource, pclErreur);
  return _s_eGetFichier(pst, STRechercheInterne::kSOURCE_FICHIER, pclErreur);
}

int CContexteExecution::__eGetExecDirectPhysique(const wchar_t* pszChemin, STRechercheInterne* pst,
                                                 CEnsembleBase* pclEnsemble, signed char bSansRessource,
                                                 CXError* pclErreur) {
  if (pszChemin == nullptr || pszChemin[0] == L'\0') return 1;
  CNomsRecherche clNoms(pst);
  CTString sResolu;
  // The name is first taken relative to the component directory. Anything but success there, a
  // read failure included, falls back to the path as given.
  if (__bRelativiseRepertoireComposant(sResolu, pszChemin)) {
    const int e = __eGetFichier(sResolu.pszGet(), pst, pclEnsemble, bSansRessource, pclErreur);
    if (e == 0) {
      pst->nSource = STRechercheInterne::kSOURCE_FICHIER;
      return 0;
    }
  }
  return __eGetFichier(pszChemin, pst, pclEnsemble, bSansRessource, pclErreur);
}

int CContexteExecution::__eGetExecDirectPhysique(STRechercheInterne* pst, CEnsembleBase* pclEnsemble,
                                                 signed char bSansRessource, CXError* pclErreur) {
  if (pst->pszNomPhysique == nullptr) return 1;
  // Copied because the two tries below change the physical name held in the request.
  const CTString sNom(pst->pszNomPhysique);
  const int e = __eGetExecDirectPhysique(sNom.pszGet(), pst, pclEnsemble, bSansRessource, pclErreur);
  if (e != 1) return e;
  const wchar_t* pszExtension = CVJFile::s_pszGetExtensionObjet(pst->nType);
  if (pszExtension == nullptr || pszExtension[0] == L'\0') return 1;
  // Here the extension is added and not substituted: "a.b" is retried as "a.b" followed by the
  // extension, unlike in __eGetExecFichierExtension.
  const CTString sAvecExtension((std::wstring(sNom.pszGet()) + pszExtension).c_str());
  return __eGetExecDirectPhysique(sAvecExtension.pszGet(), pst, pclEnsemble, bSansRessource, pclErreur);
}

// Reads an element file without the cache: each call opens the file and loads its code again,
// whereas __eGetExecFichier reuses an element that is already loaded.
int CContexteExecution::__eGetFichierExecution(STRechercheInterne* pst, CEnsembleBase* pclEnsemble,
                                               signed char bSansRessource, CXError* pclErreur) {
  const wchar_t* pszChemin = pst->pszNomPhysique;
  if (pst->nType == 4 || pszChemin == nullptr || !CDiskFile::bExist(pszChemin)) return 1;
  CEltProjetFile clFichier(pst->nType);
  if (!clFichier.CVJFile::bOpen(pszChemin, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_LECTURE,
                                IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN)) {
    if (pclErreur != nullptr && clFichier.pclGetXError() != nullptr) pclErreur->Copy(clFichier.pclGetXError());
    return 2;
  }
  CopieNomTrouve(pst, pszChemin);
  if (pst->pclBuffer != nullptr) {
    try {
      // An explicit part number wins; otherwise the part type is looked up in the file, and part 1
      // serves when the file has none. A request with nPartie -1 and an unknown type therefore
      // reads part 1.
      int nPartie = pst->nPartie >= 0 ? pst->nPartie : clFichier.nType2Partie(static_cast<u8>(pst->nTypePartie));
      if (nPartie < 0) nPartie = 1;
      int nLangue = 0;
      clFichier.xGetPartie(nPartie, pst->pclBuffer, static_cast<int>(pst->eLangue), &nLangue,
                           CEltProjetFile::LANGUE_PREFEREE_TABLE);
      pst->eLangueTrouvee = static_cast<u32>(nLangue);
    } catch (const CXError& cl) {
      if (pclErreur != nullptr) {
        pclErreur->Copy(&cl);
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_ILLISIBLE, pszChemin);
      }
      return 2;
    }
  }
  pst->nSource = STRechercheInterne::kSOURCE_FICHIER;
  // The project and analysis kinds are data only, and kSANS_CODE asks for the data alone, so all
  // three stop before the code block is touched.
  if (pst->nType == formatvjl::kTYPE_ELEMENT_PROJET || pst->nType == formatvjl::kTYPE_ELEMENT_ANALYSE ||
      (pst->nFlags & STRechercheInterne::kSANS_CODE) != 0) return 0;
  const int e = __eInitialiseBlocCodePartie(&clFichier, pst->nType, pclEnsemble, pst->pclContexteElement,
                                            pst->pclElement, pclErreur);
  if (e != 0) {
    // Only a real load failure is described; a 1 means the kind has no code of its own and is
    // passed on without a message.
    if (e == 2 && pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_ELEMENT, pszChemin);
    return e;
  }
  if (!bSansRessource) {
    try {
      const int nPartie = clFichier.nType2Partie(3);
      if (nPartie >= 0) {
        CSimpleBuffer clRessource;
        int nLangue = 0;
        clFichier.xGetPartie(nPartie, &clRessource, static_cast<int>(pst->eLangue), &nLangue,
                             CEltProjetFile::LANGUE_PREFEREE_TABLE);
        _bCreeGestionnaireRessource(pszChemin, &clRessource, static_cast<eLANGUE>(nLangue));
      }
    } catch (const CXError&) {
      // A missing resource part is no error.
    }
  }
  return 0;
}

CElementExecution* CContexteExecution::__pclChargeElementFichier(const wchar_t* pszNomLogique, const wchar_t* pszChemin,
                                                                 CEnsembleBase* pclEnsemble,
                                                                 CContexteElement*& pclContexteElement,
                                                                 CXError* pclErreur) {
  // Cleared first, so a return with null does not leave the caller with an earlier element
  // context.
  pclContexteElement = nullptr;
  CSimpleBuffer clCode;
  if (pszChemin == nullptr || !CMainVM::s_bChargeBlocCodeFichier(pszChemin, &clCode)) {
    // An unreadable file is no error of the caller's.
    if (pclErreur != nullptr) pclErreur->RAZ();
    return nullptr;
  }
  // The null library tells the loader that the code comes from a file of its own.
  return __pclChargeElement(&clCode, pszNomLogique, pszChemin, false, nullptr, pclEnsemble, pclContexteElement);
}

// Results: 0 when extraction is not possible, 1 when the file is already there, 2 when it can be
// written, its directory existing or just created.
int CContexteExecution::s_ePrepareExtractionRessource(const wchar_t* pszChemin, CXError* pclErreur) {
  if (pszChemin == nullptr || pszChemin[0] == L'\0') return 0;
  if (CDiskFile::bExist(pszChemin)) return 1;
  std::wstring sRepertoire(pszChemin);
  const std::size_t n = sRepertoire.find_last_of(L'/');
  // "a.txt" has no directory part and "/a.txt" lies in the root, where n is 0; in both cases there
  // is no directory to create.
  if (n == std::wstring::npos || n == 0) return 2;
  sRepertoire.resize(n);
  if (CDiskFile::bExist(sRepertoire.c_str())) return 2;
  return CDiskFile::bCreateDirectory(sRepertoire.c_str(), pclErreur) ? 2 : 0;
}

bool CContexteExecution::bOuvreCEltProjetFileTKW(CEltProjetFile& clFichier, const wchar_t* pszChemin, signed char,
                                                 STRechercheInterne*, CXError* pclErreur) {
  if (pszChemin != nullptr && clFichier.CVJFile::bOpen(pszChemin, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
                                                       IXStream::SHARE_LECTURE, IXStream::CREATE_OUVRE,
                                                       IXStream::FLAG_AUCUN)) {
    return true;
  }
  if (pclErreur != nullptr && clFichier.pclGetXError() != nullptr) pclErreur->Copy(clFichier.pclGetXError());
  return false;
}

int CContexteExecution::__eGetExecFichier(const wchar_t* pszNomLogique, STRechercheInterne* pst,
                                          CEnsembleBase* pclEnsemble, signed char a, signed char /*b*/,
                                          signed char c, signed char d, CXError* pclErreur) {
  const wchar_t* pszChemin = pst->pszNomPhysique;
  // Kind 4 is not handled as an element file and counts as not found, as does a missing file.
  if (pst->nType == 4 || pszChemin == nullptr || !CDiskFile::bExist(pszChemin)) return 1;
  CEltProjetFile clFichier(pst->nType);
  if (!clFichier.CVJFile::bOpen(pszChemin, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_LECTURE,
                                IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN)) {
    if (pclErreur != nullptr && clFichier.pclGetXError() != nullptr) pclErreur->Copy(clFichier.pclGetXError());
    return 2;
  }
  STInfoElementExecution stLocal;
  // The cache entry comes from the request, else from the table by path, else from a local one.
  // The local entry keeps failed loads out of the table.
  STInfoElementExecution* pstCache = pst->pstCache;
  bool bLocal = false;
  if (pstCache == nullptr) {
    pstCache = __pclChercheFichierCache(pszChemin);
    if (pstCache == nullptr) {
      pstCache = &stLocal;
      std::wcsncpy(stLocal.szChemin, pszChemin, STInfoElementExecution::kTAILLE_CHEMIN - 1);
      bLocal = true;
    }
  }
  const int e = __eGetExecCEltProjetFile(clFichier, pszNomLogique, pst, pclEnsemble, pstCache, a, c, d, pclErreur);
  // Copied into the table only after a success that loaded an element; a data-only read leaves
  // nothing worth remembering.
  if (e == 0 && bLocal && stLocal.pclElement != nullptr) __AjouteFichierCache(&stLocal);
  return e;
}

int CContexteExecution::__eGetExecCEltProjetFile(CEltProjetFile& clFichier, const wchar_t* /*pszNomLogique*/,
                                                 STRechercheInterne* pst, CEnsembleBase* pclEnsemble,
                                                 STInfoElementExecution* pstCache, signed char a, signed char c,
                                                 signed char d, CXError* pclErreur) {
  const wchar_t* pszChemin = pst->pszNomPhysique;
  // 1.
  CopieNomTrouve(pst, pszChemin);
  // 2. The whole file.
  if ((pst->nFlags & STRechercheInterne::kBRUT) != 0) {
    // The element file is closed before the same path is opened again as a plain file by the raw
    // read.
    clFichier.Close();
    const int e = _s_eGetFichier(pst, STRechercheInterne::kSOURCE_FICHIER, pclErreur);
    // The caller had just opened this file, so its absence now is a failure and not a reason to
    // search elsewhere.
    return e == 1 ? 2 : e;
  }
  // 3. The execution part.
  if (pst->pclBuffer != nullptr) {
    try {
      int nPartie = pst->nPartie >= 0 ? pst->nPartie : clFichier.nType2Partie(static_cast<u8>(pst->nTypePartie));
      if (nPartie < 0) nPartie = 1;
      int nLangue = 0;
      clFichier.xGetPartie(nPartie, pst->pclBuffer, static_cast<int>(pst->eLangue), &nLangue,
                           CEltProjetFile::LANGUE_PREFEREE_TABLE);
      pst->eLangueTrouvee = static_cast<u32>(nLangue);
    } catch (const CXError& cl) {
      if (pclErreur != nullptr) {
        pclErreur->Copy(&cl);
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_ILLISIBLE, pszChemin);
        pclErreur->AddDebugMessageNoFormat(L"Chargement de la partie execution d'un objet directement dans le fichier physique");
        pclErreur->AddDebugMessagePrintf(L"Nom physique du fichier : %s", pszChemin);
        pclErreur->AddDebugMessagePrintf(L"Type de fichier : %d", static_cast<int>(pst->nType));
        pclErreur->AddDebugMessagePrintf(L"Langue de la partie execution demandee : %d", static_cast<int>(pst->eLangue));
      }
      return 2;
    }
  }
  // 4. The project and an analysis are read, not loaded.
  if (pst->nType == formatvjl::kTYPE_ELEMENT_PROJET || pst->nType == formatvjl::kTYPE_ELEMENT_ANALYSE) {
    pst->nSource = STRechercheInterne::kSOURCE_FICHIER;
    return 0;
  }
  // 5. An element already loaded from this file.
  const u32 nCpt = clFichier.dwGetCptEnreg();
  if (pstCache->pclElement != nullptr) {
    // The same record counter in the file and in the cache means the loaded code is still current,
    // so only a new element context is made.
    if (pstCache->nCptEnreg == nCpt) {
      pst->pclElement = pstCache->pclElement;
      if (gpclMainVM != nullptr) {
        pst->pclContexteElement = gpclMainVM->pclCreeNouveauContexteElement(pclEnsemble, pstCache->pclElement);
      }
      pst->nSource = STRechercheInterne::kSOURCE_FICHIER;
      return 0;
    }
    // The file changed: its old code goes first.
    const int nBloc = pstCache->pclElement->m_nBlocCode;
    // If the old code cannot be unloaded the cache entry is left as it was and the call fails, so
    // the old and the new code are not held side by side.
    if (nBloc >= 0 && !pclGetBlocCode()->bDechargeCode(nBloc)) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DECHARGE_FICHIER_ELEMENT, pszChemin);
      return 2;
    }
    // The old element is cut off from its block and from the cache before the reload; if the
    // reload fails, the next call finds no element and loads afresh.
    pstCache->pclElement->m_nBlocCode = -1;
    pstCache->pclElement = nullptr;
  }
  // 6. Its code.
  if ((pst->nFlags & STRechercheInterne::kSANS_CODE) != 0) return 0;
  const int e = __veInitialiseBlocCodeFichierOuvert(clFichier, pst, pclEnsemble, a, c, pclErreur);
  if (e != 0) {
    if (e == 2 && pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_ELEMENT, pszChemin);
      pclErreur->AddDebugMessageNoFormat(L"Chargement du code d'un element directement dans le fichier physique");
      pclErreur->AddDebugMessagePrintf(L"Nom physique du fichier : %s", pszChemin);
      pclErreur->AddDebugMessagePrintf(L"Type de fichier : %d", static_cast<int>(pst->nType));
    }
    return e;
  }
  // 7. Its resources.
  if (a == 0 || d != 0) {
    try {
      const int nPartie = clFichier.nType2Partie(3);
      if (nPartie >= 0) {
        CSimpleBuffer clRessource;
        int nLangue = 0;
        clFichier.xGetPartie(nPartie, &clRessource, static_cast<int>(pst->eLangue), &nLangue,
                             CEltProjetFile::LANGUE_PREFEREE_TABLE);
        _bCreeGestionnaireRessource(pszChemin, &clRessource, static_cast<eLANGUE>(nLangue));
      }
    } catch (const CXError&) {
      // A missing resource part is no error.
    }
  }
  // 8.
  pstCache->pclElement = pst->pclElement;
  // Holds the counter read before the load, and is written only after a success, so a failed load
  // is not mistaken later for current code.
  pstCache->nCptEnreg = nCpt;
  pst->nSource = STRechercheInterne::kSOURCE_FICHIER;
  return 0;
}

int CContexteExecution::__veInitialiseBlocCodeFichierOuvert(CEltProjetFile& clFichier, STRechercheInterne* pst,
                                                            CEnsembleBase* pclEnsemble, signed char, signed char,
                                                            CXError* pclErreur) {
  // The flags a and c given by the caller have no effect in this version of the step; the work is
  // that of the form shared with __eGetFichierExecution.
  return __eInitialiseBlocCodePartie(&clFichier, pst->nType, pclEnsemble, pst->pclContexteElement, pst->pclElement,
                                     pclErreur);
}

int CContexteExecution::__eInitialiseBlocCodePartie(CEltProjetFile* pclFichier, u32 nType, CEnsembleBase* pclEnsemble,
                                                    CContexteElement*& pclContexteElement,
                                                    CElementExecution*& pclElement, CXError*) {
  // A kind without a code extension gives 1 before the output references are touched.
  if (_s_pszGetExtensionCode(nType)[0] == L'\0') return 1;
  const int nPartie = pclFichier->nType2Partie(4);
  // The kind should have code but the file holds no such part, which is a failure. No text is
  // written here: the callers add it when they see a 2.
  if (nPartie < 0) return 2;
  CSimpleBuffer clCode;
  try {
    int nLangue = 0;
    // Read with language 0 and no preferred language, unlike the data and resource parts, which
    // follow the language of the request.
    pclFichier->xGetPartie(nPartie, &clCode, 0, &nLangue, CEltProjetFile::LANGUE_PREFEREE_AUCUNE);
  } catch (const CXError&) {
    return 2;
  }
  const wchar_t* pszNom = pclFichier->pszGetName();
  pclElement = __pclChargeElement(&clCode, nullptr, pszNom, false, nullptr, pclEnsemble, pclContexteElement);
  if (pclElement == nullptr) return 2;
  // The element's own file, where the elements integrated in it are found.
  if (pclContexteElement != nullptr && pszNom != nullptr) {
    pclContexteElement->m_strFichierPhysique = pszNom;
    pclContexteElement->m_nType = nType;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The kind of an element by name

u32 CContexteExecution::dwGetTypeElement(const wchar_t* pszNom, CContexteElement* pclContexteElement) {
  if (pszNom == nullptr) return 0;
  if (CInfoEnsemble* pclInfo = _vpclGetInfoEnsemble()) {
    // The project description is asked first; a 0 there means unknown and leaves the answer to the
    // virtual search below.
    if (const u32 n = pclInfo->dwRechercheElementEx(pszNom, 1); n != 0) return n;
  }
  return vdwGetTypeElement(pszNom, pclContexteElement);
}

// A true result says that the name could be looked up, not that the element exists: an element
// that is not found gives true with *pnType at 0. False means a null name or a component that
// could not be reached.
bool CContexteExecution::bRechercheElement(const wchar_t* pszNom, unsigned int* pnType, CVM* pclVM,
                                           CXError* pclErreur) {
  if (pnType != nullptr) *pnType = 0;
  if (pszNom == nullptr) return false;
  CContexteExecution* pclCible = this;
  const wchar_t* pszElement = pszNom;
  // The first point separates the two parts, so "Comp.Fen.x" looks for "Fen.x" in component
  // "Comp". A name without a point is looked up in this context.
  if (const wchar_t* pszPoint = std::wcschr(pszNom, L'.'); pszPoint != nullptr) {
    // A component's element: the component first (among the visible sets
    // without a machine, else loaded).
    const std::wstring sComposant(pszNom, static_cast<std::size_t>(pszPoint - pszNom));
    if (pclVM == nullptr) {
      CEnsembleBase* p = pclChercheEnsembleVisible(sComposant.c_str());
      pclCible = p != nullptr ? p->pclGetContexte() : nullptr;
      if (pclCible == nullptr) {
        if (pclErreur != nullptr) {
          pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANT_INTROUVABLE, sComposant.c_str());
        }
        return false;
      }
    } else {
      pclCible = pclChargeComposant(sComposant.c_str(), pclVM, pclErreur);
      if (pclCible == nullptr) return false;
    }
    pszElement = pszPoint + 1;
  }
  if (pnType != nullptr) *pnType = pclCible->dwGetTypeElement(pszElement, nullptr);
  return true;
}

}  // namespace vj
