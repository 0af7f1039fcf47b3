// The debug dump buffer: object references written and read back, shared
// objects written once after the contexts, and the container (typed file,
// header, information, content, audit form) with its damaged forms.
#include "vm/startup/CDumpBuffer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/files/CVJFile.h"
#include "util/strings/CKLBIN.h"
#include "vm/Source/CDebogageErreur.h"
#include "vm/startup/FormatDump.h"

namespace vj {
namespace {

using namespace formatdump;

u32 nU32(const u8* p) {
  u32 n;
  std::memcpy(&n, p, 4);
  return n;
}

// Reads a buffer written by another from its start.
void Relit(CDumpBuffer& clSource, CDumpBuffer& clLecture) {
  clLecture.Set(clSource.pGetBuffer(), static_cast<unsigned long>(clSource.dwGetSize()));
  clLecture.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
}

TEST(CDumpBuffer, AUseReadBeforeItsDeclarationIsResolvedWhenItComes) {
  int a = 0;
  int b = 0;
  CDumpBuffer cl(nullptr);
  cl.SauveUtilisationObjet(&a);  // used first
  cl.SauveDeclarationObjet(&a);
  cl.SauveUtilisationObjet(&a);  // then used again
  cl.SauveUtilisationObjet(nullptr);
  cl.SauveUtilisationObjet(&b);  // never declared

  CDumpBuffer clLu(nullptr);
  Relit(cl, clLu);
  int x = 0;
  void* pAvant = &x;
  clLu.ChargeUtilisationObjet(pAvant);
  EXPECT_EQ(pAvant, nullptr);  // none until the declaration
  EXPECT_FALSE(clLu.bVerifieResolutionPointeur());
  int clNouvelle = 0;
  clLu.ChargeDeclarationObjet(&clNouvelle);
  EXPECT_EQ(pAvant, &clNouvelle);  // filled by the declaration
  EXPECT_TRUE(clLu.bVerifieResolutionPointeur());
  EXPECT_EQ(clLu.pChargeUtilisationObjet(), &clNouvelle);
  void* pNul = &x;
  clLu.ChargeUtilisationObjet(pNul);
  EXPECT_EQ(pNul, nullptr);
  EXPECT_TRUE(clLu.bVerifieResolutionPointeur());
  EXPECT_EQ(clLu.pChargeUtilisationObjet(), nullptr);
  EXPECT_FALSE(clLu.bVerifieResolutionPointeur());  // b is never declared
}

TEST(CDumpBuffer, PointersInsideTheirBlockAreOffsets) {
  char tab[16] = {};
  char hors = 0;
  CDumpBuffer cl(nullptr);
  EXPECT_TRUE(cl.bSauveOffsetObjet(tab + 5, tab, sizeof tab));
  EXPECT_TRUE(cl.bSauveOffsetObjet(tab, tab, sizeof tab));
  EXPECT_FALSE(cl.bSauveOffsetObjet(&hors, tab, sizeof tab));
  EXPECT_FALSE(cl.bSauveOffsetObjet(tab + 16, tab, sizeof tab));
  EXPECT_FALSE(cl.bSauveOffsetObjet(nullptr, tab, sizeof tab));
  ASSERT_EQ(cl.dwGetSize(), 5 * 8u);
  u64 n;
  std::memcpy(&n, cl.pGetBuffer(), 8);
  EXPECT_EQ(n, 5u);
  std::memcpy(&n, cl.pGetBuffer() + 16, 8);
  EXPECT_EQ(n, kOFFSET_HORS_BLOC);

  char autre[16] = {};
  CDumpBuffer clLu(nullptr);
  Relit(cl, clLu);
  void* p = nullptr;
  EXPECT_TRUE(clLu.bChargeOffsetObjet(p, autre, sizeof autre));
  EXPECT_EQ(p, autre + 5);
  EXPECT_TRUE(clLu.bChargeOffsetObjet(p, autre, sizeof autre));
  EXPECT_EQ(p, autre);
  // Outside its block: written as offset 0, read back as the base.
  EXPECT_TRUE(clLu.bChargeOffsetObjet(p, autre, sizeof autre));
  EXPECT_EQ(p, autre);
  for (int i = 0; i < 2; ++i) {
    p = autre;
    EXPECT_TRUE(clLu.bChargeOffsetObjet(p, autre, sizeof autre));
    EXPECT_EQ(p, autre);
  }
  // An offset past the block (from a damaged dump) reads as none.
  CDumpBuffer clFaux(nullptr);
  clFaux << u64{16};
  CDumpBuffer clFauxLu(nullptr);
  Relit(clFaux, clFauxLu);
  EXPECT_FALSE(clFauxLu.bChargeOffsetObjet(p, autre, sizeof autre));
  EXPECT_EQ(p, nullptr);
}

// A saver that writes its object's number and can fail.
class CSauveEntier final : public CSauveDumpObjetAutonome {
 public:
  CSauveEntier(int nGenre, const void* p, const CDumpContexte& cl, std::vector<std::string>& tabJournal, int eResultat)
      : CSauveDumpObjetAutonome(nGenre, p, cl), m_tabJournal(tabJournal), m_eResultat(eResultat) {}
  void vLibere() override {
    m_tabJournal.push_back("libere " + std::to_string(nGetGenre()));
    delete this;
  }
  int veSauve(CDumpBuffer& cl) override {
    m_tabJournal.push_back("sauve " + std::to_string(nGetGenre()) + " flag " + std::to_string(cl.clGetContexte().nFlag));
    cl << static_cast<u32>(*static_cast<const int*>(pGetObjet()));
    return m_eResultat;
  }

 private:
  std::vector<std::string>& m_tabJournal;
  int m_eResultat;
};
class CCreateur final : public ICreeSauveDumpObjetAutonome {
 public:
  CCreateur(int nGenre, std::vector<std::string>& tab) : m_nGenre(nGenre), m_tab(tab) {}
  CSauveDumpObjetAutonome* vpclCree(const void* p, const CDumpContexte& cl) override {
    ++m_nCrees;
    return new CSauveEntier(m_nGenre, p, cl, m_tab, m_eResultat);
  }
  int m_nGenre;
  std::vector<std::string>& m_tab;
  int m_nCrees = 0;
  int m_eResultat = 0;
};

TEST(CDumpBuffer, SharedObjectsAreWrittenOnceAfterTheContextsInKindOrder) {
  std::vector<std::string> tabJournal;
  std::vector<int> tabObjet = {10, 11, 12, 13, 14, 15, 16, 17};
  std::vector<CCreateur> tabCreateur;
  for (int i = 0; i < 8; ++i) tabCreateur.emplace_back(i, tabJournal);
  CDumpBuffer cl(nullptr);
  // Met twice each, kinds in the order 0..7, the context's flag = kind.
  for (int nPasse = 0; nPasse < 2; ++nPasse) {
    for (int i = 7; i >= 0; --i) {
      cl.clGetContexte().nFlag = static_cast<u8>(i);
      cl.SauveUtilisationObjetAutonome(&tabObjet[i], &tabCreateur[i]);
    }
  }
  cl.SauveUtilisationObjetAutonome(nullptr, &tabCreateur[0]);
  for (const CCreateur& c : tabCreateur) EXPECT_EQ(c.m_nCrees, 1);
  EXPECT_EQ(cl.nGetNbObjetAutonome(), 8);
  const u64 nUtilisations = cl.dwGetSize();
  EXPECT_EQ(nUtilisations, 17 * 8u);
  EXPECT_EQ(cl.eSauveObjetAutonome(), 0);
  EXPECT_EQ(cl.nGetNbObjetAutonome(), 0);
  const std::vector<std::string> tabAttendu = {
      "sauve 0 flag 0", "sauve 7 flag 7", "sauve 1 flag 1", "sauve 2 flag 2", "sauve 3 flag 3", "sauve 4 flag 4",
      "sauve 5 flag 5", "sauve 6 flag 6", "libere 0", "libere 7", "libere 1", "libere 2", "libere 3", "libere 4",
      "libere 5", "libere 6"};
  EXPECT_EQ(tabJournal, tabAttendu);
  // Each: u32 kind, section { u64 address, u32 the object's number }.
  const u8* p = cl.pGetBuffer() + nUtilisations;
  EXPECT_EQ(nU32(p), 0u);
  EXPECT_EQ(nU32(p + 4), 4u + 8 + 4);
  u64 nAdresse;
  std::memcpy(&nAdresse, p + 8, 8);
  EXPECT_EQ(nAdresse, reinterpret_cast<std::uintptr_t>(&tabObjet[0]));
  EXPECT_EQ(nU32(p + 16), 10u);
  EXPECT_EQ(nU32(p + 20), 7u);  // then kind 7
  // Met again after the write: a new saver.
  cl.SauveUtilisationObjetAutonome(&tabObjet[0], &tabCreateur[0]);
  EXPECT_EQ(tabCreateur[0].m_nCrees, 2);
}

TEST(CDumpBuffer, TheFirstFailingSaverStopsTheWriteAndAllAreReleased) {
  std::vector<std::string> tabJournal;
  int a = 1;
  int b = 2;
  CCreateur clEchec(1, tabJournal);
  clEchec.m_eResultat = 7;
  CCreateur clSuite(2, tabJournal);
  CDumpBuffer cl(nullptr);
  cl.SauveUtilisationObjetAutonome(&b, &clSuite);
  cl.SauveUtilisationObjetAutonome(&a, &clEchec);
  EXPECT_EQ(cl.eSauveObjetAutonome(), 7);
  EXPECT_EQ(tabJournal, (std::vector<std::string>{"sauve 1 flag 0", "libere 1", "libere 2"}));
}

// A reader that keeps the information block too.
class CLecteurInfo final : public CDumpBuffer {
 public:
  CLecteurInfo() : CDumpBuffer(nullptr) {}
  int __veChargeInfo(CXFile& clFichier, unsigned int n, CXError* pclErreur) override {
    CVJBufferMark cl;
    if (!_s_bChargeBufferCode(clFichier, n, cl, pclErreur)) return 9;
    m_clInfo = std::make_unique<CDumpBuffer>(nullptr);
    return m_clInfo->_bDeserialise(cl, pclErreur) ? 0 : 8;
  }
  std::unique_ptr<CDumpBuffer> m_clInfo;
};

class DumpFichier : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    m_sChemin = m_clDossier.wChemin() + L"/essai.vdump";
    m_clDump.m_strExecutable = L"Appli";
    m_clDump.m_strVersion = L"26.0.1";
    m_clDump.m_strLabel = L"etiquette";
    m_clDump.m_strUtilisateur = L"moi";
    m_clDump << u32{0xCAFE} << u32{42};
  }
  std::vector<u8> Fichier() {
    std::vector<u8> tab;
    FILE* f = std::fopen((m_clDossier.sChemin() + "/essai.vdump").c_str(), "rb");
    if (f == nullptr) return tab;
    u8 aby[4096];
    std::size_t n;
    while ((n = std::fread(aby, 1, sizeof aby, f)) > 0) tab.insert(tab.end(), aby, aby + n);
    std::fclose(f);
    return tab;
  }
  void Ecrit(const std::vector<u8>& tab) {
    FILE* f = std::fopen((m_clDossier.sChemin() + "/essai.vdump").c_str(), "wb");
    std::fwrite(tab.data(), 1, tab.size(), f);
    std::fclose(f);
  }
  test::CDossierTemporaire m_clDossier;
  std::wstring m_sChemin;
  CDumpBuffer m_clDump{nullptr};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(DumpFichier, TheFileIsATypedHeaderThenTheContainerAndReadsBack) {
  ASSERT_TRUE(m_clDump.bSauveFichier(m_sChemin.c_str(), &m_clErreur));
  const std::vector<u8> tab = Fichier();
  ASSERT_GT(tab.size(), 20u + 12u);
  EXPECT_EQ(std::memcmp(tab.data(), "TLM\0", 4), 0);
  EXPECT_EQ(nU32(tab.data() + 8), 0x110005u);
  // H, then the header: its first 8 bytes plain.
  const u32 nH = nU32(tab.data() + 20);
  EXPECT_EQ(nU32(tab.data() + 24), 28u);  // the header's section: mark, word, section header, I, D
  EXPECT_EQ(nU32(tab.data() + 28), kMARQUE_DUMP);
  const u32 nI = nU32(tab.data() + 24 + nH);
  const u32 nD = nU32(tab.data() + 28 + nH + nI);
  EXPECT_EQ(tab.size(), 20u + 12 + nH + nI + nD);

  // The machine's reader: the content back, its cursor at the start.
  CDumpBuffer clLu(nullptr);
  EXPECT_EQ(clLu.eChargeDump(m_sChemin.c_str(), 0, &m_clErreur), kCHARGE_OK);
  u32 a = 0;
  u32 b = 0;
  clLu >> a >> b;
  EXPECT_EQ(a, 0xCAFEu);
  EXPECT_EQ(b, 42u);
  // A reader of the information.
  CLecteurInfo clInfo;
  EXPECT_EQ(clInfo.eChargeDump(m_sChemin.c_str(), 0, &m_clErreur), kCHARGE_OK);
  ASSERT_NE(clInfo.m_clInfo, nullptr);
  EXPECT_STREQ(clInfo.m_clInfo->m_strExecutable.pszGet(), L"Appli");
  EXPECT_STREQ(clInfo.m_clInfo->m_strLabel.pszGet(), L"etiquette");
  EXPECT_STREQ(clInfo.m_clInfo->m_strUtilisateur.pszGet(), L"moi");
  EXPECT_EQ(clInfo.m_clInfo->pclGetErreurDump(), nullptr);
}

TEST_F(DumpFichier, TheFileIsTheOwnersOnly) {
  ASSERT_TRUE(m_clDump.bSauveFichier(m_sChemin.c_str(), &m_clErreur));
  struct stat st{};
  ASSERT_EQ(::stat((m_clDossier.sChemin() + "/essai.vdump").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DumpFichier, TheErrorDumpedTravelsInTheInformation) {
  auto* pclErreur = new CDebogageErreur();
  pclErreur->m_nGenre = CDebogageErreur::kERREUR;
  pclErreur->m_strTexte = L"division";
  m_clDump.SetErreurDump(pclErreur);
  pclErreur->Release();
  ASSERT_TRUE(m_clDump.bSauveFichier(m_sChemin.c_str(), &m_clErreur));
  CLecteurInfo clInfo;
  ASSERT_EQ(clInfo.eChargeDump(m_sChemin.c_str(), 0, &m_clErreur), kCHARGE_OK);
  ASSERT_NE(clInfo.m_clInfo->pclGetErreurDump(), nullptr);
  EXPECT_EQ(clInfo.m_clInfo->pclGetErreurDump()->m_nGenre, CDebogageErreur::kERREUR);
  EXPECT_STREQ(clInfo.m_clInfo->pclGetErreurDump()->m_strTexte.pszGet(), L"division");
}

TEST_F(DumpFichier, TheAuditFormIsTheContainerAfterItsLength) {
  CKLBIN clAudit;
  m_clDump.RemplitBufferAudit(clAudit, kGENRE_AUDIT_DUMP);
  std::vector<u8> tabConteneur;
  m_clDump.ConstruitConteneur(tabConteneur);
  const u8* p = clAudit.pbyGet();
  ASSERT_EQ(static_cast<std::size_t>(clAudit.nGetTaille()), 7 + tabConteneur.size());
  EXPECT_EQ(p[0], 5);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 14);
  const u32 nH = nU32(p + 7);
  const u32 nI = nU32(p + 11 + nH);
  const u32 nD = nU32(p + 15 + nH + nI);
  EXPECT_EQ(nU32(p + 3), 4 + nH + nI + nD);
}

TEST_F(DumpFichier, DamagedContainersAreRefused) {
  ASSERT_TRUE(m_clDump.bSauveFichier(m_sChemin.c_str(), &m_clErreur));
  const std::vector<u8> tabBon = Fichier();
  const u32 nH = nU32(tabBon.data() + 20);
  const u32 nI = nU32(tabBon.data() + 24 + nH);
  struct STCas {
    const char* pszNom;
    std::size_t nOffset;  // u32 replaced
    u32 nValeur;
    int eAttendu;
  };
  const STCas tabCas[] = {
      {"H beyond the file", 20, 0x7FFFFFFF, kCHARGE_INVALIDE},
      {"I beyond the file", 24 + nH, 0x7FFFFFFF, kCHARGE_INVALIDE},
      {"D beyond the file", 28 + nH + nI, 0x7FFFFFFF, kCHARGE_INVALIDE},
      // Another first word: a version-1 dump, which the machine refuses.
      {"version 1", 28, 0x12345678, kCHARGE_REFUSE},
  };
  for (const STCas& st : tabCas) {
    std::vector<u8> tab = tabBon;
    std::memcpy(tab.data() + st.nOffset, &st.nValeur, 4);
    Ecrit(tab);
    CDumpBuffer clLu(nullptr);
    EXPECT_EQ(clLu.eChargeDump(m_sChemin.c_str(), 0, &m_clErreur), st.eAttendu) << st.pszNom;
  }
  // Cut short anywhere: never read past the end.
  for (std::size_t n : {std::size_t{22}, std::size_t{30}, tabBon.size() - 1}) {
    Ecrit(std::vector<u8>(tabBon.begin(), tabBon.begin() + static_cast<long>(n)));
    CDumpBuffer clLu(nullptr);
    EXPECT_NE(clLu.eChargeDump(m_sChemin.c_str(), 0, &m_clErreur), kCHARGE_OK) << n;
  }
}

TEST_F(DumpFichier, ADumpInsideAnotherFileIsReadAtItsOffset) {
  std::vector<u8> tab = {'a', 'u', 'd', 'i', 't'};
  std::vector<u8> tabConteneur;
  m_clDump.ConstruitConteneur(tabConteneur);
  tab.insert(tab.end(), tabConteneur.begin(), tabConteneur.end());
  Ecrit(tab);
  CDumpBuffer clLu(nullptr);
  EXPECT_EQ(clLu.eChargeDump(m_sChemin.c_str(), 5, &m_clErreur), kCHARGE_OK);
  u32 a = 0;
  clLu >> a;
  EXPECT_EQ(a, 0xCAFEu);
}

}  // namespace
}  // namespace vj
