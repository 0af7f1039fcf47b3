#include "vm/objects/CObjetAny.h"

#include <cstddef>
#include <cwchar>
#include <unordered_set>
#include <utility>

#include "util/any/CAny_Intern.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "include/CCtxInfo.h"
#include "vm/Source/CINiveauPileCommun.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CClasseDINO.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/components/CObjetAccesseurDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/components/IObjetDINO.h"
#include "vm/objects/CFaceTableauVariant.h"
#include "vm/objects/CGeneriquePourTout.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/types/CTypeCommun.h"
#include "vm/types/TypeKelvish.h"

namespace vj {

ITypeDescription* CObjetAny::ms_piType = nullptr;

namespace {

constexpr unsigned int kERREUR_VALEUR_SIMPLE = 2250;  // a plain value used as an object with members
constexpr unsigned int kERREUR_MEMBRE_ABSENT = 2251;
constexpr unsigned int kERREUR_NOM_UTILISE = 2252;
constexpr unsigned int kERREUR_NOM_VIDE = 2253;
constexpr unsigned int kERREUR_SANS_ATTRIBUT = 2403;
constexpr unsigned int kERREUR_MEMBRE_CLASSE = 2405;

constexpr u16 kTYPE_ENTIER = 8;
constexpr int kFAMILLE_CLASSE = 7;
constexpr int kFAMILLE_STRUCTURE = 8;
constexpr int kFAMILLE_TABLEAU = 10;

void Erreur(CXError* pclErreur, unsigned int nErreur, const wchar_t* pszTexte = nullptr) {
  if (pclErreur == nullptr) return;
  if (pszTexte != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, pszTexte);
  } else {
    pclErreur->SetUserError(&gstMyModuleInfo0, nErreur);
  }
}

// A visitor's answer as the walks pass it on: 1 for "go on" and "descend",
// 3 for "stop", 0 for anything else.
int nReponsePliee(int n) {
  if (n == CVisiteurAny::CONTINUE || n == CVisiteurAny::DESCEND) return CVisiteurAny::CONTINUE;
  return n == CVisiteurAny::ARRETE ? CVisiteurAny::ARRETE : CVisiteurAny::ECHEC;
}

IObjetBase* piObjetDe(const CAny& clValeur) {
  const void* p = clValeur.pGetValeur();
  return p != nullptr ? *static_cast<IObjetBase* const*>(p) : nullptr;
}

bool bMemeTexte(const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b) == 0; }

}  // namespace

// ---- Creation and copies ------------------------------------------------------------------------------------

CObjetAny::CObjetAny(const CNomStandard& clNom, CObjetAny* pclParent, u32 dwFlags)
    : m_clNom(clNom), m_pclParent(pclParent), m_dwFlags(dwFlags) {}

CObjetAny::CObjetAny(const CObjetAny& clSource)
    : CObjetComposante(), IObjetCollectionModifiable(), IObjetSousElement(), m_clNom(clSource.m_clNom) {
  *this = clSource;
}

CObjetAny& CObjetAny::operator=(const CObjetAny& clSource) {
  __ValideObjet();
  m_dwFlags = clSource.m_dwFlags & ~kFLAG_EN_ATTENTE;
  if (this == &clSource) return *this;
  m_clValeur = clSource.m_clValeur;
  // The source may be one of our own members: hold it while the list goes.
  std::vector<CObjetAny*> tabSource(clSource.m_tabMembres);
  for (CObjetAny* p : tabSource) p->vAddRef();
  __LibereMembres();
  m_tabMembres.reserve(tabSource.size());
  for (CObjetAny* pclSourceMembre : tabSource) {
    CObjetAny* pclMembre = new CObjetAny(pclSourceMembre->m_clNom, this, pclSourceMembre->m_dwFlags);
    *pclMembre = *pclSourceMembre;
    pclMembre->m_pclParent = this;
    m_tabMembres.push_back(pclMembre);
  }
  for (CObjetAny* p : tabSource) p->vRelease();
  return *this;
}

CObjetAny* CObjetAny::s_pclCreeObjet(CCtxInfo*, CXError*) { return new CObjetAny(); }

CObjetAny* CObjetAny::s_pclCloneObjet(const CObjetAny* pclSource, CCtxInfo*, CXError*) {
  return pclSource != nullptr ? new CObjetAny(*pclSource) : new CObjetAny();
}

void CObjetAny::CopieObjet(CCtxInfo*, CXError*, const CObjetAny* pclSource) {
  if (pclSource != nullptr) *this = *pclSource;
}

void CObjetAny::vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) {
  if (piSource == nullptr) return;
  CopieObjet(pclCtx, pclErreur, static_cast<const CObjetAny*>(piSource->vpGetObjetC()));
}

namespace {

// The members that a variant's release lets go, with its value when the
// variant is itself let go by a release under way: a variant holds
// variants (members, or an array of variants as its value) as deep as a
// program builds them, and a release per native frame and level ran out
// of stack. The releases go through a work list instead, in the same
// order as one inside the other: a variant's members first to last, each
// with all it holds, and then its value.
struct STLiberation {
  std::vector<CObjetAny*> tabMembres;
  std::size_t nSuivant = 0;
  bool bValeur = false;
  u16 wTypeValeur = 0;
  alignas(8) unsigned char abyValeur[CAny_Intern::kTAILLE_VALEUR] = {};
};

// The work list of the release under way on this thread, if any.
thread_local std::vector<STLiberation>* tl_ptabLiberations = nullptr;

void VideLiberations(std::vector<STLiberation>& tabPile) {
  while (!tabPile.empty()) {
    STLiberation& st = tabPile.back();
    if (st.nSuivant < st.tabMembres.size()) {
      CObjetAny* p = st.tabMembres[st.nSuivant++];
      p->vRelease();  // what it lets go comes on top (st may move)
      continue;
    }
    STLiberation stFin = std::move(st);
    tabPile.pop_back();
    if (stFin.bValeur) {
      CAny clValeur;
      clValeur.__TransfertValeurInterne(stFin.wTypeValeur, stFin.abyValeur);
    }  // what the value held goes here, on top of the list in its turn
  }
}

// Releases the first entry's members and then its value with this
// thread's work list open, emptied after each: the caller finds everything
// released on return. The list allocates only when a nested variant comes.
void LibereEnListe(STLiberation& stPremiere) {
  std::vector<STLiberation> tabPile;
  std::vector<STLiberation>* const ptabAvant = tl_ptabLiberations;
  tl_ptabLiberations = &tabPile;
  struct SRetablit {
    std::vector<STLiberation>* p;
    ~SRetablit() { tl_ptabLiberations = p; }
  } clRetablit{ptabAvant};
  for (CObjetAny* p : stPremiere.tabMembres) {
    p->vRelease();
    VideLiberations(tabPile);
  }
  if (stPremiere.bValeur) {
    {
      CAny clValeur;
      clValeur.__TransfertValeurInterne(stPremiere.wTypeValeur, stPremiere.abyValeur);
    }
    VideLiberations(tabPile);
  }
}

}  // namespace

CObjetAny::~CObjetAny() {
  if ((m_dwFlags & kFLAG_EN_ATTENTE) != 0 && m_pclParent != nullptr) m_pclParent->vRelease();
  // A value of a fixed kind releases nothing: it stays for the destruction.
  const u16 wCode = m_clValeur.nGetTypeCode();
  const bool bValeur = wCode != 0 && nTailleKindFixe(wCode) == 0;
  if (m_tabMembres.empty() && !bValeur) return;
  STLiberation st;
  st.tabMembres.swap(m_tabMembres);
  if (bValeur) {
    st.bValeur = true;
    st.wTypeValeur = m_clValeur.nGetType();
    m_clValeur.__ExtraitValeurInterne(st.abyValeur);
  }
  // Under a release the members and the value wait on its list, taken
  // once what this variant's release came from is done; else they open
  // one.
  if (tl_ptabLiberations != nullptr) {
    tl_ptabLiberations->push_back(std::move(st));
  } else {
    LibereEnListe(st);
  }
}

void CObjetAny::__LibereMembres() {
  std::vector<CObjetAny*> tab;
  tab.swap(m_tabMembres);
  if (tab.empty()) return;
  // A list of its own even under a release: the caller finds its members
  // released on return.
  STLiberation st;
  st.tabMembres = std::move(tab);
  LibereEnListe(st);
}

void CObjetAny::__ValideObjet() {
  if ((m_dwFlags & kFLAG_EN_ATTENTE) == 0) return;
  CObjetAny* pclParent = m_pclParent;
  vAddRef();
  pclParent->m_tabMembres.push_back(this);
  pclParent->__ValideObjet();
  m_dwFlags &= ~kFLAG_EN_ATTENTE;
  // The list holds the parent now (or it is top-level and held elsewhere).
  pclParent->vRelease();
}

// ---- Value --------------------------------------------------------------------------------------------------

CAny CObjetAny::GetValeur() const {
  CAny cl;
  if (m_clValeur.nGetType() == 0) {
    cl.__SetType(kTYPE_ENTIER, 0);
    cl.SetNull(true);
    return cl;
  }
  cl = m_clValeur;
  return cl;
}

void CObjetAny::SetValeur(const CAny& clValeur) {
  // A copy first: the source may live in a member about to go.
  const bool bPropre = &clValeur == &m_clValeur;
  CAny clCopie;
  if (!bPropre && !clValeur.bEstNull()) clCopie = clValeur;
  __ValideObjet();
  __LibereMembres();
  m_dwFlags = 0;
  if (bPropre) return;
  m_clValeur = clCopie;
}

unsigned int CObjetAny::eAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (pclNiveau == nullptr) return kVE_ECHEC;
  if ((pclNiveau->wGetType() & 0xFEFF) == kTYPE_DINO) {
    const auto* pclClasse = dynamic_cast<const CClasseDINO*>(pclNiveau->clGetType().pclGetTypeStructure());
    if (pclClasse != nullptr && pclClasse->nGetComposante() == kCOMPOSANTE && pclClasse->nGetClasse() == kCLASSE) {
      return kVE_NON_TRAITE;
    }
  }
  __ValideObjet();
  __LibereMembres();
  m_clValeur = CAny();
  m_dwFlags = 0;
  if ((pclNiveau->wGetType() & 0x100) != 0) return kVE_FAIT;
  return pclNiveau->bCopieObjetOuValeurAny(m_clValeur, 0, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

bool CObjetAny::bEmpile(CSLevel* pclNiveau, CXError* pclErreur) {
  if (pclNiveau == nullptr) return false;
  if ((m_dwFlags & kFLAG_MEMBRES) != 0) {
    pclNiveau->EmpileObjetComposante(static_cast<IObjetComposante*>(this));
    return true;
  }
  return pclNiveau->bConvertTypeANY(&m_clValeur, pclErreur);
}

void CObjetAny::SetTableauVariant(IObjetBase* piTableau) {
  if (piTableau != nullptr) piTableau->vAddRef();  // it may be held by what goes below
  __ValideObjet();
  __LibereMembres();
  m_clValeur = CAny();
  m_dwFlags = 0;
  if (piTableau == nullptr) return;
  m_clValeur.__SetType(kTYPE_TABLEAU_VARIANT, 0);
  m_clValeur.pclGetKind()->SetValue(piTableau);
  piTableau->vRelease();
}

void CObjetAny::RAZ() {
  if ((m_dwFlags & kFLAG_EN_ATTENTE) != 0 && m_pclParent != nullptr) {
    // Reset while pending: the reference on the parent goes now, once, and
    // the variant stays out of the parent's list for good.
    CObjetAny* pclParent = m_pclParent;
    m_pclParent = nullptr;
    m_dwFlags = 0;
    pclParent->vRelease();
  }
  __LibereMembres();
  m_clValeur = CAny();
  m_dwFlags = 0;
}

void CObjetAny::RAZObjet(CCtxInfo*, CXError*) { RAZ(); }

int CObjetAny::nGetType(int eModeCompat) const {
  int nType = m_clValeur.nGetTypeCode();
  if (nType == 0 && !m_tabMembres.empty()) nType = kTYPE_VARIANT;
  return nTypeKelvish(nType, eModeCompat, CInformationDLL::ms_dwOptions);
}

int CObjetAny::GetType(CCtxInfo* pclCtx, CXError*) const {
  int eMode = 3;
  if (pclCtx != nullptr && pclCtx->piGetVM() != nullptr) {
    eMode = static_cast<CVM*>(pclCtx->piGetVM())->veGetCompatAnsiUnicode();
  }
  return nGetType(eMode);
}

bool CObjetAny::GetExiste(CCtxInfo*, CXError*) const { return (m_dwFlags & kFLAG_EN_ATTENTE) == 0; }

int CObjetAny::s_nGetNbElement(const CAny& clValeur) {
  const u16 wType = clValeur.nGetTypeCode();
  if (wType != kTYPE_TABLEAU_VARIANT && wType != kTYPE_OBJET) return 0;
  IObjetBase* pi = piObjetDe(clValeur);
  if (pi == nullptr) return 0;
  if (const CObjetTableau* pclTableau = pi->vpclGetCObjetTableau(); pclTableau != nullptr) {
    return pclTableau->nGetNbElement();
  }
  if (wType == kTYPE_OBJET) return 0;
  // Another face of an array: its collection gives the count.
  IObjetCollection* piCollection = pi->vpiGetIObjetCollection();
  if (piCollection == nullptr) return 0;
  const int n = piCollection->vnGetNbElementCollection();
  piCollection->vRelease();
  return n;
}

// ---- Members ------------------------------------------------------------------------------------------------

CObjetAny* CObjetAny::pclConstruitMembre(const CNomStandard& clNom) {
  m_dwFlags |= kFLAG_MEMBRES;
  CObjetAny* pcl = new CObjetAny(clNom, this, 0);
  m_tabMembres.push_back(pcl);  // the list's reference
  pcl->vAddRef();               // the caller's
  return pcl;
}

// Lookup: an exact (case-sensitive) match of the written name wins at once;
// otherwise the first member whose standard form matches is the candidate,
// taken unless only exact matches count. A missing name is then made
// pending (mode 1, holding a reference on this variant), attached (mode 2)
// or not made at all (mode 0).
CObjetAny* CObjetAny::__pclGetMembre(const CNomStandard& clNom, u32 dwOptions, ECreationSiInexistant eCreation) {
  const wchar_t* pszNom = clNom.pszGetNom();
  CObjetAny* pclCandidat = nullptr;
  for (CObjetAny* pcl : m_tabMembres) {
    if (bMemeTexte(pcl->m_clNom.pszGetNom(), pszNom)) {
      pcl->vAddRef();
      return pcl;
    }
    if (pclCandidat == nullptr) {
      const wchar_t* pszA = pcl->m_clNom.pszGetNomStandard();
      const wchar_t* pszB = clNom.pszGetNomStandard();
      if (pszA != nullptr && pszB != nullptr && bMemeTexte(pszA, pszB)) pclCandidat = pcl;
    }
  }
  if (pclCandidat != nullptr && (dwOptions & kOPTION_EXACT) == 0) {
    pclCandidat->vAddRef();
    return pclCandidat;
  }
  switch (eCreation) {
    case CREATION_EN_ATTENTE:
      vAddRef();
      return new CObjetAny(clNom, this, kFLAG_EN_ATTENTE);
    case CREATION_ATTACHE:
      return pclConstruitMembre(clNom);
    default:
      return nullptr;
  }
}

void CObjetAny::SetNom(CCtxInfo*, CXError* pclErreur, const CXYString<wchar_t>& clNom) {
  const wchar_t* pszNom = clNom.pszGet();
  if (pszNom == nullptr || pszNom[0] == L'\0') {
    Erreur(pclErreur, kERREUR_NOM_VIDE);
    return;
  }
  if (m_pclParent != nullptr) {
    const CNomStandardVariant clCherche(pszNom, nullptr);
    CObjetAny* pclAutre = m_pclParent->__pclGetMembre(clCherche, kOPTION_EXACT, CREATION_AUCUNE);
    if (pclAutre != nullptr) {
      const bool bAutre = pclAutre != this;
      pclAutre->vRelease();
      if (bAutre) {
        Erreur(pclErreur, kERREUR_NOM_UTILISE, pszNom);
        return;
      }
    }
    __ValideObjet();
  }
  m_clNom.SetNom(clNom);
}

CObjetAny* CObjetAny::pclGetMembreIndice(int n) const { return __bIndiceValide(n) ? m_tabMembres[n] : nullptr; }

// ---- Collection of the members ------------------------------------------------------------------------------

IObjetBase* CObjetAny::vpiGetElementCollection(int nIndice) {
  if (!__bIndiceValide(nIndice)) return nullptr;
  return m_tabMembres[nIndice]->vpiGetObjetBase();
}

IObjetCollectionModifiable* CObjetAny::vpiGetIObjetCollectionModifiable() {
  vAddRef();
  return this;
}

CObjetAny* CObjetAny::__s_pclVariant(IObjetBase* piElement) {
  return piElement != nullptr ? piElement->vpclGetCObjetAny() : nullptr;
}

unsigned int CObjetAny::eInsereElement(int nIndice, IObjetBase* piElement, CXError* pclErreur) {
  if ((m_dwFlags & kFLAG_MEMBRES) == 0 && m_clValeur.nGetType() != 0) {
    Erreur(pclErreur, kERREUR_VALEUR_SIMPLE);
    return kVE_ECHEC;
  }
  CObjetAny* pclElement = __s_pclVariant(piElement);  // one reference, kept by the list on success
  if (pclElement == nullptr || pclElement->m_clNom.bEstVide()) {
    if (pclElement != nullptr) pclElement->vRelease();
    Erreur(pclErreur, kERREUR_NOM_VIDE);
    return kVE_ECHEC;
  }
  CObjetAny* pclExistant = __pclGetMembre(pclElement->m_clNom, kOPTION_EXACT, CREATION_AUCUNE);
  if (pclExistant != nullptr) {
    pclExistant->vRelease();
    Erreur(pclErreur, kERREUR_NOM_UTILISE, pclElement->m_clNom.pszGetNom());
    pclElement->vRelease();
    return kVE_ECHEC;
  }
  // A variant that holds this one (or is this one) would hold itself: its
  // copies and walks would never end and its releases never come.
  if (nIndice < 0 || nIndice > nGetNbMembre() || pclElement->__bContient(this)) {
    pclElement->vRelease();
    return kVE_ECHEC;
  }
  if ((pclElement->m_dwFlags & kFLAG_EN_ATTENTE) != 0) {
    // A pending element leaves its old parent for this one.
    CObjetAny* pclAncien = pclElement->m_pclParent;
    pclElement->m_dwFlags &= ~kFLAG_EN_ATTENTE;
    if (pclAncien != nullptr) pclAncien->vRelease();
  }
  __ValideObjet();
  pclElement->m_pclParent = this;
  m_tabMembres.insert(m_tabMembres.begin() + nIndice, pclElement);
  m_dwFlags |= kFLAG_MEMBRES;
  return kVE_FAIT;
}

bool CObjetAny::__bContient(const CObjetAny* pcl) const {
  if (pcl == this) return true;
  if (m_tabMembres.empty()) return false;
  std::vector<const CObjetAny*> tabAVoir{this};
  std::unordered_set<const CObjetAny*> tabVus{this};
  while (!tabAVoir.empty()) {
    const CObjetAny* pclCourant = tabAVoir.back();
    tabAVoir.pop_back();
    if (pclCourant == pcl) return true;
    for (const CObjetAny* p : pclCourant->m_tabMembres) {
      if (tabVus.insert(p).second) tabAVoir.push_back(p);
    }
  }
  return false;
}

unsigned int CObjetAny::veInsereElementCollection(int nIndice, IObjetBase* piElement) {
  return eInsereElement(nIndice, piElement, nullptr);
}

unsigned int CObjetAny::veAjouteElementCollection(IObjetBase* piElement, int* pnIndice) {
  const int n = nGetNbMembre();
  const unsigned int e = eInsereElement(n, piElement, nullptr);
  if (e == kVE_FAIT && pnIndice != nullptr) *pnIndice = n;
  return e;
}

unsigned int CObjetAny::veSupprimeElementCollection(int nIndice) {
  if (!__bIndiceValide(nIndice)) return kVE_ECHEC;
  CObjetAny* pcl = m_tabMembres[nIndice];
  m_tabMembres.erase(m_tabMembres.begin() + nIndice);
  pcl->vRelease();
  return kVE_FAIT;
}

unsigned int CObjetAny::veSupprimeToutElementCollection() {
  __LibereMembres();
  return kVE_FAIT;
}

unsigned int CObjetAny::veDeplaceElementCollection(int nDe, int nVers) {
  if (!__bIndiceValide(nDe) || !__bIndiceValide(nVers)) return kVE_ECHEC;
  CObjetAny* pcl = m_tabMembres[nDe];
  m_tabMembres.erase(m_tabMembres.begin() + nDe);
  m_tabMembres.insert(m_tabMembres.begin() + nVers, pcl);
  return kVE_FAIT;
}

unsigned int CObjetAny::veEchangeElementCollection(int n1, int n2) {
  if (!__bIndiceValide(n1) || !__bIndiceValide(n2)) return kVE_ECHEC;
  std::swap(m_tabMembres[n1], m_tabMembres[n2]);
  return kVE_FAIT;
}

// ---- Sub-elements by name -----------------------------------------------------------------------------------

IObjetBase* CObjetAny::vpiGetSousElement(const CNomStandard& clNom, int nMode, CCtxInfo* pclCtx, CXError* pclErreur) {
  if ((m_dwFlags & kFLAG_MEMBRES) == 0 && m_clValeur.nGetType() != 0) {
    // The sub-element belongs to the value: a variant held as a value
    // answers it; other values have no named sub-elements here.
    if (m_clValeur.nGetTypeCode() == kTYPE_VARIANT) {
      IObjetBase* pi = piObjetDe(m_clValeur);
      CObjetAny* pcl = pi != nullptr ? pi->vpclGetCObjetAny() : nullptr;
      if (pcl == nullptr) return nullptr;
      IObjetBase* piResultat = pcl->vpiGetSousElement(clNom, nMode, pclCtx, pclErreur);
      pcl->vRelease();
      return piResultat;
    }
    CVM* pclVM = pclCtx != nullptr ? static_cast<CVM*>(pclCtx->piGetVM()) : nullptr;
    CGeneriqueObjet* pclElement = s_pclGetSousElementNom(m_clValeur, clNom, pclVM, pclErreur);
    if (pclElement == nullptr) return nullptr;
    IObjetBase* piResultat = pclElement->vpiGetIObjetBase(pclVM, pclErreur);
    pclElement->vRelease();
    return piResultat;
  }
  CObjetAny* pcl = __pclGetMembre(clNom, 0, nMode == MODE_CREE ? CREATION_EN_ATTENTE : CREATION_AUCUNE);
  if (pcl == nullptr) {
    if (nMode == MODE_ERREUR) Erreur(pclErreur, kERREUR_MEMBRE_ABSENT, clNom.pszGetNom());
    return nullptr;
  }
  m_dwFlags |= kFLAG_MEMBRES;
  IObjetBase* pi = pcl->vpiGetObjetBase();
  pcl->vRelease();
  return pi;
}

unsigned int CObjetAny::vePossedeSousElement(bool& bPossede) {
  bPossede = !m_tabMembres.empty();
  return kVE_FAIT;
}

unsigned int CObjetAny::veParcourtSousElement(IVisiteurSousElement* piVisiteur) {
  if (piVisiteur == nullptr) return kVE_FAIT;
  // A copy: the visitor may change the list.
  std::vector<CObjetAny*> tab(m_tabMembres);
  for (CObjetAny* p : tab) p->vAddRef();
  for (CObjetAny* p : tab) piVisiteur->veVisite(p->m_clNom.pszGetNom(), static_cast<IObjetBase*>(p));
  for (CObjetAny* p : tab) p->vRelease();
  return kVE_FAIT;
}

// ---- Walks --------------------------------------------------------------------------------------------------

int CObjetAny::s_eParcourt(const CAny& clValeur, CVisiteurAny& clVisiteur) {
  const u16 wType = clValeur.nGetTypeCode();
  IObjetBase* pi = wType == kTYPE_VARIANT || wType == kTYPE_OBJET || wType == kTYPE_TABLEAU_VARIANT
                       ? piObjetDe(clValeur)
                       : nullptr;
  if (wType == kTYPE_VARIANT && pi != nullptr) {
    CObjetAny* pcl = pi->vpclGetCObjetAny();
    if (pcl != nullptr) {
      int n = clVisiteur.veVisiteObjet(pcl);
      if (n == CVisiteurAny::DESCEND) n = pcl->eParcourtMembre(clVisiteur);
      pcl->vRelease();
      return nReponsePliee(n);
    }
  }
  if (wType == kTYPE_TABLEAU_VARIANT && pi != nullptr) {
    return nReponsePliee(clVisiteur.veVisiteTableau(pi->vpclGetCObjetTableau()));
  }
  if (wType == kTYPE_OBJET && pi != nullptr) {
    switch (pi->veGetFamille()) {
      case kFAMILLE_CLASSE: {
        CObjetClasse* pclClasse = pi->vpclGetCObjetClasse();
        if (pclClasse != nullptr) {
          const int n = clVisiteur.veVisiteClasse(pclClasse->pclGetInstance());
          pclClasse->vRelease();
          return nReponsePliee(n);
        }
        break;
      }
      case kFAMILLE_STRUCTURE: {
        CObjetStructureDynamique* pclStructure = pi->vpclGetCObjetStructureDynamique();
        if (pclStructure != nullptr) {
          const int n = clVisiteur.veVisiteStructure(pclStructure);
          pclStructure->vRelease();
          return nReponsePliee(n);
        }
        break;
      }
      case kFAMILLE_TABLEAU: {
        CObjetTableau* pclTableau = pi->vpclGetCObjetTableau();
        if (pclTableau != nullptr) return nReponsePliee(clVisiteur.veVisiteTableau(pclTableau));
        break;
      }
      default:
        break;
    }
  }
  return nReponsePliee(clVisiteur.veVisiteValeur(clValeur));
}

int CObjetAny::eParcourtMembre(CVisiteurAny& clVisiteur) {
  std::vector<CObjetAny*> tab(m_tabMembres);
  for (CObjetAny* p : tab) p->vAddRef();
  int nResultat = CVisiteurAny::CONTINUE;
  for (CObjetAny* pcl : tab) {
    const int n = clVisiteur.veVisiteMembre(pcl);
    if (n == CVisiteurAny::ECHEC) {
      nResultat = CVisiteurAny::ECHEC;
      break;
    }
    if (n == CVisiteurAny::CONTINUE) continue;
    if (n != CVisiteurAny::DESCEND) {
      nResultat = CVisiteurAny::ARRETE;
      break;
    }
    const int nDescente = (pcl->m_dwFlags & kFLAG_MEMBRES) != 0 ? nReponsePliee(clVisiteur.veVisiteObjet(pcl))
                                                                : s_eParcourt(pcl->m_clValeur, clVisiteur);
    if (nDescente == CVisiteurAny::ECHEC || nDescente == CVisiteurAny::ARRETE) {
      nResultat = nDescente;
      break;
    }
  }
  for (CObjetAny* p : tab) p->vRelease();
  return nResultat;
}

// ---- The language's sub-element machinery ----------------------------------------------------------------

namespace {

// A temporary slot purged on every exit.
struct STNiveauTemporaire {
  CSLevel cl;
  CVM* pclVM;
  explicit STNiveauTemporaire(CVM* p) : pclVM(p) {}
  ~STNiveauTemporaire() { cl.Purge(pclVM); }
};

// The native object wrapping a variant (one reference), null while no
// wrapper is installed.
CObjetDINO* pclObjetNatif(CObjetAny* pclVariant) {
  IObjetDINO* pi = IObjetDINO::s_pclGetKLObjetDINO(static_cast<IObjetComposante*>(pclVariant), 1);
  return pi != nullptr ? dynamic_cast<CObjetDINO*>(pi) : nullptr;
}

// The slot takes the value: an array made for a variant goes in as the
// dynamic array it is, any other value as a dynamic value does.
bool bValeurDansNiveau(const CAny& clValeur, CSLevel& cl, CXError* pclErreur) {
  if (clValeur.nGetTypeCode() == CObjetAny::kTYPE_TABLEAU_VARIANT) {
    IObjetBase* pi = piObjetDe(clValeur);
    CObjetTableau* pclTableau = pi != nullptr ? pi->vpclGetCObjetTableau() : nullptr;
    if (pclTableau == nullptr) return false;
    pclTableau->vAddRef();
    cl.SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, true);
    cl.SetPointeur(pclTableau);
    return true;
  }
  return cl.bConvertTypeANY(&clValeur, pclErreur);
}

}  // namespace

CObjetTableau* CObjetAny::s_pclCreeTableau(int nNombre, CVM* pclVM, CXError* pclErreur) {
  auto* pcl = new CObjetTableau(CObjetTableau::ARRAY_VARIANT);
  pcl->vAddRef();
  pcl->SetTypeElement(CTypeCommun::TypeANY);
  pcl->SetModeAgrandissement(1);
  const int an[1] = {nNombre};
  if (!pcl->bAllocDynamique(1, an, CObjetTableau::ARRAY_VARIANT, nullptr, 1, pclVM, pclErreur)) {
    pcl->vRelease();
    return nullptr;
  }
  return pcl;
}

CGeneriqueObjet* CObjetAny::vpclGetCGeneriqueObjet() { return pclObjetNatif(this); }

namespace {

template <typename R, typename F>
R* pDemandeValeur(CObjetAny& clVariant, CAny& clValeur, u32 dwFlags, CVM* pclVM, CXError* pclErreur, F&& fn) {
  if ((dwFlags & CObjetAny::kFLAG_MEMBRES) == 0 && clValeur.nGetType() == 0) {
    CObjetTableau* pclTableau = CObjetAny::s_pclCreeTableau(0, pclVM, pclErreur);
    if (pclTableau == nullptr) return nullptr;
    clValeur.__SetType(CObjetAny::kTYPE_TABLEAU_VARIANT, 0);
    auto* piFace = new CFaceTableauVariant(pclTableau);
    clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(piFace));
    piFace->vRelease();
  }
  R* p = nullptr;
  {
    STNiveauTemporaire st(pclVM);
    if (!bValeurDansNiveau(clValeur, st.cl, pclErreur)) return nullptr;
    p = fn(st.cl);
  }
  // The slot purged, the variant is attached when pending, whatever the
  // answer.
  clVariant.__ValideObjet();
  return p;
}

}  // namespace

CGeneriqueObjet* CObjetAny::piGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  return pDemandeValeur<CGeneriqueObjet>(*this, m_clValeur, m_dwFlags, pclVM, pclErreur, [&](CSLevel& cl) {
    return cl.pclCreeSousElementIndice(clIndices, pclVM, pclErreur);
  });
}

CGeneriquePourTout* CObjetAny::pclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur) {
  return pDemandeValeur<CGeneriquePourTout>(*this, m_clValeur, m_dwFlags, pclVM, pclErreur,
                                            [&](CSLevel& cl) { return cl.pclCreePourTout(stInfo, pclVM, pclErreur); });
}

CGeneriqueObjet* CObjetAny::pclGetAttribut(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) {
  STNiveauTemporaire st(pclVM);
  if (!bValeurDansNiveau(m_clValeur, st.cl, pclErreur)) return nullptr;
  if ((st.cl.wGetTypeMasque() == kTYPE_DINO || st.cl.wGetTypeMasque() == 4207) && st.cl.pGetPointeur() != nullptr) {
    // A native object answers its own attributes.
    return static_cast<CObjetDINO*>(st.cl.pGetPointeur())->vpclGetAttribut(clNom, pclVM, pclErreur);
  }
  CManipuleInstance clInstance;
  if (!st.cl.bCreeInstance(clInstance, pclVM, pclErreur, L"")) return nullptr;
  if (clInstance.eGetGenre() != CManipuleInstance::GENRE_INSTANCE) {
    clInstance.bLibereReferenceInstance(pclVM);
    Erreur(pclErreur, kERREUR_SANS_ATTRIBUT, L"");
    return nullptr;
  }
  // A property of its class (or of a base) first, then a member.
  CGeneriqueObjet* pcl = clInstance.pclGetProprieteOuMembre(clNom, ~u64{0}, pclErreur, 1, pclVM);
  if (pcl == nullptr && pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_MEMBRE_CLASSE, clNom.pszGetNom(), clInstance.pszGetNomClasse());
  }
  clInstance.bLibereReferenceInstance(pclVM);
  return pcl;
}

namespace {

// An empty dynamic value becomes a new variant (type 143, the value
// holding its only reference); the variant held, or null for other values.
CObjetAny* pclVariantDe(CAny& clValeur) {
  if (clValeur.nGetType() == 0) {
    auto* pcl = new CObjetAny();
    clValeur.__SetType(CObjetAny::kTYPE_VARIANT, 0);
    clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(pcl));
    pcl->vRelease();
  }
  if (clValeur.nGetTypeCode() != CObjetAny::kTYPE_VARIANT) return nullptr;
  IObjetBase* pi = piObjetDe(clValeur);
  return pi != nullptr ? pi->vpclGetCObjetAny() : nullptr;
}

}  // namespace

CGeneriqueObjet* CObjetAny::s_pclGetSousElementNom(CAny& clValeur, const CNomStandard& clNom, CVM* pclVM,
                                                   CXError* pclErreur) {
  STNiveauTemporaire st(pclVM);
  if (clValeur.nGetType() == 0 || clValeur.nGetTypeCode() == kTYPE_VARIANT) {
    CObjetAny* pclVariant = pclVariantDe(clValeur);
    if (pclVariant == nullptr) return nullptr;
    CObjetDINO* pclObjet = pclObjetNatif(pclVariant);
    pclVariant->vRelease();
    if (pclObjet == nullptr) {
      Erreur(pclErreur, kERREUR_VALEUR_SIMPLE);
      return nullptr;
    }
    st.cl.EmpileObjetDINO(pclObjet);
  } else if (!bValeurDansNiveau(clValeur, st.cl, pclErreur)) {
    return nullptr;
  }
  CGeneriqueObjet* pclAcces = nullptr;
  const int e = st.cl.eCreeSousElementNomme(pclAcces, clNom, pclVM, pclErreur, 0);
  if (e == 1) return pclAcces;
  if (e != 0) Erreur(pclErreur, kERREUR_VALEUR_SIMPLE);
  return nullptr;
}

IObjetBase* CObjetAny::s_pclGetCollectionMembre(CAny& clValeur, CVM* pclVM, CXError* pclErreur) {
  if (clValeur.nGetType() != 0 && clValeur.nGetTypeCode() != kTYPE_VARIANT) {
    Erreur(pclErreur, kERREUR_VALEUR_SIMPLE);
    return nullptr;
  }
  CObjetAny* pclVariant = pclVariantDe(clValeur);
  if (pclVariant == nullptr) {
    Erreur(pclErreur, kERREUR_VALEUR_SIMPLE);
    return nullptr;
  }
  IObjetBase* pi = nullptr;
  bool bEchec = false;
  if (CObjetDINO* pclObjet = pclObjetNatif(pclVariant); pclObjet != nullptr) {
    // A new accessor object over the variant's language object and the
    // first accessor of its class (the member collection).
    CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
    const STElementDINO* pst = pclClasse != nullptr ? pclClasse->pclGetAccesseurLangue(0, 0) : nullptr;
    if (pst != nullptr) {
      auto* pclAccesseur = new CObjetAccesseurDINO(pclObjet, pst);
      if (pclAccesseur->bInitialise(pclVM, pclErreur)) {
        pi = pclAccesseur->vpiGetObjetBase();
      } else {
        bEchec = true;
      }
      pclAccesseur->vRelease();
    }
    pclObjet->vRelease();
  }
  // Without a language object, or a class that declares no accessor, the
  // variant is its own member collection.
  if (pi == nullptr && !bEchec) pi = pclVariant->vpiGetObjetBase();
  pclVariant->vRelease();
  return pi;
}

}  // namespace vj
