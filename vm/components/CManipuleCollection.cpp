// The collection, array and dictionary adapters of component objects.
#include "vm/components/CManipuleCollection.h"

#include "include/CCtxInfo.h"
#include "include/IObjetBase.h"
#include "include/IObjetCollection.h"
#include "include/IObjetCollectionCle.h"
#include "include/IObjetCollectionCleModifiable.h"
#include "include/IObjetComposante.h"
#include "include/IObjetDictionnaire.h"
#include "include/IObjetTableau.h"
#include "include/IObjetTableauCle.h"
#include "include/IObjetTableauModifiable.h"
#include "util/containers/CXPtr_vRelease.h"
#include "util/errors/CXError.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

// Module description handed to SetUserError together with the ERR_VM_ codes used below.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Result codes of the _USC operations. kNON_IMPLEMENTE has a special role: when an interface
// answers it, several methods below fall back to another way of doing the work, while other codes
// go back to the caller as they are.
constexpr u32 kFAIT = 0;
constexpr u32 kECHEC = 0x80000001u;
constexpr u32 kNON_IMPLEMENTE = 0x80000002u;
// The mode of veDeplaceElement_USC that asks for an exchange.
constexpr int kMODE_ECHANGE = static_cast<int>(0x80000000u);
// The family of component objects.
constexpr int kFAMILLE_DINO = 5;
// The interface versions that bring self-extension and auto-growth.
constexpr int kVERSION_AUTO_EXTENSIBLE = 2;
constexpr int kVERSION_AGRANDISSEMENT = 5;
// The code location of the append-value conversion error.
constexpr int kLIEU_CONVERSION = 94;

// Plain membership test, used by s_pclCree to group the accessor kinds that share an adapter.
bool bGenre(int nGenre, std::initializer_list<int> tab) {
  for (int n : tab) {
    if (n == nGenre) return true;
  }
  return false;
}

// The base interface of a language object that is a component object (one
// reference); null otherwise.
IObjetBase* piBaseObjet(CGeneriqueObjet* pcl) {
  // Goes from the language object to its component and then to the base interface. Each link may
  // be null and then the result is null, so callers test only the final pointer.
  CObjetDINO* pclDINO = pcl != nullptr ? pcl->vpclAsCObjetDINO(nullptr, nullptr) : nullptr;
  IObjetComposante* pi = pclDINO != nullptr ? pclDINO->vpiGetObjetComposante() : nullptr;
  return pi != nullptr ? pi->vpiGetObjetBase() : nullptr;
}

}  // namespace

// ---- Shared ----------------------------------------------------------------------------

bool CManipuleAccesseur::s_bLitEntier(CSLevel* pclNiveau, int& n, CVM* pclVM, CXError* pclErreur) {
  // Reads a stack level as an integer. The mask drops bit 0x100 before the comparison, so 0x108 is
  // treated like 8 and is read directly. Other types are first prepared and then converted; a 0
  // from ePrepareValeur means failure here. When the result is false, n must not be used.
  if (pclNiveau == nullptr) return false;
  if ((pclNiveau->wGetTypeMasque() & ~0x100u) == 8) {
    n = pclNiveau->Lit<i32>();
    return true;
  }
  if (pclNiveau->ePrepareValeur(0, pclVM, pclErreur) == 0) return false;
  return pclNiveau->bGetIntDirect(n, 0, pclErreur);
}

// Reads any value, object or scalar, into a CAny. It serves for keys and also for the values of
// the dictionary; a null level is a failure.
bool CManipuleAccesseur::s_bLitCle(CSLevel* pclNiveau, CAny& clCle, CVM* pclVM, CXError* pclErreur) {
  return pclNiveau != nullptr && pclNiveau->bGetObjetOuValeurAny(clCle, 0, pclVM, pclErreur);
}

// Writes an integer result of type 8. A null pclResultat is accepted, which lets callers that want
// no result share the same code path.
void CManipuleAccesseur::s_SetEntier(CAny* pclResultat, int n) {
  if (pclResultat == nullptr) return;
  const i32 v = n;
  // The type is set before the value because the value is written through the kind obtained from
  // the CAny afterwards.
  pclResultat->__SetType(8);
  pclResultat->pclGetKind()->SetValue(&v);
  pclResultat->SetFlags(0);
}

// Converts a base interface into a language object and consumes the reference on pi whether or not
// the conversion works. A caller holding a lent pointer must therefore add a reference first, as
// the keyed collection does.
CGeneriqueObjet* CManipuleAccesseur::s_pclObjetLangage(IObjetBase* pi) {
  if (pi == nullptr) return nullptr;
  CGeneriqueObjet* pcl = nullptr;
  // The component mapping is tried first; the general one of the VM is used when it finds nothing.
  pcl = CObjetDINO::s_pclGetKLObjetDINO(pi);
  if (pcl == nullptr) pcl = CVM::s_pclGetCGeneriqueObjetPourIObjetBase(pi);
  pi->vRelease();
  return pcl;
}

// Gives the element class only when the accessor's type is 111 and its structure really is a
// CClasseDINOExec. Null means that no element can be built on the collection's behalf, so the
// fallbacks of the append and insert methods are skipped.
CClasseDINOExec* CManipuleAccesseur::_pclClasseElement() const {
  if (m_pclAccesseur == nullptr || m_pclAccesseur->clType.wGetTypeMasque() != 111) return nullptr;
  return dynamic_cast<CClasseDINOExec*>(m_pclAccesseur->clType.pclGetTypeStructure());
}

// Builds a new component object of the class and returns its base interface with one reference for
// the caller. Null means failure, including when there is no VM.
IObjetBase* CManipuleAccesseur::_s_piCreeElement(CClasseDINOExec* pclClasse, CVM* pclVM, CXError* pclErreur) {
  CObjetDINO* pcl = pclVM != nullptr ? pclVM->pclAlloueObjetDINO(pclClasse, nullptr) : nullptr;
  if (pcl == nullptr) {
    // The VM's error is copied to the caller's before RAZ is called on it; in the other order the
    // cause of the failure could no longer be passed on.
    if (pclErreur != nullptr && pclVM != nullptr) *pclErreur = *pclVM->pclGetErreur();
    if (pclVM != nullptr) pclVM->pclGetErreur()->RAZ();
    return nullptr;
  }
  IObjetBase* pi = piBaseObjet(pcl);
  // The allocation's reference is dropped after the base interface has been obtained. The
  // reference held by pi is what keeps the object for the caller.
  pcl->vRelease();
  return pi;
}

// Has three outcomes that callers must tell apart. bCompatible false: the value is not a component
// of the wanted type and the caller takes another route. bCompatible true with null: the copy
// failed. bCompatible true with a pointer: a clone with one reference, to be released by the
// caller.
IObjetBase* CManipuleAccesseur::_s_piClone(CSLevel* pclValeur, const CTypeCommun& clType, bool& bCompatible,
                                           CVM* pclVM, CXError* pclErreur) {
  bCompatible = clType.wGetTypeMasque() == 111 && pclValeur != nullptr &&
                CTypeCommun::s_bTypeCompatibleParcours(clType, pclValeur->clGetType());
  if (!bCompatible) return nullptr;
  // From here bCompatible stays true, so each null returned below reads as a failed copy and not
  // as a type mismatch.
  STObjetDerriere<CObjetDINO> st = pclValeur->pclAsCObjetDINO(pclVM, pclErreur);
  if (st.pclObjet == nullptr || pclVM == nullptr) return nullptr;
  CObjetDINO* pclClone = pclVM->pclCloneObjetDINO(st.pclObjet, pclErreur);
  if (pclClone == nullptr) return nullptr;
  IObjetBase* pi = piBaseObjet(pclClone);
  pclClone->vRelease();
  return pi;
}

// Returns a copy of the accessor's type, or a default-constructed type when there is no accessor.
CTypeCommun CManipuleCollectionBase::vclGetTypeElement_USC() {
  CTypeCommun cl;
  if (m_pclAccesseur != nullptr) cl.Copy(m_pclAccesseur->clType);
  return cl;
}

// Finds the adapter's family by dynamic_cast and calls vRelease on that type. The collection base
// covers the plain and keyed collections, and the base array classes cover their modifiable
// variants. A container of another type is left untouched, and null is accepted.
void CManipuleAccesseur::s_Libere(CGeneriqueConteneur* pcl) {
  if (pcl == nullptr) return;
  if (auto* p = dynamic_cast<CManipuleCollectionBase*>(pcl); p != nullptr) {
    p->vRelease();
  } else if (auto* pT = dynamic_cast<CManipuleTableau*>(pcl); pT != nullptr) {
    pT->vRelease();
  } else if (auto* pK = dynamic_cast<CManipuleTableauCle*>(pcl); pK != nullptr) {
    pK->vRelease();
  } else if (auto* pD = dynamic_cast<CManipuleDictionnaireModifiable*>(pcl); pD != nullptr) {
    pD->vRelease();
  }
}

// Chooses the adapter from the accessor's nGenre; the two kinds in each list lead to the same
// creation method. For example 16 gives a collection like 4, while a kind found in no list, such
// as 6, gives null.
CGeneriqueConteneur* CManipuleAccesseur::s_pclCree(CObjetDINO* pclObjet, const CInfoAccesseurDINO* pclAccesseur,
                                                   CVM* pclVM, CXError* pclErreur) {
  if (pclObjet == nullptr || pclAccesseur == nullptr) return nullptr;
  const int nGenre = pclAccesseur->nGenre;
  if (bGenre(nGenre, {4, 16})) return pclObjet->__pclCreeCollection(pclAccesseur, pclVM, pclErreur);
  if (bGenre(nGenre, {8, 17})) return pclObjet->__pclCreeCollectionCle(pclAccesseur, pclVM, pclErreur);
  if (bGenre(nGenre, {5, 18})) return pclObjet->__pclCreeTableau(pclAccesseur, pclVM, pclErreur);
  if (bGenre(nGenre, {9, 19})) return pclObjet->__pclCreeTableauCle(pclAccesseur, pclVM, pclErreur);
  if (bGenre(nGenre, {14, 21})) {
    // The cast names the base through which the dictionary adapter is converted to
    // CGeneriqueConteneur. s_Libere later gets back to the concrete type by dynamic_cast.
    return static_cast<CGeneriqueConteneurModifiable*>(
        pclObjet->__pclCreeDictionnaireModifiable(pclAccesseur, pclVM, pclErreur));
  }
  return nullptr;
}

// ---- Plain collection ------------------------------------------------------------------

CManipuleCollection::CManipuleCollection(const CInfoAccesseurDINO* pclAccesseur, IObjetCollection* piCollection)
    : CManipuleCollectionBase(pclAccesseur), m_piCollection(piCollection) {
  // The adapter takes its own reference, so the caller keeps and releases the one it had.
  // piCollection must not be null.
  m_piCollection->vAddRef();
}

CManipuleCollection::~CManipuleCollection() { m_piCollection->vRelease(); }

int CManipuleCollection::vnGetNbElement_USC() const { return m_piCollection->vnGetNbElementCollection(); }

// nIndice is passed unchanged, as a 0-based position, and no range check is made here.
// piGetSousElement, in contrast, takes a 1-based index and checks it.
CGeneriqueObjet* CManipuleCollection::vpclGetElement_USC(int nIndice, CVM*, CXError*) {
  return s_pclObjetLangage(m_piCollection->vpiGetElementCollection(nIndice));
}

// Checks a 1-based index and may change the collection while doing so: an index just past the end
// can make it grow. With 3 elements, 3 is accepted, 4 asks the collection whether it grows, and 5
// is refused with an error carrying 5 and 3. An auto-extensible collection accepts any index from
// 1 up.
bool CManipuleCollection::bVerifieIndice(int i, CVM* pclVM, CXError* pclErreur) {
  if (i <= 0) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INDICE_TABLEAU);
    return false;
  }
  const int nVersion = m_piCollection->vnGetVersionIObjetCollection();
  // The version is tested before the call, so that vbElementAutoExtensible is not called on an
  // interface too old to have it.
  if (nVersion >= kVERSION_AUTO_EXTENSIBLE && m_piCollection->vbElementAutoExtensible()) return true;
  const int n = m_piCollection->vnGetNbElementCollection();
  // -1 is the count's failure answer. It is tested before the comparisons, otherwise it would be
  // taken for a size and reported as an invalid index. No error is set here.
  if (n == -1) return false;
  if (i <= n) return true;
  // Growth is by one position at a time: only n + 1 qualifies, and only from the version that has
  // veCollectionAutoAgrandissement.
  if (i == n + 1 && nVersion >= kVERSION_AGRANDISSEMENT) {
    CCtxInfo clCtx(pclVM);
    const int e = m_piCollection->veCollectionAutoAgrandissement(&clCtx, pclErreur);
    if (e == IObjetCollection::kAGRANDIT_ACCEPTE) return true;
    // The collection agrees to grow but leaves the work to the adapter: an empty element is
    // appended here so that position i exists when the caller uses it.
    if (e == IObjetCollection::kAGRANDIT_VIDE) {
      if (IObjetCollectionModifiable* piM = m_piCollection->vpiGetIObjetCollectionModifiable(); piM != nullptr) {
        // A temporary adapter on the same accessor gives access to eAjouteElementVide and its
        // fallback. It takes its own references, so piM can be released straight away, and its
        // destructors give them back at the end of the block.
        CManipuleCollectionModifiable clTemporaire(m_pclAccesseur, piM);
        piM->vRelease();
        if (clTemporaire.eAjouteElementVide(nullptr, nullptr, pclVM, pclErreur) == kFAIT) return true;
      }
    }
  }
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INDICE_INVALIDE, i, n);
  return false;
}

// Language indexes start at 1 and interface positions at 0: index 1 reads position 0. The check
// comes first because it may add the element that is then read.
IObjetBase* CManipuleCollection::piGetSousElement(int nIndice, CVM* pclVM, CXError* pclErreur) {
  if (!bVerifieIndice(nIndice, pclVM, pclErreur)) return nullptr;
  return m_piCollection->vpiGetElementCollection(nIndice - 1);
}

// ---- Modifiable plain collection -------------------------------------------------------

CManipuleCollectionModifiable::CManipuleCollectionModifiable(const CInfoAccesseurDINO* pclAccesseur,
                                                             IObjetCollectionModifiable* piModifiable)
    : CManipuleCollection(pclAccesseur, piModifiable), m_piModifiable(piModifiable) {
  // Second reference on the same object: the base class already took one through the
  // IObjetCollection view. Each destructor gives back its own.
  m_piModifiable->vAddRef();
}

CManipuleCollectionModifiable::~CManipuleCollectionModifiable() { m_piModifiable->vRelease(); }

u32 CManipuleCollectionModifiable::veAjouteElementVide_USC(CAny* pclResultat, CVM* pclVM, CXError* pclErreur) {
  return eAjouteElementVide(nullptr, pclResultat, pclVM, pclErreur);
}

// Appends an empty element and reports it in two optional ways: the element itself through
// ppclElement and its 1-based index through pclResultat. bVerifieIndice passes null for both.
u32 CManipuleCollectionModifiable::eAjouteElementVide(CGeneriqueObjet** ppclElement, CAny* pclResultat, CVM* pclVM,
                                                      CXError* pclErreur) {
  int p = -1;
  u32 e = m_piModifiable->veAjouteElementCollectionVide(&p);
  // The collection cannot create the element itself, so one is built from the accessor's class and
  // appended. Without such a class e keeps kNON_IMPLEMENTE and is returned below.
  if (e == kNON_IMPLEMENTE) {
    if (CClasseDINOExec* pclClasse = _pclClasseElement(); pclClasse != nullptr) {
      IObjetBase* pi = _s_piCreeElement(pclClasse, pclVM, pclErreur);
      if (pi == nullptr) return kECHEC;
      e = m_piModifiable->veAjouteElementCollection(pi, &p);
      // The creation's reference is given back whatever the append answered.
      pi->vRelease();
    }
  }
  if (e != kFAIT) return e;
  if (ppclElement != nullptr) {
    // The new element is obtained before the old one is released, so on failure the caller's
    // pointer still designates the object it held.
    CGeneriqueObjet* pcl = s_pclObjetLangage(m_piCollection->vpiGetElementCollection(p));
    if (pcl == nullptr) return kECHEC;
    if (*ppclElement != nullptr) (*ppclElement)->vRelease();
    *ppclElement = pcl;
  }
  // p is the 0-based position filled by the collection; position 4 is reported as 5.
  s_SetEntier(pclResultat, p + 1);
  return kFAIT;
}

// A component of the element type is cloned and the clone is appended, so later changes to the
// source value do not reach the collection. Other values go through the Parametre call. On success
// the result is the 1-based index of the new element; on failure it is not written.
u32 CManipuleCollectionModifiable::veAjouteElement_USC(CSLevel* pclValeur, CAny* pclResultat, CVM* pclVM,
                                                       CXError* pclErreur) {
  bool bCompatible = false;
  IObjetBase* pi = _s_piClone(pclValeur, m_pclAccesseur->clType, bCompatible, pclVM, pclErreur);
  int p = -1;
  u32 e;
  if (bCompatible) {
    // Compatible but null means that the clone failed. Going on to the Parametre call would hide
    // that failure.
    if (pi == nullptr) return kECHEC;
    e = m_piModifiable->veAjouteElementCollection(pi, &p);
    pi->vRelease();
  } else {
    CCtxInfo clCtx(pclVM);
    e = m_piModifiable->veAjouteElementCollectionParametre(&p, &clCtx, pclErreur);
    // Only this answer is turned into a conversion error, built from the value and the element
    // type. Other failures keep their own code.
    if (e == kNON_OFFERT) {
      CConversionInvalide(pclValeur, m_pclAccesseur->clType).RemplitErreur(pclErreur, static_cast<EUEL>(kLIEU_CONVERSION));
      return kECHEC;
    }
  }
  if (e == kFAIT) s_SetEntier(pclResultat, p + 1);
  return e;
}

// Inserts an empty element before the 1-based position given. The position goes through
// bVerifieIndice, so it must designate an existing element unless the collection extends or grows.
u32 CManipuleCollectionModifiable::veInsereElementVide_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
  int i = 0;
  if (!s_bLitEntier(pclPosition, i, pclVM, pclErreur) || !bVerifieIndice(i, pclVM, pclErreur)) return kECHEC;
  u32 e = m_piModifiable->veInsereElementCollectionVide(i - 1);
  // Same fallback as for the append: an element of the accessor's class is built and inserted at
  // the same position.
  if (e == kNON_IMPLEMENTE) {
    if (CClasseDINOExec* pclClasse = _pclClasseElement(); pclClasse != nullptr) {
      IObjetBase* pi = _s_piCreeElement(pclClasse, pclVM, pclErreur);
      if (pi == nullptr) return kECHEC;
      e = m_piModifiable->veInsereElementCollection(i - 1, pi);
      pi->vRelease();
    }
  }
  return e;
}

// The position is read and checked before the value is cloned, so a bad index costs no copy. Index
// 1 inserts at position 0, at the head.
u32 CManipuleCollectionModifiable::veInsereElement_USC(CSLevel* pclValeur, CSLevel* pclPosition, CVM* pclVM,
                                                       CXError* pclErreur) {
  int i = 0;
  if (!s_bLitEntier(pclPosition, i, pclVM, pclErreur) || !bVerifieIndice(i, pclVM, pclErreur)) return kECHEC;
  bool bCompatible = false;
  IObjetBase* pi = _s_piClone(pclValeur, m_pclAccesseur->clType, bCompatible, pclVM, pclErreur);
  // As for the append, a compatible value is inserted as a clone and an incompatible one is left
  // to the Parametre call, whose answer is returned unchanged.
  if (bCompatible) {
    if (pi == nullptr) return kECHEC;
    const u32 e = m_piModifiable->veInsereElementCollection(i - 1, pi);
    pi->vRelease();
    return e;
  }
  CCtxInfo clCtx(pclVM);
  return m_piModifiable->veInsereElementCollectionParametre(i - 1, &clCtx, pclErreur);
}

u32 CManipuleCollectionModifiable::veSupprimeElement_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur,
                                                         int& nTraite) {
  int i = 0;
  if (!s_bLitEntier(pclPosition, i, pclVM, pclErreur) || !bVerifieIndice(i, pclVM, pclErreur)) return kECHEC;
  // Set as soon as the index is accepted, before the removal runs. The returned code, not nTraite,
  // tells whether the removal succeeded.
  nTraite = 1;
  return m_piModifiable->veSupprimeElementCollection(i - 1);
}

u32 CManipuleCollectionModifiable::veSupprimeTout_USC(CVM*, CXError*) {
  return m_piModifiable->veSupprimeToutElementCollection();
}

// Moves an element, or exchanges two when nMode is exactly kMODE_ECHANGE; any other mode is a
// move. The collection is asked first, and the work is done here with simpler operations only if
// it answers kNON_IMPLEMENTE.
u32 CManipuleCollectionModifiable::veDeplaceElement_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM,
                                                        CXError* pclErreur) {
  int a = 0;
  int b = 0;
  if (!s_bLitEntier(pclDe, a, pclVM, pclErreur) || !bVerifieIndice(a, pclVM, pclErreur)) return kECHEC;
  if (!s_bLitEntier(pclVers, b, pclVM, pclErreur) || !bVerifieIndice(b, pclVM, pclErreur)) return kECHEC;
  // Both indexes are checked in their 1-based form, then turned into positions for all the calls
  // that follow.
  --a;
  --b;
  const bool bEchange = nMode == kMODE_ECHANGE;
  const u32 e = bEchange ? m_piModifiable->veEchangeElementCollection(a, b) : m_piModifiable->veDeplaceElementCollection(a, b);
  if (e != kNON_IMPLEMENTE) return e;
  IObjetBase* piA = m_piCollection->vpiGetElementCollection(a);
  if (piA == nullptr) return kECHEC;
  if (bEchange) {
    // From here two references are held, piA and piB, and each exit gives back those already
    // obtained.
    IObjetBase* piB = m_piCollection->vpiGetElementCollection(b);
    if (piB == nullptr) {
      piA->vRelease();
      return kECHEC;
    }
    // This answer stands when one of the elements is not of the component family or when there is
    // no VM.
    u32 r = kNON_OFFERT;
    if (piA->veGetFamille() == kFAMILLE_DINO && piB->veGetFamille() == kFAMILLE_DINO && pclVM != nullptr) {
      CObjetDINO* pclA = CObjetDINO::s_pclGetKLObjetDINO(piA);
      CObjetDINO* pclB = CObjetDINO::s_pclGetKLObjetDINO(piB);
      // The exchange is made by the VM on the two language objects; this path neither removes nor
      // inserts anything in the collection.
      r = pclA != nullptr && pclB != nullptr && pclVM->bEchangeObjetDINO(pclA, pclB, pclErreur) ? kFAIT : kECHEC;
      if (pclA != nullptr) pclA->vRelease();
      if (pclB != nullptr) pclB->vRelease();
    }
    piA->vRelease();
    piB->vRelease();
    return r;
  }
  if (piA->veGetFamille() != kFAMILLE_DINO) {
    piA->vRelease();
    return kNON_OFFERT;
  }
  IObjetComposante* piComposante = piA->vpiGetIObjetComposante();
  // Takes a separate reference on the element's base interface. The element has to outlive its
  // removal from the collection, since the same object is inserted again afterwards.
  IObjetBase* piGarde = piComposante != nullptr ? piComposante->vpiGetObjetBase() : nullptr;
  if (piComposante != nullptr) piComposante->vRelease();
  piA->vRelease();
  if (piGarde == nullptr) return kECHEC;
  u32 r = m_piModifiable->veSupprimeElementCollection(a);
  // b is applied to the collection as it is after the removal. With X, Y, Z and a move from 0 to
  // 2, the removal leaves Y, Z and the insertion at 2 gives Y, Z, X: the element ends at position
  // b. The insertion is tried only if the removal succeeded.
  if (r == kFAIT) r = m_piModifiable->veInsereElementCollection(b, piGarde);
  piGarde->vRelease();
  return r;
}

// Copies the elements of another collection into this one. A negative nPosition appends; otherwise
// it is the 0-based insertion position. The elements are cloned one by one, and the first failure
// ends the transfer with its code, the copies already added staying in place.
u32 CManipuleCollectionModifiable::__eTransfere(CSLevel* pclSource, int nPosition, CVM* pclVM, CXError* pclErreur) {
  CXPtr_vRelease<IObjetCollection> clSource(
      static_cast<IObjetCollection*>(pclSource != nullptr ? pclSource->piGetIObjetCollection() : nullptr));
  IObjetCollection* piSource = clSource.pGet();
  // The source has to offer the plain collection interface; a keyed collection without it, or a
  // null level, is answered kNON_OFFERT.
  if (piSource == nullptr) return kNON_OFFERT;
  // The count is read once, before the loop, so the number of copies is fixed at the start.
  const int n = piSource->vnGetNbElementCollection();
  if (n == -1) return kECHEC;
  for (int k = 0; k < n; ++k) {
    // An insertion walks the source backwards so that its order stays.
    const int i = nPosition < 0 ? k : n - 1 - k;
    IObjetBase* pi = piSource->vpiGetElementCollection(i);
    if (pi == nullptr) return kECHEC;
    CObjetDINO* pclElement = CObjetDINO::s_pclGetKLObjetDINO(pi);
    pi->vRelease();
    // An element with no component language object cannot be cloned by the VM and stops the
    // transfer.
    if (pclElement == nullptr) return kNON_OFFERT;
    CObjetDINO* pclClone = pclVM != nullptr ? pclVM->pclCloneObjetDINO(pclElement, pclErreur) : nullptr;
    pclElement->vRelease();
    if (pclClone == nullptr) return kECHEC;
    IObjetBase* piClone = piBaseObjet(pclClone);
    pclClone->vRelease();
    if (piClone == nullptr) return kECHEC;
    int p = -1;
    // The insertion position never moves. For a source A, B, C and position 1, C is inserted at 1,
    // then B at 1, then A at 1, which gives A, B, C from position 1 on.
    const u32 e = nPosition < 0 ? m_piModifiable->veAjouteElementCollection(piClone, &p)
                                : m_piModifiable->veInsereElementCollection(nPosition, piClone);
    piClone->vRelease();
    if (e != kFAIT) return e;
  }
  return kFAIT;
}

// The result is the count after the transfer, which is also the 1-based index of the last element.
// Adding 3 elements to 2 gives 5; an empty source leaves the count as it was.
u32 CManipuleCollectionModifiable::veAjouteConteneur_USC(CSLevel* pclSource, CAny* pclResultat, CVM* pclVM,
                                                         CXError* pclErreur) {
  const u32 e = __eTransfere(pclSource, -1, pclVM, pclErreur);
  if (e != kFAIT) return e;
  const int n = vnGetNbElement_USC();
  if (n == -1) return kECHEC;
  s_SetEntier(pclResultat, n);
  return kFAIT;
}

u32 CManipuleCollectionModifiable::veInsereConteneur_USC(CSLevel* pclSource, CSLevel* pclPosition, CVM* pclVM,
                                                         CXError* pclErreur) {
  int i = 0;
  // The position is checked once, against the count before the transfer, and then passed 0-based.
  // It is thus never negative, which __eTransfere would take for an append.
  if (!s_bLitEntier(pclPosition, i, pclVM, pclErreur) || !bVerifieIndice(i, pclVM, pclErreur)) return kECHEC;
  return __eTransfere(pclSource, i - 1, pclVM, pclErreur);
}

// ---- Keyed collection ------------------------------------------------------------------

CManipuleCollectionCle::CManipuleCollectionCle(const CInfoAccesseurDINO* pclAccesseur, IObjetCollectionCle* piCollection)
    : CManipuleCollectionBase(pclAccesseur), m_piCollection(piCollection) {
  // Same ownership as the plain collection: one reference of the adapter's own, given back by the
  // destructor.
  m_piCollection->vAddRef();
}

CManipuleCollectionCle::~CManipuleCollectionCle() { m_piCollection->vRelease(); }

int CManipuleCollectionCle::vnGetNbElement_USC() const {
  // This method receives neither VM nor error object, so the context is built without a VM and a
  // failure can only show in the value returned.
  CCtxInfo clCtx(nullptr);
  return m_piCollection->vnGetNbElementCollectionCle(&clCtx, nullptr);
}

CGeneriqueObjet* CManipuleCollectionCle::vpclGetElement_USC(int nIndice, CVM* pclVM, CXError* pclErreur) {
  CCtxInfo clCtx(pclVM);
  IObjetBase* pi = m_piCollection->vpiGetElementCollectionCle(nIndice, &clCtx, pclErreur);
  // The keyed collection lends its elements, whereas s_pclObjetLangage releases what it receives.
  // This reference balances that release; without it the collection's own count would drop at each
  // read.
  if (pi != nullptr) pi->vAddRef();
  return s_pclObjetLangage(pi);
}

CManipuleCollectionCleModifiable::CManipuleCollectionCleModifiable(const CInfoAccesseurDINO* pclAccesseur,
                                                                   IObjetCollectionCle* piCollection,
                                                                   IObjetCollectionCleModifiable* piModifiable)
    : CManipuleCollectionCle(pclAccesseur, piCollection), m_piModifiable(piModifiable) {
  // The reading and modifying interfaces arrive as two separate pointers. The base class holds a
  // reference on the first and this class on the second.
  m_piModifiable->vAddRef();
}

CManipuleCollectionCleModifiable::~CManipuleCollectionCleModifiable() { m_piModifiable->vRelease(); }

// A null pclCle is replaced by an empty CAny, since the interface takes the key by reference. The
// position p is required by the call but is not reported to the caller.
u32 CManipuleCollectionCleModifiable::veAjouteElementVide_USC(CAny* pclCle, CVM* pclVM, CXError* pclErreur) {
  CAny clVide;
  const CAny& clCle = pclCle != nullptr ? *pclCle : clVide;
  CCtxInfo clCtx(pclVM);
  int p = -1;
  u32 e = m_piModifiable->veAjouteElementCollectionCleVide(&p, clCle, &clCtx, pclErreur);
  // The collection does not create empty elements: one is built from the accessor's class and
  // added under the same key.
  if (e == kNON_IMPLEMENTE) {
    if (CClasseDINOExec* pclClasse = _pclClasseElement(); pclClasse != nullptr) {
      IObjetBase* pi = _s_piCreeElement(pclClasse, pclVM, pclErreur);
      if (pi == nullptr) return kECHEC;
      e = m_piModifiable->veAjouteElementCollectionCle(pi, &p, clCle, &clCtx, pclErreur);
      pi->vRelease();
    }
  }
  return e;
}

// Follows the rule of the plain collection: clone a compatible component, otherwise use the
// Parametre call. The key may be null and is then passed as an empty CAny.
u32 CManipuleCollectionCleModifiable::veAjouteElement_USC(CSLevel* pclValeur, CAny* pclCle, CVM* pclVM,
                                                          CXError* pclErreur) {
  CAny clVide;
  const CAny& clCle = pclCle != nullptr ? *pclCle : clVide;
  CCtxInfo clCtx(pclVM);
  bool bCompatible = false;
  IObjetBase* pi = _s_piClone(pclValeur, m_pclAccesseur->clType, bCompatible, pclVM, pclErreur);
  int p = -1;
  if (!bCompatible) return m_piModifiable->veAjouteElementCollectionCleParametre(&p, clCle, &clCtx, pclErreur);
  if (pi == nullptr) return kECHEC;
  const u32 e = m_piModifiable->veAjouteElementCollectionCle(pi, &p, clCle, &clCtx, pclErreur);
  pi->vRelease();
  return e;
}

// Unlike the append, an insertion needs a readable key: a null level or a failed read gives kECHEC
// before the collection is touched. No range check applies to keys; the collection judges them.
u32 CManipuleCollectionCleModifiable::veInsereElementVide_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) {
  CAny clCle;
  if (!s_bLitCle(pclCle, clCle, pclVM, pclErreur)) return kECHEC;
  CCtxInfo clCtx(pclVM);
  u32 e = m_piModifiable->veInsereElementCollectionCleVide(clCle, &clCtx, pclErreur);
  if (e == kNON_IMPLEMENTE) {
    if (CClasseDINOExec* pclClasse = _pclClasseElement(); pclClasse != nullptr) {
      IObjetBase* pi = _s_piCreeElement(pclClasse, pclVM, pclErreur);
      if (pi == nullptr) return kECHEC;
      e = m_piModifiable->veInsereElementCollectionCle(clCle, pi, &clCtx, pclErreur);
      pi->vRelease();
    }
  }
  return e;
}

// The key is read first, so a value is not cloned for a key that cannot be used. The clone's
// reference is given back after the insertion, whatever its answer.
u32 CManipuleCollectionCleModifiable::veInsereElement_USC(CSLevel* pclValeur, CSLevel* pclCle, CVM* pclVM,
                                                          CXError* pclErreur) {
  CAny clCle;
  if (!s_bLitCle(pclCle, clCle, pclVM, pclErreur)) return kECHEC;
  CCtxInfo clCtx(pclVM);
  bool bCompatible = false;
  IObjetBase* pi = _s_piClone(pclValeur, m_pclAccesseur->clType, bCompatible, pclVM, pclErreur);
  if (!bCompatible) return m_piModifiable->veInsereElementCollectionCleParametre(clCle, &clCtx, pclErreur);
  if (pi == nullptr) return kECHEC;
  const u32 e = m_piModifiable->veInsereElementCollectionCle(clCle, pi, &clCtx, pclErreur);
  pi->vRelease();
  return e;
}

u32 CManipuleCollectionCleModifiable::veSupprimeElement_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur,
                                                            int& nTraite) {
  CAny clCle;
  if (!s_bLitCle(pclCle, clCle, pclVM, pclErreur)) return kECHEC;
  // Set once the key could be read, before the collection is asked. A key that the collection
  // refuses shows in the returned code.
  nTraite = 1;
  CCtxInfo clCtx(pclVM);
  return m_piModifiable->veSupprimeElementCollectionCle(clCle, &clCtx, pclErreur);
}

u32 CManipuleCollectionCleModifiable::veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) {
  CCtxInfo clCtx(pclVM);
  return m_piModifiable->veSupprimeToutElementCollectionCle(&clCtx, pclErreur);
}

// Keyed counterpart of the move and exchange of the plain collection, with the same order: native
// operation first, own fallback on kNON_IMPLEMENTE. Both keys are read before anything changes.
u32 CManipuleCollectionCleModifiable::veDeplaceElement_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM,
                                                           CXError* pclErreur) {
  CAny clA;
  CAny clB;
  if (!s_bLitCle(pclDe, clA, pclVM, pclErreur) || !s_bLitCle(pclVers, clB, pclVM, pclErreur)) return kECHEC;
  CCtxInfo clCtx(pclVM);
  const bool bEchange = nMode == kMODE_ECHANGE;
  const u32 e = bEchange ? m_piModifiable->veEchangeElementCollectionCle(clA, clB, &clCtx, pclErreur)
                         : m_piModifiable->veDeplaceElementCollectionCle(clA, clB, &clCtx, pclErreur);
  if (e != kNON_IMPLEMENTE) return e;
  // These elements are lent, so neither piA nor piB is released on the paths below. Adding the
  // vRelease calls of the plain version would take references that belong to the collection.
  IObjetBase* piA = m_piCollection->vpiGetElementCollectionCle(clA, &clCtx, pclErreur);
  if (piA == nullptr) return kECHEC;
  if (bEchange) {
    IObjetBase* piB = m_piCollection->vpiGetElementCollectionCle(clB, &clCtx, pclErreur);
    if (piB == nullptr) return kECHEC;
    if (piA->veGetFamille() != kFAMILLE_DINO || piB->veGetFamille() != kFAMILLE_DINO || pclVM == nullptr) {
      return kNON_OFFERT;
    }
    CObjetDINO* pclA = CObjetDINO::s_pclGetKLObjetDINO(piA);
    CObjetDINO* pclB = CObjetDINO::s_pclGetKLObjetDINO(piB);
    const u32 r = pclA != nullptr && pclB != nullptr && pclVM->bEchangeObjetDINO(pclA, pclB, pclErreur) ? kFAIT : kECHEC;
    // The language objects, unlike the base interfaces they came from, were given with a reference
    // and are released here.
    if (pclA != nullptr) pclA->vRelease();
    if (pclB != nullptr) pclB->vRelease();
    return r;
  }
  if (piA->veGetFamille() != kFAMILLE_DINO) return kNON_OFFERT;
  IObjetComposante* piComposante = piA->vpiGetIObjetComposante();
  // piA is only lent and may end with its removal. This reference keeps the element until it has
  // been inserted again under the second key.
  IObjetBase* piGarde = piComposante != nullptr ? piComposante->vpiGetObjetBase() : nullptr;
  if (piComposante != nullptr) piComposante->vRelease();
  if (piGarde == nullptr) return kECHEC;
  u32 r = m_piModifiable->veSupprimeElementCollectionCle(clA, &clCtx, pclErreur);
  // Done only after a successful removal, so that the element is not present under both keys.
  if (r == kFAIT) r = m_piModifiable->veInsereElementCollectionCle(clB, piGarde, &clCtx, pclErreur);
  piGarde->vRelease();
  return r;
}

// ---- Arrays ----------------------------------------------------------------------------

namespace {

// Common check of a 1-based row or column number; bLigne selects the calls and the error codes.
// For 2 rows, 0 gives the null-row error, 2 passes, and 3 gives the invalid-row error with 3 and
// 2. There is no growth by one here, unlike for collections: an array extends by itself or
// refuses.
bool bVerifie(IObjetTableau* pi, int r, bool bLigne, CXError* pclErreur) {
  if (r <= 0) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, bLigne ? ERR_VM_LIGNE_NULLE : ERR_VM_COLONNE_NULLE);
    }
    return false;
  }
  // The version is tested first, so the auto-extension calls are not made on an older interface.
  // When the array extends itself, the count is not read at all.
  if (pi->vnGetVersionIObjetTableau() >= kVERSION_AUTO_EXTENSIBLE &&
      (bLigne ? pi->vbLigneAutoExtensible() : pi->vbColonneAutoExtensible())) {
    return true;
  }
  const int n = bLigne ? pi->vnGetNbLigneTableau() : pi->vnGetNbColonneTableau();
  // A failed count refuses the number without setting an error here; comparing with -1 would
  // report a false size.
  if (n == -1) return false;
  if (r > n) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, bLigne ? ERR_VM_LIGNE_INVALIDE : ERR_VM_COLONNE_INVALIDE, r, n);
    }
    return false;
  }
  return true;
}

// A row or column type description as a component class (111), or null.
CClasseDINOExec* pclClasseType(IDescriptionTypeTableau* pi) {
  // Accepts a null description, so callers can pass the interface's answer directly. The
  // static_cast relies on the test of type 111 made just before.
  if (pi == nullptr || pi->vwGetType() != 111) return nullptr;
  return static_cast<CClasseDINOExec*>(pi->vpclGetClasseDINO());
}

}  // namespace

bool CManipuleTableau::s_bVerifieIndiceLigne(IObjetTableau* piTableau, int nLigne, CVM*, CXError* pclErreur) {
  return bVerifie(piTableau, nLigne, true, pclErreur);
}

bool CManipuleTableau::s_bVerifieIndiceColonne(IObjetTableau* piTableau, int nColonne, CVM*, CXError* pclErreur) {
  return bVerifie(piTableau, nColonne, false, pclErreur);
}

// Takes 1-based numbers and reads at 0-based ones: row 1, column 1 reads (0, 0). The row is
// checked first, so its error is the one reported when both are wrong.
IObjetBase* CManipuleTableau::s_piGetSousElement(IObjetTableau* piTableau, int nLigne, int nColonne, CVM* pclVM,
                                                 CXError* pclErreur) {
  if (!s_bVerifieIndiceLigne(piTableau, nLigne, pclVM, pclErreur) ||
      !s_bVerifieIndiceColonne(piTableau, nColonne, pclVM, pclErreur)) {
    return nullptr;
  }
  return piTableau->vpiGetElementTableau(nLigne - 1, nColonne - 1);
}

CManipuleTableau::CManipuleTableau(const CInfoAccesseurDINO* pclAccesseur, IObjetTableau* piTableau,
                                   CManipuleCollectionBase* pclLignes)
    : CManipuleAccesseur(pclAccesseur), m_pclLignes(pclLignes), m_piTableau(piTableau) {
  // A reference is taken on the array but none on pclLignes: the adapter takes over the caller's
  // reference on it, and the destructor releases it.
  m_piTableau->vAddRef();
}

CManipuleTableau::~CManipuleTableau() {
  m_piTableau->vRelease();
  // The row collection is optional, hence the test.
  if (m_pclLignes != nullptr) m_pclLignes->vRelease();
}

// The size of an array is its number of rows: 3 rows of 4 columns count as 3.
int CManipuleTableau::vnGetNbElement_USC() const { return m_piTableau->vnGetNbLigneTableau(); }

CManipuleTableauModifiable::CManipuleTableauModifiable(const CInfoAccesseurDINO* pclAccesseur, IObjetTableau* piTableau,
                                                       IObjetTableauModifiable* piModifiable,
                                                       CManipuleCollectionBase* pclLignes)
    : CManipuleTableau(pclAccesseur, piTableau, pclLignes), m_piModifiable(piModifiable) {
  // One more reference, on the modifying interface; the base class holds the one on the array.
  m_piModifiable->vAddRef();
}

CManipuleTableauModifiable::~CManipuleTableauModifiable() { m_piModifiable->vRelease(); }

// Reads and checks a row or column number but leaves it 1-based in n. The callers subtract 1 when
// they pass it on.
bool CManipuleTableauModifiable::__bPosition(bool bLigne, CSLevel* pclPosition, int& n, CVM* pclVM, CXError* pclErreur) {
  return s_bLitEntier(pclPosition, n, pclVM, pclErreur) && bVerifie(m_piTableau, n, bLigne, pclErreur);
}

// Single path for the four operations that add an empty row or column. bLigne chooses the axis;
// nPosition chooses between append, when negative, and insertion at that 0-based position.
u32 CManipuleTableauModifiable::__eAjouteVide(bool bLigne, int nPosition, CAny* pclResultat, CVM* pclVM,
                                              CXError* pclErreur) {
  CCtxInfo clCtx(pclVM);
  int p = -1;
  const bool bInsere = nPosition >= 0;
  u32 e = bLigne ? (bInsere ? m_piModifiable->veInsereLigneVide(nPosition, &clCtx, pclErreur)
                            : m_piModifiable->veAjouteLigneVide(&p, &clCtx, pclErreur))
                 : (bInsere ? m_piModifiable->veInsereColonneVide(nPosition, &clCtx, pclErreur)
                            : m_piModifiable->veAjouteColonneVide(&p, &clCtx, pclErreur));
  // The array cannot make the empty row or column itself. If the axis is described by a component
  // class, an object of that class is built and added in its place; otherwise kNON_IMPLEMENTE is
  // returned.
  if (e == kNON_IMPLEMENTE) {
    CClasseDINOExec* pclClasse =
        pclClasseType(bLigne ? m_piModifiable->vpiGetTypeLigne() : m_piModifiable->vpiGetTypeColonne());
    if (pclClasse != nullptr) {
      IObjetBase* pi = _s_piCreeElement(pclClasse, pclVM, pclErreur);
      if (pi == nullptr) return kECHEC;
      e = bLigne ? (bInsere ? m_piModifiable->veInsereLigne(nPosition, pi, &clCtx, pclErreur)
                            : m_piModifiable->veAjouteLigne(pi, &p, &clCtx, pclErreur))
                 : (bInsere ? m_piModifiable->veInsereColonne(nPosition, pi, &clCtx, pclErreur)
                            : m_piModifiable->veAjouteColonne(pi, &p, &clCtx, pclErreur));
      pi->vRelease();
    }
  }
  // Only an append fills p, so only an append has a number to report, 1-based like the indexes the
  // language uses.
  if (e == kFAIT && !bInsere) s_SetEntier(pclResultat, p + 1);
  return e;
}

// Single path for adding a row or column with values. One value that is a component of the axis
// type is added as a clone; in the other cases, such as 3 separate values, the Parametre calls are
// used. nPosition has the same meaning as in __eAjouteVide.
u32 CManipuleTableauModifiable::__eAjoute(bool bLigne, int nPosition, CSLevel* pclValeurs, int nNb, CAny* pclResultat,
                                          CVM* pclVM, CXError* pclErreur) {
  CCtxInfo clCtx(pclVM);
  int p = -1;
  const bool bInsere = nPosition >= 0;
  IDescriptionTypeTableau* piType = bLigne ? m_piModifiable->vpiGetTypeLigne() : m_piModifiable->vpiGetTypeColonne();
  u32 e;
  IObjetBase* pi = nullptr;
  bool bCompatible = false;
  if (nNb == 1 && piType != nullptr && pclClasseType(piType) != nullptr) {
    // _s_piClone compares with a full type, while the array describes its axis by a class. A type
    // 111 carrying that class is built for the comparison; the accessor's own type is not used
    // here.
    CTypeCommun clType(111);
    clType.SetTypeStructure(pclClasseType(piType));
    pi = _s_piClone(pclValeurs, clType, bCompatible, pclVM, pclErreur);
    // A failed copy stops here and does not slip into the Parametre branch below.
    if (bCompatible && pi == nullptr) return kECHEC;
  }
  if (bCompatible) {
    e = bLigne ? (bInsere ? m_piModifiable->veInsereLigne(nPosition, pi, &clCtx, pclErreur)
                          : m_piModifiable->veAjouteLigne(pi, &p, &clCtx, pclErreur))
               : (bInsere ? m_piModifiable->veInsereColonne(nPosition, pi, &clCtx, pclErreur)
                          : m_piModifiable->veAjouteColonne(pi, &p, &clCtx, pclErreur));
    pi->vRelease();
  } else {
    e = bLigne ? (bInsere ? m_piModifiable->veInsereLigneParametre(nPosition, &clCtx, pclErreur)
                          : m_piModifiable->veAjouteLigneParametre(&p, &clCtx, pclErreur))
               : (bInsere ? m_piModifiable->veInsereColonneParametre(nPosition, &clCtx, pclErreur)
                          : m_piModifiable->veAjouteColonneParametre(&p, &clCtx, pclErreur));
  }
  if (e == kFAIT && !bInsere) s_SetEntier(pclResultat, p + 1);
  return e;
}

// In the append wrappers -1 is the position that asks for an append.
u32 CManipuleTableauModifiable::veAjouteLigneVide_USC(CAny* pclResultat, CVM* pclVM, CXError* pclErreur) {
  return __eAjouteVide(true, -1, pclResultat, pclVM, pclErreur);
}
u32 CManipuleTableauModifiable::veAjouteLigne_USC(CSLevel* pclValeurs, int nNb, CAny* pclResultat, CVM* pclVM,
                                                  CXError* pclErreur) {
  return __eAjoute(true, -1, pclValeurs, nNb, pclResultat, pclVM, pclErreur);
}
u32 CManipuleTableauModifiable::veAjouteColonneVide_USC(CAny* pclResultat, CVM* pclVM, CXError* pclErreur) {
  return __eAjouteVide(false, -1, pclResultat, pclVM, pclErreur);
}
u32 CManipuleTableauModifiable::veAjouteColonne_USC(CSLevel* pclValeurs, int nNb, CAny* pclResultat, CVM* pclVM,
                                                    CXError* pclErreur) {
  return __eAjoute(false, -1, pclValeurs, nNb, pclResultat, pclVM, pclErreur);
}
// The insertion wrappers check the number on their own axis and pass it 0-based, so row 1 becomes
// 0, the smallest insertion position. They give no result pointer, as the position is already
// known to the caller.
u32 CManipuleTableauModifiable::veInsereLigneVide_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
  int n = 0;
  if (!__bPosition(true, pclPosition, n, pclVM, pclErreur)) return kECHEC;
  return __eAjouteVide(true, n - 1, nullptr, pclVM, pclErreur);
}
u32 CManipuleTableauModifiable::veInsereLigne_USC(CSLevel* pclValeurs, int nNb, CSLevel* pclPosition, CVM* pclVM,
                                                  CXError* pclErreur) {
  int n = 0;
  if (!__bPosition(true, pclPosition, n, pclVM, pclErreur)) return kECHEC;
  return __eAjoute(true, n - 1, pclValeurs, nNb, nullptr, pclVM, pclErreur);
}
u32 CManipuleTableauModifiable::veInsereColonneVide_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
  int n = 0;
  if (!__bPosition(false, pclPosition, n, pclVM, pclErreur)) return kECHEC;
  return __eAjouteVide(false, n - 1, nullptr, pclVM, pclErreur);
}
// The number is checked against the columns, hence the false; passing true would compare it with
// the number of rows.
u32 CManipuleTableauModifiable::veInsereColonne_USC(CSLevel* pclValeurs, int nNb, CSLevel* pclPosition, CVM* pclVM,
                                                    CXError* pclErreur) {
  int n = 0;
  if (!__bPosition(false, pclPosition, n, pclVM, pclErreur)) return kECHEC;
  return __eAjoute(false, n - 1, pclValeurs, nNb, nullptr, pclVM, pclErreur);
}
// The number is checked before the context is built, and the array then receives it 0-based: row 2
// removes position 1.
u32 CManipuleTableauModifiable::veSupprimeLigne_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
  int n = 0;
  if (!__bPosition(true, pclPosition, n, pclVM, pclErreur)) return kECHEC;
  CCtxInfo clCtx(pclVM);
  return m_piModifiable->veSupprimeLigne(n - 1, &clCtx, pclErreur);
}
u32 CManipuleTableauModifiable::veSupprimeColonne_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) {
  int n = 0;
  if (!__bPosition(false, pclPosition, n, pclVM, pclErreur)) return kECHEC;
  CCtxInfo clCtx(pclVM);
  return m_piModifiable->veSupprimeColonne(n - 1, &clCtx, pclErreur);
}
// Both numbers are checked against the rows before the array is called. There is no fallback for
// arrays: kNON_IMPLEMENTE goes back to the caller.
u32 CManipuleTableauModifiable::veDeplaceLigne_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM,
                                                   CXError* pclErreur) {
  int a = 0;
  int b = 0;
  if (!__bPosition(true, pclDe, a, pclVM, pclErreur) || !__bPosition(true, pclVers, b, pclVM, pclErreur)) return kECHEC;
  CCtxInfo clCtx(pclVM);
  return nMode == kMODE_ECHANGE ? m_piModifiable->veEchangeLigne(a - 1, b - 1, &clCtx, pclErreur)
                                : m_piModifiable->veDeplaceLigne(a - 1, b - 1, &clCtx, pclErreur);
}
// Same steps as for rows, with both numbers checked against the columns. Only the exact value
// kMODE_ECHANGE exchanges; the other modes move.
u32 CManipuleTableauModifiable::veDeplaceColonne_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM,
                                                     CXError* pclErreur) {
  int a = 0;
  int b = 0;
  if (!__bPosition(false, pclDe, a, pclVM, pclErreur) || !__bPosition(false, pclVers, b, pclVM, pclErreur)) {
    return kECHEC;
  }
  CCtxInfo clCtx(pclVM);
  return nMode == kMODE_ECHANGE ? m_piModifiable->veEchangeColonne(a - 1, b - 1, &clCtx, pclErreur)
                                : m_piModifiable->veDeplaceColonne(a - 1, b - 1, &clCtx, pclErreur);
}
u32 CManipuleTableauModifiable::veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) {
  CCtxInfo clCtx(pclVM);
  return m_piModifiable->veSupprimeTout(&clCtx, pclErreur);
}

// ---- Keyed arrays ----------------------------------------------------------------------

IObjetBase* CManipuleTableauCle::s_piGetSousElement(IObjetTableauCle* piTableau, const CAny& clLigne,
                                                    const CAny& clColonne, CCtxInfo* pclCtx, CXError* pclErreur) {
  // Keys go to the array as they are, with no check beforehand; a missing row or column is for the
  // array to answer. The context comes from the caller.
  return piTableau->vpiGetElementTableauCle(clLigne, clColonne, pclCtx, pclErreur);
}

CManipuleTableauCle::CManipuleTableauCle(const CInfoAccesseurDINO* pclAccesseur, IObjetTableauCle* piTableau,
                                         CManipuleCollectionBase* pclLignes)
    : CManipuleAccesseur(pclAccesseur), m_pclLignes(pclLignes), m_piTableau(piTableau) {
  // Same ownership as the indexed array: a reference of its own on the array, and the caller's
  // reference on pclLignes taken over, to be released by the destructor.
  m_piTableau->vAddRef();
}

CManipuleTableauCle::~CManipuleTableauCle() {
  m_piTableau->vRelease();
  if (m_pclLignes != nullptr) m_pclLignes->vRelease();
}

// As for the indexed array, the size is the number of rows and does not depend on the columns.
int CManipuleTableauCle::vnGetNbElement_USC() const { return m_piTableau->vnGetNbLigneTableau(); }

CManipuleTableauCleModifiable::CManipuleTableauCleModifiable(const CInfoAccesseurDINO* pclAccesseur,
                                                             IObjetTableauCle* piTableau,
                                                             IObjetTableauCleModifiable* piModifiable,
                                                             CManipuleCollectionBase* pclLignes)
    : CManipuleTableauCle(pclAccesseur, piTableau, pclLignes), m_piModifiable(piModifiable) {
  // The base class references the reading interface and this class the modifying one, so each
  // destructor releases exactly what its constructor took.
  m_piModifiable->vAddRef();
}

CManipuleTableauCleModifiable::~CManipuleTableauCleModifiable() { m_piModifiable->vRelease(); }

// Keyed version of the empty append and insertion. A key has no negative value that could mean an
// append, so bInsere says it explicitly. A null key becomes an empty CAny.
u32 CManipuleTableauCleModifiable::__eAjouteVide(bool bLigne, const CAny* pclCle, bool bInsere, CVM* pclVM,
                                                 CXError* pclErreur) {
  CAny clVide;
  const CAny& clCle = pclCle != nullptr ? *pclCle : clVide;
  CCtxInfo clCtx(pclVM);
  int p = -1;
  u32 e = bLigne ? (bInsere ? m_piModifiable->veInsereLigneVide(clCle, &clCtx, pclErreur)
                            : m_piModifiable->veAjouteLigneVide(&p, clCle, &clCtx, pclErreur))
                 : (bInsere ? m_piModifiable->veInsereColonneVide(clCle, &clCtx, pclErreur)
                            : m_piModifiable->veAjouteColonneVide(&p, clCle, &clCtx, pclErreur));
  // Same fallback as for indexed arrays: an object of the axis class is built, added under the
  // same key, and its creation reference is given back.
  if (e == kNON_IMPLEMENTE) {
    CClasseDINOExec* pclClasse =
        pclClasseType(bLigne ? m_piModifiable->vpiGetTypeLigne() : m_piModifiable->vpiGetTypeColonne());
    if (pclClasse != nullptr) {
      IObjetBase* pi = _s_piCreeElement(pclClasse, pclVM, pclErreur);
      if (pi == nullptr) return kECHEC;
      e = bLigne ? (bInsere ? m_piModifiable->veInsereLigne(clCle, pi, &clCtx, pclErreur)
                            : m_piModifiable->veAjouteLigne(pi, &p, clCle, &clCtx, pclErreur))
                 : (bInsere ? m_piModifiable->veInsereColonne(clCle, pi, &clCtx, pclErreur)
                            : m_piModifiable->veAjouteColonne(pi, &p, clCle, &clCtx, pclErreur));
      pi->vRelease();
    }
  }
  return e;
}

// Adds a keyed row or column with values, cloning a single compatible component and leaving the
// rest to the Parametre calls. The position p that an append fills is not passed back, because the
// result of these operations is only a code.
u32 CManipuleTableauCleModifiable::__eAjoute(bool bLigne, const CAny* pclCle, bool bInsere, CSLevel* pclValeurs,
                                             int nNb, CVM* pclVM, CXError* pclErreur) {
  CAny clVide;
  const CAny& clCle = pclCle != nullptr ? *pclCle : clVide;
  CCtxInfo clCtx(pclVM);
  int p = -1;
  IDescriptionTypeTableau* piType = bLigne ? m_piModifiable->vpiGetTypeLigne() : m_piModifiable->vpiGetTypeColonne();
  IObjetBase* pi = nullptr;
  bool bCompatible = false;
  // Several values cannot be one component, so only a single value is a candidate for cloning.
  // pclClasseType accepts a null description, which makes a separate test needless.
  if (nNb == 1 && pclClasseType(piType) != nullptr) {
    CTypeCommun clType(111);
    clType.SetTypeStructure(pclClasseType(piType));
    pi = _s_piClone(pclValeurs, clType, bCompatible, pclVM, pclErreur);
    if (bCompatible && pi == nullptr) return kECHEC;
  }
  if (!bCompatible) {
    return bLigne ? (bInsere ? m_piModifiable->veInsereLigneParametre(clCle, &clCtx, pclErreur)
                             : m_piModifiable->veAjouteLigneParametre(&p, clCle, &clCtx, pclErreur))
                  : (bInsere ? m_piModifiable->veInsereColonneParametre(clCle, &clCtx, pclErreur)
                             : m_piModifiable->veAjouteColonneParametre(&p, clCle, &clCtx, pclErreur));
  }
  const u32 e = bLigne ? (bInsere ? m_piModifiable->veInsereLigne(clCle, pi, &clCtx, pclErreur)
                                  : m_piModifiable->veAjouteLigne(pi, &p, clCle, &clCtx, pclErreur))
                       : (bInsere ? m_piModifiable->veInsereColonne(clCle, pi, &clCtx, pclErreur)
                                  : m_piModifiable->veAjouteColonne(pi, &p, clCle, &clCtx, pclErreur));
  // Reached only with a clone in hand, since the other cases have returned above; pi therefore
  // needs no null test.
  pi->vRelease();
  return e;
}

// The append wrappers hand over the caller's key pointer as it is; null is allowed and handled in
// the shared method.
u32 CManipuleTableauCleModifiable::veAjouteLigneVide_USC(CAny* pclCle, CVM* pclVM, CXError* pclErreur) {
  return __eAjouteVide(true, pclCle, false, pclVM, pclErreur);
}
u32 CManipuleTableauCleModifiable::veAjouteLigne_USC(CSLevel* pclValeurs, int nNb, CAny* pclCle, CVM* pclVM,
                                                     CXError* pclErreur) {
  return __eAjoute(true, pclCle, false, pclValeurs, nNb, pclVM, pclErreur);
}
u32 CManipuleTableauCleModifiable::veAjouteColonneVide_USC(CAny* pclCle, CVM* pclVM, CXError* pclErreur) {
  return __eAjouteVide(false, pclCle, false, pclVM, pclErreur);
}
u32 CManipuleTableauCleModifiable::veAjouteColonne_USC(CSLevel* pclValeurs, int nNb, CAny* pclCle, CVM* pclVM,
                                                       CXError* pclErreur) {
  return __eAjoute(false, pclCle, false, pclValeurs, nNb, pclVM, pclErreur);
}
// The insertion wrappers read the key from the stack level first and fail with kECHEC if it cannot
// be read, so __eAjouteVide and __eAjoute receive a real key when bInsere is true.
u32 CManipuleTableauCleModifiable::veInsereLigneVide_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) {
  CAny clCle;
  if (!s_bLitCle(pclCle, clCle, pclVM, pclErreur)) return kECHEC;
  return __eAjouteVide(true, &clCle, true, pclVM, pclErreur);
}
u32 CManipuleTableauCleModifiable::veInsereLigne_USC(CSLevel* pclValeurs, int nNb, CSLevel* pclCle, CVM* pclVM,
                                                     CXError* pclErreur) {
  CAny clCle;
  if (!s_bLitCle(pclCle, clCle, pclVM, pclErreur)) return kECHEC;
  return __eAjoute(true, &clCle, true, pclValeurs, nNb, pclVM, pclErreur);
}
u32 CManipuleTableauCleModifiable::veInsereColonneVide_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) {
  CAny clCle;
  if (!s_bLitCle(pclCle, clCle, pclVM, pclErreur)) return kECHEC;
  return __eAjouteVide(false, &clCle, true, pclVM, pclErreur);
}
u32 CManipuleTableauCleModifiable::veInsereColonne_USC(CSLevel* pclValeurs, int nNb, CSLevel* pclCle, CVM* pclVM,
                                                       CXError* pclErreur) {
  CAny clCle;
  if (!s_bLitCle(pclCle, clCle, pclVM, pclErreur)) return kECHEC;
  return __eAjoute(false, &clCle, true, pclValeurs, nNb, pclVM, pclErreur);
}
// Removal needs only a readable key; whether the row exists is left to the array, whose answer is
// returned unchanged.
u32 CManipuleTableauCleModifiable::veSupprimeLigne_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) {
  CAny clCle;
  if (!s_bLitCle(pclCle, clCle, pclVM, pclErreur)) return kECHEC;
  CCtxInfo clCtx(pclVM);
  return m_piModifiable->veSupprimeLigne(clCle, &clCtx, pclErreur);
}
u32 CManipuleTableauCleModifiable::veSupprimeColonne_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) {
  CAny clCle;
  if (!s_bLitCle(pclCle, clCle, pclVM, pclErreur)) return kECHEC;
  CCtxInfo clCtx(pclVM);
  return m_piModifiable->veSupprimeColonne(clCle, &clCtx, pclErreur);
}
// Both keys are read before the array is called, so an unreadable second key leaves the rows as
// they were. As for indexed arrays, there is no fallback if the operation is not implemented.
u32 CManipuleTableauCleModifiable::veDeplaceLigne_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM,
                                                      CXError* pclErreur) {
  CAny clA;
  CAny clB;
  if (!s_bLitCle(pclDe, clA, pclVM, pclErreur) || !s_bLitCle(pclVers, clB, pclVM, pclErreur)) return kECHEC;
  CCtxInfo clCtx(pclVM);
  return nMode == kMODE_ECHANGE ? m_piModifiable->veEchangeLigne(clA, clB, &clCtx, pclErreur)
                                : m_piModifiable->veDeplaceLigne(clA, clB, &clCtx, pclErreur);
}
// Column counterpart of veDeplaceLigne_USC, with the same reading order and the same test of the
// mode.
u32 CManipuleTableauCleModifiable::veDeplaceColonne_USC(CSLevel* pclDe, CSLevel* pclVers, int nMode, CVM* pclVM,
                                                        CXError* pclErreur) {
  CAny clA;
  CAny clB;
  if (!s_bLitCle(pclDe, clA, pclVM, pclErreur) || !s_bLitCle(pclVers, clB, pclVM, pclErreur)) return kECHEC;
  CCtxInfo clCtx(pclVM);
  return nMode == kMODE_ECHANGE ? m_piModifiable->veEchangeColonne(clA, clB, &clCtx, pclErreur)
                                : m_piModifiable->veDeplaceColonne(clA, clB, &clCtx, pclErreur);
}
u32 CManipuleTableauCleModifiable::veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) {
  CCtxInfo clCtx(pclVM);
  return m_piModifiable->veSupprimeTout(&clCtx, pclErreur);
}

// ---- Dictionary ------------------------------------------------------------------------

CManipuleDictionnaireModifiable::CManipuleDictionnaireModifiable(const CInfoAccesseurDINO* pclAccesseur,
                                                                 IObjetDictionnaire* piDictionnaire)
    : CManipuleAccesseur(pclAccesseur), m_piDictionnaire(piDictionnaire) {
  // One reference on the dictionary for the adapter's lifetime; piDictionnaire must not be null.
  m_piDictionnaire->vAddRef();
}

CManipuleDictionnaireModifiable::~CManipuleDictionnaireModifiable() { m_piDictionnaire->vRelease(); }

u32 CManipuleDictionnaireModifiable::veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) {
  CCtxInfo clCtx(pclVM);
  return m_piDictionnaire->veSupprimeTout(&clCtx, pclErreur);
}

// An insertion is a veFixeValeur call: what happens to a key already present is decided by the
// dictionary. The value is read with the key reader, which accepts objects as well as scalars, and
// no clone is made here.
u32 CManipuleDictionnaireModifiable::veInsereElement_USC(CSLevel* pclValeur, CSLevel* pclCle, CVM* pclVM,
                                                         CXError* pclErreur) {
  CAny clCle;
  CAny clValeur;
  // Key and value are both read before the dictionary is touched; if either fails, nothing is
  // written.
  if (!s_bLitCle(pclCle, clCle, pclVM, pclErreur) || !s_bLitCle(pclValeur, clValeur, pclVM, pclErreur)) return kECHEC;
  CCtxInfo clCtx(pclVM);
  return m_piDictionnaire->veFixeValeur(clCle, clValeur, &clCtx, pclErreur);
}

u32 CManipuleDictionnaireModifiable::veSupprimeElement_USC(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur,
                                                           int& nTraite) {
  CAny clCle;
  if (!s_bLitCle(pclCle, clCle, pclVM, pclErreur)) return kECHEC;
  // As in the collections, this is set when the key is readable and does not prove that an entry
  // was removed; the returned code does.
  nTraite = 1;
  CCtxInfo clCtx(pclVM);
  return m_piDictionnaire->veSupprimeCle(clCle, &clCtx, pclErreur);
}

}  // namespace vj
