// Compiled code: treatment headers and versions, code blocks (their
// headers, the roll-back of a refused block, untrusted offsets), the
// indexes, empty treatments, the search cache and the frame's declaration
// of parameters. The treatments are small byte arrays laid out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/PlusieursThreads.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/context/CElementExecution.h"
#include "vm/startup/CMainVM.h"
#include "util/errors/ModuleInfo.h"
#include "vm/variables/CVariable.h"

using namespace vj;

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace {

using Octets = std::vector<u8>;

void Ecrit16(Octets& o, std::size_t n, u16 w) { std::memcpy(o.data() + n, &w, 2); }
void Ecrit32(Octets& o, std::size_t n, u32 w) { std::memcpy(o.data() + n, &w, 4); }
void Ajoute16(Octets& o, u16 w) { o.push_back(static_cast<u8>(w)), o.push_back(static_cast<u8>(w >> 8)); }
void Ajoute32(Octets& o, u32 w) { Ajoute16(o, static_cast<u16>(w)), Ajoute16(o, static_cast<u16>(w >> 16)); }
void Ajoute64(Octets& o, u64 w) { Ajoute32(o, static_cast<u32>(w)), Ajoute32(o, static_cast<u32>(w >> 32)); }

// One local of a version-600 treatment: a name (one UTF-16 unit, also its
// standard form), a parameter number, the by-reference flag, a type word.
struct STLocale {
  wchar_t cNom;
  u16 wParametre;
  u8 byFlags;
  u16 wType;
};

// A treatment of version wVersion: the header (84 bytes from 400, 72
// below), the instruction section {C0 DE, X, instructions}, the descriptor
// section, the strings of the locals' names (512 and later), the
// string-end marker.
Octets Traitement(u16 wVersion, const Octets& instructions, u8 nMin = 0, u8 nMax = 0, u8 byFlags = 0,
                  const std::vector<STLocale>& locales = {}) {
  const bool bAncien = wVersion < 400;
  const std::size_t nEntete = bAncien ? 72 : 84;
  Octets o(nEntete, 0);
  Ecrit16(o, 0, 0x0CB1);
  Ecrit16(o, 2, wVersion);
  Ecrit32(o, 4, static_cast<u32>(nEntete));
  Ajoute16(o, 0xDEC0);
  Ajoute32(o, static_cast<u32>(6 + instructions.size()));
  o.insert(o.end(), instructions.begin(), instructions.end());
  // Descriptors.
  Ajoute16(o, 0xFAFA);
  Ajoute16(o, static_cast<u16>(locales.size()));
  Ajoute32(o, 0);
  Ajoute16(o, 0);
  Ajoute32(o, 0);
  o.push_back(nMin), o.push_back(nMax), o.push_back(byFlags);
  Ajoute16(o, 0xAEAE);
  std::vector<std::size_t> tabCellule;
  for (const STLocale& st : locales) {
    tabCellule.push_back(o.size());
    Ajoute64(o, 0);  // name cell
    Ajoute64(o, 0);  // standard name cell
    Ajoute32(o, 0);
    Ajoute16(o, st.wParametre);
    Ajoute32(o, 23);
    Ajoute32(o, 0);
    o.push_back(st.byFlags);
    Ajoute16(o, st.wType);
    const u8 abyListeVide[] = {16, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    o.insert(o.end(), std::begin(abyListeVide), std::end(abyListeVide));
  }
  Ajoute16(o, 0xADAD);
  if (!locales.empty()) {
    Ecrit32(o, 12, static_cast<u32>(o.size()));
    Ajoute16(o, 0xDADA);
    for (std::size_t i = 0; i < locales.size(); ++i) {
      // The name's cell chains to the standard name's cell.
      const std::size_t nCellule = tabCellule[i];
      Ecrit32(o, nCellule, static_cast<u32>(nCellule + 8));
      Ajoute32(o, 0x20000000u | 2u);
      Ajoute32(o, static_cast<u32>(nCellule));
      Ajoute16(o, static_cast<u16>(locales[i].cNom));
      Ajoute16(o, 0);
    }
    Ajoute32(o, 0xFF000000u);
  }
  Ecrit32(o, 24, static_cast<u32>(o.size()));
  Ajoute16(o, 0x1BC0);
  return o;
}

// A code block of version V whose descriptions (object id, code id, name)
// each lie over the whole code area, which holds the treatment given.
struct STDescription {
  u64 qwIdObjet;
  u32 dwIdCode;
  const wchar_t* pszNom;
  u32 nOffset = 0;
  u32 nTaille = 0xFFFFFFFF;  // the code's size
};

Octets Bloc(u16 V, const std::vector<STDescription>& tab, const Octets& code, u16 wLongueurEntete = 18) {
  CVJBufferMark b;
  b << u16{0xDEC0} << V;
  if (V >= 11) b << wLongueurEntete;
  if (V >= 7) b << u32{0x1234};
  b << static_cast<u32>(tab.size());
  const unsigned long nD = b.dwReserveNombreElement();
  const u64 nDebut = b.dwGetOffset();
  for (const STDescription& st : tab) {
    unsigned int nMarque = 0;
    if (V >= 8) nMarque = CVJBufferMark::s_dwWriteBeginMark(&b);
    b << st.qwIdObjet << st.dwIdCode;
    b.SaveString(st.pszNom, CVJBuffer::MTS_UTF8_MARQUE, 1252);
    b.SaveString(L"", CVJBuffer::MTS_UTF8_MARQUE, 1252);
    b << st.nOffset << (st.nTaille == 0xFFFFFFFF ? static_cast<u32>(code.size()) : st.nTaille);
    if (V >= 8) {
      b << u32{0} << u32{100} << u32{100} << u32{1} << u32{0} << u32{0};  // settings, flags
      if (V >= 11) b << u32{0} << u32{0};
      if (V >= 12) b << u16{0};
      CVJBufferMark::s_WriteEndMark(&b, nMarque);
    }
  }
  b.SetNombreElement(nD, static_cast<unsigned long>(b.dwGetOffset() - nDebut));
  if (V >= 9) b << u32{0};
  b.Set(code.data(), static_cast<unsigned long>(code.size()));
  return Octets(b.pGetBuffer(), b.pGetBuffer() + b.dwGetSize());
}

bool bCharge(CCodeBlocExec& cl, const Octets& o, CElementExecution* pclElement, bool bFusion = false) {
  CVJBufferMark b;
  b.Set(o.data(), static_cast<unsigned long>(o.size()));
  return cl.bChargeElement(b, pclElement, bFusion);
}

const Octets kRETOUR = {0x01, 0x02};  // an instruction that is not Inst_Leave

std::wstring sDebug(const CXError& cl) { return cl.pszGetDebugMessage() != nullptr ? cl.pszGetDebugMessage() : L""; }

}  // namespace

// ---- Treatment header and code version.

TEST(CodeTraitement, CodeVersionsOutsideOneHundredToSixHundredAreRefusedWithTheirReports) {
  struct {
    u16 wMagic, wVersion;
    bool bAccepte;
    unsigned int nErreur;
  } tab[] = {{0x0CB1, 99, false, 1051}, {0x0CB1, 601, false, 1050}, {0x0CB1, 100, true, 0},
             {0x0CB1, 600, true, 0},    {0x0CB2, 500, false, 1004}};
  for (const auto& st : tab) {
    u8 aby[4];
    std::memcpy(aby, &st.wMagic, 2);
    std::memcpy(aby + 2, &st.wVersion, 2);
    CXError clErreur{&gstMyModuleInfo0};
    EXPECT_EQ(CCodeBlocExec::__bVerifieVersion(aby, 4, 0x100000002ull, 7, &clErreur), st.bAccepte) << st.wVersion;
    if (st.bAccepte) continue;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), st.nErreur) << st.wVersion;
    EXPECT_NE(sDebug(clErreur).find(L"Identifiant objet : 0000000100000002"), std::wstring::npos);
    EXPECT_NE(sDebug(clErreur).find(L"Identifiant code : 00000007"), std::wstring::npos);
    if (st.nErreur == 1004) {
      EXPECT_NE(sDebug(clErreur).find(L"En-tete invalide"), std::wstring::npos);
    }
    if (st.nErreur == 1051) {
      EXPECT_NE(sDebug(clErreur).find(L"Code trop ancien"), std::wstring::npos);
    }
  }
}

TEST(CodeTraitement, ABuiltTreatmentLocatesItsInstructionsAndOldLayoutsReadTheirFieldsFourBytesEarlier) {
  for (u16 wVersion : {u16{399}, u16{400}, u16{600}}) {
    Octets o = Traitement(wVersion, kRETOUR);
    auto* pcl = new CCodeTraitement(1, 1);
    CXError clErreur{&gstMyModuleInfo0};
    ASSERT_TRUE(pcl->bInit(o.data(), static_cast<u32>(o.size()), CCodeTraitement::INIT_PREMIERE,
                           CCompatAnsiUnicode::Unicode, &clErreur))
        << wVersion;
    EXPECT_EQ(pcl->bAncienFormat(), wVersion < 400);
    EXPECT_EQ(pcl->pbyGetCode(), o.data() + (wVersion < 400 ? 72 : 84) + 6);
    EXPECT_EQ(pcl->nGetTailleCode(), 2u);
    delete pcl;
  }
}

// What a cell says is the same while the identity is: a treatment made
// where another was (the same address, the same code) has an identity of
// its own, and each initialisation gives a new one.
TEST(CodeTraitement, EachTreatmentAndEachInitialisationHasAnIdentityOfItsOwn) {
  Octets o = Traitement(600, kRETOUR);
  std::vector<u64> tabIdentite;
  for (int i = 0; i < 3; ++i) {
    auto* pcl = new CCodeTraitement(1, 1);
    tabIdentite.push_back(pcl->nGetIdentite());
    CXError clErreur{&gstMyModuleInfo0};
    ASSERT_TRUE(pcl->bInit(o.data(), static_cast<u32>(o.size()), CCodeTraitement::INIT_PREMIERE,
                           CCompatAnsiUnicode::Unicode, &clErreur));
    tabIdentite.push_back(pcl->nGetIdentite());
    delete pcl;
  }
  std::sort(tabIdentite.begin(), tabIdentite.end());
  EXPECT_EQ(std::adjacent_find(tabIdentite.begin(), tabIdentite.end()), tabIdentite.end());
}

TEST(CodeTraitement, OffsetsAndStringChainsOutsideTheCodeRefuseTheTreatment) {
  struct {
    const char* psz;
    std::size_t nOffset;
    u32 nValeur;
  } tab[] = {{"instructions past the end", 4, 0xFFFFFF00u},
             {"string-end marker past the end", 24, 0x7FFFFFF0u},
             {"string-end marker on no marker", 24, 0},
             {"descriptor place past the end", 86, 0xFFFFFFF0u}};
  for (const auto& st : tab) {
    Octets o = Traitement(600, kRETOUR);
    Ecrit32(o, st.nOffset, st.nValeur);
    auto* pcl = new CCodeTraitement(1, 1);
    CXError clErreur{&gstMyModuleInfo0};
    EXPECT_FALSE(pcl->bInit(o.data(), static_cast<u32>(o.size()), CCodeTraitement::INIT_PREMIERE,
                            CCompatAnsiUnicode::Unicode, &clErreur))
        << st.psz;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 1004u) << st.psz;
    EXPECT_NE(sDebug(clErreur).find(L"Le module n'a pas le bon format"), std::wstring::npos);
    delete pcl;
  }
  // A string whose chain leads outside the code.
  Octets o = Traitement(600, kRETOUR, 1, 1, 0, {{L'A', 0, 0, 8}});
  u32 nChaine = 0;
  std::memcpy(&nChaine, o.data() + 12, 4);
  Ecrit32(o, nChaine + 6, 0x00FFFFF0u);  // the entry's link
  auto* pcl = new CCodeTraitement(1, 1);
  CXError clErreur{&gstMyModuleInfo0};
  EXPECT_FALSE(pcl->bInit(o.data(), static_cast<u32>(o.size()), CCodeTraitement::INIT_PREMIERE,
                          CCompatAnsiUnicode::Unicode, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1004u);
  delete pcl;
}

TEST(CodeTraitement, TheCallTableIsReadOnlyWithinItsEntries) {
  Octets o = Traitement(600, kRETOUR);
  auto* pcl = new CCodeTraitement(1, 1);
  ASSERT_TRUE(pcl->bInit(o.data(), static_cast<u32>(o.size()), CCodeTraitement::INIT_PREMIERE,
                         CCompatAnsiUnicode::Unicode, nullptr));
  CXError clErreur{&gstMyModuleInfo0};
  EXPECT_EQ(pcl->pbyGetEntreeProcedure(0, 40, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1004u);
  delete pcl;
}

// ---- Code blocks.

TEST(CodeBloc, HeadersOfVersionsSixEightAndElevenLoadAndALongHeaderIsRefused) {
  const Octets code = Traitement(600, kRETOUR);
  const Octets bloc6 = Bloc(6, {{1, 1, L"P"}}, code);
  const Octets bloc8 = Bloc(8, {{1, 1, L"P"}}, code);
  // Version 6: no element word, a 12-byte header; the count at 4.
  u32 n = 0;
  std::memcpy(&n, bloc6.data() + 4, 4);
  EXPECT_EQ(n, 1u);
  for (const Octets* p : {&bloc6, &bloc8}) {
    CCodeBlocExec cl;
    CElementExecution clElement;
    ASSERT_TRUE(bCharge(cl, *p, &clElement));
    EXPECT_EQ(clElement.m_nBlocCode, 0);
    EXPECT_EQ(clElement.m_dwMotElement, p == &bloc6 ? 0u : 0x1234u);
    ASSERT_EQ(cl.nGetNbTraitement(), 1);
    EXPECT_EQ(cl.nGetTailleBloc(0), code.size());
    EXPECT_EQ(std::memcmp(cl.pbyGetBloc(0), code.data(), code.size()), 0);
  }
  CCodeBlocExec cl;
  CElementExecution clElement;
  EXPECT_TRUE(bCharge(cl, Bloc(11, {{1, 1, L"P"}}, code, 18), &clElement));
  EXPECT_FALSE(bCharge(cl, Bloc(11, {{1, 1, L"P"}}, code, 19), &clElement));
  EXPECT_EQ(cl.nGetNbBloc(), 1);
}

TEST(CodeBloc, ARefusedBlockLeavesNoDescriptionIndexedAndNoSlotTaken) {
  const Octets code = Traitement(600, kRETOUR);
  CCodeBlocExec cl;
  CElementExecution clPremier, clSecond;
  ASSERT_TRUE(bCharge(cl, Bloc(8, {{1, 1, L"P"}}, code), &clPremier));
  // Second block: a good description, then one whose code lies outside the
  // code area.
  Octets bloc = Bloc(8, {{2, 1, L"Q"}, {3, 1, L"R", 4, 0x7FFFFFFF}}, code);
  EXPECT_FALSE(bCharge(cl, bloc, &clSecond));
  EXPECT_EQ(cl.nGetNbTraitement(), 1);
  EXPECT_EQ(cl.__pclGetTraitementRapide(2, 1), nullptr);
  EXPECT_EQ(cl.nGetNbBloc(), 1);
  EXPECT_EQ(clSecond.m_nBlocCode, -1);
  // A block cut short inside its descriptions is refused the same way.
  Octets court = Bloc(8, {{2, 1, L"Q"}, {3, 1, L"R"}}, Octets{});
  court.resize(30);
  EXPECT_FALSE(bCharge(cl, court, &clSecond));
  EXPECT_EQ(cl.nGetNbTraitement(), 1);
}

TEST(CodeBloc, AFreeSlotAtTheEndIsReusedAndAnUnloadedBlockLeavesTheIndex) {
  const Octets code = Traitement(600, kRETOUR);
  CCodeBlocExec cl;
  CElementExecution a, b;
  ASSERT_TRUE(bCharge(cl, Bloc(8, {{1, 1, L"P"}}, code), &a));
  ASSERT_TRUE(bCharge(cl, Bloc(8, {{2, 1, L"Q"}}, code), &b));
  EXPECT_TRUE(cl.bDechargeCode(1));
  EXPECT_EQ(cl.pbyGetBloc(1), nullptr);
  EXPECT_EQ(cl.__pclGetTraitementRapide(2, 1), nullptr);
  CElementExecution c;
  ASSERT_TRUE(bCharge(cl, Bloc(8, {{3, 1, L"R"}}, code), &c));
  EXPECT_EQ(c.m_nBlocCode, 1);
}

TEST(CodeBloc, TwoSyntaxesUnderOneObjectAreFoundFirstAndLinked) {
  const Octets code = Traitement(600, kRETOUR);
  CCodeBlocExec cl;
  CElementExecution clElement;
  ASSERT_TRUE(bCharge(cl, Bloc(8, {{5, 2, L"P"}, {9, 1, L"Z"}, {5, 1, L"P"}}, code), &clElement));
  CCodeInfo* pcl = cl.pclGetInfoTraitementMulti(5, 0xFFFFFFFF);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->m_dwIdCode, 1u);
  ASSERT_NE(pcl->m_pclSyntaxeSuivante, nullptr);
  EXPECT_EQ(pcl->m_pclSyntaxeSuivante->m_dwIdCode, 2u);
  EXPECT_EQ(pcl->m_pclSyntaxeSuivante->m_pclSyntaxeSuivante, nullptr);
  EXPECT_EQ(cl.pclGetInfoTraitementMulti(L"p", L"")->m_dwIdCode, 1u);
}

TEST(CodeBloc, ATreatmentThatOnlyLeavesAndHasNoGlobalsHasNoCode) {
  const Octets vide = Traitement(600, {0x00});
  CCodeBlocExec cl;
  CElementExecution clElement;
  ASSERT_TRUE(bCharge(cl, Bloc(8, {{1, 1, L"P"}}, vide), &clElement));
  CCodeInfo* pclInfo = cl.__pclGetTraitementRapide(1, 1);
  CCodeTraitement* pcl = nullptr;
  CXError clErreur{&gstMyModuleInfo0};
  EXPECT_EQ(cl.eGetCodeTraitement(pclInfo, pcl, false, &clErreur), CCodeBlocExec::CODE_AUCUN);
  EXPECT_EQ(pclInfo->m_dwTailleCode, 0u);
  EXPECT_EQ(cl.eGetCodeTraitement(pclInfo, pcl, false, &clErreur), CCodeBlocExec::CODE_AUCUN);
  EXPECT_EQ(cl.eGetCodeTraitement(pclInfo, pcl, true, &clErreur), CCodeBlocExec::CODE_OK);
  EXPECT_NE(pcl, nullptr);
  EXPECT_EQ(cl.eGetCodeTraitement(nullptr, pcl, false, &clErreur), CCodeBlocExec::CODE_AUCUN);
}

TEST(CodeBloc, AVersionRefusedAtLoadAnswersTwo) {
  Octets code = Traitement(600, kRETOUR);
  Ecrit16(code, 2, 601);
  CCodeBlocExec cl;
  CElementExecution clElement;
  ASSERT_TRUE(bCharge(cl, Bloc(8, {{1, 1, L"P"}}, code), &clElement));
  CCodeTraitement* pcl = nullptr;
  CXError clErreur{&gstMyModuleInfo0};
  EXPECT_EQ(cl.eGetCodeTraitement(cl.__pclGetTraitementRapide(1, 1), pcl, false, &clErreur),
            CCodeBlocExec::CODE_REFUSE);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1050u);
}

// While several threads run, a frame's look-up loads the treatment and takes
// its frame's reference on it in one section: an unload after the look-up
// finds the treatment held and is refused, and succeeds once the frame is
// given back (a kept frame holds no reference); the next look-up takes the
// kept frame. Four threads looking up the treatment at once, the first ones
// loading it, link one treatment and leave it as held as before.
TEST(CodeBloc, AFrameLookedUpWhileSeveralThreadsRunHoldsItsTreatmentAgainstTheUnload) {
  const Octets code = Traitement(600, kRETOUR);
  test::CPlusieursThreads clMT;
  for (const int nNbThread : {1, 4}) {
    SCOPED_TRACE(nNbThread);
    CCodeBlocExec cl;
    CElementExecution clElement;
    ASSERT_TRUE(bCharge(cl, Bloc(8, {{1, 1, L"P"}}, code), &clElement));
    CCodeInfo* pclInfo = cl.__pclGetTraitementRapide(1, 1);
    ASSERT_NE(pclInfo, nullptr);
    ASSERT_EQ(pclInfo->pclGetTraitement(), nullptr);
    std::atomic<int> nEchecs{0};
    std::vector<std::thread> tabThread;
    for (int i = 0; i < nNbThread; ++i) {
      tabThread.emplace_back([&] {
        for (int n = 0; n < (nNbThread == 1 ? 1 : 300); ++n) {
          CCodeExec* pclFrame = nullptr;
          CXError clErreur{&gstMyModuleInfo0};
          if (cl.eGetExecTraitement(pclInfo, pclFrame, &clErreur) != CCodeBlocExec::CODE_OK || pclFrame == nullptr ||
              pclFrame->m_pclTraitement != pclInfo->pclGetTraitement()) {
            ++nEchecs;
            continue;
          }
          pclFrame->Release();
        }
      });
    }
    for (std::thread& t : tabThread) t.join();
    EXPECT_EQ(nEchecs.load(), 0);
    CCodeTraitement* pclTraitement = pclInfo->pclGetTraitement();
    ASSERT_NE(pclTraitement, nullptr);
    EXPECT_EQ(pclTraitement->nGetRef(), 1);
    // Held by a frame: the unload is refused and leaves the block.
    CCodeExec* pclFrame = nullptr;
    CXError clErreur{&gstMyModuleInfo0};
    ASSERT_EQ(cl.eGetExecTraitement(pclInfo, pclFrame, &clErreur), CCodeBlocExec::CODE_OK);
    ASSERT_NE(pclFrame, nullptr);
    EXPECT_EQ(pclFrame->m_pclTraitement, pclTraitement);
    EXPECT_EQ(pclTraitement->nGetRef(), 2);
    EXPECT_FALSE(cl.bDechargeCode(0));
    EXPECT_EQ(cl.__pclGetTraitementRapide(1, 1), pclInfo);
    // Given back, kept by the treatment, then taken again by the next look-up.
    pclFrame->Release();
    EXPECT_EQ(pclTraitement->nGetRef(), 1);
    CCodeExec* pclEncore = nullptr;
    ASSERT_EQ(cl.eGetExecTraitement(pclInfo, pclEncore, &clErreur), CCodeBlocExec::CODE_OK);
    EXPECT_EQ(pclEncore, pclFrame);
    EXPECT_EQ(pclTraitement->nGetRef(), 2);
    pclEncore->Release();
    EXPECT_TRUE(cl.bDechargeCode(0));
    EXPECT_EQ(cl.__pclGetTraitementRapide(1, 1), nullptr);
  }
}

// The look-up's other answers while several threads run, as the load's:
// no description, an empty treatment (then "no code" from its size), a
// version refused with its error; none gives a frame or leaves the
// section held (a look-up after each, on another thread, answers).
TEST(CodeBloc, AFrameLookedUpWhileSeveralThreadsRunAnswersTheLoadsRefusals) {
  test::CPlusieursThreads clMT;
  Octets refuse = Traitement(600, kRETOUR);
  Ecrit16(refuse, 2, 601);
  const Octets vide = Traitement(600, {0x00});
  const Octets bon = Traitement(600, kRETOUR);
  CCodeBlocExec cl;
  CElementExecution a, b, c;
  ASSERT_TRUE(bCharge(cl, Bloc(8, {{1, 1, L"P"}}, vide), &a));
  ASSERT_TRUE(bCharge(cl, Bloc(8, {{2, 1, L"Q"}}, refuse), &b));
  ASSERT_TRUE(bCharge(cl, Bloc(8, {{3, 1, L"R"}}, bon), &c));
  struct STCas {
    CCodeInfo* pclInfo;
    int eAttendu;
    u32 nErreur;
  };
  const STCas tabCas[] = {{nullptr, CCodeBlocExec::CODE_AUCUN, 0},
                          {cl.__pclGetTraitementRapide(1, 1), CCodeBlocExec::CODE_AUCUN, 0},
                          {cl.__pclGetTraitementRapide(1, 1), CCodeBlocExec::CODE_AUCUN, 0},
                          {cl.__pclGetTraitementRapide(2, 1), CCodeBlocExec::CODE_REFUSE, 1050}};
  for (const STCas& st : tabCas) {
    CCodeExec* pclFrame = nullptr;
    CXError clErreur{&gstMyModuleInfo0};
    EXPECT_EQ(cl.eGetExecTraitement(st.pclInfo, pclFrame, &clErreur), st.eAttendu);
    EXPECT_EQ(pclFrame, nullptr);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), st.nErreur);
    int e = -1;
    std::thread([&] {
      CCodeExec* pclAutre = nullptr;
      e = cl.eGetExecTraitement(cl.__pclGetTraitementRapide(3, 1), pclAutre, nullptr);
      if (pclAutre != nullptr) pclAutre->Release();
    }).join();
    EXPECT_EQ(e, CCodeBlocExec::CODE_OK);
  }
  EXPECT_EQ(cl.__pclGetTraitementRapide(1, 1)->m_dwTailleCode, 0u);
}

// While several threads run, calls look up their frames by identifier (the
// index, the description, its treatment loaded on the first call) beside
// a thread that unloads their blocks and loads them again: a call answers
// a frame of the treatment it named, or no description once its block is
// gone, and never reads a description or an index that the unload is
// deleting (ThreadSanitizer and AddressSanitizer report nothing); an
// unload refused while a frame holds its treatment succeeds once the
// frames are given back, and leaves the index empty.
TEST(CodeBloc, CallsLookingUpTheirFramesBesideTheUnloadOfTheirBlocksMeetNoDeletedDescription) {
  const Octets code = Traitement(600, kRETOUR);
  test::CPlusieursThreads clMT;
  constexpr int kNbBloc = 8;
  constexpr int kNbTour = 40;
  CCodeBlocExec cl;
  std::atomic<bool> bFin{false};
  std::atomic<int> nEchecs{0}, nTrouves{0}, nAbsents{0};
  std::vector<std::thread> tabAppel;
  for (int i = 0; i < 3; ++i) {
    tabAppel.emplace_back([&, i] {
      while (!bFin.load(std::memory_order_acquire)) {
        for (u64 q = 1; q <= kNbBloc; ++q) {
          const u64 qwId = (q + static_cast<u64>(i)) % kNbBloc + 1;
          CCodeExec* pclFrame = nullptr;
          CXError clErreur{&gstMyModuleInfo0};
          const int e = cl.eGetExecAppel(qwId, 1, nullptr, pclFrame, &clErreur);
          if (e == CCodeBlocExec::CODE_AUCUN && pclFrame == nullptr) {
            ++nAbsents;
          } else if (e == CCodeBlocExec::CODE_OK && pclFrame != nullptr &&
                     pclFrame->m_pclTraitement->pclGetDescription() != nullptr &&
                     pclFrame->m_pclTraitement->pclGetDescription()->m_qwIdObjet == qwId) {
            ++nTrouves;
            pclFrame->Release();
          } else {
            ++nEchecs;
            if (pclFrame != nullptr) pclFrame->Release();
          }
        }
      }
    });
  }
  std::vector<std::unique_ptr<CElementExecution>> tabElement;
  int nRefus = 0;
  for (int nTour = 0; nTour < kNbTour; ++nTour) {
    {
      // Loads change the index under the general section.
      CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
      for (int n = 0; n < kNbBloc; ++n) {
        tabElement.push_back(std::make_unique<CElementExecution>());
        ASSERT_TRUE(bCharge(cl, Bloc(8, {{static_cast<u64>(n + 1), 1, L"P"}}, code), tabElement.back().get()));
      }
    }
    std::this_thread::yield();
    for (int n = 0; n < kNbBloc; ++n) {
      while (!cl.bDechargeCode(n)) {
        ++nRefus;
        std::this_thread::yield();
      }
    }
    EXPECT_EQ(cl.nGetNbTraitement(), 0);
  }
  bFin.store(true, std::memory_order_release);
  for (std::thread& t : tabAppel) t.join();
  EXPECT_EQ(nEchecs.load(), 0);
  EXPECT_GT(nTrouves.load() + nAbsents.load(), 0);
  RecordProperty("trouves", nTrouves.load());
  RecordProperty("refus", nRefus);
}

// The call's look-up answers as the frame's look-up does, with one thread
// and with several: a description given by the call site, one found by
// its identifier, none (no frame, "no code"), a description without code
// (4), a treatment refused at its load (2 and its error), an empty one (1).
TEST(CodeBloc, ACallsLookUpAnswersAsTheFramesLookUpByIdentifierOrDescription) {
  Octets refuse = Traitement(600, kRETOUR);
  Ecrit16(refuse, 2, 601);
  const Octets vide = Traitement(600, {0x00});
  const Octets bon = Traitement(600, kRETOUR);
  for (const bool bMT : {false, true}) {
    SCOPED_TRACE(bMT);
    std::optional<test::CPlusieursThreads> clMT;
    std::optional<test::CUnSeulThread> clST;
    if (bMT) clMT.emplace();
    else clST.emplace();
    CCodeBlocExec cl;
    CElementExecution a, b, c;
    ASSERT_TRUE(bCharge(cl, Bloc(8, {{1, 1, L"P"}}, vide), &a));
    ASSERT_TRUE(bCharge(cl, Bloc(8, {{2, 1, L"Q"}}, refuse), &b));
    ASSERT_TRUE(bCharge(cl, Bloc(8, {{3, 1, L"R"}, {3, 2, L"R"}}, bon), &c));
    cl.__pclGetTraitementRapide(3, 2)->m_dwFlagsInfo |= formatcode::kINFO_SANS_CODE;
    CCodeInfo* pclBon = cl.__pclGetTraitementRapide(3, 1);
    struct STCas {
      u64 qwId;
      u32 dwCode;
      CCodeInfo* pclInfo;
      int eAttendu;
      u32 nErreur;
    } const tabCas[] = {{3, 1, nullptr, CCodeBlocExec::CODE_OK, 0},
                        {3, 1, nullptr, CCodeBlocExec::CODE_OK, 0},  // loaded: the kept frame's road
                        {9, 9, pclBon, CCodeBlocExec::CODE_OK, 0},   // the call site's description first
                        {9, 1, nullptr, CCodeBlocExec::CODE_AUCUN, 0},
                        {3, 2, nullptr, CCodeBlocExec::CODE_SANS_CODE, 0},
                        {2, 1, nullptr, CCodeBlocExec::CODE_REFUSE, 1050},
                        {1, 1, nullptr, CCodeBlocExec::CODE_AUCUN, 0},
                        {1, 1, nullptr, CCodeBlocExec::CODE_AUCUN, 0}};
    for (const STCas& st : tabCas) {
      SCOPED_TRACE(st.qwId);
      CCodeExec* pclFrame = reinterpret_cast<CCodeExec*>(1);
      CXError clErreur{&gstMyModuleInfo0};
      EXPECT_EQ(cl.eGetExecAppel(st.qwId, st.dwCode, st.pclInfo, pclFrame, &clErreur), st.eAttendu);
      EXPECT_EQ(clErreur.nGetUserErrorCode(), st.nErreur);
      if (st.eAttendu != CCodeBlocExec::CODE_OK) {
        EXPECT_EQ(pclFrame, nullptr);
        continue;
      }
      ASSERT_NE(pclFrame, nullptr);
      EXPECT_EQ(pclFrame->m_pclTraitement, pclBon->pclGetTraitement());
      EXPECT_EQ(pclBon->pclGetTraitement()->nGetRef(), 2);
      pclFrame->Release();
    }
    EXPECT_EQ(pclBon->pclGetTraitement()->nGetRef(), 1);
    EXPECT_EQ(cl.__pclGetTraitementRapide(1, 1)->m_dwTailleCode, 0u);
    EXPECT_TRUE(cl.bDechargeCode(2));
  }
}

// ---- Search cache.

namespace {

void Ajoute(CCacheTraitement& cl, const wchar_t* pszNom, CCodeInfo* pclResultat) {
  CChercheTraitementInterne clRecherche(nullptr, pszNom);
  clRecherche.m_pclResultat = pclResultat;
  cl.AjouteTraitementCache(clRecherche);
}

}  // namespace

TEST(CacheTraitement, ANameWithoutPointHasNoElementAndCaseIsIgnored) {
  CChercheTraitementInterne clSansPoint(nullptr, L"Proc");
  EXPECT_STREQ(clSansPoint.m_pszNom, L"Proc");
  EXPECT_EQ(clSansPoint.m_pszNomElement, nullptr);
  CCodeInfo clInfo(nullptr);
  CCacheTraitement cl;
  Ajoute(cl, L"Fen.Proc", &clInfo);
  CChercheTraitementInterne clRecherche(nullptr, L"FEN.PROC");
  ASSERT_TRUE(cl.bChercheTraitementCache(clRecherche));
  EXPECT_EQ(clRecherche.m_pclResultat, &clInfo);
  CChercheTraitementInterne clAutreGenre(nullptr, L"FEN.PROC");
  clAutreGenre.m_nTypeRecherche = 2;
  EXPECT_FALSE(cl.bChercheTraitementCache(clAutreGenre));
}

TEST(CacheTraitement, TheEleventhSearchEvictsTheLeastRecentlyUsed) {
  std::vector<std::unique_ptr<CCodeInfo>> tab;
  CCacheTraitement cl;
  for (int i = 0; i < 10; ++i) {
    tab.push_back(std::make_unique<CCodeInfo>(nullptr));
    Ajoute(cl, (L"E.P" + std::to_wstring(i)).c_str(), tab.back().get());
  }
  // P0 used again: P1 is now the least recently used.
  CChercheTraitementInterne clP0(nullptr, L"E.P0");
  ASSERT_TRUE(cl.bChercheTraitementCache(clP0));
  tab.push_back(std::make_unique<CCodeInfo>(nullptr));
  Ajoute(cl, L"E.P10", tab.back().get());
  CChercheTraitementInterne clP1(nullptr, L"E.P1");
  EXPECT_FALSE(cl.bChercheTraitementCache(clP1));
  for (int i : {0, 2, 9, 10}) {
    const std::wstring sNom = L"E.P" + std::to_wstring(i);
    CChercheTraitementInterne cl2(nullptr, sNom.c_str());
    EXPECT_TRUE(cl.bChercheTraitementCache(cl2)) << i;
  }
}

// A description that is destroyed (its block unloaded, its store ended, or
// itself deleted) is never answered again by a cache that kept it: the
// search is made again.
TEST(CacheTraitement, AnEntryWhoseDescriptionIsDestroyedIsNotAnswered) {
  const Octets code = Traitement(600, kRETOUR);
  enum class EFin { Decharge, Store, Description };
  for (EFin eFin : {EFin::Decharge, EFin::Store, EFin::Description}) {
    SCOPED_TRACE(static_cast<int>(eFin));
    auto pclStore = std::make_unique<CCodeBlocExec>();
    CElementExecution a, b;
    ASSERT_TRUE(bCharge(*pclStore, Bloc(8, {{1, 1, L"P"}}, code), &a));
    ASSERT_TRUE(bCharge(*pclStore, Bloc(8, {{2, 1, L"Q"}}, code), &b));
    CCodeInfo* pclP = pclStore->__pclGetTraitementRapide(1, 1);
    CCodeInfo* pclQ = pclStore->__pclGetTraitementRapide(2, 1);
    ASSERT_NE(pclP, nullptr);
    ASSERT_NE(pclQ, nullptr);
    auto pclLibre = std::make_unique<CCodeInfo>(nullptr);
    CCacheTraitement cl;
    Ajoute(cl, L"E.P", pclP);
    Ajoute(cl, L"E.Q", pclQ);
    Ajoute(cl, L"E.L", pclLibre.get());
    switch (eFin) {
      case EFin::Decharge: ASSERT_TRUE(pclStore->bDechargeCode(1)); break;
      case EFin::Store: pclStore.reset(); break;
      case EFin::Description: pclLibre.reset(); break;
    }
    for (const wchar_t* pszNom : {L"E.P", L"E.Q", L"E.L"}) {
      CChercheTraitementInterne clRecherche(nullptr, pszNom);
      EXPECT_FALSE(cl.bChercheTraitementCache(clRecherche)) << pszNom;
    }
    // What is searched again is cached again.
    if (pclStore != nullptr) {
      Ajoute(cl, L"E.P", pclP);
      CChercheTraitementInterne clRecherche(nullptr, L"E.P");
      ASSERT_TRUE(cl.bChercheTraitementCache(clRecherche));
      EXPECT_EQ(clRecherche.m_pclResultat, pclP);
    }
  }
}

// A delegate made on a description (a procedure value, a timer's
// procedure, a deferred run) outlives the code it names when its block is
// unloaded or its store ended: it forgets the description (it names no
// treatment, as after the application's end), and one that goes first
// leaves the description as it was.
TEST(CodeBloc, ADelegateForgetsTheDescriptionOfUnloadedCode) {
  const Octets code = Traitement(600, kRETOUR);
  enum class EFin { Decharge, Store, DelegueAvant };
  for (EFin eFin : {EFin::Decharge, EFin::Store, EFin::DelegueAvant}) {
    SCOPED_TRACE(static_cast<int>(eFin));
    auto pclStore = std::make_unique<CCodeBlocExec>();
    CElementExecution a, b;
    ASSERT_TRUE(bCharge(*pclStore, Bloc(8, {{1, 1, L"P"}}, code), &a));
    ASSERT_TRUE(bCharge(*pclStore, Bloc(8, {{2, 1, L"Q"}}, code), &b));
    CCodeInfo* pclQ = pclStore->__pclGetTraitementRapide(2, 1);
    ASSERT_NE(pclQ, nullptr);
    auto* pclDelegue = new CDelegueTraitement(nullptr, CDelegue::kFLAG_CODE);
    auto* pclAutre = new CDelegueTraitement(nullptr, 0);
    pclDelegue->SetInfo(pclQ);
    pclAutre->SetInfo(pclQ);
    pclAutre->SetInfo(pclStore->__pclGetTraitementRapide(1, 1));
    EXPECT_STREQ(pclDelegue->vpszGetNom(), L"Q");
    switch (eFin) {
      case EFin::Decharge: ASSERT_TRUE(pclStore->bDechargeCode(1)); break;
      case EFin::Store: pclStore.reset(); break;
      case EFin::DelegueAvant:
        pclDelegue->Release();
        pclDelegue = nullptr;
        ASSERT_TRUE(pclStore->bDechargeCode(1));
        break;
    }
    if (pclDelegue != nullptr) {
      EXPECT_EQ(pclDelegue->m_pclInfo, nullptr);
      EXPECT_STREQ(pclDelegue->vpszGetNom(), L"");
      pclDelegue->Release();
    }
    // The other one moved to P, which stays while its store does.
    EXPECT_STREQ(pclAutre->vpszGetNom(), eFin == EFin::Store ? L"" : L"P");
    pclAutre->Release();
  }
}

// ---- Frames: parameters.

class CodeFrame : public ::testing::Test {
 protected:
  test::CEnvironnementVM m_env;
};

TEST_F(CodeFrame, AMandatoryParameterLeftOutIsReportedWithItsNumberFromOne) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  const Octets code = Traitement(600, kRETOUR, 2, 2, 0, {{L'A', 0, 0, 8}, {L'B', 1, 0, 8}});
  CCodeBlocExec cl;
  CElementExecution clElement;
  ASSERT_TRUE(bCharge(cl, Bloc(8, {{1, 1, L"P"}}, code), &clElement));
  CCodeExec* pclFrame = nullptr;
  ASSERT_EQ(cl.eGetExecTraitement(cl.__pclGetTraitementRapide(1, 1), pclFrame, vm->pclGetErreur()), 0);
  pclFrame->m_pclVM = &*vm.operator->();
  // Result slot, parameter 1 given, parameter 2 left out (empty), count.
  CSLevel* pclResultat = vm->pclEmpileNiveau();
  (void)pclResultat;
  CSLevel* p1 = vm->pclEmpileNiveau();
  p1->SetTypeSimple(8, false);
  p1->Ecrit<i32>(5);
  vm->pclEmpileNiveau();
  CSLevel* pclCompte = vm->pclEmpileNiveau();
  pclCompte->SetTypeSimple(8, false);
  pclCompte->Ecrit<i32>(2);
  EXPECT_FALSE(pclFrame->bDeclarationVariable(2, 0, 0, nullptr));
  EXPECT_EQ(vm->pclGetErreur()->nGetUserErrorCode(), 1083u);
  EXPECT_NE(std::wstring(vm->pclGetErreur()->pszGetUserMessage()).find(L"2"), std::wstring::npos);
  pclFrame->LibereVariableLocale(&*vm.operator->());
  pclFrame->Release();
  vm->bDepileNiveau(4);
}

TEST_F(CodeFrame, AByReferenceIntegerParameterIsTheCallersVariableItselfAndAByValueOneACopy) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  const Octets code = Traitement(600, kRETOUR, 2, 2, 0, {{L'A', 0, 0x2, 8}, {L'B', 1, 0, 8}});
  CCodeBlocExec cl;
  CElementExecution clElement;
  ASSERT_TRUE(bCharge(cl, Bloc(8, {{1, 1, L"P"}}, code), &clElement));
  CCodeExec* pclFrame = nullptr;
  ASSERT_EQ(cl.eGetExecTraitement(cl.__pclGetTraitementRapide(1, 1), pclFrame, vm->pclGetErreur()), 0);
  CVM* pclVM = &*vm.operator->();
  pclFrame->m_pclVM = pclVM;
  i32 nAppelant = 41;
  CVariable* pclAppelant = CVariable::s_pclCreeVarTemp(CTypeCommun::TypeI4, &nAppelant, nullptr, nullptr, 0);
  vm->pclEmpileNiveau();  // result
  CSLevel* p1 = vm->pclEmpileNiveau();
  p1->SetTypeSimple(CSLevel::kTYPE_OBJET, false);
  p1->SetPointeur(static_cast<CGeneriqueObjet*>(pclAppelant));
  CSLevel* p2 = vm->pclEmpileNiveau();
  p2->SetTypeSimple(8, false);
  p2->Ecrit<i32>(7);
  CSLevel* pclCompte = vm->pclEmpileNiveau();
  pclCompte->SetTypeSimple(8, false);
  pclCompte->Ecrit<i32>(2);
  ASSERT_TRUE(pclFrame->bDeclarationVariable(2, 0, 0, nullptr)) << vm->pclGetErreur()->nGetUserErrorCode();
  EXPECT_EQ(pclFrame->piGetParametre(0), static_cast<CGeneriqueObjet*>(pclAppelant));
  EXPECT_TRUE(pclFrame->bParAdresse(0));
  EXPECT_FALSE(pclFrame->bParAdresse(1));
  auto* pclB = static_cast<CVariable*>(pclFrame->piGetParametre(1));
  ASSERT_NE(pclB, nullptr);
  EXPECT_NE(static_cast<CGeneriqueObjet*>(pclB), static_cast<CGeneriqueObjet*>(pclAppelant));
  i32 nB = 0;
  std::memcpy(&nB, pclB->pbyGetMemoire(), 4);
  EXPECT_EQ(nB, 7);
  pclFrame->LibereVariableLocale(pclVM);
  pclFrame->Release();
  vm->bDepileNiveau(4);
  pclAppelant->vRelease();
}

// ---- Invalid conversions.

TEST(ConversionInvalide, TheErrorIsChosenFromTheSourceAndTargetTypes) {
  struct {
    u16 s, t;
    bool bFlag;
    unsigned int n;
  } tab[] = {{28, 80, false, 1184}, {28, 80, true, 1184}, {30, 28, false, 1127}, {8, 119, false, 1019},
             {8, 16, false, 1021}, {8, 16, true, 1143},  {0x11C, 80, false, 1184}};
  for (const auto& st : tab) {
    CConversionInvalide cl(st.s, st.t);
    cl.m_bFlag = st.bFlag ? 1 : 0;
    CXError clErreur{&gstMyModuleInfo0};
    cl.RemplitErreur(&clErreur, static_cast<EUEL>(69));
    EXPECT_EQ(clErreur.nGetUserErrorCode(), st.n) << st.s << "->" << st.t;
    EXPECT_NE(sDebug(clErreur).find(L"UEL = 69"), std::wstring::npos);
  }
  CConversionInvalide(8, 16).RemplitErreur(nullptr, static_cast<EUEL>(1));  // nothing without an error
}
