// A fake component (number 13, "TST") that declares native classes with
// properties and accessors of kinds 4, 5, 6, 8, 9 and 11, and the native
// object of all of them (CObjetTST): its properties are 32-bit integers
// kept in a table, its getter can be made to fail, its accessors hand
// collections of child objects, sub-elements by name, attributes and an
// array face, and everything the component is asked is journaled. Its
// component object is a CFakeObjetComposanteDINO, so the machine's own
// wrapper (CObjetDINO) stands for it in the language.
//
// Classes (class number: name):
// - 0 "Boite": properties Nom and Taille (serialised), Couleur (not);
//   accessors Liste (kind 4, serialised, elements of type 8: m_tabListe
//   once m_bListe is set), Grille (kind 9, no object), Elements (kind 8,
//   serialised, elements "Boite": m_tabFils).
// - 1 "Grille2D": accessors Lignes (kind 5: m_piTableau) and Cases (kind
//   9, no object) only.
// - 2 "Dossier": property Nom; accessors Fils (kind 6, elements "Boite":
//   m_tabSousElement) and Attributs (kind 11: journaled names, none found,
//   once m_bAttributs is set).
// - 3 "Copie": properties Nom, Taille and Poids (the names equal to
//   "Boite"'s are copied between them).
// - 4 "Archive": property Nom; accessor Contenu (kind 6, serialised:
//   m_tabSousElement).
// - 5 "Compteur": property Valeur, the default property; a copy function.
//
// Use: CGestComposante::bChargeComposante(13, &InfoComposanteTST, true).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "include/CCtxInfo.h"
#include "include/IObjetAttribut.h"
#include "include/IObjetBase.h"
#include "include/IObjetCollection.h"
#include "include/IObjetCollectionCle.h"
#include "include/IObjetSousElement.h"
#include "include/STKLFonction.h"
#include "tests/support/FakeObjetComposanteDINO.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}  // namespace vj

namespace vj::test {

class CObjetTST;
// The getter and setter of property "Nom", "Taille", "Couleur" or "Poids"
// (by its number in gtabNomProprieteTST), and the function of each
// accessor (by its number among the class's accessors and the face it
// hands), all over the native object (CObjetTST).
inline const wchar_t* const gtabNomProprieteTST[] = {L"Nom", L"Taille", L"Couleur", L"Poids", L"Valeur"};
template <int N>
int GetTST(void* p, CCtxInfo* pclCtx, CXError* pclErreur);
template <int N>
void SetTST(void* p, void** pp, CCtxInfo* pclCtx, CXError* pclErreur);
enum class EFaceTST { AUCUNE, LISTE, FILS, SOUS_ELEMENTS, ATTRIBUTS, TABLEAU };
template <int N, EFaceTST E>
void* AccesseurTST(void* p, CCtxInfo* pclCtx, CXError* pclErreur);
// Element type of "Boite" through the component's first type reference.
inline constexpr std::uint32_t kTYPE_BOITE = (1u << 16) | 111u;

inline const STKLOPropriete gtabProprieteBoite[] = {
    {"Nom", 1, 0, "Name", 0, 0, 8, 0, reinterpret_cast<void*>(&GetTST<0>), nullptr, reinterpret_cast<void*>(&SetTST<0>),
     nullptr, 2, STKLOPropriete::kSERIALISE, {}},
    {"Taille", 2, 0, "Size", 0, 0, 8, 0, reinterpret_cast<void*>(&GetTST<1>), nullptr, nullptr, nullptr, 2,
     STKLOPropriete::kSERIALISE, {}},
    {"Couleur", 3, 0, "Color", 0, 0, 8, 0, reinterpret_cast<void*>(&GetTST<2>), nullptr, nullptr, nullptr, 2, 0, {}},
};
inline const STKLOAccesseur gtabAccesseurBoite[] = {
    {"Liste", 4, 0, "List", 0, 0, 8, 0, reinterpret_cast<void*>(&AccesseurTST<0, EFaceTST::LISTE>), 4, 2,
     STKLOAccesseur::kSERIALISE, {}, nullptr, 0, 0, 0},
    {"Grille", 5, 0, "Grid", 0, 0, 8, 0, reinterpret_cast<void*>(&AccesseurTST<1, EFaceTST::AUCUNE>), 9, 2, 0, {},
     nullptr, 0, 0, 0},
    {"Elements", 6, 0, "Items", 0, 0, kTYPE_BOITE, 0, reinterpret_cast<void*>(&AccesseurTST<2, EFaceTST::FILS>), 8, 2,
     STKLOAccesseur::kSERIALISE, {}, nullptr, 0, 0, 0},
};
inline const STKLOAccesseur gtabAccesseurGrille[] = {
    {"Lignes", 7, 0, "Rows", 0, 0, 8, 0, reinterpret_cast<void*>(&AccesseurTST<0, EFaceTST::TABLEAU>), 5, 2, 0, {},
     nullptr, 0, 0, 0},
    {"Cases", 8, 0, "Cells", 0, 0, 8, 0, reinterpret_cast<void*>(&AccesseurTST<1, EFaceTST::AUCUNE>), 9, 2, 0, {},
     nullptr, 0, 0, 0},
};
inline const STKLOPropriete gtabProprieteDossier[] = {
    {"Nom", 1, 0, "Name", 0, 0, 8, 0, reinterpret_cast<void*>(&GetTST<0>), nullptr, reinterpret_cast<void*>(&SetTST<0>),
     nullptr, 2, 0, {}},
};
inline const STKLOAccesseur gtabAccesseurDossier[] = {
    {"Fils", 9, 0, "Children", 0, 0, kTYPE_BOITE, 0, reinterpret_cast<void*>(&AccesseurTST<0, EFaceTST::SOUS_ELEMENTS>),
     6, 2, 0, {}, nullptr, 0, 0, 0},
    {"Attributs", 10, 0, "Attributes", 0, 0, 8, 0, reinterpret_cast<void*>(&AccesseurTST<1, EFaceTST::ATTRIBUTS>), 11,
     2, 0, {}, nullptr, 0, 0, 0},
};
inline const STKLOPropriete gtabProprieteCopie[] = {
    {"Nom", 1, 0, "Name", 0, 0, 8, 0, reinterpret_cast<void*>(&GetTST<0>), nullptr, reinterpret_cast<void*>(&SetTST<0>),
     nullptr, 2, 0, {}},
    {"Poids", 11, 0, "Weight", 0, 0, 8, 0, reinterpret_cast<void*>(&GetTST<3>), nullptr,
     reinterpret_cast<void*>(&SetTST<3>), nullptr, 2, 0, {}},
    {"Taille", 2, 0, "Size", 0, 0, 8, 0, reinterpret_cast<void*>(&GetTST<1>), nullptr,
     reinterpret_cast<void*>(&SetTST<1>), nullptr, 2, 0, {}},
};
inline const STKLOAccesseur gtabAccesseurArchive[] = {
    {"Contenu", 12, 0, "Content", 0, 0, 8, 0, reinterpret_cast<void*>(&AccesseurTST<0, EFaceTST::SOUS_ELEMENTS>), 6, 2,
     STKLOAccesseur::kSERIALISE, {}, nullptr, 0, 0, 0},
};

inline const STKLOPropriete gtabProprieteCompteurTST[] = {
    {"Valeur", 13, 0, "Value", 0, 0, 8, 0, reinterpret_cast<void*>(&GetTST<4>), nullptr,
     reinterpret_cast<void*>(&SetTST<4>), nullptr, 2, STKLOPropriete::kDEFAUT, {}},
};

inline STKLOClasse FakeClasseDINO(const char* pszNom, const char* pszTypeID, const STKLOPropriete* ptabP, int nP,
                                  const STKLOAccesseur* ptabA, int nA) {
  STKLOClasse st{};
  st.pszNom[0] = pszNom;
  st.pszNom[1] = pszNom;
  st.pszTypeID = pszTypeID;
  st.nNbPropriete = static_cast<std::uint32_t>(nP);
  st.ptabPropriete = ptabP;
  st.nNbAccesseur = static_cast<std::uint32_t>(nA);
  st.ptabAccesseur = ptabA;
  return st;
}

inline const STKLOClasse gstBoite =
    FakeClasseDINO("Boite", "+:013:0:TST:Boite", gtabProprieteBoite, 3, gtabAccesseurBoite, 3);
inline const STKLOClasse gstGrille2D =
    FakeClasseDINO("Grille2D", "+:013:1:TST:Grille2D", nullptr, 0, gtabAccesseurGrille, 2);
inline const STKLOClasse gstDossier =
    FakeClasseDINO("Dossier", "+:013:2:TST:Dossier", gtabProprieteDossier, 1, gtabAccesseurDossier, 2);
inline const STKLOClasse gstCopie = FakeClasseDINO("Copie", "+:013:3:TST:Copie", gtabProprieteCopie, 3, nullptr, 0);
inline const STKLOClasse gstArchive =
    FakeClasseDINO("Archive", "+:013:4:TST:Archive", gtabProprieteDossier, 1, gtabAccesseurArchive, 1);
// The copy of "Compteur": the properties of the source (journaled "copie"
// on the destination).
void CopieTST(void* pDestination, void* pSource, CCtxInfo* pclCtx, CXError* pclErreur);
inline STKLOClasse ClasseCompteurTST() {
  STKLOClasse st = FakeClasseDINO("Compteur", "+:013:5:TST:Compteur", gtabProprieteCompteurTST, 1, nullptr, 0);
  st.pfnCopie = reinterpret_cast<void*>(&CopieTST);
  return st;
}
inline const STKLOClasse gstCompteurTST = ClasseCompteurTST();
inline const STKLOClasse* const gtabClasseTST[] = {&gstBoite, &gstGrille2D, &gstDossier,
                                                   &gstCopie, &gstArchive, &gstCompteurTST};
inline const char* const gtabTypeRefTST[] = {"+:013:0:TST:Boite"};

inline void* InfoComposanteTST(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{13});
    case 29: return const_cast<const STKLOClasse**>(gtabClasseTST);
    case 30: return reinterpret_cast<void*>(std::intptr_t{6});
    case 31: return const_cast<const char**>(gtabTypeRefTST);
    case 32: return reinterpret_cast<void*>(std::intptr_t{1});
    default: return nullptr;
  }
}


// The TST component loaded into a registry of its own; its classes by
// number.
class CComposanteTST {
 public:
  CComposanteTST() { m_clRegistre.bChargeComposante(13, &InfoComposanteTST, true); }
  CClasseDINOExec* pclClasse(int n) {
    CInfoComposante* pcl = m_clRegistre.pclGetInfoComposante(13);
    return pcl != nullptr ? pcl->pclGetClasse(n) : nullptr;
  }
  CGestComposante m_clRegistre;
};

// The key filter that the collections of an object answer for a FOR EACH
// (off by default): the interface version they give, whether they take a
// key filter, and the object the filter gives: a collection of the kind
// asked (4 or 16 a plain one, 8 or 17 a keyed one) over tabFiltre, or none
// (kind 0: refused with 1150). The filter values asked are kept.
struct STFiltreCleTST {
  int nVersion = 1;
  bool bAutorise = false;
  int nGenre = 0;
  std::vector<CObjetTST*> tabFiltre;
  std::vector<i32> tabDemande;
};

// The native object of a TST class and its component object: the
// machine's wrapper of that component object (pclDINO) is the language
// value. It lives where the test puts it; its end tells the wrapper, as a
// component's does.
class CObjetTST {
 public:
  explicit CObjetTST(CClasseDINOExec* pclClasse) : m_clComposante(&m_stType, this) {
    CFakeObjetComposanteDINO::s_RemplitType(m_stType, pclClasse);
  }
  ~CObjetTST() { m_clComposante.Termine(); }
  CObjetTST(const CObjetTST&) = delete;
  CObjetTST& operator=(const CObjetTST&) = delete;

  // The wrapper, one language reference for the caller.
  CObjetDINO* pclDINO() { return CObjetDINO::s_pclGetKLObjetDINO(&m_clComposante, 1); }
  // The wrapper the component object is linked to, no reference (null
  // when none).
  CObjetDINO* pclLie() { return static_cast<CObjetDINO*>(m_clComposante.m_piLien); }
  // Makes the wrapper unusable (a stored error, 1150) or usable again.
  void Invalide(bool bInvalide) {
    CObjetDINO* pcl = pclLie();
    if (pcl == nullptr) return;
    if (!bInvalide) {
      pcl->LibereErreur();
      return;
    }
    CXError clErreur(&gstMyModuleInfo0);
    clErreur.SetUserError(&gstMyModuleInfo0, 1150);
    pcl->vNotifieErreurInstance(nullptr, 0, &clErreur);
  }

  CGestComposante::STTypeDescription m_stType;
  CFakeObjetComposanteDINO m_clComposante;
  std::map<std::wstring, i32> m_tabPropriete;  // absent: 0
  std::wstring m_sEchec;                       // the property whose getter fails (1150)
  std::vector<CObjetTST*> m_tabFils;           // "Elements"; a null entry has no component object
  std::vector<CObjetTST*> m_tabListe;          // "Liste", offered once m_bListe is set
  bool m_bListe = false;
  std::map<std::wstring, CObjetTST*> m_tabSousElement;  // kind 6 by name; null: no component object
  bool m_bAttributs = false;                            // kind 11 offered
  IObjetBase* m_piTableau = nullptr;                    // "Lignes" (one reference per request)
  STFiltreCleTST m_stFiltre;                            // what "Liste" and "Elements" answer to a key filter
  std::vector<std::wstring> m_tabJournal;
};

inline CObjetTST* ObjetTST(void* p) { return static_cast<CObjetTST*>(p); }

template <int N>
int GetTST(void* p, CCtxInfo* pclCtx, CXError* pclErreur) {
  CObjetTST* pcl = ObjetTST(p);
  const std::wstring sNom = gtabNomProprieteTST[N];
  pcl->m_tabJournal.push_back(L"get " + sNom);
  if (sNom == pcl->m_sEchec) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, 1150);
    return 0;
  }
  pclCtx->m_pclRetour->SetTypeSimple(8, false);
  pclCtx->m_pclRetour->Ecrit<i32>(pcl->m_tabPropriete[sNom]);
  return 0;
}
inline void CopieTST(void* pDestination, void* pSource, CCtxInfo*, CXError*) {
  if (pDestination == nullptr || pSource == nullptr) return;
  ObjetTST(pDestination)->m_tabJournal.push_back(L"copie");
  ObjetTST(pDestination)->m_tabPropriete = ObjetTST(pSource)->m_tabPropriete;
}
template <int N>
void SetTST(void* p, void** pp, CCtxInfo*, CXError*) {
  CObjetTST* pcl = ObjetTST(p);
  const std::wstring sNom = gtabNomProprieteTST[N];
  pcl->m_tabJournal.push_back(L"set " + sNom);
  pcl->m_tabPropriete[sNom] = *static_cast<i32*>(pp[0]);
}

// An element of a collection or sub-element that has no component object.
class CElementSansObjetTST final : public IObjetBase {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override {
    const int n = --m_nRef;
    if (n == 0) delete this;
    return n;
  }
  int m_nRef = 1;
};
// The element that stands for a child: its component object, or none.
inline IObjetBase* ElementTST(CObjetTST* pcl) {
  if (pcl == nullptr) return new CElementSansObjetTST();
  return pcl->m_clComposante.vpiGetObjetBase();
}

// A collection over one of the object's lists of children; also keyed by
// the 1-based position (its keyed elements are lent, not counted). The
// object's key filter settings, when given, say its version and what a
// key filter gives; the filtered collection has the kind asked and takes
// no filter itself.
class CCollectionTST final : public IObjetBase, public IObjetCollection, public IObjetCollectionCle {
 public:
  explicit CCollectionTST(std::vector<CObjetTST*>& tab, STFiltreCleTST* pstFiltre = nullptr)
      : m_tab(tab), m_pstFiltre(pstFiltre) {}
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override {
    const int n = --m_nRef;
    if (n == 0) delete this;
    return n;
  }
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return this;
  }
  int vnGetTypeAccesseur() override { return m_nGenre; }
  IObjetCollection* vpiGetIObjetCollection() override {
    vAddRef();
    return this;
  }
  int vnGetVersionIObjetCollection() override { return m_pstFiltre != nullptr ? m_pstFiltre->nVersion : 1; }
  int vnGetNbElementCollection() override { return static_cast<int>(m_tab.size()); }
  IObjetBase* vpiGetElementCollection(int n) override {
    if (n < 0 || n >= vnGetNbElementCollection()) return nullptr;
    return ElementTST(m_tab[static_cast<std::size_t>(n)]);
  }
  IObjetCollectionCle* vpiGetIObjetCollectionCle() override {
    vAddRef();
    return this;
  }
  int vnGetVersionIObjetCollectionCle() override { return vnGetVersionIObjetCollection(); }
  int vnGetNbElementCollectionCle(CCtxInfo*, CXError*) override { return vnGetNbElementCollection(); }
  IObjetBase* vpiGetElementCollectionCle(int n, CCtxInfo*, CXError*) override {
    if (n < 0 || n >= vnGetNbElementCollection() || m_tab[static_cast<std::size_t>(n)] == nullptr) return nullptr;
    return &m_tab[static_cast<std::size_t>(n)]->m_clComposante;
  }
  bool vbRemplitCleElementCollectionCle(int n, CAny* pclCle, CCtxInfo*, CXError*) override {
    if (n < 0 || n >= vnGetNbElementCollection()) return false;
    *pclCle = AnyEntier(8, static_cast<u64>(n + 1));
    return true;
  }
  IObjetBase* vpiGetElementCollectionCle(const CAny& clCle, CCtxInfo* pclCtx, CXError* pclErreur) override {
    int n = 0;
    clCle.nGetINT(&n);
    return vpiGetElementCollectionCle(n - 1, pclCtx, pclErreur);
  }
  // The key filter of both faces.
  bool vbAutoriseFiltreCle() override { return m_pstFiltre != nullptr && m_pstFiltre->bAutorise; }
  IObjetBase* vpiPoseFiltreCle(const CAny* pclFiltre, CCtxInfo*, CXError* pclErreur) override {
    if (m_pstFiltre == nullptr) return nullptr;
    int n = 0;
    if (pclFiltre != nullptr) pclFiltre->nGetINT(&n);
    m_pstFiltre->tabDemande.push_back(n);
    if (m_pstFiltre->nGenre == 0) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, 1150);
      return nullptr;
    }
    auto* pcl = new CCollectionTST(m_pstFiltre->tabFiltre);
    pcl->m_nGenre = m_pstFiltre->nGenre;
    return pcl;
  }
  std::vector<CObjetTST*>& m_tab;
  STFiltreCleTST* m_pstFiltre;
  int m_nGenre = 0;
  int m_nRef = 1;
};

// The kind-6 accessor: the children of m_tabSousElement by name; a name
// without one answers none without error (absent).
class CSousElementsTST final : public IObjetBase, public IObjetSousElement {
 public:
  explicit CSousElementsTST(CObjetTST* pcl) : m_pclObjet(pcl) {}
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override {
    const int n = --m_nRef;
    if (n == 0) delete this;
    return n;
  }
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return this;
  }
  IObjetSousElement* vpiGetIObjetSousElement() override {
    vAddRef();
    return this;
  }
  IObjetBase* vpiGetSousElement(const CNomStandard& clNom, int nMode, CCtxInfo*, CXError*) override {
    m_pclObjet->m_tabJournal.push_back(std::wstring(L"sous-element ") + clNom.pszGetNom() + L" mode " +
                                       std::to_wstring(nMode));
    auto it = m_pclObjet->m_tabSousElement.find(clNom.pszGetNom());
    return it != m_pclObjet->m_tabSousElement.end() ? ElementTST(it->second) : nullptr;
  }
  unsigned int vePossedeSousElement(bool& b) override {
    b = !m_pclObjet->m_tabSousElement.empty();
    return 0;
  }
  // Each child in name order (an element without component object for a
  // null child).
  unsigned int veParcourtSousElement(IVisiteurSousElement* pi) override {
    for (const auto& [sNom, pclFils] : m_pclObjet->m_tabSousElement) {
      IObjetBase* piElement = ElementTST(pclFils);
      pi->veVisite(sNom.c_str(), piElement);
      piElement->vRelease();
    }
    return 0;
  }
  CObjetTST* m_pclObjet;
  int m_nRef = 1;
};

// The kind-11 accessor: every name asked is journaled ("attribut NAME");
// none is found.
class CAttributsTST final : public IObjetBase, public IObjetAttribut {
 public:
  explicit CAttributsTST(CObjetTST* pcl) : m_pclObjet(pcl) {}
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override {
    const int n = --m_nRef;
    if (n == 0) delete this;
    return n;
  }
  IObjetAttribut* vpiGetIObjetAttribut() override {
    vAddRef();
    return this;
  }
  IObjetBase* vpiGetAttribut(const CNomStandard& clNom, int, CCtxInfo*, CXError*) override {
    m_pclObjet->m_tabJournal.push_back(std::wstring(L"attribut ") + clNom.pszGetNom());
    return nullptr;
  }
  CObjetTST* m_pclObjet;
  int m_nRef = 1;
};

// Accessor number N of the class hands its face (one reference), journaled
// as "accesseur N".
template <int N, EFaceTST E>
void* AccesseurTST(void* p, CCtxInfo*, CXError*) {
  CObjetTST* pcl = ObjetTST(p);
  pcl->m_tabJournal.push_back(L"accesseur " + std::to_wstring(N));
  IObjetBase* pi = nullptr;
  switch (E) {
    case EFaceTST::LISTE:
      if (pcl->m_bListe) pi = new CCollectionTST(pcl->m_tabListe, &pcl->m_stFiltre);
      break;
    case EFaceTST::FILS: pi = new CCollectionTST(pcl->m_tabFils, &pcl->m_stFiltre); break;
    case EFaceTST::SOUS_ELEMENTS: pi = new CSousElementsTST(pcl); break;
    case EFaceTST::ATTRIBUTS:
      if (pcl->m_bAttributs) pi = new CAttributsTST(pcl);
      break;
    case EFaceTST::TABLEAU:
      pi = pcl->m_piTableau;
      if (pi != nullptr) pi->vAddRef();
      break;
    case EFaceTST::AUCUNE: break;
  }
  return pi;
}

}  // namespace vj::test
