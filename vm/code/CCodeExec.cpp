#include "vm/code/CCodeExec.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cwchar>

#include "util/any/CAny.h"

#include "include/CNomStandard.h"
#include "util/errors/CXError.h"
#include "vm/Source/CActionErreur.h"
#include "vm/Source/CParamNomPile.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExecNouvelle.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CFramesGardeesThread.h"
#include "vm/code/CGestVarReprise.h"
#include "vm/code/CPlanDeclaration.h"
#include "vm/code/FormatCode.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/context/IContexteClient.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_PARAM = 50;
constexpr u32 kFLAGS_PARAMETRE_SUPPLEMENTAIRE = 0x80000002;
constexpr unsigned int kOPTION_PLUS_AUTORISE = 0x2;
constexpr unsigned int kOPTION_GLOBALE = 128;               // a global is declared
constexpr u32 kCODE_DECLARATION_COLLECTION = 0xB0000;       // a procedure collection's declaration code

constexpr u64 kTAILLE_DEFAUT_SANS_TYPE = 64;

// Zone bytes an untyped parameter may take for the value of a passed slot:
// the size of its type (of the object's type for a variable, at least a
// dynamic value's), rounded up to 8.
u64 nTailleSansType(const CSLevel* pcl, CVM* pclVM) {
  u16 w = pcl->wGetType();
  if (w == CSLevel::kTYPE_OBJET) {
    auto* O = static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
    w = O != nullptr ? O->vwGetFullType(pclVM) : 0;
  }
  const int n = CTypeCommun(static_cast<u16>(w & 0xFEFF)).nGetSize();
  const u64 nTaille = std::max<u64>(n > 0 ? static_cast<u64>(n) : 0, sizeof(CAny));
  return (nTaille + 7) / 8 * 8;
}

// The treatment forgets its last frame if it is this one.
void CodeExecOublieDerniere(CCodeTraitement* pclTraitement, CCodeExec* pclFrame) {
  if (!bMTEnCours()) {
    if (pclTraitement->m_pclDerniereFrame.load(std::memory_order_relaxed) == pclFrame) {
      pclTraitement->m_pclDerniereFrame.store(nullptr, std::memory_order_relaxed);
    }
    return;
  }
  // (Read first: another frame named, the word is left unwritten.)
  if (pclTraitement->m_pclDerniereFrame.load(std::memory_order_relaxed) != pclFrame) return;
  void* pclAttendu = pclFrame;
  pclTraitement->m_pclDerniereFrame.compare_exchange_strong(pclAttendu, nullptr, std::memory_order_relaxed);
}

// A table emptied, at the cost of one test when it is empty already (as a
// frame's tables mostly are).
template <class T>
[[gnu::always_inline]] inline void CodeExecVide(T& tab) {
  if (!tab.empty()) [[unlikely]] tab.clear();
}

}  // namespace

CCodeExec::CCodeExec(CCodeTraitement* pclTraitement)
    : m_pbyCode(pclTraitement != nullptr ? pclTraitement->pbyGetCode() : nullptr),
      m_pbyFinCode(pclTraitement != nullptr && m_pbyCode != nullptr ? m_pbyCode + pclTraitement->nGetTailleCode()
                                                                    : nullptr),
      m_pclTraitement(pclTraitement) {
  {
    CSectionSiMT clVerrou(ms_stSectionCritique);
    m_pclSuivant = ms_pclPremier;
    if (ms_pclPremier != nullptr) ms_pclPremier->m_pclPrecedent = this;
    ms_pclPremier = this;
  }
  if (pclTraitement != nullptr && pclTraitement->pclGetDescription() != nullptr) {
    // A treatment from a code block: the frame holds a reference on it.
    pclTraitement->AddRef();
    pclTraitement->m_pclDerniereFrame.store(this, std::memory_order_relaxed);
  }
}

[[gnu::always_inline]] void CCodeExec::__VideActions() {
  while (m_pclActionErreur != nullptr) RestaureActionErreur();
  while (m_pclActionException != nullptr) {
    CActionErreur* pcl = m_pclActionException;
    m_pclActionException = pcl->pclGetPrecedent();
    delete pcl;
  }
  __PurgeDerniereIndirection();
  // (A lent parent was never captured: it is only forgotten.)
  m_pclParentPrete = nullptr;
  if (m_pclParent != nullptr) {
    CCodeExec* pclParent = m_pclParent;
    m_pclParent = nullptr;
    pclParent->LibereVariableLocale(m_pclVM);
    pclParent->Release();
  }
}

void CCodeExec::__CaptureParentPrete() {
  // (The parent still runs: a frame whose parent is lent has no holder but
  // its run, and this is its first other one. Whether several threads run
  // is read now: a thread may have started since the frame was taken.)
  CCodeExec* pclParent = m_pclParentPrete;
  m_pclParentPrete = nullptr;
  m_pclParent = pclParent;
  pclParent->Capture();
}

[[gnu::always_inline]] void CCodeExec::__VideVariables() {
  TermineCacheDirect();
  __LibereVariables(nullptr);
  if (!m_listeTraitementDiffere.bVide()) m_listeTraitementDiffere.DeleteAll();
}

CCodeExec::~CCodeExec() {
  __VideActions();
  {
    CSectionSiMT clVerrou(ms_stSectionCritique);
    if (m_pclPrecedent != nullptr) {
      m_pclPrecedent->m_pclSuivant = m_pclSuivant;
    } else if (ms_pclPremier == this) {
      ms_pclPremier = m_pclSuivant;
    }
    if (m_pclSuivant != nullptr) m_pclSuivant->m_pclPrecedent = m_pclPrecedent;
    m_pclSuivant = m_pclPrecedent = nullptr;
  }
  __VideVariables();
  if (m_pclTraitement != nullptr && m_pclTraitement->pclGetDescription() != nullptr) {
    CodeExecOublieDerniere(m_pclTraitement, this);
    m_pclTraitement->Release();
  }
}

CCodeExec* CCodeExec::__s_pclCree(CCodeTraitement* pclTraitement, const std::nothrow_t&) noexcept {
  try {
    return __s_pclCree(pclTraitement);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

CCodeExec* CCodeExec::__s_pclRepriseMT(CCodeTraitement* pclTraitement) {
  CCodeExec* pclFrame = CFramesGardeesThread::s_pclPrend(pclTraitement);
  if (pclFrame == nullptr) {
    codeexec::CVerrouFramesLibres clVerrou(pclTraitement, true);
    pclFrame = __s_pclDepile(pclTraitement);
  }
  if (pclFrame != nullptr) pclFrame->__Reprend(pclTraitement, true);
  return pclFrame;
}

void CCodeExec::s_DetruitFramesLibres(CCodeTraitement* pclTraitement) {
  // The threads' caches first: one that gave its frame back there before
  // the last reference went made the mark seen (the count's acquire).
  CCodeExec* const pclDesThreads = pclTraitement->m_bFramesDansThreads.load(std::memory_order_relaxed)
                                      ? CFramesGardeesThread::s_pclRetireTraitement(pclTraitement)
                                      : nullptr;
  CCodeExec* pclFrame = nullptr;
  {
    codeexec::CVerrouFramesLibres clVerrou(pclTraitement);
    pclFrame = static_cast<CCodeExec*>(pclTraitement->m_pFramesLibres);
    pclTraitement->m_pFramesLibres = nullptr;
    pclTraitement->m_nNbFramesLibres.store(0, std::memory_order_relaxed);
  }
  if (pclDesThreads != nullptr) {
    CCodeExec* pclDerniere = pclDesThreads;
    while (pclDerniere->m_pclFrameLibreSuivante != nullptr) pclDerniere = pclDerniere->m_pclFrameLibreSuivante;
    pclDerniere->m_pclFrameLibreSuivante = pclFrame;
    pclFrame = pclDesThreads;
  }
  while (pclFrame != nullptr) {
    CCodeExec* pclSuivante = pclFrame->m_pclFrameLibreSuivante;
    // A kept frame holds no reference on its treatment, which goes.
    pclFrame->m_pclTraitement = nullptr;
    delete pclFrame;
    pclFrame = pclSuivante;
  }
}

[[gnu::always_inline]] bool CCodeExec::__bVidePourReprise() {
  // The destructor's steps, in its order (the frame stays in the list of
  // live frames).
  __VideActions();
  __VideVariables();
  m_clInstance.bLibereReferenceInstance(nullptr);
  CodeExecOublieDerniere(m_pclTraitement, this);
  // A manager with names of its own or variables left (what the end of a
  // variable may have added) is not a new frame's.
  if (bHashTable() || nGetNbVariable() != 0 || nGetNbBlocDynamique() != 0 || m_nRef != 0) return false;
  // Everything else as a new frame has it.
  SetEtat(ETAT_CONSTRUIT);
  static_cast<STEtatAppelCodeExec&>(*this) = STEtatAppelCodeExec{};
  static_cast<STEtatAppelLaisseCodeExec&>(*this) = STEtatAppelLaisseCodeExec{};
  static_cast<STEtatAppelInterneCodeExec&>(*this) = STEtatAppelInterneCodeExec{};
  static_cast<STEtatAppelInterneLaisseCodeExec&>(*this) = STEtatAppelInterneLaisseCodeExec{};
  m_nNbVariableCapture.store(1, std::memory_order_relaxed);
  CodeExecVide(m_tabExceptionLocale);
  CodeExecVide(m_tabRecuParametre);
  CodeExecVide(m_tabOptionnel);
  CodeExecVide(m_tabParamNomDynamique);
  CodeExecVide(m_tabBoucle);
  m_stMarques.bUsageRare = false;
  m_nRef = 1;
  return true;
}

void CCodeExec::__Fin() {
  CCodeTraitement* pclTraitement = m_pclTraitement;
  if (m_stMarques.bReprenable && pclTraitement != nullptr && pclTraitement->pclGetDescription() != nullptr &&
      pclTraitement->m_nNbFramesLibres.load(std::memory_order_relaxed) <
          pclTraitement->m_nMaxFramesLibres.load(std::memory_order_relaxed) && __bVidePourReprise()) {
    __Garde(pclTraitement);
    return;
  }
  delete this;
}

bool CCodeExec::__bRendDirect() { return __bRendDirectEnLigne(); }

bool CCodeExec::__bRendDirectPlusieursThreads() {
  // What the general end (__Fin, __bVidePourReprise) would find and do on
  // such a frame: no error or exception choice, indirection, direct cache,
  // deferred treatment or table of a call (the rare mark's writers), no
  // parent to give back (its counts other threads change: the general end
  // then), no instance to give back, no search cache to purge, variables
  // gone as the direct road finds them (a manager kept declared holds
  // nothing, by its mark) and no capture left (one held by another thread
  // holds a reference too: the run's is the last). Its emptying then writes
  // what the direct road's reset writes (the rest a new frame's already).
  // The treatment's last frame may stay this one, as on the direct road of
  // one thread: a kept frame stays with its treatment (in its list or in a
  // thread's cache) until it is taken, which names it again, or deleted,
  // which forgets it; the word, which every thread calling the treatment
  // writes, is not written a second time at each call.
  CCodeTraitement* const pclTraitement = m_pclTraitement;
  if (m_pclParent != nullptr || m_clInstance.bDesigne() || bCacheAlloue() ||
      m_nNbVariableCapture.load(std::memory_order_relaxed) != 0 ||
      !(bDeclarationGardee() ? nGetEtat() < ETAT_DECLARATION : bRienALiberer())) {
    return false;
  }
  // (The count of kept frames read under their lock: other threads keep
  // and take frames of the treatment meanwhile.)
  __RemetPourReprise(pclTraitement, false);
  return true;
}

bool CCodeExec::__RendAvecCode(CCodeTraitement* pclTraitement) {
  // (The parent's give-back and the instance's may run code: what it may
  // have added is checked before the frame is kept.)
  // (A lent parent: nothing to give back; the frame's reset below, or its
  // deletion, forgets it.)
  if (CCodeExec* pclParent = m_pclParent) {
    // The parent's variable count, then its reference (one thread: both
    // change plainly while no code ran).
    m_pclParent = nullptr;
    const i32 nVariable = pclParent->m_nNbVariableCapture.load(std::memory_order_relaxed) - 1;
    pclParent->m_nNbVariableCapture.store(nVariable, std::memory_order_relaxed);
    if (nVariable > 0 && pclParent->m_nRef > 1) {
      --pclParent->m_nRef;
    } else {
      if (nVariable <= 0) pclParent->__LibereVariablesHorsLigne(m_pclVM);
      pclParent->Release();
    }
  }
  // (A holder that designates nothing holds nothing: each of its setters
  // designates what it gives it, and its emptying clears every field.)
  if (m_clInstance.bDesigne()) m_clInstance.bLibereReferenceInstance(nullptr);
  CodeExecOublieDerniere(pclTraitement, this);
  // (What the parent's or the instance's end may have added: a manager
  // still kept declared was given nothing, by its mark.)
  if (m_nRef != 0 || m_stMarques.bUsageRare ||
      (!bDeclarationGardee() && (bHashTable() || nGetNbVariable() != 0 || nGetNbBlocDynamique() != 0))) {
    delete this;
    return true;
  }
  m_nRef = 1;
  __RemetPourReprise(pclTraitement, false);
  return true;
}

// Every frame's searches: each frame's thread drops them at its next
// search (a frame's cache is read without a lock by its own thread).
void CCodeExec::s_VideCacheTraitement() { PerimeRecherches(); }

void CCodeExec::SetActionErreur(CActionErreur* pclAction) {
  m_stMarques.bUsageRare = true;
  pclAction->SetPrecedent(m_pclActionErreur);
  m_pclActionErreur = pclAction;
}

void CCodeExec::RestaureActionErreur() {
  CActionErreur* pcl = m_pclActionErreur;
  if (pcl == nullptr) return;
  m_pclActionErreur = pcl->pclGetPrecedent();
  delete pcl;
}

void CCodeExec::AjouteVariableLocale(CGeneriqueObjet* pclVariable, bool bParametre) {
  const int i = nGetNbVariable();
  m_stMarques.bUsageRare = true;
  AjouteVariable(pclVariable);
  if (bParametre) {
    m_tabRecuParametre.resize(static_cast<std::size_t>(i + 1), false);
    m_tabRecuParametre[static_cast<std::size_t>(i)] = true;
  }
}

void CCodeExec::__LibereVariablesHorsLigne(CVM* pclVM) {
  // Variables a direct plan made, found as made, are kept with their block
  // and end no other way (nothing of theirs to end); the tables of what the
  // run added to the frame's parameters must be empty for it.
  if (m_tabRecuParametre.empty() && m_tabParamNomDynamique.empty() && bTermineEnGardant()) return;
  __LibereVariables(pclVM);
}

[[gnu::always_inline]] void CCodeExec::__LibereVariables(CVM* pclVM) {
  if (nGetEtat() == ETAT_TERMINE || nGetEtat() == ETAT_CONSTRUIT) {
    Libere();
  } else if (!bTermineEtLibere(pclVM)) {
    Termine(pclVM);
    Libere();
  }
  CodeExecVide(m_tabRecuParametre);
  CodeExecVide(m_tabParamNomDynamique);
}

CGeneriqueObjet* CCodeExec::piGetParametre(int n) const {
  return pclGetParametreRecu(n);
}

bool CCodeExec::__bDeclarationRepriseChaines(const CPlanDeclaration& clPlan, int nNbParam, CSLevel* pclSommet,
                                             STLocaleEntier4* pstLocale) {
  // (As __bDeclarationReprise: the two fields the general road sets first.)
  if (!bRepriseDeclarationChainesServie(clPlan, nNbParam)) return false;
  m_nNbParametrePasse = nNbParam;
  m_pclBaseParametre = pclSommet - 1;
  return bRepriseDeclarationChaines(clPlan, pclSommet, pstLocale);
}

bool CCodeExec::bParametre(const CGeneriqueObjet* pcl) const {
  if (pcl == nullptr) return false;
  for (int n = 0; n < nGetNbParametreRecu(); ++n) {
    if (pclGetParametreRecu(n) == pcl) return true;
  }
  return false;
}

bool CCodeExec::bParAdresse(int n) const {
  if (n < 0 || n >= m_nNbParametrePasse || m_pclBaseParametre == nullptr) return false;
  const CSLevel* pcl = m_pclBaseParametre - (m_nNbParametrePasse - n);
  return pcl->wGetType() == CSLevel::kTYPE_OBJET;
}

bool CCodeExec::bSkipNextDefault() {
  m_stMarques.bUsageRare = true;
  const auto n = static_cast<std::size_t>(m_nOptionnelSuivant++);
  return n < m_tabOptionnel.size() && m_tabOptionnel[n] == 0;
}

bool CCodeExec::bValeurParamDefaut(int n, CSLevel* pclValeur) {
  if (pclValeur != nullptr && pclValeur->wGetTypeMasque() == CSLevel::kTYPE_MULTI_TYPE) {
    pclValeur->EmpileValeurMultiType(m_pclVM);
  }
  if (!CGestVar::bValeurParamDefaut(n, pclValeur, m_pclVM)) return false;
  if (m_pclTraitement != nullptr && n >= 0 && n < m_pclTraitement->nGetNbLocale()) {
    const CDescVariable& clDesc = m_pclTraitement->clGetLocale(n);
    CGeneriqueObjet* pcl = pclGetVariable(n);
    if (pcl->eGetType() == CGeneriqueObjet::TYPE_VARIABLE && clDesc.m_pszNom != nullptr) {
      static_cast<CVariable*>(pcl)->SetNom(clDesc.m_pszNom);
    }
    const int p = clDesc.bParametre() ? clDesc.m_wParametre : -1;
    if (p >= 0) SetParametreRecu(p, pcl);
  }
  return true;
}

CParamNomDynamique* CCodeExec::pclGetParamNomDynamiqueAjout(int n) {
  if (n < 0) return nullptr;
  m_stMarques.bUsageRare = true;
  if (m_tabParamNomDynamique.empty()) {
    const u32 nNb = m_pclTraitement != nullptr ? m_pclTraitement->nGetNbParamNomme() : 0;
    m_tabParamNomDynamique.resize(nNb);
  }
  if (static_cast<std::size_t>(n) >= m_tabParamNomDynamique.size()) return nullptr;
  auto& p = m_tabParamNomDynamique[static_cast<std::size_t>(n)];
  if (p == nullptr) p = std::make_unique<CParamNomDynamique>();
  return p.get();
}

std::unique_ptr<CParamNomDynamique> CCodeExec::pclGetParamNomDynamiqueUtilisation(int n) {
  if (n < 0 || static_cast<std::size_t>(n) >= m_tabParamNomDynamique.size()) return nullptr;
  return std::move(m_tabParamNomDynamique[static_cast<std::size_t>(n)]);
}

bool CCodeExec::bDeclarationVariable(int nNbParam, unsigned int nOption, signed char bOptionDeclaration,
                                     CContexteElement* pclContexteElement) {
  CCodeTraitement* pclTraitement = m_pclTraitement;
  if (pclTraitement == nullptr || m_pclVM == nullptr) return true;
  if (__bDeclarationReprise(pclTraitement, nNbParam, m_pclVM->pclGetSommetPile())) return true;
  // (A frame kept declared by a plan that makes strings: its own kept road,
  // here, out of the calls' inline one.)
  if (const CPlanDeclaration* pclPlan = pclTraitement->pclGetPlanDeclarationFaite();
      pclPlan != nullptr && __bDeclarationRepriseChaines(*pclPlan, nNbParam, m_pclVM->pclGetSommetPile(), nullptr)) {
    return true;
  }
  return __bDeclarationVariableGenerale(nNbParam, nOption, bOptionDeclaration, pclContexteElement);
}

[[gnu::noinline]] bool CCodeExec::__bDeclarationVariableGenerale(int nNbParam, unsigned int nOption,
                                                                 signed char bOptionDeclaration,
                                                                 CContexteElement* pclContexteElement) {
  CCodeTraitement* pclTraitement = m_pclTraitement;
  // A treatment without description (the code of a dynamic module): its
  // variables are given to the frame, its globals become a dynamic block of
  // the global variables.
  if (pclTraitement->pclGetDescription() == nullptr) {
    return !pclTraitement->bGlobale() || __bDeclareGlobalDynamique(pclContexteElement);
  }
  m_nNbParametrePasse = nNbParam;
  m_pclBaseParametre = m_pclVM->pclGetSommetPile() - 1;
  if (pclTraitement->byGetFlagsTraitement() == formatcode::kFLAGS_SANS_DECLARATION) return true;
  if (pclTraitement->bProblemeParametre(nNbParam, (nOption & kOPTION_PLUS_AUTORISE) != 0, bOptionDeclaration != 0,
                                        m_pclVM->pclGetErreur())) {
    return false;
  }
  if (pclTraitement->bParametreOptionnel()) {
    m_stMarques.bUsageRare = true;
    m_tabOptionnel.assign(static_cast<std::size_t>(pclTraitement->nGetNbParamOptionnel()), 1);
    m_nOptionnelSuivant = 0;
  }
  if (nGetEtat() == ETAT_DECLARE) return true;
  if (pclTraitement->bBesoinVariable()) {
    // A call with no more parameters than declared replays the treatment's
    // plan, when it has one (as __bDeclareLocal would, one call less).
    const CPlanDeclaration* pclPlan = nNbParam <= pclTraitement->nGetNbParamMax() && !bHashTable()
                                          ? pclTraitement->pclGetPlanDeclaration()
                                          : nullptr;
    if (pclPlan != nullptr ? !__bDeclareLocalPlan(*pclPlan, nNbParam, nOption) : !__bDeclareLocal(nNbParam, nOption)) {
      return false;
    }
  }
  SetEtat(ETAT_DECLARE);
  if (pclTraitement->bGlobale()) return __bDeclareGlobal(nNbParam, pclContexteElement, nOption);
  return true;
}

bool CCodeExec::__bDeclareGlobal(int n, CContexteElement* pclContexteElement, unsigned int nOption) {
  CCodeTraitement* pclTraitement = m_pclTraitement;
  CXError* pclErreur = m_pclVM->pclGetErreur();
  CGestVar* pclCible = nullptr;
  if (vdwGetIdCode() == kCODE_DECLARATION_COLLECTION) {
    IContexteClient* pi = pclContexteElement != nullptr ? pclContexteElement->m_piContexteClient : nullptr;
    pclCible = pi != nullptr ? pi->pclGetCollectionUtilisateur(vpszGetNomParent()) : nullptr;
    if (pclCible == nullptr) return false;
  } else {
    pclCible = m_pclVM->pclGetGestVar();
  }
  // The globals of an element are declared once.
  if (pclCible == nullptr || pclCible->nGetEtat() == ETAT_DECLARE) return pclCible != nullptr;
  const int G = pclTraitement->nGetNbGlobale();
  const int M = pclTraitement->nGetNbParamMin();
  if (!pclCible->bStartDeclare(G, pclTraitement->nGetNbGlobaleSection(), pclTraitement->nGetTailleGlobale(),
                               pclTraitement->nGetTailleCompacteGlobale(), 0, m_pclVM)) {
    return false;
  }
  CSLevel* pclSommet = m_pclVM->pclGetSommetPile();
  for (int i = 0; i < G; ++i) {
    const CDescVariable& clDesc = pclTraitement->clGetGlobale(i);
    CSLevel* pclNiveau = nullptr;
    const int p = clDesc.bParametre() ? clDesc.m_wParametre : -1;
    if (p >= 0 && p < n) {
      CSLevel* pcl = pclSommet - (n - p + 1);
      if ((pcl->wGetType() & 0xFEFF) != 0) {
        pclNiveau = pcl;
        if (p >= M && static_cast<std::size_t>(p - M) < m_tabOptionnel.size()) m_tabOptionnel[static_cast<std::size_t>(p - M)] = 0;
      } else if (p < M) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_ABSENT, p + 1);
        return false;
      }
    }
    CGeneriqueObjet* pclVariable = nullptr;
    if (!pclCible->bDeclareVarNouveau(&clDesc, i, pclNiveau, m_pclVM, nOption | kOPTION_GLOBALE, &pclVariable)) {
      if (pclNiveau != nullptr) pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMSG_PARAMETRE_DECLARATION, p + 1);
      return false;
    }
    if (p >= 0 && pclNiveau != nullptr) SetParametreRecu(p, pclVariable);
  }
  pclCible->SetEtat(ETAT_DECLARE);
  return true;
}

bool CCodeExec::__bDeclareGlobalDynamique(CContexteElement* pclContexteElement) {
  // The global variables of the element context's project machine (the
  // frame's machine's without one).
  CContexteExecution* pclContexte =
      pclContexteElement != nullptr ? pclContexteElement->m_pclContexteExecution : nullptr;
  CVM* pclVM = pclContexte != nullptr && pclContexte->pclGetVMProjet() != nullptr ? pclContexte->pclGetVMProjet()
                                                                                   : m_pclVM;
  CGestVar* pclCible = pclVM->pclGetGestVar();
  if (pclCible == nullptr) return false;
  CCodeTraitement* pclTraitement = m_pclTraitement;
  const int G = pclTraitement->nGetNbGlobale();
  pclCible->StartDeclareDynamique(G, pclTraitement->nGetTailleGlobale());
  bool bOk = true;
  for (int i = 0; i < G && bOk; ++i) {
    bOk = pclCible->bDeclareVarDynamique(&pclTraitement->clGetGlobale(i), nullptr, m_pclVM);
  }
  // The block joins the globals even when cut short: its variables end
  // with them.
  pclCible->EndDeclareDynamique();
  return bOk;
}

CGestVar* CCodeExec::vpclGetGestVarCol(CXError* pclErreur) {
  if (m_pclGestVarCol != nullptr) return m_pclGestVarCol;
  CContexteElement* pclContexte = m_pclVM != nullptr ? m_pclVM->pGetContexteVM() : nullptr;
  IContexteClient* pi = pclContexte != nullptr ? pclContexte->m_piContexteClient : nullptr;
  if (pi != nullptr) m_pclGestVarCol = pi->pclGetCollectionUtilisateur(vpszGetNomParent());
  if (m_pclGestVarCol == nullptr && pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COLLECTION_ABSENTE, vpszGetNomParent());
  }
  return m_pclGestVarCol;
}

CGeneriqueObjet* CCodeExec::__pclGetVariable(const CNomStandard& clNom, bool bMembre) {
  const wchar_t* pszNom = clNom.pszGetNom();
  CGeneriqueObjet* pcl = nullptr;
  // 1. The element variables of the FOR EACH loops in progress: the
  // machine's current loop, then the saved ones from the most recent; the
  // oldest saved one was current before the frame's first loop began (it
  // is the caller's).
  if (m_nNbBoucle > 0 && m_pclVM != nullptr) {
    pcl = m_pclVM->clGetContexteBoucle().pclGetIterateurLocal(clNom, *this);
    for (u32 k = 0; pcl == nullptr && k + 1 < m_tabBoucle.size(); ++k) {
      pcl = pclGetBoucleSauvee(k)->pclGetIterateurLocal(clNom, *this);
    }
    if (pcl != nullptr) return pcl;
  }
  if (pszNom[0] != L':') {
    // 2. The frame's own variable; then, with members, a property or member
    // of the bound instance; then a static member of the class the treatment
    // belongs to.
    pcl = piGetVarNom(clNom, m_pclVM);
    if (pcl == nullptr && bMembre && m_clInstance.bDesigne()) pcl = __pclGetMembreInstance(pszNom);
    if (pcl == nullptr) pcl = __pclGetMembreStatique(clNom);
  } else if (pszNom[1] == L':') {
    // 3. "::name": a static member of the treatment's class.
    const CNomStandardPile clMembre(pszNom + 2);
    pcl = __pclGetMembreStatique(clMembre);
  } else {
    // 4. ":name": a property or member of the bound instance.
    pcl = __pclGetMembreInstance(pszNom + 1);
  }
  if (pcl != nullptr) return pcl;
  // 5. The frame this one was created in.
  CCodeExec* const pclParent = pclGetParent();
  return pclParent != nullptr ? pclParent->__pclGetVariable(clNom, bMembre) : nullptr;
}

CGeneriqueObjet* CCodeExec::__pclGetMembreStatique(const CNomStandard& clNom) {
  // The class is the one the parent name designates; a parent name with a
  // point (a component's element, a window's control) has none.
  const wchar_t* pszParent = vpszGetNomParent();
  if (m_pclVM == nullptr || pszParent == nullptr || pszParent[0] == 0 || std::wcschr(pszParent, L'.') != nullptr) {
    return nullptr;
  }
  CContexteExecution* pclContexte = m_pclVM->pclGetContexteExecution();
  if (pclContexte == nullptr) return nullptr;
  // Neither a missing class nor a missing member is an error of the lookup.
  CXError clErreur(&gstMyModuleInfo0);
  CKLCommunClass* pclClasse = pclContexte->pclGetClasse(pszParent, m_pclVM, &clErreur);
  return pclClasse != nullptr ? pclClasse->pclGetMembreStatique(clNom) : nullptr;
}

CGeneriqueObjet* CCodeExec::__pclGetMembreInstance(const wchar_t* pszNom) {
  if (!m_clInstance.bDesigne()) return nullptr;
  // A property of the instance's class first, then a member; an unknown
  // name is not an error of the lookup.
  const CNomStandardPile clNom(pszNom);
  return m_clInstance.pclGetProprieteOuMembre(clNom, vqwGetIdObjet(), nullptr, 0, m_pclVM);
}

CGeneriqueObjet* CCodeExec::pclGetVariableTraitement(const CNomStandard& clNom, bool bMembre) {
  if (CGeneriqueObjet* pcl = __pclGetVariable(clNom, bMembre)) return pcl;
  CGestVar* pclCollection = vpclGetGestVarCol(nullptr);
  return pclCollection != nullptr ? pclCollection->piGetVarNom(clNom, m_pclVM) : nullptr;
}

[[gnu::always_inline]] bool CCodeExec::__bDeclareLocalPlan(const CPlanDeclaration& clPlan, int n, unsigned int nOption) {
  // The short road first, on its own (bDeclarePlan, larger, tries it too).
  const int e = eDeclarePlanDirect(clPlan, n, m_pclTraitement->nGetNbParamMin(), m_pclVM->pclGetSommetPile(), m_pclVM,
                                   m_tabOptionnel.data(), m_tabOptionnel.size());
  if (e >= 0) return e > 0;
  return bDeclarePlan(clPlan, n, m_pclTraitement->nGetNbParamMin(), m_pclVM->pclGetSommetPile(), m_pclVM, nOption,
                      m_tabOptionnel.data(), m_tabOptionnel.size(), pclGetParent());
}

bool CCodeExec::__bDeclareLocal(int n, unsigned int nOption) {
  CCodeTraitement* pclTraitement = m_pclTraitement;
  CXError* pclErreur = m_pclVM->pclGetErreur();
  const int L = pclTraitement->nGetNbLocale();
  const int P = pclTraitement->nGetNbParamMax();
  // A call with no more parameters than declared replays the treatment's
  // plan, when it has one.
  if (n <= P && !bHashTable()) {
    if (const CPlanDeclaration* pclPlan = pclTraitement->pclGetPlanDeclaration()) {
      return __bDeclareLocalPlan(*pclPlan, n, nOption);
    }
  }
  const int M = pclTraitement->nGetNbParamMin();
  const int nSupplementaire = n > P ? n - P : 0;
  const int nNbParametre = n > P ? n : P;
  CSLevel* pclSommet = m_pclVM->pclGetSommetPile();
  auto slot = [&](int p) { return pclSommet - (n - p + 1); };
  // The values of untyped parameters take the passed type's size, which the
  // code cannot count: the zone grows by what the passed slots need.
  u64 nZone = pclTraitement->nGetTailleLocale();
  for (int i = 0; i < L; ++i) {
    const CDescVariable& clDesc = pclTraitement->clGetLocale(i);
    if (clDesc.m_pszNom == nullptr || clDesc.m_wType != kTYPE_PARAM || !clDesc.bParametre()) continue;
    // One not passed waits for a default value of its own type.
    nZone += clDesc.m_wParametre < n ? nTailleSansType(slot(clDesc.m_wParametre), m_pclVM) : kTAILLE_DEFAUT_SANS_TYPE;
  }
  for (int k = P; k < n; ++k) nZone += nTailleSansType(slot(k), m_pclVM);
  if (nZone > 0xFFFFFFFFu) nZone = 0xFFFFFFFFu;
  if (!bStartDeclare(L + nSupplementaire, pclTraitement->nGetNbLocaleSection(), static_cast<u32>(nZone),
                     pclTraitement->nGetTailleCompacteLocale(), nNbParametre, m_pclVM)) {
    return false;
  }
  // The locals with their own mutex take the block's mutexes in order.
  CInfoEx* pclCurseurSection = pclGetPremiereSection();
  for (int i = 0; i < L; ++i) {
    const CDescVariable& clDesc = pclTraitement->clGetLocale(i);
    if (clDesc.m_pszNom == nullptr) {
      // An undescribed local is the parent frame's.
      CCodeExec* const pclParent = pclGetParent();
      if (pclParent != nullptr && i < pclParent->nGetNbVariable()) SetVariable(i, pclParent->pclGetVariable(i), true);
      continue;
    }
    CSLevel* pclNiveau = nullptr;
    const int p = clDesc.bParametre() ? clDesc.m_wParametre : -1;
    if (p >= 0 && p < n) {
      CSLevel* pcl = slot(p);
      if ((pcl->wGetType() & 0xFEFF) != 0) {
        pclNiveau = pcl;
        if (p >= M && static_cast<std::size_t>(p - M) < m_tabOptionnel.size()) m_tabOptionnel[static_cast<std::size_t>(p - M)] = 0;
      } else if (p < M) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_ABSENT, p + 1);
        return false;
      }
    }
    CGeneriqueObjet* pclVariable = nullptr;
    if (!bDeclareVarNouveau(&clDesc, i, pclNiveau, m_pclVM, nOption, 0, nullptr, pclCurseurSection, &pclVariable)) {
      if (pclNiveau != nullptr) pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMSG_PARAMETRE_DECLARATION, p + 1);
      return false;
    }
    if (p >= 0) SetParametreRecu(p, pclVariable);
  }
  // Parameters beyond the declared ones: untyped variables numbered after
  // the locals.
  for (int k = P; k < n; ++k) {
    CSLevel* pclNiveau = slot(k);
    if ((pclNiveau->wGetType() & 0xFEFF) == 0) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_ABSENT, k + 1);
      return false;
    }
    CDescVariable clDesc;
    clDesc.m_clType.SetType(kTYPE_PARAM);
    clDesc.m_wType = kTYPE_PARAM;
    clDesc.m_dwFlags = kFLAGS_PARAMETRE_SUPPLEMENTAIRE;
    clDesc.m_wParametre = static_cast<u16>(k);
    CGeneriqueObjet* pclVariable = nullptr;
    if (!bDeclareVarNouveau(&clDesc, L + (k - P), pclNiveau, m_pclVM, nOption, 0, nullptr, pclCurseurSection,
                            &pclVariable)) {
      pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMSG_PARAMETRE_DECLARATION, k + 1);
      return false;
    }
    SetParametreRecu(k, pclVariable);
  }
  return true;
}

bool CCodeExec::bValeurDefaut(int n) const {
  if (n < 0 || m_pclTraitement == nullptr || n >= m_pclTraitement->nGetNbParamMax()) return false;
  CGeneriqueObjet* pcl = piGetParametre(n);
  return pcl != nullptr && pcl->vbValeurDefaut();
}

bool CCodeExec::bInitCacheDirect() {
  const int n = m_pclTraitement != nullptr ? m_pclTraitement->nGetNbCacheDirect() : 0;
  // (A treatment without cache leaves the empty table as it is.)
  if (n > 0) m_stMarques.bUsageRare = true;
  if (n > 0 || !m_tabCacheDirect.empty()) m_tabCacheDirect.assign(static_cast<std::size_t>(n > 0 ? n : 0), nullptr);
  return true;
}

bool CCodeExec::bSetCacheDirect(int i, CGeneriqueObjet* pcl) {
  if (static_cast<std::size_t>(i) >= m_tabCacheDirect.size()) return false;
  CGeneriqueObjet*& pclEntree = m_tabCacheDirect[static_cast<std::size_t>(i)];
  if (pclEntree != nullptr) pclEntree->vRelease();
  pclEntree = pcl;
  return true;
}

[[gnu::always_inline]] void CCodeExec::TermineCacheDirect() {
  _PurgeCacheTraitement();
  __PurgeDerniereIndirection();
  if (m_tabCacheDirect.capacity() == 0) return;
  for (CGeneriqueObjet* pcl : m_tabCacheDirect) {
    if (pcl != nullptr) pcl->vRelease();
  }
  m_tabCacheDirect.clear();
  m_tabCacheDirect.shrink_to_fit();
}

CElementExecution* CCodeExec::vclGetElementExecution() {
  return m_pclTraitement != nullptr ? m_pclTraitement->clGetElementExecution() : nullptr;
}

u64 CCodeExec::vqwGetIdObjet() { return m_pclTraitement != nullptr ? m_pclTraitement->qwGetIdObjetDebug() : ~u64{0}; }

const u64* CCodeExec::vpqwGetIdObjet() {
  return m_pclTraitement != nullptr ? m_pclTraitement->pqwGetIdObjetDebug() : nullptr;
}

u32 CCodeExec::vdwGetIdCode() { return m_pclTraitement != nullptr ? m_pclTraitement->dwGetIdCodeDebug() : 0; }

u32 CCodeExec::vdwGetTypeFichier() { return m_pclTraitement != nullptr ? m_pclTraitement->dwGetTypeFichier() : 0; }

const wchar_t* CCodeExec::vpszGetLibelle() { return m_pclTraitement != nullptr ? m_pclTraitement->pszGetLibelle() : L""; }

const wchar_t* CCodeExec::vpszGetNomInterneCode() {
  return m_pclTraitement != nullptr ? m_pclTraitement->pszGetNomInterne() : L"";
}

const wchar_t* CCodeExec::vpszGetNomParent() {
  const wchar_t* psz = m_pclTraitement != nullptr ? m_pclTraitement->pszGetNomParent() : nullptr;
  return psz != nullptr ? psz : L"";
}

void CCodeExec::vLoadDebugInfo() {
  if (m_pclTraitement != nullptr) m_pclTraitement->LoadDebugInfo();
}

int CCodeExec::vnGetLigneCourante(bool bAvant) {
  if (m_pclTraitement == nullptr || m_pbyCode == nullptr || m_pclTraitement->pbyGetCode() == nullptr) return 0;
  const std::ptrdiff_t n = (m_pbyCode - m_pclTraitement->pbyGetCode()) - (bAvant ? 1 : 0);
  return m_pclTraitement->nGetLigneCourante(n < 0 ? 0u : static_cast<u32>(n));
}

unsigned long CCodeExec::dwGetInfoGenerique(unsigned long nInfo) {
  if (m_pclTraitement == nullptr) return 0;
  vLoadDebugInfo();
  CCodeTraitement* pcl = m_pclTraitement;
  switch (nInfo) {
    case 1: return reinterpret_cast<std::uintptr_t>(pcl->pszGetLibelle());
    case 2: return reinterpret_cast<std::uintptr_t>(pcl->pszGetNomAffiche());
    case 3: return static_cast<unsigned long>(vnGetLigneCourante(true));
    case 4: return reinterpret_cast<std::uintptr_t>(pcl->pszGetNomInterne());
    case 5: return pcl->dwGetTypeFichier();
    case 6: return pcl->dwGetIdCodeDebug();
    case 7: return reinterpret_cast<std::uintptr_t>(pcl->pqwGetIdObjetDebug());
    case 8: return pcl->nGetVersionCode() < formatcode::kVERSION_CODE_PROCEDURE_INTERNE ? 1 : 0;
    default: return 0;
  }
}

}  // namespace vj
