// Program end, interface updates and record-to-value copies: end or
// restart the application (the main machine's end of program), ask for and
// run the pending interface updates of the calling element, and copy
// between the current record of a data file and a value of the application.
#include <string>

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CConstruitElementMappingObjet.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/components/CObjetDINO.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CElementConstructionMappingObjetFichier.h"
#include "vm/context/CElementQB.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/NomType.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

// The mode of a context that ends.
constexpr int kMODE_FIN = 14;
constexpr u16 kTYPE_BOOL = 1;
constexpr wchar_t kSEPARATEUR[] = L"\r\n";

// A context other than the main machine's own ends with its sub-contexts.
void TermineContexte(CVM* pclVM) {
  CContexteExecution* pcl = pclVM != nullptr ? pclVM->pclGetContexteExecution() : nullptr;
  if (pcl != nullptr && pcl != static_cast<CContexteExecution*>(gpclMainVM)) pcl->ChangeModeContexteRecursif(kMODE_FIN);
}

}  // namespace

void CComposanteVM::FinProgramme() {
  CVM* pclVM = __pclVMAppel();
  const STKLAppel* pst = pstGetAppelCourant();
  if (pclVM == nullptr || gpclMainVM == nullptr) return;
  const int n = pst != nullptr ? pst->nNbParametre : 0;
  // The texts joined in one pass (each up to its first zero, as a format
  // takes it), the separator before each but the first taken.
  std::wstring sMessage;
  int nOption = 0;
  bool bPremier = true;
  for (int i = 1; i <= n; ++i) {
    CAny cl;
    if (!pclVM->bParametreGetAny(i, n, &cl, pclGetError())) return;
    if (i == n && cl.nGetTypeCode() == kTYPE_BOOL) {
      cl.nGetINT(&nOption);
      continue;
    }
    CXYString<wchar_t> s;
    if (cl.__nFillString(&s, nullptr) >= 100) continue;
    if (!bPremier) sMessage += kSEPARATEUR;
    if (s.pszGet() != nullptr) sMessage += s.pszGet();
    bPremier = false;
  }
  TermineContexte(pclVM);
  gpclMainVM->FinProgramme(sMessage.c_str(), static_cast<signed char>(nOption), 0, 0);
}

void CComposanteVM::RelanceProgramme(int nOption) {
  if (gpclMainVM == nullptr) return;
  TermineContexte(__pclVMAppel());
  gpclMainVM->FinProgramme(L"", static_cast<signed char>(nOption), 0, 1);
}

void CComposanteVM::DemandeMiseAJour() {
  CVM* pclVM = __pclVMAppel();
  const STKLAppel* pst = pstGetAppelCourant();
  if (pclVM != nullptr) pclVM->bDemandeMiseAJourIHM(pst != nullptr ? pst->nNbParametre : 0, pclGetError());
}

void CComposanteVM::ExecuteMiseAJour() {
  CVM* pclVM = __pclVMAppel();
  const STKLAppel* pst = pstGetAppelCourant();
  if (pclVM != nullptr) pclVM->bExecuteMiseAJourIHM(pst != nullptr ? pst->nNbParametre : 0, pclGetError());
}

namespace {

// The kinds of name that designate a data file.
constexpr int kGENRE_FICHIER_0 = 0;
constexpr int kGENRE_FICHIER_8 = 8;
constexpr int kGENRE_FICHIER_9 = 9;
constexpr unsigned int kERR_PAS_FICHIER = 1066;
constexpr unsigned int kERR_VALEUR_FICHIER = 1162;
constexpr u16 kTYPE_OBJET_DINO = 111;

// The calling machine's database context when the name designates a data
// file; null with 1066 (the name) otherwise.
CExecContexteQB* pclVerifieFichier(CVM* pclVM, const wchar_t* pszFichier, CXError* pclErreur) {
  CExecContexteQB* pcl = pclVM != nullptr ? pclVM->pclCreeContexteQB(pclErreur) : nullptr;
  if (pcl == nullptr) return nullptr;
  const int e = pcl->eGetObjectType(pszFichier, pclVM);
  if (e != kGENRE_FICHIER_0 && e != kGENRE_FICHIER_8 && e != kGENRE_FICHIER_9) {
    pclErreur->SetUserError(&gstMyModuleInfo0, kERR_PAS_FICHIER, pszFichier);
    return nullptr;
  }
  return pcl;
}

// 1162 with the type name of a value that cannot receive a record.
void ErreurValeur(CComposanteVM& clComposante, CSLevel* pclValeur) {
  CXYString<wchar_t> sType;
  RemplitNomTypeKL(&sType, pclValeur->wGetTypeMasque(), NCAU_UNICODE);
  clComposante.RaiseError(&gstMyModuleInfo0, kERR_VALEUR_FICHIER, sType.pszGet() != nullptr ? sType.pszGet() : L"");
}

}  // namespace

void CComposanteVM::FichierVersMemoire(CSLevel* pclValeur, const wchar_t* pszFichier, const wchar_t* pszOption) {
  CVM* pclVM = __pclVMAppel();
  if (pszFichier == nullptr) pszFichier = L"";
  CExecContexteQB* pclContexte = pclVerifieFichier(pclVM, pszFichier, pclGetError());
  if (pclContexte == nullptr || pclValeur == nullptr) return;
  // A native object takes the record through the engine's object mapping.
  if (pclValeur->wGetTypeMasque() == kTYPE_OBJET_DINO) {
    auto* pclObjet = static_cast<CObjetDINO*>(pclValeur->pGetPointeur());
    if (CObjetDINO::s_eVerifieValidite(pclObjet, pclGetError()) != CObjetDINO::kOBJET_VALIDE) return;
    IObjetComposante* piComposante = pclObjet->vpiGetObjetComposante();
    IObjetBase* piObjet = piComposante != nullptr ? piComposante->vpiGetObjetBase() : nullptr;
    if (piObjet != nullptr) {
      pclContexte->vbFichierVersObjet(pszFichier, piObjet, pclGetError());
      piObjet->vRelease();
      return;
    }
  }
  // An array takes one row per record of the file (its own access held
  // for the copy); an array that cannot take records is refused with 1162.
  if (STObjetDerriere<CObjetTableau> st = pclValeur->pclAsCObjetTableau(pclVM, pclGetError()); st.pclObjet != nullptr) {
    const u32 e = st.pclObjet->veFichierVersTableau_USC(pszFichier, pclVM, pclGetError());
    if ((e == CGeneriqueObjet::kVE_NON_OFFERT || e == CGeneriqueObjet::kVE_NON_TRAITE) &&
        pclGetError()->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      ErreurValeur(*this, pclValeur);
    }
    return;
  }
  // A structure or a class instance takes the record by object mapping:
  // the file's element is the source, the value's the destination.
  CElementConstructionMappingObjetFichier clFichier(pclContexte, pszFichier, pszOption, pclVM, pclGetError());
  CConstruitElementMappingObjet clConstructeur(pclVM, pclGetError(), 0);
  if (pclValeur->eConstruitGenerique(&clConstructeur, pclVM, pclGetError()) != CConstructeurGenerique::VUE_FAITE ||
      clConstructeur.pclGetElement() == nullptr) {
    // Any other value cannot receive the record.
    if (pclGetError()->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) ErreurValeur(*this, pclValeur);
    return;
  }
  // The copy runs in the value's own section, else in the language's.
  const int eSection = __eDebutSectionCritiqueKL(clConstructeur.clGetSection().pclGetSection(0) != nullptr);
  if (eSection == 0) return;
  COperationMappingObjet clOperation(pclContexte, pclVM, pclGetError());
  clOperation.m_pclDestination = clConstructeur.pclGetObjet();
  clOperation.m_pbyDestination = clConstructeur.pbyGetMemoire();
  if (pclVM != nullptr && pclVM->clGetManagerMappingObjet().eConstruitOperation(clOperation, clFichier,
                                                                               *clConstructeur.pclGetElement()) ==
                              CElementConstructionMappingObjet::kDESCRIPTION_FAITE) {
    clOperation.bExecute();
  }
  if (eSection == 2 && pclVM != nullptr) pclVM->FinSectionCritiqueKL();
}

void CComposanteVM::MemoireVersFichier(CSLevel* pclValeur, const wchar_t* pszFichier) {
  CVM* pclVM = __pclVMAppel();
  if (pszFichier == nullptr) pszFichier = L"";
  CExecContexteQB* pclContexte = pclVerifieFichier(pclVM, pszFichier, pclGetError());
  if (pclContexte == nullptr || pclValeur == nullptr) return;
  CElementQB::s_bAffecteFichier(pszFichier, pclContexte, pclValeur, pclVM, pclGetError());
}

namespace {

const STMethodeIntegree gtabFin[] = {
    {"FinProgramme", [](CAppelIntegre& cl) { cl.clComposante().FinProgramme(); }},
    {"RelanceProgramme", [](CAppelIntegre& cl) { cl.clComposante().RelanceProgramme(cl.nEntier(0)); }},
    {"DemandeMiseAJour", [](CAppelIntegre& cl) { cl.clComposante().DemandeMiseAJour(); }},
    {"ExecuteMiseAJour", [](CAppelIntegre& cl) { cl.clComposante().ExecuteMiseAJour(); }},
    {"FichierVersMemoire",
     [](CAppelIntegre& cl) {
       cl.clComposante().FichierVersMemoire(cl.pclNiveau(0), cl.pszTexte(1), cl.pszTexte(2));
     }},
    {"MemoireVersFichier",
     [](CAppelIntegre& cl) { cl.clComposante().MemoireVersFichier(cl.pclNiveau(0), cl.pszTexte(1)); }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesFin() { return gtabFin; }

}  // namespace vj
