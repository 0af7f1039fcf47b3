// Copies of item values between the records of two accesses: by name, by
// lists, the checks before anything changes, automatic identifiers and
// arrays of different sizes.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordItemsCopier.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// The length handed to SetValue is in bytes and leaves out the terminator: L"src" gives 3 *
// sizeof(wchar_t).
CAny CopieTexte(const wchar_t* psz) {
  CAny cl;
  cl.__SetType(16);
  cl.pclGetKind()->SetValue(psz, static_cast<unsigned long>(std::wcslen(psz) * sizeof(wchar_t)));
  cl.SetFlags(0);
  return cl;
}

// A failed conversion or a null pointer comes back as "?", a text no test here writes, so it shows
// as a mismatch instead of building a wstring from null. The characters are copied into the
// returned string before clValeur is destroyed.
std::wstring CopieLit(CDataAccess& cl, const wchar_t* pszItem, int nElement = 0) {
  CAny clValeur;
  cl.xpclGetItemData(pszItem)->vxGetValue(&clValeur, nullptr, nElement, 0);
  const wchar_t* psz = nullptr;
  if (clValeur.pclGetKind()->nGetPCWSTR(&psz) != 0 || psz == nullptr) return L"?";
  return psz;
}

// An access of Unicode items A, B, ID (an automatic identifier), K (a
// composed key of A and B) and an array T of nDimT, with a current record.
struct CAccesCopie {
  // Without bAvecB both B and K are left out, since K needs B as its second component. The missing
  // name is what the AUTRE access serves for in the checks.
  CAccesCopie(const wchar_t* pszNom, int nDimT, bool bAvecB) : cl(pszNom, nullptr, nullptr) {
    auto* pclDesc = new CTableDesc();
    u32 nOffset = 0;
    // Lays the items end to end: each one takes the current offset, then moves it on by its disk
    // size. After the last call nOffset is the size of the record's data, so an item that needs
    // its own bytes must go through here.
    auto Ajoute = [&](CItem* pcl) {
      pcl->m_nOffset = nOffset;
      pcl->m_wTypeKL = 16;
      nOffset += pcl->nGetTailleDisque();
      return pclDesc->pclAddItem(pcl);
    };
    CItem* pclA = Ajoute(new CItem(L"A", CItem::TYPE_UNICODE, 16));
    CItem* pclB = bAvecB ? Ajoute(new CItem(L"B", CItem::TYPE_UNICODE, 16)) : nullptr;
    CItem* pclId = Ajoute(new CItem(L"ID", CItem::TYPE_UNICODE, 16));
    pclId->m_nTypeAnalyse = CItem::kANALYSE_IDAUTO;
    Ajoute(new CItem(L"T", CItem::TYPE_UNICODE, 16, static_cast<u8>(nDimT)));
    if (pclB != nullptr) {
      // K is added without Ajoute: it gets no offset and adds nothing to nOffset. Its 32 bytes
      // match the 16 of A plus the 16 of B, which must exist before they are set as components.
      auto* pclK = new CItem(L"K", CItem::TYPE_BINAIRE, 32);
      pclK->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
      pclK->SetComponent(0, pclA, 0);
      pclK->SetComponent(1, pclB, 0);
      pclDesc->pclAddItem(pclK);
    }
    cl.SetTableDesc(pclDesc);
    cl.xAddItemDatasToDataAccess(pclDesc);
    // Comes last because the data size is known only once the items are laid out. The item count
    // includes K, although K has no bytes of its own.
    cl.SetCurrentRecord(new CRecordQB(nOffset, static_cast<u32>(pclDesc->nGetNumItems()), 0));
  }
  void Ecrit(const wchar_t* pszItem, const wchar_t* psz, int nElement = 0) {
    CAny clValeur = CopieTexte(psz);
    cl.xpclGetItemData(pszItem)->xSetValue(nullptr, &clValeur, nElement, 0);
  }
  CDataAccess cl;
};

// Returns the user error code of the CXError thrown, or 0 when the copy goes through. Any other
// exception type escapes and fails the calling test.
unsigned CopieErreur(CDataAccess* pclCible, CDataAccess* pclSource, const wchar_t* pszCible, const wchar_t* pszSource,
                     u32 nOptions = 0) {
  try {
    CRecordItemsCopier::xCopyRecordItems(pclCible, pclSource, nullptr, pszCible, pszSource, nOptions);
  } catch (const CXError& e) {
    return e.nGetUserErrorCode();
  }
  return 0;
}

class RecordItemsCopier : public test::CTestAllocateurCompte {};

}  // namespace

TEST_F(RecordItemsCopier, AllItemsByNameLeaveTheAutomaticIdentifier) {
  CAccesCopie clSource(L"SOURCE", 3, true);
  CAccesCopie clCible(L"CIBLE", 5, true);
  clSource.Ecrit(L"A", L"a");
  clSource.Ecrit(L"B", L"b");
  clSource.Ecrit(L"ID", L"src");
  clCible.Ecrit(L"ID", L"dst");
  // The source array has 3 elements and the target 5, all preset to "x", so an element the copy
  // does not reach stays recognisable.
  for (int i = 0; i < 3; ++i) clSource.Ecrit(L"T", std::to_wstring(i).c_str(), i);
  for (int i = 0; i < 5; ++i) clCible.Ecrit(L"T", L"x", i);
  // With both lists null, K is present on both sides and raises nothing, whereas naming it in a
  // target list is refused with 71007.
  CRecordItemsCopier::xCopyRecordItems(&clCible.cl, &clSource.cl, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(CopieLit(clCible.cl, L"A"), L"a");
  EXPECT_EQ(CopieLit(clCible.cl, L"B"), L"b");
  EXPECT_EQ(CopieLit(clCible.cl, L"ID"), L"dst");
  // Elements 0 to 2 come from the source; 3 and 4 have no counterpart there and keep "x".
  const wchar_t* aszT[] = {L"0", L"1", L"2", L"x", L"x"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(CopieLit(clCible.cl, L"T", i), aszT[i]) << i;
  CRecordItemsCopier::xCopyRecordItems(&clCible.cl, &clSource.cl, nullptr, nullptr, nullptr,
                                       CRecordItemsCopier::kOPTION_IDAUTO);
  EXPECT_EQ(CopieLit(clCible.cl, L"ID"), L"src");
}

TEST_F(RecordItemsCopier, ListsArePairedByPosition) {
  CAccesCopie clSource(L"SOURCE", 1, true);
  CAccesCopie clCible(L"CIBLE", 1, true);
  clSource.Ecrit(L"A", L"a");
  clSource.Ecrit(L"B", L"b");
  // The lists are crossed on purpose: target A takes source B. Pairing by name would give A "a"
  // and fail.
  CRecordItemsCopier::xCopyRecordItems(&clCible.cl, &clSource.cl, nullptr, L"A,B", L"B,A", 0);
  EXPECT_EQ(CopieLit(clCible.cl, L"A"), L"b");
  EXPECT_EQ(CopieLit(clCible.cl, L"B"), L"a");
}

TEST_F(RecordItemsCopier, ChecksComeBeforeAnyChange) {
  CAccesCopie clSource(L"SOURCE", 1, true);
  CAccesCopie clCible(L"CIBLE", 1, true);
  CAccesCopie clAutre(L"AUTRE", 1, false);
  clSource.Ecrit(L"A", L"a");
  clCible.Ecrit(L"A", L"keep");
  // In order: two names against three, a composed key as target, an unknown name, the automatic
  // identifier named without its option, a name unknown to the source, and a name the target
  // lacks. Where a list begins with A, that item is valid, so a copier that wrote while checking
  // would already have replaced "keep".
  struct {
    CDataAccess* pclCible;
    CDataAccess* pclSource;
    const wchar_t* pszCible;
    const wchar_t* pszSource;
    unsigned nErreur;
  } const tabCas[] = {
      {&clCible.cl, &clSource.cl, L"A,B", L"A,B,ID", 72306}, {&clCible.cl, &clSource.cl, L"A,K", nullptr, 71007},
      {&clCible.cl, &clSource.cl, L"A,Z", nullptr, 71036},    {&clCible.cl, &clSource.cl, L"ID", nullptr, 72311},
      {&clCible.cl, &clSource.cl, L"A", L"Z", 71036},         {&clAutre.cl, &clSource.cl, L"B", nullptr, 71036},
  };
  for (const auto& c : tabCas) {
    EXPECT_EQ(CopieErreur(c.pclCible, c.pclSource, c.pszCible, c.pszSource), c.nErreur) << c.pszCible;
  }
  // Must be read before the next call, which names A as its target and may change it.
  EXPECT_EQ(CopieLit(clCible.cl, L"A"), L"keep");
  // A composed key is accepted on the source side.
  EXPECT_NE(CopieErreur(&clCible.cl, &clSource.cl, L"A", L"K"), 71007u);
  // X matches no item of RIEN, so a copy by name finds nothing to pair and reports 72317 instead
  // of succeeding with no effect.
  CAccesCopie clRien(L"RIEN", 1, true);
  auto* pclDesc = new CTableDesc();
  auto* pclX = new CItem(L"X", CItem::TYPE_UNICODE, 16);
  pclDesc->pclAddItem(pclX);
  CDataAccess clX(L"X", nullptr, nullptr);
  clX.SetTableDesc(pclDesc);
  EXPECT_EQ(CopieErreur(&clX, &clRien.cl, nullptr, nullptr), 72317u);
}

TEST_F(RecordItemsCopier, ARecordOntoItselfWithoutResetStaysAsItIs) {
  CAccesCopie cl(L"SOURCE", 1, true);
  cl.Ecrit(L"A", L"a");
  cl.Ecrit(L"B", L"b");
  // Source and target are the same access, and the lists ask for B into A. Without the reset
  // nothing is copied: A keeps "a" although B holds "b".
  CRecordItemsCopier::xCopyRecordItems(&cl.cl, &cl.cl, nullptr, L"A", L"B", 0);
  EXPECT_EQ(CopieLit(cl.cl, L"A"), L"a");
  // With the reset and lists, the values come from a clone of the record.
  CRecordItemsCopier::xCopyRecordItems(&cl.cl, &cl.cl, nullptr, L"A", L"B", CRecordItemsCopier::kOPTION_RAZ);
  // A receives the value B had before the reset.
  EXPECT_EQ(CopieLit(cl.cl, L"A"), L"b");
}

}  // namespace vj
