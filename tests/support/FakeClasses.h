// Fakes of what the machine's contexts, the serialisers, the dumps and the
// user-interface component give the value model (the class of two members
// they use is a real one, ClassesExecution.h): a database context that
// copies itself, a serialiser that keeps one holder per instance and an
// interface object with a parent. The machine held in a test's scope is the
// real one of MachineLocale.h; the execution context with a name is the
// scripted one of EnvironnementVM.h. Header-only: only the machine's tests
// use them.
//
// Every fake object counts itself while alive, so tests show that
// references balance.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "include/IObjetAPCode.h"
#include "tests/support/ClassesExecution.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/STTabAny.h"
#include "util/strings/StrBlock.h"
#include "vm/startup/CDumpMemoire.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/serialise/CSerialise.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj::test {

// A database context: a copy is a new context (or fails on demand); each
// release is counted.
class CFakeContexteQB : public CContexteQB {
 public:
  static int& nVivants() {
    static int n = 0;
    return n;
  }
  CFakeContexteQB() { ++nVivants(); }
  virtual ~CFakeContexteQB() { --nVivants(); }
  CContexteQB* vpclCopie(CopieContexteQB::EMode eMode, CVM*, CXError* pclErreur) override {
    m_eDernierMode = eMode;
    if (m_bEchecCopie) {
      if (pclErreur != nullptr) pclErreur->SetUserError(m_pstModule, 1149);
      return nullptr;
    }
    auto* pcl = new CFakeContexteQB();
    pcl->m_pclThread = m_pclThread;
    return pcl;
  }
  void vLibere(CVM* pclVM) override {
    if (pclVM != nullptr) ++nLiberesAvecMachine();
    delete this;
  }
  static int& nLiberesAvecMachine() {
    static int n = 0;
    return n;
  }

  // The thread that owns the context, as a test sets it (copies keep it).
  CThread* vpclGetThread() const override { return m_pclThread; }

  const _stMyModuleInfo* m_pstModule = nullptr;
  bool m_bEchecCopie = false;
  CopieContexteQB::EMode m_eDernierMode = CopieContexteQB::MODE_0;
  CThread* m_pclThread = nullptr;
};

// A journal of the component walk's hooks, for the order and refusals of
// the walk itself (what no format's output shows: the mode and saved
// description handed to the end hook, every format's walk alike).
class CFakeSerialise : public CSerialise {
 public:
  virtual ~CFakeSerialise() = default;

  // Component objects: every hook is journaled ("classe", "membres", "p
  // Nom", "fin p", "a Nom", "fin membres 7", "fin classe"; reading: "lit
  // classe", "lit membres", "lit p Nom", "lit a Nom", "lit fin"); the hook
  // whose line is m_sRefus is refused. The saved description handed back
  // must be the one given.
  int veGetFormat() const override { return m_eFormat; }
  int veSerialiseSpecifique(CObjetDINO*) override {
    m_tabJournal.push_back(L"specifique");
    return m_nReponseSpecifique;
  }
  bool vbAvantSerialiseInstanceDINO(CClasseDINOExec*) override { return Note(L"classe"); }
  bool vbAvantSerialiseMembreDINO(CClasseDINOExec*, CSerialiseClasse*& pcl, int) override {
    pcl = pclCookie();
    return Note(L"membres");
  }
  bool vbSerialiseProprieteDINO(CClasseDINOExec* pcl, int n, CObjetDINO*) override {
    return Note(L"p " + pcl->pclGetProprieteSerialisee(n)->sNom);
  }
  void vApresSerialiseMembreDINO(CClasseDINOExec*) override { Note(L"fin p"); }
  bool vbSerialiseAccesseurDINO(CClasseDINOExec* pcl, int n, CObjetDINO*) override {
    return Note(L"a " + pcl->pclGetAccesseurSerialise(n)->sNom);
  }
  void vApresSerialiseClasseDINO(CClasseDINOExec*, CSerialiseClasse* pcl, int nMode) override {
    Note(pcl == pclCookie() ? L"fin membres " + std::to_wstring(nMode) : L"fin membres ?");
  }
  void vApresSerialiseInstanceDINO(CClasseDINOExec*) override { Note(L"fin classe"); }
  bool vbAvantDeserialiseClasseDINO(CClasseDINOExec*, CSerialiseClasse*& pcl) override {
    pcl = pclCookie();
    return Note(L"lit classe");
  }
  bool vbAvantDeserialiseMembreDINO() override { return Note(L"lit membres"); }
  bool vbDeserialiseProprieteDINO(int n, CObjetDINO* pcl) override {
    return Note(L"lit p " + pcl->vpclGetClasseDINO()->pclGetProprieteSerialisee(n)->sNom);
  }
  bool vbDeserialiseAccesseurDINO(int n, CObjetDINO* pcl) override {
    return Note(L"lit a " + pcl->vpclGetClasseDINO()->pclGetAccesseurSerialise(n)->sNom);
  }
  void vApresDeserialiseClasseDINO(CSerialiseClasse* pcl) override {
    Note(pcl == pclCookie() ? L"lit fin" : L"lit fin ?");
  }
  CSerialiseClasse* pclCookie() { return reinterpret_cast<CSerialiseClasse*>(&m_nReponseSpecifique); }
  bool Note(const std::wstring& s) {
    m_tabJournal.push_back(s);
    return s != m_sRefus;
  }
  int m_eFormat = kFORMAT_BINAIRE;
  int m_nReponseSpecifique = 1;
  std::wstring m_sRefus;
  std::vector<std::wstring> m_tabJournal;
};

class CFakeObjetAPCode : public IObjetAPCode {
 public:
  CFakeObjetAPCode(const wchar_t* pszNom, IObjetAPCode* piParent) : m_sNom(pszNom), m_piParent(piParent) {}
  virtual ~CFakeObjetAPCode() = default;
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  const wchar_t* vpszGetNom() override { return m_sNom.c_str(); }
  IObjetAPCode* vpiGetParent() override { return m_piParent; }
  std::wstring m_sNom;
  IObjetAPCode* m_piParent;
  int m_nRef = 1;
};

}  // namespace vj::test
