// The debug dump records of a frame and of a running procedure collection:
// the identity of dynamic code, and the sections of a collection.
#include <gtest/gtest.h>

#include "tests/support/EnvironnementVM.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CContexteCollectionProcedure.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteClient.h"
#include "vm/context/CElementExecution.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CDumpMemoire.h"

namespace vj {
namespace {

class DumpDebogageFrame : public ::testing::Test {
 protected:
  static void Desc(CDescVariable& d, const wchar_t* pszNom, u16 wType, u32 nTaille) {
    d.m_pszNom = pszNom;
    d.m_clType.SetType(wType);
    d.m_wType = wType;
    d.m_nTaille = nTaille;
    d.m_nOffsetCompact = 0;
  }
  // Reads one section's length and gives its end.
  static unsigned int nSection(CDumpBuffer& cl) { return CVJBufferMark::s_dwReadBeginMark(&cl, nullptr); }

  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
};

TEST_F(DumpDebogageFrame, DynamicCodeWritesNoElementWordAndNoProjectIdentifier) {
  test::CTraitementTest clCode(600, {0x0B});
  test::CFrameTest* pclFrame = clCode.pclFrame();
  pclFrame->m_pclVM = m_vm.pcl();
  CDumpBuffer clBuffer(m_vm.pcl());
  ASSERT_EQ(pclFrame->eSauveDumpDebogage(clBuffer), 0);
  const u64 nTaille = clBuffer.dwGetOffset();
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_EQ(nSection(clBuffer), nTaille);  // the outer section holds everything
  const unsigned int nFinIdentite = nSection(clBuffer);
  u64 qwObjet = 0;
  u32 dwCode = 1, dwGenre = 1, dwMot = 1, dwLigne = 0;
  CTString sLibelle, sParent, sInterne, sIdentifiant;
  clBuffer >> qwObjet >> dwCode >> sLibelle >> sParent >> sInterne >> dwGenre >> dwMot >> sIdentifiant >> dwLigne;
  EXPECT_EQ(qwObjet, pclFrame->vqwGetIdObjet());
  EXPECT_EQ(dwCode, pclFrame->vdwGetIdCode());
  EXPECT_EQ(dwMot, 0u);
  EXPECT_STREQ(sIdentifiant.pszGet() != nullptr ? sIdentifiant.pszGet() : L"", L"");
  EXPECT_EQ(dwLigne, static_cast<u32>(pclFrame->vnGetLigneCourante(true)));
  // The uses: the machine, no collection, no element.
  u64 qwVM = 0, qwCol = 1, qwElement = 1;
  clBuffer >> qwVM >> qwCol >> qwElement;
  EXPECT_EQ(qwVM, reinterpret_cast<std::uintptr_t>(m_vm.pcl()));
  EXPECT_EQ(qwCol, 0u);
  EXPECT_EQ(qwElement, 0u);
  EXPECT_EQ(clBuffer.dwGetOffset(), nFinIdentite);
  // The element once more after the identity, then the variables.
  clBuffer >> qwElement;
  EXPECT_EQ(qwElement, 0u);
  EXPECT_LT(clBuffer.dwGetOffset(), nTaille);
  pclFrame->Release();
}

TEST_F(DumpDebogageFrame, ACollectionWhoseVariablesWereWrittenEndsWithAnEmptySection) {
  CElementExecution clElement;
  clElement.m_clNomLogique = L"COL_Outils";
  CDescriptionCollectionProcedure stDescription;
  stDescription.pclElement = &clElement;
  auto Dump = [&](u16 wType, CDumpBuffer& clBuffer) {
    CContexteCollectionProcedure cl(&stDescription, m_vm.pcl());
    EXPECT_TRUE(cl.bStartDeclare(1, 0, 8, 8, 0, m_vm.pcl()));
    CDescVariable d;
    Desc(d, L"V", wType, 8);
    EXPECT_TRUE(cl.bDeclareVarNouveau(&d, 0, nullptr, m_vm.pcl(), 0));
    const int e = cl.eSauveDumpDebogage(clBuffer);
    cl.Termine(m_vm.pcl());
    return e;
  };
  // Written: an empty section, the variables, an empty section.
  CDumpBuffer clBon(m_vm.pcl());
  ASSERT_EQ(Dump(8, clBon), 0);
  const u64 nTaille = clBon.dwGetOffset();
  clBon.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_EQ(nSection(clBon), nTaille);
  EXPECT_EQ(nSection(clBon), 8u);  // the first empty section
  const unsigned int nFinVariables = nSection(clBon);
  CVJBufferMark::s_ReadEndMark(&clBon, nFinVariables);
  EXPECT_EQ(nSection(clBon), nTaille);  // the last empty section ends the record
}


TEST_F(DumpDebogageFrame, ACollectionDeclaresItsVariablesToAMemoryDump) {
  CElementExecution clElement;
  clElement.m_clNomLogique = L"COL_Outils";
  CDescriptionCollectionProcedure stDescription;
  stDescription.pclElement = &clElement;
  auto* pcl = new CContexteCollectionProcedure(&stDescription, m_vm.pcl());
  ASSERT_TRUE(pcl->bStartDeclare(1, 0, 8, 8, 0, m_vm.pcl()));
  CDescVariable d;
  Desc(d, L"V", 8, 8);
  ASSERT_TRUE(pcl->bDeclareVarNouveau(&d, 0, nullptr, m_vm.pcl(), 0));
  // Through the context: its collections, then its classes (none).
  test::CFakeContexteExecution ctx(L"CTX");
  ctx.AjouteCollection(pcl);
  CEmpreinteMemoire clEmpreinte;
  {
    CDumpMemoire clDump(clEmpreinte, CDumpMemoire::MODE_EMPREINTE, m_vm.pcl());
    ctx.DumpMemoireContexte(clDump);
    EXPECT_GE(clDump.nGetTotal(), sizeof(CGestVar));  // the manager's block, zone 28, and its values
  }
  EXPECT_NE(clEmpreinte.nGet(static_cast<CGestVar*>(pcl)), 0);
  // A complete dump writes the block with its kind and the collection's name.
  CEmpreinteMemoire clAutre;
  CDumpMemoire clComplet(clAutre, CDumpMemoire::MODE_COMPLET, m_vm.pcl());
  pcl->DumpMemoire(clComplet);
  CVJBufferMark& b = clComplet.clGetBuffer();
  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CVJBufferMark::s_dwReadBeginMark(&b, nullptr);
  u32 nTag = 0, nZone = 0;
  u64 qwAdresse = 0, qwTaille = 0;
  CTString sNom;
  b >> nTag;
  EXPECT_EQ(nTag, CDumpMemoire::kTAG_BLOC);
  CVJBufferMark::s_dwReadBeginMark(&b, nullptr);
  b >> qwAdresse >> nZone >> qwTaille >> sNom;
  EXPECT_EQ(qwAdresse, reinterpret_cast<std::uintptr_t>(static_cast<CGestVar*>(pcl)));
  EXPECT_EQ(nZone, 28u);
  EXPECT_STREQ(sNom.pszGet(), L"COL_Outils");
  ctx.TermineCollection(nullptr, m_vm.pcl());
}

}  // namespace
}  // namespace vj
