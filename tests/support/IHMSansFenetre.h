// A user-interface component without windows: windows, reports, graphs and
// their controls held in memory, each with its properties (dynamic values
// by number), its children and its sub-elements, reached through the
// interfaces the machine relies on (include/IObjetAPCode.h and its forms)
// and through the component's object interface that the main machine
// holds (IInterfaceObjetIHM), which also records the main-thread actions
// (JoueThreadPrincipal plays the main thread's callback) and writes the
// trace window's texts to standard output. Header-only: the machine's tests use it, and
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
// Event code: an object has a code owner (m_qwIdCode), the adjusted event
// numbers it knows (m_tabTraitements), the overload set the machine
// attaches to it (m_piSurcharge, released with the object) and a count of
// the notices that an event's code changed (nNotifications).
// Graphs (CGrapheIHM) hold their series' values as doubles and their
// properties; a window's tab control (pclOnglet, kind 16) has its active
// pane in property 36.
//
// Table controls (CTableIHM: kinds 9, 19, 35, 102, and repeated zones whose
// columns stand for attributes) hold columns (CColonneIHM) with their cells
// by row, a row count (property 26), a row cursor (0 first, 1 next, 2
// previous, 3 end, 4 next total row), rows known only by walking them or
// not, a selection, total rows with their labels and calculation types. The
// object gateway (CPasserelleIHM, object 18 "ObjGate" of component 1)
// reads and writes the properties of every control by handle and answers
// the code of objects by identifier; serve it through a test shop.
//
//   test::CTableIHM* pclTable = fenetre->pclAjouteTable(L"TABLE_Client", 9);
//   pclTable->pclAjouteColonne(L"COL_Nom", L"Nom")->pclCellule(1)->SetPropriete(1, valeur);
//   pclTable->SetNbLignes(3);
//
// The machine's own windows (exception, error, assertion) are opened by
// name, the French name first, else the English one, among the windows
// declared with pclFenetreMachine; each keeps its fields (controls whose
// property 1 is the value) and its scripted keys, which are played after
// "Creation" through the main machine's key callback until one closes the
// window. Every opening is recorded with its names and parameters.
//
//   auto* pclFen = ihm.pclFenetreMachine(L"VJ_AfficheException", {L"ESC"});
//   pclFen->pclAjouteChamp(L"MessageErreur", 2);
#pragma once

#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "include/IChampTable.h"
#include "include/IColonneDeTable.h"
#include "include/IFenCommun.h"
#include "include/IFenPrincipale.h"
#include "include/IOBJGate.h"
#include "include/IInterfaceObjetIHM.h"
#include "include/ISurchargeTraitement.h"
#include "include/IObjetAPCode.h"
#include "include/IObjetAPCodeETA.h"
#include "include/IObjetAPCodeGRF.h"
#include "include/IObjetAPCodeOBJ.h"
#include "include/IObjetBase.h"
#include "include/IVM.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CINiveauPileBase.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj::test {

// What every object of the component holds.
class CNoeudIHM {
 public:
  virtual ~CNoeudIHM() {
    if (m_piSurcharge != nullptr) m_piSurcharge->vRelease();
  }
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
  // What the machine's lookups by name ask (see IObjetAPCode): a sub-kind,
  // an origin name (a clone's), the element a container shows, the popup
  // control open in a window, its sliding windows (0 left, 1 right), the
  // container of a control, and whether the machine may cache the object.
  int m_nSousType = 0;
  std::wstring m_sNomOrigine;
  std::wstring m_sNomSource;
  CNoeudIHM* m_pclPopup = nullptr;
  CNoeudIHM* m_tabCoulissante[2] = {nullptr, nullptr};
  CNoeudIHM* m_pclConteneur = nullptr;
  bool m_bSansCache = false;
  // The enclosing window: the nearest node of kind 1 above (itself for a
  // window).
  CNoeudIHM* pclFenetreEnglobante() {
    for (CNoeudIHM* p = this; p != nullptr; p = p->m_pclParent) {
      if (p->m_nGenre == 1) return p;
    }
    return nullptr;
  }
  // Component objects by sub-element index (modes 2 and 3; null: none).
  std::function<IObjetBase*(const CAny&)> m_pfnSousElement;
  IObjetBase* m_piObjetBase = nullptr;             // its component object (not owned)
  int m_nLectures = 0;                             // property reads and writes served
  int m_nEcritures = 0;
  // Event code: the code owner's identifier, the (adjusted) event numbers
  // the object has, the overload set the machine attached (released with
  // the object) and the notices of changed event code, by event.
  unsigned long long m_qwIdCode = 0;
  std::set<unsigned int> m_tabTraitements;
  ISurchargeTraitement* m_piSurcharge = nullptr;
  std::map<unsigned int, int> m_tabNotifications;
  int nNotifications(unsigned int n) const {
    auto it = m_tabNotifications.find(n);
    return it != m_tabNotifications.end() ? it->second : 0;
  }

  int nGetRef() const { return m_nRef; }
  void Meurt() { m_bVivant = false; }
  // A window is closed (no handle), or opened again under a new handle.
  void Ferme() { m_bVivant = false; }
  void Rouvre() {
    m_bVivant = true;
    m_nHandle = ++s_nDernierHandle;
  }
  unsigned int m_nHandle = ++s_nDernierHandle;     // its window handle (a new one at each opening)
  static inline unsigned int s_nDernierHandle = 0;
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
  unsigned int vnGetHandleFenetre() override { return m_bVivant ? m_nHandle : 0; }
  IObjetAPCode* vpiGetFenetreEnglobante() override { return s_piTenu(pclFenetreEnglobante()); }
  int vnGetSousType() override { return m_nSousType; }
  const wchar_t* vpszGetNomOrigine() override { return m_sNomOrigine.c_str(); }
  const wchar_t* vpszGetNomSource() override { return m_sNomSource.c_str(); }
  IObjetAPCode* vpiGetChampPopup() override { return s_piTenu(m_pclPopup); }
  IObjetAPCode* vpiGetFenetreCoulissante(int nCote) override {
    return nCote == 0 || nCote == 1 ? s_piTenu(m_tabCoulissante[nCote]) : nullptr;
  }
  IObjetAPCode* vpiGetConteneur() override { return s_piTenu(m_pclConteneur); }
  bool vbSansCache() override { return m_bSansCache; }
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
  unsigned long long vqwGetIdCode() override { return m_qwIdCode; }
  ISurchargeTraitement* vpiGetSurchargeTraitement() override { return m_piSurcharge; }
  void vSetSurchargeTraitement(ISurchargeTraitement* pi) override {
    if (m_piSurcharge != nullptr && m_piSurcharge != pi) m_piSurcharge->vRelease();
    m_piSurcharge = pi;
  }
  void vNotifieModificationTraitement(unsigned int n) override { ++m_tabNotifications[n]; }
  bool vbPossedeTraitement(unsigned int n) override { return m_tabTraitements.count(n) != 0; }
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

class CTableIHM;

// A main window (control kind 1).
class CFenetreIHM : public TObjetIHM<IFenPrincipale> {
 public:
  using TObjetIHM::TObjetIHM;
  bool vbGetProprieteDirect(int nPropriete, CINiveauPileBase* pclAcces) override {
    CAny cl;
    return pclAcces != nullptr && bLit(nPropriete, cl) && pclAcces->vbSetAny(cl);
  }
  CChampIHM* pclAjouteChamp(const wchar_t* pszNom, int nGenre) { return pclAjoute<CChampIHM>(pszNom, nGenre); }
  inline CTableIHM* pclAjouteTable(const wchar_t* pszNom, int nGenre);
  // The window's tab control (kind 16), made on first request.
  CChampIHM* pclOnglet() {
    if (m_pclOnglet == nullptr) m_pclOnglet = pclAjouteChamp(L"ONGLET", 16);
    return m_pclOnglet;
  }
  IObjetAPCodeOBJ* vpiGetOnglet() override { return m_pclOnglet; }

 private:
  CChampIHM* m_pclOnglet = nullptr;
};

// A column of a table (or an attribute of a repeated zone): its title, its
// automatic operations, its cells by row counted from 1 (made on demand).
class CColonneIHM : public CChampIHM, public IColonneDeTable {
 public:
  using CChampIHM::CChampIHM;
  IColonneDeTable* vpiGetColonneDeTable() override { return this; }
  const wchar_t* vpszGetTitre() override { return m_sTitre.c_str(); }
  const wchar_t* vpszGetNom() override { return m_sNom.c_str(); }
  bool vbOperationAutomatique(int nOperation) override { return m_tabOperations.count(nOperation) != 0; }
  IObjetAPCode* vpiGetCellule(int nLigne, CXError*) override {
    if (nLigne < 1) return nullptr;
    return s_piTenu(pclCellule(nLigne));
  }
  // The cell of a row, made when missing.
  CChampIHM* pclCellule(int nLigne) {
    auto it = m_tabCellules.find(nLigne);
    if (it != m_tabCellules.end()) return it->second;
    CChampIHM* pcl = pclAjoute<CChampIHM>((m_sNom + L"[" + std::to_wstring(nLigne) + L"]").c_str(), 0);
    m_tabCellules[nLigne] = pcl;
    return pcl;
  }

  std::wstring m_sTitre;
  std::set<int> m_tabOperations;
  std::map<int, CChampIHM*> m_tabCellules;
  std::wstring m_sChampAssocie;  // attributes of a repeated zone: the field fed
  int m_nProprieteAssociee = 0;
};

// A table control, or a repeated zone (its columns are then its attributes).
class CTableIHM : public CChampIHM, public IFenCommun, public IChampTable {
 public:
  using CChampIHM::CChampIHM;
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }

  CColonneIHM* pclAjouteColonne(const wchar_t* pszNom, const wchar_t* pszTitre) {
    CColonneIHM* pcl = pclAjoute<CColonneIHM>(pszNom, 56);
    pcl->m_sTitre = pszTitre != nullptr ? pszTitre : L"";
    m_tabColonnes.push_back(pcl);
    return pcl;
  }
  // The data rows; property 26 follows.
  void SetNbLignes(int n) {
    m_nNbLignes = n;
    CAny cl;
    cl.__SetType(8);
    const i32 n32 = n;
    cl.pclGetKind()->SetValue(&n32);
    cl.SetFlags(0);
    SetPropriete(26, cl);
  }

  // ---- IObjetAPCodeOBJ
  IFenCommun* vpiGetFenCommun() override {
    vAddRef();
    return this;
  }
  IObjetAPCode* vpiGetObjetLigne(int nLigne, CXError*) override {
    if (nLigne < 1 || nLigne > m_nNbLignes) return nullptr;
    auto it = m_tabLignes.find(nLigne);
    CChampIHM* pcl = it != m_tabLignes.end() ? it->second : nullptr;
    if (pcl == nullptr) {
      pcl = pclAjoute<CChampIHM>((L"ligne" + std::to_wstring(nLigne)).c_str(), 0);
      m_tabLignes[nLigne] = pcl;
    }
    return s_piTenu(pcl);
  }

  // ---- IFenCommun
  int vnGetNbColonne() override { return static_cast<int>(m_tabColonnes.size()); }
  IObjetAPCode* vpiGetColonne(int n) override {
    return n >= 0 && n < vnGetNbColonne() ? s_piTenu(m_tabColonnes[static_cast<std::size_t>(n)]) : nullptr;
  }
  int vnGetColonneAffichage(int nPosition) override {
    if (nPosition >= 0 && nPosition < static_cast<int>(m_tabOrdreAffichage.size()))
      return m_tabOrdreAffichage[static_cast<std::size_t>(nPosition)];
    return nPosition;
  }
  int vnGetNbAttribut() override { return vnGetNbColonne(); }
  IObjetAPCode* vpiGetAttribut(int n) override { return vpiGetColonne(n); }
  const wchar_t* vpszGetChampAssocie(int n, int& nPropriete) override {
    if (n < 0 || n >= vnGetNbColonne()) return nullptr;
    nPropriete = m_tabColonnes[static_cast<std::size_t>(n)]->m_nProprieteAssociee;
    return m_tabColonnes[static_cast<std::size_t>(n)]->m_sChampAssocie.c_str();
  }
  bool vbGetProprieteAttribut(int n, const wchar_t* pszNom, int nPropriete, CAny* pclValeur, CXError*) override {
    ++m_nLecturesAttribut;
    CColonneIHM* pcl = nullptr;
    if (n >= 0 && n < vnGetNbColonne()) pcl = m_tabColonnes[static_cast<std::size_t>(n)];
    for (CColonneIHM* p : m_tabColonnes) {
      if (pcl == nullptr && pszNom != nullptr && bMemeNom(p->m_sNom, pszNom)) pcl = p;
    }
    if (pcl == nullptr || pclValeur == nullptr) return false;
    // The attribute of the row forced, else of the first row.
    return pcl->pclCellule(m_nLigneForcee >= 0 ? m_nLigneForcee + 1 : 1)->bLit(nPropriete, *pclValeur);
  }
  void vForceLigneCourante(int nLigne) override {
    m_nLigneForcee = nLigne;
    m_tabForcees.push_back(nLigne);
  }
  unsigned int vdwGetCodePage() override { return m_nCodePage; }
  int vnGetNumColonne(const wchar_t* pszNom) override {
    for (std::size_t i = 0; i < m_tabColonnes.size(); ++i) {
      if (pszNom != nullptr && bMemeNom(m_tabColonnes[i]->m_sNom, pszNom)) return static_cast<int>(i);
    }
    return -1;
  }
  IChampTable* vpiGetChampTable() override {
    if (m_nGenre == 11 || m_nGenre == 30 || m_nGenre == 77) return nullptr;
    vAddRef();
    return this;
  }

  // ---- IChampTable
  bool vbCurseurLigne(int nOperation) override {
    m_tabCurseur.push_back(nOperation);
    switch (nOperation) {
      case CURSEUR_PREMIER:
        m_nCurseur = m_nNbLignes > 0 ? 1 : -1;
        m_nTotalCourant = -1;
        return m_nCurseur == 1;
      case CURSEUR_SUIVANT:
        if (m_nCurseur < 1 || m_nCurseur >= m_nNbLignes) return false;
        ++m_nCurseur;
        return true;
      case CURSEUR_PRECEDENT:
        if (m_nCurseur <= 1) return false;
        --m_nCurseur;
        return true;
      case CURSEUR_FIN:
        m_nCurseur = -1;
        m_nTotalCourant = -1;
        return true;
      case CURSEUR_TOTAL_SUIVANT:
        if (m_nTotalCourant + 1 >= static_cast<int>(m_tabTotaux.size())) return false;
        ++m_nTotalCourant;
        return true;
      default:
        return false;
    }
  }
  int vnConnaissanceLignes() override { return m_bParcoursSeul ? 1 : 0; }
  int vnGetLigneSelectionnee(int k) override {
    return k >= 0 && k < static_cast<int>(m_tabSelection.size()) ? m_tabSelection[static_cast<std::size_t>(k)] : -1;
  }
  int vnGetNbLigneTotal() override { return static_cast<int>(m_tabTotaux.size()); }
  int vnGetProfondeur(int nLigne) override {
    auto it = m_tabProfondeurs.find(nLigne);
    return it != m_tabProfondeurs.end() ? it->second : 0;
  }
  int vnGetNumColonneHierarchique() override { return m_nColonneHierarchique; }
  int vnGetLigneCalculCourante() override { return m_nNbLignes + 1 + m_nTotalCourant; }
  const wchar_t* vpszGetLibelleCalculCourant() override {
    return m_nTotalCourant >= 0 && m_nTotalCourant < static_cast<int>(m_tabTotaux.size())
               ? m_tabTotaux[static_cast<std::size_t>(m_nTotalCourant)].first.c_str()
               : L"";
  }
  unsigned int vnGetTypeCalculCourant() override {
    return m_nTotalCourant >= 0 && m_nTotalCourant < static_cast<int>(m_tabTotaux.size())
               ? m_tabTotaux[static_cast<std::size_t>(m_nTotalCourant)].second
               : 0;
  }

  std::vector<CColonneIHM*> m_tabColonnes;
  std::vector<int> m_tabOrdreAffichage;              // column number by display position (empty: in order)
  int m_nNbLignes = 0;
  bool m_bParcoursSeul = false;                      // rows known only by walking them
  std::vector<int> m_tabSelection;                   // selected rows, in the order given
  std::vector<std::pair<std::wstring, unsigned>> m_tabTotaux;  // label and calculation type by total row
  std::map<int, int> m_tabProfondeurs;
  int m_nColonneHierarchique = 0;
  unsigned m_nCodePage = 1252;
  int m_nCurseur = -1;
  int m_nTotalCourant = -1;
  int m_nLigneForcee = -1;
  std::vector<int> m_tabForcees;                     // every row forced (-1: forcing stopped)
  std::vector<int> m_tabCurseur;                     // every cursor operation
  int m_nLecturesAttribut = 0;
  std::map<int, CChampIHM*> m_tabLignes;
};

inline CTableIHM* CFenetreIHM::pclAjouteTable(const wchar_t* pszNom, int nGenre) {
  return pclAjoute<CTableIHM>(pszNom, nGenre);
}

// The node behind a control's handle (its IObjetAPCodeOBJ).
inline CNoeudIHM* pclNoeudDeHandle(void* h) {
  auto* pi = static_cast<IObjetAPCodeOBJ*>(h);
  if (auto* pcl = dynamic_cast<CChampIHM*>(pi)) return pcl;
  return dynamic_cast<CFenetreIHM*>(pi);
}

// The object gateway of the component (object 18 "ObjGate" of component 1):
// it accepts this module or not, has a version, reads and writes the
// properties of controls by handle and answers the code of objects by
// identifier.
class CPasserelleIHM final : public IOBJGate {
 public:
  class CObjet final : public IObjetGate {
   public:
    bool vbPCodeDisponible(eID_FEN_TRAITEMENT e) override { return m_tabEvenements.count(static_cast<int>(e)) != 0; }
    std::set<int> m_tabEvenements;
  };

  void vRelease() override { ++m_nReleases; }
  IInterfaceObjetIHM* vpiGetObjetIHM() override { return m_piObjetIHM; }
  bool vbAccepteModule(const wchar_t* pszModule, const wchar_t* pszVersion) override {
    m_sModule = pszModule != nullptr ? pszModule : L"";
    m_sVersionModule = pszVersion != nullptr ? pszVersion : L"";
    return m_bAccepte;
  }
  const wchar_t* vpszGetInfoModule(const wchar_t*) override { return L"module inconnu"; }
  const wchar_t* vpszGetVersion() override { return m_sVersion.c_str(); }
  void vSetLibShop(ILibShop* pi) override { m_piShop = pi; }
  IObjetGate* vpiGetObjet(ID_OBJET nId) override {
    auto it = m_tabObjets.find(nId);
    if (it == m_tabObjets.end()) return nullptr;
    ++m_nObjetsTenus;
    return &it->second;
  }
  void vLibereObjet(IObjetGate*) override { --m_nObjetsTenus; }
  bool vbGetPropriete(void* h, int nPropriete, CAny* pcl, CXError*) override {
    ++m_nAppels;
    return h != nullptr && pcl != nullptr && pclNoeudDeHandle(h)->bLit(nPropriete, *pcl);
  }
  bool vbSetPropriete(void* h, int nPropriete, const CAny* pcl, CXError*) override {
    ++m_nAppels;
    return h != nullptr && pcl != nullptr && pclNoeudDeHandle(h)->bEcrit(nPropriete, *pcl);
  }

  bool m_bAccepte = true;
  IInterfaceObjetIHM* m_piObjetIHM = nullptr;  // what the gateway gives as the component's object
  std::wstring m_sVersion = L"21.00A";
  std::wstring m_sModule, m_sVersionModule;
  ILibShop* m_piShop = nullptr;
  std::map<ID_OBJET, CObjet> m_tabObjets;
  int m_nObjetsTenus = 0;
  int m_nReleases = 0;
  int m_nAppels = 0;
};

// A report (kind 0) or a report control.
class CEtatIHM : public TObjetIHM<IObjetAPCodeETA> {
 public:
  using TObjetIHM::TObjetIHM;
  CEtatIHM* pclAjouteChamp(const wchar_t* pszNom, int nGenre) { return pclAjoute<CEtatIHM>(pszNom, nGenre); }
};

// A graph: its series values held by (series, point), its properties read
// and written through the machine's stack accessor.
class CGrapheIHM : public TObjetIHM<IObjetAPCodeGRF> {
 public:
  using TObjetIHM::TObjetIHM;
  bool vbGetProprieteGRF(int nPropriete, CINiveauPileBase* pclAcces) override {
    CAny cl;
    return pclAcces != nullptr && bLit(nPropriete, cl) && pclAcces->vbSetAny(cl);
  }
  bool vbSetProprieteGRF(int nPropriete, CINiveauPileBase* pclAcces) override {
    CAny cl;
    return pclAcces != nullptr && pclAcces->vbGetAny(cl) && bEcrit(nPropriete, cl);
  }
  bool vbGetValeurSerie(int nSerie, int nPoint, CSLevel* pclNiveau) override {
    auto it = m_tabSeries.find({nSerie, nPoint});
    if (!m_bVivant || it == m_tabSeries.end()) return false;
    pclNiveau->SetTypeSimple(12, false);
    pclNiveau->Ecrit<double>(it->second);
    return true;
  }
  bool vbSetValeurSerie(int nSerie, int nPoint, double d) override {
    if (!m_bVivant) return false;
    m_tabSeries[{nSerie, nPoint}] = d;
    return true;
  }
  std::map<std::pair<int, int>, double> m_tabSeries;
  IObjetAPCodeGRF* vpiGetObjetGRF() override {
    vAddRef();
    return this;
  }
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
  CGrapheIHM* pclNouveauGraphe(const wchar_t* pszNom) {
    m_tabGraphes.push_back(std::make_unique<CGrapheIHM>(pszNom, 0, IObjetAPCode::FAMILLE_GRAPHE));
    return m_tabGraphes.back().get();
  }
  // The open windows by name (case aside), among those of a project's
  // machine (m_tabProjet; a window without one answers every project).
  IObjetAPCode* vpiChercheFenetre(const wchar_t* pszNom, IVM* piVMProjet) override {
    ++m_nRecherchesFenetre;
    for (auto& pcl : m_tabFenetres) {
      if (!pcl->m_bVivant || !CNoeudIHM::bMemeNom(pcl->m_sNom, pszNom != nullptr ? pszNom : L"")) continue;
      auto it = m_tabProjet.find(pcl.get());
      if (piVMProjet != nullptr && it != m_tabProjet.end() && it->second != piVMProjet) continue;
      return CNoeudIHM::s_piTenu(pcl.get());
    }
    return nullptr;
  }
  // The live node of a window handle among the windows and their
  // controls, with a reference.
  IObjetAPCode* vpiGetChampHandle(void* hFenetre) override {
    const auto nHandle = static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(hFenetre));
    std::function<CNoeudIHM*(CNoeudIHM*)> pclCherche = [&](CNoeudIHM* p) -> CNoeudIHM* {
      if (p->m_bVivant && p->m_nHandle == nHandle) return p;
      for (auto& pclFils : p->m_tabFils) {
        if (CNoeudIHM* q = pclCherche(pclFils.get())) return q;
      }
      return nullptr;
    };
    for (auto& pcl : m_tabFenetres) {
      if (CNoeudIHM* p = pclCherche(pcl.get())) return CNoeudIHM::s_piTenu(p);
    }
    return nullptr;
  }
  std::map<CNoeudIHM*, IVM*> m_tabProjet;  // the project machine of a window
  int m_nRecherchesFenetre = 0;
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

  // ---- The machine's own windows.
  CFenetreIHM* pclFenetreMachine(const wchar_t* pszNom, std::vector<std::wstring> tabTouches) {
    CFenetreIHM* pcl = pclNouvelleFenetre(pszNom);
    m_tabTouches[pcl] = std::move(tabTouches);
    return pcl;
  }
  int vnOuvreFenetreInterne(const STOuvreFenetreInterne& st, CXError*) override {
    STOuverture stOuverture;
    stOuverture.sNomFR = st.pszNomFR != nullptr ? st.pszNomFR : L"";
    stOuverture.sNomUK = st.pszNomUK != nullptr ? st.pszNomUK : L"";
    stOuverture.nRessource = st.nRessource;
    stOuverture.nMode = st.nMode;
    for (int i = 0; i < st.nNbParametre; ++i) stOuverture.tabParametres.push_back(st.pParametres[i]);
    const CThread* pclThread = CThread::s_pclGetThreadCourant();
    stOuverture.bAffichage = pclThread != nullptr && pclThread->m_bAffichageFenetre;
    m_tabOuvertures.push_back(stOuverture);
    CFenetreIHM* pclFenetre = nullptr;
    for (const std::wstring& sNom : {stOuverture.sNomFR, stOuverture.sNomUK}) {
      for (auto& [pcl, tab] : m_tabTouches) {
        if (pclFenetre == nullptr && !sNom.empty() && CNoeudIHM::bMemeNom(pcl->m_sNom, sNom)) pclFenetre = pcl;
      }
    }
    if (pclFenetre == nullptr || gpclMainVM == nullptr) return 1;
    m_tabOuvertures.back().sOuverte = pclFenetre->m_sNom;
    CFenetreIHM* pclAvant = m_pclFenetreMachine;
    m_pclFenetreMachine = pclFenetre;
    m_bFermeture = false;
    std::vector<std::wstring> tab = {L"Creation"};
    tab.insert(tab.end(), m_tabTouches[pclFenetre].begin(), m_tabTouches[pclFenetre].end());
    for (const std::wstring& sTouche : tab) {
      if (m_bFermeture) break;
      gpclMainVM->TraiteToucheFenetre(sTouche.c_str());
    }
    m_pclFenetreMachine = pclAvant;
    return 0;
  }
  // ---- The application's first window: opened when a window of that name
  // was made (pclNouvelleFenetre); every request is recorded with the
  // machine's element word as it stood then.
  struct STPremiereFenetre {
    std::wstring sNom, sParametre;
    int nGenre = 0;
    IVM* piVM = nullptr;
    u64 nInfoElement = 0;
  };
  std::vector<STPremiereFenetre> m_tabPremieresFenetres;
  bool vbOuvrePremiereFenetre(IVM* piVM, const wchar_t* pszNom, const wchar_t* pszParametre, int nGenre,
                              CXError*) override {
    auto* pclVM = dynamic_cast<CVM*>(piVM);
    m_tabPremieresFenetres.push_back({pszNom != nullptr ? pszNom : L"", pszParametre != nullptr ? pszParametre : L"",
                                      nGenre, piVM, pclVM != nullptr ? pclVM->nGetInfoElement() : 0});
    for (auto& pcl : m_tabFenetres) {
      if (CNoeudIHM::bMemeNom(pcl->m_sNom, pszNom != nullptr ? pszNom : L"")) return true;
    }
    return false;
  }

  IObjetAPCode* vpiGetFenetreInterne() override { return m_pclFenetreMachine; }
  void vFermeFenetreInterne() override { m_bFermeture = true; ++m_nFermeturesMachine; }
  void vSetFenetreParente(void* h) override { m_tabParents.push_back(h); }
  void vNotifieAffichage(int n) override { m_tabNotifications.push_back(n); }
  void vOperationFenetreInterne(int n) override { m_tabOperationsFenetre.push_back(n); }
  void vChangeLangue(int n) override { m_tabLangues.push_back(n); }
  // The text value of a field of a machine window (empty when none).
  static std::wstring s_sValeur(CFenetreIHM* pclFenetre, const wchar_t* pszChamp) {
    CNoeudIHM* pcl = pclFenetre->pclCherche(pszChamp, false);
    const CAny* pclValeur = pcl != nullptr ? pcl->pclGetPropriete(1) : nullptr;
    if (pclValeur == nullptr) return L"";
    CXYString<wchar_t> s;
    if (pclValeur->__nFillString(&s, nullptr) >= 100) return L"";
    return s.pszGet();
  }

  struct STOuverture {
    std::wstring sNomFR, sNomUK, sOuverte;  // sOuverte: the window opened (empty: none)
    unsigned int nRessource = 0;
    int nMode = 0;
    bool bAffichage = false;  // the opening thread's display flag, while it opened
    std::vector<CAny> tabParametres;
  };
  std::vector<STOuverture> m_tabOuvertures;
  std::vector<void*> m_tabParents;
  std::vector<int> m_tabNotifications;
  std::vector<int> m_tabOperationsFenetre;
  std::vector<int> m_tabLangues;
  int m_nFermeturesMachine = 0;

  int vnChangeAlphabet(int nAlphabet, int nSous) override {
    m_tabAlphabets.emplace_back(nAlphabet, nSous);
    return m_nReponseAlphabet;
  }
  void vFermeTouteFenetre() override { ++m_nFermetures; }
  // One window closed by the machine: kept in order.
  void vFermeFenetre(IObjetAPCode* piFenetre) override { m_tabFenetresFermees.push_back(piFenetre); }
  std::vector<IObjetAPCode*> m_tabFenetresFermees;

  // ---- The start of the object: what the machine hands over, in order.
  class CInterfaceCode final : public IInterfaceCodeIHM {
   public:
    void vRelease() override { ++m_nReleases; }
    int m_nReleases = 0;
  };
  void vSetVMProjet(IVM* piVM) override {
    m_tabDemarrage.push_back(L"VMProjet");
    m_piVMProjet = piVM;
  }
  void vSetFinInit(void (*pfn)(void*, unsigned int, unsigned int), void* pParametre) override {
    m_tabDemarrage.push_back(L"FinInit");
    m_pfnFinInit = pfn;
    m_pParametreFinInit = pParametre;
  }
  IInterfaceCodeIHM* vpiGetInterfaceCode() override {
    m_tabDemarrage.push_back(L"InterfaceCode");
    return &m_clInterfaceCode;
  }
  void vSetContexteQB(IQBContextExtended* pi) override {
    m_tabDemarrage.push_back(L"ContexteQB");
    m_piContexteQB = pi;
  }
  void vProjetCharge() override { m_tabDemarrage.push_back(L"ProjetCharge"); }
  std::vector<std::wstring> m_tabDemarrage;
  IVM* m_piVMProjet = nullptr;
  void (*m_pfnFinInit)(void*, unsigned int, unsigned int) = nullptr;
  void* m_pParametreFinInit = nullptr;
  CInterfaceCode m_clInterfaceCode;
  IQBContextExtended* m_piContexteQB = nullptr;

  // ---- Timers: each start is kept; Declenche fires one as the platform
  // would after its period (the machine's period times ten, in ms).
  struct STTimer {
    void* pTimer;              // the machine's timer
    unsigned int nPeriodeMs;
    int nFlags;
    bool bActif = true;
  };
  void* vhDemarreTimer(void* pTimer, unsigned int nPeriodeMs, int nFlags) override {
    if (m_bRefuseTimer) return nullptr;
    m_tabTimers.push_back({pTimer, nPeriodeMs, nFlags});
    return reinterpret_cast<void*>(m_tabTimers.size());
  }
  void vArreteTimer(void* hTimer) override {
    const auto i = reinterpret_cast<std::size_t>(hTimer);
    if (i >= 1 && i <= m_tabTimers.size()) m_tabTimers[i - 1].bActif = false;
  }
  // Fires the i-th timer started (0 the first) when it still runs; false
  // when it does not or the machine refused the run.
  bool bDeclencheTimer(std::size_t i, signed char* pbExecute = nullptr, CXError* pclErreur = nullptr) {
    if (i >= m_tabTimers.size() || !m_tabTimers[i].bActif) return false;
    return CMainVM::s_bDeclencheTimer(m_tabTimers[i].pTimer, pclErreur, pbExecute);
  }
  int nGetNbTimerActif() const {
    int n = 0;
    for (const STTimer& st : m_tabTimers) n += st.bActif ? 1 : 0;
    return n;
  }
  std::vector<STTimer> m_tabTimers;
  bool m_bRefuseTimer = false;                      // the platform refuses to start timers
  // Main-thread actions are recorded; the test plays the main thread's
  // callback with JoueThreadPrincipal (every action recorded so far, in
  // order, each through the machine's callback).
  void vDeclencheActionThreadPrincipal(int nAction, void* pParametre) override {
    std::lock_guard<std::mutex> verrou(m_clMutexActions);
    m_tabActions.emplace_back(nAction, pParametre);
    ++m_nActionsRecues;
  }
  std::vector<std::pair<int, void*>> tabActions() {
    std::lock_guard<std::mutex> verrou(m_clMutexActions);
    return m_tabActions;
  }
  int nActionsRecues() {
    std::lock_guard<std::mutex> verrou(m_clMutexActions);
    return m_nActionsRecues;
  }
  void JoueThreadPrincipal() {
    std::vector<std::pair<int, void*>> tab;
    {
      std::lock_guard<std::mutex> verrou(m_clMutexActions);
      tab.swap(m_tabActions);
    }
    for (const auto& st : tab) CVM::s_ActionThreadPrincipal(st.first, st.second);
  }
  // The trace window: its texts go to standard output and are kept.
  bool vbOuvreFenetreTrace(bool bOption, IVM*, CXError*) override {
    ++m_nOuverturesTrace;
    m_bOptionTrace = bOption;
    return m_bFenetreTraceDisponible;
  }
  void vFermeFenetreTrace() override { ++m_nFermeturesTrace; }
  bool vbTraceFenetre(const wchar_t* pszTexte, IVM*, CXError*) override {
    const std::wstring s = pszTexte != nullptr ? pszTexte : L"";
    m_tabTraces.push_back(s);
    std::printf("%ls\n", s.c_str());
    return m_bFenetreTraceDisponible;
  }
  int m_nOuverturesTrace = 0;
  int m_nFermeturesTrace = 0;
  bool m_bOptionTrace = false;
  bool m_bFenetreTraceDisponible = true;
  std::vector<std::wstring> m_tabTraces;

  int m_nAppels = 0;  // calls through the object interface
  std::vector<std::pair<int, int>> m_tabAlphabets;  // alphabets given (alphabet, sub-value)
  int m_nReponseAlphabet = 0;                       // -1 refuses them
  int m_nFermetures = 0;                            // requests to close every window

 private:
  // A handle is the control's IObjetAPCodeOBJ (vpGetHandle's default).
  static CNoeudIHM* s_pclNoeud(void* h) {
    auto* pi = static_cast<IObjetAPCodeOBJ*>(h);
    if (auto* pcl = dynamic_cast<CChampIHM*>(pi)) return pcl;
    return dynamic_cast<CFenetreIHM*>(pi);
  }

  IInterfaceObjetIHM* m_piAvant = nullptr;
  std::map<CFenetreIHM*, std::vector<std::wstring>> m_tabTouches;  // machine windows and their keys
  CFenetreIHM* m_pclFenetreMachine = nullptr;
  bool m_bFermeture = false;
  std::mutex m_clMutexActions;
  std::vector<std::pair<int, void*>> m_tabActions;
  int m_nActionsRecues = 0;
  std::vector<std::unique_ptr<CFenetreIHM>> m_tabFenetres;
  std::vector<std::unique_ptr<CEtatIHM>> m_tabEtats;
  std::vector<std::unique_ptr<CGrapheIHM>> m_tabGraphes;
};

}  // namespace vj::test
