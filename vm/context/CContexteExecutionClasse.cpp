// Classes and procedure collections of an execution context as the
// project description declares them (test mode), and the lookups of a
// collection's variables and of a class by name, including the names made
// of a component's name, a point and a name.
#include <cstdlib>
#include <cwchar>
#include <string>

#include "include/CNomStandard.h"
#include "util/errors/CXError.h"
#include "util/strings/StringMap.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CGestPOO.h"
#include "vm/code/CContexteCollectionProcedure.h"
#include "vm/context/CChargeClasseCollection.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/module/ErrorDef0.h"
#include "vm/project/CInfoElementEnsemble.h"
#include "vm/project/CInfoEnsembleCommunPrj.h"
#include "vm/startup/CMainVM.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u32 kTYPE_CLASSE = 4;
constexpr u32 kTYPE_COLLECTION = 7;

std::wstring sStandard(const wchar_t* psz) {
  wchar_t* p = STR_pszCreateStandard(psz != nullptr ? psz : L"");
  std::wstring s = p != nullptr ? p : (psz != nullptr ? psz : L"");
  std::free(p);
  return s;
}

// The logical names of the execution elements of a kind that a set's
// description lists.
class CListeNoms final : public IEnumerationElement {
 public:
  void vElement(const wchar_t* pszNom, u32, int) override { m_tab.emplace_back(pszNom != nullptr ? pszNom : L""); }
  std::vector<CTString> m_tab;
};

}  // namespace

CInfoEnsemble* CContexteExecution::__pclGetDescriptionEnsemble(CEnsembleBase* pclEnsemble) {
  if (pclEnsemble == nullptr || pclEnsemble == m_pclEnsemble) return _vpclGetInfoEnsemble();
  return pclEnsemble->vpclGetInfoEnsemble();
}

bool CContexteExecution::bChargeClasseProjet(CEnsembleBase* pclEnsemble, CChargeClasseCollectionEnsemble* pclCharge,
                                             CVM* pclVM, CXError* pclErreur) {
  auto* pclInfo = dynamic_cast<CInfoEnsembleCommunPrj*>(__pclGetDescriptionEnsemble(pclEnsemble));
  if (pclInfo == nullptr) return false;
  if (m_pclGestPOO == nullptr) return true;
  CListeNoms clNoms;
  pclInfo->GetListeNomLogiqueExecution(true, &clNoms, kTYPE_CLASSE, 0);
  return m_pclGestPOO->bChargeListeClasse(nullptr, clNoms.m_tab, pclEnsemble, pclCharge, pclVM, pclErreur);
}

bool CContexteExecution::bChargeCollectionProjet(CEnsembleBase* pclEnsemble,
                                                 CChargeClasseCollectionEnsemble* pclCharge, CXError* pclErreur) {
  auto* pclInfo = dynamic_cast<CInfoEnsembleCommunPrj*>(__pclGetDescriptionEnsemble(pclEnsemble));
  if (pclInfo == nullptr) return false;
  CListeNoms clNoms;
  pclInfo->GetListeNomLogiqueExecution(true, &clNoms, kTYPE_COLLECTION, 0);
  return __bChargeListeCollectionProjet(clNoms.m_tab, pclEnsemble, pclCharge, pclErreur);
}

bool CContexteExecution::__bChargeListeCollectionProjet(const std::vector<CTString>& tabNom,
                                                        CEnsembleBase* pclEnsemble,
                                                        CChargeClasseCollectionEnsemble* pclCharge,
                                                        CXError* pclErreur) {
  for (const CTString& sNom : tabNom) {
    STChargeCollection st;
    st.sNom = sNom;
    const int e = _eChargeCollectionProjet(&st, pclEnsemble, pclErreur);
    if (e == 0) return false;
    if (e == 1 && st.pclDescription != nullptr && pclGetCollection(st.pclDescription) == nullptr) {
      pclCharge->AjouteCollection(st);
    }
  }
  return true;
}

CDescriptionCollectionProcedure* CContexteExecution::_pclGetDescriptionCollectionUtilisateur(
    const wchar_t* pszNom) const {
  if (pszNom == nullptr) return nullptr;
  return _pclGetDescriptionCollectionStandard(sStandard(pszNom).c_str());
}

int CContexteExecution::_eChargeCollectionProjet(STChargeCollection* pst, CEnsembleBase* pclEnsemble,
                                                 CXError* pclErreur) {
  const wchar_t* pszNom = pst->sNom.pszGet();
  if (CDescriptionCollectionProcedure* p = _pclGetDescriptionCollectionUtilisateur(pszNom)) {
    pst->pclDescription = p;
    return 1;
  }
  CInfoElementEnsemble* pclElement = nullptr;
  CEnsembleBase* pclAutre = nullptr;
  switch (eRechercheElementEnsemble(pszNom, &pclElement, pclEnsemble, &pclAutre, pclErreur)) {
    case 2:
      return 0;
    case 0:
    case 4:
      break;
    default:
      return 2;
  }
  if (pclElement == nullptr) return 2;
  CElementExecution* pclCode = nullptr;
  const int e = __veInitialiseBlocCodeFichierNom(pclElement->vpszGetNomLogique(), pclElement->vpszGetNomPhysique(),
                                                 kTYPE_COLLECTION, pclEnsemble, pclCode, pclErreur);
  if (e != 0 || pclCode == nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CODE_ELEMENT, pszNom);
      pclErreur->AddDebugMessageNoFormat(L"Chargement d'une collection depuis l'element du projet");
    }
    return 0;
  }
  pst->pclDescription = _pclCreeDescriptionCollection(pclCode);
  return 1;
}

int CContexteExecution::__veInitialiseBlocCodeFichierNom(const wchar_t* pszNomLogique, const wchar_t* pszNomPhysique,
                                                         u32 nType, CEnsembleBase* pclEnsemble,
                                                         CElementExecution*& pclElement, CXError* pclErreur) {
  pclElement = nullptr;
  STRechercheInterne st(nullptr, static_cast<eLANGUE>(0));
  st.pszNomLogique = pszNomLogique;
  st.nType = nType;
  CTString sChemin;
  if (!__bResoutNomExecution(pszNomPhysique, sChemin)) return 1;
  st.pszNomPhysique = sChemin.pszGet();
  const int e = __eGetExecFichier(pszNomLogique, &st, pclEnsemble, 0, 0, 1, 0, pclErreur);
  pclElement = st.pclElement;
  // Code whose information block does not name the element takes the name
  // the project description gives it.
  if (pclElement != nullptr && pclElement->m_clNomLogique.bEstVide() && pszNomLogique != nullptr) {
    pclElement->m_clNomLogique = pszNomLogique;
    pclElement->m_clNomLogiqueStandard = sStandard(pszNomLogique).c_str();
  }
  return e;
}

bool CContexteExecution::_bDeclareClasseCollectionProjet(const std::vector<CEnsembleBase*>& tabEnsemble,
                                                         CEnsembleBase* pclEnsemblePropre, CVM* pclVM,
                                                         CXError* pclErreur) {
  CChargeClasseCollection clCharge;
  for (CEnsembleBase* p : tabEnsemble) {
    if (!p->vbChargeClasseProjet(clCharge.pclGetEnsemble(p, true), pclVM, pclErreur)) return false;
  }
  if (pclEnsemblePropre != nullptr &&
      !bChargeClasseProjet(pclEnsemblePropre, clCharge.pclGetEnsemble(pclEnsemblePropre, true), pclVM, pclErreur)) {
    return false;
  }
  for (CEnsembleBase* p : tabEnsemble) {
    if (!p->vbChargeCollectionProjet(clCharge.pclGetEnsemble(p, true), pclErreur)) return false;
  }
  if (pclEnsemblePropre != nullptr &&
      !bChargeCollectionProjet(pclEnsemblePropre, clCharge.pclGetEnsemble(pclEnsemblePropre, true), pclErreur)) {
    return false;
  }
  CThread* pclThread = pclVM != nullptr ? pclVM->pclGetThread() : nullptr;
  return clCharge.bInitialiseClasseCollection(pclThread, pclErreur);
}

// ---------------------------------------------------------------------------
// Lookups by name

bool CContexteExecution::bGetGestVar(const CNomStandard& clNom, CGestVar*& pclGestVar, CVM* pclVM,
                                     CXError* pclErreur) {
  pclGestVar = nullptr;
  const wchar_t* pszNom = clNom.pszGetNom();
  const wchar_t* pszStandard = clNom.pszGetNomStandard();
  const wchar_t* pszPoint = std::wcschr(pszNom, L'.');
  const wchar_t* pszPointStandard = std::wcschr(pszStandard, L'.');
  if (pszPoint != nullptr && pszPointStandard != nullptr) {
    const std::wstring sComposant(pszNom, static_cast<std::size_t>(pszPoint - pszNom));
    CEnsembleBase* pclEnsemble = nullptr;
    const int e = eGetComposant(sComposant.c_str(), nullptr, 0, pclEnsemble, 0, pclVM, pclErreur);
    // A component nobody describes: no variables. One described that cannot
    // be loaded (file missing, version refused) is a failure, its error kept.
    if (e == 2) return false;
    CContexteExecution* pclComposant = e == 0 && pclEnsemble != nullptr ? pclEnsemble->pclGetContexte() : nullptr;
    if (pclComposant == nullptr) return true;
    const CNomStandardPile clReste(pszPoint + 1);
    return pclComposant->bGetGestVar(clReste, pclGestVar, pclVM, pclErreur);
  }
  pclGestVar = pclGetCollectionStandard(pszStandard);
  return true;
}

CKLCommunClass* CContexteExecution::pclGetClasse(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) {
  const std::wstring sNomStandard = sStandard(pszNom);
  CKLCommunClass* pclClasse = nullptr;
  const std::size_t nPoint = sNomStandard.find(L'.');
  if (nPoint == std::wstring::npos) {
    if (m_pclGestPOO != nullptr) pclClasse = m_pclGestPOO->pclGetClasseStandard(sNomStandard.c_str());
  } else {
    const wchar_t* pszPoint = pszNom != nullptr ? std::wcschr(pszNom, L'.') : nullptr;
    std::wstring sComposant = pszPoint != nullptr ? std::wstring(pszNom, static_cast<std::size_t>(pszPoint - pszNom))
                                                  : sNomStandard.substr(0, nPoint);
    if (sComposant.size() > 260) sComposant.resize(260);
    CContexteExecution* pclComposant = pclChargeComposant(sComposant.c_str(), pclVM, pclErreur);
    if (pclComposant != nullptr) {
      const std::wstring sReste = sNomStandard.substr(nPoint + 1);
      if (pclComposant->pclGetGestPOO() != nullptr) {
        pclClasse = pclComposant->pclGetGestPOO()->pclGetClasseStandard(sReste.c_str());
      }
      if (pclClasse == nullptr) pclClasse = pclComposant->pclGetClasse(sReste.c_str(), pclVM, nullptr);
    }
  }
  if (pclClasse == nullptr && pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom != nullptr ? pszNom : L"");
  }
  return pclClasse;
}

}  // namespace vj
