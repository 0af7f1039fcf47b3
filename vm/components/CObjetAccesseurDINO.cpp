// Accessors of component objects and keys of their dictionaries as values.
#include "vm/components/CObjetAccesseurDINO.h"

#include "include/CCtxInfo.h"
#include "include/IObjetDictionnaire.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CINiveauPileBase.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CManipuleCollection.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueAccesPropriete.h"

namespace vj {

// Turns an accessor of a component object, or one key of its dictionary, into a value the machine
// can push, index, walk or assign. An accessor value is built and then initialised; until
// initialisation succeeds its face offers no interface, whatever the kind. Indexing, walking and
// counting go back to the wrapper with the accessor's description, while the face serves callers
// that want the native interface itself. Dictionary elements skip the wrapper and call the
// dictionary interface with their key, each time with a context built for the calling machine. In
// both families the selected standard property decides what a push yields.
extern const _stMyModuleInfo gstMyModuleInfo0;

// ---- Accessor --------------------------------------------------------------------------

CObjetAccesseurDINO::CObjetAccesseurDINO(CObjetDINO* pclObjet, const CInfoAccesseurDINO* pclAccesseur)
    : m_pclObjet(pclObjet), m_pclAccesseur(pclAccesseur) {
  m_pclObjet->vAddRef();
}

// The interface is null when initialisation failed or never ran, hence the test. It goes back
// before the wrapper, so the component's wrapper is still referenced while its interface is
// released.
CObjetAccesseurDINO::~CObjetAccesseurDINO() {
  if (m_piInterface != nullptr) m_piInterface->vRelease();
  m_pclObjet->vRelease();
}

// Meant to run once per object: the result is stored without releasing an earlier one. On failure
// the member stays null, which the destructor and piInterfaceSiGenre both accept.
bool CObjetAccesseurDINO::bInitialise(CVM* pclVM, CXError* pclErreur) {
  m_piInterface = CVM::s_piGetInterfaceAccesseur(pclVM, m_pclObjet, m_pclAccesseur->nIndice, pclErreur);
  return m_piInterface != nullptr;
}

void CObjetAccesseurDINO::vRemplitNomType(CTString& clNom, CVM*, CXError*) {
  clNom.Set(m_pclObjet->vpszGetNomClasse(), L".", m_pclAccesseur->sNom.c_str());
}

bool CObjetAccesseurDINO::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  const int nPropriete = nGetPropriete();
  if (nPropriete == kPROPRIETE_AUCUNE) {
    // The slot receives the face, whose vRelease counts on this object, so the reference must be
    // taken here for the slot to give back later.
    vAddRef();
    pclNiveau->SetTypeSimple(109, true);
    pclNiveau->SetPointeur(&m_clFace);
    return true;
  }
  // Only count and empty need the container view; other standard properties take the common path.
  if (nPropriete != kPROPRIETE_VIDE && nPropriete != kPROPRIETE_OCCURRENCE) {
    return CObjetAvecProprieteStandard::vbEmpile(pclNiveau, pclVM, pclErreur, 0);
  }
  CGeneriqueConteneur* pclVue = m_pclObjet->pclCreeConteneur(m_pclAccesseur, pclVM, pclErreur);
  if (pclVue == nullptr) {
    // Reports the failure under the name of the property that was asked for, so the user sees
    // which one could not be read.
    if (pclErreur != nullptr) {
      CTString clNom;
      CVM::s_RemplitNomPropriete(&clNom, nPropriete);
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_NOMMEE, clNom.pszGet());
    }
    return false;
  }
  // The count is read first and the view freed at once, so that the returns below have nothing
  // left to release.
  const int n = pclVue->vnGetNbElement_USC();
  CManipuleAccesseur::s_Libere(pclVue);
  if (n < 0) return false;
  // With 3 elements, property 24 writes 0 and property 23 writes 3; with none they write 1 and 0.
  // Empty is a one-byte boolean of type 1, the count a 32-bit integer of type 8.
  if (nPropriete == kPROPRIETE_VIDE) {
    pclNiveau->SetTypeSimple(1, false);
    pclNiveau->Ecrit<u8>(n == 0 ? 1 : 0);
  } else {
    pclNiveau->SetTypeSimple(8, false);
    pclNiveau->Ecrit<i32>(n);
  }
  return true;
}

CGeneriqueObjet* CObjetAccesseurDINO::vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM,
                                                               CXError* pclErreur) {
  return m_pclObjet->piGetSubElem(clIndices, m_pclAccesseur, pclVM, pclErreur);
}

CGeneriquePourTout* CObjetAccesseurDINO::vpclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur) {
  return m_pclObjet->pclCreePourTout(stInfo, m_pclAccesseur, pclVM, pclErreur);
}

int CObjetAccesseurDINO::veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM*, CXError*) {
  return pclConstructeur->veAccesseurObjetDINO(this);
}

// The property is looked up on the accessor's declared type, not on the class of the wrapped
// object.
CGeneriqueAccesPropriete* CObjetAccesseurDINO::vpclConstruitPropriete(const CNomStandard& clNom,
                                                                      EOperateurPropriete eOperateur, CVM* pclVM,
                                                                      CXError* pclErreur) {
  return CGeneriqueAccesPropriete::s_pclConstruitPropriete(m_pclAccesseur->clType, clNom, eOperateur, pclVM, pclErreur);
}

// Tests the accessor's kind against each one listed; the caller must add a reference if it keeps
// the result.
IObjetBase* CObjetAccesseurDINO::piInterfaceSiGenre(std::initializer_list<int> tabGenre) const {
  if (m_piInterface == nullptr) return nullptr;
  for (int n : tabGenre) {
    if (n == m_pclAccesseur->nGenre) return m_piInterface;
  }
  return nullptr;
}

namespace {

// The held interface's view of a kind: the reference its getter gives is
// the caller's. Null when the accessor is not of the kind.
template <class I, class F>
I* pi(IObjetBase* piBase, F f) {
  return piBase != nullptr ? f(piBase) : nullptr;
}

}  // namespace

// Read from the accessor's description, so it answers even before an interface is held.
int CObjetAccesseurDINO::CFace::vnGetTypeAccesseur() { return m_pcl->m_pclAccesseur->nGenre; }
IObjetEnumerateurSimple* CObjetAccesseurDINO::CFace::vpiGetIObjetEnumerateurSimple() {
  return pi<IObjetEnumerateurSimple>(m_pcl->piInterfaceSiGenre({1}),
                                     [](IObjetBase* p) { return p->vpiGetIObjetEnumerateurSimple(); });
}
// Two kinds share this view: an accessor of kind 15 gets it, while the same accessor asked for a
// collection, kinds 4 and 16, gets null.
IObjetEnumerateurDouble* CObjetAccesseurDINO::CFace::vpiGetIObjetEnumerateurDouble() {
  return pi<IObjetEnumerateurDouble>(m_pcl->piInterfaceSiGenre({2, 15}),
                                     [](IObjetBase* p) { return p->vpiGetIObjetEnumerateurDouble(); });
}
IObjetEnumerateurDoubleID* CObjetAccesseurDINO::CFace::vpiGetIObjetEnumerateurDoubleID() {
  return pi<IObjetEnumerateurDoubleID>(m_pcl->piInterfaceSiGenre({3}),
                                       [](IObjetBase* p) { return p->vpiGetIObjetEnumerateurDoubleID(); });
}
IObjetCollection* CObjetAccesseurDINO::CFace::vpiGetIObjetCollection() {
  return pi<IObjetCollection>(m_pcl->piInterfaceSiGenre({4, 16}), [](IObjetBase* p) { return p->vpiGetIObjetCollection(); });
}
IObjetTableau* CObjetAccesseurDINO::CFace::vpiGetIObjetTableau() {
  return pi<IObjetTableau>(m_pcl->piInterfaceSiGenre({5, 18}), [](IObjetBase* p) { return p->vpiGetIObjetTableau(); });
}
IObjetSousElement* CObjetAccesseurDINO::CFace::vpiGetIObjetSousElement() {
  return pi<IObjetSousElement>(m_pcl->piInterfaceSiGenre({6}), [](IObjetBase* p) { return p->vpiGetIObjetSousElement(); });
}
IObjetExtracteur* CObjetAccesseurDINO::CFace::vpiGetIObjetExtracteur() {
  return pi<IObjetExtracteur>(m_pcl->piInterfaceSiGenre({7}), [](IObjetBase* p) { return p->vpiGetIObjetExtracteur(); });
}
IObjetCollectionCle* CObjetAccesseurDINO::CFace::vpiGetIObjetCollectionCle() {
  return pi<IObjetCollectionCle>(m_pcl->piInterfaceSiGenre({8, 17}),
                                 [](IObjetBase* p) { return p->vpiGetIObjetCollectionCle(); });
}
IObjetTableauCle* CObjetAccesseurDINO::CFace::vpiGetIObjetTableauCle() {
  return pi<IObjetTableauCle>(m_pcl->piInterfaceSiGenre({9, 19}), [](IObjetBase* p) { return p->vpiGetIObjetTableauCle(); });
}
IObjetAttribut* CObjetAccesseurDINO::CFace::vpiGetIObjetAttribut() {
  return pi<IObjetAttribut>(m_pcl->piInterfaceSiGenre({11}), [](IObjetBase* p) { return p->vpiGetIObjetAttribut(); });
}
// Covers the read-only kinds 13 and 20 as well as the writable 14 and 21; the view alone does not
// tell them apart.
IObjetDictionnaire* CObjetAccesseurDINO::CFace::vpiGetIObjetDictionnaire() {
  return pi<IObjetDictionnaire>(m_pcl->piInterfaceSiGenre({13, 14, 20, 21}),
                                [](IObjetBase* p) { return p->vpiGetIObjetDictionnaire(); });
}

// ---- Dictionary elements ---------------------------------------------------------------

CObjetElementDictionnaireL::CObjetElementDictionnaireL(const CInfoAccesseurDINO* pclAccesseur,
                                                       IObjetDictionnaire* piDictionnaire)
    : m_pclAccesseur(pclAccesseur), m_piDictionnaire(piDictionnaire) {
  m_piDictionnaire->vAddRef();
}

CObjetElementDictionnaireL::~CObjetElementDictionnaireL() { m_piDictionnaire->vRelease(); }

unsigned short CObjetElementDictionnaireL::vwGetFullType(CVM*) {
  // Clears one bit and keeps the others: 0x113 becomes 0x13, and 0x13 stays as it is.
  return static_cast<unsigned short>(m_pclAccesseur->clType.wGetType() & ~0x100u);
}

bool CObjetElementDictionnaireL::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  CCtxInfo clCtx(pclVM);
  const int nPropriete = nGetPropriete();
  if (nPropriete == kPROPRIETE_AUCUNE) {
    // Wraps the machine's slot in the interface the dictionary writes to, so the value read lands
    // directly on the stack. A result of 0 means success.
    CINiveauPileBase clNiveau(pclVM, pclNiveau, pclErreur);
    return m_piDictionnaire->veLitCle(m_clCle, &clNiveau, &clCtx, pclErreur) == 0;
  }
  if (nPropriete == kPROPRIETE_EXISTE || nPropriete == kPROPRIETE_VIDE) {
    bool bExiste = false;
    if (m_piDictionnaire->veExisteCle(m_clCle, bExiste, &clCtx, pclErreur) != 0) return false;
    // One existence query serves both properties: for a missing key, 43 gives 0 and 24 gives 1.
    // Empty here means that the key is absent, not that its value is blank.
    const bool b = nPropriete == kPROPRIETE_EXISTE ? bExiste : !bExiste;
    pclNiveau->SetTypeSimple(1, false);
    pclNiveau->Ecrit<u8>(b ? 1 : 0);
    return true;
  }
  return CObjetAvecProprieteStandard::vbEmpile(pclNiveau, pclVM, pclErreur, nFlags);
}

bool CObjetElementDictionnaireLE::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  // An assignment to a standard property must not reach the dictionary, where it would overwrite
  // the key's value.
  if (nGetPropriete() != kPROPRIETE_AUCUNE) {
    return CObjetAvecProprieteStandard::vbAffecte(pclNiveau, pclVM, pclErreur, nFlags);
  }
  CAny clValeur;
  // The slot is converted before the dictionary is called, so a failed conversion leaves the
  // stored value unchanged.
  if (!pclNiveau->bGetObjetOuValeurAny(clValeur, 0, pclVM, pclErreur)) return false;
  CCtxInfo clCtx(pclVM);
  return m_piDictionnaire->veFixeValeur(m_clCle, clValeur, &clCtx, pclErreur) == 0;
}

}  // namespace vj
