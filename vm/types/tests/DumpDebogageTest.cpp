// Value records of debugger dumps: the bytes of strings, fixed strings,
// combinations, arrays (with a cycle through an array), class instances
// met twice, and of the kinds without a form.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/FakeEnumerations.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "tests/support/PlusieursThreads.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/types/DumpDebogage.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

std::string Octets(const CDumpBuffer& cl) { return test::Hex(cl.pGetBuffer(), cl.dwGetSize()); }

// A u32 in the hexadecimal form of Octets.
std::string U32(u32 n) { return test::Hex(&n, 4); }

// The type element of a type, as the dump writes it.
std::string TypeElement(const CTypeCommun& cl) {
  CDumpBuffer clBuffer(nullptr);
  cl.SerialiseTypeElement(clBuffer, dumpdebogage::kOPTIONS_TYPE_ELEMENT, nullptr, nullptr);
  return Octets(clBuffer);
}

std::string Record(const unsigned char* pby, const CTypeCommun& cl) {
  CDumpBuffer clBuffer(nullptr);
  EXPECT_EQ(CMemoireKL::eSauveDumpDebogageValeur(clBuffer, pby, cl, nullptr), 0);
  return Octets(clBuffer);
}

// A real array of an element type and sizes, one reference for the caller;
// shared between threads, so that its section is real.
CObjetTableau* pclTableau(u16 wElement, std::initializer_list<int> tabDim, CObjetTableau::eARRAYTYPE eGenre) {
  auto* pcl = new CObjetTableau();
  pcl->AddRef();
  pcl->vSetType(wElement);
  const std::vector<int> tab(tabDim);
  EXPECT_TRUE(pcl->bAllocDynamique(static_cast<int>(tab.size()), tab.data(), eGenre, nullptr, 1, nullptr, nullptr));
  pcl->SetFlags(pcl->nGetFlags() | CObjetTableau::kFLAG_PARTAGE);
  return pcl;
}

// Another thread takes the array for writing at once: the dump gave back
// its read.
bool bLibre(CObjetTableau* pcl) {
  bool b = false;
  std::thread([&] {
    b = pcl->bVerifieAcces(CObjetTableau::kACCES_MODIFICATION, nullptr, nullptr);
    if (b) pcl->FinAcces();
  }).join();
  return b;
}

class DumpDebogageTest : public test::CTestAllocateurCompte {};

TEST_F(DumpDebogageTest, ChaineDynamiqueVide) {
  const unsigned char aby[8] = {};
  EXPECT_EQ(Record(aby, CTypeCommun(static_cast<u16>(16))), "0C 00 00 00 10 00 00 00 00 00 00 80 00 00 00 00");
  // Null flag aside.
  EXPECT_EQ(Record(aby, CTypeCommun(static_cast<u16>(16 | CTypeCommun::kFLAG_NULL))),
            "0C 00 00 00 10 00 00 00 00 00 00 80 00 00 00 00");
}

TEST_F(DumpDebogageTest, ChainesEtValeursSimples) {
  const CXYString<wchar_t> s(L"h\U0001F600");
  unsigned char aby[8];
  std::memcpy(aby, &s, sizeof aby);
  // One character beyond 16 bits: two UTF-16 units.
  EXPECT_EQ(Record(aby, CTypeCommun(static_cast<u16>(16))),
            "12 00 00 00 10 00 00 00 00 00 00 80 03 00 00 00 68 00 3D D8 00 DE");
  const i32 n = 0x01020304;
  EXPECT_EQ(Record(reinterpret_cast<const unsigned char*>(&n), CTypeCommun(static_cast<u16>(8))),
            "08 00 00 00 08 00 00 00 04 03 02 01");
  EXPECT_EQ(Record(reinterpret_cast<const unsigned char*>(&n), CTypeCommun(static_cast<u16>(14))),
            "0C 00 00 00 0E 00 00 00 04 00 00 00 04 03 02 01");
  // Kinds without a form, and EMPTY: the code 0 alone.
  EXPECT_EQ(Record(aby, CTypeCommun(static_cast<u16>(0))), "04 00 00 00 00 00 00 00");
  EXPECT_EQ(Record(aby, CTypeCommun(static_cast<u16>(34))), "04 00 00 00 00 00 00 00");
  EXPECT_EQ(Record(aby, CTypeCommun(static_cast<u16>(61))), "04 00 00 00 00 00 00 00");
  // A container: a section holding a section holding 0.
  EXPECT_EQ(Record(aby, CTypeCommun(static_cast<u16>(113))),
            "10 00 00 00 71 00 00 00 08 00 00 00 04 00 00 00 00 00 00 00");
}

TEST_F(DumpDebogageTest, ChaineFixeEntiere) {
  CTypeCommun clType(static_cast<u16>(22));
  clType.SetExtra(5);
  const unsigned char aby[5] = {'a', 'b', 0, 0, 0};
  EXPECT_EQ(Record(aby, clType), "11 00 00 00 16 00 00 00 00 00 00 00 05 00 00 00 61 62 00 00 00");
  // A Pascal string of capacity 3 is its length byte and 3 characters: a
  // full one gives its 3, a length byte past them never reads past the field.
  CTypeCommun clPascal(static_cast<u16>(21));
  clPascal.SetExtra(3);
  const unsigned char abyPascal[4] = {200, 'x', 'y', 'z'};
  EXPECT_EQ(Record(abyPascal, clPascal), "0F 00 00 00 15 00 00 00 00 00 00 00 03 00 00 00 78 79 7A");
  const unsigned char abyPlein[4] = {3, 'x', 'y', 'z'};
  EXPECT_EQ(Record(abyPlein, clPascal), "0F 00 00 00 15 00 00 00 00 00 00 00 03 00 00 00 78 79 7A");
  const unsigned char abyDeux[4] = {2, 'x', 'y', 'z'};
  EXPECT_EQ(Record(abyDeux, clPascal), "0E 00 00 00 15 00 00 00 00 00 00 00 02 00 00 00 78 79");
}

TEST_F(DumpDebogageTest, CombinaisonSansOptionEtAvecDeux) {
  CGestPOOExec clGest{nullptr};
  test::CElementTest clElement(&clGest);
  CCombinaisonExec* pclType = test::pclDeclare(clGest, new CCombinaisonExec(L"Style", clElement.clElement()));
  pclType->DeclareMembre(test::Option(L"Gras", test::STRef{0, 0}));
  pclType->DeclareMembre(test::Option(L"Fin", test::STRef{0, 1}));
  ASSERT_TRUE(pclType->bConstruitOptionReelle());

  auto attendu = [](const wchar_t* psz) {
    CDumpBuffer cl(nullptr);
    cl.SetString(psz);
    const std::string sTexte = Octets(cl);
    const u32 nTexte = static_cast<u32>(cl.dwGetSize());
    return U32(4 + 4 + nTexte) + " 88 00 00 00 " + U32(nTexte) + " " + sTexte;
  };
  unsigned char aby[8] = {};
  EXPECT_EQ(Record(aby, CTypeCommun(static_cast<u16>(136))), attendu(L"0"));
  CManipuleCombinaison clManip(new CObjetCombinaison());
  COptionCombinaisonExec* tab[] = {const_cast<COptionCombinaisonExec*>(pclType->pclGetOptionTable(0)),
                                   const_cast<COptionCombinaisonExec*>(pclType->pclGetOptionTable(1))};
  clManip.SetCombinaison(tab, 2);
  CObjetCombinaison::s_EcritMemoire(aby, clManip.pclGet());
  EXPECT_EQ(Record(aby, CTypeCommun(static_cast<u16>(136))), attendu(L"Gras + Fin"));
}

TEST_F(DumpDebogageTest, TableauDeuxParTrois) {
  test::CPlusieursThreads clMT;
  CObjetTableau* pcl = pclTableau(8, {2, 3}, CObjetTableau::ARRAY_AUTOMATIQUE);
  for (int i = 0; i < 6; ++i) {
    const i32 n = i + 1;
    std::memcpy(pcl->pbyGetAdresseStructure(i), &n, sizeof n);
  }
  unsigned char aby[8];
  std::memcpy(aby, &pcl, sizeof aby);
  const std::string sType = TypeElement(CTypeCommun(static_cast<u16>(8)));
  const u32 nType = static_cast<u32>((sType.size() + 1) / 3);
  std::string sElements;
  for (int i = 1; i <= 6; ++i) sElements += " 08 00 00 00 08 00 00 00 " + U32(static_cast<u32>(i));
  const u32 nDescription = 12 + nType;
  const u32 nInterne = 4 + 4 + nDescription + 6 * 12;
  // The kind (automatic: 1), the sizes, the element type, the elements.
  EXPECT_EQ(Record(aby, CTypeCommun(static_cast<u16>(0x1022))),
            U32(4 + 4 + nInterne) + " 22 10 00 00 " + U32(nInterne) + " 01 00 00 00 " + U32(nDescription) +
                " 02 00 00 00 02 00 00 00 03 00 00 00 " + sType + sElements);
  EXPECT_TRUE(bLibre(pcl));
  // Absent or destroyed: the code and an empty section.
  pcl->Delete_USC(nullptr);
  EXPECT_EQ(Record(aby, CTypeCommun(static_cast<u16>(0x1022))), "08 00 00 00 22 10 00 00 00 00 00 00");
  std::memset(aby, 0, sizeof aby);
  EXPECT_EQ(Record(aby, CTypeCommun(static_cast<u16>(0x1022))), "08 00 00 00 22 10 00 00 00 00 00 00");
  pcl->LibereReference(nullptr);
}

TEST_F(DumpDebogageTest, UnCycleParUnTableauSArrete) {
  test::CPlusieursThreads clMT;
  // An array of arrays whose only element is itself.
  CObjetTableau* pcl = pclTableau(0x1022, {1}, CObjetTableau::ARRAY_EXPLICITE);
  CMemoireKL::s_EcritPointeur(pcl->pbyGetAdresseStructure(0), pcl);
  unsigned char aby[8];
  std::memcpy(aby, &pcl, sizeof aby);
  CDumpBuffer clBuffer(nullptr);
  ASSERT_EQ(CMemoireKL::eSauveDumpDebogageValeur(clBuffer, aby, CTypeCommun(static_cast<u16>(0x1022)), nullptr), 0);
  const std::string s = Octets(clBuffer);
  // The inner record is the code and an empty section.
  EXPECT_EQ(s.substr(s.size() - 35), "08 00 00 00 22 10 00 00 00 00 00 00");
  EXPECT_TRUE(bLibre(pcl));
  CMemoireKL::s_EcritPointeur(pcl->pbyGetAdresseStructure(0), nullptr);  // the element holds no reference
  pcl->LibereReference(nullptr);
}

TEST_F(DumpDebogageTest, UneInstanceEcriteUneFois) {
  auto* pclClasse = new test::CClasseDeuxMembres(L"Client");
  pclClasse->m_pstModule = &gstMyModuleInfo0;
  pclClasse->AddRef();
  auto* pclInstance = new (test::CClasseDeuxMembres::kTAILLE) CInstanceClasse(pclClasse, 1);
  std::memset(pclInstance->pbyGetMembres(), 0, test::CClasseDeuxMembres::kTAILLE);
  const i32 n = 42;
  std::memcpy(pclInstance->pbyGetMembres() + test::CClasseDeuxMembres::kOFFSET_ENTIER, &n, sizeof n);

  CDumpBuffer clBuffer(nullptr);
  ASSERT_EQ(CMemoireKL::s_eSauveDumpInstance(clBuffer, pclInstance, nullptr), 0);
  const std::string sPremier = Octets(clBuffer);
  EXPECT_EQ(pclInstance->dwGetEtat() & CInstanceClasse::kETAT_MARQUE, CInstanceClasse::kETAT_MARQUE);
  // The members close the section, as the class writes them: an empty
  // string, then 42.
  CDumpBuffer clClasse(nullptr);
  ASSERT_EQ(pclClasse->veSauveDumpDebogageMembre(clClasse, pclInstance->pbyGetMembres(), nullptr), 0);
  const std::string sMembres = Octets(clClasse);
  EXPECT_NE(sMembres.find("2A 00 00 00"), std::string::npos);
  ASSERT_GE(sPremier.size(), sMembres.size());
  EXPECT_EQ(sPremier.substr(sPremier.size() - sMembres.size()), sMembres);
  CDumpBuffer clSecond(nullptr);
  ASSERT_EQ(CMemoireKL::s_eSauveDumpInstance(clSecond, pclInstance, nullptr), 0);
  EXPECT_EQ(Octets(clSecond), "00 00 00 00");
  // No instance, an error instance: empty too.
  CDumpBuffer clVide(nullptr);
  CMemoireKL::s_eSauveDumpInstance(clVide, nullptr, nullptr);
  EXPECT_EQ(Octets(clVide), "00 00 00 00");

  pclInstance->LibereReferenceFaible();
  pclClasse->Release();
}

}  // namespace
}  // namespace vj
