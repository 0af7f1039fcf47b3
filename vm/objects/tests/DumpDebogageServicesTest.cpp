// The value records of debugger dumps that the machine's value services
// write: associative arrays, structures held in place, class instances met
// once or twice, native objects through their home, and container elements.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/ClassesExecution.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/Octets.h"
#include "tests/support/ValeursAny.h"
#include "util/errors/CXError.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CSerialiseConteneurDumpDebogage.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/DumpDebogage.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

std::string Octets(const CDumpBuffer& cl) { return test::Hex(cl.pGetBuffer(), cl.dwGetSize()); }
std::string U32(u32 n) { return test::Hex(&n, 4); }
u32 nTaille(const std::string& s) { return static_cast<u32>((s.size() + 1) / 3); }

std::string TypeElement(const CTypeCommun& cl) {
  CDumpBuffer clBuffer(nullptr);
  cl.SerialiseTypeElement(clBuffer, dumpdebogage::kOPTIONS_TYPE_ELEMENT, nullptr, nullptr);
  return Octets(clBuffer);
}
std::string Cle(const CAny& cl) {
  CDumpBuffer clBuffer(nullptr);
  clBuffer.SauveCAny(cl);
  return Octets(clBuffer);
}
// A pointer-sized value held in place.
struct STPointeur {
  explicit STPointeur(const void* p) { std::memcpy(aby, &p, sizeof p); }
  unsigned char aby[sizeof(void*)];
};

class DumpDebogageServices : public test::CTestAllocateurCompte {
 protected:
  std::string Record(const unsigned char* pby, const CTypeCommun& cl, CDumpBuffer* pclBuffer = nullptr) {
    CDumpBuffer clLocal(nullptr);
    CDumpBuffer& clBuffer = pclBuffer != nullptr ? *pclBuffer : clLocal;
    const u32 nAvant = static_cast<u32>(clBuffer.dwGetSize());
    EXPECT_EQ(CMemoireKL::eSauveDumpDebogageValeur(clBuffer, pby, cl, nullptr), 0);
    return test::Hex(clBuffer.pGetBuffer() + nAvant, clBuffer.dwGetSize() - nAvant);
  }
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(DumpDebogageServices, AnAssociativeArrayGivesItsDescriptionThenItsEntriesInOrder) {
  CAssociatifCommun d;
  d.SetTypeElement(CTypeCommun(static_cast<u16>(8)));
  d.SetTypeCle(8);
  d.SetOptions(0x30001);
  CObjetAssociatif* p = CObjetAssociatif::s_pclAlloueTableauAssociatif(&d, &m_clErreur);
  ASSERT_NE(p, nullptr);
  for (const auto& [nCle, nValeur] : {std::pair{20, 200}, std::pair{10, 100}}) {
    const CAny clCle = test::AnyEntier(8, static_cast<u64>(nCle));
    CAny c(clCle);
    ASSERT_TRUE(p->bPrepareCle(c, &m_clErreur));
    CVariable* v = p->vpclGetElementAffectation(c, clCle, nullptr, &m_clErreur);
    ASSERT_NE(v, nullptr);
    std::memcpy(v->pbyGetMemoire(), &nValeur, sizeof nValeur);
    v->vRelease();
  }
  const STPointeur st(p);
  const std::string sDescription = U32(1) + " " + U32(8) + " " + TypeElement(CTypeCommun(static_cast<u16>(8)));
  std::string sEntrees;
  for (const auto& [nCle, nValeur] : {std::pair{20, 200}, std::pair{10, 100}}) {
    const std::string sEntree =
        Cle(test::AnyEntier(8, static_cast<u64>(nCle))) + " 08 00 00 00 08 00 00 00 " + U32(static_cast<u32>(nValeur));
    sEntrees += " " + U32(nTaille(sEntree)) + " " + sEntree;
  }
  const std::string sInterne = U32(nTaille(sDescription)) + " " + sDescription + " " + U32(2) + sEntrees;
  CDumpBuffer clBuffer(nullptr);
  EXPECT_EQ(Record(st.aby, CTypeCommun(static_cast<u16>(62)), &clBuffer),
            U32(4 + 4 + nTaille(sInterne)) + " 3E 00 00 00 " + U32(nTaille(sInterne)) + " " + sInterne);
  // Met again in the same dump (a second reference, a cycle): empty.
  EXPECT_EQ(Record(st.aby, CTypeCommun(static_cast<u16>(62)), &clBuffer), "08 00 00 00 3E 00 00 00 00 00 00 00");
  // None: empty.
  const STPointeur stNul(nullptr);
  EXPECT_EQ(Record(stNul.aby, CTypeCommun(static_cast<u16>(62))), "08 00 00 00 3E 00 00 00 00 00 00 00");
  p->vRelease();
}

TEST_F(DumpDebogageServices, AStructureHeldInPlaceGivesItsMembersAndAnInstanceIsWrittenOnce) {
  auto* pclClasse = new test::CClasseDeuxMembres(L"Client");
  pclClasse->m_pstModule = &gstMyModuleInfo0;
  pclClasse->AddRef();
  // The structure: its members in place (an empty string, then 42).
  unsigned char abyMembres[test::CClasseDeuxMembres::kTAILLE] = {};
  const i32 n = 42;
  std::memcpy(abyMembres + test::CClasseDeuxMembres::kOFFSET_ENTIER, &n, sizeof n);
  // What the class writes of these members (its own record): the services
  // hand the memory to it.
  CDumpBuffer clClasse(nullptr);
  ASSERT_EQ(pclClasse->veSauveDumpDebogageMembre(clClasse, abyMembres, nullptr), 0);
  const std::string sMembres = Octets(clClasse);
  EXPECT_NE(sMembres.find("2A 00 00 00"), std::string::npos);  // N's 42
  CTypeCommun clStructure(static_cast<u16>(36));
  clStructure.SetTypeStructure(pclClasse);
  EXPECT_EQ(Record(abyMembres, clStructure),
            U32(4 + 4 + nTaille(sMembres)) + " 24 00 00 00 " + U32(nTaille(sMembres)) + " " + sMembres);
  clStructure.Init();

  // An instance: its class's type element, then its members; met again in
  // the same dump, an empty section.
  auto* pclInstance = new (test::CClasseDeuxMembres::kTAILLE) CInstanceClasse(pclClasse, 1);
  std::memcpy(pclInstance->pbyGetMembres(), abyMembres, sizeof abyMembres);
  const STPointeur st(pclInstance);
  CDumpBuffer clBuffer(nullptr);
  const std::string sPremier = Record(st.aby, CTypeCommun(static_cast<u16>(37)), &clBuffer);
  EXPECT_EQ(sPremier.substr(12, 11), "25 00 00 00");
  EXPECT_EQ(sPremier.substr(sPremier.size() - sMembres.size()), sMembres);
  EXPECT_EQ(Record(st.aby, CTypeCommun(static_cast<u16>(37)), &clBuffer), "08 00 00 00 25 00 00 00 00 00 00 00");
  pclInstance->LibereReferenceFaible();
  pclClasse->Release();
}

// A native-object home that writes its own record.
class CServicesDINO final : public CServicesValeurVM {
 public:
  int veSauveDumpDebogage(CDumpBuffer& cl, const unsigned char* pby, const CTypeCommun& clType,
                          IGestType* piGestType) override {
    if (clType.wGetTypeMasque() != 111) return CServicesValeurVM::veSauveDumpDebogage(cl, pby, clType, piGestType);
    cl << static_cast<u32>(0xD1D0);
    return 7;
  }
};

TEST_F(DumpDebogageServices, ANativeObjectWritesItsOwnRecordAndItsResultIsReturned) {
  CServicesDINO clServices;
  test::CInstalleServicesValeur clInstalle(&clServices);
  const STPointeur st(&clServices);
  CDumpBuffer clBuffer(nullptr);
  EXPECT_EQ(CMemoireKL::eSauveDumpDebogageValeur(clBuffer, st.aby, CTypeCommun(static_cast<u16>(111)), nullptr), 7);
  EXPECT_EQ(Octets(clBuffer), "08 00 00 00 6F 00 00 00 D0 D1 00 00");
  // The machine's home: a null object is an empty section (the object's
  // record itself: CClasseDINODumpTest), in both native forms.
  test::CInstalleServicesValeur clMachine(&gclServicesValeurVM);
  const STPointeur stNul(nullptr);
  EXPECT_EQ(Record(stNul.aby, CTypeCommun(static_cast<u16>(111))), "08 00 00 00 6F 00 00 00 00 00 00 00");
  EXPECT_EQ(Record(stNul.aby, CTypeCommun(static_cast<u16>(0x106F))), "08 00 00 00 6F 10 00 00 00 00 00 00");
}

// A class whose members are declared one by one: the class's own writer
// walks them.
class CClasseDeclaree final : public test::CClasseTest {
 public:
  explicit CClasseDeclaree(const wchar_t* pszNom) { SetNom(pszNom); }
};

std::string Texte(const wchar_t* psz) {
  CDumpBuffer clBuffer(nullptr);
  clBuffer.SetString(psz);
  return Octets(clBuffer);
}
std::string Section(const std::string& s) { return s.empty() ? U32(0) : U32(nTaille(s)) + " " + s; }

TEST_F(DumpDebogageServices, AClassWritesItsNameItsBasesThenItsMembersByStandardName) {
  // Personne { age: 4-byte integer }, Client inherits it and adds
  // { code: 4-byte integer, a static total }.
  auto* pclBase = new CClasseDeclaree(L"Personne");
  pclBase->AddRef();
  pclBase->_pclCreeMembre(CNomStandardPile(L"Age"), 2, 0, -1, CTypeCommun(static_cast<u16>(8)), 0);
  auto* pclClasse = new CClasseDeclaree(L"Client");
  pclClasse->AddRef();
  pclClasse->_vpclAddBaseClass(pclBase, 2, 0, 0);
  pclClasse->_pclCreeMembre(CNomStandardPile(L"Code"), 2, 0, -1, CTypeCommun(static_cast<u16>(8)), 0);
  pclClasse->_pclCreeMembre(CNomStandardPile(L"Total"), 0x42, 0, -1, CTypeCommun(static_cast<u16>(8)), 0);
  pclBase->Release();  // the base entry holds it
  const i32 anMembres[2] = {41, 7};  // the base part, then Client's own part
  CDumpBuffer clBuffer(nullptr);
  ASSERT_EQ(pclClasse->veSauveDumpDebogageMembre(clBuffer, reinterpret_cast<const unsigned char*>(anMembres), nullptr),
            0);
  const std::string sAge = Section(Texte(L"AGE") + " " + Section("08 00 00 00 29 00 00 00"));
  const std::string sBase = Section(Texte(L"Personne") + " " + U32(0) + " " + sAge + " " + U32(0));
  const std::string sCode = Section(Texte(L"CODE") + " " + Section("08 00 00 00 07 00 00 00"));
  EXPECT_EQ(Octets(clBuffer), Section(Texte(L"Client") + " " + U32(1) + " " + sBase + " " + sCode + " " + U32(0)));

  // Held in place as a structure (36), the class writes the same inside
  // the value record's section.
  CTypeCommun clStructure(static_cast<u16>(36));
  clStructure.SetTypeStructure(pclClasse);
  const std::string sRecord = Record(reinterpret_cast<const unsigned char*>(anMembres), clStructure);
  EXPECT_EQ(sRecord.substr(sRecord.size() - Octets(clBuffer).size()), Octets(clBuffer));
  clStructure.Init();
  pclClasse->Release();
}

TEST_F(DumpDebogageServices, AContainerElementIsASectionHoldingItsRecord) {
  CDumpBuffer clBuffer(nullptr);
  CSerialiseConteneurDumpDebogage cl(clBuffer, nullptr);
  const i32 n = 42;
  EXPECT_TRUE(cl.vbSerialiseElementConteneur(reinterpret_cast<const unsigned char*>(&n), CTypeCommun(static_cast<u16>(8))));
  EXPECT_EQ(Octets(clBuffer), "0C 00 00 00 08 00 00 00 08 00 00 00 2A 00 00 00");
  EXPECT_EQ(cl.nGetResultat(), 0);
}

}  // namespace
}  // namespace vj
