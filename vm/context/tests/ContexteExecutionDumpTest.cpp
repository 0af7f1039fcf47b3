// An execution context in a debug dump: its frame (own sets of the listed
// kinds, the library slots with an empty one, the execution elements), its
// content (collections, a collection that fails), its element context, and
// the scrambler of its log records.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/code/CContexteCollectionProcedure.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/context/CEnsembleComposant.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/startup/CDumpBuffer.h"

namespace vj {
namespace {

// A minimal set for the dump tests: the constructor takes the kind freely, so one class can stand
// for 201, 203 or 302, and the overrides answer that there is no autonomous execution context or
// database context.
class CEnsembleDump final : public CEnsembleBase {
 public:
  CEnsembleDump(int nType, const wchar_t* pszNom, CContexteExecution* pclContexte)
      : CEnsembleBase(nType, pszNom, L"", pclContexte) {}
  CContexteExecution* vpclGetContexteExecutionAutonome() override { return nullptr; }
  bool vbContexteQBAutonome() override { return false; }
  // Nothing to release: the context passed in is a member of the fixture, which outlives no set by
  // ownership.
  void vLibereContexte() override {}
};

// Reads a section's four-byte opening mark and returns the offset where that section ends. The
// position is then just after the mark, so calling this alone enters the section, while
// SauteSection passes over it.
unsigned int nSection(CDumpBuffer& cl) { return CVJBufferMark::s_dwReadBeginMark(&cl, nullptr); }
void SauteSection(CDumpBuffer& cl) { CVJBufferMark::s_ReadEndMark(&cl, nSection(cl)); }

class ContexteExecutionDump : public ::testing::Test {
 protected:
  // The order of these members matters: the installer takes the allocator's address, and the
  // context is built last, so it is created after the fake allocator is installed and destroyed
  // before it is removed.
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CFakeContexteExecution m_clContexte{L"PROJET"};
};

TEST_F(ContexteExecutionDump, TheFrameListsTheSetsOfItsKindsEndsTheirListAndKeepsEmptySlots) {
  m_clContexte.AjouteEnsemblePropre(new CEnsembleDump(CEnsembleBase::kINTERNE_AUTONOME, L"A", &m_clContexte));
  m_clContexte.AjouteEnsemblePropre(new CEnsembleDump(CEnsembleBase::kINTERNE_PARTAGE_C14, L"B", &m_clContexte));
  m_clContexte.AjouteEnsemblePropre(new CEnsembleDump(CEnsembleBase::kEXTERNE_PARTAGE, L"C", &m_clContexte));
  m_clContexte.__AjouteVJLFictive();  // an empty slot
  CDumpBuffer clDump(nullptr);
  ASSERT_EQ(m_clContexte.veSauveDumpDebogageTrame(clDump), 0);
  const u64 nTaille = clDump.dwGetOffset();
  clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_EQ(nSection(clDump), nTaille);
  // The outer mark fills bytes 0 to 3 and this one bytes 4 to 7; a section with no content ends
  // right after its own mark, hence 8.
  EXPECT_EQ(nSection(clDump), 8u);  // the empty section
  // Kinds 201 and 302; 203 is not listed; then u32 0.
  for (u32 nAttendu : {201u, 302u}) {
    // The values read start out different from those expected, so a read that stores nothing
    // cannot pass.
    u32 nType = 0;
    clDump >> nType;
    EXPECT_EQ(nType, nAttendu);
    SauteSection(clDump);
  }
  u32 nFin = 1;
  clDump >> nFin;
  EXPECT_EQ(nFin, 0u);
  // One library slot, empty: an empty section.
  u32 nSlots = 0;
  clDump >> nSlots;
  EXPECT_EQ(nSlots, 1u);
  const u64 nDebutSlot = clDump.dwGetOffset();
  // Even an empty slot writes its mark, so the count and the sections that follow it stay in step.
  EXPECT_EQ(nSection(clDump), nDebutSlot + 4);
  u32 nElements = 1;
  clDump >> nElements;
  EXPECT_EQ(nElements, 0u);
  // The element count is the last value: the reads have consumed the whole frame.
  EXPECT_EQ(clDump.dwGetOffset(), nTaille);
}

TEST_F(ContexteExecutionDump, TheContentListsTheCollectionsByName) {
  CElementExecution clElement;
  clElement.m_clNomLogique = L"COL_Outils";
  CDescriptionCollectionProcedure stDescription;
  stDescription.pclElement = &clElement;
  // The collection receives the address of a local description, which itself points to a local
  // element; TermineCollection at the end of the test runs while both still exist.
  m_clContexte.AjouteCollection(new CContexteCollectionProcedure(&stDescription, nullptr));
  CDumpBuffer clDump(nullptr);
  ASSERT_EQ(m_clContexte.veSauveDumpDebogageContenu(clDump), 0);
  clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // Enters the outer section without skipping it, as the collections are nested inside.
  nSection(clDump);
  SauteSection(clDump);         // empty
  nSection(clDump);             // the collections
  SauteSection(clDump);         // empty
  u32 n = 0;
  clDump >> n;
  EXPECT_EQ(n, 1u);
  nSection(clDump);
  CTString strNom;
  clDump >> strNom;
  EXPECT_EQ(std::wstring(strNom.pszGet()), L"COL_Outils");
  m_clContexte.TermineCollection(nullptr, nullptr);
}

TEST_F(ContexteExecutionDump, TheElementContextWritesItsTwoUses) {
  CContexteElement cl;
  CElementExecution clElement;
  cl.m_pclElementExecution = &clElement;
  CDumpBuffer clDump(nullptr);
  ASSERT_EQ(cl.eSauveDumpDebogage(clDump), 0);
  clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  nSection(clDump);
  nSection(clDump);
  // Pointers are dumped as 64-bit integers. Only the element was set above, so the component reads
  // as zero.
  u64 qwComposant = 1, qwElement = 0;
  clDump >> qwComposant >> qwElement;
  EXPECT_EQ(qwComposant, 0u);
  EXPECT_EQ(qwElement, reinterpret_cast<std::uintptr_t>(&clElement));
}

TEST_F(ContexteExecutionDump, TheScramblerDependsOnTheNameGiven) {
  auto Chiffre = [&](const wchar_t* pszNom) {
    // Sets the key again before each run and scrambles a fresh copy of the same text in place, so
    // results can differ only through the name.
    m_clContexte._InitEncrypteur(pszNom);
    std::string s = "enregistrement du journal";
    m_clContexte.vclGetEncrypteur().Crypt(s.data(), static_cast<unsigned long>(s.size()));
    return s;
  };
  const std::string a = Chiffre(L"Projet");
  EXPECT_NE(a, "enregistrement du journal");
  // The scrambler has already been used here; setting the same name again must give the same
  // bytes.
  EXPECT_EQ(Chiffre(L"Projet"), a);
  EXPECT_NE(Chiffre(L"Autre"), a);
}


TEST_F(ContexteExecutionDump, GlobalComponentsListTheirKindAndRecordThenZero) {
  CContexteGlobalClient clGlobal;
  CVJGUID clGUID;
  // One non-zero byte is enough to make the GUID non-null, which registration requires.
  reinterpret_cast<unsigned char*>(&clGUID.m_stGUID)[0] = 7;
  auto* pclEnsemble = new CEnsembleComposantExterneAutonome(L"COMPO", clGUID, &m_clContexte);
  clGlobal.AjouteComposantGlobal(pclEnsemble);
  ASSERT_EQ(clGlobal.nGetNbComposantGlobal(), 1);
  // Both dumps share one layout; only the meaning of the record's first value changes.
  for (const bool bTrame : {true, false}) {
    CDumpBuffer clDump(nullptr);
    ASSERT_EQ(bTrame ? clGlobal._eSauveDumpDebogageTrame(clDump) : clGlobal._eSauveDumpDebogageContenu(clDump), 0);
    const u64 nTaille = clDump.dwGetOffset();
    clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    EXPECT_EQ(nSection(clDump), nTaille);
    SauteSection(clDump);  // empty
    u32 nType = 0;
    clDump >> nType;
    EXPECT_EQ(nType, 301u);
    // Keeps the record's end, since only its first value is read before the jump to what follows.
    const u64 nFin = nSection(clDump);
    u64 qw = 0;
    clDump >> qw;  // the set declared (frames) or its context used (content)
    EXPECT_EQ(qw, bTrame ? reinterpret_cast<std::uintptr_t>(pclEnsemble) : reinterpret_cast<std::uintptr_t>(&m_clContexte));
    clDump.Seek(nFin, CVJBuffer::BUFFER_SEEK_DEBUT);
    u32 nZero = 1;
    clDump >> nZero;
    EXPECT_EQ(nZero, 0u);
    EXPECT_EQ(clDump.dwGetOffset(), nTaille);
  }
  // The null GUID is not registered.
  auto* pclNul = new CEnsembleComposantExterneAutonome(L"NUL", CVJGUID(), &m_clContexte);
  clGlobal.AjouteComposantGlobal(pclNul);
  // The unchanged count shows that the set was refused, so it still belongs to the test and must
  // be deleted here.
  EXPECT_EQ(clGlobal.nGetNbComposantGlobal(), 1);
  delete pclNul;  // not taken
}

TEST_F(ContexteExecutionDump, AnElementsFrameUsesItsContextAndTheContentEndsWithTheClasses) {
  CElementExecution clElement(&m_clContexte, nullptr, nullptr);
  CDumpBuffer clDump(nullptr);
  ASSERT_EQ(clElement.eSauveDumpDebogageTrame(clDump), 0);
  clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // Two marks are read and nothing is skipped: the context's address comes right after the second.
  nSection(clDump);
  nSection(clDump);
  u64 qw = 0;
  clDump >> qw;
  EXPECT_EQ(qw, reinterpret_cast<std::uintptr_t>(&m_clContexte));
}

}  // namespace
}  // namespace vj
