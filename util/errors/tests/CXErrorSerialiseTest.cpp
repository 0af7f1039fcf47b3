// The serialised form of an error: its bytes, the round trip with typed
// entries and nested sub-errors, and the damaged forms a reader refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/errors/ErreurSerialisee.h"
#include "util/errors/tests/RessourcesTest.h"

namespace vj {
namespace {

using Octets = std::vector<u8>;

Octets Serialise(const CXError& cl) {
  CVJBufferMark b;
  cl.Serialise(b);
  return Octets(b.pGetBuffer(), b.pGetBuffer() + b.dwGetSize());
}

// Reads the bytes as an error; the bytes read go to *pnLu.
bool bLit(const Octets& o, CXError& cl, u64* pnLu = nullptr) {
  CVJBufferMark b;
  // An empty vector may have a null data(), so nothing is set then and the reader meets an empty
  // buffer; the cut at n = 0 in DamagedBytesAreRefused takes this path.
  if (!o.empty()) b.SetAll(o.data(), static_cast<unsigned long>(o.size()));
  const bool bOk = cl.bDeserialise(b);
  if (pnLu != nullptr) *pnLu = b.dwGetOffset();
  return bOk;
}

// n is clamped to the bytes left after nDebut, so the default reaches the end. nDebut must not
// exceed o.size(): the subtraction is unsigned, and a start past the end would give a huge length.
std::string Hex(const Octets& o, std::size_t nDebut = 0, std::size_t n = std::string::npos) {
  n = std::min(n, o.size() - nDebut);
  return test::Hex(o.data() + nDebut, n);
}

class ErrorSerialise : public ::testing::Test {
 protected:
  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
};

// An empty text takes one zero byte, so the form has a smallest size: 12 + 8 + 5 + 5 + 8 + 6 + 4 +
// 6 + 4 = 58 bytes. The other tests take their offsets from this layout: user message at 20, id
// count at 30, entry count at 34 when there are no ids.
TEST_F(ErrorSerialise, EmptyErrorBytes) {
  const CXError cl(&gstMyModuleInfoTest);
  const Octets o = Serialise(cl);
  EXPECT_EQ(Hex(o),
            "0C 00 00 00 01 00 00 00 01 00 00 00 "  // header
            "01 00 00 00 00 00 00 00 "              // level 1, user error 0
            "00 00 00 00 00 "                       // five empty texts
            "00 00 00 00 00 "                       // syntax, detail
            "00 00 00 00 00 00 00 00 "              // no ids, no entries
            "00 00 00 00 00 00 "                    // system error 0, two empty texts
            "00 00 00 00 "                          // line, thread
            "00 00 00 00 00 00 "                    // no sub-errors, object name, reserved
            "00 00 00 00");                         // legacy user error
  EXPECT_EQ(o.size(), erreurserialisee::kERREUR_MIN);
  CXError clLu(&gstMyModuleInfoTest);
  clLu.SetUserErrorCode(5);
  u64 nLu = 0;
  ASSERT_TRUE(bLit(o, clLu, &nLu));
  EXPECT_EQ(nLu, o.size());
  EXPECT_EQ(clLu.nGetUserErrorCode(), 0u);
  EXPECT_EQ(clLu.nGetModuleNumber(), 0u);  // reset wholly
}

TEST_F(ErrorSerialise, EntriesByKind) {
  CXError cl(&gstMyModuleInfoTest);
  const i64 nTemps = 0x0102030405060708;
  cl.AddInfo(CXError::EIT_HLOCKTIME, &nTemps);  // carries nothing when stored
  Octets o = Serialise(cl);
  // The entry count, then its section: length 8, kind 36.
  EXPECT_EQ(Hex(o, 34, 12), "01 00 00 00 08 00 00 00 24 00 00 00");
  CXError clLu(nullptr);
  ASSERT_TRUE(bLit(o, clLu));
  // The section is stepped over by its length, and an entry without a value is not added, though
  // the stored count says 1.
  EXPECT_EQ(clLu.nNumInfo(), 0u);

  CXError clTypes(nullptr);
  const i64 nRec = -2;
  const i32 nCode = 0x11223344;
  clTypes.AddInfo(CXError::EIT_RECNUM, &nRec);
  clTypes.AddInfo(CXError::EIT_BASECODE, &nCode);
  clTypes.AddInfo(CXError::EIT_SRCFILE, L"a");
  o = Serialise(clTypes);
  // A section's length counts its own 4 bytes and the 4 of the kind: 8 + 8 = 16 for the i64, 8 + 4
  // = 12 for the i32, 8 + 14 = 22 for the text. The entries keep the order in which they were
  // added, not that of their kinds (12, 15, 1).
  EXPECT_EQ(Hex(o, 34, 4 + 16 + 12 + 22),
            "03 00 00 00 "
            "10 00 00 00 0C 00 00 00 FE FF FF FF FF FF FF FF "
            "0C 00 00 00 0F 00 00 00 44 33 22 11 "
            "16 00 00 00 01 00 00 00 FF CE 88 F1 0E 00 00 00 61 00 FE ED 98 E1");
}

TEST_F(ErrorSerialise, WholeErrorRoundTrips) {
  CXError cl(&gstMyModuleInfoTest);
  cl.SetErrorLevel(CXError::ERRORLEVEL_3);
  cl.SetUserErrorCode(1001);
  cl.SetUserErrorCode55(77);
  cl.AddUserMessage(L"message \u00e9");
  cl.AddDebugMessageNoFormat(L"##debug##");
  cl.SetFunctionName(L"fOuvre", 2);
  cl.InitModInfo(&gstMyModuleInfoTest, true);
  cl.SetDetailId(1002);
  cl.AddErrorId(629);
  cl.AddErrorId(8635);
  cl.SetSystemError(2, L"No such file");
  cl.SetVMContext(L"Clic de BTN_OK", L"FEN_Principale", 2, 7, 12, 3);
  const i64 nRec = 1234567890123;
  cl.AddInfo(CXError::EIT_RECNUM, &nRec);
  cl.AddInfo(CXError::EIT_DSTFILE, L"/tmp/cible");
  CXError clSous(&gstMyModuleInfoTest);
  clSous.SetErrorLevel(CXError::ERRORLEVEL_2);
  clSous.AddUserMessage(L"sous");
  CXError clSousSous(&gstMyModuleInfoTest);
  clSousSous.SetUserErrorCode(3);
  clSousSous.AddInfo(CXError::EIT_ITEMNAME, L"NOM");
  // Sub-errors are copied in, so clSousSous can serve twice. It must be attached to clSous before
  // clSous is attached to cl, or the copy held by cl would lack it.
  clSous.AddSubError(&clSousSous);
  cl.AddSubError(&clSous);
  cl.AddSubError(&clSousSous);

  const Octets o = Serialise(cl);
  CXError clLu(nullptr);
  u64 nLu = 0;
  ASSERT_TRUE(bLit(o, clLu, &nLu));
  EXPECT_EQ(nLu, o.size());
  EXPECT_EQ(Serialise(clLu), o);  // every field came back
  EXPECT_EQ(clLu.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  EXPECT_EQ(clLu.nGetUserErrorCode55(), 77);
  EXPECT_STREQ(clLu.pszGetUserMessage(), cl.pszGetUserMessage());
  EXPECT_STREQ(clLu.pszGetModName(), L"vjtest.dylib");
  EXPECT_EQ(clLu.nGetFunctionSyntax(), 2);
  EXPECT_EQ(clLu.nNumErrorId(), 2u);
  EXPECT_EQ(clLu.nGetErrorId(1), 8635u);
  EXPECT_EQ(clLu.dwGetIdCode(), 7u);
  EXPECT_EQ(clLu.wGetTraitmentLine(), 12);
  const void* p = nullptr;
  ASSERT_TRUE(clLu.bGetInfo(CXError::EIT_DSTFILE, &p));
  EXPECT_STREQ(static_cast<const wchar_t*>(p), L"/tmp/cible");
  ASSERT_EQ(clLu.nGetNbSubError(), 2);
  const CXError* pclSous = clLu.pclGetSubError(0);
  EXPECT_EQ(pclSous->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  ASSERT_EQ(pclSous->nGetNbSubError(), 1);
  EXPECT_EQ(pclSous->pclGetSubError(0)->nGetUserErrorCode(), 3u);
  ASSERT_TRUE(pclSous->pclGetSubError(0)->bGetInfo(CXError::EIT_ITEMNAME, &p));
  EXPECT_STREQ(static_cast<const wchar_t*>(p), L"NOM");
}

TEST_F(ErrorSerialise, LongerSectionsAndOlderTextsRead) {
  CXError cl(nullptr);
  cl.AddErrorId(42);
  Octets o = Serialise(cl);
  // A later writer's id section: 4 more bytes after the id.
  ASSERT_EQ(Hex(o, 30, 12), "01 00 00 00 08 00 00 00 2A 00 00 00");
  // The length goes from 8 to 12 and the 4 extra bytes follow the id, at 42; the reader takes the
  // id and skips the rest by the length. This edit comes before the one at 20, because the longer
  // text there moves all that follows by 4 and the offsets would no longer hold.
  o[34] = 12;
  o.insert(o.begin() + 42, {0xAA, 0xBB, 0xCC, 0xDD});
  // The old 8-bit form of the user message (Windows-1252).
  o.erase(o.begin() + 20);
  const u8 abyAncien[] = {'c', 'a', 'f', 0xE9, 0};
  o.insert(o.begin() + 20, std::begin(abyAncien), std::end(abyAncien));
  CXError clLu(nullptr);
  ASSERT_TRUE(bLit(o, clLu));
  ASSERT_EQ(clLu.nNumErrorId(), 1u);
  EXPECT_EQ(clLu.nGetErrorId(0), 42u);
  EXPECT_STREQ(clLu.pszGetUserMessage(), L"caf\u00e9");
}

TEST_F(ErrorSerialise, DamagedBytesAreRefused) {
  CXError cl(nullptr);
  cl.AddErrorId(1);
  cl.AddInfo(CXError::EIT_SRCFILE, L"f");
  CXError clSous(nullptr);
  cl.AddSubError(&clSous);
  // The five texts before the ids must stay empty: at one byte each they put the id count at 30
  // and the first id section at 34, the offsets patched below.
  const Octets o = Serialise(cl);
  // Cut anywhere: refused, never read past the end.
  for (std::size_t n = 0; n < o.size(); ++n) {
    CXError clLu(nullptr);
    EXPECT_FALSE(bLit(Octets(o.begin(), o.begin() + static_cast<long>(n)), clLu)) << n;
  }
  const struct {
    std::size_t nOffset;
    u32 nValeur;
    const char* pszCas;
  } cas[] = {
      {0, 11, "header below 12"},
      {4, 0, "version 0"},
      {8, 2, "second version above 1"},
      {30, 0x10000000, "id count beyond the bytes"},
      {34, 3, "id section below 4"},
      {34, 4, "id section ending before its id"},
      {34, 0x7FFFFFFF, "id section past the end"},
  };
  for (const auto& c : cas) {
    Octets d = o;
    std::memcpy(d.data() + c.nOffset, &c.nValeur, 4);
    CXError clLu(nullptr);
    EXPECT_FALSE(bLit(d, clLu)) << c.pszCas;
  }
  // The untouched bytes are accepted, so the refusals above come from the damage alone.
  CXError clLu(nullptr);
  EXPECT_TRUE(bLit(o, clLu));
}

// Errors nested n deep: the error holds one sub-error, which holds one ...
Octets Imbrique(int n) {
  CXError cl(nullptr);
  cl.SetUserErrorCode(static_cast<unsigned>(n));
  // Built from the inside out. With n = 2, cl starts as error 2, is wrapped in error 1, then in
  // error 0: the result reads 0, 1, 2 from the outside in.
  for (int i = n - 1; i >= 0; --i) {
    CXError clParent(nullptr);
    clParent.SetUserErrorCode(static_cast<unsigned>(i));
    clParent.AddSubError(&cl);
    // Copy adds the source's sub-errors after those already there, so without the reset cl would
    // keep its old child beside the new one from the second turn on.
    cl.RAZ();
    cl.Copy(clParent);
  }
  return Serialise(cl);
}

TEST_F(ErrorSerialise, NestingIsBounded) {
  CXError clLu(nullptr);
  // The limit counts the levels below the outermost error: kPROFONDEUR_MAX of them are read, and
  // one more makes the whole read fail.
  ASSERT_TRUE(bLit(Imbrique(erreurserialisee::kPROFONDEUR_MAX), clLu));
  const CXError* p = &clLu;
  int nProfondeur = 0;
  while (p->nGetNbSubError() == 1) {
    p = p->pclGetSubError(0);
    ++nProfondeur;
  }
  EXPECT_EQ(nProfondeur, erreurserialisee::kPROFONDEUR_MAX);
  EXPECT_EQ(p->nGetUserErrorCode(), static_cast<unsigned>(erreurserialisee::kPROFONDEUR_MAX));
  EXPECT_FALSE(bLit(Imbrique(erreurserialisee::kPROFONDEUR_MAX + 1), clLu));
}

TEST_F(ErrorSerialise, ReadFromACodedBuffer) {
  CXError cl(nullptr);
  cl.AddUserMessage(std::wstring(300, L'r').c_str());
  cl.AddErrorId(9);
  CVJBufferMark b(CVJBuffer::BUFFER_CRYPT_RC5_12, CVJBuffer::BUFFER_PACK_2, 0, 4096, L"cle");
  // The buffer's own header goes before the error, so it must be read back, with the same two
  // numbers, before bDeserialise is called.
  b.WriteEntetePrincipale(3, 1);
  cl.Serialise(b);
  b.__CodeBuffer();
  // Without this check the test could pass on bytes that were never coded.
  ASSERT_TRUE(b.bIsCoded());
  EXPECT_EQ(b.nReadEntetePrincipale(3, 1, nullptr, nullptr), CVJBufferMark::kENTETE_OK);
  CXError clLu(nullptr);
  ASSERT_TRUE(clLu.bDeserialise(b));
  EXPECT_EQ(std::wstring(clLu.pszGetUserMessage()), std::wstring(300, L'r'));
  EXPECT_EQ(clLu.nGetErrorId(0), 9u);
}

}  // namespace
}  // namespace vj
