// Run-time classes of the machine made from a fixture assembler text
// (tests/support/assembleur/README.md, "Classes"): the text's code block is
// loaded into the given execution context as one element, and its class
// records are read by a class loader of the machine (CGestPOOExec) that
// becomes the context's, as a project's classes are: each class is made for
// that element, its description read against the element's types. The
// classes then run their code as the machine runs it: initialisation and
// termination code, methods (virtual or not), property accessors,
// constructors and destructors. Header-only: only the machine's tests use
// it.
//
//   test::CClassesAssemblees cl(m_env.m_clContexte);
//   ASSERT_TRUE(cl.bCharge(".classe Compte code=0x500\n .membre Solde I4\n ...", vm.pcl()))
//       << cl.sErreur();
//   CKLClass* pcl = cl.pclClasse(L"Compte");
//   ...
//   cl.Termine(vm.pcl());  // termination code, in the reverse order of initialisation
//
// bDeclare keeps a text's records unread, so that the classes are read when
// the context asks the loader for them (a library's or a project's class
// elements); several texts may be loaded, each its own element, of a
// library or of none.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CGestPOOExec.h"
#include "vm/classes/CKLClass.h"
#include "vm/context/CChargeClasseCollection.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace vj::test {

class CClassesAssemblees final : public CGestPOOExec::ISource {
 public:
  explicit CClassesAssemblees(CContexteExecution& clContexte)
      : m_clContexte(clContexte), m_pclGestAvant(clContexte.pclGetGestPOO()), m_clErreur(&gstMyModuleInfo0) {
    m_clContexte.SetGestPOO(&m_clGest);
  }
  ~CClassesAssemblees() {
    m_clGest.Term();
    m_clContexte.SetGestPOO(m_pclGestAvant);
  }
  CClassesAssemblees(const CClassesAssemblees&) = delete;
  CClassesAssemblees& operator=(const CClassesAssemblees&) = delete;

  // Assembles the text, loads its code (as an element of the library
  // given, none: of no library) and every class of it in the order of the
  // text, prepares their trees and runs their initialisation code on the
  // machine given (none: no code runs). False with sErreur().
  bool bCharge(const std::string& sTexte, CVM* pclVM, CFichierVJLContexte* pclVJL = nullptr) {
    std::vector<CTString> tabNom;
    if (!__bDeclare(sTexte, pclVJL, &tabNom)) return false;
    CChargeClasseCollectionEnsemble clCharge(nullptr);
    if (!m_clGest.bChargeListeClasse(nullptr, tabNom, nullptr, &clCharge, pclVM, &m_clErreur) ||
        !m_clGest.bInitNouvelleClasse(&clCharge, pclVM, &m_clErreur)) {
      m_sErreur = "the classes do not start: " + std::to_string(m_clErreur.nGetUserErrorCode());
      return false;
    }
    return true;
  }
  // Assembles the text and loads its code as one more element, of the
  // library given (none: of no library), and keeps its classes' records
  // without loading any: the loader reads one when the context first asks
  // for its class, as it asks for a library's classes. False with
  // sErreur().
  bool bDeclare(const std::string& sTexte, CFichierVJLContexte* pclVJL = nullptr) {
    return __bDeclare(sTexte, pclVJL, nullptr);
  }
  // Declares the record of a class of the text as a structure of the text's
  // element, as an element's code information declares its structures: the
  // loader keeps it unread until it is first asked for.
  bool bDeclareStructure(const wchar_t* pszNom) {
    auto it = m_tabRecord.find(pszNom != nullptr ? pszNom : L"");
    if (it == m_tabRecord.end()) return false;
    CVJBufferMark b;
    b.Set(it->second.sRecord.data(), static_cast<unsigned long>(it->second.sRecord.size()));
    b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    return m_clGest.bDecritStructure(pszNom, it->second.pclElement, b, static_cast<u32>(it->second.sRecord.size()));
  }
  // Runs the termination code of every class started (most recent first).
  bool bTermine(CVM* pclVM) { return m_clGest.bExecuteTerminaisonClasse(nullptr, pclVM, &m_clErreur); }

  CKLClass* pclClasse(const wchar_t* pszNom) const { return m_clGest.pclGetClasseUtilisateur(pszNom, nullptr); }
  CGestPOOExec& clGest() { return m_clGest; }
  // The element of the last text loaded.
  CElementExecution* pclGetElement() const { return m_pclElement; }
  CXError& clErreur() { return m_clErreur; }
  const std::string& sErreur() const { return m_sErreur; }

  // ---- CGestPOOExec::ISource: the records of the text, each class made for
  // the text's element and read against its types.
  CKLClass* vpclCreeClasse(const wchar_t* pszNom, CSimpleBuffer& clDescription, IGestType*& piGestType,
                           CXError* pclErreur) override {
    auto it = m_tabRecord.find(pszNom != nullptr ? pszNom : L"");
    if (it == m_tabRecord.end()) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom);
      return nullptr;
    }
    clDescription.CopyBuffer(it->second.sRecord.data(), static_cast<unsigned long>(it->second.sRecord.size()));
    piGestType = it->second.pclElement;
    auto* pcl = new CKLClass();
    pcl->InitChargement(nullptr, it->second.pclElement, nullptr,
                        static_cast<u32>(CInstanceClasse::kTAILLE_ZONE_ENTETE));
    pcl->AddRef();
    return pcl;
  }
  CGestPOOExec* vpclGetGestComposant(const wchar_t*, CXError*) override { return nullptr; }

 private:
  // The text's code as one more element of the context (of the library
  // given), its classes' records kept; their names into ptabNom when given.
  bool __bDeclare(const std::string& sTexte, CFichierVJLContexte* pclVJL, std::vector<CTString>* ptabNom) {
    std::vector<u8> vBloc;
    std::vector<assembleur::STClasseAssemblee> vClasses;
    assembleur::STErreurAsm stErreur;
    if (!assembleur::bAssembleClasses(sTexte, vBloc, vClasses, &stErreur)) {
      m_sErreur = "line " + std::to_string(stErreur.nLigne) + ": " + stErreur.sMessage;
      return false;
    }
    CSimpleBuffer b;
    b.CopyBuffer(vBloc.data(), static_cast<unsigned long>(vBloc.size()));
    const std::wstring sNom = m_nNbElement == 0 ? std::wstring(L"CLASSES_ASM") : L"CLASSES_ASM_" + std::to_wstring(m_nNbElement);
    CElementExecution* pclElement = m_clContexte.__pclChargeElement(&b, sNom.c_str(), nullptr, false, nullptr);
    if (pclElement == nullptr) {
      m_sErreur = "the code block does not load";
      return false;
    }
    ++m_nNbElement;
    pclElement->m_pclFichierVJL = pclVJL;
    m_pclElement = pclElement;
    for (const auto& c : vClasses) {
      m_tabRecord[c.sNom] = {c.sRecord, pclElement};
      if (ptabNom != nullptr) ptabNom->emplace_back(c.sNom.c_str());
    }
    return true;
  }

  struct STRecord {
    std::string sRecord;
    CElementExecution* pclElement = nullptr;  // the element the class is made for
  };
  CContexteExecution& m_clContexte;
  CGestPOO* m_pclGestAvant;
  CGestPOOExec m_clGest{this};
  CElementExecution* m_pclElement = nullptr;  // the last element loaded
  int m_nNbElement = 0;
  std::map<std::wstring, STRecord> m_tabRecord;
  CXError m_clErreur;
  std::string m_sErreur;
};

}  // namespace vj::test
