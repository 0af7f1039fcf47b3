// Typed memory: defaults, copies and what they share, the ends, resets and
// the language's null test, with counting fakes of what memory holds.
#include "vm/types/CMemoireKL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/PlusieursThreads.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCreate.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

// Follows typed memory through its life: bInitMemoire gives a default, bCopieMemoire replaces a
// value already there, bCopieMemoireVierge fills raw memory, bRAZMemoire resets and TermMemoire
// ends. The tests lay values out in byte buffers, mostly a single pointer, and read reference
// counts after the steps to see who owns what. Memory has to be initialised or zeroed before
// bCopieMemoire writes over it, because that copy releases what the destination held. Objects the
// tests create themselves start with a reference that is either handed to a buffer or given back
// by hand.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CCompteFaux;

class CMemoireKLTest : public test::CTestAllocateurCompte {
 protected:
  // A counting fake still alive here means that a test lost a reference. The check does not stop
  // on failure, so the teardown of the base class runs in either case.
  void TearDown() override {
    EXPECT_EQ(CCompteFaux::nVivants(), 0);
    CTestAllocateurCompte::TearDown();
  }
  // Reads a pointer out of raw bytes with memcpy, which needs neither an alignment nor a pointer
  // object living at that address.
  static void* Pointeur(const unsigned char* p) {
    void* q;
    std::memcpy(&q, p, sizeof q);
    return q;
  }
  // Writes the pointer and nothing else: no reference is taken and none is released. The caller
  // must hand over a reference, and must not overwrite a pointer whose reference is still owed.
  static void SetPointeur(unsigned char* p, const void* q) { std::memcpy(p, &q, sizeof q); }
  // A dynamic array of integers, one reference for the caller.
  static CObjetTableau* pclTableauEntiers(std::vector<i32> tab) {
    auto* pcl = new CObjetTableau();
    // This is the reference the caller receives; tests usually pass it on to a buffer through
    // SetPointeur.
    pcl->AddRef();
    pcl->vSetType(8);
    // One dimension, as long as the list: {1, 2, 3} gives an array of three elements.
    const int anDim[1] = {static_cast<int>(tab.size())};
    EXPECT_TRUE(pcl->bAllocDynamique(1, anDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, nullptr, nullptr));
    for (std::size_t i = 0; i < tab.size(); ++i) {
      std::memcpy(pcl->pbyGetAdresseStructure(static_cast<int>(i)), &tab[i], sizeof(i32));
    }
    return pcl;
  }
  // Copies the elements out by position, so that a whole array is compared in one expectation.
  static std::vector<i32> Entiers(CObjetTableau* pcl) {
    std::vector<i32> tab(static_cast<std::size_t>(pcl->nGetNbElement()));
    for (std::size_t i = 0; i < tab.size(); ++i) {
      std::memcpy(&tab[i], pcl->pbyGetAdresseStructure(static_cast<int>(i)), sizeof(i32));
    }
    return tab;
  }

  test::CInstalleServicesValeur m_installe{&gclServicesValeurVM};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CMemoireKLTest, NullTests) {
  // Zero bytes do not always mean null. A null pointer counts as null for the array 0x1022 but not
  // for the string 16, which is then just an empty text. For 0x0108 it is the reverse: the value
  // is 5, yet the flag in the type makes it null. A time of nine '0' is null, and a single '1' at
  // its end is enough to change that.
  struct {
    u16 wType;
    std::vector<unsigned char> octets;
    signed char bNull;
  } cas[] = {
      {8, {0, 0, 0, 0}, 1},   {8, {1, 0, 0, 0}, 0},       {2, {0}, 1},       {7, {0, 1}, 0},
      {9, std::vector<unsigned char>(8, 0), 1},           {10, std::vector<unsigned char>(10, 0), 1},
      {0, {}, 1},             {0x0108, {5, 0, 0, 0}, 1},  {16, std::vector<unsigned char>(8, 0), 0},
      {28, std::vector<unsigned char>(8, 0), 0},          {151, std::vector<unsigned char>(16, 0), 0},
      {135, std::vector<unsigned char>(8, 0), 1},         {0x1022, std::vector<unsigned char>(8, 0), 1},
      {37, std::vector<unsigned char>(20, 0), 1},         {129, {'0', '0', '0', '0', '0', '0', '0', '0', '0', 0}, 1},
      {129, {'0', '0', '0', '0', '0', '0', '0', '0', '1', 0}, 0},
      {128, {0}, 1},          {128, {'2', '0', '2', '4', '0', '2', '2', '9', 0}, 0},
      {128, {'0', '0', '0', '0', '0', '0', '0', '0', 0}, 1},
  };
  for (const auto& c : cas) {
    // The buffer is larger than the rows and filled with zeros, so a short row such as {0} is
    // followed by known bytes.
    unsigned char aby[64] = {};
    // The row of type 0 has no bytes, and data() of an empty vector may be null, which memcpy does
    // not accept even for a size of 0.
    if (!c.octets.empty()) std::memcpy(aby, c.octets.data(), c.octets.size());
    // Neither of the two expected answers, so a call that succeeds without writing its result is
    // noticed.
    signed char bNull = -1;
    EXPECT_TRUE(CMemoireKL::bOperateurIsNull(aby, CTypeCommun(c.wType), bNull, 0, nullptr, &m_clErreur)) << c.wType;
    EXPECT_EQ(bNull, c.bNull) << "type " << c.wType;
  }
  // Both zeros are null; NaN is not, and neither is 1e-300. The test is therefore an exact one,
  // with no tolerance around zero.
  const double reels[] = {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(), 1e-300};
  const signed char nuls[] = {1, 1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    signed char bNull = -1;
    EXPECT_TRUE(CMemoireKL::bOperateurIsNull(&reels[i], CTypeCommun(12), bNull, 0, nullptr, nullptr));
    EXPECT_EQ(bNull, nuls[i]) << reels[i];
  }
  // A date text that is no date, and a type without a null test.
  const wchar_t szDate[9] = L"20230230";
  // The digits are well formed but February has no 30th, so the call itself fails with 1104
  // instead of answering null or not null.
  signed char bNull = -1;
  EXPECT_FALSE(CMemoireKL::bOperateurIsNull(szDate, CTypeCommun(24), bNull, 0, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1104u);
  // An empty date is null and valid, unlike the impossible date above.
  const wchar_t szVide[9] = L"";
  EXPECT_TRUE(CMemoireKL::bOperateurIsNull(szVide, CTypeCommun(24), bNull, 0, nullptr, &m_clErreur));
  EXPECT_EQ(bNull, 1);
  unsigned char aby[8] = {};
  // Type 33 has no answer at all: the call returns false, so bNull must not be used after it.
  EXPECT_FALSE(CMemoireKL::bOperateurIsNull(aby, CTypeCommun(33), bNull, 0, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1098u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"98"), std::wstring::npos);
  // A packed decimal of precision 10, scale 2, holding 0.
  unsigned char abyDecimal[18] = {};
  EXPECT_TRUE(CMemoireKL::bOperateurIsNull(abyDecimal, CTypeCommun(13, 0x0A02), bNull, 1, nullptr, nullptr));
  EXPECT_EQ(bNull, 1);
}

TEST_F(CMemoireKLTest, DynamicStringsAreSharedAndEndedApart) {
  const CTypeCommun clType(16);
  // The alignment suits the pointer that each buffer holds.
  alignas(8) unsigned char a[8], b[8];
  ASSERT_TRUE(CMemoireKL::bInitMemoire(a, clType, nullptr, nullptr));
  ASSERT_TRUE(CMemoireKL::bInitMemoire(b, clType, nullptr, nullptr));
  CXYString<wchar_t> s(L"partagée");
  SetPointeur(a, s.pszGetBuffer());
  // The count goes from 1 to 2 here, and back to 1 when s is emptied. Buffer a is then the only
  // owner, and the copy into b brings the count to 2. Emptying s before this line would free the
  // block that a already points to.
  strblock::Partage(s.pszGetBuffer());
  s.Vide();
  ASSERT_TRUE(CMemoireKL::bCopieMemoire(b, a, clType, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(Pointeur(a), Pointeur(b));
  EXPECT_EQ(strblock::Count(Pointeur(a)).load(), 2);
  // A value copied onto itself keeps its block.
  ASSERT_TRUE(CMemoireKL::bCopieMemoire(a, a, clType, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(strblock::Count(Pointeur(a)).load(), 2);
  CMemoireKL::TermMemoire(a, clType, nullptr, 0, 0, nullptr);
  // The end also clears the pointer, and this is what lets the same memory be ended again without
  // releasing twice.
  EXPECT_EQ(Pointeur(a), nullptr);
  EXPECT_STREQ(static_cast<const wchar_t*>(Pointeur(b)), L"partagée");
  CMemoireKL::TermMemoire(b, clType, nullptr, 0, 0, nullptr);
  CMemoireKL::TermMemoire(b, clType, nullptr, 0, 0, nullptr);  // a second end does nothing
  // After the end of both buffers, no block of the counting allocator is left.
  EXPECT_EQ(m_alloc.nBlocsVivants(), 0);
}

TEST_F(CMemoireKLTest, SmallValuesEndingTheirBlockAreEndedWithoutReadingPastIt) {
  // Each value alone in a heap block of exactly its size: ending it reads
  // nothing beyond (the sanitizer stops on any over-read).
  for (const u16 w : {u16{8}, u16{1}, u16{4}, u16{16}, u16{12}}) {
    const CTypeCommun clType(w);
    const int nTaille = clType.nGetSize();
    ASSERT_GT(nTaille, 0) << w;
    // Exactly the size of the type, allocated on the heap, so that one byte read too far leaves
    // the block.
    auto pby = std::make_unique<unsigned char[]>(static_cast<std::size_t>(nTaille));
    ASSERT_TRUE(CMemoireKL::bInitMemoire(pby.get(), clType, nullptr, nullptr)) << w;
    CMemoireKL::TermMemoire(pby.get(), clType, nullptr, 1, 0, nullptr);
    // The same memory is ended a second time, through the function for runs, with a run of one
    // element.
    CMemoireKL::TermMemoireTableau(pby.get(), clType, nullptr, 1, nullptr);
  }
  // An I4 at the very end of a block of three.
  const CTypeCommun clI4(8);
  // Three integers of four bytes: the one at offset 8 ends with the block, and nothing may be read
  // after it.
  auto pby = std::make_unique<unsigned char[]>(12);
  std::memset(pby.get(), 0x7F, 12);
  CMemoireKL::TermMemoire(pby.get() + 8, clI4, nullptr, 1, 0, nullptr);
  EXPECT_EQ(pby[8], 0x7F);  // an integer is left as it stands
}

TEST_F(CMemoireKLTest, ImageMemoCopiesTakeTheirReference) {
  const CTypeCommun clType(30);
  alignas(8) unsigned char a[8], b[8];
  CMemoireKL::bInitMemoire(a, clType, nullptr, nullptr);
  CMemoireKL::bInitMemoire(b, clType, nullptr, nullptr);
  auto* pcl = new CCompteFaux();
  // This reference belongs to buffer a: SetPointeur will store the pointer without counting it.
  pcl->dwAddRef();
  SetPointeur(a, pcl);
  ASSERT_TRUE(CMemoireKL::bCopieMemoire(b, a, clType, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(pcl->dwGetRefCount(), 2u);
  // Left uninitialised on purpose of the call below: a copy into fresh memory must not release
  // what the destination seems to hold, since those bytes are no pointer.
  unsigned char c[16];
  ASSERT_TRUE(CMemoireKL::bCopieMemoireVierge(c, a, clType, nullptr, nullptr, 2 - 1, nullptr, nullptr));
  // One reference each for a, b and c.
  EXPECT_EQ(pcl->dwGetRefCount(), 3u);
  CMemoireKL::TermMemoire(a, clType, nullptr, 0, 0, nullptr);
  CMemoireKL::TermMemoire(b, clType, nullptr, 0, 0, nullptr);
  // Two of the three references are gone and the object still lives, held by c alone.
  EXPECT_EQ(CCompteFaux::nVivants(), 1);
  CMemoireKL::TermMemoireTableau(c, clType, nullptr, 1, nullptr);
  EXPECT_EQ(CCompteFaux::nVivants(), 0);
}

TEST_F(CMemoireKLTest, DynamicArraysAreSharedOrCopiedByTheirDescription) {
  // 0x1022 is 34, the fixed array type used at the end of this test, with the bit 0x1000 added.
  const CTypeCommun clType(0x1022);
  alignas(8) unsigned char a[8] = {}, b[8] = {};
  // The single reference made by the helper passes to buffer a.
  CObjetTableau* pclA = pclTableauEntiers({1, 2, 3});
  SetPointeur(a, pclA);
  // Shared: the destination takes the source's array.
  ASSERT_TRUE(CMemoireKL::bCopieMemoire(b, a, clType, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(Pointeur(b), pclA);
  EXPECT_EQ(pclA->nGetCompteur(), 2);
  // Copied on assignment (the description says so): the destination keeps
  // its own array and receives the elements; both sections are left
  // afterwards (another thread takes them at once).
  CTypeCommun clTypeCopie(0x1022);
  auto* pclDescription = new CObjetTableau();
  pclDescription->vSetType(8);
  // The flag sits on the description attached to the type, not on the arrays: the same two arrays
  // are shared under clType and copied under clTypeCopie.
  pclDescription->SetFlags(CObjetTableau::kFLAG_AFFECTATION);
  clTypeCopie.SetTypeStructure(pclDescription);
  // Ends the sharing of the first part, so that b can receive an array of its own and pclA is back
  // to one reference.
  CMemoireKL::TermMemoire(b, clType, nullptr, 1, 0, nullptr);
  EXPECT_EQ(pclA->nGetCompteur(), 1);
  test::CPlusieursThreads clMT;
  CObjetTableau* pclB = pclTableauEntiers({9});
  pclA->SetFlags(pclA->nGetFlags() | CObjetTableau::kFLAG_PARTAGE);
  // The existing flags are read and kept, so that only this one is added.
  pclB->SetFlags(pclB->nGetFlags() | CObjetTableau::kFLAG_PARTAGE);
  SetPointeur(b, pclB);
  ASSERT_TRUE(CMemoireKL::bCopieMemoire(b, a, clTypeCopie, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(Pointeur(b), pclB);
  // The destination had one element, 9, and now has three: it is resized and refilled, while its
  // address stays the same.
  EXPECT_EQ(Entiers(pclB), (std::vector<i32>{1, 2, 3}));
  // Still one reference: the elements were copied and the source array was not taken.
  EXPECT_EQ(pclA->nGetCompteur(), 1);
  bool bLibres = false;
  // A thread may be allowed to re-enter a section it already holds, so asking from this one could
  // hide a section left closed. Each access obtained is ended at once, and join comes before
  // bLibres is read.
  std::thread([&] {
    bLibres = pclA->bVerifieAcces(CObjetTableau::kACCES_MODIFICATION, nullptr, nullptr);
    if (bLibres) pclA->FinAcces();
    bLibres = bLibres && pclB->bVerifieAcces(CObjetTableau::kACCES_MODIFICATION, nullptr, nullptr);
    if (bLibres) pclB->FinAcces();
  }).join();
  EXPECT_TRUE(bLibres);
  // A null source releases the destination's array.
  pclB->AddRef();
  alignas(8) unsigned char n[8] = {};
  ASSERT_TRUE(CMemoireKL::bCopieMemoire(b, n, clTypeCopie, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(Pointeur(b), nullptr);
  EXPECT_EQ(pclB->nGetCompteur(), 1);
  pclB->LibereReference(nullptr);
  // Resetting an absent array succeeds; an absent associative array does not.
  EXPECT_TRUE(CMemoireKL::bRAZMemoire(b, clType, nullptr, nullptr, 0, nullptr, nullptr, nullptr));
  EXPECT_FALSE(CMemoireKL::bRAZMemoire(b, CTypeCommun(62), nullptr, nullptr, 0, nullptr, nullptr, nullptr));
  // A reset empties the array but leaves it in place: pclA is still used afterwards, with no
  // elements.
  EXPECT_TRUE(CMemoireKL::bRAZMemoire(a, clType, nullptr, nullptr, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(pclA->nGetNbElement(), 0);
  // The same precaution as for pclB: the array has to outlive the end of the memory so that its
  // count can be checked.
  pclA->AddRef();
  CMemoireKL::TermMemoire(a, clType, nullptr, 1, 0, nullptr);
  EXPECT_EQ(pclA->nGetCompteur(), 1);  // the memory's reference given back
  pclA->LibereReference(nullptr);
  // A fixed array cannot be copied into fresh memory.
  EXPECT_FALSE(CMemoireKL::bCopieMemoireVierge(b, a, CTypeCommun(34), nullptr, nullptr, 1, nullptr, nullptr));
}

TEST_F(CMemoireKLTest, DatesAndTimesTakeTheContextsFixedTexts) {
  test::CFakeMachine vm;
  // Too long and too short on purpose: the first eight digits of the date are kept, and "1234" is
  // completed with zeros to nine digits.
  vm.m_pszDate = L"2024022999";
  vm.m_pszHeure = L"1234";
  // Eight digits for a date and nine for a time, each with its final zero.
  wchar_t szDate[9], szHeure[10];
  char szDateA[9], szHeureA[10];
  ASSERT_TRUE(CMemoireKL::bInitMemoire(reinterpret_cast<unsigned char*>(szDate), CTypeCommun(24), vm.pclVM(), nullptr));
  ASSERT_TRUE(CMemoireKL::bInitMemoire(reinterpret_cast<unsigned char*>(szHeure), CTypeCommun(25), vm.pclVM(), nullptr));
  ASSERT_TRUE(CMemoireKL::bInitMemoire(reinterpret_cast<unsigned char*>(szDateA), CTypeCommun(128), vm.pclVM(), nullptr));
  ASSERT_TRUE(CMemoireKL::bInitMemoire(reinterpret_cast<unsigned char*>(szHeureA), CTypeCommun(129), vm.pclVM(), nullptr));
  EXPECT_STREQ(szDate, L"20240229");
  EXPECT_STREQ(szHeure, L"123400000");
  EXPECT_STREQ(szDateA, "20240229");
  EXPECT_STREQ(szHeureA, "123400000");
  // Without a fixed text: today, as eight digits.
  vm.m_pszDate = nullptr;
  ASSERT_TRUE(CMemoireKL::bInitMemoire(reinterpret_cast<unsigned char*>(szDate), CTypeCommun(24), vm.pclVM(), nullptr));
  // The day of the run is not known in advance, so the length is checked here, not the digits. The
  // null test that follows refuses a text that is no date, so it also checks that these digits
  // form one.
  EXPECT_EQ(std::wcslen(szDate), 8u);
  signed char bNull = -1;
  EXPECT_TRUE(CMemoireKL::bOperateurIsNull(szDate, CTypeCommun(24), bNull, 0, nullptr, nullptr));
  EXPECT_EQ(bNull, 0);
}

TEST_F(CMemoireKLTest, DynamicValuesAndProcedures) {
  const CTypeCommun clType(31);
  // Raw bytes of the size of a CAny: bInitMemoire builds the objects in them, and launder then
  // gives a valid access to those objects.
  alignas(8) unsigned char a[sizeof(CAny)], b[sizeof(CAny)];
  ASSERT_TRUE(CMemoireKL::bInitMemoire(a, clType, nullptr, nullptr));
  ASSERT_TRUE(CMemoireKL::bInitMemoire(b, clType, nullptr, nullptr));
  auto& va = *std::launder(reinterpret_cast<CAny*>(a));
  va.__SetType(16);
  CXYString<wchar_t> s(L"valeur");
  va.pclGetKind()->SetValue(&s);
  // The source string lets go before the copy, so the value has to live by its own hold on the
  // text.
  s.Vide();
  signed char bNull = -1;
  // b was only initialised, and a dynamic value in that state is null.
  EXPECT_TRUE(CMemoireKL::bOperateurIsNull(b, clType, bNull, 0, nullptr, nullptr));
  EXPECT_EQ(bNull, 1);
  ASSERT_TRUE(CMemoireKL::bCopieMemoire(b, a, clType, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(std::launder(reinterpret_cast<CAny*>(b))->nGetType(), 16);
  CMemoireKL::TermMemoire(a, clType, nullptr, 0, 0, nullptr);
  CMemoireKL::TermMemoire(b, clType, nullptr, 0, 0, nullptr);
  // The objects live in byte arrays, so no destructor runs by itself when the test ends.
  std::launder(reinterpret_cast<CAny*>(a))->~CAny();
  std::launder(reinterpret_cast<CAny*>(b))->~CAny();

  // A procedure value is made for a declaration and released at its end.
  alignas(8) unsigned char p[8] = {};
  ASSERT_TRUE(CMemoireKL::bInitElement(p, CTypeCommun(61), L"proc", nullptr, nullptr, nullptr, 0, nullptr, nullptr));
  ASSERT_NE(Pointeur(p), nullptr);
  // With the flags argument at 0, the procedure made here is not marked as thread-safe.
  EXPECT_FALSE(static_cast<CObjetProcedure*>(Pointeur(p))->bThreadSafe());
  CMemoireKL::TermMemoire(p, CTypeCommun(61), nullptr, 0, 0, nullptr);
  // A native object asked for without a machine: internal error.
  CBaseTypeStructure* pclAucune = nullptr;
  CTypeCommun clNatif(111);
  clNatif.SetTypeStructure(pclAucune);
  EXPECT_TRUE(CMemoireKL::bInitElement(p, clNatif, L"n", nullptr, nullptr, nullptr, CMemoireKL::kELT_CREE, nullptr,
                                       &m_clErreur));
}

// A heap text (PSTRA, PSTRW) is owned by the memory that holds it: a run of
// them copied takes texts of its own, a copy over one frees the text it
// replaces, and a run's end frees each (the leak and address checkers see a
// shared, lost or twice-freed text).
TEST_F(CMemoireKLTest, AHeapTextIsCopiedWithItsMemoryAndEndedWithIt) {
  const CTypeCommun clA(18);
  const CTypeCommun clW(110);
  alignas(8) unsigned char aSource[16] = {};
  alignas(8) unsigned char aCopie[16] = {};
  // The buffer receives the created text and becomes its owner, so the test does not free it
  // itself. Two pointers of eight bytes fill the sixteen bytes.
  SetPointeur(aSource, STR_pszCreateA("un"));
  SetPointeur(aSource + 8, STR_pszCreateA("deux"));
  ASSERT_TRUE(CMemoireKL::bCopieMemoireVierge(aCopie, aSource, clA, L"", nullptr, 2, nullptr, &m_clErreur));
  EXPECT_NE(Pointeur(aCopie), Pointeur(aSource));
  EXPECT_STREQ(static_cast<const char*>(Pointeur(aCopie + 8)), "deux");
  // The first copy held "un". That text is freed and replaced by a new "deux", distinct from the
  // one in the source.
  ASSERT_TRUE(CMemoireKL::bCopieMemoire(aCopie, aSource + 8, clA, nullptr, L"", nullptr, &m_clErreur));
  EXPECT_STREQ(static_cast<const char*>(Pointeur(aCopie)), "deux");
  EXPECT_NE(Pointeur(aCopie), Pointeur(aSource + 8));
  // Source and copy are ended one after the other: a text common to both would be freed twice
  // here.
  CMemoireKL::TermMemoireTableau(aSource, clA, nullptr, 2, nullptr);
  CMemoireKL::TermMemoireTableau(aCopie, clA, nullptr, 2, nullptr);
  EXPECT_EQ(Pointeur(aSource), nullptr);
  EXPECT_EQ(Pointeur(aCopie + 8), nullptr);

  alignas(8) unsigned char aW[8] = {};
  alignas(8) unsigned char aCopieW[8] = {};
  SetPointeur(aW, STR_pszCreateW(L"trois"));
  ASSERT_TRUE(CMemoireKL::bCopieMemoire(aCopieW, aW, clW, nullptr, L"", nullptr, &m_clErreur));
  EXPECT_STREQ(static_cast<const wchar_t*>(Pointeur(aCopieW)), L"trois");
  EXPECT_NE(Pointeur(aCopieW), Pointeur(aW));
  // The two wide texts end by different ways, one as a run of one element and the other alone; the
  // case thus covers both for this type.
  CMemoireKL::TermMemoireTableau(aW, clW, nullptr, 1, nullptr);
  CMemoireKL::TermMemoire(aCopieW, clW, nullptr, 1, 0, nullptr);
  EXPECT_EQ(Pointeur(aW), nullptr);
}

TEST_F(CMemoireKLTest, OperationFlags) {
  // The function looks at the type code alone, with no memory. The heap texts 18 and 110 give
  // 0x0A, like the shared string 16, since all three must be copied and ended with care, whereas
  // the integer 8 gives 0. The array 0x1022 gives 0x0B, the same bits plus 0x01.
  struct {
    u16 w;
    u8 n;
  } cas[] = {{20, 0x0B}, {16, 0x0A}, {30, 0x0A}, {31, 0x03}, {24, 0x01}, {72, 0x02}, {8, 0x00}, {0x1022, 0x0B}, {18, 0x0A}, {110, 0x0A}};
  for (const auto& c : cas) EXPECT_EQ(CMemoireKL::s_nGetOperationType(c.w), c.n) << c.w;
}

}  // namespace
}  // namespace vj
