// The main machine's preparation of an element search (a component prefix,
// the elements integrated in the calling element's file, the default set),
// the elements of a library file outside the project, and the resource
// blocks searched directly in the project's element files.
#include <cwchar>
#include <memory>
#include <string>

#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFile.h"
#include "util/files/CEltProjetFile.h"
#include "util/files/CVJFile.h"
#include "util/strings/CTString.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/context/RechercheElement.h"
#include "vm/library/CVJLIndex.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/project/CInfoElementEnsemble.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

bool bVide(const wchar_t* psz) { return psz == nullptr || psz[0] == L'\0'; }

// The file part of a path.
const wchar_t* pszPartieFichier(const wchar_t* psz) {
  const wchar_t* pszSep = std::wcsrchr(psz, L'/');
  return pszSep != nullptr ? pszSep + 1 : psz;
}

}  // namespace

// ---- Preparing a search --------------------------------------------------------------------

int CMainVM::__ePrepareRecherche(STRechercheInterne* pst, CEnsembleBase*& pclEnsemble, bool& bAutreEnsemble,
                                 CXError* pclErreur) {
  // 1.
  if (pclEnsemble != nullptr) return 1;
  CContexteElement* pclAppelant = pst->pclContexteAppelant;
  CEnsembleBase* pclEnsembleAppelant = pclAppelant != nullptr ? pclAppelant->m_pclEnsemble : nullptr;
  const wchar_t* pszNom = pst->pszNomLogique;
  const wchar_t* pszPoint = pszNom != nullptr ? std::wcsrchr(pszNom, L'.') : nullptr;
  if (pszPoint != nullptr && pszPoint != pszNom) {
    // 2. "composant.element": the element in that component's set; a first
    // part that names no component leaves the name whole.
    CContexteExecution* pclContexte =
        pclEnsembleAppelant != nullptr && pclEnsembleAppelant->pclGetContexte() != nullptr
            ? pclEnsembleAppelant->pclGetContexte()
            : static_cast<CContexteExecution*>(this);
    const std::wstring sComposant(pszNom, static_cast<std::size_t>(pszPoint - pszNom));
    CEnsembleBase* pclComposant = nullptr;
    const int e = pclContexte->eGetComposant(sComposant.c_str(), nullptr, 0, pclComposant, 0, nullptr, pclErreur);
    if (e == 2) return 2;
    if (e == 0 && pclComposant != nullptr) {
      pst->pszNomLogique = pszPoint + 1;
      pclEnsemble = pclComposant;
      bAutreEnsemble = pclComposant != pclEnsembleAppelant;
    }
  } else if (pszPoint == nullptr && pclAppelant != nullptr && !pclAppelant->m_strFichierPhysique.bEstVide() &&
             !bVide(pszNom)) {
    // 3. An element integrated in the calling element's own file.
    const int e = __eGetElementIntegre(pst, pclEnsembleAppelant, pclAppelant->m_strFichierPhysique.pszGet(),
                                       pclAppelant->m_nType, kFLAGS_INTEGRE, pclErreur);
    if (e != 1) return e;
  }
  // 4. The calling element's set, else the project's (none given: the
  // project context searches its own).
  if (pclEnsemble == nullptr) pclEnsemble = pclEnsembleAppelant;
  return 1;
}

// ---- Elements integrated in an element file ---------------------------------------------------

namespace {

// The sub-element of that name of an element file of that kind, opened as
// an element file of its own; null when the file or the name is absent (1)
// or the file cannot be read (2, the file's error copied).
std::unique_ptr<CEltProjetFile> pclOuvreIntegre(const wchar_t* pszFichier, u32 nType, const wchar_t* pszNom,
                                                CXError* pclErreur, int& e) {
  e = 1;
  if (bVide(pszFichier) || bVide(pszNom) || !CDiskFile::bExist(pszFichier)) return nullptr;
  CEltProjetFile clFichier(nType);
  if (!CContexteExecution::bOuvreCEltProjetFileTKW(clFichier, pszFichier, 0, nullptr, pclErreur)) {
    e = 2;
    return nullptr;
  }
  CEltProjetFile* pclSous = nullptr;
  try {
    clFichier.xGetSousEltProjetFile(pszNom, &pclSous);
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(&cl);
    e = 2;
    return nullptr;
  }
  e = pclSous != nullptr ? 0 : 1;
  return std::unique_ptr<CEltProjetFile>(pclSous);
}

}  // namespace

int CMainVM::__eGetElementIntegre(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, const wchar_t* pszFichier,
                                  u32 nType, u32 /*nFlags*/, CXError* pclErreur) {
  int e = 1;
  std::unique_ptr<CEltProjetFile> pclSous = pclOuvreIntegre(pszFichier, nType, pst->pszNomLogique, pclErreur, e);
  if (pclSous == nullptr) return e;
  if (pst->nType != 0 && pclSous->nGetType() != pst->nType) return 1;
  STInfoElementExecution stCache;
  return __eGetExecCEltProjetFile(*pclSous, pst->pszNomLogique, pst, pclEnsemble, &stCache, 0, 0, 0, pclErreur);
}

u32 CMainVM::__dwRechercheElementIntegre(const wchar_t* pszNom, const wchar_t* pszFichier, u32 nType, u32 /*nFlags*/) {
  int e = 1;
  std::unique_ptr<CEltProjetFile> pclSous = pclOuvreIntegre(pszFichier, nType, pszNom, nullptr, e);
  return pclSous != nullptr ? pclSous->nGetType() : 0;
}

bool CMainVM::bForceChargementCode(const wchar_t* pszNomLogique, u32 nType, CContexteElement* pclAppelant,
                                   CXError* pclErreur) {
  STRechercheInterne st(nullptr, eGetLangueCourante());
  st.pszNomLogique = pszNomLogique;
  st.nType = nType;
  st.pclContexteAppelant = pclAppelant;
  return eGetExecInterne(&st, nullptr, pclErreur) == 0;
}

// ---- A library file outside the project ------------------------------------------------------

int CMainVM::__eGetExecExterne(STGetExecParam* pst) {
  CXError* pclErreur = m_pclErreurPrincipale.get();
  CFichierVJLPhysique clVJL(0, nullptr);
  if (bVide(pst->pszCheminVJL) || !clVJL.bOpen(pst->pszCheminVJL, 0)) {
    if (clVJL.pclGetXError() != nullptr && clVJL.pclGetXError()->nNumErrorId() > 0) {
      pclErreur->Copy(clVJL.pclGetXError());
    } else {
      pclErreur->SetUserError(&gstMyModuleInfo0, kERR_ELEMENT_INTROUVABLE,
                              pst->pszCheminVJL != nullptr ? pst->pszCheminVJL : L"");
    }
    return 2;
  }
  CVJLIndex* pclIndex = clVJL.pclGetIndexFile(pst->pszNomLogique, pst->pszNomPhysique);
  if (pclIndex == nullptr || (pst->nGenre != 0 && pclIndex->eGetType() != pst->nGenre)) {
    clVJL.Close();
    return 1;
  }
  if (pst->pclBuffer != nullptr) {
    const eLANGUE eLangue = pst->eLangue != 0 ? static_cast<eLANGUE>(pst->eLangue) : eGetLangueCourante();
    if (!clVJL.bGetSimpleBuffer(pclIndex, pst->pclBuffer, static_cast<u32>(eLangue))) {
      if (clVJL.pclGetXError() != nullptr) pclErreur->Copy(clVJL.pclGetXError());
      clVJL.Close();
      return 2;
    }
  }
  if (pst->nTaille >= kTAILLE_GETEXEC_NUMERO) {
    for (int i = 0; i < clVJL.nGetNbElement(); ++i) {
      if (clVJL.pclGetIndexFile(i) == pclIndex) {
        pst->nNumero = i;
        break;
      }
    }
  }
  pst->nGenreResultat = STGetExecParam::kRESULTAT_VJL_EXTERNE;
  clVJL.Close();
  return 0;
}

// ---- Resource blocks -------------------------------------------------------------------------

int CMainVM::veChargeBlocRessource(STRechercheBlocRessource* pst, CXError* pclErreur) {
  if (pst == nullptr) return 1;
  const u32 nMode = m_nModeLancement;
  const bool bTest = (nMode & kMODE_TEST) != 0;
  // 1. The library files, unless a test run asks an element file directly.
  const bool bDirect = bTest && (nMode & 0x40) == 0 && (pst->pszNom != nullptr || pst->nIdentifiant == 0);
  if (!bDirect && nGetNbVJL() > 0 && !pst->bSansVJL) {
    const int e = __eGetResVJL(pst, pclErreur);
    if (e != 1) return e;
  }
  // 2.
  CFichierVJLContexte* pclPrincipale = nGetNbVJL() > 0 ? pclGetVJL(0) : nullptr;
  const wchar_t* pszPrincipale =
      pclPrincipale != nullptr && pclPrincipale->pclGetFichier() != nullptr ? pclPrincipale->pclGetFichier()->pszGetName()
                                                                              : nullptr;
  return __eGetResDirect(pst, pszPrincipale, bTest, pclErreur);
}

int CMainVM::__eGetResDirect(STRechercheBlocRessource* pst, const wchar_t* pszFichier, bool bTest,
                             CXError* pclErreur) {
  if (pst->pszNom != nullptr) {
    // 1. By name: the project's element of that name, its file tried where
    // it may be, then the name itself as a file of its extension's type.
    if (m_pclInfoProjet != nullptr) {
      CInfoElementEnsemble* pclElement = nullptr;
      CEnsembleBase* pclAutre = nullptr;
      const int e = eRechercheElementEnsemble(pst->pszNom, &pclElement, nullptr, &pclAutre, pclErreur);
      if (e == 2) return 2;
      if (e != 1 && pclElement != nullptr) {
        const u32 nType = pclElement->vdwGetType();
        if (pst->pnTypeSortie != nullptr) *pst->pnTypeSortie = nType;
        const wchar_t* pszPhysique = pclElement->vpszGetNomPhysique();
        if (!bVide(pszPhysique)) {
          _CXErrorModule0 clEssai;
          if (bTest && __eGetResFile(pst, pszPhysique, nType, 0, &clEssai) == 0) return 0;
          // Beside the executable, never in the process's working directory.
          CTString sVoisin(vpszGetRepertoireExecution());
          sVoisin.Add(pszPartieFichier(pszPhysique));
          if (__eGetResFile(pst, sVoisin.pszGet(), nType, 0, &clEssai) == 0) return 0;
        }
      }
    }
    const u32 nType = CVJFile::dwIdFichierInconnu(pst->pszNom);
    if (nType == 0 || nType == 0xFFFFFFFFu) return 1;
    return __eGetResFile(pst, pst->pszNom, nType, 0, pclErreur);
  }
  // 2. Neither name nor number: the given file, whole.
  if (pst->nIdentifiant == 0) {
    if (pst->pclNomSortie != nullptr) *pst->pclNomSortie = pszFichier != nullptr ? pszFichier : L"";
    return __eGetResFile(pst, pszFichier, kTYPE_FICHIER_RESSOURCE, 0, pclErreur);
  }
  // By number: the project's element of that number; its physical name
  // given back; in test mode its own file, otherwise the file of that name
  // beside the executable (none: not found).
  if (m_pclInfoProjet == nullptr) return 1;
  CInfoElementEnsemble* pclElement = nullptr;
  CEnsembleBase* pclAutre = nullptr;
  const int e = _eRechercheElementEnsemble(pst->nIdentifiant, &pclElement, nullptr, &pclAutre, pclErreur);
  if (e == 1 || e == 2) return e;
  if (pclElement == nullptr) return 1;
  const wchar_t* pszPhysique = pclElement->vpszGetNomPhysique();
  if (pst->pclNomSortie != nullptr) *pst->pclNomSortie = pszPhysique != nullptr ? pszPhysique : L"";
  const u32 nType = pclElement->vdwGetType();
  if (pst->pnTypeSortie != nullptr) *pst->pnTypeSortie = nType;
  if (bVide(pszPhysique)) return 1;
  if (bTest) return __eGetResFile(pst, pszPhysique, nType, 0, pclErreur);
  CTString sVoisin(vpszGetRepertoireExecution());
  sVoisin.Add(pszPartieFichier(pszPhysique));
  return __eGetResFile(pst, sVoisin.pszGet(), nType, 0, pclErreur);
}

int CMainVM::__eGetResFile(STRechercheBlocRessource* pst, const wchar_t* pszFichier, u32 nType, u32 /*nFlags*/,
                           CXError* pclErreur) {
  if (bVide(pszFichier) || !CDiskFile::bExist(pszFichier)) return 1;
  CEltProjetFile clFichier(nType);
  if (!CContexteExecution::bOuvreCEltProjetFileTKW(clFichier, pszFichier, 0, nullptr, pclErreur)) return 2;
  auto Erreur = [&](unsigned int nErreur, const wchar_t* pszLangue) {
    if (pclErreur == nullptr) return 2;
    if (nErreur == kERR_SANS_PARTIE_RESSOURCE) {
      pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, pszFichier);
    } else {
      pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, pszFichier, pszLangue);
    }
    pclErreur->AddDebugMessageNoFormat(L"Chargement de la partie ressource directement dans un fichier");
    pclErreur->AddDebugMessagePrintf(L"Nom physique du fichier %s", pszFichier);
    pclErreur->AddDebugMessagePrintf(L"Langue %s(%d)", pszLangue, static_cast<int>(pst->eLangue));
    return 2;
  };
  const int nPartie = clFichier.nType2Partie(3);
  CTString sLangue;
  sLangue.printf(L"%d", static_cast<int>(pst->eLangue));
  if (nPartie < 0) return Erreur(kERR_SANS_PARTIE_RESSOURCE, sLangue.pszGet());
  CSimpleBuffer clLocal;
  CSimpleBuffer* pclBuffer = pst->pclBufferSortie != nullptr ? pst->pclBufferSortie : &clLocal;
  try {
    int nLangue = 0;
    clFichier.xGetPartie(nPartie, pclBuffer, static_cast<int>(pst->eLangue), &nLangue,
                         CEltProjetFile::LANGUE_PREFEREE_TABLE);
  } catch (const CXError&) {
    return Erreur(kERR_PARTIE_RESSOURCE_ILLISIBLE, sLangue.pszGet());
  }
  return 0;
}

}  // namespace vj
