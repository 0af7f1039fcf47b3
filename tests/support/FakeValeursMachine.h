// Fakes of what the machine's value model reaches above or beside it: the
// engine's descriptions the value services count, the installation of
// value services and of a value factory, a machine whose execution context
// has a fixed date and time, and a value object whose push and assignment
// are scripted. Header-only: only the machine's tests use them.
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
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CServicesValeur.h"
#include "vm/types/CTypeCommun.h"

namespace vj::test {

// The engine's descriptions of files and items (words 53 and 54) are the
// engine's own objects, which the machine's tests do not load: a counted
// stand-in for one, and the machine's real value services that count the
// references of those two words on it (every other word is theirs).
struct STDescriptionQBFausse {
  static int& nVivantes() {
    static int n = 0;
    return n;
  }
  STDescriptionQBFausse() { ++nVivantes(); }
  ~STDescriptionQBFausse() { --nVivantes(); }
  int nRef = 1;
};

class CServicesDescriptionsQB : public CServicesValeurVM {
 public:
  static bool s_bDescription(u16 w) { return w == 53 || w == 54; }
  static STDescriptionQBFausse* pst(void* p) { return static_cast<STDescriptionQBFausse*>(p); }

  void vAjouteReference(u16 w, void* p) override {
    if (!s_bDescription(w)) return CServicesValeurVM::vAjouteReference(w, p);
    ++pst(p)->nRef;
  }
  void vLibereReference(u16 w, void* p, CVM* pclVM) override {
    if (!s_bDescription(w)) return CServicesValeurVM::vLibereReference(w, p, pclVM);
    if (--pst(p)->nRef == 0) delete pst(p);
  }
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
