// A fake component (number 14, "SAC") whose one class "Sac" has a real
// native object (STSac) behind its component objects, real property
// getters and setters and real accessor functions, for the tests of
// properties, accessors, sub-elements and collection adapters:
//   properties  Poids (integer, read and write), Texte (type 58, indexed)
//   accessors   Liste (kind 4: a collection of Boite objects of the TST
//               component), Dico (kind 13), DicoRW (kind 14) (both over
//               one dictionary with a FOR EACH enumerator), Cache (kind
//               4, hidden), Fils (kind 6, sub-elements by name), Grille
//               (kind 5: an array of n rows and m columns)
//   and        Neuve (kind 4), NeuveCle (kind 8), NeufEnum (kind 1): a
//               fresh walk over the same elements, made anew by each
//               request (CFakeNeufSac)
//   and        Serie (kind 4, serialised): the collection of Liste
// The collection's interface version, auto-growth answer, add-empty
// answer, exchange and move answers are settable. The shared accessor
// objects count the views of a kind they hand out (m_nVues), each with
// one reference for the caller.
// CFakeTableauCleSac, for the adapters' sorts and searches: a modifiable
// keyed array of integer cells that is also the modifiable collection of
// its rows (each row seen as its first cell).
#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "include/CCtxInfo.h"
#include "include/CNomStandard.h"
#include "include/INiveauPile.h"
#include "include/IObjetCollection.h"
#include "include/IObjetCollectionCle.h"
#include "include/IObjetDictionnaire.h"
#include "include/IObjetEnumerateur.h"
#include "include/IObjetEnumerateurSimple.h"
#include "include/IObjetSousElement.h"
#include "include/IObjetTableau.h"
#include "include/IObjetTableauCle.h"
#include "include/IObjetTableauModifiable.h"
#include "include/STKLFonction.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeObjetComposanteDINO.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/variables/CVariable.h"

namespace vj::test {

// The collection behind "Liste": component objects of a class.
class CFakeListeSac final : public IObjetBase, public IObjetCollectionModifiable {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  IObjetBase* vpiGetObjetBase() override {
    ++m_nRef;
    return static_cast<IObjetBase*>(this);
  }
  IObjetCollection* vpiGetIObjetCollection() override {
    ++m_nVues;
    vAddRef();
    return this;
  }
  int vnGetVersionIObjetCollection() override { return m_nVersion; }
  int vnGetNbElementCollection() override { return static_cast<int>(m_tab.size()); }
  IObjetBase* vpiGetElementCollection(int n) override {
    if (n < 0 || n >= vnGetNbElementCollection()) return nullptr;
    return m_tab[static_cast<std::size_t>(n)]->vpiGetObjetBase();
  }
  IObjetCollectionModifiable* vpiGetIObjetCollectionModifiable() override {
    if (!m_bModifiable) return nullptr;
    ++m_nRef;
    return this;
  }
  int veCollectionAutoAgrandissement(CCtxInfo*, CXError*) override { return m_nAgrandissement; }
  unsigned int veAjouteElementCollectionVide(int* pn) override {
    if (m_eAjouteVide != kVE_FAIT) return m_eAjouteVide;
    *pn = vnGetNbElementCollection();
    m_tab.push_back(pclNouveau());
    return kVE_FAIT;
  }
  unsigned int veAjouteElementCollection(IObjetBase* pi, int* pn) override {
    IObjetComposante* piC = pi->vpiGetIObjetComposante();
    if (piC == nullptr) return kVE_ECHEC;
    *pn = vnGetNbElementCollection();
    m_tab.push_back(static_cast<CFakeObjetComposanteDINO*>(piC));
    m_tabAjoute.push_back(m_tab.back());
    return kVE_FAIT;
  }
  unsigned int veAjouteElementCollectionParametre(int*, CCtxInfo*, CXError*) override { return m_eParametre; }
  unsigned int veEchangeElementCollection(int, int) override { return m_eEchange; }
  unsigned int veSupprimeToutElementCollection() override {
    m_tab.clear();
    return kVE_FAIT;
  }

  // A new element (owned by the list).
  CFakeObjetComposanteDINO* pclNouveau() {
    m_tabPossede.push_back(std::make_unique<CFakeObjetComposanteDINO>(m_piTypeElement));
    return m_tabPossede.back().get();
  }

  ITypeDescription* m_piTypeElement = nullptr;
  std::vector<CFakeObjetComposanteDINO*> m_tab;
  std::vector<CFakeObjetComposanteDINO*> m_tabAjoute;  // added as objects
  std::vector<std::unique_ptr<CFakeObjetComposanteDINO>> m_tabPossede;
  int m_nRef = 1;
  int m_nVues = 0;  // views of a kind handed out
  int m_nVersion = 1;
  int m_nAgrandissement = 0;
  bool m_bModifiable = true;
  unsigned int m_eAjouteVide = kVE_FAIT;
  unsigned int m_eParametre = kVE_FAIT;
  unsigned int m_eEchange = kVE_FAIT;
};

// The enumerator of a dictionary's FOR EACH: its pairs in key order; it
// pushes the value and the key, and assigns the value.
class CFakeEnumerateurSac final : public IObjetEnumerateur {
 public:
  explicit CFakeEnumerateurSac(std::map<int, int>& tab) : m_tab(tab), m_it(tab.end()) {}
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override {
    const int n = --m_nRef;
    if (n == 0) delete this;
    return n;
  }
  int vePremier(CCtxInfo*, CXError*) override {
    m_it = m_tab.begin();
    return m_it != m_tab.end() ? kELEMENT : kFIN;
  }
  int veSuivant(CCtxInfo*, CXError*) override {
    if (m_it != m_tab.end()) ++m_it;
    return m_it != m_tab.end() ? kELEMENT : kFIN;
  }
  unsigned int veEmpileValeur(INiveauPile* pi, CCtxInfo*, CXError*) override {
    pi->EmpileEntier(m_it->second);
    return 0;
  }
  unsigned int veEmpileCle(INiveauPile* pi, CCtxInfo*, CXError*) override {
    pi->EmpileEntier(m_it->first);
    return 0;
  }
  unsigned int veAffecte(const CAny& clValeur, CCtxInfo*, CXError*) override {
    int n = 0;
    clValeur.nGetINT(&n);
    m_it->second = n;
    return 0;
  }
  std::map<int, int>& m_tab;
  std::map<int, int>::iterator m_it;
  int m_nRef = 1;
};

// The dictionary behind "Dico" and "DicoRW": integers by integer key; its
// FOR EACH enumerator walks the pairs in key order.
class CFakeDicoSac final : public IObjetBase, public IObjetDictionnaire {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  IObjetBase* vpiGetObjetBase() override {
    ++m_nRef;
    return static_cast<IObjetBase*>(this);
  }
  IObjetDictionnaire* vpiGetIObjetDictionnaire() override {
    ++m_nVues;
    vAddRef();
    return this;
  }
  static int s(const CAny& cl) {
    int n = -1;
    cl.nGetINT(&n);
    return n;
  }
  unsigned int veExisteCle(const CAny& clCle, bool& b, CCtxInfo*, CXError*) override {
    b = m_tab.count(s(clCle)) != 0;
    return 0;
  }
  unsigned int veLitCle(const CAny& clCle, INiveauPile* pi, CCtxInfo*, CXError*) override {
    auto it = m_tab.find(s(clCle));
    if (it == m_tab.end()) return 0x80000001u;
    pi->EmpileEntier(it->second);
    return 0;
  }
  unsigned int veFixeValeur(const CAny& clCle, const CAny& clValeur, CCtxInfo*, CXError*) override {
    int n = 0;
    clValeur.nGetINT(&n);
    m_tab[s(clCle)] = n;
    return 0;
  }
  unsigned int veSupprimeCle(const CAny& clCle, CCtxInfo*, CXError*) override {
    return m_tab.erase(s(clCle)) != 0 ? 0 : 0x80000001u;
  }
  IObjetEnumerateur* vpiGetEnumerateur(CCtxInfo*, CXError*) override { return new CFakeEnumerateurSac(m_tab); }
  std::map<int, int> m_tab;
  int m_nRef = 1;
  int m_nVues = 0;  // views of a kind handed out
};

// The array behind "Grille": n rows, m columns of one element each.
class CFakeGrilleSac final : public IObjetBase, public IObjetTableau {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  IObjetBase* vpiGetObjetBase() override {
    ++m_nRef;
    return static_cast<IObjetBase*>(this);
  }
  IObjetTableau* vpiGetIObjetTableau() override {
    ++m_nVues;
    vAddRef();
    return this;
  }
  int vnGetNbLigneTableau() override { return m_nLignes; }
  int vnGetNbColonneTableau() override { return m_nColonnes; }
  IObjetBase* vpiGetElementTableau(int l, int c) override {
    m_nLu = l * 100 + c;
    return m_pclElement != nullptr ? m_pclElement->vpiGetObjetBase() : nullptr;
  }
  int m_nLignes = 2;
  int m_nColonnes = 3;
  int m_nLu = -1;
  CFakeObjetComposanteDINO* m_pclElement = nullptr;
  int m_nRef = 1;
  int m_nVues = 0;  // views of a kind handed out
};

// A modifiable keyed array of integer cells: rows designated by their
// 1-based number, columns by their name (m_tabColonnes) or 1-based number.
// A cell is handed as a temporary variable over the array's own memory
// (its object-base face, one reference), so the language reads the
// integer. The rows are also a modifiable collection: element i is the
// first cell of row i. Row exchanges (through either face) are counted;
// the collection's exchange may be left unimplemented.
class CFakeTableauCleSac final : public IObjetBase,
                                 public IObjetTableauCle,
                                 public IObjetTableauCleModifiable,
                                 public IObjetCollectionModifiable {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  IObjetBase* vpiGetObjetBase() override {
    ++m_nRef;
    return static_cast<IObjetBase*>(this);
  }
  IObjetTableauCle* vpiGetIObjetTableauCle() override {
    vAddRef();
    return this;
  }
  IObjetCollection* vpiGetIObjetCollection() override {
    vAddRef();
    return this;
  }
  int vnGetNbLigneTableau() override { return static_cast<int>(m_tabLignes.size()); }
  int vnGetNbColonneTableau() override { return static_cast<int>(m_tabColonnes.size()); }
  IObjetBase* vpiGetElementTableau(int l, int c) override { return piCellule(l, c); }
  void* vpiGetIObjetTableauModifiable() override {
    ++m_nRef;
    return static_cast<IObjetTableauCleModifiable*>(this);
  }
  IObjetBase* vpiGetElementTableauCle(const CAny& clLigne, const CAny& clColonne, CCtxInfo*, CXError*) override {
    int l = 0;
    clLigne.nGetINT(&l);
    return piCellule(l - 1, nColonne(clColonne));
  }
  unsigned int veEchangeLigne(const CAny& clA, const CAny& clB, CCtxInfo*, CXError*) override {
    int a = 0, b = 0;
    clA.nGetINT(&a);
    clB.nGetINT(&b);
    return Echange(a - 1, b - 1);
  }
  int vnGetNbElementCollection() override { return m_bCompteEchoue ? -1 : vnGetNbLigneTableau(); }
  IObjetBase* vpiGetElementCollection(int n) override { return piCellule(n, 0); }
  IObjetCollectionModifiable* vpiGetIObjetCollectionModifiable() override {
    ++m_nRef;
    return this;
  }
  unsigned int veEchangeElementCollection(int a, int b) override { return Echange(a, b); }

  unsigned int Echange(int a, int b) {
    if (a < 0 || b < 0 || a >= vnGetNbLigneTableau() || b >= vnGetNbLigneTableau()) return 0x80000001u;
    std::swap(m_tabLignes[static_cast<std::size_t>(a)], m_tabLignes[static_cast<std::size_t>(b)]);
    ++m_nEchanges;
    return 0;
  }
  // A column by its name or its 1-based number; -1 when none.
  int nColonne(const CAny& cl) const {
    int n = 0;
    if (cl.nGetTypeCode() == 8 && cl.nGetINT(&n) == 0) return n - 1;
    CXYString<wchar_t> s;
    if (cl.__nFillString(&s, nullptr) != 0 || s.pszGet() == nullptr) return -1;
    for (std::size_t i = 0; i < m_tabColonnes.size(); ++i) {
      if (m_tabColonnes[i] == s.pszGet()) return static_cast<int>(i);
    }
    return -1;
  }
  IObjetBase* piCellule(int l, int c) {
    if (l < 0 || c < 0 || l >= vnGetNbLigneTableau() || c >= vnGetNbColonneTableau()) return nullptr;
    CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(static_cast<u16>(8)),
                                                 &m_tabLignes[static_cast<std::size_t>(l)][static_cast<std::size_t>(c)],
                                                 nullptr, nullptr, 0);
    IObjetBase* pi = pcl->vpiGetObjetBase();
    pcl->vRelease();
    return pi;
  }
  // The first cells of the rows, in order.
  std::vector<i32> Premiers() const {
    std::vector<i32> tab;
    for (const auto& tabLigne : m_tabLignes) tab.push_back(tabLigne.front());
    return tab;
  }

  std::vector<std::wstring> m_tabColonnes;
  std::vector<std::vector<i32>> m_tabLignes;
  int m_nRef = 1;
  int m_nEchanges = 0;
  bool m_bCompteEchoue = false;
};

// The sub-elements behind "Fils".
class CFakeFilsSac final : public IObjetBase, public IObjetSousElement {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  IObjetBase* vpiGetObjetBase() override {
    ++m_nRef;
    return static_cast<IObjetBase*>(this);
  }
  IObjetSousElement* vpiGetIObjetSousElement() override {
    ++m_nVues;
    vAddRef();
    return this;
  }
  IObjetBase* vpiGetSousElement(const CNomStandard& clNom, int, CCtxInfo*, CXError*) override {
    auto it = m_tab.find(clNom.pszGetNom());
    return it != m_tab.end() ? it->second->vpiGetObjetBase() : nullptr;
  }
  unsigned int vePossedeSousElement(bool& b) override {
    b = !m_tab.empty();
    return 0;
  }
  unsigned int veParcourtSousElement(IVisiteurSousElement*) override { return 0; }
  std::map<std::wstring, CFakeObjetComposanteDINO*> m_tab;
  int m_nRef = 1;
  int m_nVues = 0;  // views of a kind handed out
};

// The tally of the fresh walk: its elements and the objects it made.
struct STNeufSac {
  std::vector<CFakeObjetComposanteDINO*> tab;  // the elements, not owned
  int nFaits = 0;                              // objects made
  int nVivants = 0;                            // objects alive
};

// The fresh walk: every request makes a new object, owned by the one who
// asked (count 1), which is deleted by its last release and counts itself
// in the tally while it lives. The accessor functions hand one; its
// collection, keyed collection (elements keyed by their 1-based position
// and lent, as keyed collections lend them) and simple enumerator faces
// are each another new one over the same elements. A caller that keeps a
// view without its reference reads freed memory; one that never gives a
// view back leaves it alive.
class CFakeNeufSac final : public IObjetBase,
                           public IObjetCollection,
                           public IObjetCollectionCle,
                           public IObjetEnumerateurSimple {
 public:
  explicit CFakeNeufSac(STNeufSac& st) : m_st(st) {
    ++m_st.nFaits;
    ++m_st.nVivants;
  }
  CFakeNeufSac(const CFakeNeufSac&) = delete;
  CFakeNeufSac& operator=(const CFakeNeufSac&) = delete;
  static IObjetBase* s_piCree(STNeufSac& st) { return new CFakeNeufSac(st); }

  int vAddRef() override { return ++m_nRef; }
  int vRelease() override {
    const int n = --m_nRef;
    if (n == 0) delete this;
    return n;
  }
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return static_cast<IObjetBase*>(this);
  }
  IObjetCollection* vpiGetIObjetCollection() override { return new CFakeNeufSac(m_st); }
  IObjetCollectionCle* vpiGetIObjetCollectionCle() override { return new CFakeNeufSac(m_st); }
  IObjetEnumerateurSimple* vpiGetIObjetEnumerateurSimple() override { return new CFakeNeufSac(m_st); }

  int vnGetNbElementCollection() override { return nNb(); }
  IObjetBase* vpiGetElementCollection(int n) override {
    return bDans(n) ? m_st.tab[Indice(n)]->vpiGetObjetBase() : nullptr;
  }

  int vnGetNbElementCollectionCle(CCtxInfo*, CXError*) override { return nNb(); }
  IObjetBase* vpiGetElementCollectionCle(int n, CCtxInfo*, CXError*) override {
    return bDans(n) ? static_cast<IObjetBase*>(m_st.tab[Indice(n)]) : nullptr;
  }
  bool vbRemplitCleElementCollectionCle(int n, CAny* pclCle, CCtxInfo*, CXError*) override {
    if (!bDans(n) || pclCle == nullptr) return false;
    *pclCle = AnyEntier(8, static_cast<u64>(n + 1));
    return true;
  }
  IObjetBase* vpiGetElementCollectionCle(const CAny& clCle, CCtxInfo* pclCtx, CXError* pclErreur) override {
    int n = 0;
    clCle.nGetINT(&n);
    return vpiGetElementCollectionCle(n - 1, pclCtx, pclErreur);
  }

  int veGetPremier(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override {
    m_nPosition = 0;
    return veGetCourant(ppi, pclCtx, pclErreur);
  }
  int veGetSuivant(IObjetBase** ppi, CCtxInfo* pclCtx, CXError* pclErreur) override {
    if (m_nPosition >= 0) ++m_nPosition;
    return veGetCourant(ppi, pclCtx, pclErreur);
  }
  int veGetCourant(IObjetBase** ppi, CCtxInfo*, CXError*) override {
    *ppi = nullptr;
    if (!bDans(m_nPosition)) return kFIN;
    *ppi = vpiGetElementCollection(m_nPosition);
    return kELEMENT;
  }

 private:
  ~CFakeNeufSac() { --m_st.nVivants; }
  int nNb() const { return static_cast<int>(m_st.tab.size()); }
  bool bDans(int n) const { return n >= 0 && n < nNb(); }
  static std::size_t Indice(int n) { return static_cast<std::size_t>(n); }

  STNeufSac& m_st;
  int m_nRef = 1;
  int m_nPosition = -1;
};

// The native object of a "Sac".
struct STSac {
  int nPoids = 7;
  CFakeListeSac clListe;
  CFakeDicoSac clDico;
  CFakeGrilleSac clGrille;
  CFakeFilsSac clFils;
  STNeufSac stNeuf;
};

inline STSac* Sac(void* p) { return static_cast<STSac*>(p); }
inline int SacGetPoids(void* p, CCtxInfo* pclCtx, CXError*) {
  pclCtx->m_pclRetour->SetTypeSimple(8, false);
  pclCtx->m_pclRetour->Ecrit<i32>(Sac(p)->nPoids);
  return 0;
}
inline void SacSetPoids(void* p, void** pp, CCtxInfo*, CXError*) { Sac(p)->nPoids = *static_cast<i32*>(pp[0]); }
inline void* SacListe(void* p, CCtxInfo*, CXError*) { return Sac(p)->clListe.vpiGetObjetBase(); }
inline void* SacDico(void* p, CCtxInfo*, CXError*) { return Sac(p)->clDico.vpiGetObjetBase(); }
inline void* SacGrille(void* p, CCtxInfo*, CXError*) { return Sac(p)->clGrille.vpiGetObjetBase(); }
inline void* SacFils(void* p, CCtxInfo*, CXError*) { return Sac(p)->clFils.vpiGetObjetBase(); }
inline void* SacNeuf(void* p, CCtxInfo*, CXError*) { return CFakeNeufSac::s_piCree(Sac(p)->stNeuf); }

inline const STKLOPropriete gtabProprieteSac[] = {
    {"Poids", 21, 0, "Weight", 0, 0, 8, 0, reinterpret_cast<void*>(&SacGetPoids), nullptr,
     reinterpret_cast<void*>(&SacSetPoids), nullptr, 2, 0, {}},
    {"Texte", 22, 0, "Text", 0, 0, 58, 0, reinterpret_cast<void*>(&SacGetPoids), nullptr, nullptr, nullptr, 2, 0, {}},
};
// Flags 1 bit 0 hides an accessor.
inline const STKLOAccesseur gtabAccesseurSac[] = {
    {"Liste", 31, 0, "List", 0, 0, kTYPE_BOITE, 0, reinterpret_cast<void*>(&SacListe), 4, 2, 0, {}, nullptr, 0, 0, 0},
    {"Dico", 32, 0, "Dict", 0, 0, 8, 0, reinterpret_cast<void*>(&SacDico), 13, 2, 0, {}, nullptr, 0, 0, 0},
    {"DicoRW", 33, 0, "DictRW", 0, 0, 8, 0, reinterpret_cast<void*>(&SacDico), 14, 2, 0, {}, nullptr, 0, 0, 0},
    {"Cache", 34, 0, "Hidden", 1, 0, 8, 0, reinterpret_cast<void*>(&SacListe), 4, 2, 0, {}, nullptr, 0, 0, 0},
    {"Fils", 35, 0, "Children", 0, 0, 8, 0, reinterpret_cast<void*>(&SacFils), 6, 2, 0, {}, nullptr, 0, 0, 0},
    {"Grille", 36, 0, "Grid", 0, 0, 8, 0, reinterpret_cast<void*>(&SacGrille), 5, 2, 0, {}, nullptr, 0, 0, 0},
    {"Neuve", 37, 0, "Fresh", 0, 0, kTYPE_BOITE, 0, reinterpret_cast<void*>(&SacNeuf), 4, 2, 0, {}, nullptr, 0, 0, 0},
    {"NeuveCle", 38, 0, "FreshKeyed", 0, 0, kTYPE_BOITE, 0, reinterpret_cast<void*>(&SacNeuf), 8, 2, 0, {}, nullptr, 0,
     0, 0},
    {"NeufEnum", 39, 0, "FreshEnum", 0, 0, kTYPE_BOITE, 0, reinterpret_cast<void*>(&SacNeuf), 1, 2, 0, {}, nullptr, 0,
     0, 0},
    {"Serie", 40, 0, "Series", 0, 0, kTYPE_BOITE, 0, reinterpret_cast<void*>(&SacListe), 4, 2,
     STKLOAccesseur::kSERIALISE, {}, nullptr, 0, 0, 0},
};
inline const STKLOClasse gstSac = FakeClasseDINO("Sac", "+:014:0:SAC:Sac", gtabProprieteSac, 2, gtabAccesseurSac,
                                                 static_cast<int>(std::size(gtabAccesseurSac)));
inline const STKLOClasse* const gtabClasseSAC[] = {&gstSac};
inline const char* const gtabTypeRefSAC[] = {"+:013:0:TST:Boite"};

inline void* InfoComposanteSAC(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{14});
    case 29: return const_cast<const STKLOClasse**>(gtabClasseSAC);
    case 30: return reinterpret_cast<void*>(std::intptr_t{1});
    case 31: return const_cast<const char**>(gtabTypeRefSAC);
    case 32: return reinterpret_cast<void*>(std::intptr_t{1});
    default: return nullptr;
  }
}

}  // namespace vj::test
