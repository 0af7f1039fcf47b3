// Fakes of what the classes, the machine's contexts, the serialisers, the
// dumps and the user-interface component give the value model: a class
// whose members are a shared wide string (offset 0) and a 32-bit integer
// (offset 8), a database context that copies itself, a serialiser that
// keeps one holder per instance, a memory dump that records what is
// declared, an interface object with a parent, and a machine whose warnings
// and string mode are set by the test (its thread, execution context and
// element object are the machine's own). The execution context with a name
// is the scripted one of EnvironnementVM.h. Header-only: only the machine's
// tests use them.
//
// Every fake object counts itself while alive, so tests show that
// references balance.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "include/IObjetAPCode.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeTypes.h"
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
#include "vm/variables/CInstanceClasse.h"

namespace vj::test {

// A class of two members: a shared wide string (offset 0) and an integer
// (offset 8).
class CFakeKLClass : public CKLClass {
 public:
  static constexpr int kTAILLE = 16;
  static constexpr int kOFFSET_ENTIER = 8;

  explicit CFakeKLClass(const wchar_t* pszNom) {
    SetNom(pszNom);
    ++nDescriptionsVivantes();
  }
  ~CFakeKLClass() override { --nDescriptionsVivantes(); }

  static void* pChaine(const void* pby) {
    void* p;
    std::memcpy(&p, pby, sizeof p);
    return p;
  }
  static i32 nEntier(const void* pby) {
    i32 n;
    std::memcpy(&n, static_cast<const unsigned char*>(pby) + kOFFSET_ENTIER, sizeof n);
    return n;
  }
  // Members set by a test (the string shared).
  static void SetMembres(void* pby, const CXYString<wchar_t>& s, i32 n) {
    void* pAncien = pChaine(pby);
    void* p = const_cast<wchar_t*>(s.bEstVide() ? nullptr : s.pszGet());
    strblock::Partage(p);
    std::memcpy(pby, &p, sizeof p);
    strblock::Libere(pAncien);
    std::memcpy(static_cast<unsigned char*>(pby) + kOFFSET_ENTIER, &n, sizeof n);
  }

  int vnGetSize() const override { return kTAILLE; }
  int vnGetTailleType(eTYPEPLATEFORMEEXEC, signed char) const override { return kTAILLE; }
  // The two members' value records.
  int veSauveDumpDebogageMembre(CDumpBuffer& clBuffer, const unsigned char* pby, IGestType* piGestType) override {
    const int n = CMemoireKL::eSauveDumpDebogageValeur(clBuffer, pby, CTypeCommun(static_cast<u16>(16)), piGestType);
    if (n != 0) return n;
    return CMemoireKL::eSauveDumpDebogageValeur(clBuffer, pby + kOFFSET_ENTIER, CTypeCommun(static_cast<u16>(8)),
                                                piGestType);
  }
  void vSave(CVJBufferMark&, unsigned int, IGestType*) const override {}
  bool vbLoad(CVJBufferMark&, unsigned int, IGestType*) override { return false; }
  bool vbTypeEtendu(unsigned short, unsigned int) const override { return false; }
  void Termine() override {}
  const wchar_t* vpszGetTypeIDComplet() const override { return L""; }
  const wchar_t* vpszGetNomLangue(eLANGUE) const override { return m_clNom.pszGet(); }
  bool vbDescriptionIdentique(const CKLCommunClass& autre) const override { return m_clNom == autre.clGetNom(); }

  bool bInitStructure(void* p, const wchar_t*, CVM*, CXError* pclErreur) override {
    ++m_nInit;
    if (m_bEchecInit) {
      if (pclErreur != nullptr) pclErreur->SetUserError(m_pstModule, 1149);
      return false;
    }
    std::memset(p, 0, kTAILLE);
    return true;
  }
  // An instance's members: as a structure's.
  bool __bInitMemory(unsigned char* p, const wchar_t* pszNom, ISourceAssociation*, int, CVM* pclVM,
                     CXError* pclErreur) override {
    return bInitStructure(p, pszNom, pclVM, pclErreur);
  }
  void TermStructure(void* p, CVM*) override {
    ++m_nTerm;
    void* pChaineMembre = pChaine(p);
    std::memset(p, 0, sizeof(void*));
    strblock::Libere(pChaineMembre);
  }
  bool __bCopieMemoireInstance(unsigned char* pbyDestination, unsigned char* pbySource, ISourceAssociation*, CVM*,
                               CXError*) override {
    ++m_nCopies;
    if (pbyDestination == pbySource) return true;
    void* pAncien = pChaine(pbyDestination);
    void* p = pChaine(pbySource);
    strblock::Partage(p);
    std::memcpy(pbyDestination, pbySource, kTAILLE);
    strblock::Libere(pAncien);
    return true;
  }
  bool __bCopieValeur(unsigned char* pby, const STTabAny& tab, CInstanceClasse*, CVM*, CXError*) override {
    // The second value into the integer when it is one.
    i32 n = 0;
    if (tab.nNb >= 2 && tab.pclTab[1].nGetINT(&n) == 0) {
      std::memcpy(pby + kOFFSET_ENTIER, &n, sizeof n);
      return true;
    }
    return false;
  }
  CGeneriqueAccesPropriete* pclConstruitPropriete(const CNomStandard&, EOperateurPropriete, CVM*, CXError*) override {
    return nullptr;
  }
  // Member "N": an object holding the integer's value.
  CGeneriqueObjet* pclGetMembre(unsigned char* pby, const wchar_t* pszNom, CVM*, CXError* pclErreur) override {
    if (std::wstring(pszNom) != L"N") {
      if (pclErreur != nullptr) pclErreur->SetUserError(m_pstModule, 1068, pszNom, L"", 0);
      return nullptr;
    }
    auto* pcl = new CObjetTest();
    pcl->m_clValeur.SetTypeSimple(8, false);
    pcl->m_clValeur.Ecrit<i32>(nEntier(pby));
    return pcl;
  }
  bool bCopieInstanceClasse(CInstanceClasse* pclDestination, CKLManipClass*, CInstanceClasse* pclSource,
                            CKLManipClass*, CVM* pclVM, CXError* pclErreur) override {
    if (m_bEchecCopie) return false;
    return __bCopieMemoireInstance(pclDestination->pbyGetMembres(), pclSource->pbyGetMembres(), nullptr, pclVM,
                                   pclErreur) &&
           pclDestination->bCopieExtensionInstance(pclSource, pclVM, pclErreur);
  }
  bool vbTermineInstance(CInstanceClasse* pclInstance, CVM* pclVM) override {
    ++m_nDestructeurs;
    TermStructure(pclInstance->pbyGetMembres(), pclVM);
    return true;
  }
  void DumpMemoireMembre(CDumpMemoire&, const unsigned char*, const void*) override { ++m_nDumpMembres; }
  bool bVariableComposeeTypeSimple() const override { return m_bMembresSimples; }
  // Methods a test declares by name.
  const STInfoMethode* _pclGetInfoMethode(const wchar_t* pszNom) const override {
    auto it = m_tabMethodes.find(pszNom);
    return it != m_tabMethodes.end() ? &it->second : nullptr;
  }
  std::map<std::wstring, STInfoMethode> m_tabMethodes;
  // The classes the test makes it derive from, with their distance.
  int nEstAncetre(const CKLCommunClass* pclAncetre) const override {
    auto it = m_tabAncetres.find(pclAncetre);
    return it != m_tabAncetres.end() ? it->second : 0;
  }
  std::map<const CKLCommunClass*, int> m_tabAncetres;
  // The attributes a test declares on the class.
  const CListeAttributCommun* vpclGetAttributs() const override { return m_pclAttributs.get(); }
  std::unique_ptr<CListeAttributCommun> m_pclAttributs;
  CCodeTraitement* vpclGetTraitement(u32 nId, u32 nGenre) override {
    auto it = m_tabTraitements.find(nId | nGenre);
    return it != m_tabTraitements.end() ? it->second : nullptr;
  }

  const _stMyModuleInfo* m_pstModule = nullptr;
  int m_nInit = 0;
  int m_nTerm = 0;
  int m_nCopies = 0;
  int m_nDestructeurs = 0;
  int m_nDumpMembres = 0;
  bool m_bEchecInit = false;
  bool m_bEchecCopie = false;
  bool m_bMembresSimples = true;
  std::map<u32, CCodeTraitement*> m_tabTraitements;  // by identifier | kind
};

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

// A serialiser: one holder per instance address.
class CFakeSerialise : public CSerialise {
 public:
  virtual ~CFakeSerialise() = default;
  CManipuleInstance* pclSerialiseInstance(const void* pInstance, CBaseTypeStructure*, int) override {
    if (m_bEchec) return nullptr;
    return &m_tabDetenteurs[pInstance];
  }
  CManipuleInstance* pclDeserialiseInstance(int, int nGenre, CBaseTypeStructure*) override {
    m_nDernierGenre = nGenre;
    return m_bEchec ? nullptr : &m_clLu;
  }
  std::map<const void*, CManipuleInstance> m_tabDetenteurs;
  CManipuleInstance m_clLu;
  bool m_bEchec = false;
  int m_nDernierGenre = 0;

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

// A machine (a project's kind, with its own stack and context element)
// whose warnings and string mode the test sets; the warnings it was given
// are kept. Unlike the machines of the creation functions it lives in the
// test's scope: it is not counted down to its end, and no other machine may
// hold it.
class CFakeMachineContexte : public CVM {
 public:
  CFakeMachineContexte() : CVM(nullptr, nullptr, nullptr, nullptr, TYPEVM_PROJET, new CContexteElement()) {
    InitialisePileExecution();
  }
  ~CFakeMachineContexte() override = default;

  // The execution context the machine runs in (through its context element).
  void SetContexteExecution(CContexteExecution* pcl) { pGetContexteVM()->m_pclContexteExecution = pcl; }

  bool AppelMacro_bWarningAnomalie() override { return m_bWarning; }
  void SignaleWarningExecutionCodeCourant(CXError* pclErreur) override {
    m_tabWarnings.push_back(pclErreur != nullptr ? pclErreur->nGetUserErrorCode() : 0);
  }
  int vnGetModeChaine() override { return m_nModeChaine; }
  // The object whose code runs and the run's origin object.
  void SetObjets(IObjetAPCode* piObjet, IObjetAPCode* piOrigine) {
    m_piObjetAPCode = piObjet;
    m_piObjetAPCodeOrigine = piOrigine;
  }
  // Calls of automatic procedures: each recorded (its description and
  // count), answered as the test sets (2: the call runs now).
  int __nAppelProcedureDifferee(CManipuleInstance*, const CCodeInfo* pclInfo, int nNbParam, signed char,
                                CVM*) override {
    m_tabDifferes.push_back({pclInfo, nNbParam});
    if (m_nReponseDiffere == 1) bDepileNiveau(nNbParam + 2);  // done elsewhere: the block is taken
    return m_nReponseDiffere;
  }

  struct STDiffere {
    const CCodeInfo* pclInfo;
    int nNbParam;
  };
  std::vector<STDiffere> m_tabDifferes;
  int m_nReponseDiffere = 2;
  bool m_bWarning = false;
  std::vector<unsigned int> m_tabWarnings;
  int m_nModeChaine = 0;
};

}  // namespace vj::test
