// Fakes of what the machine's value model reaches above or beside it: the
// value services (counted objects of every kind, with their validity and a
// few answers), the installation of a value factory, a machine whose execution
// context has a fixed date and time, and a value object whose push and
// assignment are scripted. Header-only: only the machine's tests use them.
//
// Every fake object counts itself while alive, so tests show that
// references balance.
#pragma once

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "include/IVMFactory.h"
#include "util/strings/STTabAny.h"
#include "util/values/CDecimal.h"
#include "util/buffers/CVJUnknown.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/objects/CObjetBase.h"
#include "vm/types/CServicesValeur.h"
#include "vm/types/CTypeCommun.h"

namespace vj::test {

// An object of the kinds the value services serve.
struct STObjetFaux {
  static int& nVivants() {
    static int n = 0;
    return n;
  }
  STObjetFaux() { ++nVivants(); }
  ~STObjetFaux() { --nVivants(); }
  int nRef = 1;
  bool bValide = true;
  int nElements = 0;
  int nGenre = 0;                  // container kind
  CTypeCommun clTypeElement{8};    // array element type
  int nEtat = 0;                   // instance state flags
  int nCopies = 0;                 // copies received
  int nAcces = 0;                  // sections entered and not left
};

class CFakeServicesValeur : public CServicesValeur {
 public:
  static STObjetFaux* pst(void* p) { return static_cast<STObjetFaux*>(p); }

  // Combinations (136) are the machine's own: the base counts them.
  void vAjouteReference(u16 w, void* p) override {
    if (w == 136) return CServicesValeur::vAjouteReference(w, p);
    ++pst(p)->nRef;
  }
  void vLibereReference(u16 w, void* p, CVM* pclVM) override {
    if (w == 136) return CServicesValeur::vLibereReference(w, p, pclVM);
    if (--pst(p)->nRef == 0) delete pst(p);
  }
  void vAjouteReferenceInstance(void* p) override { ++pst(p)->nRef; }
  void vLibereReferenceInstance(void* p, ISourceAssociation*, CVM*) override {
    if (--pst(p)->nRef == 0) delete pst(p);
  }
  int veGetEtatInstance(void* p) override { return pst(p)->nEtat; }
  bool vbObjetDINOValide(void* p) override { return p != nullptr && pst(p)->bValide; }
  bool vbValide(u16, void* p) override { return p != nullptr && pst(p)->bValide; }
  int vnGetNbElementTableau(void* p) override { return pst(p)->nElements; }
  int vnGetGenreConteneur(void* p) override { return pst(p)->nGenre; }
  const CTypeCommun* vpclGetTypeElementTableau(void* p) override { return &pst(p)->clTypeElement; }
  bool vbCopieSurAffectation(const CTypeCommun&) override { return m_bCopieSurAffectation; }
  int veValideAcces(u16, void* p, unsigned int, CVM*, CXError*) override {
    if (!pst(p)->bValide) return 1;
    ++pst(p)->nAcces;
    return 0;
  }
  void vFinAcces(u16, void* p) override { --pst(p)->nAcces; }
  bool vbCopieTableau(void* pDestination, void*, const wchar_t*, CVM*, CXError*) override {
    ++pst(pDestination)->nCopies;
    return true;
  }
  bool vbRAZTableau(void* p, CVM*, CXError*) override {
    pst(p)->nElements = 0;
    return true;
  }
  void vSupprimeToutAssociatif(void* p, CVM*) override { pst(p)->nElements = 0; }
  void* vpCreeProcedure(bool bThreadSafe) override {
    m_bDerniereProcedureSure = bThreadSafe;
    return new STObjetFaux();
  }
  int vnGetNbReference(u16, void* p) override { return pst(p)->nRef; }
  void* vpCreeTableauAutomatique(const CTypeCommun&, const CListeAttributCommun*, CVM*, CXError*) override {
    ++m_nTableauxCrees;
    return new STObjetFaux();
  }
  // A value list into an array: its count becomes the list's.
  bool vbCopieValeurTableau(u16, void* p, const CTypeCommun&, CSLevel* pclListe, bool, const wchar_t*, CVM*,
                            CXError*) override {
    m_pListeCopiee = p;
    m_nListe = pclListe->nGetCompte();
    return true;
  }
  bool vbCopieTableauHeterogene(void* pDestination, void*, const wchar_t*, CVM*, CXError*) override {
    ++pst(pDestination)->nCopies;
    return true;
  }

  // Native objects: made empty, copied by their element count (the value
  // a test gives them); any handle designates them.
  void* vpCreeObjetDINO(const CBaseTypeStructure*, const CListeAttributCommun*, CVM*, CXError*) override {
    ++m_nObjetsDINOCrees;
    return new STObjetFaux();
  }
  const CBaseTypeStructure* vpclGetClasseDINO(void*) override { return nullptr; }
  bool vbCopieObjetDINO(void* pDestination, void* pSource, CVM*, CXError*) override {
    pst(pDestination)->nElements = pst(pSource)->nElements;
    ++pst(pDestination)->nCopies;
    return true;
  }
  bool vbCreeInstanceDINO(CManipuleInstance&, void*, CVM*, CXError*) override { return true; }
  // The sections of native objects: each entry and exit recorded (+object
  // entered, -object left).
  bool vbEntreSectionConteneur(u16 wType, void* p) override {
    if (wType != 111) return false;
    m_tabSection.push_back({+1, p});
    return true;
  }
  bool vbSortSectionConteneur(u16 wType, void* p) override {
    if (wType != 111) return false;
    m_tabSection.push_back({-1, p});
    return true;
  }
  std::vector<std::pair<int, void*>> m_tabSection;
  bool vbRAZObjetDINO(void*, CVM*, CXError*) override { return true; }
  // Constructors and declared arrays: the syntax asked, the dimensions
  // given (integers), kept for the test.
  bool vbAppelConstructeur(CManipuleInstance&, int nClasseBase, unsigned int nSyntaxe, CVM*, CXError*) override {
    m_tabConstructeur.push_back({nClasseBase, nSyntaxe});
    return true;
  }
  bool vbAlloueTableauVariable(unsigned char*, CTypeCommun& clType, const CListeAttributCommun*, CSLevel* tabDimension,
                               int n, const wchar_t*, CVM*, CXError*) override {
    m_wTypeTableau = clType.wGetType();
    m_tabDimension.clear();
    for (int i = 0; i < n; ++i) m_tabDimension.push_back(tabDimension[i].Lit<i32>());
    return true;
  }

  // Untyped instance references: the destination's two words become the
  // source's (an all-zero source: null); counted.
  bool vbReferenceInstance(unsigned char* pbyDestination, const unsigned char* pbySource, const CTypeCommun&,
                           ISourceAssociation*, bool, CVM*, CXError*) override {
    std::memcpy(pbyDestination, pbySource, 2 * sizeof(void*));
    ++m_nReferencesInstance;
    return true;
  }

  // Class names of instances and native objects: one name for all.
  const wchar_t* vpszGetNomClasseObjet(u16, void*) override { return m_pszNomClasse; }
  // A value list into an array, structure, associative array or container:
  // the kind and count kept.
  bool vbCopieListeAny(u16 wType, void*, unsigned char*, const CTypeCommun&, const STTabAny& tab, bool bConserve,
                       const wchar_t*, CVM*, CXError*) override {
    m_wTypeListe = wType;
    m_nListe = tab.nNb;
    m_bListeConservee = bConserve;
    return true;
  }

  std::vector<std::pair<int, unsigned int>> m_tabConstructeur;  // base class, syntax
  int m_nReferencesInstance = 0;
  const wchar_t* m_pszNomClasse = L"CPersonne";
  u16 m_wTypeListe = 0;
  bool m_bListeConservee = false;
  std::vector<i32> m_tabDimension;
  u16 m_wTypeTableau = 0;
  int m_nObjetsDINOCrees = 0;
  bool m_bCopieSurAffectation = false;
  bool m_bDerniereProcedureSure = false;
  int m_nTableauxCrees = 0;
  void* m_pListeCopiee = nullptr;  // the array the last value list went into
  int m_nListe = 0;
};

// Installs services for a scope.
class CInstalleServicesValeur {
 public:
  explicit CInstalleServicesValeur(CServicesValeur* pcl) : m_pclAncien(gpclServicesValeur) {
    gpclServicesValeur = pcl;
  }
  ~CInstalleServicesValeur() { gpclServicesValeur = m_pclAncien; }
  CInstalleServicesValeur(const CInstalleServicesValeur&) = delete;
  CInstalleServicesValeur& operator=(const CInstalleServicesValeur&) = delete;

 private:
  CServicesValeur* m_pclAncien;
};

// Installs a value factory for a scope.
class CInstalleVMFactory {
 public:
  explicit CInstalleVMFactory(IVMFactory* pi) : m_piAncien(gpiVMFactory) { gpiVMFactory = pi; }
  ~CInstalleVMFactory() { gpiVMFactory = m_piAncien; }
  CInstalleVMFactory(const CInstalleVMFactory&) = delete;
  CInstalleVMFactory& operator=(const CInstalleVMFactory&) = delete;

 private:
  IVMFactory* m_piAncien;
};

// A machine whose execution context may fix the date and the time.
class CFakeMachine {
 public:
  CFakeMachine() {
    auto* pclElement = new CContexteElement();
    pclElement->m_pclContexteExecution = &m_clContexte;
    m_pclVM = CVM::s_pclCreeVM_Projet(pclElement);
  }
  ~CFakeMachine() { m_pclVM->Release(); }
  CFakeMachine(const CFakeMachine&) = delete;
  CFakeMachine& operator=(const CFakeMachine&) = delete;

  CVM* pclVM() const { return m_pclVM; }

  const wchar_t* m_pszDate = nullptr;
  const wchar_t* m_pszHeure = nullptr;

 private:
  class CContexte : public CContexteExecution {
   public:
    explicit CContexte(CFakeMachine* pcl) : m_pclMachine(pcl) {}
    const wchar_t* vpszGetDateFixe() override { return m_pclMachine->m_pszDate; }
    const wchar_t* vpszGetHeureFixe() override { return m_pclMachine->m_pszHeure; }

   private:
    CFakeMachine* m_pclMachine;
  };
  CContexte m_clContexte{this};
  CVM* m_pclVM;
};

// A counted object of the image memo or font kind.
class CCompteFaux final : public CVJUnknown {
 public:
  static int& nVivants() {
    static int n = 0;
    return n;
  }
  CCompteFaux() { ++nVivants(); }
  ~CCompteFaux() override { --nVivants(); }
};

// A value object whose push gives a copy of m_clValeur (or fails with the
// error given), and whose assignment keeps the slot's value (or fails).
class CObjetTest : public CObjetBase {
 public:
  static int& nVivants() {
    static int n = 0;
    return n;
  }
  // Made and ended by several threads at once in the container tests.
  CObjetTest() { std::atomic_ref<int>(nVivants()).fetch_add(1); }
  ~CObjetTest() override {
    m_clValeur.PurgeEtVide(nullptr);
    std::atomic_ref<int>(nVivants()).fetch_sub(1);
  }

  int eGetType() override { return TYPE_VALEUR_ANY; }
  unsigned short vwGetFullType(CVM*) override { return m_clValeur.wGetType(); }
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override {
    if (!m_bEmpile) return CObjetBase::vbEmpile(pclNiveau, pclVM, pclErreur, nFlags);
    pclNiveau->Copie(&m_clValeur);
    return true;
  }
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override {
    if (m_nErreurAffecte != 0) {
      if (pclErreur != nullptr && m_nErreurAffecte != ~0u) {
        pclErreur->SetUserError(m_pstModule, m_nErreurAffecte);
      }
      return false;
    }
    if (!m_bAffecte) return CObjetBase::vbAffecte(pclNiveau, pclVM, pclErreur, nFlags);
    m_clValeur.PurgeEtVide(pclVM);
    m_clValeur.Copie(pclNiveau);
    return true;
  }

  CSLevel m_clValeur;
  bool m_bEmpile = true;
  bool m_bAffecte = true;
  unsigned int m_nErreurAffecte = 0;  // a user error the assignment records (~0u: fails silently)
  const _stMyModuleInfo* m_pstModule = nullptr;
};

}  // namespace vj::test
