// The main machine's element requests (STGetExecParam) in the project
// context, and the loading of images by screen density: an image name that
// ends with a density marker is resolved to its best existing variant for
// the requested factor.
#include <cwchar>
#include <string>

#include "include/STGetExecParam.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CMemoryStream.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/CVM.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/library/CXVJLElement.h"
#include "vm/library/FormatVJL.h"
#include "vm/context/RechercheElement.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

// The markers by factor: the scale family, then the density family.
constexpr const wchar_t* kMARQUEUR_ECHELLE[CMainVM::kNB_FACTEUR_DPI] = {L"@dpi1x", L"@dpi1_5x", L"@dpi2x", L"@dpi3x",
                                                                         L"@dpi4x"};
constexpr const wchar_t* kMARQUEUR_DENSITE[CMainVM::kNB_FACTEUR_DPI] = {L"@dpi160", L"@dpi240", L"@dpi320",
                                                                        L"@dpi480", L"@dpi640"};
constexpr unsigned int kCOMPARE_SANS_CASSE = 1;

bool bFinitPar(const std::wstring& s, const wchar_t* pszFin) {
  const std::size_t n = std::wcslen(pszFin);
  if (s.size() < n) return false;
  return STR_nNCompare<wchar_t>(s.c_str() + s.size() - n, pszFin, static_cast<int>(n), kCOMPARE_SANS_CASSE) == 0;
}

const wchar_t* const* pFamille(const std::wstring& sNom) {
  for (const wchar_t* psz : kMARQUEUR_ECHELLE) {
    if (bFinitPar(sNom, psz)) return kMARQUEUR_ECHELLE;
  }
  for (const wchar_t* psz : kMARQUEUR_DENSITE) {
    if (bFinitPar(sNom, psz)) return kMARQUEUR_DENSITE;
  }
  return nullptr;
}

}  // namespace

// ---- Element requests ------------------------------------------------------------------------

namespace {

// The search's results into the request: 12 the language of the part
// read, 13 the source kind, 14 the string compatibility of its library
// file, 16 the element-file cache entry used, 17 the part number, 19 the
// set that owns the element when it is not the caller's; 9 the execution
// element found.
void CopieResultats(const STRechercheInterne& st, STGetExecParam* pst) {
  pst->nNumero = static_cast<int>(st.eLangueTrouvee);
  pst->nGenreResultat = static_cast<int>(st.nSource);
  pst->nResultat14 = static_cast<int>(st.nCompat);
  pst->nChamp16 = reinterpret_cast<std::intptr_t>(st.pstCache);
  pst->nResultat17 = st.nPartie;
  pst->nResultat19 = reinterpret_cast<std::intptr_t>(st.pclEnsembleTrouve);
  if (pst->ppObjet != nullptr) *pst->ppObjet = st.pclElement;
}

}  // namespace

int CMainVM::eGetExecInterne(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, CXError* pclErreur) {
  if (pst == nullptr) return 2;
  // 1.
  pst->pclContexteElement = nullptr;
  STRechercheInterne st = *pst;
  _CXErrorModule0 clErreur;
  // 2. The set to search.
  bool bAutreEnsemble = false;
  int e = __ePrepareRecherche(&st, pclEnsemble, bAutreEnsemble, &clErreur);
  if (e == 1) {
    // 3. The set's context searches it (the project context its own when
    // no set is given).
    e = pclEnsemble != nullptr ? pclEnsemble->eGetExecEnsemble(&st, bAutreEnsemble ? 1 : 0, 1, &clErreur)
                               : __eGetExec(&st, nullptr, &clErreur);
  }
  const wchar_t* pszNomLogique = pst->pszNomLogique;
  const wchar_t* pszNomPhysique = pst->pszNomPhysique;
  st.pszNomLogique = pszNomLogique;
  st.pszNomPhysique = pszNomPhysique;
  st.pszNomFichierPhysique = pst->pszNomFichierPhysique;
  // 4. An element of the caller's own execution context is not one of
  // another set.
  if (e == 0 && st.pclContexteAppelant != nullptr && st.pclContexteElement != nullptr &&
      st.pclContexteElement->m_pclContexteExecution == st.pclContexteAppelant->m_pclContexteExecution) {
    st.pclEnsembleTrouve = nullptr;
  }
  // 5. The results back; the interpreter's pending element words go to the
  // element context found and are cleared in the interpreter.
  if (e == 0 && st.pclVM != nullptr && st.pclContexteElement != nullptr) {
    st.pclContexteElement->m_nInfoElement = st.pclVM->nGetInfoElement();
    st.pclVM->SetInfoElement(0);
  }
  *pst = st;
  if (e == 2) {
    if (pclErreur != nullptr) pclErreur->Copy(clErreur);
    return 2;
  }
  if (e == 0) {
    // 6. The user rights of the project decide whether the element may be
    // used (its name after the last ".").
    if ((pst->nFlags & STRechercheInterne::kSANS_DROITS) == 0 && pszNomLogique != nullptr &&
        pszNomLogique[0] != L'\0' && bTKXActif() && pst->pclContexteElement != nullptr) {
      const wchar_t* pszPoint = std::wcsrchr(pszNomLogique, L'.');
      if (!vbAutoriseElementTKX(pszPoint != nullptr ? pszPoint + 1 : pszNomLogique, pclErreur)) return 2;
    }
    return 0;
  }
  // 7. Not found: 1025 naming the element and the kind looked for.
  if (pclErreur == nullptr) return 1;
  const bool bPhysique = pszNomPhysique != nullptr && pszNomPhysique[0] != L'\0';
  const wchar_t* pszNom = bPhysique ? pszNomPhysique : (pszNomLogique != nullptr ? pszNomLogique : L"");
  pclErreur->SetUserError(&gstMyModuleInfo0, kERR_ELEMENT_INTROUVABLE, pszNom);
  pclErreur->AddDebugMessageNoFormat(L"Chargement de la partie execution d'un objet");
  CTString s;
  s.printf(bPhysique ? L"Nom physique : %s" : L"Nom logique : %s", pszNom);
  pclErreur->AddDebugMessageNoFormat(s.pszGet());
  s.printf(L"Type cherche : %d", static_cast<int>(pst->nType));
  pclErreur->AddDebugMessageNoFormat(s.pszGet());
  return 1;
}

CXError* CMainVM::pclGetExecContexte(STGetExecParam* pst, eLANGUE eLangue, CVM* pclVM) {
  CXError* pclErreur = m_pclErreurPrincipale.get();
  if (pst == nullptr) return nullptr;
  const bool bExterne =
      (pst->nFlags & STGetExecParam::kFLAG_VJL_EXTERNE) != 0 && pst->nTaille >= kTAILLE_GETEXEC_VJL_EXTERNE;
  if (pst->pstRessource != nullptr) return pclGetExecRessource(pst, eLangue, pclVM);
  if (bExterne) {
    // 3. A library file outside the project, opened for this search.
    const int e = __eGetExecExterne(pst);
    if (e == 0) return nullptr;
    if (e == 1) {
      pclErreur->SetUserError(&gstMyModuleInfo0, kERR_ELEMENT_INTROUVABLE,
                              pst->pszNomPhysique != nullptr ? pst->pszNomPhysique
                              : pst->pszNomLogique != nullptr ? pst->pszNomLogique
                                                              : L"");
    }
    return pclErreur;
  }
  const eLANGUE e = pst->eLangue != 0 ? static_cast<eLANGUE>(pst->eLangue) : eLangue;
  STRechercheInterne st(nullptr, e);
  st.pclBuffer = pst->pclBuffer;
  st.pszNomLogique = pst->pszNomLogique;
  st.pszNomPhysique = pst->pszNomPhysique;
  st.nType = pst->nGenre;
  st.nFlags = (pst->nFlags & STGetExecParam::kFLAG_LECTEUR) >> 8;
  st.pclContexteAppelant = pst->pclContexteAppelant;
  st.pclVM = pclVM;
  st.pszNomTrouve = pst->pszCheminTrouve;
  // The request's search fields: 16 the element-file cache entry (given
  // back), 18 the library file the search is restricted to.
  st.pstCache = reinterpret_cast<STInfoElementExecution*>(pst->nChamp16);
  st.pclRestriction = reinterpret_cast<CFichierVJLContexte*>(pst->nChamp18);
  if (eGetExecInterne(&st, nullptr, pclErreur) != 0) return pclErreur;
  CopieResultats(st, pst);
  if (pst->ppclContexte != nullptr) *pst->ppclContexte = st.pclContexteElement;
  return nullptr;
}

CXError* CMainVM::pclGetExecEx(STGetExecParam* pst) { return pclGetExecContexte(pst, eGetLangueCourante(), nullptr); }

// A library file held in a module's resources, opened in the project
// context, and the element looked for in it; the request receives the
// element's context and the resource kind of result. A file that cannot
// be opened gives its error (1025 naming the resource when it gave none).
CXError* CMainVM::pclGetExecRessource(STGetExecParam* pst, eLANGUE eLangue, CVM* pclVM) {
  if (pst == nullptr || pst->pstRessource == nullptr) return pclGetExecContexte(pst, eLangue, pclVM);
  CXError* pclErreur = m_pclErreurPrincipale.get();
  const _stINFORESOURCE* pstRessource = pst->pstRessource;
  const bool bLogique = pst->pszNomLogique != nullptr && pst->pszNomLogique[0] != L'\0';
  const wchar_t* pszNom = bLogique ? pst->pszNomLogique : (pst->pszNomPhysique != nullptr ? pst->pszNomPhysique : L"");
  auto Introuvable = [&](const wchar_t* pszQuoi) {
    pclErreur->SetUserError(&gstMyModuleInfo0, kERR_ELEMENT_INTROUVABLE, pszNom);
    pclErreur->AddDebugMessageNoFormat(pszQuoi);
    CTString s;
    s.printf(bLogique ? L"Nom logique : %s" : L"Nom physique : %s", pszNom);
    pclErreur->AddDebugMessageNoFormat(s.pszGet());
    s.printf(L"Type cherche : %d", static_cast<int>(pst->nGenre));
    pclErreur->AddDebugMessageNoFormat(s.pszGet());
    s.printf(L"DLL : %s(%d)", L"", static_cast<int>(reinterpret_cast<std::intptr_t>(pstRessource->hModule)));
    pclErreur->AddDebugMessageNoFormat(s.pszGet());
    s.printf(L"Groupe de ressource : %s", pstRessource->pszGroupe != nullptr ? pstRessource->pszGroupe : L"");
    pclErreur->AddDebugMessageNoFormat(s.pszGet());
    s.printf(L"Identifiant de ressource : %u", static_cast<unsigned int>(pstRessource->nIdentifiant));
    pclErreur->AddDebugMessageNoFormat(s.pszGet());
    return pclErreur;
  };
  // 1.
  CContexteExecution::STOuvreVJL stOuvre;
  stOuvre.pstModule = &gstMyModuleInfo0;
  stOuvre.hModule = static_cast<HINSTANCE__*>(pstRessource->hModule);
  stOuvre.pszTypeRessource = pstRessource->pszGroupe;
  stOuvre.nIdRessource = pstRessource->nIdentifiant;
  _CXErrorModule0 clErreur;
  CFichierVJLContexte* pclVJL = __pclChargeVJL(stOuvre, nullptr, &clErreur);
  if (pclVJL == nullptr) {
    if (clErreur.nGetUserErrorCode() == 0) return Introuvable(L"Chargement de la VJL dans les ressources d'une DLL");
    pclErreur->Copy(clErreur);
    return pclErreur;
  }
  // 2.
  if (pst->pszNomLogique == nullptr && pst->pszNomPhysique == nullptr) return nullptr;
  // 3, 4.
  STRechercheInterne st(nullptr, pst->eLangue != 0 ? static_cast<eLANGUE>(pst->eLangue) : eLangue);
  st.pclBuffer = pst->pclBuffer;
  st.pszNomLogique = pst->pszNomLogique;
  st.pszNomPhysique = pst->pszNomPhysique;
  st.nType = pst->nGenre;
  st.nFlags = (pst->nFlags & STGetExecParam::kFLAG_LECTEUR) >> 8;
  const int n = eGetElementVJL(pclVJL, &st, nullptr, 0, &clErreur);
  if (n == 2) {
    pclErreur->Copy(clErreur);
    return pclErreur;
  }
  if (n != 0) return Introuvable(L"Chargement de la partie execution d'un objet dans les ressources d'une DLL");
  pst->nNumero = static_cast<int>(st.eLangueTrouvee);
  pst->nGenreResultat = STGetExecParam::kRESULTAT_RESSOURCE;
  pst->nResultat19 = reinterpret_cast<std::intptr_t>(st.pclEnsembleTrouve);
  if (pst->ppclContexte != nullptr) *pst->ppclContexte = st.pclContexteElement;
  return nullptr;
}

CXError* CMainVM::pclGetExec(const wchar_t* pszNomLogique, const wchar_t* pszNomPhysique, CSimpleBuffer* pclBuffer,
                             unsigned int nGenre, unsigned int nFlags) {
  STGetExecParam st;
  st.pszNomLogique = pszNomLogique;
  st.pszNomPhysique = pszNomPhysique;
  st.pclBuffer = pclBuffer;
  st.nGenre = nGenre;
  st.nFlags = nFlags & ~STGetExecParam::kFLAG_VJL_EXTERNE;
  return pclGetExecEx(&st);
}

namespace {

// The stream over the element a search found in a library file, with a
// reference for the caller (the library's list of open element streams
// keeps its own until the library closes). An element the library keeps
// outside itself was read whole into the search's buffer: the stream is
// over a copy of those bytes. None for an element found elsewhere.
IXVJLElement* MainVMImage_pclFluxElement(const STRechercheInterne& st, const CSimpleBuffer& clLocal) {
  if (st.pclVJLTrouvee == nullptr || st.pclIndexTrouve == nullptr) return nullptr;
  if ((st.pclIndexTrouve->dwGetFlags() & formatvjl::kFLAG_ENTREE_EXTERNE) != 0) {
    if (st.nSource != STRechercheInterne::kSOURCE_EXTERNE || clLocal.nGetSize() > 0xFFFFFFFFu) return nullptr;
    auto* pclMemoire = new CMemoryStream();
    const u32 n = static_cast<u32>(clLocal.nGetSize());
    try {
      pclMemoire->xOpen(st.pclIndexTrouve->pszGetNomLogique(), IXStream::ACCESS_LECTURE_ECRITURE,
                        IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr);
      u32 nEcrit = 0;
      if (n != 0) pclMemoire->xWrite(clLocal.pGetData(), n, &nEcrit);
    } catch (...) {
      delete pclMemoire;
      throw;
    }
    // The element holds the only reference on the copy.
    return new CXVJLElementStream(pclMemoire, 0, n);
  }
  CFichierVJLPhysique* pclPhysique = st.pclVJLTrouvee->pclGetFichier();
  if (pclPhysique == nullptr) return nullptr;
  CXVJLElement* pcl = pclPhysique->pclGetElementVJL(st.pclIndexTrouve, nullptr);
  pcl->AddRef();
  return pcl;
}

}  // namespace

int CMainVM::eGetElement(STGetElementVJL* pst, CXError* pclErreur) {
  if (pst == nullptr) return 2;
  const wchar_t* pszNom = pst->pszNomErreur != nullptr ? pst->pszNomErreur : L"";
  // 1. The element's interface is asked for a version this machine knows.
  if (pst->ppiElement != nullptr) {
    if (pst->nVersion == 0) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_ELEMENT_SANS_VERSION, L"VJVM", pszNom);
      return 2;
    }
    if (pst->nCompatibilite >= 2) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_ELEMENT_TROP_RECENT, L"VJVM", pszNom);
      return 2;
    }
  }
  // 2. The search.
  CSimpleBuffer clLocal;
  STRechercheInterne st(nullptr, eGetLangueCourante());
  st.pclBuffer = &clLocal;
  st.pszNomLogique = pst->pszNomLogique;
  st.pszNomPhysique = pst->pszNomPhysique;
  st.nType = pst->nGenre;
  st.nFlags = pst->nFlags | 1u;
  st.pclContexteAppelant = pst->pclContexteAppelant;
  CEnsembleBase* pclEnsemble = pst->ppclEnsemble != nullptr ? *pst->ppclEnsemble : nullptr;
  const int n = eGetExecInterne(&st, pclEnsemble, pclErreur);
  if (n != 0) return n;
  // 3. What was found.
  if (pst->ppiElement != nullptr) *pst->ppiElement = MainVMImage_pclFluxElement(st, clLocal);
  // The set: the one the search names, else the set of the library that
  // held the element, so that a later request searches it again.
  CEnsembleBase* pclTrouve = st.pclEnsembleTrouve;
  if (pclTrouve == nullptr && st.pclVJLTrouvee != nullptr) pclTrouve = st.pclVJLTrouvee->pclGetEnsemble();
  if (pst->ppclEnsemble != nullptr) *pst->ppclEnsemble = pclTrouve;
  if (pst->ppObjet != nullptr) *pst->ppObjet = st.pclElement;
  if (pst->ppclContexte != nullptr) *pst->ppclContexte = st.pclContexteElement;
  return 0;
}

// ---- Images ----------------------------------------------------------------------------------

bool CMainVM::__DPI_bSelectImage(const wchar_t* pszNom, int eFacteur,
                                 const std::function<bool(const wchar_t*)>& bExiste, STImageDPI& stOut) {
  if (pszNom == nullptr || eFacteur < 0 || eFacteur >= kNB_FACTEUR_DPI) return false;
  // Directory, file name and extension.
  const std::wstring sChemin(pszNom);
  const std::size_t nSeparateur = sChemin.find_last_of(L'/');
  const std::size_t nDebutNom = nSeparateur == std::wstring::npos ? 0 : nSeparateur + 1;
  const std::wstring sRepertoire = sChemin.substr(0, nDebutNom);
  std::wstring sNom = sChemin.substr(nDebutNom);
  std::wstring sExtension;
  if (const std::size_t nPoint = sNom.find_last_of(L'.'); nPoint != std::wstring::npos) {
    sExtension = sNom.substr(nPoint);
    sNom.resize(nPoint);
  }
  const std::size_t nArobase = sNom.find(L'@');
  if (nArobase == std::wstring::npos || nArobase == 0) return false;
  const wchar_t* const* pMarqueurs = pFamille(sNom);
  if (pMarqueurs == nullptr) return false;
  const std::wstring sBase = sNom.substr(0, nArobase);
  for (int e = eFacteur; e >= 0; --e) {
    const std::wstring sVariante = sRepertoire + sBase + pMarqueurs[e] + sExtension;
    if (bExiste(sVariante.c_str())) {
      stOut.strNom = CXYString<wchar_t>(sVariante.c_str());
      stOut.eFacteur = e;
      return true;
    }
  }
  return false;
}

// The machine's verifier of image variants: a variant exists when the
// element search finds it by physical name (a request of this system's
// size), from the interpreter's current element when one is given, in the
// language of the load.
class CVerifImage {
 public:
  CVerifImage(CMainVM& clMain, eLANGUE eLangue, CVM* pclVM) : m_clMain(clMain), m_eLangue(eLangue), m_pclVM(pclVM) {}
  bool operator()(const wchar_t* pszNom) const {
    STGetExecParam st;
    st.pszNomPhysique = pszNom;
    st.pclContexteAppelant = m_pclVM != nullptr ? m_pclVM->pGetContexteVM() : nullptr;
    return m_clMain.pclGetExecContexte(&st, m_eLangue, m_pclVM) == nullptr;
  }

 private:
  CMainVM& m_clMain;
  eLANGUE m_eLangue;
  CVM* m_pclVM;
};

bool CMainVM::bLoadBufferImage(const wchar_t* pszNom, CSimpleBuffer* pclBuffer, int* peFacteur, eLANGUE eLangue,
                               CVM* pclVM, CXError* pclErreur) {
  int eFacteur = peFacteur != nullptr ? *peFacteur : 0;
  if (veGetFacteurDPI() != kFACTEUR_AUCUN) eFacteur = veGetFacteurDPI();
  CContexteElement* pclAppelant = pclVM != nullptr ? pclVM->pGetContexteVM() : nullptr;
  CVerifImage clVerif(*this, eLangue, pclVM);
  STImageDPI stChoix;
  std::wstring sNom;
  if (DPI_bSelectImage(pszNom, eFacteur, clVerif, stChoix)) {
    sNom = stChoix.strNom.pszGet();
    eFacteur = stChoix.eFacteur;
  } else {
    sNom = pszNom != nullptr ? pszNom : L"";
    eFacteur = 0;
  }
  if (peFacteur != nullptr) *peFacteur = eFacteur;
  STGetExecParam st;
  st.pszNomPhysique = sNom.c_str();
  st.pclBuffer = pclBuffer;
  st.pclContexteAppelant = pclAppelant;
  CXError* pclRecherche = pclGetExecContexte(&st, eLangue, pclVM);
  if (pclRecherche == nullptr) return true;
  if (pclErreur != nullptr && pclErreur != pclRecherche) pclErreur->Copy(*pclRecherche);
  return false;
}

bool CMainVM::vbLoadBufferImage(const wchar_t* pszNom, CSimpleBuffer* pclBuffer, int* peFacteur, CXError* pclErreur) {
  return bLoadBufferImage(pszNom, pclBuffer, peFacteur, eGetLangueCourante(), nullptr, pclErreur);
}

}  // namespace vj
