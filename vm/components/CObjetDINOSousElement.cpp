// Members of a component object by name and by indices: sub-elements,
// properties, accessors, attributes, and the elements of its collections,
// arrays and dictionaries. The lookups that call the component run inside
// the wrapper's section.
#include <initializer_list>

#include "include/CCtxInfo.h"
#include "include/CNomStandard.h"
#include "include/IObjetAttribut.h"
#include "include/IObjetBase.h"
#include "include/IObjetCollection.h"
#include "include/IObjetCollectionCle.h"
#include "include/IObjetDictionnaire.h"
#include "include/IObjetSousElement.h"
#include "include/IObjetTableau.h"
#include "include/IObjetTableauCle.h"
#include "include/IObjetValeur.h"
#include "include/STKLFonction.h"
#include "util/containers/CXPtr_vRelease.h"
#include "util/errors/CXError.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CSectionCritiqueDINO.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CManipuleCollection.h"
#include "vm/components/CObjetAccesseurDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/components/CObjetProprieteDINO.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CConteneurElementKL.h"
#include "vm/objects/CObjetAny.h"
#include "vm/objects/CObjetProprieteStandard.h"
#include "vm/startup/CMainVM.h"

namespace vj {

// Turns a name, a language number or a list of indices into a language object that the caller
// owns. A lookup picks an accessor from the class description, asks CVM for that accessor's
// interface on this object, then asks the interface for the view matching the accessor's kind and
// calls the view. Elements that come back as interfaces pass through pclObjetLangage, which
// consumes them. Indexed access ends in piGetSubElem, while names fall through several sources in
// a fixed order. Views and accessor interfaces carry their own references, so both are given back
// on the paths where they were obtained.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Accessor kinds.
constexpr int kSOUS_ELEMENTS = 6;
constexpr int kVALEURS = 10;
constexpr int kATTRIBUTS = 11;
// The machine's variant member class (component 0, class 9).
constexpr int kCLASSE_VARIANT = 9;
// Locations of the code-too-recent error.
constexpr int kLIEU_PROPRIETE = 50;
constexpr int kLIEU_ACCESSEUR = 51;
constexpr int kLIEU_ACCESSEUR_DIRECT = 153;

// Tests an accessor kind against the kinds that one view serves. For example bGenre(16, {4, 16})
// is true and bGenre(5, {4, 16}) is false; an empty list gives false.
bool bGenre(int nGenre, std::initializer_list<int> tab) {
  for (int n : tab) {
    if (n == nGenre) return true;
  }
  return false;
}

// The wrapper's own section for the length of a lookup.
class CSectionObjet {
 public:
  // Must be a named local: a temporary would end at its own semicolon, before the lookup runs.
  explicit CSectionObjet(CObjetDINO* pcl) { m_clSection.EntreSection(pcl); }

 private:
  CSectionCritiqueDINO m_clSection;
};

// The language object behind an element interface (one reference); the
// interface is released.
CGeneriqueObjet* pclObjetLangage(IObjetBase* pi) {
  // A null element is an ordinary "not found" and passes through as null, so callers hand over
  // their result without testing it.
  if (pi == nullptr) return nullptr;
  CGeneriqueObjet* pcl = nullptr;
  // Three sources are tried in order, each one only when the previous gave null. The release comes
  // last because all three need the interface alive; after this call the caller must not touch pi
  // again.
  pcl = CObjetDINO::s_pclGetKLObjetDINO(pi);
  if (pcl == nullptr) pcl = pi->vpclGetCGeneriqueObjet();
  if (pcl == nullptr) pcl = CVM::s_pclGetCGeneriqueObjetPourIObjetBase(pi);
  pi->vRelease();
  return pcl;
}

void EntierAny(CAny& cl, i32 n) {
  // The type is set first because pclGetKind gives the handler through which the value is then
  // written. SetValue takes the address of the integer, not the integer itself.
  cl.__SetType(8);
  cl.pclGetKind()->SetValue(&n);
  cl.SetFlags(0);
}

bool bVariant(CClasseDINOExec* pcl) {
  // Both numbers must match: a class numbered 9 in a component other than 0 is an ordinary class.
  // A null class gives false, so callers may pass the class unchecked.
  return pcl != nullptr && pcl->nGetComposante() == 0 && pcl->nGetClasse() == kCLASSE_VARIANT;
}

void ErreurCPLRecente(CXError* pclErreur, CMainVM::eRAISONCPL eRaison, int nLieu) {
  CMainVM::RemplitErreurCPLRecente(pclErreur, eRaison, 0, nLieu, -1, -1);
}

}  // namespace

// ---- Properties and accessors as values ------------------------------------------------

CGeneriqueObjet* CObjetDINO::__pclCreeProprieteOuAccesseur(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) {
  // Looks for a property first and an accessor second, so a property hides an accessor of the same
  // name. Null may come back with no error set, for an unknown name or an accessor that is not
  // visible; callers that need an error add their own.
  CClasseDINOExec* pclClasse = vpclGetClasseDINO();
  if (pclClasse == nullptr) return nullptr;
  // The description is built before the two searches by name that read it.
  vpclGetClasseDINO()->ConstruitDescription();
  if (const STElementDINO* pcl = vpclGetClasseDINO()->pclGetPropriete(clNom.pszGetNom()); pcl != nullptr) {
    return new CObjetProprieteDINO(this, pcl);
  }
  const STElementDINO* pclAccesseur = vpclGetClasseDINO()->pclGetAccesseur(clNom.pszGetNom());
  if (pclAccesseur == nullptr || !pclAccesseur->bVisible()) return nullptr;
  auto* pcl = new CObjetAccesseurDINO(this, pclAccesseur);
  // An accessor object is handed out only once initialised. On failure its reference is given back
  // here, and pclErreur keeps what bInitialise put there.
  if (!pcl->bInitialise(pclVM, pclErreur)) {
    pcl->vRelease();
    return nullptr;
  }
  return pcl;
}

CGeneriqueObjet* CObjetDINO::__pclCreeProprieteOuAccesseurHash(unsigned int nHash, CVM* pclVM, CXError* pclErreur) {
  // Same order as the search by name, property before accessor, with the hash as the key. An
  // unknown hash gives null without an error.
  if (vpclGetClasseDINO() == nullptr) return nullptr;
  vpclGetClasseDINO()->ConstruitDescription();
  if (const STElementDINO* pcl = vpclGetClasseDINO()->pclGetProprieteHash(nHash); pcl != nullptr) {
    return new CObjetProprieteDINO(this, pcl);
  }
  const STElementDINO* pclAccesseur = vpclGetClasseDINO()->pclGetAccesseurHash(nHash);
  if (pclAccesseur == nullptr) return nullptr;
  auto* pcl = new CObjetAccesseurDINO(this, pclAccesseur);
  if (!pcl->bInitialise(pclVM, pclErreur)) {
    pcl->vRelease();
    return nullptr;
  }
  return pcl;
}

CGeneriqueObjet* CObjetDINO::piCreePropriete(int nPropriete, CXError* pclErreur) {
  // nPropriete is a number from the calling code, translated to a description by
  // pclGetProprieteLangue. A number without a description is reported as code newer than the
  // component, and an object without a class ends in the same error.
  const STElementDINO* pcl = vpclGetClasseDINO() != nullptr ? vpclGetClasseDINO()->pclGetProprieteLangue(nPropriete, 0) : nullptr;
  if (pcl == nullptr) {
    ErreurCPLRecente(pclErreur, CMainVM::CPL_NOUVELLE_PROPRIETE, kLIEU_PROPRIETE);
    return nullptr;
  }
  return new CObjetProprieteDINO(this, pcl);
}

void CObjetDINO::__ErreurAccesseurIndice(int nAccesseur, int nLieu, CXError* pclErreur) {
  // The main error goes in first, then a debug line with component, class, requested accessor and
  // accessor count. Accessor 12 asked of class 7 in component 2, which has 10 accessors, gives "A
  // - 2 - 7 - 12 - 10"; without a class it gives "A - -1 - -1 - 12 - 0".
  ErreurCPLRecente(pclErreur, CMainVM::CPL_NOUVEL_ACCESSEUR, nLieu);
  if (pclErreur == nullptr) return;
  CClasseDINOExec* pclClasse = vpclGetClasseDINO();
  const STKLOClasse* pst = pclClasse != nullptr ? pclClasse->pstGetClasse() : nullptr;
  pclErreur->AddDebugMessagePrintf(L"A - %d - %d - %d - %d", pclClasse != nullptr ? pclClasse->nGetComposante() : -1,
                                   pclClasse != nullptr ? pclClasse->nGetClasse() : -1, nAccesseur,
                                   pst != nullptr ? static_cast<int>(pst->nNbAccesseur) : 0);
}

CObjetAccesseurDINO* CObjetDINO::piGetAccesseurIndice(int nAccesseur, CVM* pclVM, CXError* pclErreur) {
  // An unknown number and a failed initialisation both leave through the error call at the end; in
  // the second case the accessor object is released first.
  const STElementDINO* pclAccesseur =
      vpclGetClasseDINO() != nullptr ? vpclGetClasseDINO()->pclGetAccesseurLangue(nAccesseur, 0) : nullptr;
  if (pclAccesseur != nullptr) {
    auto* pcl = new CObjetAccesseurDINO(this, pclAccesseur);
    if (pcl->bInitialise(pclVM, pclErreur)) return pcl;
    pcl->vRelease();
  }
  __ErreurAccesseurIndice(nAccesseur, kLIEU_ACCESSEUR, pclErreur);
  return nullptr;
}

IObjetBase* CObjetDINO::piGetAccesseurIndiceDirect(int nAccesseur, CVM* pclVM, CXError* pclErreur) {
  // Gives the accessor's bare interface instead of a language object around it. nAccesseur is the
  // calling code's number, and the nIndice of the description found is what CVM expects; the two
  // numberings must not be mixed.
  const STElementDINO* pclAccesseur =
      vpclGetClasseDINO() != nullptr ? vpclGetClasseDINO()->pclGetAccesseurLangue(nAccesseur, 0) : nullptr;
  IObjetBase* pi = pclAccesseur != nullptr ? CVM::s_piGetInterfaceAccesseur(pclVM, this, pclAccesseur->nIndice, pclErreur)
                                           : nullptr;
  if (pi != nullptr) return pi;
  __ErreurAccesseurIndice(nAccesseur, kLIEU_ACCESSEUR_DIRECT, pclErreur);
  return nullptr;
}

IObjetBase* CObjetDINO::vpiGetAccesseurIndice(int nIndice, CVM* pclVM, CXError* pclErreur) {
  // nIndice is already the description's own index here, so there is no translation and no error
  // added on failure.
  return CVM::s_piGetInterfaceAccesseur(pclVM, this, nIndice, pclErreur);
}

bool CObjetDINO::vbEmpilePropriete(const STElementDINO& clPropriete, CSLevel* pclNiveau, CVM* pclVM,
                                   CXError* pclErreur) {
  // The leading false asks s_bAppelle for a read; vbAffectePropriete makes the same call with true
  // for a write.
  return CObjetProprieteDINO::s_bAppelle(false, this, &clPropriete, -1, pclNiveau, pclVM, pclErreur, 0);
}

bool CObjetDINO::vbAffectePropriete(const STElementDINO& clPropriete, CSLevel* pclNiveau, CVM* pclVM,
                                    CXError* pclErreur) {
  return CObjetProprieteDINO::s_bAppelle(true, this, &clPropriete, -1, pclNiveau, pclVM, pclErreur, 0);
}

// ---- By name ---------------------------------------------------------------------------

CGeneriqueObjet* CObjetDINO::vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) {
  // The order of the three steps decides who wins when names collide: sub-element, then property
  // or accessor, then value accessor.
  if (vpclGetClasseDINO() == nullptr) return nullptr;
  CSectionObjet clSection(this);
  CXError* pclErreurSuite = pclErreur;
  // 1. A sub-element of that name.
  if (const STElementDINO* pclSous = vpclGetClasseDINO()->pclGetAccesseurTypeImplicite(kSOUS_ELEMENTS); pclSous != nullptr) {
    // Failing to get this interface ends the whole search, with pclErreur as CVM left it. An
    // interface that was obtained but has no such element lets the search go on.
    IObjetBase* piAccesseur = CVM::s_piGetInterfaceAccesseur(pclVM, this, pclSous->nIndice, pclErreur);
    if (piAccesseur == nullptr) return nullptr;
    IObjetBase* piElement = nullptr;
    if (CXPtr_vRelease<IObjetSousElement> clSous(piAccesseur->vpiGetIObjetSousElement()); clSous) {
      CCtxInfo clCtx(pclVM);
      piElement = clSous->vpiGetSousElement(clNom, IObjetSousElement::MODE_NUL, &clCtx, pclErreur);
    }
    // The view's holder has already gone out of scope, so its reference is returned before the
    // accessor's. The element found has its own reference and outlives both.
    piAccesseur->vRelease();
    if (piElement != nullptr) return pclObjetLangage(piElement);
    // Not found: nothing after this step reports an error.
    pclErreurSuite = nullptr;
  }
  // 2. A property or an accessor of that name.
  if (CGeneriqueObjet* pcl = __pclCreeProprieteOuAccesseur(clNom, pclVM, pclErreurSuite); pcl != nullptr) return pcl;
  // 3. The class's value accessor.
  if (const STElementDINO* pclValeur = vpclGetClasseDINO()->pclGetAccesseurTypeImplicite(kVALEURS); pclValeur != nullptr) {
    // The name is not checked here: once the value view is obtained, whatever name reaches this
    // step gets a CObjetAccesseurValeur. If the view is missing, the result is null and the final
    // error below is not reached.
    IObjetBase* pi = CVM::s_piGetInterfaceAccesseur(pclVM, this, pclValeur->nIndice, pclErreurSuite);
    CXPtr_vRelease<IObjetValeur> clValeur(pi != nullptr ? pi->vpiGetIObjetValeur() : nullptr);
    CGeneriqueObjet* pcl = clValeur ? new CObjetAccesseurValeur(clValeur.pGet(), clNom.pszGetNom()) : nullptr;
    if (pi != nullptr) pi->vRelease();
    return pcl;
  }
  // pclErreurSuite is still set here only for a class with neither a sub-element accessor nor a
  // value accessor.
  if (pclErreurSuite != nullptr) pclErreurSuite->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_NOMMEE, clNom.pszGetNom());
  return nullptr;
}

CGeneriqueObjet* CObjetDINO::pclGetAttribut(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) {
  if (vpclGetClasseDINO() == nullptr) return nullptr;
  CSectionObjet clSection(this);
  // The variant test must come before the cast: m_pObjetC is treated as a CObjetAny on the
  // strength of the class alone. An empty variant gives null without an error.
  if (bVariant(vpclGetClasseDINO())) {
    auto* pclVariant = static_cast<CObjetAny*>(m_pObjetC);
    return pclVariant != nullptr ? pclVariant->pclGetAttribut(clNom, pclVM, pclErreur) : nullptr;
  }
  // Other classes need an implicit attribute accessor; without one the name is reported as an
  // unknown property.
  const STElementDINO* pclAttribut = vpclGetClasseDINO()->pclGetAccesseurTypeImplicite(kATTRIBUTS);
  if (pclAttribut == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_NOMMEE, clNom.pszGetNom());
    return nullptr;
  }
  IObjetBase* pi = CVM::s_piGetInterfaceAccesseur(pclVM, this, pclAttribut->nIndice, pclErreur);
  if (pi == nullptr) return nullptr;
  IObjetBase* piElement = nullptr;
  if (CXPtr_vRelease<IObjetAttribut> clAttribut(pi->vpiGetIObjetAttribut()); clAttribut) {
    CCtxInfo clCtx(pclVM);
    piElement = clAttribut->vpiGetAttribut(clNom, IObjetSousElement::MODE_NUL, &clCtx,
                                           pclVM != nullptr ? pclVM->pclGetErreur() : nullptr);
  }
  pi->vRelease();
  return pclObjetLangage(piElement);
}

CGeneriqueObjet* CObjetDINO::vpclGetAttribut(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) {
  return pclGetAttribut(clNom, pclVM, pclErreur);
}

CGeneriqueObjet* CObjetDINO::vpclGetSousElementGenerique(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                         CVM* pclVM, CXError* pclErreur) {
  // The operator chooses how far the search goes. INDICES uses the name's text as an index,
  // PROPRIETE runs the full three-step search, and the default stops at properties and accessors,
  // without sub-elements or the value accessor.
  switch (eOperateur) {
    case EOperateurPropriete::INDICES: {
      CIndiceSubElem clIndices(clNom.pszGetNom());
      return vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
    }
    case EOperateurPropriete::ATTRIBUT: return pclGetAttribut(clNom, pclVM, pclErreur);
    case EOperateurPropriete::PROPRIETE: return vpclGetSousElementNom(clNom, pclVM, pclErreur);
    default: return __pclCreeProprieteOuAccesseur(clNom, pclVM, pclErreur);
  }
}

CGeneriqueObjet* CObjetDINO::vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                                        CXError* pclErreur) {
  if (stPropriete.pclNom == nullptr) {
    // Without a name: the machine's standard property the request numbers.
    constexpr int kFAMILLE_MACHINE = 2;
    // The table is indexed by family, so it needs at least three entries before entry 2 can be
    // read. With {-1, 5, 12} and a count of 3, n is 12; with a count of 2, n is -1 and the error
    // below is set. An entry of -1 also means no such property.
    const int n = stPropriete.pnTabPropriete != nullptr && stPropriete.nNbPropriete > kFAMILLE_MACHINE
                      ? stPropriete.pnTabPropriete[kFAMILLE_MACHINE]
                      : -1;
    if (n != -1) return new CObjetProprieteStandard(this, n);
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
    return nullptr;
  }
  CGeneriqueObjet* pcl = __pclCreeProprieteOuAccesseur(*stPropriete.pclNom, pclVM, pclErreur);
  // The generic error is added only when none is present, so a more precise one left by the
  // accessor's initialisation is not overwritten.
  if (pcl == nullptr && pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_NOMMEE, stPropriete.pszGetNom());
  }
  return pcl;
}

// ---- By indices ------------------------------------------------------------------------

CGeneriqueObjet* CObjetDINO::vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  // The implicit accessor for the number of indices, through the object's
  // own element access; the variant class and the errors in piGetSubElem.
  CClasseDINOExec* pclClasse = vpclGetClasseDINO();
  const STElementDINO* pclAccesseur = nullptr;
  // A variant, or a count other than 1 or 2, leaves pclAccesseur null. piGetSubElem then forwards
  // to the variant or sets the error for the index count.
  if (pclClasse != nullptr && !bVariant(pclClasse)) {
    if (clIndices.nGetNb() == 1) pclAccesseur = pclClasse->pclGetAccesseurUneDimensionImplicite(true);
    if (clIndices.nGetNb() == 2) pclAccesseur = pclClasse->pclGetAccesseurDeuxDimensionsImplicite();
  }
  CGeneriqueObjet* pcl = pclAccesseur != nullptr ? vpclGetSousElementAccesseur(*pclAccesseur, clIndices, pclVM, pclErreur)
                                                 : piGetSubElem(clIndices, nullptr, pclVM, pclErreur);
  // piGetSubElem can return null without an error, for instance when a collection has no such
  // element, so one is supplied here if the level is still none.
  if (pcl == nullptr && pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
  }
  return pcl;
}

CGeneriqueObjet* CObjetDINO::vpclGetSousElementAccesseur(const STElementDINO& clAccesseur, CIndiceSubElem& clIndices,
                                                         CVM* pclVM, CXError* pclErreur) {
  return piGetSubElem(clIndices, &clAccesseur, pclVM, pclErreur);
}

CGeneriqueObjet* CObjetDINO::piGetSubElem(CIndiceSubElem& clIndices, const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                          CXError* pclErreur) {
  // A given accessor is used as it is; a null one means the class's implicit accessor for the
  // number of indices. bTraite records that the accessor's kind accepts that number, which
  // separates "element not found" from "dimension not allowed" at the end.
  if (vpclGetClasseDINO() == nullptr) return nullptr;
  CSectionObjet clSection(this);
  // 1. The variant member class answers through its variant.
  if (pclAccesseur == nullptr && bVariant(vpclGetClasseDINO()) && m_pObjetC != nullptr) {
    return static_cast<CObjetAny*>(m_pObjetC)->piGetSousElementIndice(clIndices, pclVM, pclErreur);
  }
  // 2. No index.
  const int nIndices = clIndices.nGetNb();
  // Checked after the variant, so an access without an index on a filled variant is left to the
  // variant itself.
  if (nIndices == 0) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ACCES_SANS_INDICE,
                              pclAccesseur != nullptr ? pclAccesseur->sNom.c_str() : L"");
    }
    return nullptr;
  }
  IObjetBase* piElement = nullptr;
  bool bTraite = false;
  if (nIndices == 1) {
    const STElementDINO* pcl =
        pclAccesseur != nullptr ? pclAccesseur : vpclGetClasseDINO()->pclGetAccesseurUneDimensionImplicite(true);
    if (pcl != nullptr && bGenre(pcl->nGenre, {4, 16})) {
      bTraite = true;
      int n = 0;
      // The index is converted before the interface is requested, so a failed conversion can
      // return at once with nothing to release.
      if (!clIndices.bGetIndiceEntier(0, n, pclVM, pclErreur)) return nullptr;
      IObjetBase* pi = CVM::s_piGetInterfaceAccesseur(pclVM, this, pcl->nIndice, pclErreur);
      if (CXPtr_vRelease<IObjetCollection> clCollection(pi != nullptr ? pi->vpiGetIObjetCollection() : nullptr);
          clCollection) {
        CManipuleCollection clAdaptateur(pcl, clCollection.pGet());
        // With no collection view, piElement stays null while bTraite is true, so the result is a
        // plain null and not a dimension error.
        piElement = clAdaptateur.piGetSousElement(n, pclVM, pclErreur);
      }
      if (pi != nullptr) pi->vRelease();
    } else if (pcl != nullptr && bGenre(pcl->nGenre, {8, 17})) {
      bTraite = true;
      // An index known as an integer only goes as a 4-byte integer.
      CAny clCle;
      if (!clIndices.bGetIndiceAny(clCle, pclVM, pclErreur)) return nullptr;
      IObjetBase* pi = CVM::s_piGetInterfaceAccesseur(pclVM, this, pcl->nIndice, pclErreur);
      if (CXPtr_vRelease<IObjetCollectionCle> clVue(pi != nullptr ? pi->vpiGetIObjetCollectionCle() : nullptr); clVue) {
        CCtxInfo clCtx(pclVM);
        piElement = clVue->vpiGetElementCollectionCle(clCle, &clCtx, pclErreur);
        // pclObjetLangage gives back one reference, so one is taken here while the view is still
        // held.
        if (piElement != nullptr) piElement->vAddRef();
      }
      if (pi != nullptr) pi->vRelease();
    } else if (pcl != nullptr && bGenre(pcl->nGenre, {13, 20, 14, 21})) {
      // A dictionary is not searched here: the result is an element object joining the dictionary
      // and the key. Each path of this branch returns, so bTraite is not needed.
      IObjetBase* pi = CVM::s_piGetInterfaceAccesseur(pclVM, this, pcl->nIndice, pclErreur);
      CObjetElementDictionnaireL* pclElement = nullptr;
      if (CXPtr_vRelease<IObjetDictionnaire> clVue(pi != nullptr ? pi->vpiGetIObjetDictionnaire() : nullptr); clVue) {
        // The element takes its own reference on the dictionary.
        pclElement = bGenre(pcl->nGenre, {14, 21}) ? new CObjetElementDictionnaireLE(pcl, clVue.pGet())
                                                   : new CObjetElementDictionnaireL(pcl, clVue.pGet());
      }
      if (pi != nullptr) pi->vRelease();
      if (pclElement == nullptr) return nullptr;
      // The key is written straight into the new element. If the conversion fails, the element is
      // released, since it would otherwise be returned without a usable key.
      if (!clIndices.bGetIndiceAny(pclElement->clGetCle(), pclVM, pclErreur)) {
        pclElement->vRelease();
        return nullptr;
      }
      return pclElement;
    }
  } else if (nIndices == 2) {
    const STElementDINO* pcl = pclAccesseur != nullptr ? pclAccesseur : vpclGetClasseDINO()->pclGetAccesseurDeuxDimensionsImplicite();
    if (pcl != nullptr && bGenre(pcl->nGenre, {5, 18})) {
      bTraite = true;
      const int* pn = nullptr;
      // Anything but INDICES_EGAL stops the access before pn is read. On success pn[0] and pn[1]
      // are the two indices, passed on in that order.
      if (clIndices.eGetTabIndiceEntier(2, pn, pclVM, pclErreur) != CIndiceSubElem::INDICES_EGAL) return nullptr;
      IObjetBase* pi = CVM::s_piGetInterfaceAccesseur(pclVM, this, pcl->nIndice, pclErreur);
      if (CXPtr_vRelease<IObjetTableau> clVue(pi != nullptr ? pi->vpiGetIObjetTableau() : nullptr); clVue) {
        piElement = CManipuleTableau::s_piGetSousElement(clVue.pGet(), pn[0], pn[1], pclVM, pclErreur);
      }
      if (pi != nullptr) pi->vRelease();
    } else if (pcl != nullptr && bGenre(pcl->nGenre, {9, 19})) {
      bTraite = true;
      CAny clLigne;
      CAny clColonne;
      const int* pn = nullptr;
      // Without levels the indices exist only as integers, so they are wrapped: indices 3 and 5
      // give a row key of 3 and a column key of 5. With levels each key keeps the type its level
      // holds, and a failure on the first skips the second.
      if (clIndices.pclGetNiveaux() == nullptr) {
        if (clIndices.eGetTabIndiceEntier(2, pn, pclVM, pclErreur) != CIndiceSubElem::INDICES_EGAL) return nullptr;
        EntierAny(clLigne, pn[0]);
        EntierAny(clColonne, pn[1]);
      } else if (!clIndices.pclGetNiveaux()[0].bGetObjetOuValeurAny(clLigne, 0, pclVM, pclErreur) ||
                 !clIndices.pclGetNiveaux()[1].bGetObjetOuValeurAny(clColonne, 0, pclVM, pclErreur)) {
        return nullptr;
      }
      IObjetBase* pi = CVM::s_piGetInterfaceAccesseur(pclVM, this, pcl->nIndice, pclErreur);
      if (CXPtr_vRelease<IObjetTableauCle> clVue(pi != nullptr ? pi->vpiGetIObjetTableauCle() : nullptr); clVue) {
        CCtxInfo clCtx(pclVM);
        piElement = CManipuleTableauCle::s_piGetSousElement(clVue.pGet(), clLigne, clColonne, &clCtx, pclErreur);
      }
      if (pi != nullptr) pi->vRelease();
    }
  }
  if (!bTraite) {
    // 5. Any other case: the dimension is not allowed on this class.
    if (pclVM != nullptr) {
      // The type carries the class as its structure, so the error can describe the object indexed.
      // This case covers three indices, a class with no implicit accessor for the count, or a
      // given accessor whose kind wants another count, such as kind 5 with one index.
      CTypeCommun clType(111);
      clType.SetTypeStructure(vpclGetClasseDINO());
      pclVM->DimensionInterditeVariable(pclErreur, L"", &clType);
    } else if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
    }
    return nullptr;
  }
  // The conversion runs before clSection is destroyed, so it is still inside the object's section.
  return pclObjetLangage(piElement);
}

}  // namespace vj
