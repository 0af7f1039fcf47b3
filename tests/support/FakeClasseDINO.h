// A fake component (number 13, "TST") that declares native classes with
// properties and accessors of kinds 4, 5, 6, 8, 9 and 11, and a fake
// language face of their objects (CFakeObjetDINO) whose properties are
// 32-bit integers kept in a table, whose kind-8 accessor holds child
// objects and whose getter can be made to fail.
//
// Classes (class number: name):
// - 0 "Boite": properties Nom and Taille (serialised), Couleur (not);
//   accessors Liste (kind 4, serialised, elements of type 8), Grille
//   (kind 9), Elements (kind 8, serialised, elements "Boite").
// - 1 "Grille2D": accessors Lignes (kind 5) and Cases (kind 9) only.
// - 2 "Dossier": property Nom; accessors Fils (kind 6, elements "Boite")
//   and Attributs (kind 11).
// - 3 "Copie": properties Nom, Taille and Poids (the names equal to
//   "Boite"'s are copied between them).
// - 4 "Archive": property Nom; accessor Contenu (kind 6, serialised).
//
// Use: CGestComposante::bChargeComposante(13, &InfoComposanteTST, true).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "include/IObjetBase.h"
#include "include/IObjetCollection.h"
#include "include/IObjetSousElement.h"
#include "tests/support/FakeObjetComposante.h"
#include "include/STKLFonction.h"
#include "util/errors/CXError.h"
#include "vm/module/ErrorDef0.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/startup/CDumpMemoire.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}  // namespace vj

namespace vj::test {

inline int FakeGetDINO(void*, void*, void*) { return 0; }

// Element type of "Boite" through the component's first type reference.
inline constexpr std::uint32_t kTYPE_BOITE = (1u << 16) | 111u;

inline const STKLOPropriete gtabProprieteBoite[] = {
    {{"Nom", "Name", nullptr}, 1, 0, 0, 8, reinterpret_cast<void*>(&FakeGetDINO), nullptr,
     reinterpret_cast<void*>(&FakeGetDINO), 2, STKLOPropriete::kSERIALISE, {}},
    {{"Taille", "Size", nullptr}, 2, 0, 0, 8, reinterpret_cast<void*>(&FakeGetDINO), nullptr, nullptr, 2,
     STKLOPropriete::kSERIALISE, {}},
    {{"Couleur", "Color", nullptr}, 3, 0, 0, 8, reinterpret_cast<void*>(&FakeGetDINO), nullptr, nullptr, 2, 0, {}},
};
inline const STKLOAccesseur gtabAccesseurBoite[] = {
    {{"Liste", "List", nullptr}, 4, 0, 0, 8, reinterpret_cast<void*>(&FakeGetDINO), 4, 2,
     STKLOAccesseur::kSERIALISE, {}},
    {{"Grille", "Grid", nullptr}, 5, 0, 0, 8, reinterpret_cast<void*>(&FakeGetDINO), 9, 2, 0, {}},
    {{"Elements", "Items", nullptr}, 6, 0, 0, kTYPE_BOITE, reinterpret_cast<void*>(&FakeGetDINO), 8, 2,
     STKLOAccesseur::kSERIALISE, {}},
};
inline const STKLOAccesseur gtabAccesseurGrille[] = {
    {{"Lignes", "Rows", nullptr}, 7, 0, 0, 8, reinterpret_cast<void*>(&FakeGetDINO), 5, 2, 0, {}},
    {{"Cases", "Cells", nullptr}, 8, 0, 0, 8, reinterpret_cast<void*>(&FakeGetDINO), 9, 2, 0, {}},
};
inline const STKLOPropriete gtabProprieteDossier[] = {
    {{"Nom", "Name", nullptr}, 1, 0, 0, 8, reinterpret_cast<void*>(&FakeGetDINO), nullptr,
     reinterpret_cast<void*>(&FakeGetDINO), 2, 0, {}},
};
inline const STKLOAccesseur gtabAccesseurDossier[] = {
    {{"Fils", "Children", nullptr}, 9, 0, 0, kTYPE_BOITE, reinterpret_cast<void*>(&FakeGetDINO), 6, 2, 0, {}},
    {{"Attributs", "Attributes", nullptr}, 10, 0, 0, 8, reinterpret_cast<void*>(&FakeGetDINO), 11, 2, 0, {}},
};
inline const STKLOPropriete gtabProprieteCopie[] = {
    {{"Nom", "Name", nullptr}, 1, 0, 0, 8, reinterpret_cast<void*>(&FakeGetDINO), nullptr,
     reinterpret_cast<void*>(&FakeGetDINO), 2, 0, {}},
    {{"Poids", "Weight", nullptr}, 11, 0, 0, 8, reinterpret_cast<void*>(&FakeGetDINO), nullptr,
     reinterpret_cast<void*>(&FakeGetDINO), 2, 0, {}},
    {{"Taille", "Size", nullptr}, 2, 0, 0, 8, reinterpret_cast<void*>(&FakeGetDINO), nullptr,
     reinterpret_cast<void*>(&FakeGetDINO), 2, 0, {}},
};
inline const STKLOAccesseur gtabAccesseurArchive[] = {
    {{"Contenu", "Content", nullptr}, 12, 0, 0, 8, reinterpret_cast<void*>(&FakeGetDINO), 6, 2,
     STKLOAccesseur::kSERIALISE, {}},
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
inline const STKLOClasse* const gtabClasseTST[] = {&gstBoite, &gstGrille2D, &gstDossier, &gstCopie, &gstArchive};
inline const char* const gtabTypeRefTST[] = {"+:013:0:TST:Boite"};

inline void* InfoComposanteTST(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{13});
    case 29: return const_cast<const STKLOClasse**>(gtabClasseTST);
    case 30: return reinterpret_cast<void*>(std::intptr_t{5});
    case 31: return const_cast<const char**>(gtabTypeRefTST);
    case 32: return reinterpret_cast<void*>(std::intptr_t{1});
    default: return nullptr;
  }
}

// The language face of an object of one of these classes. Counted; starts
// at 1 (the creator's). Properties: integers by name (absent: 0); the
// getter of m_sEchec fails with user error 1150. The kind-8 accessor's
// elements are m_tabFils (a null entry is an element without component
// object, which walks skip).
class CFakeObjetDINO final : public CObjetDINO {
 public:
  explicit CFakeObjetDINO(CClasseDINOExec* pclClasse) : m_pclClasse(pclClasse) {}

  void vAddRef() override { ++m_nRef; }
  void vRelease() override {
    if (--m_nRef == 0) delete this;
  }
  unsigned short vwGetFullType(CVM*) override { return 111; }

  CClasseDINOExec* vpclGetClasseDINO() override { return m_pclClasse; }
  // Its component object once m_bAvecComposante is set.
  IObjetComposante* vpiGetObjetComposante() override { return m_bAvecComposante ? &m_clComposante : nullptr; }
  int veVerifieValidite(CXError*) override { return m_bValide ? kOBJET_VALIDE : 0; }
  bool vbSerialisationSpecifique(int) override { return false; }

  bool vbEmpilePropriete(const STElementDINO& cl, CSLevel* pclNiveau, CVM*, CXError* pclErreur) override {
    m_tabJournal.push_back(L"get " + cl.sNom);
    if (cl.sNom == m_sEchec) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, 1150);
      return false;
    }
    pclNiveau->SetTypeSimple(8, false);
    pclNiveau->Ecrit<i32>(m_tabPropriete[cl.sNom]);
    return true;
  }
  bool vbAffectePropriete(const STElementDINO& cl, CSLevel* pclNiveau, CVM*, CXError*) override {
    m_tabJournal.push_back(L"set " + cl.sNom);
    m_tabPropriete[cl.sNom] = pclNiveau->Lit<i32>();
    return true;
  }
  CGeneriqueObjet* vpclGetSousElementAccesseur(const STElementDINO& cl, CIndiceSubElem& clIndices, CVM* pclVM,
                                               CXError* pclErreur) override {
    std::wstring s = L"element " + cl.sNom;
    for (int i = 0; i < clIndices.nGetNb(); ++i) {
      int n = 0;
      if (!clIndices.bGetIndiceEntier(i, n, pclVM, pclErreur)) return nullptr;
      s += L" " + std::to_wstring(n);
    }
    m_tabJournal.push_back(s);
    int n = 0;
    if (clIndices.nGetNb() < 1 || !clIndices.bGetIndiceEntier(0, n, pclVM, pclErreur) || n < 1 ||
        n > static_cast<int>(m_tabFils.size()) || m_tabFils[n - 1] == nullptr) {
      return nullptr;
    }
    m_tabFils[n - 1]->vAddRef();
    return m_tabFils[n - 1];
  }
  CGeneriqueObjet* vpclGetAttribut(const CNomStandard& clNom, CVM*, CXError*) override {
    m_tabJournal.push_back(std::wstring(L"attribut ") + clNom.pszGetNom());
    return nullptr;
  }
  IObjetBase* vpiGetAccesseurIndice(int nIndice, CVM*, CXError*) override;
  // The array face for kACCESSEUR_TABLEAU by its number (no class needed),
  // any other through the class.
  IObjetBase* piGetAccesseurIndiceDirect(int nAccesseur, CVM* pclVM, CXError* pclErreur) override {
    if (nAccesseur == kACCESSEUR_TABLEAU && m_piTableau != nullptr) return vpiGetAccesseurIndice(nAccesseur, pclVM, pclErreur);
    return CObjetDINO::piGetAccesseurIndiceDirect(nAccesseur, pclVM, pclErreur);
  }
  // The accessor of index kACCESSEUR_TABLEAU, when given: an array face
  // (not counted by the object; each request gives one reference).
  static constexpr int kACCESSEUR_TABLEAU = 40;
  IObjetBase* m_piTableau = nullptr;
  // Increments journaled ("+1" / "-1").
  bool vbIncremente(CVM*, CXError*) override {
    m_tabJournal.push_back(L"+1");
    return true;
  }
  bool vbDecremente(CVM*, CXError*) override {
    m_tabJournal.push_back(L"-1");
    return true;
  }
  // Declares itself (zone 11, 8 bytes, extra 111) under the name, then its
  // members through its class.
  bool vbDumpMemoire(const wchar_t* pszNom, IDumpMemoire& clDump, void*& pEnregistrement, CVM* pclVM,
                     CXError* pclErreur) override {
    m_tabJournal.push_back(std::wstring(L"dump ") + pszNom);
    auto& cl = static_cast<CDumpMemoire&>(clDump);
    pEnregistrement = cl.pDeclareMemoire(this, CDumpMemoire::kZONE_VALEUR, 8, pszNom, 111);
    return m_pclClasse->bDumpMemoireMembre(cl, *this, pEnregistrement, pclVM, pclErreur);
  }
  // The component object that stands for this one (its C interface is
  // this face).
  CFakeObjetComposante m_clComposante{this};

  CClasseDINOExec* m_pclClasse;
  int m_nRef = 1;
  bool m_bValide = true;
  bool m_bAvecComposante = false;
  std::map<std::wstring, i32> m_tabPropriete;
  std::wstring m_sEchec;
  std::vector<CFakeObjetDINO*> m_tabFils;  // not owned
  std::map<std::wstring, CFakeObjetDINO*> m_tabSousElement;  // not owned
  std::vector<std::wstring> m_tabJournal;

 private:
  ~CFakeObjetDINO() override = default;
};

// The elements of the kind-8 accessor: a collection of the children, each
// element handing its child's component object (none for a null child).
class CFakeElementDINO final : public IObjetBase {
 public:
  explicit CFakeElementDINO(CFakeObjetDINO* pcl) : m_pclObjet(pcl) {}
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override {
    const int n = --m_nRef;
    if (n == 0) delete this;
    return n;
  }
  IObjetComposante* vpiGetIObjetComposante() override {
    return m_pclObjet != nullptr ? &m_pclObjet->m_clComposante : nullptr;
  }
  // The child's face, one reference more.
  CGeneriqueObjet* vpclGetCGeneriqueObjet() override {
    if (m_pclObjet != nullptr) m_pclObjet->vAddRef();
    return m_pclObjet;
  }
  CFakeObjetDINO* m_pclObjet;
  int m_nRef = 1;
};
class CFakeCollectionDINO final : public IObjetBase, public IObjetCollection {
 public:
  explicit CFakeCollectionDINO(CFakeObjetDINO* pcl) : m_pclObjet(pcl) {}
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
  IObjetCollection* vpiGetIObjetCollection() override { return this; }
  int vnGetNbElementCollection() override { return static_cast<int>(m_pclObjet->m_tabFils.size()); }
  IObjetBase* vpiGetElementCollection(int n) override {
    if (n < 0 || n >= vnGetNbElementCollection()) return nullptr;
    return new CFakeElementDINO(m_pclObjet->m_tabFils[static_cast<std::size_t>(n)]);
  }
  CFakeObjetDINO* m_pclObjet;
  int m_nRef = 1;
};

// The kind-6 accessor: the children of m_tabSousElement by name; a name
// without one answers none without error (absent).
class CFakeSousElementsDINO final : public IObjetBase, public IObjetSousElement {
 public:
  explicit CFakeSousElementsDINO(CFakeObjetDINO* pcl) : m_pclObjet(pcl) {}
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
  IObjetSousElement* vpiGetIObjetSousElement() override { return this; }
  IObjetBase* vpiGetSousElement(const CNomStandard& clNom, int nMode, CCtxInfo*, CXError*) override {
    m_pclObjet->m_tabJournal.push_back(std::wstring(L"sous-element ") + clNom.pszGetNom() + L" mode " +
                                       std::to_wstring(nMode));
    auto it = m_pclObjet->m_tabSousElement.find(clNom.pszGetNom());
    return it != m_pclObjet->m_tabSousElement.end() ? new CFakeElementDINO(it->second) : nullptr;
  }
  unsigned int vePossedeSousElement(bool& b) override {
    b = !m_pclObjet->m_tabSousElement.empty();
    return 0;
  }
  // Each child in name order (an element without component object for a
  // null child).
  unsigned int veParcourtSousElement(IVisiteurSousElement* pi) override {
    for (const auto& [sNom, pclFils] : m_pclObjet->m_tabSousElement) {
      auto* piElement = new CFakeElementDINO(pclFils);
      pi->veVisite(sNom.c_str(), piElement);
      piElement->vRelease();
    }
    return 0;
  }
  CFakeObjetDINO* m_pclObjet;
  int m_nRef = 1;
};

// The kind-8 accessor ("Elements") and the kind-6 one have an object.
inline IObjetBase* CFakeObjetDINO::vpiGetAccesseurIndice(int nIndice, CVM*, CXError*) {
  m_tabJournal.push_back(L"accesseur " + std::to_wstring(nIndice));
  if (nIndice == kACCESSEUR_TABLEAU && m_piTableau != nullptr) {
    m_piTableau->vAddRef();
    return m_piTableau;
  }
  if (m_pclClasse == nullptr) return nullptr;
  const STElementDINO* pcl = m_pclClasse->pclGetAccesseurTypeImplicite(8);
  if (pcl != nullptr && pcl->nIndice == nIndice) return new CFakeCollectionDINO(this);
  pcl = m_pclClasse->pclGetAccesseurTypeImplicite(6);
  if (pcl != nullptr && pcl->nIndice == nIndice) return new CFakeSousElementsDINO(this);
  return nullptr;
}

// The wrapper hook of the fake objects: a fake component object gives its
// face, one reference more (IObjetDINO::s_SetEnveloppe).
inline IObjetDINO* FakeEnveloppeDINO(IObjetComposante* pi, int) {
  auto* pcl = static_cast<CFakeObjetDINO*>(pi->vpGetInterfaceC());
  if (pcl == nullptr) return nullptr;
  pcl->vAddRef();
  return pcl;
}

}  // namespace vj::test
