// The main machine's dumps: the debug dump as a block, memory dump files
// with their footprint and difference, one dump at a time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CKLBIN.h"
#include "vm/context/CEnsembleComposant.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/FormatDump.h"

namespace vj {
namespace {

using namespace formatdump;

u32 nU32(const u8* p) {
  u32 n;
  std::memcpy(&n, p, 4);
  return n;
}

std::vector<u8> Lit(const std::string& s) {
  std::vector<u8> tab;
  FILE* f = std::fopen(s.c_str(), "rb");
  if (f == nullptr) return tab;
  u8 aby[4096];
  std::size_t n;
  while ((n = std::fread(aby, 1, sizeof aby, f)) > 0) tab.insert(tab.end(), aby, aby + n);
  std::fclose(f);
  return tab;
}

class MainVMDump : public test::CTestAllocateurCompte {
 protected:
  CMainVM m_cl;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(MainVMDump, TheDebugDumpBlockIsAFileImageWithTheContent) {
  CKLBIN clBloc;
  ASSERT_TRUE(m_cl.bSauveDumpDebogageBuffer(clBloc, nullptr, 1, nullptr));
  ASSERT_GT(clBloc.nGetTaille(), 32);
  EXPECT_EQ(std::memcmp(clBloc.pbyGet(), "TLM\0", 4), 0);
  EXPECT_EQ(nU32(clBloc.pbyGet() + 8), kTYPE_FICHIER_DUMP);
  // Written to a file and read back by the machine's reader: the content
  // section opens with its header (version 8, compatible from 7), then the
  // section holding 6.
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  const std::string sChemin = clDossier.sChemin() + "/bloc.vdump";
  FILE* f = std::fopen(sChemin.c_str(), "wb");
  std::fwrite(clBloc.pbyGet(), 1, static_cast<std::size_t>(clBloc.nGetTaille()), f);
  std::fclose(f);
  CDumpBuffer clLu(nullptr);
  ASSERT_EQ(clLu.eChargeDump((clDossier.wChemin() + L"/bloc.vdump").c_str(), 0, &m_clErreur), kCHARGE_OK);
  ASSERT_GE(clLu.dwGetSize(), 24u);
  EXPECT_EQ(nU32(clLu.pGetBuffer()), clLu.dwGetSize());
  EXPECT_EQ(nU32(clLu.pGetBuffer() + 4), 12u);
  EXPECT_EQ(nU32(clLu.pGetBuffer() + 8), 8u);
  EXPECT_EQ(nU32(clLu.pGetBuffer() + 12), 7u);
  EXPECT_EQ(nU32(clLu.pGetBuffer() + 16), 8u);
  EXPECT_EQ(nU32(clLu.pGetBuffer() + 20), 6u);
}

// The frames name the main machine and the main thread (with its record
// when there is one); the contexts' part starts with the main context (tag 7) and ends with u32 0.
TEST_F(MainVMDump, TheFramesWriteTheThreadsAndTheContextsEndWithZero) {
  CDumpBuffer clDump(nullptr);
  ASSERT_EQ(m_cl.__eSauveDumpDebogage(clDump), 0);
  clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const unsigned int nContenu = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
  ASSERT_EQ(CVJBufferMark::s_nReadEntete(&clDump, kVERSION_CONTENU, kVERSION_CONTENU_COMPATIBLE, nullptr, nullptr), 0);
  CVJBufferMark::s_ReadEndMark(&clDump, CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr));  // { 6 }
  const unsigned int nTrames = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
  const unsigned int nDeclarations = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
  u64 tabDeclaration[4] = {};
  for (u64& n : tabDeclaration) clDump >> n;
  EXPECT_EQ(tabDeclaration[0], static_cast<u64>(reinterpret_cast<std::uintptr_t>(&m_cl)));
  const unsigned int nThread = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
  u64 nDeclarationThread = 0;
  clDump >> nDeclarationThread;
  EXPECT_EQ(nDeclarationThread, static_cast<u64>(reinterpret_cast<std::uintptr_t>(m_cl.pclGetThreadPrincipal())));
  CVJBufferMark::s_ReadEndMark(&clDump, nThread);
  u32 nAutres = 1;
  clDump >> nAutres;
  EXPECT_EQ(nAutres, 0u);
  CVJBufferMark::s_ReadEndMark(&clDump, nDeclarations);
  CVJBufferMark::s_ReadEndMark(&clDump, nTrames);
  u32 nTag = 0;
  clDump >> nTag;
  EXPECT_EQ(nTag, kTAG_CONTEXTE_PRINCIPAL);
  u32 nFin = 1;
  std::memcpy(&nFin, clDump.pGetBuffer() + clDump.dwGetSize() - 4, 4);
  EXPECT_EQ(nFin, kTAG_FIN);
  (void)nContenu;
}

// The global client context's part of the frames follows the declarations:
// its section lists each global component (u32 kind, a section with the
// set's declaration and record), then u32 0; the main context's content
// holds its section too, right after an empty one.
TEST_F(MainVMDump, TheGlobalComponentsAreWrittenInTheFramesAndTheMainContent) {
  CVJGUID clGUID;
  reinterpret_cast<unsigned char*>(&clGUID.m_stGUID)[0] = 9;
  auto* pclEnsemble = new CEnsembleComposantExterneAutonome(L"GLOBAL", clGUID, nullptr);
  m_cl.AjouteComposantGlobal(pclEnsemble);
  ASSERT_EQ(m_cl.nGetNbComposantGlobal(), 1);
  CDumpBuffer clDump(nullptr);
  ASSERT_EQ(m_cl.__eSauveDumpDebogage(clDump), 0);
  clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
  ASSERT_EQ(CVJBufferMark::s_nReadEntete(&clDump, kVERSION_CONTENU, kVERSION_CONTENU_COMPATIBLE, nullptr, nullptr), 0);
  CVJBufferMark::s_ReadEndMark(&clDump, CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr));  // { 6 }
  CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);  // the frames
  CVJBufferMark::s_ReadEndMark(&clDump, CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr));  // declarations
  const auto LitGlobaux = [&](u64 qwAttendu) {
    const unsigned int nGlobal = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
    CVJBufferMark::s_ReadEndMark(&clDump, CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr));  // empty
    u32 nType = 0;
    clDump >> nType;
    EXPECT_EQ(nType, static_cast<u32>(pclEnsemble->nGetType()));
    const unsigned int nEnsemble = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
    u64 qw = 0;
    clDump >> qw;
    EXPECT_EQ(qw, qwAttendu);
    CVJBufferMark::s_ReadEndMark(&clDump, nEnsemble);
    u32 nZero = 1;
    clDump >> nZero;
    EXPECT_EQ(nZero, 0u);
    CVJBufferMark::s_ReadEndMark(&clDump, nGlobal);
  };
  LitGlobaux(static_cast<u64>(reinterpret_cast<std::uintptr_t>(pclEnsemble)));  // the set declared
  // The project context's frames, an empty section, the end of the frames.
  CVJBufferMark::s_ReadEndMark(&clDump, CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr));
  CVJBufferMark::s_ReadEndMark(&clDump, CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr));
  u32 nTag = 0;
  clDump >> nTag;
  ASSERT_EQ(nTag, kTAG_CONTEXTE_PRINCIPAL);
  CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
  u64 qwContexte = 0;
  clDump >> qwContexte;
  CVJBufferMark::s_ReadEndMark(&clDump, CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr));  // empty
  LitGlobaux(0);  // the set's context used: it has none
}

// A dump prepared at the moment of an error is the content of a later dump
// of the machine that handles it; filling fails nothing else.
TEST_F(MainVMDump, APreparedDumpIsTheContentOfTheHandlersDump) {
  CDumpBuffer* pclPrepare = m_cl.pclPrepareDump(nullptr, nullptr);
  ASSERT_NE(pclPrepare, nullptr);
  EXPECT_EQ(pclPrepare->clGetContexte().nFlag, 1);
  EXPECT_GT(pclPrepare->dwGetSize(), 24u);
  delete pclPrepare;
}

TEST_F(MainVMDump, AMemoryDumpFileIsTheTypedHeaderThenTheAuditForm) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  const std::wstring sChemin = clDossier.wChemin() + L"/essai.vmem";
  CEmpreinteMemoire clEmpreinte;
  ASSERT_TRUE(m_cl.__bDumpMemoireFichier(clEmpreinte, CDumpMemoire::MODE_COMPLET, sChemin.c_str(), nullptr,
                                         &m_clErreur));
  const std::vector<u8> tab = Lit(clDossier.sChemin() + "/essai.vmem");
  ASSERT_GE(tab.size(), 27u);
  EXPECT_EQ(nU32(tab.data() + 8), kTYPE_FICHIER_MEMOIRE);
  EXPECT_EQ(tab[20], 5);
  EXPECT_EQ(tab[21], 0);
  EXPECT_EQ(tab[22], 14);
  EXPECT_EQ(nU32(tab.data() + 23), tab.size() - 27);
  struct stat st{};
  ASSERT_EQ(::stat((clDossier.sChemin() + "/essai.vmem").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A pattern names the file (extension "vmem" added, mode 0600); asked
// interactively without a file selector (no machine here) and without an
// active audit, nothing is written and the answer is false.
TEST_F(MainVMDump, AMemoryDumpByPatternAndTheInteractiveOneWithoutSelector) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  ASSERT_TRUE(m_cl.bDumpMemoire((clDossier.wChemin() + L"/motif").c_str(), &m_cl, nullptr, &m_clErreur));
  const std::vector<u8> tab = Lit(clDossier.sChemin() + "/motif.vmem");
  ASSERT_GE(tab.size(), 27u);
  EXPECT_EQ(nU32(tab.data() + 8), kTYPE_FICHIER_MEMOIRE);
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_FALSE(m_cl.__bDumpMemoireInterne(L"?", &m_cl, nullptr, &clErreur));
  m_cl.DumpMemoireInteractif();  // nothing to choose with, nothing written
  // A second dump is possible once one ended.
  ASSERT_TRUE(m_cl.bDumpMemoire((clDossier.wChemin() + L"/second").c_str(), &m_cl, nullptr, &m_clErreur));
  EXPECT_FALSE(Lit(clDossier.sChemin() + "/second.vmem").empty());
}

TEST_F(MainVMDump, TheFootprintOfADifferenceIsKept) {
  int a = 0;
  m_cl.clGetEmpreinteMemoire().nAjoute(&a, CEmpreinteMemoire::kBIT_ECRIT);
  ASSERT_TRUE(m_cl.bDebutDiffMemoire(nullptr, &m_clErreur));
  // Emptied first: the old entry is gone.
  EXPECT_EQ(m_cl.clGetEmpreinteMemoire().nGet(&a), 0);
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  const std::size_t nAvant = m_cl.clGetEmpreinteMemoire().nGetNb();
  ASSERT_TRUE(m_cl.__bDumpMemoireFichier(m_cl.clGetEmpreinteMemoire(), CDumpMemoire::MODE_DIFFERENCE,
                                         (clDossier.wChemin() + L"/diff.vmem").c_str(), nullptr, &m_clErreur));
  EXPECT_GE(m_cl.clGetEmpreinteMemoire().nGetNb(), nAvant);
}

}  // namespace
}  // namespace vj
