// A user-interface component without windows: windows, reports, graphs and
// their controls held in memory, each with its properties (dynamic values
// by number), its children and its sub-elements, reached through the
// interfaces the machine relies on (include/IObjetAPCode.h and its forms)
// and through the component's object interface that the main machine
// holds (IInterfaceObjetIHM). Header-only: the machine's tests use it, and
// so can an application that runs without a window.
//
//   test::CComposanteIHM ihm;                      // installed in gpclMainVM for the scope
//   auto* pclFenetre = ihm.pclNouvelleFenetre(L"FEN_Saisie");
//   auto* pclChamp = pclFenetre->pclAjouteChamp(L"SAI_Nom", 8);
//   pclChamp->SetPropriete(1, valeur);              // property 1: the value of a window control
//
// Every object lives as long as its tree (a window owns its controls, the
// component its windows and reports). Counts are kept but never destroy an
// object, so tests can show that references balance (nGetRef() back to 1).
// A property can be made to refuse (Refuse) and an object to die (Meurt).
#pragma once

#include <cwctype>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "include/IFenPrincipale.h"
#include "include/IInterfaceObjetIHM.h"
#include "include/IObjetAPCode.h"
#include "include/IObjetAPCodeETA.h"
#include "include/IObjetAPCodeGRF.h"
#include "include/IObjetAPCodeOBJ.h"
#include "include/IObjetBase.h"
#include "include/IVM.h"
#include "util/any/CAny.h"
#include "vm/Source/CINiveauPileBase.h"
#include "vm/startup/CMainVM.h"

namespace vj::test {

// What every object of the component holds.
class CNoeudIHM {
 public:
  virtual ~CNoeudIHM() = default;
  virtual IObjetAPCode* pi() = 0;

  std::wstring m_sNom;
  int m_nGenre = 0;
  IObjetAPCode::EFamilleObjAPCode m_eFamille = IObjetAPCode::FAMILLE_FENETRE;
  CNoeudIHM* m_pclParent = nullptr;
  std::vector<std::unique_ptr<CNoeudIHM>> m_tabFils;
  std::map<int, CAny> m_tabProprietes;
  std::set<int> m_tabRefus;                        // properties whose calls are refused
  std::map<int, unsigned short> m_tabTypeReel;     // real types of dynamic-value properties
  bool m_bVivant = true;
  int m_nRef = 1;
  IVM* m_piVM = nullptr;
  IObjetAPCode::EIndexation m_eIndexation = IObjetAPCode::INDEXATION_AUCUNE;
  // Component objects by sub-element index (modes 2 and 3; null: none).
  std::function<IObjetBase*(const CAny&)> m_pfnSousElement;
  IObjetBase* m_piObjetBase = nullptr;             // its component object (not owned)
  int m_nLectures = 0;                             // property reads and writes served
  int m_nEcritures = 0;

  int nGetRef() const { return m_nRef; }
  void Meurt() { m_bVivant = false; }
  void Refuse(int nPropriete) { m_tabRefus.insert(nPropriete); }
  void SetPropriete(int nPropriete, const CAny& cl) { m_tabProprietes[nPropriete] = cl; }
  const CAny* pclGetPropriete(int nPropriete) const {
    auto it = m_tabProprietes.find(nPropriete);
    return it != m_tabProprietes.end() ? &it->second : nullptr;
  }
  bool bLit(int nPropriete, CAny& cl) {
    if (!m_bVivant || m_tabRefus.count(nPropriete) != 0) return false;
    ++m_nLectures;
    auto it = m_tabProprietes.find(nPropriete);
    cl = it != m_tabProprietes.end() ? it->second : CAny();
    return true;
  }
  bool bEcrit(int nPropriete, const CAny& cl) {
    if (!m_bVivant || m_tabRefus.count(nPropriete) != 0) return false;
    ++m_nEcritures;
    m_tabProprietes[nPropriete] = cl;
    return true;
  }
  // A child by name: directly below (option 0), or anywhere below.
  CNoeudIHM* pclCherche(const std::wstring& sNom, bool bDescendants) {
    for (auto& pcl : m_tabFils) {
      if (bMemeNom(pcl->m_sNom, sNom)) return pcl.get();
    }
    if (!bDescendants) return nullptr;
    for (auto& pcl : m_tabFils) {
      if (CNoeudIHM* pclTrouve = pcl->pclCherche(sNom, true)) return pclTrouve;
    }
    return nullptr;
  }
  CNoeudIHM* pclFils(int nPosition) {
    return nPosition >= 1 && nPosition <= static_cast<int>(m_tabFils.size()) ? m_tabFils[nPosition - 1].get()
                                                                              : nullptr;
  }
  static bool bMemeNom(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (std::towupper(a[i]) != std::towupper(b[i])) return false;
    }
    return true;
  }
  // The object with one reference for the caller (null stays null).
  static IObjetAPCode* s_piTenu(CNoeudIHM* pcl) {
    if (pcl == nullptr) return nullptr;
    pcl->pi()->vAddRef();
    return pcl->pi();
  }

  template <class T>
  T* pclAjoute(const wchar_t* pszNom, int nGenre) {
    auto pcl = std::make_unique<T>(pszNom, nGenre, m_eFamille);
    pcl->m_pclParent = this;
    pcl->m_piVM = m_piVM;
    T* p = pcl.get();
    m_tabFils.push_back(std::move(pcl));
    return p;
  }
};

// The interface object over a node, for each form.
template <class I>
class TObjetIHM : public I, public CNoeudIHM {
 public:
  TObjetIHM(const wchar_t* pszNom, int nGenre, IObjetAPCode::EFamilleObjAPCode eFamille) {
    m_sNom = pszNom != nullptr ? pszNom : L"";
    m_nGenre = nGenre;
    m_eFamille = eFamille;
  }
  IObjetAPCode* pi() override { return this; }

  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  const wchar_t* vpszGetNom() override { return m_sNom.c_str(); }
  IObjetAPCode* vpiGetParent() override { return m_pclParent != nullptr ? m_pclParent->pi() : nullptr; }
  IVM* vpiGetVM() override { return m_piVM; }
  IObjetAPCode* vpiGetFils(const wchar_t* pszNom, int nOption) override {
    return s_piTenu(pclCherche(pszNom != nullptr ? pszNom : L"", nOption != IObjetAPCode::kCHERCHE_NOM));
  }
  IObjetAPCodeOBJ* vpiGetObjetOBJ() override {
    if constexpr (std::is_base_of_v<IObjetAPCodeOBJ, I>) {
      this->vAddRef();
      return this;
    }
    return nullptr;
  }
  IObjetAPCodeETA* vpiGetObjetETA() override {
    if constexpr (std::is_base_of_v<IObjetAPCodeETA, I>) {
      this->vAddRef();
      return this;
    }
    return nullptr;
  }
  IObjetAPCode::EFamilleObjAPCode veGetFamille() override { return m_eFamille; }
  int vnGetTypeChamp() override { return m_nGenre; }
  const void* vpGetObjetAssocie() override { return this; }
  IObjetBase* vpiGetObjetBase() override {
    if (m_piObjetBase != nullptr) m_piObjetBase->vAddRef();
    return m_piObjetBase;
  }
  bool vbVivant() override { return m_bVivant; }
  unsigned short vwGetTypeReelPropriete(int nPropriete) override {
    auto it = m_tabTypeReel.find(nPropriete);
    return it != m_tabTypeReel.end() ? it->second : 0;
  }
  IObjetAPCode::EIndexation veGetIndexation() override { return m_eIndexation; }
  IObjetAPCode* vpiGetSousObjet(int nIndice) override { return s_piTenu(pclFils(nIndice)); }
  IObjetBase* vpiGetSousElement(int nIndice) override {
    CAny cl;
    cl.__SetType(8);
    const i32 n = nIndice;
    cl.pclGetKind()->SetValue(&n);
    cl.SetFlags(0);
    return m_pfnSousElement ? m_pfnSousElement(cl) : nullptr;
  }
  IObjetBase* vpiGetSousElementValeur(const CAny& clIndice) override {
    return m_pfnSousElement ? m_pfnSousElement(clIndice) : nullptr;
  }
  IObjetAPCode* vpiGetBranche(const wchar_t* pszChemin) override {
    return s_piTenu(pclCherche(pszChemin != nullptr ? pszChemin : L"", false));
  }
  IObjetAPCode* vpiGetBranche(int nPosition) override { return s_piTenu(pclFils(nPosition)); }
  void vVisiteFils(IVisiteurObjetAPcode* piVisiteur) override {
    for (auto& pcl : m_tabFils) {
      if (!piVisiteur->vbVisite(pcl->pi())) return;
    }
  }
  bool vbGetPropriete(int nPropriete, CAny& cl) override {
    return m_eFamille == IObjetAPCode::FAMILLE_ETAT && bLit(nPropriete, cl);
  }
  bool vbSetPropriete(int nPropriete, const CAny& cl) override {
    return m_eFamille == IObjetAPCode::FAMILLE_ETAT && bEcrit(nPropriete, cl);
  }
};

// A window control (and the form every window object shares).
class CChampIHM : public TObjetIHM<IObjetAPCodeOBJ> {
 public:
  using TObjetIHM::TObjetIHM;
  // The direct read writes the property into the accessor's slot.
  bool vbGetProprieteDirect(int nPropriete, CINiveauPileBase* pclAcces) override {
    CAny cl;
    return pclAcces != nullptr && bLit(nPropriete, cl) && pclAcces->vbSetAny(cl);
  }
  CChampIHM* pclAjouteChamp(const wchar_t* pszNom, int nGenre) { return pclAjoute<CChampIHM>(pszNom, nGenre); }
};

// A main window (control kind 1).
class CFenetreIHM : public TObjetIHM<IFenPrincipale> {
 public:
  using TObjetIHM::TObjetIHM;
  bool vbGetProprieteDirect(int nPropriete, CINiveauPileBase* pclAcces) override {
    CAny cl;
    return pclAcces != nullptr && bLit(nPropriete, cl) && pclAcces->vbSetAny(cl);
  }
  CChampIHM* pclAjouteChamp(const wchar_t* pszNom, int nGenre) { return pclAjoute<CChampIHM>(pszNom, nGenre); }
};

// A report (kind 0) or a report control.
class CEtatIHM : public TObjetIHM<IObjetAPCodeETA> {
 public:
  using TObjetIHM::TObjetIHM;
  CEtatIHM* pclAjouteChamp(const wchar_t* pszNom, int nGenre) { return pclAjoute<CEtatIHM>(pszNom, nGenre); }
};

// A graph: its series values held by (series, point).
class CGrapheIHM : public TObjetIHM<IObjetAPCodeGRF> {
 public:
  using TObjetIHM::TObjetIHM;
  bool vbSetValeurSerie(int nSerie, int nPoint, double d) override {
    m_tabSeries[{nSerie, nPoint}] = d;
    return true;
  }
  std::map<std::pair<int, int>, double> m_tabSeries;
};

// The component: its windows and reports, and the object interface that
// reads and writes the properties of window controls by handle. Installed
// as the main machine's object interface for the scope (a main machine
// must be installed first).
class CComposanteIHM final : public IInterfaceObjetIHM {
 public:
  CComposanteIHM() {
    if (gpclMainVM != nullptr) {
      m_piAvant = gpclMainVM->m_piObjetIHM;
      gpclMainVM->m_piObjetIHM = this;
    }
  }
  ~CComposanteIHM() {
    if (gpclMainVM != nullptr && gpclMainVM->m_piObjetIHM == this) gpclMainVM->m_piObjetIHM = m_piAvant;
  }
  CComposanteIHM(const CComposanteIHM&) = delete;
  CComposanteIHM& operator=(const CComposanteIHM&) = delete;

  CFenetreIHM* pclNouvelleFenetre(const wchar_t* pszNom, IVM* piVM = nullptr) {
    m_tabFenetres.push_back(std::make_unique<CFenetreIHM>(pszNom, 1, IObjetAPCode::FAMILLE_FENETRE));
    m_tabFenetres.back()->m_piVM = piVM;
    return m_tabFenetres.back().get();
  }
  CEtatIHM* pclNouvelEtat(const wchar_t* pszNom, IVM* piVM = nullptr) {
    m_tabEtats.push_back(std::make_unique<CEtatIHM>(pszNom, 0, IObjetAPCode::FAMILLE_ETAT));
    m_tabEtats.back()->m_piVM = piVM;
    return m_tabEtats.back().get();
  }

  bool vbGetProprieteChamp(void* hChamp, int nPropriete, CAny& clValeur) override {
    ++m_nAppels;
    return hChamp != nullptr && s_pclNoeud(hChamp)->bLit(nPropriete, clValeur);
  }
  bool vbSetProprieteChamp(void* hChamp, int nPropriete, const CAny& clValeur) override {
    ++m_nAppels;
    return hChamp != nullptr && s_pclNoeud(hChamp)->bEcrit(nPropriete, clValeur);
  }

  int m_nAppels = 0;  // calls through the object interface

 private:
  // A handle is the control's IObjetAPCodeOBJ (vpGetHandle's default).
  static CNoeudIHM* s_pclNoeud(void* h) {
    auto* pi = static_cast<IObjetAPCodeOBJ*>(h);
    if (auto* pcl = dynamic_cast<CChampIHM*>(pi)) return pcl;
    return dynamic_cast<CFenetreIHM*>(pi);
  }

  IInterfaceObjetIHM* m_piAvant = nullptr;
  std::vector<std::unique_ptr<CFenetreIHM>> m_tabFenetres;
  std::vector<std::unique_ptr<CEtatIHM>> m_tabEtats;
};

}  // namespace vj::test
