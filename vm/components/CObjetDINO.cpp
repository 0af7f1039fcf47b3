// The wrapper of a component object: lookup and creation, references and
// release, validity and errors, the component's call-backs, the value
// operations and the FOR EACH walk over the object's elements.
#include "vm/components/CObjetDINO.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "include/CCtxInfo.h"
#include "include/CNomStandard.h"
#include "include/IObjetBase.h"
#include "include/IObjetCollection.h"
#include "include/IObjetComposante.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/classes/CSectionCritiqueDINO.h"
#include "vm/code/CCodeExec.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CManipObjetEnumerateurSimple.h"
#include "vm/components/CManipuleCollection.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriquePourTout.h"
#include "vm/objects/CKLObjetComposante.h"
#include "vm/objects/ICDefinitionType.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/variables/CInfoVariable.h"
#include "vm/serialise/CSerialise.h"
#include "vm/startup/CDumpMemoire.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CompteMT.h"
#include "vm/objects/CObjetAny.h"
#include "vm/types/CServicesValeur.h"
#include "vm/objects/CObjetProprieteStandard.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The kind of the collection accessor.
constexpr int kGENRE_COLLECTION = 8;
// The kind of the procedure-call accessor.
constexpr int kGENRE_APPEL_PROCEDURE = 12;
// The error context of a refused native object.
constexpr int kCONTEXTE_OBJET_C = 175;
// The interface version from which a component adopts orphans and rules on
// collection copies.
constexpr int kVERSION_ADOPTION = 8;

// The main machine's general section, taken only while several threads
// run.
class CVerrouGeneral {
 public:
  CVerrouGeneral() : m_b(gbMTEnCours != 0) {
    if (m_b) CMainVM::ms_stSectionCritiqueGenerale.lock();
  }
  ~CVerrouGeneral() {
    if (m_b) CMainVM::ms_stSectionCritiqueGenerale.unlock();
  }
  CVerrouGeneral(const CVerrouGeneral&) = delete;
  CVerrouGeneral& operator=(const CVerrouGeneral&) = delete;

 private:
  bool m_b;
};

// The native class that a component's real type description names.
CClasseDINOExec* pclClasseDe(ITypeDescription* piType) {
  if (piType == nullptr) return nullptr;
  const auto* pst = static_cast<const CGestComposante::STTypeDescription*>(piType);
  return dynamic_cast<CClasseDINOExec*>(pst->clType.pclGetTypeStructure());
}

// The wrapper that a component object's link designates; null without a
// link or for a link of another kind (CKLObjetComposante).
CObjetDINO* pclWrapperDe(IKLObjetComposante* piLien) {
  return piLien != nullptr ? dynamic_cast<CObjetDINO*>(piLien) : nullptr;
}

bool bClasseValeur(CClasseDINOExec* pcl) {
  return pcl != nullptr && pcl->nGetComposante() == CObjetDINO::kCOMPOSANTE_VALEUR &&
         pcl->nGetClasse() == CObjetDINO::kCLASSE_VALEUR;
}

// The object of the accessor that holds the object's elements (one
// reference): the walk accessor's, else the collection accessor's; null
// when neither gives one.
IObjetBase* piAccesseurElements(CObjetDINO& clObjet, CVM* pclVM, CXError* pclErreur) {
  CClasseDINOExec* pclClasse = clObjet.vpclGetClasseDINO();
  if (pclClasse == nullptr) return nullptr;
  IObjetBase* pi = nullptr;
  if (const STElementDINO* pcl = pclClasse->pclGetAccesseurParcoursImplicite(); pcl != nullptr) {
    pi = clObjet.vpiGetAccesseurIndice(pcl->nIndice, pclVM, pclErreur);
  }
  if (pi == nullptr) {
    if (const STElementDINO* pcl = pclClasse->pclGetAccesseurTypeImplicite(kGENRE_COLLECTION); pcl != nullptr) {
      pi = clObjet.vpiGetAccesseurIndice(pcl->nIndice, pclVM, pclErreur);
    }
  }
  return pi;
}

// The memory-dump zone kind of a component object's own memory.
constexpr int kZONE_OBJET_COMPOSANTE = 10;

// The kind of instance a serialiser registers for a component object.
constexpr int kGENRE_INSTANCE_DINO = 31;

}  // namespace

// ---- Construction and lookup ----------------------------------------------------------

CObjetDINO::CObjetDINO(CClasseDINOExec* pclClasse, bool bFort)
    : m_pclClasse(pclClasse), m_nRef(bFort ? 1 : 0), m_nFlags(bFort ? 0u : kFLAG_LIEN_FAIBLE) {}

CObjetDINO::~CObjetDINO() { delete m_pclErreur.load(); }

CObjetDINO* CObjetDINO::s_pclAlloue(CClasseDINOExec* pclClasse, signed char bFort) {
  if (pclClasse == nullptr) return nullptr;
  pclClasse->ConstruitDescription();
  if (bClasseValeur(pclClasse)) return new CObjetDINOValeur(pclClasse, bFort != 0);
  return new CObjetDINO(pclClasse, bFort != 0);
}

CObjetDINO* CObjetDINO::s_pclAlloue(CClasseDINOExec* pclClasse, IObjetComposante* piObjet) {
  if (piObjet == nullptr) return s_pclAlloue(pclClasse, static_cast<signed char>(1));
  // Under the general section, as a lookup: an object that already has its
  // wrapper (a class whose objects come from one global object gives the
  // same one to every allocation) keeps it, one wrapper per component
  // object. The reference given with the object becomes the link's when
  // that wrapper was weak, else goes back.
  CVerrouGeneral clVerrou;
  if (CObjetDINO* pcl = pclWrapperDe(piObjet->vpiGetKLObjetComposante()); pcl != nullptr) {
    if ((pcl->m_nFlags.fetch_and(~kFLAG_LIEN_FAIBLE) & kFLAG_LIEN_FAIBLE) == 0) piObjet->vRelease();
    pcl->m_nRef.fetch_add(1);
    return pcl;
  }
  CObjetDINO* pcl = s_pclAlloue(pclClasse, static_cast<signed char>(1));
  if (pcl != nullptr) pcl->_Lie(piObjet);
  return pcl;
}

void CObjetDINO::_Lie(IObjetComposante* piObjet) {
  // A link of another kind (the association the machine's factory made for
  // an object that reported an error or lost its owner before the language
  // met it) is taken over: its error and orphan state come here, then it
  // ends as at the object's end.
  IKLObjetComposante* piAncien = piObjet->vpiGetKLObjetComposante();
  piObjet->vSetKLObjetComposante(this);
  m_piComposante = piObjet;
  m_pObjetC = piObjet->vpGetObjetC();
  m_pInterfaceC = piObjet->vpGetInterfaceC();
  if (piAncien == nullptr || piAncien == this) return;
  if (CXError* pclErreur = piAncien->vpclGetErreur(); pclErreur != nullptr) vNotifieErreurInstance(nullptr, 0, pclErreur);
  if (auto* pclAssociation = dynamic_cast<CKLObjetComposante*>(piAncien);
      pclAssociation != nullptr && pclAssociation->bOrpheline()) {
    m_nFlags.fetch_or(kFLAG_ORPHELIN);
  }
  piAncien->vNotifieLiberationInstance();
}

CObjetDINO* CObjetDINO::s_pclGetKLObjetDINO(IObjetComposante* piObjet, signed char bFort) {
  if (piObjet == nullptr) return nullptr;
  CVerrouGeneral clVerrou;
  if (CObjetDINO* pcl = pclWrapperDe(piObjet->vpiGetKLObjetComposante()); pcl != nullptr) {
    if ((pcl->m_nFlags.fetch_and(~kFLAG_LIEN_FAIBLE) & kFLAG_LIEN_FAIBLE) != 0) piObjet->vAddRef();
    pcl->m_nRef.fetch_add(1);
    return pcl;
  }
  CObjetDINO* pcl = s_pclAlloue(pclClasseDe(piObjet->vpiGetTypeReel()), bFort);
  if (pcl == nullptr) return nullptr;
  if (bFort != 0) piObjet->vAddRef();
  pcl->_Lie(piObjet);
  return pcl;
}

IObjetDINO* IObjetDINO::s_pclGetKLObjetDINO(IObjetComposante* piObjet, int nFlag) {
  return CObjetDINO::s_pclGetKLObjetDINO(piObjet, static_cast<signed char>(nFlag != 0 ? 1 : 0));
}

CObjetDINO* CObjetDINO::s_pclGetKLObjetDINO(IObjetBase* piObjet) {
  if (piObjet == nullptr) return nullptr;
  IObjetComposante* pi = piObjet->vpiGetIObjetComposante();
  if (pi == nullptr) return nullptr;
  CObjetDINO* pcl = s_pclGetKLObjetDINO(pi, static_cast<signed char>(1));
  pi->vRelease();
  return pcl;
}

CObjetDINO* CObjetDINO::pclGetObjetSectionCritique() {
  IObjetComposante* pi = m_piComposante;
  IObjetComposante* piGarde = pi != nullptr ? pi->vpiGetObjetSynchronisation() : nullptr;
  if (piGarde == nullptr || piGarde == pi) {
    vAddRef();
    return this;
  }
  CObjetDINO* pcl = s_pclGetKLObjetDINO(piGarde, static_cast<signed char>(1));
  if (pcl == nullptr) {
    vAddRef();
    return this;
  }
  return pcl;
}

// ---- References ------------------------------------------------------------------------

void CObjetDINO::AjouteReferenceObjet() {
  {
    CVerrouGeneral clVerrou;
    if ((m_nFlags.fetch_and(~kFLAG_LIEN_FAIBLE) & kFLAG_LIEN_FAIBLE) != 0 && m_piComposante != nullptr) {
      m_piComposante->vAddRef();
    }
  }
  m_nRef.fetch_add(1);
}

void CObjetDINO::_TermineComposante(CVM* pclVM) {
  IObjetComposante* pi = m_piComposante;
  if (pi == nullptr) return;
  pi->vSetKLObjetComposante(nullptr);
  m_piComposante = nullptr;
  m_pObjetC = nullptr;
  m_pInterfaceC = nullptr;
  // A weak link holds no reference to give back.
  if ((m_nFlags.load() & kFLAG_LIEN_FAIBLE) == 0) {
    CCtxInfo clCtx(pclVM);
    pi->vReleaseContexte(&clCtx);
  }
}

void CObjetDINO::LibereReference(CVM* pclVM) {
  {
    // The count drops under the general section, so that a lookup never
    // takes a reference on a wrapper that its last release is ending.
    CVerrouGeneral clVerrou;
    if (m_nRef.fetch_sub(1) - 1 > 0) return;
    _TermineComposante(pclVM);
  }
  delete this;
}

void CObjetDINO::LibereInstance(CVM* pclVM) {
  {
    CVerrouGeneral clVerrou;
    if (IObjetComposante* pi = vpiGetObjetComposante(); pi != nullptr) pi->vNotifieLiberationExplicite();
    _TermineComposante(pclVM);
  }
  vRelease();
}

void CObjetDINO::LibereErreur() {
  CXError* pcl = nullptr;
  {
    std::lock_guard<std::mutex> clVerrou(m_mutexErreur);
    pcl = m_pclErreur.exchange(nullptr, std::memory_order_acq_rel);
  }
  delete pcl;
}

// ---- Validity and errors ---------------------------------------------------------------

int CObjetDINO::s_eVerifieValidite(CObjetDINO* pcl, const CInfoVariable* pclVariable, CXError* pclErreur,
                                   int nMode) {
  if (pcl == nullptr) {
    if ((nMode & kMODE_ABSENCE_AUTORISEE) != 0) return kOBJET_NULL;
    if (pclErreur != nullptr) {
      CTString clNom;
      CInfoVariable::s_ConstruitNomComplet(pclVariable, &clNom);
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OBJET_DINO_NON_ALLOUE, clNom.pszGet());
    }
    return kOBJET_INVALIDE;
  }
  if (pcl->vpiGetObjetComposante() != nullptr) {
    if ((nMode & kMODE_SANS_ERREUR_STOCKEE) != 0) return kOBJET_VALIDE;
    return pcl->bErreur(pclVariable, pclErreur, nMode) ? kOBJET_INVALIDE : kOBJET_VALIDE;
  }
  if ((nMode & kMODE_ABSENCE_AUTORISEE) != 0) return kOBJET_LIBERE;
  if (pclErreur != nullptr) {
    CTString clNom;
    CInfoVariable::s_ConstruitNomComplet(pclVariable, &clNom);
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OBJET_DINO_LIBERE, clNom.pszGet());
  }
  return kOBJET_INVALIDE;
}

bool CObjetDINO::bErreur(const CInfoVariable* pclVariable, CXError* pclErreur, int nMode) {
  if (m_pclErreur.load(std::memory_order_acquire) == nullptr) return false;
  {
    // The stored error is copied under its lock: the component may replace
    // it from another thread meanwhile.
    std::lock_guard<std::mutex> clVerrou(m_mutexErreur);
    const CXError* pclStockee = m_pclErreur.load(std::memory_order_relaxed);
    if (pclStockee == nullptr) return false;
    if ((m_nFlags.load() & kFLAG_ERREUR_TOLEREE_LECTURE) != 0 && (nMode & 0xFFFF) == kMODE_LECTURE) return false;
    if (pclErreur == nullptr) return true;
    *pclErreur = *pclStockee;
  }
  CTString clNom;
  CInfoVariable::s_ConstruitNomComplet(pclVariable, &clNom);
  if (clNom.pszGet()[0] != L'\0') {
    pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMSG_ERREUR_OBJET_DINO_VARIABLE, clNom.pszGet(),
                                   vpszGetNomClasse());
  } else {
    pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMSG_ERREUR_OBJET_DINO, vpszGetNomClasse());
  }
  return true;
}

// ---- The component's call-backs --------------------------------------------------------

void CObjetDINO::vNotifieLiberationInstance() {
  bool bDetruit = false;
  {
    // Under the general section that guards the lookups: a lookup running
    // at the same time never takes a reference on a wrapper this ends.
    CVerrouGeneral clVerrou;
    m_piComposante = nullptr;
    m_pObjetC = nullptr;
    m_pInterfaceC = nullptr;
    bDetruit = (m_nFlags.load() & kFLAG_LIEN_FAIBLE) != 0 && m_nRef.load() <= 0;
  }
  if (bDetruit) delete this;
}

void CObjetDINO::vNotifieErreurInstance(IVM* piVM, int n, CXError* pclErreur) {
  // The new error is made whole before it replaces the stored one, under
  // the error's lock.
  CXError* pclNouvelle = nullptr;
  if (pclErreur != nullptr) {
    pclNouvelle = new CXError(*pclErreur);
    pclNouvelle->SetErrorLevel(CXError::ERRORLEVEL_3);
    auto* pclVM = static_cast<CVM*>(piVM);
    if (CCodeExec* pclCode = pclVM != nullptr ? pclVM->pclGetCodeExec() : nullptr; pclCode != nullptr) {
      pclCode->vLoadDebugInfo();
      const wchar_t* pszLibelle = pclCode->vpszGetLibelle();
      pclNouvelle->AddUserMessageFirst(&gstMyModuleInfo0, kMSG_ERREUR_OBJET_DINO_LIGNE,
                                       pclCode->vnGetLigneCourante(true), pszLibelle != nullptr ? pszLibelle : L"");
    }
  }
  CXError* pclAncienne = nullptr;
  {
    std::lock_guard<std::mutex> clVerrou(m_mutexErreur);
    pclAncienne = m_pclErreur.exchange(pclNouvelle, std::memory_order_acq_rel);
    if ((n & 1) != 0) {
      m_nFlags.fetch_or(kFLAG_ERREUR_TOLEREE_LECTURE);
    } else {
      m_nFlags.fetch_and(~kFLAG_ERREUR_TOLEREE_LECTURE);
    }
  }
  delete pclAncienne;
}

bool CObjetDINO::vbGetObjetC(void*& pObjet, ITypeDescription* piType, int n, CXError* pclErreur) {
  pObjet = nullptr;
  if (m_piComposante != nullptr && piType == m_piComposante->vpiGetTypeReel()) {
    if (bErreur(nullptr, pclErreur, n)) return false;
    pObjet = m_pObjetC;
    return pObjet != nullptr;
  }
  if (pclErreur != nullptr) {
    CTypeCommun clSource(111);
    clSource.SetTypeStructure(m_pclClasse);
    CTypeCommun clCible(111);
    if (CClasseDINOExec* pclCible = pclClasseDe(piType); pclCible != nullptr) clCible.SetTypeStructure(pclCible);
    CConversionInvalide(clSource, clCible).RemplitErreur(pclErreur, static_cast<EUEL>(kCONTEXTE_OBJET_C));
  }
  return false;
}

void* CObjetDINO::vpDumpMemoireDINO(IObjetComposante* piObjet, ITypeDescription* piType, unsigned long nTaille,
                                    const wchar_t* pszNom, IDumpMemoire* piDump) {
  // One block at the component object, tagged with the native class that
  // the type description names (class in the low half, component in the
  // high half).
  if (piDump != nullptr) {
    CClasseDINOExec* pclClasse = piType != nullptr ? pclClasseDe(piType) : m_pclClasse;
    const int nEtiquette =
        pclClasse != nullptr ? static_cast<int>((static_cast<u32>(pclClasse->nGetComposante()) << 16) |
                                                (static_cast<u32>(pclClasse->nGetClasse()) & 0xFFFFu))
                             : 0;
    piDump->vpDeclareMemoireEx(static_cast<const void*>(piObjet), kZONE_OBJET_COMPOSANTE, nTaille, pszNom, nEtiquette);
  }
  return piObjet;
}

void CObjetDINO::vLibereSectionCritique(CCtxInfo* pclCtx) {
  CCtxAppel::STPartieAppel* pst = pclCtx != nullptr ? pclCtx->m_pstAppel : nullptr;
  if (pst != nullptr && pst->pclSection != nullptr) pst->pclSection->SortSection();
}

// ---- Type ------------------------------------------------------------------------------

void CObjetDINO::vRemplitType(CTypeCommun& clType, CVM*) {
  clType.Init();
  clType.SetType(111);
  clType.SetTypeStructure(m_pclClasse);
}

const wchar_t* CObjetDINO::vpszGetNomClasse() {
  return m_pclClasse != nullptr ? m_pclClasse->vpszGetNom() : L"";
}

bool CObjetDINO::bSerialisationSpecifique(ISerialiseObjetComposante::EFormat eFormat) {
  IObjetComposante* pi = m_piComposante;
  return pi != nullptr && pi->vbSerialisationSpecifique(eFormat);
}

IObjetBase* CObjetDINO::vpiGetObjetBaseNatif() {
  IObjetComposante* piComposante = vpiGetObjetComposante();
  IObjetBase* pi = piComposante != nullptr ? piComposante->vpiGetObjetBase() : nullptr;
  if (pi != nullptr) pi->vRelease();  // the face is the component object's own
  return pi;
}

// ---- Value operations ------------------------------------------------------------------

bool CObjetDINO::vbEmpile(CSLevel* pclNiveau, CVM*, CXError*, int) {
  vAddRef();
  pclNiveau->EmpileObjetDINO(this);
  return true;
}

bool CObjetDINO::vbEmpileDirect(CSLevel* pclNiveau) {
  vAddRef();
  pclNiveau->EmpileObjetDINO(this);
  return true;
}

bool CObjetDINO::vbRAZMemoire(int, CVM* pclVM, CXError* pclErreur) {
  return CVM::s_bRAZObjetDINO(this, pclVM, pclErreur);
}

bool CObjetDINO::vbCreeInstance(CManipuleInstance& clInstance, CVM*, CXError*) {
  clInstance.SetObjetDINO(this);
  return true;
}

bool CObjetDINO::s_bCreeInstance(CObjetDINO* pcl, CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) {
  if (pcl != nullptr) return pcl->vbCreeInstance(clInstance, pclVM, pclErreur);
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OBJET_NON_ALLOUE, L"");
  return false;
}

int CObjetDINO::veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM*, CXError*) {
  return pclConstructeur->eObjetDINO(this);
}

IObjetBase* CObjetDINO::vpiGetIObjetBase(CVM*, CXError*) {
  return m_piComposante != nullptr ? m_piComposante->vpiGetObjetBase() : nullptr;
}

CGeneriqueAccesPropriete* CObjetDINO::vpclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                             CVM* pclVM, CXError* pclErreur) {
  return m_pclClasse != nullptr ? m_pclClasse->pclConstruitPropriete(clNom, eOperateur, pclVM, pclErreur) : nullptr;
}

IObjetBase* CObjetDINO::piGetObjetAppelProcedure(CVM* pclVM, CXError* pclErreur) {
  const STElementDINO* pcl =
      m_pclClasse != nullptr ? m_pclClasse->pclGetAccesseurTypeImplicite(kGENRE_APPEL_PROCEDURE) : nullptr;
  if (pcl == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
    return nullptr;
  }
  return CVM::s_piGetInterfaceAccesseur(pclVM, this, pcl->nIndice, pclErreur);
}

void CObjetDINO::AvantAdoptionOrpheline(CVM* pclVM, const CListeAttributCommun* pclAttributs) {
  IObjetComposante* pi = m_piComposante;
  if (pi != nullptr && pi->vnGetVersionIObjetComposante() >= kVERSION_ADOPTION) {
    CCtxInfo clCtx(pclVM);
    clCtx.m_pclListeAttribut = pclAttributs;
    pi->vAvantAdoptionOrpheline(&clCtx);
  }
  m_nFlags.fetch_and(~kFLAG_ORPHELIN);
}

bool CObjetDINO::bAutoriseCopieCollectionVersTableau() {
  IObjetComposante* pi = m_piComposante;
  if (pi == nullptr || pi->vnGetVersionIObjetComposante() < kVERSION_ADOPTION) return false;
  return pi->vbAutoriseCopieCollectionVersTableau();
}

int CObjetDINO::s_nGetDimension(CObjetDINO* pcl) {
  if (s_eVerifieValidite(pcl, nullptr, nullptr, 0) != kOBJET_VALIDE) return 0;
  if (IObjetBase* pi = pcl->vpiGetIObjetBase(nullptr, nullptr); pi != nullptr) {
    // The size of the type definition the object offers.
    ICDefinitionType* piDefinition = pi->vpiGetICDefinitionType();
    int n = -1;
    if (piDefinition != nullptr) {
      if (CClasseDINOExec* pclC = piDefinition->vpclGetCClasseDINOExec(); pclC != nullptr) n = pclC->vnGetTaille();
      if (CEnumerationExec* pclE = piDefinition->vpclGetCEnumerationExec(); pclE != nullptr) n = pclE->vnGetTaille();
      if (CCombinaisonExec* pclK = piDefinition->vpclGetCCombinaisonExec(); pclK != nullptr) n = pclK->vnGetTaille();
      piDefinition->vReleaseType();  // the reference the object gave
    }
    pi->vRelease();
    if (n >= 0) return n;
  }
  return klTabSizeType[111];
}

int CObjetDINO::vnGetDimension(CVM* pclVM, CXError* pclErreur) {
  IObjetBase* pi = piAccesseurElements(*this, pclVM, pclErreur);
  if (pi == nullptr) return 0;
  IObjetCollection* piCollection = pi->vpiGetIObjetCollection();
  const int n = piCollection != nullptr ? piCollection->vnGetNbElementCollection() : 0;
  if (piCollection != nullptr) piCollection->vRelease();
  pi->vRelease();
  return n < 0 ? 0 : n;
}

bool CObjetDINO::vbDumpMemoire(const wchar_t* pszNom, IDumpMemoire& clDump, void*& pEnregistrement, CVM* pclVM,
                              CXError* pclErreur) {
  // The object's block (a value zone of one pointer, type 111 as extra
  // value), then its serialised members and the elements of its collection
  // accessors through its class, each element under "name[n]" used by the
  // object's block.
  pEnregistrement = clDump.vpDeclareMemoireEx(this, IDumpMemoire::ZONE_VALEUR, sizeof(void*), pszNom, 111);
  auto* pclDump = dynamic_cast<CDumpMemoire*>(&clDump);
  if (pclDump == nullptr || m_pclClasse == nullptr) return true;
  // An object reached again through its own elements is declared once and
  // not walked again (its block is written once per dump).
  thread_local std::vector<const CObjetDINO*> tl_tabEnCours;
  if (std::find(tl_tabEnCours.begin(), tl_tabEnCours.end(), this) != tl_tabEnCours.end()) return true;
  tl_tabEnCours.push_back(this);
  const bool b = m_pclClasse->bDumpMemoireMembre(*pclDump, *this, pEnregistrement, pclVM, pclErreur);
  tl_tabEnCours.pop_back();
  return b;
}

// ---- Serialisation ---------------------------------------------------------------------

int CObjetDINO::veSerialise_USC(CSerialise* pclSerialise, int nOptions) {
  CManipuleInstance* pcl = pclSerialise->pclSerialiseInstance(this, m_pclClasse, nOptions);
  if (pcl == nullptr) return static_cast<int>(kVE_ECHEC);
  if (pcl->pclGetObjetDINO() == nullptr && pcl->pclGetInstance() == nullptr) pcl->SetObjetDINO(this);
  return 0;
}

int CObjetDINO::veDeserialise_USC(CSerialise* pclSerialise) {
  if (bSerialisationSpecifique(static_cast<ISerialiseObjetComposante::EFormat>(pclSerialise->veGetFormat()))) {
    return pclSerialise->vbDeserialiseSpecifique(this) ? 0 : static_cast<int>(kVE_ECHEC);
  }
  CManipuleInstance* pcl = pclSerialise->pclDeserialiseInstance(0, kGENRE_INSTANCE_DINO, m_pclClasse);
  if (pcl == nullptr) return static_cast<int>(kVE_ECHEC);
  pcl->SetObjetDINO(this);
  return 0;
}

// ---- The record item class -------------------------------------------------------------

bool CObjetDINOValeur::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  const CTypeCommun clVide;
  return pclVM != nullptr && pclVM->bEmpileProprieteDefautDINO(this, pclNiveau, &clVide, pclErreur);
}

CObjetDINO* CObjetDINOValeur::vpclGetObjetDINO(CClasseDINO* pclClasse) {
  if (pclClasse == nullptr || static_cast<CClasseDINO*>(vpclGetClasseDINO()) != pclClasse) return nullptr;
  vAddRef();
  return this;
}

// ---- Copy into a dynamic value ---------------------------------------------------------------------

bool CObjetDINO::s_bCloneVersVariant(CObjetDINO* pcl, CAny& clValeur, signed char bPartage, CVM* pclVM,
                                     CXError* pclErreur) {
  IObjetComposante* piComposante = pcl != nullptr ? pcl->vpiGetObjetComposante() : nullptr;
  if (piComposante == nullptr) {
    clValeur.__SetType(111);
    clValeur.pclGetKind()->SetValue(static_cast<const void*>(nullptr));
    clValeur.SetFlags(0);
    return true;
  }
  IObjetBase* piBase = piComposante->vpiGetObjetBase();
  CObjetAny* pclVariant = piBase != nullptr ? piBase->vpclGetCObjetAny() : nullptr;
  if (piBase != nullptr) piBase->vRelease();
  if (pclVariant != nullptr) {
    // Shared when nobody but its holder has it: the count less the
    // reference taken here is 1.
    CObjetAny* pclValeur = nullptr;
    if (bPartage != 0 && pclVariant->nGetCompteur() == 2) {
      pclValeur = pclVariant;
    } else {
      pclValeur = CObjetAny::s_pclCloneObjet(pclVariant, nullptr, pclErreur);
      pclVariant->vRelease();
    }
    if (pclValeur == nullptr) return false;
    clValeur.__SetType(CObjetAny::kTYPE_VARIANT);
    // The value takes its own reference; the one taken here goes.
    clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(pclValeur));
    clValeur.SetFlags(0);
    pclValeur->vRelease();
    return true;
  }
  // Any other component: the machine clones the object.
  CObjetDINO* pclClone = pclVM != nullptr ? pclVM->pclCloneObjetDINO(pcl, pclErreur) : nullptr;
  if (pclClone == nullptr) return false;
  clValeur.__SetType(111);
  clValeur.pclGetKind()->SetValue(static_cast<const void*>(pclClone->vpiGetObjetComposante()));
  clValeur.SetFlags(0);
  pclClone->vRelease();
  return true;
}

}  // namespace vj
