// Query, collection and trigger records: round trips, the kept length of the
// trigger texts, re-reading into a used record, and the reference count.
#include <gtest/gtest.h>

#include <string>

#include "db/analysis/CVJDInfoLibrary.h"
#include "tests/support/DossierTemporaire.h"
#include "util/errors/CXError.h"

namespace vj {
namespace {

// Library records built by LibraryDe are written to a buffer, handed to a reading buffer by
// VersMutex and read back into a record that already holds data, so that stale entries would show.
// Two damaged counts check that a read past the bytes left ends in error 28023. The trigger test
// writes its bytes field by field instead, in the order in which Read takes them. The
// reference-counted objects need AddRef before use and Release at the end.
void VersMutex(CVJBuffer& clSrc, CVJBufferMutex* pcl) {
  pcl->SetAll(clSrc.pGetBuffer(), static_cast<unsigned long>(clSrc.dwGetSize()));
}

// Element i gets values derived from i (connection 100 + i, identifier 200 + i, version 10 + i),
// so an entry read out of place shows. The name holds a non-ASCII letter, stored differently in
// the two string formats, and the block holds a zero, which must not end it.
stVJDLibrary LibraryDe(u32 nElements) {
  stVJDLibrary st;
  st.qwIdent = -5;
  st.dwVersion = 3;
  st.sNom = L"Requ\u00EAtes";
  st.clBuffer = {1, 2, 3, 0, 255};
  for (u32 i = 0; i < nElements; ++i) {
    stVJDVJElement e;
    e.hConnexion = 100 + i;
    e.qwIdent = 200 + i;
    e.dwType = i == 0 ? 5 : 7;
    e.dwVersion = 10 + i;
    e.sNom = (L"E" + std::to_wstring(i)).c_str();
    st.tabElements.push_back(e);
  }
  return st;
}

TEST(AnalyseLibrary, RoundTripAndReadIntoAUsedRecord) {
  // 2559 and 2560 lie on either side of the change from 8-bit to UTF-8 strings. Write takes the
  // mode and Read the version, so both must come from the same wVersion.
  for (u16 wVersion : {u16{2559}, u16{2560}}) {
    const CVJBuffer::EModeTString eMode = CVJBufferMutex::s_eMode(wVersion);
    CVJBuffer cl;
    LibraryDe(2).Write(&cl, eMode);
    EXPECT_EQ(cl.pGetBuffer()[0], 1);
    CVJBufferMutex clLu;
    VersMutex(cl, &clLu);
    CVJDInfoLibrary* p = new CVJDInfoLibrary(nullptr);
    p->AddRef();
    p->stGet() = LibraryDe(3);  // held 3: re-reading keeps exactly 2
    p->stGet().Read(&clLu, wVersion);
    EXPECT_EQ(clLu.dwGetReste(), 0u);
    EXPECT_EQ(p->qwGetIdent(), -5);
    EXPECT_EQ(p->dwGetVersion(), 3u);
    EXPECT_STREQ(p->pszGetNom(), L"Requ\u00EAtes");
    EXPECT_EQ(*p->pclGetBuffer(), (std::vector<u8>{1, 2, 3, 0, 255}));
    ASSERT_EQ(p->wGetNbElement(), 2);
    EXPECT_STREQ(p->pszGetNom(1u), L"E1");
    EXPECT_EQ(p->dwGetType(0u), 5u);
    EXPECT_EQ(p->dwGetType(1u), 7u);
    EXPECT_EQ(p->dwGetVersion(1u), 11u);
    EXPECT_EQ(p->qwGetIdent(1u), 201u);
    EXPECT_EQ(p->hGetConnexion(0u), 100u);
    p->Release();  // count 1: destroyed (the sanitizer sees a leak otherwise)
  }
}

TEST(AnalyseLibrary, EmptyLibraryAndHugeCountsAreShortReads) {
  stVJDLibrary st;
  CVJBuffer cl;
  st.Write(&cl, CVJBuffer::MTS_UTF8);
  CVJBufferMutex clLu;
  VersMutex(cl, &clLu);
  stVJDLibrary lu = LibraryDe(1);
  lu.Read(&clLu, 2560);
  EXPECT_TRUE(lu.clBuffer.empty());
  EXPECT_TRUE(lu.tabElements.empty());

  // A block length or an element count beyond the bytes left: 28023, no
  // allocation of that size.
  for (std::size_t nDecalage : {std::size_t{1 + 8 + 4 + 1}, std::size_t{1 + 8 + 4 + 1 + 4}}) {
    // With an empty name and block, the block length stands at offset 14 and the element count at
    // 18. Each pass damages a fresh copy of the bytes, so just one of the two fields is wrong,
    // reading 0x7F7F7F7F.
    std::string s(reinterpret_cast<const char*>(cl.pGetBuffer()), cl.dwGetSize());
    s[nDecalage] = s[nDecalage + 1] = s[nDecalage + 2] = s[nDecalage + 3] = '\x7F';
    CVJBufferMutex clMal;
    clMal.SetAll(s.data(), static_cast<unsigned long>(s.size()));
    try {
      lu.Read(&clMal, 2560);
      ADD_FAILURE() << "no error at " << nDecalage;
    } catch (const CXError& e) {
      EXPECT_TRUE(test::bAMessage(e, 28023));
    }
  }
}

TEST(AnalyseTrigger, ProcedureKeeps255CharactersAndTheNextFieldReadsRight) {
  stVJDTrigger st;
  st.qwIdentifiant = 77;
  st.dwVersion = 2;
  st.eType = 1;
  st.tabFonctions = {3, 9, 12};
  const std::wstring sLong(300, L'p');
  const std::wstring sNom(80, L'n');
  CVJBuffer cl;
  // Written by hand: the record's own arrays cannot hold the long texts.
  cl << u8{1} << st.qwIdentifiant << st.dwVersion << st.eType;
  cl.SaveString(sLong.c_str(), CVJBuffer::MTS_UTF8, 1252);
  cl.SaveString(sNom.c_str(), CVJBuffer::MTS_UTF8, 1252);
  // The first 3 is the number of functions, the second is the first of them. Read finds them only
  // if it has skipped the 45 characters beyond 255 and the 10 beyond 70 in the texts before.
  cl << u32{3} << u32{3} << u32{9} << u32{12};
  CVJBufferMutex clLu;
  VersMutex(cl, &clLu);
  CVJDInfoTrigger* p = new CVJDInfoTrigger(nullptr);
  p->AddRef();
  p->stGet().tabFonctions = {1, 2, 3, 4, 5};
  p->stGet().Read(&clLu, 2560);
  EXPECT_EQ(std::wstring(p->pszGetProcedure()), std::wstring(255, L'p'));
  EXPECT_EQ(std::wstring(p->pszGetNom()), std::wstring(70, L'n'));
  EXPECT_EQ(p->qwGetIdentifiant(), 77u);
  EXPECT_EQ(p->eTriggerType(), 1u);
  EXPECT_EQ(*p->pclGetTabFonctionH(), (std::vector<u32>{3, 9, 12}));
  EXPECT_EQ(clLu.dwGetReste(), 0u);

  // Round trip of what was kept.
  CVJBuffer cl2;
  p->stGet().Write(&cl2, CVJBuffer::MTS_ANSI);
  CVJBufferMutex clLu2;
  VersMutex(cl2, &clLu2);
  stVJDTrigger lu;
  lu.Read(&clLu2, 2559);
  EXPECT_EQ(std::wstring(lu.szProcedure), std::wstring(255, L'p'));
  EXPECT_EQ(lu.tabFonctions, (std::vector<u32>{3, 9, 12}));
  p->Release();
}

}  // namespace
}  // namespace vj
