// Run-time classes built by hand for the machine's tests: a class with its
// members, bases, methods and properties appended through the description's
// building operations (offsets given in declaration order), answering its
// code from an execution context whose code information is made per
// (identifier, kind) and kept; and a ready class of two members (a shared
// wide string and an integer) that counts what it runs. Header-only.
//
//   CContexteCodeTest clCode;
//   CClasseTest* a = CClasseTest::s_pclCree(L"A", &clCode);
//   a->AjouteMembre(L"N", CTypeCommun(static_cast<u16>(8)));
//   a->AjouteMethode(L"m", 0x10, kVIRTUEL);
//   CClasseTest* b = CClasseTest::s_pclCree(L"B", &clCode);
//   b->AjouteBase(a);
//   ...
//   a->Release();  // each s_pclCree holds one reference
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CCodeInfo.h"
#include "vm/context/CContexteExecution.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CTypeCommun.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj::test {

// The test descriptions alive: each counts itself, so that tests show that
// the references on them balance.
inline int& nDescriptionsVivantes() {
  static int n = 0;
  return n;
}

// The code information of a treatment, one object per (identifier, kind),
// made on the first request; the requests are counted.
class CContexteCodeTest : public CContexteExecution {
 public:
  CCodeInfo* vpclGetInfoTraitementMulti(u64 nId, u32 nTraitement, CInfoProchainAppel&, CVM*, CXError*) override {
    ++m_nDemandes;
    return pclInfo(nId, nTraitement);
  }
  CCodeInfo* vpclGetInfoTraitementMono(u64 nId, u32 nTraitement, CInfoProchainAppel&, CVM*, CXError*) override {
    ++m_nDemandes;
    return pclInfo(nId, nTraitement);
  }
  CCodeInfo* pclInfo(u64 nId, u32 nTraitement) {
    auto& p = m_tabInfo[{nId, nTraitement}];
    if (p == nullptr) {
      p = std::make_unique<CCodeInfo>(nullptr);
      p->m_qwIdObjet = nId;
      p->m_dwIdCode = nTraitement;
    }
    return p.get();
  }
  int m_nDemandes = 0;
  std::map<std::pair<u64, u32>, std::unique_ptr<CCodeInfo>> m_tabInfo;
};

// A class built member by member. Its code comes from the context given.
class CClasseTest : public CKLClass {
 public:
  static constexpr u8 kVIRTUEL = 0x80;
  static constexpr u8 kSTATIQUE = 0x40;

  // One reference for the caller.
  static CClasseTest* s_pclCree(const wchar_t* pszNom, CContexteExecution* pclContexte = nullptr) {
    auto* pcl = new CClasseTest();
    pcl->SetNom(pszNom);
    pcl->m_pclContexte = pclContexte;
    pcl->AddRef();
    return pcl;
  }
  CContexteExecution* vpclGetContexteExecution() const override { return m_pclContexte; }

  // A direct base, its part after the bases already given.
  void AjouteBase(CKLClass* pclBase) {
    _vpclAddBaseClass(pclBase, accespoo::kPUBLIC, static_cast<u32>(nGetTailleBase()),
                      static_cast<u32>(nGetNbSectionBase()));
  }
  // A member after those already given (static ones in the static block);
  // bSection: it carries the critical-section attribute (kind 36).
  CInfoMembre* AjouteMembre(const wchar_t* pszNom, const CTypeCommun& clType, u8 nAcces = accespoo::kPUBLIC,
                            bool bSection = false) {
    CNomStandardPile clNom(pszNom);
    const bool bStatique = (nAcces & kSTATIQUE) != 0;
    const i32 nOffset = bStatique ? nGetTailleStatique() : nGetTailleInstance() - nGetTailleBase();
    const i32 nSection = bSection ? (bStatique ? nGetNbSectionStatique() : nGetNbSection() - nGetNbSectionBase()) : -1;
    auto* p = new CInfoMembre(this, clNom, nAcces, clType, nOffset, nSection);
    if (bSection) p->clAttributs.AjouteAttributBooleen(static_cast<IAttributExtension::ETypeAttribut>(36));
    _AjouteMembre(p, 0);
    return p;
  }
  CInfoMethode* AjouteMethode(const wchar_t* pszNom, u32 nTraitement, u8 nAcces = accespoo::kPUBLIC,
                              u32 nGenre = 0) {
    CNomStandardPile clNom(pszNom);
    CInfoMethode* p = _pclAddMethode(clNom, nAcces, m_nIdCode, nGenre != 0 ? nGenre : nTraitement);
    return p;
  }
  CInfoPropriete* AjoutePropriete(const wchar_t* pszNom, u64 nIdCode, const CTypeCommun& clType) {
    CNomStandardPile clNom(pszNom);
    return _pclAddPropriete(clNom, nIdCode, clType);
  }
  // The instance size, rounded as the class loader lays instances out.
  void SetTailleInstance(i32 n) { m_nTailleInstance = n; }
  // The identifier of the class's code (its methods' element).
  u64 m_nIdCode = 0x100;
  CContexteExecution* m_pclContexte = nullptr;
};

// A run-time class of the machine with two members: S, a shared wide
// string at offset 0, and N, a 32-bit integer at offset 8 (16 bytes, the
// size rounded up to 8). Everything it does is the real class's; a test
// may count what it runs (the counters only observe), make its member
// initialisation or its instance copies fail (user error 1149), give it
// methods by name (each a code identifier and kind of its class's
// context), bases, attributes and treatments.
class CClasseDeuxMembres : public CClasseTest {
 public:
  static constexpr int kTAILLE = 16;
  static constexpr int kOFFSET_ENTIER = 8;

  // With a base, the class derives from it and declares no member of its
  // own: its instances have the base's layout.
  explicit CClasseDeuxMembres(const wchar_t* pszNom, CKLClass* pclBase = nullptr) {
    SetNom(pszNom);
    if (pclBase != nullptr) {
      AjouteBase(pclBase);
    } else {
      AjouteMembre(L"S", CTypeCommun(static_cast<u16>(16)));
      AjouteMembre(L"N", CTypeCommun(static_cast<u16>(8)));
      m_nTailleInstance = kTAILLE;  // rounded up to 8, as the class loader lays instances out
    }
    InitManipClass();
    ++nDescriptionsVivantes();
  }
  ~CClasseDeuxMembres() override { --nDescriptionsVivantes(); }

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

  // A method of that name whose code is the treatment (object, kind) of the
  // class's context.
  void AjouteMethodeCode(const wchar_t* pszNom, u64 nObjet, u32 nGenre, bool bStatique = false) {
    _pclAddMethode(CNomStandardPile(pszNom), static_cast<u8>(accespoo::kPUBLIC | (bStatique ? kSTATIQUE : 0)),
                   nObjet, nGenre);
    InitManipClass();
  }
  // The class's attributes.
  CListeAttributCommun& clAttributs() { return m_clAttributs; }

  bool __bInitMemory(unsigned char* p, const wchar_t* pszNom, ISourceAssociation* piSource, int nOption, CVM* pclVM,
                     CXError* pclErreur) override {
    ++m_nInit;
    if (m_bEchecInit) return bEchec(pclErreur);
    return CClasseTest::__bInitMemory(p, pszNom, piSource, nOption, pclVM, pclErreur);
  }
  void TermStructure(void* p, CVM* pclVM) override {
    ++m_nTerm;
    CClasseTest::TermStructure(p, pclVM);
  }
  bool __bCopieMemoireInstance(unsigned char* pbyDestination, unsigned char* pbySource, ISourceAssociation* piSource,
                               CVM* pclVM, CXError* pclErreur) override {
    ++m_nCopies;
    return CClasseTest::__bCopieMemoireInstance(pbyDestination, pbySource, piSource, pclVM, pclErreur);
  }
  bool bCopieInstanceClasse(CInstanceClasse* pclDestination, CKLManipClass* pclManipDestination,
                            CInstanceClasse* pclSource, CKLManipClass* pclManipSource, CVM* pclVM,
                            CXError* pclErreur) override {
    if (m_bEchecCopie) return bEchec(pclErreur);
    return CClasseTest::bCopieInstanceClasse(pclDestination, pclManipDestination, pclSource, pclManipSource, pclVM,
                                             pclErreur);
  }
  bool vbTermineInstance(CInstanceClasse* pclInstance, CVM* pclVM) override {
    ++m_nDestructeurs;
    return CClasseTest::vbTermineInstance(pclInstance, pclVM);
  }
  void DumpMemoireMembre(CDumpMemoire& clDump, const unsigned char* pby, const void* pProprietaire) override {
    ++m_nDumpMembres;
    CClasseTest::DumpMemoireMembre(clDump, pby, pProprietaire);
  }
  CCodeTraitement* vpclGetTraitement(u32 nId, u32 nGenre) override {
    auto it = m_tabTraitements.find(nId | nGenre);
    return it != m_tabTraitements.end() ? it->second : CClasseTest::vpclGetTraitement(nId, nGenre);
  }

  const _stMyModuleInfo* m_pstModule = nullptr;
  int m_nInit = 0;
  int m_nTerm = 0;
  int m_nCopies = 0;
  int m_nDestructeurs = 0;
  int m_nDumpMembres = 0;
  bool m_bEchecInit = false;
  bool m_bEchecCopie = false;
  std::map<u32, CCodeTraitement*> m_tabTraitements;  // by identifier | kind

 private:
  bool bEchec(CXError* pclErreur) const {
    if (pclErreur != nullptr) pclErreur->SetUserError(m_pstModule, 1149);
    return false;
  }
};

}  // namespace vj::test
