// The XML format's component objects: a reference (normal form) or the
// object inline (direct form), the object's own text when it writes itself,
// the class level element of the instance section, its properties and its
// collection accessors; and the same read back.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "include/CCtxInfo.h"
#include "include/IObjetBase.h"
#include "include/INoeudXML.h"
#include "include/IObjetComposante.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "util/strings/CXYStringConversion.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CManipObjetEnumerateurSimple.h"
#include "vm/components/CManipuleCollection.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/serialise/CSerialiseXML.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CMemoireKL.h"

namespace vj {

namespace {

// Accessors written: collections, keyed collections and the two-dimension
// kinds.
bool bAccesseurEcrit(int nGenre) {
  switch (nGenre) {
    case 4: case 8: case 13: case 14: case 16: case 17: case 20: case 21: return true;
    default: return false;
  }
}

// Accessors read back: collections and keyed collections.
bool bAccesseurCollection(int nGenre) { return nGenre == 4 || nGenre == 8 || nGenre == 16 || nGenre == 17; }

// Held references released on every exit.
struct STNoeudDINO {
  INoeudXML* pi;
  explicit STNoeudDINO(INoeudXML* p) : pi(p) {}
  ~STNoeudDINO() {
    if (pi != nullptr) pi->vRelease();
  }
  // A copy would release the same reference a second time when it is destroyed, so the holder can
  // be neither copied nor assigned.
  STNoeudDINO(const STNoeudDINO&) = delete;
  STNoeudDINO& operator=(const STNoeudDINO&) = delete;
};

constexpr unsigned int kOPTION_PARCOURS = 0x20;
// A property's array: the getter gives the array to fill.
constexpr u16 kTYPE_TABLEAU_PROPRIETE = 112;
// The walk modes are bits. vbAvantSerialiseMembreDINO tests this one first, so when it is set the
// id bit has no effect on the tag.
constexpr int kMODE_SANS_NIVEAU = 0x2;  // the component walk writes no class level element
constexpr int kMODE_ID = 0x4;           // the class level element carries the record's id

}  // namespace

const char* CSerialiseXML::__pszNomClasseDINO(CClasseDINOExec* pclClasse) {
  // No class gives an empty string and not null, so the result can go straight to the tag writers
  // and to strcmp.
  return pclClasse != nullptr ? pclClasse->sGetNomXML(CClasseDINOExec::s_nLangueSerialisation()).c_str() : "";
}

int CSerialiseXML::veSerialiseSpecifique(CObjetDINO* pclObjet) {
  IObjetComposante* piComposante = pclObjet != nullptr ? pclObjet->vpiGetObjetComposante() : nullptr;
  // An object with no component interface counts as a failed write. Callers only need to test for
  // a result other than 0.
  if (piComposante == nullptr) return 2;
  return piComposante->vbSerialise(this, m_pclErreur) ? 0 : 2;
}

bool CSerialiseXML::vbAvantSerialiseMembreDINO(CClasseDINOExec* pclClasse, CSerialiseClasse*& pclSauve, int nMode) {
  // The base step runs before any text is added, so a refusal leaves no start tag behind. What it
  // stores in pclSauve goes back to vApresSerialiseClasseDINO at the end of the level.
  if (!CSerialise::vbAvantSerialiseMembreDINO(pclClasse, pclSauve, nMode)) return false;
  if ((nMode & kMODE_SANS_NIVEAU) == 0) {
    if ((nMode & kMODE_ID) != 0) {
      // With instance 7 current, the start tag carries id="id7", the target of each href="#id7"
      // written by __bSerialiseInstanceDINO.
      __BaliseDebutIDTab(__pszNomClasseDINO(pclClasse), m_nInstanceCourante, true);
    } else {
      __BaliseDebutTab(__pszNomClasseDINO(pclClasse), -1, true);
    }
    __FinLigne();
  }
  // The accessor writer looks its members up in the current class description, so this must
  // succeed before the members of the level are walked.
  return _bConstruitDescriptionClasseDINO(pclClasse);
}

void CSerialiseXML::vApresSerialiseClasseDINO(CClasseDINOExec* pclClasse, CSerialiseClasse* pclSauve, int nMode) {
  // nMode must be the value given to vbAvantSerialiseMembreDINO. A different level bit would write
  // an end tag with no start tag, or leave one open.
  if ((nMode & kMODE_SANS_NIVEAU) == 0) {
    __BaliseFinTab(__pszNomClasseDINO(pclClasse));
    __FinLigne();
  }
  CSerialise::vApresSerialiseClasseDINO(pclClasse, pclSauve, nMode);
}

bool CSerialiseXML::__vbSerialiseProprieteDINO(const CInfoProprieteDINO* pclPropriete, CSLevel& clNiveau) {
  const CTypeCommun& clType = clNiveau.clGetType();
  // The declared type decides, not the type of the value at hand. A property declared as an
  // integer needs no type attribute because the reader takes the type from the property, whereas a
  // dynamic one (31) can hold different types.
  const int nFlags = (pclPropriete->clType.wGetTypeMasque() & 0xFF) == 31 ? kFLAG_TYPE : 0;
  return __bSerialiseBalise(pclPropriete->_pszGetNomBaliseXML(), clNiveau.pbyGetValeur(), clType, 1, clType.nGetSize(),
                            nFlags);
}

bool CSerialiseXML::vbSerialiseAccesseurDINO(CClasseDINOExec* pclClasse, int nAccesseur, CObjetDINO* pclObjet) {
  CSerialiseClasse* pclDescription = pclGetClasseCourante();
  const auto* pst = pclDescription != nullptr ? pclDescription->m_clAccesseurs.pstGetReel(nAccesseur) : nullptr;
  const CInfoAccesseurDINO* pcl =
      pst != nullptr ? pst->pclReel : (pclClasse != nullptr ? pclClasse->pclGetAccesseurSerialise(nAccesseur) : nullptr);
  // An accessor found neither in the description nor in the class is skipped with success, so the
  // walk goes on. A missing object or a getter that gives nothing stops it.
  if (pcl == nullptr) return true;
  if (pclObjet == nullptr) return false;
  IObjetBase* piAccesseur = pclObjet->vpiGetAccesseurIndice(pcl->nIndice, m_pclVM, m_pclErreur);
  if (piAccesseur == nullptr) return false;
  bool b = true;
  // For another kind no text is written, not even an empty element, and the result stays true.
  if (bAccesseurEcrit(pcl->nGenre)) {
    const char* pszNom = pcl->_pszGetNomBaliseXML();
    CManipObjetEnumerateurSimple clEnumerateur(piAccesseur);
    CCtxInfo clCtx(m_pclVM);
    clCtx.m_nOptions = kOPTION_PARCOURS;
    // An accessor that cannot be enumerated is treated as one already at its end, which leads to
    // the "<name/>" form below.
    int e = clEnumerateur.bEnumerateur() ? clEnumerateur.veGetPremier(&clCtx, m_pclErreur)
                                         : CManipObjetEnumerateurSimple::kFIN;
    if (e != CManipObjetEnumerateurSimple::kELEMENT) {
      __BaliseVideTab(pszNom);
      __FinLigne();
    } else {
      __BaliseDebutTab(pszNom, -1, true);
      __FinLigne();
      // The first item was already reached by veGetPremier. After a failed item the enumerator
      // still steps once, then b ends the loop.
      for (; e == CManipObjetEnumerateurSimple::kELEMENT && b; e = clEnumerateur.veGetSuivant(&clCtx, m_pclErreur)) {
        IObjetBase* piElement = clEnumerateur.vpiGetCourant(&clCtx, m_pclErreur);
        b = __bSerialiseSousElement(piElement);
        // vpiGetCourant gives a reference for each pass. It is given back after the item's text is
        // written, whether or not the writing succeeded.
        if (piElement != nullptr) piElement->vRelease();
      }
      if (b) {
        __BaliseFinTab(pszNom);
        __FinLigne();
      }
    }
  }
  // The early returns above all come before an accessor is obtained, so this one release covers
  // success and failure alike.
  piAccesseur->vRelease();
  return b;
}

bool CSerialiseXML::__bSerialiseSousElement(IObjetBase* piElement) {
  IObjetComposante* piComposante = piElement != nullptr ? piElement->vpiGetIObjetComposante() : nullptr;
  if (piComposante == nullptr) {
    // An item without object still takes its place. Three items with the second one empty give
    // three child elements, and the reader adds one element per child.
    __BaliseVideTab("item");
    __FinLigne();
    return true;
  }
  CObjetDINO* pclObjet = CObjetDINO::s_pclGetKLObjetDINO(piComposante, 1);
  piComposante->vRelease();
  if (pclObjet == nullptr) return false;
  CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
  // Mode 0 makes the class level write its own plain start and end tags, so the item's element is
  // named after its class and has no id.
  const bool b = __bParcoursDINO(pclClasse, pclObjet, 0);
  pclObjet->vRelease();
  return b;
}

bool CSerialiseXML::__bParcoursDINO(CClasseDINOExec* pclClasse, CObjetDINO* pclObjet, int nMode) {
  if (pclClasse == nullptr) return false;
  // An object that reaches itself through its members or items has no end
  // when it is written inline.
  if (std::find(m_tabDirectEnCours.begin(), m_tabDirectEnCours.end(), static_cast<const void*>(pclObjet)) !=
      m_tabDirectEnCours.end()) {
    if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_INTERNE);
    return false;
  }
  // The nested walk makes other class descriptions current. Without the restore below, the owner's
  // remaining members would be looked up in the wrong description.
  CSerialiseClasse* pclCourante = pclGetClasseCourante();
  m_tabDirectEnCours.push_back(pclObjet);
  // The result is kept and not returned at once, so that the object leaves the list and the class
  // is restored after a failure too.
  const bool b = pclClasse->bFonctionSerialise(this, pclObjet, nMode);
  m_tabDirectEnCours.pop_back();
  SetClasseCourante(pclCourante);
  return b;
}

bool CSerialiseXML::__bSerialiseInstanceDINODirect(const char* pszNom, CClasseDINOExec* pclClasse, CObjetDINO* pclObjet,
                                                   int nFlags) {
  __BaliseDebutTab(pszNom, -1, true);
  __FinLigne();
  // The element named pszNom stands in for the class level element, hence the added bit. The value
  // flags travel in the same integer, and none of those declared uses the id bit 0x4.
  if (!__bParcoursDINO(pclClasse, pclObjet, nFlags | kMODE_SANS_NIVEAU)) return false;
  // No line end follows the end tag here, as in the other branches of __bSerialiseInstanceDINO.
  __BaliseFinTab(pszNom);
  return true;
}

bool CSerialiseXML::__bSerialiseInstanceDINO(const char* pszNom, CObjetDINO* pclObjet, int nFlags) {
  if (pclObjet == nullptr) {
    __BaliseVideTab(pszNom);
    return true;
  }
  CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
  // The order of these tests matters: an object asked for inline, or one that writes itself,
  // returns before the registration below and so gets no number from this call.
  if ((nFlags & kFLAG_DIRECT) != 0) return __bSerialiseInstanceDINODirect(pszNom, pclClasse, pclObjet, nFlags);
  if (pclObjet->bSerialisationSpecifique(ISerialiseObjetComposante::FORMAT_XML)) {
    // Its own text, unchanged; not registered.
    __BaliseDebutTab(pszNom, -1, true);
    __FinLigne();
    if (veSerialiseSpecifique(pclObjet) != 0) return false;
    __FinLigne();
    __BaliseFinTab(pszNom);
    return true;
  }
  // Both remaining cases register the object. The direct form then writes it in place, while the
  // normal form writes only a reference to its number.
  CManipuleInstance* pcl = pclSerialiseInstance(pclObjet, pclClasse, 0);
  if (pcl == nullptr) return false;
  if (bDirect()) return __bSerialiseInstanceDINODirect(pszNom, pclClasse, pclObjet, nFlags);
  // The record must know its object for the instance section to write it. A record that already
  // has a kind is left as it is.
  if (pcl->eGetGenre() == CManipuleInstance::GENRE_AUCUN) pcl->SetObjetDINO(pclObjet);
  __AjouteTabulation();
  // Record 3 gives an empty element with href="#id3". Type code 111 goes with it only when the
  // caller asked for a type.
  __BaliseREF(pszNom, static_cast<int>(static_cast<CSerialiseInstance*>(pcl)->nGetNumero()),
              (nFlags & kFLAG_TYPE) != 0 ? 111 : -1);
  return true;
}

// ---- Reading ------------------------------------------------------------------------------------------------

bool CSerialiseXML::vbAvantDeserialiseClasseDINO(CClasseDINOExec* pclClasse, CSerialiseClasse*& pclSauve) {
  if (!CSerialise::vbAvantDeserialiseClasseDINO(pclClasse, pclSauve)) return false;
  // The property and accessor readers find their members through this description. With no entry
  // there they return true and read nothing.
  return _bConstruitDescriptionClasseDINO(pclClasse);
}

INoeudXML* CSerialiseXML::__piGetElementDINO(int nIndice, bool bAccesseur, const STElementDINO* pclElement) {
  CSerialiseClasse* pclDescription = pclGetClasseCourante();
  CClasseDINOExec* pclClasse = pclDescription != nullptr ? pclDescription->pclGetClasseDINO() : nullptr;
  // The tag names of the three name languages, then the one it was
  // described with.
  std::vector<std::string> tabNom;
  for (int nLangue = 0; nLangue < 3 && pclClasse != nullptr; ++nLangue) {
    // Each language may give the member another tag name, so a document can be read whichever of
    // the three it was written in.
    const STElementDINO* pcl = bAccesseur ? pclClasse->pclGetAccesseurLangue(nIndice, nLangue)
                                          : pclClasse->pclGetProprieteLangue(nIndice, nLangue);
    if (pcl != nullptr) tabNom.emplace_back(pcl->_pszGetNomBaliseXML());
  }
  // pclElement must not be null: its name is the last resort, and the only one when no component
  // class is current.
  tabNom.emplace_back(pclElement->_pszGetNomBaliseXML());
  for (std::size_t i = 0; i < tabNom.size(); ++i) {
    // Empty names and names already tried are passed over. With "Nom", "Name", "Nom", "Nom" only
    // the first two are searched for.
    if (tabNom[i].empty() || std::find(tabNom.begin(), tabNom.begin() + static_cast<std::ptrdiff_t>(i), tabNom[i]) !=
                                 tabNom.begin() + static_cast<std::ptrdiff_t>(i)) {
      continue;
    }
    // The order of the names decides, not the order in the document. The caller receives one
    // reference and must release it.
    if (INoeudXML* pi = __piGetElement(tabNom[i].c_str())) return pi;
  }
  return nullptr;
}

bool CSerialiseXML::vbDeserialiseProprieteDINO(int nPropriete, CObjetDINO* pclObjet) {
  CSerialiseClasse* pclDescription = pclGetClasseCourante();
  const auto* pst = pclDescription != nullptr ? pclDescription->m_clProprietes.pstGetReel(nPropriete) : nullptr;
  const CInfoProprieteDINO* pclPropriete = pst != nullptr ? pst->pclReel : nullptr;
  if (pclPropriete == nullptr) return true;  // not serialised
  if (pclObjet == nullptr) return false;
  // The holder gives the element back on every return below, including those taken before a value
  // is read.
  STNoeudDINO stElement(__piGetElementDINO(nPropriete, false, pclPropriete));
  if (stElement.pi == nullptr) return true;  // left as it is
  const CTypeCommun& clType = pclPropriete->clType;
  const u16 w = clType.wGetTypeMasque();
  // These kinds are filled in place and the setter is not called.
  if (w == 111 || w == 133 || w == kTYPE_TABLEAU_PROPRIETE) {
    // The getter gives the object or array to fill.
    CSLevel clNiveau;
    bool b = pclObjet->vbEmpilePropriete(*pclPropriete, &clNiveau, m_pclVM, m_pclErreur);
    if (b) {
      void* p = CMemoireKL::s_pLitPointeur(clNiveau.pbyGetValeur());
      if (w == kTYPE_TABLEAU_PROPRIETE) {
        b = p != nullptr &&
            __bDeserialiseTableau(stElement.pi, static_cast<CObjetTableau*>(p));
      } else {
        // Whatever the declared type, the getter must really have given a component object (111)
        // before the pointer is used as one.
        b = clNiveau.wGetTypeMasque() == 111 && __bDeserialiseObjetDINOPorte(stElement.pi, static_cast<CObjetDINO*>(p));
      }
    }
    // The pointer was read out of this level, so the level is purged only after the object or
    // array has been filled.
    clNiveau.Purge(m_pclVM);
    return b;
  }
  // Any other type: one value read into a zeroed value of the property's
  // type, then the setter.
  const int nTaille = clType.nGetSize();
  if (nTaille <= 0) return true;
  std::vector<unsigned char> tabValeur(static_cast<std::size_t>(nTaille) + 16, 0);
  unsigned char* pbyValeur = tabValeur.data();
  if (!CMemoireKL::bInitMemoire(pbyValeur, clType, m_pclVM, m_pclErreur)) return false;
  bool b = true;
  // The value goes to the setter: no reference may wait in it.
  const CLectureTemporaire clTemporaire(*this);
  switch (__eDeserialiseBalise(stElement.pi, pbyValeur, clType, 0, nullptr)) {
    case 2: {
      CSLevel clNiveau;
      // The setter is called only when the level could be filled. The level is purged in both
      // cases.
      b = clNiveau.bFill(pbyValeur, clType.wGetType(), &clType, m_pclErreur) &&
          pclObjet->vbAffectePropriete(*pclPropriete, &clNiveau, m_pclVM, m_pclErreur);
      clNiveau.Purge(m_pclVM);
      break;
    }
    case 1: break;  // not a kind read from elements: not set
    default: b = false; break;
  }
  // Every case of the switch ends with a break, so the value made by bInitMemoire is ended here
  // whether it was set, skipped or failed.
  CMemoireKL::TermMemoire(pbyValeur, clType, nullptr, 1, 0, m_pclVM);
  return b;
}

bool CSerialiseXML::__bDeserialiseObjetDINOPorte(INoeudXML* pi, CObjetDINO* pclObjet) {
  if (pclObjet == nullptr) return false;
  const u32 n = __dwGetReferenceInstance(pi);
  // Both special results are u32 values at the top of the range, so they are tested before n is
  // used as an instance number. "#id5" gives 5 and registers the object, and no href leads to the
  // read in place.
  if (n == kREFERENCE_INVALIDE) return __bErreurInterne();
  if (n != kREFERENCE_AUCUNE) {
    // The object becomes the instance of that number: the instance section
    // fills it.
    CSerialiseInstance* pcl =
        pclDeserialiseInstanceDynamique(reinterpret_cast<unsigned char*>(pclObjet), STAdresseInstance::ADRESSE_CREE, n,
                                        CSerialiseInstance::INSTANCE_DINO, pclObjet->vpclGetClasseDINO(), nullptr);
    if (pcl == nullptr) return false;
    pcl->SetObjetDINO(pclObjet);
    return true;
  }
  // The readers called below work on the current element, not on a parameter, so pi takes its
  // place until __Restaure. No return may come in between.
  INoeudXML* piAncien = __piEchange(pi);
  bool b;
  if (pclObjet->bSerialisationSpecifique(ISerialiseObjetComposante::FORMAT_XML)) {
    b = vbDeserialiseSpecifique(pclObjet);
  } else {
    CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
    CSerialiseClasse* pclCourante = pclGetClasseCourante();
    b = pclClasse != nullptr && pclClasse->bFonctionDeserialise(this, pclObjet, 0);
    SetClasseCourante(pclCourante);
  }
  __Restaure(piAncien);
  return b;
}

bool CSerialiseXML::vbDeserialiseAccesseurDINO(int nAccesseur, CObjetDINO* pclObjet) {
  CSerialiseClasse* pclDescription = pclGetClasseCourante();
  const auto* pst = pclDescription != nullptr ? pclDescription->m_clAccesseurs.pstGetReel(nAccesseur) : nullptr;
  const CInfoAccesseurDINO* pclAccesseur = pst != nullptr ? pst->pclReel : nullptr;
  if (pclAccesseur == nullptr) return true;
  if (pclObjet == nullptr) return false;
  // Kinds 13, 14, 20 and 21 are written by vbSerialiseAccesseurDINO but not read back. Their
  // element is passed over and the object keeps what it holds.
  if (!bAccesseurCollection(pclAccesseur->nGenre)) return true;
  STNoeudDINO stElement(__piGetElementDINO(nAccesseur, true, pclAccesseur));
  if (stElement.pi == nullptr) return true;
  CGeneriqueConteneur* pclAdaptateur = CManipuleAccesseur::s_pclCree(pclObjet, pclAccesseur, m_pclVM, m_pclErreur);
  if (pclAdaptateur == nullptr) return false;
  auto* pclCollection = dynamic_cast<CGeneriqueCollectionModifiable*>(pclAdaptateur);
  bool b = true;
  // An accessor that gives no modifiable collection reads nothing.
  if (pclCollection != nullptr) {
    INoeudXML* piAncien = __piEchange(stElement.pi);
    b = __bDeserialiseCollection(pclCollection);
    __Restaure(piAncien);
  }
  // The adapter is freed here whether or not it could be used as a modifiable collection.
  CManipuleAccesseur::s_Libere(pclAdaptateur);
  return b;
}

bool CSerialiseXML::__bDeserialiseCollection(CGeneriqueCollectionModifiable* pclCollection) {
  if (m_piCourant == nullptr) return false;
  // One item per child element, in document order (each written as its
  // class level element, or "<item/>" for an item without object).
  STNoeudDINO stItem(m_piCourant->vpiGetFils(0, INoeudXML::kELEMENT));
  while (stItem.pi != nullptr) {
    // The new element's native object (one reference).
    CObjetDINO* pclElement = nullptr;
    if (!_s_bAjouteElementDINO(pclCollection, pclElement, m_pclVM, m_pclErreur) || pclElement == nullptr) return false;
    INoeudXML* piAncien = __piEchange(stItem.pi);
    const bool b = __bDeserialiseSousElement(pclElement);
    // The previous current element comes back before the cursor moves, because the cursor's node
    // served as the current element during the read.
    __Restaure(piAncien);
    pclElement->vRelease();
    if (!b) return false;
    // The cursor itself moves to the next element, so the holder still has one reference to
    // release at the end.
    if (!stItem.pi->vbSuivant(INoeudXML::kELEMENT, 0)) break;
  }
  return true;
}

bool CSerialiseXML::__bDeserialiseSousElement(CGeneriqueObjet* pclValeur) {
  CObjetDINO* pclObjet = pclValeur != nullptr ? pclValeur->vpclAsCObjetDINO(m_pclVM, m_pclErreur) : nullptr;
  if (pclObjet == nullptr) return false;
  // The class comes from the newly added object. The name of the child element is not compared
  // with it here.
  CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
  CSerialiseClasse* pclCourante = pclGetClasseCourante();
  const bool b = pclClasse != nullptr && pclClasse->bFonctionDeserialise(this, pclObjet, 0);
  SetClasseCourante(pclCourante);
  return b;
}

int CSerialiseXML::veGetClasseDINOInstanceSuivante(CClasseDINOExec*& pclClasse, int nNumero) {
  pclClasse = nullptr;
  if (m_piCourant == nullptr) return 0;
  const u32 n = __dwGetIdentifiantInstance(m_piCourant);
  // With number 4 expected, an element with id="id5" returns 1. An element whose id cannot be read
  // is accepted for the number asked, by its position alone.
  if (n != kREFERENCE_INVALIDE && n != static_cast<u32>(nNumero)) return 1;
  const CXYString<wchar_t> sNom = UTF8_To_CWString(m_piCourant->vpszGetNom());
  // A class found under that name but of another kind gives null through the cast, and the search
  // goes on with the record below.
  if (gpclMainVM != nullptr) pclClasse = dynamic_cast<CClasseDINOExec*>(gpclMainVM->pclGetClasseDINO(sNom.pszGet(), nullptr));
  // The record's own object's class when the program's registry does not
  // know the name (the class the destination was made of).
  if (pclClasse == nullptr) {
    CSerialiseInstance* pclInstance = pclGetInstanceNumero(static_cast<u32>(nNumero));
    CObjetDINO* pclObjet = pclInstance != nullptr ? pclInstance->pclGetObjetDINO() : nullptr;
    CClasseDINOExec* pclPropre = pclObjet != nullptr ? pclObjet->vpclGetClasseDINO() : nullptr;
    // A record that has no object yet, or whose object gives no class, may still know its class.
    if (pclPropre == nullptr && pclInstance != nullptr) {
      pclPropre = dynamic_cast<CClasseDINOExec*>(static_cast<CKLCommunClass*>(pclInstance->pclGetClasseInstance()));
    }
    // The record's class is taken only when its serialisation name equals the element's name byte
    // for byte. Otherwise no class is given and the result is 0.
    if (pclPropre != nullptr && std::strcmp(__pszNomClasseDINO(pclPropre), m_piCourant->vpszGetNom()) == 0) {
      pclClasse = pclPropre;
    }
  }
  return pclClasse != nullptr ? 2 : 0;
}

}  // namespace vj
