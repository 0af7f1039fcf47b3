/*
 * Connects properties of a target object to those of source objects and copies values between them
 * in either direction. A text description is parsed into entries, and each entry becomes two
 * property paths wrapped in a pair of links that point at each other. The transfer and value
 * variants turn their arguments into value objects and indexes, then call shared routines that
 * establish the links on first use and move data through a temporary stack level. __Vide drops the
 * links, the value link and the established flag together but keeps the description, so the links
 * can be rebuilt from it.
 */
#include "vm/objects/CLiaisonCible.h"

#include <string>
#include <vector>

#include "include/IObjetAPCodeETA.h"
#include "include/IObjetAPCodeOBJ.h"
#include "include/IObjetBase.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAccesEtat.h"
#include "vm/objects/CAccesFenetre.h"
#include "vm/objects/CGeneriqueAccesPropriete.h"
#include "vm/objects/CLiaisonSource.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// A value object held for the length of a call (one reference).
class CObjetTenu {
 public:
  // Adopts a reference the caller already has and adds none. Null is accepted and makes the
  // destructor do nothing, so a failed or absent conversion can be held like any other.
  explicit CObjetTenu(CGeneriqueObjet* pcl = nullptr) noexcept : m_pcl(pcl) {}
  // Not copyable: two holders of one pointer would each release the single reference.
  CObjetTenu(const CObjetTenu&) = delete;
  CObjetTenu& operator=(const CObjetTenu&) = delete;
  ~CObjetTenu() {
    if (m_pcl != nullptr) m_pcl->vRelease();
  }
  CGeneriqueObjet* pcl() const noexcept { return m_pcl; }

 private:
  CGeneriqueObjet* m_pcl;
};

// The value object behind a component object, a window control or a report.
CGeneriqueObjet* pclObjetDe(IObjetBase* pi) { return CVM::s_pclGetCGeneriqueObjetPourIObjetBase(pi); }
CGeneriqueObjet* pclObjetDe(IObjetAPCodeOBJ* pi) {
  // A null control gives a null value object, which the transfer routines receive as "no object
  // given" for that side.
  if (pi == nullptr) return nullptr;
  pi->vAddRef();  // the access object takes this reference; the caller keeps its own
  return CAccesCommunFenetre::s_pclCreeObjetFenetreSansAddRef(pi);
}
CGeneriqueObjet* pclObjetDe(IObjetAPCodeETA* pi) {
  if (pi == nullptr) return nullptr;
  pi->vAddRef();
  return CAccesCommunEtat::s_pclCreeObjetEtatSansAddRef(pi);
}

// Accepts null and answers false, so callers can pass the result of pclGetContrePartie without
// testing it first.
bool bLisible(const CProprieteLiaison* pcl) {
  return pcl != nullptr && (pcl->nGetCapacite() & CGeneriqueAccesPropriete::kCAPACITE_LECTURE) != 0;
}
bool bEcrivable(const CProprieteLiaison* pcl) {
  return pcl != nullptr && (pcl->nGetCapacite() & CGeneriqueAccesPropriete::kCAPACITE_ECRITURE) != 0;
}

// The property path of one side of an entry from a value object: the first
// element's step, then the others up to the terminator. Null with the error
// filled when a step cannot be made.
CGeneriqueAccesPropriete* pclConstruitChaine(CGeneriqueObjet* pclObjet,
                                             const CDescriptionProprieteLiaison::STChemin& stChemin, CVM* pclVM,
                                             CXError* pclErreur) {
  const int nNb = stChemin.nGetNbElement();
  // A path without elements still makes one step, with an empty name and OP_PROPRIETE.
  const wchar_t* pszPremier = nNb > 0 ? stChemin.tabNom[0].c_str() : L"";
  const auto eOperateur = static_cast<EOperateurPropriete>(
      nNb > 0 ? stChemin.tabOperateur[0] : CDescriptionProprieteLiaison::OP_PROPRIETE);
  CGeneriqueAccesPropriete* pcl =
      pclObjet->vpclConstruitPropriete(CNomStandardPile(pszPremier), eOperateur, pclVM, pclErreur);
  if (pcl == nullptr) return nullptr;
  pcl->SetNom(pszPremier);
  std::vector<const wchar_t*> tabNom;
  std::vector<EOperateurPropriete> tabOperateur;
  // Starts at 1 because the first element was consumed above; an empty name ends the path early.
  // For elements a, b, c the arrays become {b, c, null}; for a, "", c only the terminator remains.
  // The name pointers are borrowed from stChemin, which must stay unchanged until the chain is
  // established.
  for (int i = 1; i < nNb && !stChemin.tabNom[static_cast<std::size_t>(i)].empty(); ++i) {
    tabNom.push_back(stChemin.tabNom[static_cast<std::size_t>(i)].c_str());
    tabOperateur.push_back(static_cast<EOperateurPropriete>(stChemin.tabOperateur[static_cast<std::size_t>(i)]));
  }
  // Both arrays get a closing entry so that they keep the same length, even for a path of one
  // element.
  tabNom.push_back(nullptr);
  tabOperateur.push_back(EOperateurPropriete::AUTRE);
  if (!pcl->bEtablitLiaisonChaine(tabNom.data(), tabOperateur.data(), pclVM, pclErreur)) {
    // The first step already exists when the rest of the path fails, so its reference is given
    // back here; the caller receives only null and could not do it.
    pcl->Release();
    return nullptr;
  }
  return pcl;
}

}  // namespace

// Null is returned when the target, its component object or the value object behind it is missing;
// in those cases no binding is created.
ILiaisonCible* CLiaisonCible::s_piCreeLiaisonCible(IObjetCible* piCible) {
  if (piCible == nullptr) return nullptr;
  IObjetBase* piObjet = piCible->vpiGetObjetBase();
  if (piObjet == nullptr) return nullptr;
  CObjetTenu clObjet(pclObjetDe(piObjet));
  // The component object is needed only to reach the value object, so its reference is given back
  // before the result is tested, which covers the failure path too.
  piObjet->vRelease();
  if (clObjet.pcl() == nullptr) return nullptr;
  return new CLiaisonCible(piCible, clObjet.pcl());
}

CLiaisonCible::CLiaisonCible(IObjetCible* piCible, CGeneriqueObjet* pclObjet) : m_piCible(piCible) {
  // The binding keeps the target alive for its own lifetime; the destructor gives this reference
  // back under the same null test.
  if (m_piCible != nullptr) m_piCible->vAddRef();
  SetObjetLiaison(pclObjet);
}

CLiaisonCible::~CLiaisonCible() {
  if (m_piCible != nullptr) m_piCible->vRelease();
}

// The machine is that of the bound target object, read again at each call and not stored. Null
// when no object is bound, in which case establishing fails.
CVM* CLiaisonCible::__pclGetVM() const {
  CGeneriqueObjet* pcl = pclGetObjetLiaison();
  return pcl != nullptr ? pcl->vpclGetVM() : nullptr;
}

void CLiaisonCible::_vLienRetire(CProprieteLiaison* pcl) {
  // Only the loss of the value link matters here. Clearing the flag makes the next transfer or
  // value access establish the whole binding again from the description; the removal of another
  // link leaves the state as it is.
  if (pcl != m_pclLienValeur) return;
  m_pclLienValeur = nullptr;
  m_bEtablie = 0;
}

void CLiaisonCible::__Vide() {
  // Pointer and flag are reset before the links are removed, so m_pclLienValeur never names a link
  // that is going away.
  m_pclLienValeur = nullptr;
  m_bEtablie = 0;
  _SupprimeLiaison();
}

void CLiaisonCible::vSupprimeLiaison() { __Vide(); }

// ---- Describing and establishing -------------------------------------------------------

bool CLiaisonCible::__bDecritEtEtablit(CGeneriqueObjet* pclSource, const wchar_t* pszRacine,
                                       const wchar_t* pszDescription, signed char& bEtat, CXError* pclErreur) {
  bEtat = 0;
  // A null or empty description is not an error: parsing is skipped and the description already
  // held is established again, possibly from another source.
  if (pszDescription != nullptr && pszDescription[0] != L'\0' &&
      !m_clDescription.bDeserialise(pszRacine, pszDescription)) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DESCRIPTION_LIAISON, pszDescription,
                              pszRacine != nullptr ? pszRacine : L"");
    }
    __Vide();
    return false;
  }
  // On failure some entries may already have produced links, so everything is emptied and no
  // half-made binding remains.
  if (__bEtablitLiaison(pclSource, bEtat, pclErreur)) return true;
  __Vide();
  return false;
}

bool CLiaisonCible::vbSetLiaisonSource(const wchar_t* pszSource, signed char& bEtat, CXError* pclErreur) {
  // With no source object given, each entry looks up its own source element through the machine.
  return __bDecritEtEtablit(nullptr, L"", pszSource, bEtat, pclErreur);
}

bool CLiaisonCible::vbSetLiaisonRubrique(IObjetBase* piObjet, const wchar_t* pszRacine, const wchar_t* pszDescription,
                                         signed char& bEtat, CXError* pclErreur) {
  bEtat = 0;
  CObjetTenu clSource(pclObjetDe(piObjet));
  // Without a source value object the previous links are dropped as well, so a failed call does
  // not leave the old binding active.
  if (clSource.pcl() == nullptr) {
    __Vide();
    return false;
  }
  // clSource keeps the source object alive until the paths have been built from it.
  return __bDecritEtEtablit(clSource.pcl(), pszRacine, pszDescription, bEtat, pclErreur);
}

bool CLiaisonCible::__bEtablitLiaison(CGeneriqueObjet* pclSource, signed char& bEtat, CXError* pclErreur) {
  bEtat = 0;
  // Old links go first, so establishing twice does not add a second set beside the first.
  __Vide();
  CVM* pclVM = __pclGetVM();
  if (pclVM == nullptr) return false;
  // Stops at the first entry that fails; the callers then empty the links made so far. A
  // description without entries succeeds with no link: transfers then do nothing and return true,
  // while value reads and writes return false because there is no value link.
  for (int i = 0; i < m_clDescription.nGetNbPropriete(); ++i) {
    if (!__bEtablitEntree(m_clDescription[i], pclSource, pclVM, bEtat, pclErreur)) return false;
  }
  // Set only once all entries have succeeded, since __bEtablitSiBesoin skips establishing as soon
  // as it sees this flag.
  m_bEtablie = 1;
  // A value binding has exactly one link.
  if (nGetNbLien() >= 2) bEtat = 0;
  return true;
}

bool CLiaisonCible::__bEtablitEntree(CDescriptionProprieteLiaison& clEntree, CGeneriqueObjet* pclSource, CVM* pclVM,
                                     signed char& bEtat, CXError* pclErreur) {
  // The source value, and the binding source that will own the source link.
  CLiaisonSource* pclLiaisonSource = nullptr;
  // An explicit source object is used for all entries. Otherwise the element named by the entry is
  // searched, and its binding source will own the source link.
  if (pclSource == nullptr) {
    CObjetTenu clElement(pclVM->pclChercheElementFiltre(&clEntree, 1));
    if (clElement.pcl() == nullptr) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOURCE_LIAISON, clEntree.sGetNomObjet().c_str());
      }
      return false;
    }
    pclLiaisonSource = clElement.pcl()->vpclGetLiaisonSource(pclVM, pclErreur);
    if (pclLiaisonSource == nullptr) return false;
    pclLiaisonSource->SetObjetLiaison(clElement.pcl());
    // The source is read back from the binding source because clElement gives up its reference at
    // the end of this block, while pclSource is used below.
    pclSource = pclLiaisonSource->pclGetObjetLiaison();
    if (pclSource == nullptr) return false;
  }

  CGeneriqueAccesPropriete* pclCheminCible =
      pclConstruitChaine(pclGetObjetLiaison(), clEntree.stGetCible(), pclVM, pclErreur);
  if (pclCheminCible == nullptr) return false;
  CGeneriqueAccesPropriete* pclCheminSource = pclConstruitChaine(pclSource, clEntree.stGetSource(), pclVM, pclErreur);
  if (pclCheminSource == nullptr) {
    // The target path was built first and has no link yet to hold it, so it must be released by
    // hand here.
    pclCheminCible->Release();
    return false;
  }
  auto* pclLienCible = new CProprieteLiaison(pclCheminCible);
  auto* pclLienSource = new CProprieteLiaison(pclCheminSource);
  pclCheminCible->Release();  // the links hold theirs
  pclCheminSource->Release();
  // If several entries offer the value capacity, the last one becomes the value link. bEtat is
  // provisional here: with two entries it may be set to 1, then return to 0 once both links are
  // counted.
  if ((pclLienCible->nGetCapacite() & CGeneriqueAccesPropriete::kCAPACITE_VALEUR) != 0) {
    m_pclLienValeur = pclLienCible;
    bEtat = 1;
  }
  // The two links refer to each other, which lets a transfer start from the target link and find
  // the other side in either direction.
  pclLienCible->SetContrePartie(pclLienSource);
  pclLienSource->SetContrePartie(pclLienCible);
  pclLienCible->SetElement(this);
  AjouteLien(pclLienCible);
  if (pclLiaisonSource != nullptr) {
    pclLienSource->SetElement(pclLiaisonSource);
    pclLiaisonSource->AjouteLien(pclLienSource);
  }
  // Without a binding source the source link has no owner: it lives and
  // dies with its target link.
  return true;
}

bool CLiaisonCible::__bEtablitSiBesoin(CGeneriqueObjet* pclSource, CXError* pclErreur) {
  // Once the binding is established, pclSource is not looked at here; it then serves only as the
  // object passed to the links during the access.
  if (m_bEtablie != 0) return true;
  signed char bEtat = 0;
  if (__bEtablitLiaison(pclSource, bEtat, pclErreur)) return true;
  // The flag stays 0 after a failure, so the next access tries again from the start.
  __Vide();
  return false;
}

// ---- Transfers -------------------------------------------------------------------------

bool CLiaisonCible::__bTransfert(bool bVersCible, CGeneriqueObjet* pclSource, int nIndiceSource,
                                 CGeneriqueObjet* pclCible, int nIndiceCible, int nOption, CXError* pclErreur) {
  if (!__bEtablitSiBesoin(pclSource, pclErreur)) return false;
  CVM* pclVM = __pclGetVM();
  // Links are handled in order and the first failure ends the loop. Values already written by
  // earlier links stay written; nothing is rolled back.
  for (int i = 0; i < nGetNbLien(); ++i) {
    CProprieteLiaison* pclLien = pclGetLien(i);
    CProprieteLiaison* pclAutre = pclLien->pclGetContrePartie();
    if (pclAutre == nullptr) continue;
    // Direction only swaps the roles of the pair: toward the target, the source link is read and
    // the target link written; toward the source, the reverse.
    CProprieteLiaison* pclLecture = bVersCible ? pclAutre : pclLien;
    CProprieteLiaison* pclEcriture = bVersCible ? pclLien : pclAutre;
    // A pair that cannot go in this direction is skipped without error. A read-only source
    // property, for example, is copied to the target but ignored on the way back, and the call can
    // still return true.
    if (!bLisible(pclLecture) || !bEcrivable(pclEcriture)) continue;
    // Object and index must be swapped together with the links. With nIndiceSource 3 and
    // nIndiceCible -1, a transfer toward the target reads at 3 and writes at -1; toward the source
    // it reads at -1 and writes at 3.
    CGeneriqueObjet* pclObjetLecture = bVersCible ? pclSource : pclCible;
    CGeneriqueObjet* pclObjetEcriture = bVersCible ? pclCible : pclSource;
    const int nIndiceLecture = bVersCible ? nIndiceSource : nIndiceCible;
    const int nIndiceEcriture = bVersCible ? nIndiceCible : nIndiceSource;
    CSLevel clNiveau;
    bool b = pclLecture->bEmpile(pclObjetLecture, nIndiceLecture, &clNiveau, pclVM, pclErreur);
    // Only values going to the target are prepared, and only without kOPTION_GARDE_REFERENCE;
    // otherwise the level is written as bEmpile left it. A result of 0 from ePrepareValeur counts
    // as failure.
    if (b && bVersCible && (nOption & kOPTION_GARDE_REFERENCE) == 0) {
      b = clNiveau.ePrepareValeur(0, pclVM, pclErreur) != 0;
    }
    if (b) b = pclEcriture->bAffecte(pclObjetEcriture, nIndiceEcriture, &clNiveau, pclVM, pclErreur);
    // Runs on success and failure alike, before the early return, so the level is emptied whatever
    // step stopped the copy.
    clNiveau.PurgeEtVide(pclVM);
    if (!b) return false;
  }
  return true;
}

bool CLiaisonCible::__bSourceVersCible(CGeneriqueObjet* pclSource, int nIndiceSource, CGeneriqueObjet* pclCible,
                                       int nIndiceCible, int nOption, CXError* pclErreur) {
  return __bTransfert(true, pclSource, nIndiceSource, pclCible, nIndiceCible, nOption, pclErreur);
}
bool CLiaisonCible::__bCibleVersSource(CGeneriqueObjet* pclSource, int nIndiceSource, CGeneriqueObjet* pclCible,
                                       int nIndiceCible, int nOption, CXError* pclErreur) {
  return __bTransfert(false, pclSource, nIndiceSource, pclCible, nIndiceCible, nOption, pclErreur);
}

bool CLiaisonCible::vbSourceVersCible(CXError* pclErreur, int nOption) {
  // Null objects and index -1 stand for "none given" on both sides.
  return __bSourceVersCible(nullptr, -1, nullptr, -1, nOption, pclErreur);
}
bool CLiaisonCible::vbCibleVersSource(CXError* pclErreur, int nOption) {
  return __bCibleVersSource(nullptr, -1, nullptr, -1, nOption, pclErreur);
}

bool CLiaisonCible::vbSourceVersCibleObjet(IObjetBase* piSource, IObjetBase* piCible, CXError* pclErreur,
                                           int nOption) {
  // Both holders live until the return, so the objects stay referenced for the whole transfer. If
  // the links are not established yet, clSource is also the object from which the source paths are
  // built.
  CObjetTenu clSource(pclObjetDe(piSource)), clCible(pclObjetDe(piCible));
  return __bSourceVersCible(clSource.pcl(), -1, clCible.pcl(), -1, nOption, pclErreur);
}
bool CLiaisonCible::vbSourceVersCibleObjetOBJ(IObjetBase* piSource, IObjetAPCodeOBJ* piCible, CXError* pclErreur,
                                              int nOption) {
  CObjetTenu clSource(pclObjetDe(piSource)), clCible(pclObjetDe(piCible));
  return __bSourceVersCible(clSource.pcl(), -1, clCible.pcl(), -1, nOption, pclErreur);
}
bool CLiaisonCible::vbSourceVersCibleObjetETAT(IObjetBase* piSource, IObjetAPCodeETA* piCible, CXError* pclErreur,
                                               int nOption) {
  CObjetTenu clSource(pclObjetDe(piSource)), clCible(pclObjetDe(piCible));
  return __bSourceVersCible(clSource.pcl(), -1, clCible.pcl(), -1, nOption, pclErreur);
}
bool CLiaisonCible::vbCibleVersSourceObjet(IObjetBase* piSource, IObjetBase* piCible, CXError* pclErreur,
                                           int nOption) {
  CObjetTenu clSource(pclObjetDe(piSource)), clCible(pclObjetDe(piCible));
  return __bCibleVersSource(clSource.pcl(), -1, clCible.pcl(), -1, nOption, pclErreur);
}
bool CLiaisonCible::vbCibleVersSourceObjetOBJ(IObjetBase* piSource, IObjetAPCodeOBJ* piCible, CXError* pclErreur,
                                              int nOption) {
  CObjetTenu clSource(pclObjetDe(piSource)), clCible(pclObjetDe(piCible));
  return __bCibleVersSource(clSource.pcl(), -1, clCible.pcl(), -1, nOption, pclErreur);
}
bool CLiaisonCible::vbCibleVersSourceObjetETAT(IObjetBase* piSource, IObjetAPCodeETA* piCible, CXError* pclErreur,
                                               int nOption) {
  CObjetTenu clSource(pclObjetDe(piSource)), clCible(pclObjetDe(piCible));
  return __bCibleVersSource(clSource.pcl(), -1, clCible.pcl(), -1, nOption, pclErreur);
}

bool CLiaisonCible::vbSourceVersCibleIndice(int nIndice, CXError* pclErreur, int nOption) {
  // The index belongs to the source side; the target side gets -1.
  return __bSourceVersCible(nullptr, nIndice, nullptr, -1, nOption, pclErreur);
}
bool CLiaisonCible::vbSourceVersCibleIndiceOBJ(int nIndice, IObjetAPCodeOBJ* piCible, CXError* pclErreur,
                                               int nOption) {
  CObjetTenu clCible(pclObjetDe(piCible));
  return __bSourceVersCible(nullptr, nIndice, clCible.pcl(), -1, nOption, pclErreur);
}
bool CLiaisonCible::vbSourceVersCibleIndiceETAT(int nIndice, IObjetAPCodeETA* piCible, CXError* pclErreur,
                                                int nOption) {
  CObjetTenu clCible(pclObjetDe(piCible));
  return __bSourceVersCible(nullptr, nIndice, clCible.pcl(), -1, nOption, pclErreur);
}
bool CLiaisonCible::vbCibleVersSourceIndice(int nIndice, CXError* pclErreur, int nOption) {
  // The index still designates the source, which is the written side here: index 3 means that the
  // target is read at -1 and the source written at 3.
  return __bCibleVersSource(nullptr, nIndice, nullptr, -1, nOption, pclErreur);
}
bool CLiaisonCible::vbCibleVersSourceIndiceOBJ(int nIndice, IObjetAPCodeOBJ* piCible, CXError* pclErreur,
                                               int nOption) {
  CObjetTenu clCible(pclObjetDe(piCible));
  return __bCibleVersSource(nullptr, nIndice, clCible.pcl(), -1, nOption, pclErreur);
}
bool CLiaisonCible::vbCibleVersSourceIndiceETAT(int nIndice, IObjetAPCodeETA* piCible, CXError* pclErreur,
                                                int nOption) {
  CObjetTenu clCible(pclObjetDe(piCible));
  return __bCibleVersSource(nullptr, nIndice, clCible.pcl(), -1, nOption, pclErreur);
}

// ---- The value link --------------------------------------------------------------------

bool CLiaisonCible::__bGetValeurSource(CGeneriqueObjet* pclSource, int nIndice, CAny* pclValeur, int nOption,
                                       CXError* pclErreur) {
  // Establishing comes first because it is what sets m_pclLienValeur; testing the pointer earlier
  // would refuse a binding not yet established.
  if (!__bEtablitSiBesoin(pclSource, pclErreur) || m_pclLienValeur == nullptr || pclValeur == nullptr) return false;
  // A value link without read capacity gives true and leaves *pclValeur untouched, so success
  // alone does not prove that a value was read.
  if (!bLisible(m_pclLienValeur)) return true;
  CProprieteLiaison* pclAutre = m_pclLienValeur->pclGetContrePartie();
  if (pclAutre == nullptr) return false;
  CVM* pclVM = __pclGetVM();
  CSLevel clNiveau;
  bool b = pclAutre->bEmpile(pclSource, nIndice, &clNiveau, pclVM, pclErreur);
  if (b && (nOption & kOPTION_GARDE_REFERENCE) == 0) b = clNiveau.ePrepareValeur(0, pclVM, pclErreur) != 0;
  // Extraction must come before the purge below, which empties the level holding the value.
  if (b) b = clNiveau.bGetObjetOuValeurAny(*pclValeur, 0, pclVM, pclErreur);
  clNiveau.PurgeEtVide(pclVM);
  return b;
}

// Writes the given value through the source side of the value link. The option is accepted for
// symmetry with the read but has no effect.
bool CLiaisonCible::__bSetValeurSource(CGeneriqueObjet* pclSource, int nIndice, const CAny* pclValeur, int,
                                       CXError* pclErreur) {
  if (!__bEtablitSiBesoin(pclSource, pclErreur) || m_pclLienValeur == nullptr || pclValeur == nullptr) return false;
  // As for the read, a missing capacity on the value link is a success without effect: the source
  // is not written.
  if (!bEcrivable(m_pclLienValeur)) return true;
  CProprieteLiaison* pclAutre = m_pclLienValeur->pclGetContrePartie();
  if (pclAutre == nullptr) return false;
  CVM* pclVM = __pclGetVM();
  CSLevel clNiveau;
  // The value is first converted onto a stack level because bAffecte takes its input from there;
  // if the conversion fails, the source is not touched.
  bool b = clNiveau.bConvertTypeANY(pclValeur, pclErreur);
  if (b) b = pclAutre->bAffecte(pclSource, nIndice, &clNiveau, pclVM, pclErreur);
  clNiveau.PurgeEtVide(pclVM);
  return b;
}

bool CLiaisonCible::vbGetValeurSource(CAny* pclValeur, CXError* pclErreur, int nOption) {
  return __bGetValeurSource(nullptr, -1, pclValeur, nOption, pclErreur);
}
bool CLiaisonCible::vbGetValeurSourceIndice(int nIndice, CAny* pclValeur, CXError* pclErreur, int nOption) {
  return __bGetValeurSource(nullptr, nIndice, pclValeur, nOption, pclErreur);
}
bool CLiaisonCible::vbGetValeurSourceObjet(IObjetBase* piSource, CAny* pclValeur, CXError* pclErreur, int nOption) {
  CObjetTenu clSource(pclObjetDe(piSource));
  return __bGetValeurSource(clSource.pcl(), -1, pclValeur, nOption, pclErreur);
}
bool CLiaisonCible::vbSetValeurSource(const CAny* pclValeur, CXError* pclErreur, int nOption) {
  return __bSetValeurSource(nullptr, -1, pclValeur, nOption, pclErreur);
}
bool CLiaisonCible::vbSetValeurSourceIndice(int nIndice, const CAny* pclValeur, CXError* pclErreur, int nOption) {
  return __bSetValeurSource(nullptr, nIndice, pclValeur, nOption, pclErreur);
}
bool CLiaisonCible::vbSetValeurSourceObjet(IObjetBase* piSource, const CAny* pclValeur, CXError* pclErreur,
                                           int nOption) {
  CObjetTenu clSource(pclObjetDe(piSource));
  return __bSetValeurSource(clSource.pcl(), -1, pclValeur, nOption, pclErreur);
}

// ---- The rest --------------------------------------------------------------------------

CXYString<wchar_t> CLiaisonCible::vcsRenommeLiaisonSource(const wchar_t* pszSource, const wchar_t* pszAncien,
                                                          const wchar_t* pszNouveau) {
  // Works only on the texts passed in; the description and links of this binding do not change.
  return CXYString<wchar_t>(CDescriptionLiaison::s_RenommeLiaisonSource(pszSource, pszAncien, pszNouveau).c_str());
}

// True as soon as one source-side link can be read. It looks only at existing links and does not
// establish the binding, so it answers false before the first establishment or after the links are
// dropped.
bool CLiaisonCible::vbLectureSource() {
  for (int i = 0; i < nGetNbLien(); ++i) {
    if (bLisible(pclGetLien(i)->pclGetContrePartie())) return true;
  }
  return false;
}

// Same search for write capacity, with the same limit to links already made.
bool CLiaisonCible::vbEcritureSource() {
  for (int i = 0; i < nGetNbLien(); ++i) {
    if (bEcrivable(pclGetLien(i)->pclGetContrePartie())) return true;
  }
  return false;
}

}  // namespace vj
