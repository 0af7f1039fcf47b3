// The memo file and its memos: block classes and the writer's choices, the
// bytes of a text memo's chain, the free lists, the structure versions, the
// file's limit, and the damaged chains that the readers and the checks
// refuse or cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/files/CFileMmo.h"
#include "db/files/CMemoQBText.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/files/tests/FichiersQBTest.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CSimpleBuffer.h"
#include "tests/support/Octets.h"

namespace vj::test {

namespace {

class FichierMemo : public FichiersQB {
 protected:
  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};

  void Ouvre(CFileMmo& cl, IXStream::eCREATE eCreation, int eCrypt = 0, int ePack = 0) {
    cl.SetCryptKey(kCLE_TEST);
    cl.xOpen(W(L"client.mmo").c_str(), L"", L"", false, eCrypt, ePack, CVJFile::FORMAT_AUCUN,
             IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, eCreation, IXStream::FLAG_AUCUN, nullptr, 0);
  }
  std::vector<u8> tabFichier() { return tabLit(A("client.mmo")); }
  void Ecrit(i64 o, const void* p, size_t n) {
    FILE* f = std::fopen(A("client.mmo").c_str(), "r+b");
    std::fseek(f, static_cast<long>(o), SEEK_SET);
    std::fwrite(p, 1, n, f);
    std::fclose(f);
  }
  // A text memo of n bytes (byte i is 'a' + i % 26) written in cl.
  i64 oEcritTexte(CFileMmo& cl, CMemoQBText& clMemo, u32 n) {
    std::vector<u8> tab(n);
    for (u32 i = 0; i < n; ++i) tab[i] = static_cast<u8>('a' + i % 26);
    clMemo.SetFile(&cl);
    clMemo.SetData(tab.data(), n);
    cl.xSet(nullptr, &clMemo);
    return clMemo.oGetOffset();
  }
  static std::string sContenu(const CMemo& cl) {
    return std::string(reinterpret_cast<const char*>(cl.xpbyGetBuf()), cl.xdwGetSize());
  }
  // A block header as the file holds it.
  static std::vector<u8> tabEntete(u8 c, u8 byFlags, u32 n, u8 cSuivant, i64 oSuivant) {
    CMemoBlock cl(static_cast<CMemoBlock::eMEMOBLOCKTYPE>(c));
    cl.SetFlags(byFlags);
    std::vector<u8> tab(n, 0);
    cl.SetData(tab.data(), n);
    cl.SetNext(static_cast<CMemoBlock::eMEMOBLOCKTYPE>(cSuivant), oSuivant);
    u8 aby[CMemoBlock::kTAILLE_ENTETE];
    cl.EncodeTo(aby);
    return std::vector<u8>(aby, aby + sizeof(aby));
  }
};

}  // namespace

class MemoTexte : public CTestAllocateurCompte {};

TEST(BlocMemo, ClassesAndTheWritersChoices) {
  const struct {
    u32 n;
    int eClasse;
  } classes[] = {{0, 7}, {107, 7}, {108, 8}, {235, 8}, {236, 9}, {491, 9}, {524267, 19}, {524268, 20}, {1048555, 20},
                 {3000000, 20}};
  for (const auto& c : classes) EXPECT_EQ(CMemoBlock::eCalculateBlockType(c.n), c.eClasse) << c.n;
  const struct {
    u32 n;
    int eClasse;
  } choix[] = {{100, 7}, {1000, 10}, {600, 9}, {300, 8}, {400, 9}, {236, 8}, {65, 7}, {1048555, 20}};
  for (const auto& c : choix) EXPECT_EQ(CMemoQB::_eGetBestMemoBlockType(c.n), c.eClasse) << c.n;
  EXPECT_EQ(CMemoBlock::dwGetUsefulSpace(7), 107u);
  EXPECT_EQ(CMemoBlock::dwGetSizeOnDisk(20), 1048576u);
}

TEST(BlocMemo, ChecksumOfTheHeader) {
  u8 aby[21] = {};
  EXPECT_EQ(CMemoBlock::s_wChecksum(aby), 0);
  // Words at 0, 4, 8, 12 and bytes 16 to 18; the sum folded once.
  aby[0] = 8;
  aby[1] = 0xE4;
  aby[2] = 235;
  aby[6] = 235;
  aby[10] = 7;
  aby[16] = 0x01;
  const u32 s = (8u | 0xE4u << 8 | 235u << 16) + 235u + (7u << 16) + 1u;
  EXPECT_EQ(CMemoBlock::s_wChecksum(aby), static_cast<u16>(s + (s >> 16)));
}

TEST_F(FichierMemo, HeaderOfANewFile) {
  {
    CFileMmo cl;
    cl.SetGenerationVersion(7);
    Ouvre(cl, IXStream::CREATE_CREE);
    EXPECT_EQ(cl.oGetMemoHeaderOffset(), 94);
  }
  const std::vector<u8> tab = tabFichier();
  ASSERT_EQ(tab.size(), 210u);
  // The typed header of a memo file and a common block without GUIDs, as
  // this engine writes them.
  EXPECT_EQ(Hex(tab.data(), 20, ""), "544C4D0014000000030007000000150000000000");
  EXPECT_EQ(Hex(tab.data() + 20, 70, ""), std::string(140, '0'));
  EXPECT_EQ(Hex(tab.data() + 90, 8), "01 00 02 00 07 00 00 00");
  for (int c = 0; c < 14; ++c) EXPECT_EQ(Hex(tab.data() + 98 + 8 * c, 8), "FF FF FF FF FF FF FF FF") << c;
}

TEST_F(FichierMemo, TextMemoOf300BytesAtTheEnd) {
  CFileMmo cl;
  Ouvre(cl, IXStream::CREATE_CREE);
  const i64 E = cl.xoGetSize();
  CMemoQBText clMemo;
  clMemo.SetRecNum(5);
  clMemo.SetItemMemoIndice(2);
  ASSERT_EQ(oEcritTexte(cl, clMemo, 300), E);
  EXPECT_EQ(cl.xoGetSize(), E + 384);
  const std::vector<u8> tab = tabFichier();
  const u8* p = tab.data() + E;
  EXPECT_EQ(Hex(p, 21), Hex(tabEntete(8, 0xE4, 235, 7, E + 256).data(), 21));
  EXPECT_EQ(Hex(p, 11), "08 E4 EB 00 00 00 EB 00 00 00 07");
  // The text header, plain: counter 1, kind 12, record 5, item 2, size 300.
  EXPECT_EQ(Hex(p + 21, 19), "01 00 00 00 0C 05 00 00 00 00 00 00 00 02 00 2C 01 00 00");
  EXPECT_EQ(p[40], 'a');
  const u8* q = p + 256;
  EXPECT_EQ(Hex(q, 21), Hex(tabEntete(7, 0xD4, 84, 0, -1).data(), 21));
  EXPECT_EQ(q[21 + 83], static_cast<u8>('a' + 299 % 26));

  CMemoQBText clLu;
  clLu.SetFile(&cl);
  clLu.xRead(E);
  EXPECT_EQ(sContenu(clLu), sContenu(clMemo));
  EXPECT_EQ(clLu.stGetHeader().nCompteur, 1u);
  EXPECT_EQ(clLu.llGetRecNum(), 5);
  EXPECT_EQ(clLu.wGetItemMemoIndice(), 2);
  EXPECT_FALSE(clLu.bIsModified());
}

TEST_F(FichierMemo, TextMemosRoundTripWithCipherAndPacking) {
  const struct {
    int eCrypt;
    int ePack;
  } modes[] = {{0, 0}, {1, 1}, {3, 2}};
  for (const auto& m : modes) {
    CFileMmo cl;
    Ouvre(cl, IXStream::CREATE_CREE, m.eCrypt, m.ePack);
    // One segment up to 1,048,536 bytes, two from one byte more.
    for (u32 n : {1u, 5u, 107u, 1048536u, 1048537u, 2100000u}) {
      CMemoQBText clMemo;
      const i64 o = oEcritTexte(cl, clMemo, n);
      CMemoQBText clLu;
      clLu.SetFile(&cl);
      clLu.xRead(o);
      ASSERT_EQ(clLu.xdwGetSize(), n) << n << " " << m.eCrypt;
      EXPECT_EQ(std::memcmp(clLu.xpbyGetBuf(), clMemo.xpbyGetBuf(), n), 0) << n;
      EXPECT_EQ(clLu.stGetHeader().nTaille, n);
    }
    cl.Close();
  }
}

TEST_F(FichierMemo, EmptyUnchangedAndMissingMemos) {
  CFileMmo cl;
  Ouvre(cl, IXStream::CREATE_CREE);
  const i64 nTaille = cl.xoGetSize();
  CMemoQBText clVide;
  EXPECT_EQ(oEcritTexte(cl, clVide, 0), -1);
  EXPECT_EQ(cl.xoGetSize(), nTaille);
  // Not changed since its write: nothing is written again.
  CMemoQBText clMemo;
  const i64 o = oEcritTexte(cl, clMemo, 10);
  const i64 nApres = cl.xoGetSize();
  cl.xSet(nullptr, &clMemo);
  EXPECT_EQ(clMemo.oGetOffset(), o);
  EXPECT_EQ(cl.xoGetSize(), nApres);
  // Three writes count three.
  clMemo.SetData(reinterpret_cast<const u8*>("xyz"), 3);
  cl.xSet(nullptr, &clMemo);
  clMemo.SetData(reinterpret_cast<const u8*>("xyzw"), 4);
  cl.xSet(nullptr, &clMemo);
  EXPECT_EQ(clMemo.stGetHeader().nCompteur, 3u);
  // Past the end of the file: no memo, no error.
  CMemoQBText clLu;
  clLu.SetFile(&cl);
  clLu.xRead(nApres + 5000);
  EXPECT_EQ(clLu.oGetOffset(), -1);
  EXPECT_EQ(clLu.xdwGetSize(), 0u);
}

TEST_F(FichierMemo, FreedBlocksAreTakenBackLastInFirstOut) {
  CFileMmo cl;
  Ouvre(cl, IXStream::CREATE_CREE);
  // A chain of classes 10, 10 and 8 laid by hand at the end.
  const i64 o = cl.xoGetSize();
  const i64 o2 = o + 1024;
  const i64 o3 = o + 2048;
  const std::vector<u8> tabA = tabEntete(10, 0xA4, 0, 10, o2);
  const std::vector<u8> tabB = tabEntete(10, 0x84, 0, 8, o3);
  const std::vector<u8> tabC = tabEntete(8, 0xD4, 0, 0, -1);
  Ecrit(o, tabA.data(), tabA.size());
  Ecrit(o2, tabB.data(), tabB.size());
  Ecrit(o3 + 255, "", 1);
  Ecrit(o3, tabC.data(), tabC.size());
  cl.xDelete(nullptr, o);
  cl.__xReadMemoHeader();
  EXPECT_EQ(cl.oGetFreeListHead(10), o2);
  EXPECT_EQ(cl.oGetFreeListHead(8), o3);
  CMemoBlock* pcl = cl.xpclGetFreeBlock(CMemoBlock::eMEMOBLOCKTYPE(10));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->oGetOffset(), o2);
  EXPECT_EQ(pcl->oGetNext(), -1);
  pcl->dwRelease();
  pcl = cl.xpclGetFreeBlock(CMemoBlock::eMEMOBLOCKTYPE(10));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->oGetOffset(), o);
  pcl->dwRelease();
  EXPECT_EQ(cl.xpclGetFreeBlock(CMemoBlock::eMEMOBLOCKTYPE(10)), nullptr);
  // Freeing at or past the end changes nothing.
  const std::vector<u8> tabAvant = tabFichier();
  cl.xDelete(nullptr, cl.xoGetSize());
  EXPECT_EQ(tabFichier(), tabAvant);
}

// At security level 2 or more the memo file is flushed after its writes
// and after each block a delete frees; below, never.
TEST_F(FichierMemo, SecurityLevelTwoFlushesEachWrite) {
  for (int nSecurite : {0, 1, 2, 3}) {
    const bool bFlush = nSecurite >= 2;
    CCompteFlush<CFileMmo> cl;
    Ouvre(cl, IXStream::CREATE_CREE);
    CAccesSecurite clAcces(1, nSecurite);
    std::vector<u8> tab(50, 'x');  // one block
    CMemoQBText clMemo;
    clMemo.SetFile(&cl);
    clMemo.SetData(tab.data(), static_cast<u32>(tab.size()));
    cl.m_nFlushs = 0;
    cl.xSet(&clAcces, &clMemo);
    EXPECT_EQ(cl.m_nFlushs, bFlush ? 1 : 0) << nSecurite;
    cl.m_nFlushs = 0;
    cl.xDelete(&clAcces, clMemo.oGetOffset());
    // One block freed, then the header written.
    EXPECT_EQ(cl.m_nFlushs, bFlush ? 2 : 0) << nSecurite;
    // Without an access nothing asks for a flush.
    cl.m_nFlushs = 0;
    CMemoQBText clAutre;
    clAutre.SetFile(&cl);
    clAutre.SetData(tab.data(), 10);
    cl.xSet(nullptr, &clAutre);
    EXPECT_EQ(cl.m_nFlushs, 0);
    cl.Close();
  }
}

TEST_F(FichierMemo, AFreedMemoIsReusedByTheNextWrite) {
  CFileMmo cl;
  Ouvre(cl, IXStream::CREATE_CREE);
  CMemoQBText clA;
  const i64 o = oEcritTexte(cl, clA, 50);
  const i64 nTaille = cl.xoGetSize();
  cl.xDelete(nullptr, o);
  CMemoQBText clB;
  EXPECT_EQ(oEcritTexte(cl, clB, 60), o);
  EXPECT_EQ(cl.xoGetSize(), nTaille);
}

TEST_F(FichierMemo, ADamagedListHeadIsDropped) {
  CFileMmo cl;
  Ouvre(cl, IXStream::CREATE_CREE);
  CMemoQBText clA;
  const i64 o = oEcritTexte(cl, clA, 50);
  cl.xDelete(nullptr, o);
  // The head block is in use again (flags not 0): the list goes.
  const std::vector<u8> tab = tabEntete(7, 0x04, 0, 0, -1);
  Ecrit(o, tab.data(), tab.size());
  cl.__xReadMemoHeader();
  EXPECT_EQ(cl.xpclGetFreeBlock(CMemoBlock::MEMOBLOCK_MIN), nullptr);
  EXPECT_EQ(cl.oGetFreeListHead(7), -1);
}

// A free list damaged so that its block links to itself gives that block
// once: a memo of two blocks of the class gets two places, and reads back.
TEST_F(FichierMemo, AFreeBlockLinkedToItselfIsGivenOnce) {
  const struct {
    u32 nTaille;  // of the memo freed, then of the memo written
    u8 c;         // the class of the free block
    u32 nEcrit;
  } cas[] = {{1048555 - 19, 20, 2 * 1048555 - 19}, {381, 9, 877}};
  for (const auto& c : cas) {
    CFileMmo cl;
    Ouvre(cl, IXStream::CREATE_CREE);
    CMemoQBText clA;
    const i64 o = oEcritTexte(cl, clA, c.nTaille);
    cl.xDelete(nullptr, o);
    cl.__xReadMemoHeader();
    ASSERT_EQ(cl.oGetFreeListHead(c.c), o) << int(c.c);
    const std::vector<u8> tab = tabEntete(c.c, 0, 0, 0, o);
    Ecrit(o, tab.data(), tab.size());
    // Taken once: the list ends there.
    cl.__xReadMemoHeader();
    CMemoBlock* pcl = cl.xpclGetFreeBlock(static_cast<CMemoBlock::eMEMOBLOCKTYPE>(c.c));
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->oGetOffset(), o);
    pcl->dwRelease();
    EXPECT_EQ(cl.oGetFreeListHead(c.c), -1) << int(c.c);
    // Through a write: the memo's blocks are two places, read back whole.
    CMemoQBText clB;
    const i64 oB = oEcritTexte(cl, clB, c.nEcrit);
    EXPECT_EQ(oB, o) << int(c.c);
    CMemoQBText clLu;
    clLu.SetFile(&cl);
    EXPECT_EQ(nErreurDe([&] { clLu.xRead(oB); }), 0u) << int(c.c);
    EXPECT_EQ(sContenu(clLu), sContenu(clB)) << int(c.c);
    EXPECT_EQ(cl.xoUpdateMemo(oB, nullptr), oB) << int(c.c);
    cl.Close();
  }
}

// Damaged lists whose free block lies inside the block a memo has just
// taken (its header is written once the next block is known): the second
// place is refused, the piece goes to a new block, the memo reads back.
TEST_F(FichierMemo, AFreeBlockInsideTheBlockJustTakenIsRefused) {
  const struct {
    u8 cDedans;     // the class of the block inside
    i64 oDedans;    // its place, from the block of class 8
    i64 oPremier;   // the memo's first block, from the same
  } cas[] = {{7, 128, 0}, {7, 129, 0}, {7, 0, 0}, {8, 255, 255}};
  for (const auto& c : cas) {
    CFileMmo cl;
    Ouvre(cl, IXStream::CREATE_CREE);
    const i64 o = cl.xoGetSize();
    Ecrit(o + 1023, "", 1);
    CMemoBlock cl8(CMemoBlock::eMEMOBLOCKTYPE(8));
    cl8.SetOffset(o);
    cl.xAddFreeBlock(&cl8);
    // A text memo of 300 bytes is a block of class 8 then one of class 7;
    // of 341, two of class 8 (the last block freed first).
    CMemoBlock clDedans(static_cast<CMemoBlock::eMEMOBLOCKTYPE>(c.cDedans));
    clDedans.SetOffset(o + c.oDedans);
    if (c.oDedans != 0) cl.xAddFreeBlock(&clDedans);
    else cl.xAddFreeBlock(&cl8);  // the same block twice on its list: a loop
    cl.__xWriteMemoHeader();
    CMemoQBText clB;
    const i64 oB = oEcritTexte(cl, clB, c.cDedans == 7 ? 300 : 341);
    EXPECT_EQ(oB, o + c.oPremier) << c.oDedans;
    CMemoQBText clLu;
    clLu.SetFile(&cl);
    EXPECT_EQ(nErreurDe([&] { clLu.xRead(oB); }), 0u) << c.oDedans;
    EXPECT_EQ(sContenu(clLu), sContenu(clB)) << c.oDedans;
    cl.Close();
  }
}

// No block starts before the first place behind the memo header: a list
// or a chain that leads there is damage, and nothing is written there.
TEST_F(FichierMemo, ABlockInsideTheHeadersIsDamage) {
  for (int nCas = 0; nCas < 3; ++nCas) {
    CFileMmo cl;
    Ouvre(cl, IXStream::CREATE_CREE);
    const i64 oPremier = cl.oGetFirstBlockOffset();
    ASSERT_EQ(oPremier, cl.oGetMemoHeaderOffset() + 116);
    const i64 oDedans = cl.oGetMemoHeaderOffset() - 40;  // in the common block
    // A block header laid there by the damage: free, or in use.
    const std::vector<u8> tabLibre = tabEntete(7, 0, 0, 0, -1);
    const std::vector<u8> tabUtilise = tabEntete(7, 0x34, 10, 0, -1);
    const std::vector<u8>& tabLa = nCas == 0 ? tabLibre : tabUtilise;
    if (nCas == 0) {
      // The list of class 7 leads there.
      CMemoBlock clLa(CMemoBlock::MEMOBLOCK_MIN);
      clLa.SetOffset(oDedans);
      cl.xAddFreeBlock(&clLa);
      cl.__xWriteMemoHeader();
    }
    Ecrit(oDedans, tabLa.data(), tabLa.size());
    const std::vector<u8> tabAvant = tabFichier();
    if (nCas == 0) {
      // A memo of one block goes to the end of the file, and reads back.
      const i64 nTaille = cl.xoGetSize();
      CMemoQBText clB;
      EXPECT_EQ(oEcritTexte(cl, clB, 50), nTaille);
      CMemoQBText clLu;
      clLu.SetFile(&cl);
      EXPECT_EQ(nErreurDe([&] { clLu.xRead(nTaille); }), 0u);
      EXPECT_EQ(sContenu(clLu), sContenu(clB));
    } else {
      // A chain whose second block is there: read, freed, checked.
      const i64 o = cl.xoGetSize();
      const std::vector<u8> tabA = tabEntete(7, 0x24, 10, 7, oDedans);
      Ecrit(o, tabA.data(), tabA.size());
      Ecrit(o + 127, "", 1);
      CMemoQBText clLu;
      clLu.SetFile(&cl);
      if (nCas == 1) {
        EXPECT_EQ(nErreurDe([&] { clLu.xRead(o); }), 71404u);
        EXPECT_EQ(nErreurDe([&] { clLu.xRead(oDedans); }), 71404u);
        EXPECT_EQ(cl.xoUpdateMemo(oDedans, nullptr), -1);
      } else {
        EXPECT_EQ(nErreurDe([&] { cl.xDelete(nullptr, o); }), 71404u);
        EXPECT_EQ(nErreurDe([&] { cl.xDelete(nullptr, oDedans); }), 71404u);
      }
    }
    const std::vector<u8> tabApres = tabFichier();
    ASSERT_GE(tabApres.size(), static_cast<size_t>(oPremier));
    // The headers are as they were, but for the lists' heads.
    EXPECT_TRUE(std::equal(tabAvant.begin(), tabAvant.begin() + cl.oGetMemoHeaderOffset(), tabApres.begin()))
        << nCas;
    cl.Close();
  }
}

// A memo rewritten shorter and longer, its former chain freed each time
// (as the table does): once each size has been written, the blocks freed
// serve the next writes and the file grows no more; every value reads back.
TEST_F(FichierMemo, AMemoRewrittenShorterAndLongerReusesItsBlocks) {
  const u32 anTailles[][3] = {{0, 300, 5000}, {1, 107 - 19, 108 - 19}, {2 * 1048555, 40, 1048555 - 19}};
  for (const auto& tab : anTailles) {
    CFileMmo cl;
    Ouvre(cl, IXStream::CREATE_CREE);
    i64 o = -1;
    i64 nTailleApresUnTour = -1;
    for (int nTour = 0; nTour < 3; ++nTour) {
      for (u32 n : tab) {
        CMemoQBText clMemo;
        const i64 oNouveau = oEcritTexte(cl, clMemo, n);
        if (o != -1) cl.xDelete(nullptr, o);
        o = oNouveau;
        CMemoQBText clLu;
        clLu.SetFile(&cl);
        clLu.xRead(o);
        EXPECT_EQ(sContenu(clLu), sContenu(clMemo)) << n;
        if (n == 0) EXPECT_EQ(o, -1);
      }
      if (nTour == 1) nTailleApresUnTour = cl.xoGetSize();
      if (nTour == 2) EXPECT_EQ(cl.xoGetSize(), nTailleApresUnTour) << tab[2];
    }
    EXPECT_EQ(cl.xoUpdateMemo(o, nullptr), o);
    cl.Close();
  }
}

TEST_F(FichierMemo, StructureVersions) {
  {
    CFileMmo cl;
    Ouvre(cl, IXStream::CREATE_CREE);
  }
  const struct {
    u32 nVersion;
    unsigned int nErreur;
  } cas[] = {{0x20000, 0}, {0x2FFFF, 0}, {0x10001, 71402}, {0x30001, 71402}};
  for (const auto& c : cas) {
    Ecrit(90, &c.nVersion, 4);
    CFileMmo cl;
    const unsigned int n = nErreurDe([&] { Ouvre(cl, IXStream::CREATE_OUVRE); });
    EXPECT_EQ(n, c.nErreur) << std::hex << c.nVersion;
  }
}

TEST_F(FichierMemo, ABlockLinkedToItselfIsDamage) {
  CFileMmo cl;
  Ouvre(cl, IXStream::CREATE_CREE);
  CMemoQBText clMemo;
  const i64 o = oEcritTexte(cl, clMemo, 300);
  const std::vector<u8> tab = tabEntete(8, 0xA4, 235, 8, o);
  Ecrit(o, tab.data(), tab.size());
  CMemoQBText clLu;
  clLu.SetFile(&cl);
  EXPECT_EQ(nErreurDe([&] { clLu.xRead(o); }), 71404u);
}

TEST_F(FichierMemo, ChainsThatLoopOrHoldFreeBlocksAreDamage) {
  CFileMmo cl;
  Ouvre(cl, IXStream::CREATE_CREE);
  CMemoQBText clMemo;
  const i64 o = oEcritTexte(cl, clMemo, 300);
  // The second block links back to the first, neither ends a segment.
  const std::vector<u8> tabA = tabEntete(8, 0xA4, 235, 7, o + 256);
  const std::vector<u8> tabB = tabEntete(7, 0x44, 84, 8, o);
  Ecrit(o, tabA.data(), tabA.size());
  Ecrit(o + 256, tabB.data(), tabB.size());
  CMemoQBText clLu;
  clLu.SetFile(&cl);
  EXPECT_EQ(nErreurDe([&] { clLu.xRead(o); }), 71404u);
  EXPECT_EQ(nErreurDe([&] { cl.xDelete(nullptr, o); }), 71404u);
  EXPECT_EQ(cl.xoUpdateMemo(o, nullptr), -1);
  // A free block as the first block: not an empty memo but damage.
  const std::vector<u8> tabLibre = tabEntete(8, 0, 0, 0, -1);
  Ecrit(o, tabLibre.data(), tabLibre.size());
  EXPECT_EQ(nErreurDe([&] { clLu.xRead(o); }), 71404u);
  // A first segment of another kind.
  CMemoQBText clAutre;
  const i64 o2 = oEcritTexte(cl, clAutre, 20);
  const u8 byKind = 13;
  Ecrit(o2 + 21 + 4, &byKind, 1);
  EXPECT_EQ(nErreurDe([&] { clLu.xRead(o2); }), 71404u);
}

TEST_F(FichierMemo, TheCheckKeepsTheCompleteUnits) {
  CFileMmo cl;
  Ouvre(cl, IXStream::CREATE_CREE);
  // Two segments: 1,048,555 bytes in one class-20 block, then 300 bytes.
  CMemoQBText clMemo;
  const i64 o = oEcritTexte(cl, clMemo, 1048555 - 19 + 300);
  EXPECT_EQ(cl.xoUpdateMemo(o, nullptr), o);
  const std::vector<u8> tabAvant = tabFichier();
  const i64 o2 = o + 1048576;
  ASSERT_EQ(tabAvant[o2], 8);
  // The second unit's second block is damaged: the first unit stays.
  const u8 byMauvais = 0x55;
  Ecrit(o2 + 256 + 19, &byMauvais, 1);
  EXPECT_EQ(cl.xoUpdateMemo(o, nullptr), o);
  const std::vector<u8> tab = tabFichier();
  i64 oSuivant;
  std::memcpy(&oSuivant, tab.data() + o + 11, 8);
  EXPECT_EQ(oSuivant, -1);
  // A damaged first unit: nothing is kept.
  Ecrit(o + 19, &byMauvais, 1);
  EXPECT_EQ(cl.xoUpdateMemo(o, nullptr), -1);
}

TEST_F(FichierMemo, TheFreeListCheckCutsALoopOfTwo) {
  CFileMmo cl;
  Ouvre(cl, IXStream::CREATE_CREE);
  std::vector<i64> tabO;
  for (int i = 0; i < 3; ++i) {
    CMemoQBText clMemo;
    tabO.push_back(oEcritTexte(cl, clMemo, 40));
  }
  for (i64 o : tabO) cl.xDelete(nullptr, o);
  // List: o3 -> o2 -> o1 -> -1; o1 now points back to o2.
  const std::vector<u8> tab = tabEntete(7, 0, 0, 0, tabO[1]);
  Ecrit(tabO[0], tab.data(), tab.size());
  cl.xUpdateFreeBlockList(nullptr);
  cl.__xReadMemoHeader();
  EXPECT_EQ(cl.oGetFreeListHead(7), tabO[2]);
  const std::vector<u8> tabApres = tabFichier();
  i64 oSuivant;
  std::memcpy(&oSuivant, tabApres.data() + tabO[1] + 11, 8);
  EXPECT_EQ(oSuivant, -1);
}

TEST_F(FichierMemo, ABlockPastTheLimitIsRefusedAndTheFileUnchanged) {
  CFileMmo cl;
  Ouvre(cl, IXStream::CREATE_CREE);
  cl.xSetSize(0x7FFFFFFFLL - 100, IXStream::GROW_TAILLE);
  const i64 nTaille = cl.xoGetSize();
  CMemoQBText clMemo;
  EXPECT_EQ(nErreurDe([&] { oEcritTexte(cl, clMemo, 50); }), 70601u);
  EXPECT_EQ(cl.xoGetSize(), nTaille);
  EXPECT_FALSE(clMemo.bHasPendingBlock());
  cl.Close();
}

TEST_F(MemoTexte, LocalFormOfAbc) {
  CMemoQBText cl;
  cl.SetData(reinterpret_cast<const u8*>("abc"), 3);
  CVJBuffer clBuffer(0, 100);
  ASSERT_TRUE(cl.bSerialize(&clBuffer, 0));
  ASSERT_EQ(clBuffer.dwGetSize(), 6u + 3 + 19);
  EXPECT_EQ(Hex(clBuffer.pGetBuffer(), 9), "06 0C 03 00 00 00 61 62 63");
  EXPECT_EQ(Hex(clBuffer.pGetBuffer() + 9, 19), "00 00 00 00 0C FF FF FF FF FF FF FF FF 00 00 00 00 00 00");
  clBuffer.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CMemoQBText clLu;
  ASSERT_TRUE(clLu.bDeserialize(&clBuffer, 0));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(clLu.xpbyGetBuf()), clLu.xdwGetSize()), "abc");
  // A length past the bytes is refused.
  CVJBuffer clCourt(0, 100);
  clCourt << static_cast<u8>(12) << static_cast<u32>(50);
  clCourt.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_FALSE(clLu.bDeserialize(&clCourt, 0));
}

TEST_F(MemoTexte, PartsAndDescriptions) {
  CMemoQBText cl;
  EXPECT_EQ(cl.xcsInfoShort().nGetLongueur(), 0);
  cl.vAddBlock(6, 3, 3, reinterpret_cast<const u8*>("def"));
  cl.vAddBlock(6, 0, 3, reinterpret_cast<const u8*>("abc"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cl.xpbyGetBuf()), cl.xdwGetSize()), "abcdef");
  EXPECT_EQ(cl.xpbyGetBuf()[6], 0);
  // A part outside the total is refused, the content kept.
  EXPECT_EQ(nErreurDe([&] { cl.vAddBlock(6, 4, 3, reinterpret_cast<const u8*>("xyz")); }), 71404u);
  EXPECT_EQ(nErreurDe([&] { cl.vAddBlock(6, 0xFFFFFFFFu, 2, reinterpret_cast<const u8*>("xy")); }), 71404u);
  EXPECT_EQ(cl.xdwGetSize(), 6u);
  u8 aby[10];
  u32 n = 10;
  cl.GetData(aby, &n);
  EXPECT_EQ(n, 6u);
  // A part asked past the content gives what there is, or nothing.
  CSimpleBuffer clPart;
  cl.vxGetBlock(4, 10, &clPart);
  EXPECT_EQ(clPart.nGetSize(), 2u);
  cl.vxGetBlock(0xFFFFFFF0u, 10, &clPart);
  EXPECT_EQ(clPart.nGetSize(), 0u);
  cl.vAddBlock(5, 0, 5, reinterpret_cast<const u8*>("12345"));
  EXPECT_EQ(std::wstring(cl.xcsInfoShort().pszGet()), L"TXT\t\t5\t\t\t");
  EXPECT_EQ(cl.vxdwGetSizeInHeader(), 5u);
  cl.vAddBlock(0, 0, 0, nullptr);
  EXPECT_EQ(cl.xdwGetSize(), 0u);
}

}  // namespace vj::test

namespace vj::test {

TEST(MemoRegistre, AMemoIsFoundByItsIdUntilItGoes) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  CQBManager clManager;
  gpclQBManager = &clManager;
  unsigned int nId = 0;
  {
    CMemoQBText cl;
    nId = cl.dwGetIdFromObject();
    EXPECT_NE(nId, 0u);
    EXPECT_EQ(cl.dwGetIdFromObject(), nId);
    EXPECT_EQ(IMemoContenu::xpclGetObjectFromIdIMemoContenu(nId), static_cast<IMemoContenu*>(&cl));
    // Parts received through the id land in the memo.
    IMemoContenu::xpclGetObjectFromIdIMemoContenu(nId)->vAddBlock(2, 0, 2, reinterpret_cast<const u8*>("ok"));
    EXPECT_EQ(cl.xdwGetSize(), 2u);
  }
  EXPECT_EQ(nErreurDe([&] { IMemoContenu::xpclGetObjectFromIdIMemoContenu(nId); }), 72357u);
  gpclQBManager = nullptr;
}

}  // namespace vj::test
