// Round trips through the fixture assembler: programs in its text form,
// loaded by the machine's readers (code block, descriptions, treatment code,
// the frame's declaration of parameters and locals), and what the readers
// give back: names, identifiers, parameter counts, the locals' and globals'
// types, the string constants of the three string-section forms, the
// handler offsets, both address-cell widths.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/PlusieursThreads.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/StrBlock.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CActionErreur.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CMainVM.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CFramesGardeesThread.h"
#include "vm/code/CPlanDeclaration.h"
#include "vm/context/CElementExecution.h"
#include "vm/utilities/CRecyclageThread.h"
#include "vm/variables/CVariable.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CKLCommunArray.h"

using namespace vj;

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace {

// A code block store holding one element's block assembled from a text.
class CChargement {
 public:
  explicit CChargement(const std::string& sTexte) {
    std::vector<u8> v;
    assembleur::STErreurAsm err;
    m_bAssemble = assembleur::bAssembleBloc(sTexte, v, &err);
    EXPECT_TRUE(m_bAssemble) << err.nLigne << ": " << err.sMessage;
    if (!m_bAssemble) return;
    CVJBufferMark b;
    b.Set(v.data(), static_cast<unsigned long>(v.size()));
    m_bCharge = m_cl.bChargeElement(b, &m_clElement, false);
  }
  bool bCharge() const { return m_bAssemble && m_bCharge; }
  CCodeInfo* pclInfo(u64 qwObjet, u32 dwCode) { return m_cl.__pclGetTraitementRapide(qwObjet, dwCode); }
  // The loaded treatment, or null with the failure reported.
  CCodeTraitement* pclTraitement(u64 qwObjet, u32 dwCode) {
    CCodeTraitement* pcl = nullptr;
    CXError clErreur{&gstMyModuleInfo0};
    const int e = m_cl.eGetCodeTraitement(pclInfo(qwObjet, dwCode), pcl, true, &clErreur);
    EXPECT_EQ(e, 0) << clErreur.nGetUserErrorCode();
    return e == 0 ? pcl : nullptr;
  }
  CCodeBlocExec m_cl;
  CElementExecution m_clElement;

 private:
  bool m_bAssemble = false;
  bool m_bCharge = false;
};

std::wstring sLarge(const void* pv) { return pv != nullptr ? static_cast<const wchar_t*>(pv) : L"(none)"; }
std::string sEtroit(const void* pv) { return pv != nullptr ? static_cast<const char*>(pv) : "(none)"; }

}  // namespace

// ---- Code blocks and descriptions.

TEST(CodeAssembleur, TheDescriptionsOfEveryBlockVersionComeBackAsWritten) {
  for (int V : {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20}) {
    SCOPED_TRACE(V);
    CChargement cl(".bloc version=" + std::to_string(V) +
                   " element=0x1234\n"
                   ".traitement Somme parent=Maths objet=0x100000002 code=0x10001\n"
                   "  Leave\n"
                   ".traitement \"Déjà vu\" objet=0x100000002 code=0x10002 drapeaux=0x40000000\n"
                   "  Return\n");
    ASSERT_TRUE(cl.bCharge());
    EXPECT_EQ(cl.m_clElement.m_dwMotElement, V >= 7 ? 0x1234u : 0u);
    CCodeInfo* pcl1 = cl.pclInfo(0x100000002, 0x10001);
    CCodeInfo* pcl2 = cl.pclInfo(0x100000002, 0x10002);
    ASSERT_NE(pcl1, nullptr);
    ASSERT_NE(pcl2, nullptr);
    EXPECT_STREQ(pcl1->m_clNom.pszGet(), L"Somme");
    EXPECT_STREQ(pcl1->m_clNomParent.pszGet(), L"Maths");
    EXPECT_STREQ(pcl2->m_clNom.pszGet(), L"Déjà vu");
    // Flags are stored from version 8 on.
    EXPECT_EQ(pcl2->m_dwFlagsInfo, V >= 8 ? 0x40000000u : 0u);
    // Each description's code lies in the code area and starts with the
    // treatment header.
    ASSERT_EQ(pcl1->m_dwOffsetCode, 0u);
    EXPECT_EQ(pcl2->m_dwOffsetCode, pcl1->m_dwTailleCode);
    const u8* pbyZone = cl.m_cl.pbyGetBloc(cl.m_clElement.m_nBlocCode);
    ASSERT_NE(pbyZone, nullptr);
    EXPECT_EQ(cl.m_cl.nGetTailleBloc(cl.m_clElement.m_nBlocCode), pcl1->m_dwTailleCode + pcl2->m_dwTailleCode);
    EXPECT_EQ(pbyZone[pcl2->m_dwOffsetCode], 0xB1);
    EXPECT_EQ(pbyZone[pcl2->m_dwOffsetCode + 1], 0x0C);
    // Both syntaxes of the object, the first linked to the second.
    CCodeInfo* pclPremier = cl.m_cl.pclGetInfoTraitementMulti(0x100000002, 0xFFFFFFFF);
    ASSERT_EQ(pclPremier, pcl1);
    EXPECT_EQ(pclPremier->m_pclSyntaxeSuivante, pcl2);
    // The treatment's own header names it.
    CCodeTraitement* pclT = cl.pclTraitement(0x100000002, 0x10001);
    ASSERT_NE(pclT, nullptr);
    EXPECT_EQ(pclT->nGetVersionCode(), 600u);
    EXPECT_STREQ(pclT->pszGetNom(), L"Somme");
  }
}

TEST(CodeAssembleur, TheSizeAndNoCodeFlagOfADescriptionDecideWhatTheStoreAnswers) {
  CChargement cl(
      ".traitement Vide objet=1 code=1 taille=0\n  Return\n"
      ".traitement SansCode objet=1 code=2 drapeaux=0x80000\n  Return\n"
      ".traitement Quitte objet=1 code=3\n  Leave\n");
  ASSERT_TRUE(cl.bCharge());
  CCodeTraitement* pcl = nullptr;
  EXPECT_EQ(cl.m_cl.eGetCodeTraitement(cl.pclInfo(1, 1), pcl, false, nullptr), CCodeBlocExec::CODE_AUCUN);
  EXPECT_EQ(cl.m_cl.eGetCodeTraitement(cl.pclInfo(1, 2), pcl, false, nullptr), CCodeBlocExec::CODE_SANS_CODE);
  EXPECT_EQ(cl.m_cl.eGetCodeTraitement(cl.pclInfo(1, 3), pcl, false, nullptr), CCodeBlocExec::CODE_AUCUN);
  EXPECT_EQ(cl.m_cl.eGetCodeTraitement(cl.pclInfo(1, 3), pcl, true, nullptr), CCodeBlocExec::CODE_OK);
}

// A frame asked for answers as the load does, with one thread running and
// with several (the sections taken): nothing, no code, an empty treatment,
// and a frame of a treatment loaded by that same call or already loaded.
TEST(CodeAssembleur, AFrameAskedOfTheStoreAnswersAsItsLoadWithOneThreadOrSeveral) {
  for (bool bPlusieurs : {false, true}) {
    CChargement cl(
        ".traitement Vide objet=1 code=1 taille=0\n  Return\n"
        ".traitement SansCode objet=1 code=2 drapeaux=0x80000\n  Return\n"
        ".traitement Quitte objet=1 code=3\n  Leave\n"
        ".traitement Simple objet=1 code=4\n  Return\n");
    ASSERT_TRUE(cl.bCharge());
    std::optional<test::CPlusieursThreads> oMT;
    if (bPlusieurs) oMT.emplace();
    const std::pair<CCodeInfo*, int> tabCas[] = {
        {nullptr, CCodeBlocExec::CODE_AUCUN},
        {cl.pclInfo(1, 1), CCodeBlocExec::CODE_AUCUN},
        {cl.pclInfo(1, 2), CCodeBlocExec::CODE_SANS_CODE},
        {cl.pclInfo(1, 3), CCodeBlocExec::CODE_AUCUN},
        {cl.pclInfo(1, 4), CCodeBlocExec::CODE_OK},  // loaded here
        {cl.pclInfo(1, 4), CCodeBlocExec::CODE_OK},  // already loaded
    };
    for (const auto& [pclInfo, eAttendu] : tabCas) {
      CCodeExec* pclFrame = reinterpret_cast<CCodeExec*>(1);
      EXPECT_EQ(cl.m_cl.eGetExecTraitement(pclInfo, pclFrame, nullptr), eAttendu) << bPlusieurs;
      if (eAttendu != CCodeBlocExec::CODE_OK) {
        EXPECT_EQ(pclFrame, nullptr) << bPlusieurs;
        continue;
      }
      ASSERT_NE(pclFrame, nullptr);
      EXPECT_EQ(pclFrame->m_pclTraitement, pclInfo->pclGetTraitement()) << bPlusieurs;
      pclFrame->Release();
    }
  }
}

// ---- Treatment code.

TEST(CodeAssembleur, ParametersLocalsAndGlobalsComeBackInBothCellWidths) {
  for (unsigned int nVersion : {399u, 400u, 520u, 521u, 600u}) {
    SCOPED_TRACE(nVersion);
    CChargement cl(".traitement Maths.Somme objet=7 code=1 version=" + std::to_string(nVersion) +
                   " min=1 max=2\n"
                   ".parametre a I4\n"
                   ".parametre b I8 drapeaux=2\n"
                   ".locale texte DSTRW\n"
                   ".locale -\n"
                   ".locale \"été\" DSTRW/20\n"
                   ".globale 0x2A Compteur UI4 param=2\n"
                   "  Leave\n");
    ASSERT_TRUE(cl.bCharge());
    CCodeTraitement* pcl = cl.pclTraitement(7, 1);
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->bAncienFormat(), nVersion < 400);
    EXPECT_EQ(pcl->nTailleCellule(), nVersion < 400 ? 4u : 8u);
    EXPECT_STREQ(pcl->pszGetNom(), L"Maths.Somme");
    EXPECT_STREQ(pcl->pszGetNomParent(), L"Maths");
    EXPECT_EQ(pcl->nGetNbParamMin(), 1);
    EXPECT_EQ(pcl->nGetNbParamMax(), 2);
    EXPECT_TRUE(pcl->bParametreOptionnel());
    ASSERT_EQ(pcl->nGetNbLocale(), 5);
    struct {
      const wchar_t* pszNom;
      const wchar_t* pszStandard;
      u16 wParametre;
      u16 wType;
      u32 nFlags;
    } const tab[] = {{L"a", L"A", 0, 8, 0},         {L"b", L"B", 1, 9, 2}, {L"texte", L"TEXTE", 0xFFFF, 16, 0},
                     {nullptr, nullptr, 0xFFFF, 0, 0}, {L"été", L"ETE", 0xFFFF, 16, 0}};
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const CDescVariable& d = pcl->clGetLocale(i);
      if (tab[i].pszNom == nullptr) {
        EXPECT_EQ(d.m_pszNom, nullptr);
        continue;
      }
      ASSERT_NE(d.m_pszNom, nullptr);
      EXPECT_STREQ(d.m_pszNom, tab[i].pszNom);
      EXPECT_STREQ(d.m_pszNomStandard, tab[i].pszStandard);
      EXPECT_EQ(d.m_wParametre, tab[i].wParametre);
      EXPECT_EQ(d.m_wType, tab[i].wType);
      EXPECT_EQ(d.m_dwFlags & 0xFF, tab[i].nFlags);
    }
    EXPECT_EQ(pcl->clGetLocale(4).m_clType.dwGetExtra(), 20u);
    EXPECT_EQ(pcl->pclGetDescParametre(1), &pcl->clGetLocale(1));
    EXPECT_EQ(pcl->nGetDescParametre(L"B"), 1);
    ASSERT_EQ(pcl->nGetNbGlobale(), 1);
    EXPECT_TRUE(pcl->bGlobale());
    EXPECT_STREQ(pcl->clGetGlobale(0).m_pszNom, L"Compteur");
    EXPECT_EQ(pcl->clGetGlobale(0).m_nIndice, 0x2Au);
    EXPECT_EQ(pcl->clGetGlobale(0).m_wParametre, 2);
    EXPECT_EQ(pcl->clGetGlobale(0).m_wType, 4);
  }
}

// Locals that link a description (arrays, an associative array): their
// types resolve through the treatment's element.
TEST(CodeAssembleur, ArrayAndAssociativeLocalsComeBackWithTheirDescriptions) {
  CChargement cl(
      ".traitement T objet=1 code=1\n"
      ".locale t TABLEAU element=I4 dimensions=3:4\n"
      ".locale f TABLEAUFIXE element=DSTRW/5 dimensions=2\n"
      ".locale a ASSOCIATIF element=R8 cle=I4\n"
      "  Leave\n");
  ASSERT_TRUE(cl.bCharge());
  CCodeTraitement* pcl = cl.pclTraitement(1, 1);
  ASSERT_NE(pcl, nullptr);
  ASSERT_EQ(pcl->nGetNbLocale(), 3);
  const CDescVariable& t = pcl->clGetLocale(0);
  EXPECT_EQ(t.m_wType, CTypeCommun::kTYPE_TABLEAU_DYN);
  const auto* pclT = dynamic_cast<const CKLCommunArray*>(t.m_clType.pclGetTypeStructure());
  ASSERT_NE(pclT, nullptr);
  ASSERT_EQ(pclT->nGetNbDim(), 2);
  EXPECT_EQ(pclT->nGetDim(0), 3);
  EXPECT_EQ(pclT->nGetDim(1), 4);
  EXPECT_EQ(pclT->clGetTypeElement().wGetType(), 8);
  const auto* pclF = dynamic_cast<const CKLCommunArray*>(pcl->clGetLocale(1).m_clType.pclGetTypeStructure());
  ASSERT_NE(pclF, nullptr);
  EXPECT_EQ(pcl->clGetLocale(1).m_wType, 34);
  EXPECT_EQ(pclF->nGetNbDim(), 1);
  EXPECT_EQ(pclF->clGetTypeElement().wGetType(), 16);
  EXPECT_EQ(pclF->clGetTypeElement().dwGetExtra(), 5u);
  const auto* pclA = dynamic_cast<const CAssociatifCommun*>(pcl->clGetLocale(2).m_clType.pclGetTypeStructure());
  ASSERT_NE(pclA, nullptr);
  EXPECT_EQ(pclA->clGetTypeElement().wGetType(), 12);
  EXPECT_EQ(pclA->nGetTypeCle(), 8u);
}

TEST(CodeAssembleur, HandlerOffsetsCountFromTheFirstInstruction) {
  for (unsigned int nVersion : {300u, 399u, 600u}) {
    SCOPED_TRACE(nVersion);
    CChargement cl(".traitement P objet=1 version=" + std::to_string(nVersion) +
                   " fin=f erreur=e exception=x nommes=3 ressource=0x1122334455667788\n"
                   "  .octets 01 02 03\n"
                   "e: .octets 04 05\n"
                   "x: .octets 06\n"
                   "f: .octets 00\n");
    ASSERT_TRUE(cl.bCharge());
    CCodeTraitement* pcl = cl.pclTraitement(1, 0);
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->nGetOffsetErreur(), 3u);
    EXPECT_EQ(pcl->nGetOffsetException(), 5u);
    EXPECT_EQ(pcl->nGetOffsetFin(), 6u);
    EXPECT_EQ(pcl->nGetTailleCode(), 7u);
    EXPECT_EQ(pcl->pbyGetCode()[5], 0x06);
    EXPECT_EQ(pcl->qwGetIdRessource(), 0x1122334455667788u);
    EXPECT_EQ(pcl->nGetNbParamNomme(), nVersion >= 600 ? 3u : 0u);
  }
  // Before 300 the header carries no handlers.
  CChargement cl(".traitement P objet=1 version=299 fin=f\n  .octets 01\nf: .octets 00\n");
  ASSERT_TRUE(cl.bCharge());
  CCodeTraitement* pcl = cl.pclTraitement(1, 0);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->nGetOffsetFin(), 0u);
}

// The string constants of every form: the cells of the instructions that use
// them receive the text's wide form, or for the 8-bit texts of 510 and later
// the address of their bytes in the code; a text used twice is one entry
// whose chain reaches both cells.
TEST(CodeAssembleur, StringConstantsOfTheThreeFormsReachEveryCellThatUsesThem) {
  struct Cas {
    unsigned int nVersion;
    const char* pszLarge;  // the wide-text instruction of the generation
    const char* pszEtroit;
  } const tab[] = {
      {150, "C16_PushStr a:", "C16_PushStr c:"}, {399, "C16_PushStr a:", "C16_PushStr c:"},
      {509, "C16_PushStr a:", "C16_PushStr c:"}, {510, "PushStrW ", "PushStrA "},
      {511, "PushStrW ", "PushStrA "},           {512, "PushStrW ", "PushStrA "},
      {600, "PushStrW ", "PushStrA "},
  };
  for (const Cas& c : tab) {
    SCOPED_TRACE(c.nVersion);
    const std::string sL = c.pszLarge, sE = c.pszEtroit;
    CChargement cl(".traitement P objet=1 version=" + std::to_string(c.nVersion) + "\n" + sL +
                   "\"Été \\u20AC\"\n" + sL + "\"x\"\n" + sE + "\"cinq.\"\n" + sL + "\"Été \\u20AC\"\n" + sL +
                   "\"\"\n  Leave\n");
    ASSERT_TRUE(cl.bCharge());
    CCodeTraitement* pcl = cl.pclTraitement(1, 0);
    ASSERT_NE(pcl, nullptr);
    const u32 nPas = 1 + pcl->nTailleCellule();
    const u8* pby = pcl->pbyGetCode();
    const void* pv0 = pcl->pvGetCellule(pby + 1);
    const void* pv3 = pcl->pvGetCellule(pby + 3 * nPas + 1);
    if (c.nVersion < 510) {
      // One wide form, from Windows-1252 (the euro sign is byte 0x80).
      EXPECT_EQ(sLarge(pv0), L"Été €");
      EXPECT_EQ(sLarge(pcl->pvGetCellule(pby + 2 * nPas + 1)), L"cinq.");
    } else {
      EXPECT_EQ(sLarge(pv0), L"Été €");
      // An 8-bit text: read as a text cell with its width, and never as a
      // wide text.
      const void* pv = nullptr;
      bool bLarge = true, bVide = true;
      EXPECT_TRUE(pcl->bGetTexteCellule(pby + 2 * nPas + 1, &pv, &bLarge, &bVide));
      EXPECT_FALSE(bLarge);
      EXPECT_FALSE(bVide);
      EXPECT_EQ(sEtroit(pv), "cinq.");
      EXPECT_EQ(pcl->pvGetCellule(pby + 2 * nPas + 1), nullptr);
    }
    // An empty cell is empty, not damaged.
    {
      const void* pv = &pv0;
      bool bLarge = true, bVide = false;
      EXPECT_FALSE(pcl->bGetTexteCellule(pby + 4 * nPas + 1, &pv, &bLarge, &bVide));
      EXPECT_TRUE(bVide);
      EXPECT_EQ(pv, nullptr);
    }
    EXPECT_EQ(sLarge(pcl->pvGetCellule(pby + nPas + 1)), L"x");
    EXPECT_EQ(pv3, pv0);
    EXPECT_EQ(pcl->pvGetCellule(pby + 4 * nPas + 1), nullptr);
  }
}

// A text cell read again is answered from the recent ones without a search,
// with the text the search gives and only at its width; a cell not read yet,
// an empty one, or a place inside a cell never is.
TEST(CodeAssembleur, ATextCellReadAgainIsAnsweredFromTheRecentOnesAtItsWidthOnly) {
  CChargement cl(".traitement P objet=1 version=600\nPushStrW \"un\"\nPushStrA \"deux\"\nPushStrW \"trois\"\n"
                 "PushStrW \"\"\nPushStrW \"quatre\"\n  Leave\n");
  ASSERT_TRUE(cl.bCharge());
  CCodeTraitement* pcl = cl.pclTraitement(1, 0);
  ASSERT_NE(pcl, nullptr);
  const u32 nPas = 1 + pcl->nTailleCellule();
  const u8* pby = pcl->pbyGetCode();
  const void* pv = nullptr;
  for (u32 i = 0; i < 5; ++i) EXPECT_FALSE(pcl->bTexteCelluleRecente(pby + i * nPas + 1, i != 1, &pv));
  const bool tabLarge[] = {true, false, true, true, true};
  const void* tabTexte[5] = {};
  for (u32 i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    bool bLarge = false, bVide = false;
    pcl->bGetTexteCellule(pby + i * nPas + 1, &tabTexte[i], &bLarge, &bVide);
    pv = nullptr;
    if (i == 3) {
      EXPECT_FALSE(pcl->bTexteCelluleRecente(pby + i * nPas + 1, true, &pv));
      continue;
    }
    EXPECT_TRUE(pcl->bTexteCelluleRecente(pby + i * nPas + 1, tabLarge[i], &pv));
    EXPECT_EQ(pv, tabTexte[i]);
    EXPECT_FALSE(pcl->bTexteCelluleRecente(pby + i * nPas + 1, !tabLarge[i], &pv));
    EXPECT_FALSE(pcl->bTexteCelluleRecente(pby + i * nPas + 2, tabLarge[i], &pv));
  }
  EXPECT_EQ(sLarge(tabTexte[4]), L"quatre");
  EXPECT_EQ(sEtroit(tabTexte[1]), "deux");
  // The wide-text reader answers the same from the recent cells (each read
  // twice), never a narrow text nor a place inside a cell.
  for (u32 k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(pcl->pvGetCellule(pby + 1), tabTexte[0]);
    EXPECT_EQ(pcl->pvGetCellule(pby + nPas + 1), nullptr);
    EXPECT_EQ(pcl->pvGetCellule(pby + 2 * nPas + 1), tabTexte[2]);
    EXPECT_EQ(pcl->pvGetCellule(pby + 4 * nPas + 1), tabTexte[4]);
    EXPECT_EQ(pcl->pvGetCellule(pby + 4 * nPas + 2), nullptr);
  }
}

// ---- The frame's declaration.

class CodeAssembleurFrame : public ::testing::Test {
 protected:
  // A treatment of a required parameter a, an optional b (both 4-byte
  // integers) and an 8-byte local total, its variables 0 to 2.
  static constexpr const char* kPROGRAMME_A_B_TOTAL =
      ".traitement P objet=1 code=1 min=1 max=2\n"
      ".parametre a I4\n"
      ".parametre b I4\n"
      ".locale total I8\n"
      "  Return\n";
  // A treatment of a required parameter a and a local x, both 4-byte
  // integers, in code whose locals carry attribute lists.
  static constexpr const char* kPROGRAMME_A_X =
      ".traitement P objet=1 code=1 min=1 max=1 version=401\n"
      ".parametre a I4\n"
      ".locale x I4\n"
      "  Return\n";
  // The 4-byte integer in frame variable i's memory, and a write of one.
  static i32 nLitI4(CCodeExec* pclFrame, int i) {
    i32 n = -1;
    std::memcpy(&n, static_cast<CVariable*>(pclFrame->pclGetVariable(i))->pbyGetMemoire(), sizeof n);
    return n;
  }
  static void EcritI4(CCodeExec* pclFrame, int i, i32 n) {
    std::memcpy(static_cast<CVariable*>(pclFrame->pclGetVariable(i))->pbyGetMemoire(), &n, sizeof n);
  }
  // Pushes a call of the given parameter slots (type, value written at the
  // width of the value's type) on the machine, as a call instruction lays it
  // out, and gives whether treatment (1, 1)'s frame declares its variables
  // from it.
  template <class TPARAM>
  static bool bEmpileEtDeclare(CVM* pclVM, CCodeExec* pclFrame, const TPARAM& tabParam) {
    pclFrame->m_pclVM = pclVM;
    pclVM->pclEmpileNiveau();  // result
    for (const auto& [wType, n] : tabParam) {
      CSLevel* p = pclVM->pclEmpileNiveau();
      p->SetTypeSimple(wType, false);
      p->Ecrit<std::remove_cvref_t<decltype(n)>>(n);
    }
    CSLevel* pclCompte = pclVM->pclEmpileNiveau();
    pclCompte->SetTypeSimple(8, false);
    pclCompte->Ecrit<i32>(static_cast<i32>(tabParam.size()));
    return pclFrame->bDeclarationVariable(static_cast<int>(tabParam.size()), 0, 0, nullptr);
  }
  // The same with 4-byte values, the declaration required to succeed.
  static void Declare(CVM* pclVM, CCodeExec* pclFrame, std::initializer_list<std::pair<u16, i32>> tabParam) {
    ASSERT_TRUE(bEmpileEtDeclare(pclVM, pclFrame, tabParam)) << pclVM->pclGetErreur()->nGetUserErrorCode();
  }
  // The end of a call Declare laid out with nNbParam parameters: the
  // frame's variables ended, the frame given back, the call's slots popped.
  static void Termine(CVM* pclVM, CCodeExec* pclFrame, int nNbParam = 1) {
    pclFrame->LibereVariableLocale(pclVM);
    pclFrame->Release();
    pclVM->bDepileNiveau(nNbParam + 2);
  }
  test::CEnvironnementVM m_env;
};

TEST_F(CodeAssembleurFrame, AnAssembledTreatmentDeclaresItsParametersAndLocalsFromTheStack) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(kPROGRAMME_A_B_TOTAL);
  ASSERT_TRUE(cl.bCharge());
  CCodeExec* pclFrame = nullptr;
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, pclVM->pclGetErreur()), 0);
  Declare(pclVM, pclFrame, {{8, 12}});
  auto* pclA = static_cast<CVariable*>(pclFrame->piGetParametre(0));
  ASSERT_NE(pclA, nullptr);
  i32 nA = 0;
  std::memcpy(&nA, pclA->pbyGetMemoire(), 4);
  EXPECT_EQ(nA, 12);
  // b was left out: its default is computed; a was given.
  EXPECT_FALSE(pclFrame->bSkipNextDefault());
  ASSERT_EQ(pclFrame->nGetNbVariable(), 3);
  auto* pclTotal = static_cast<CVariable*>(pclFrame->pclGetVariable(2));
  ASSERT_NE(pclTotal, nullptr);
  EXPECT_EQ(pclTotal->clGetType().wGetType() & 0xFEFF, 9);
  Termine(pclVM, pclFrame);
}

// Each call declares by the treatment's plan as the first did, whatever it
// passes: a required parameter left out is 1005's error, an optional one
// passed is marked given, one left out waits for its default, and a value
// the short copy declines (an 8-byte integer too large) goes to the
// assignment, which keeps its low 32 bits.
TEST_F(CodeAssembleurFrame, EachCallDeclaresByThePlanWhateverItPasses) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(kPROGRAMME_A_B_TOTAL);
  ASSERT_TRUE(cl.bCharge());
  struct Cas {
    std::vector<std::pair<u16, i64>> tabParam;
    bool bAccepte;
    unsigned int nErreur;  // when refused
    bool bDonne;           // b passed (its default skipped)
    i32 nA;
  };
  const Cas tabCas[] = {
      {{{8, 12}, {8, 7}}, true, 0, true, 12},
      {{{8, 12}, {0, 0}}, true, 0, false, 12},
      {{{0, 0}, {8, 7}}, false, ERR_VM_PARAMETRE_ABSENT, false, 0},
      {{{9, 5}}, true, 0, false, 5},
      {{{9, (i64{1} << 40) + 9}}, true, 0, false, 9},
      {{{8, -3}}, true, 0, false, -3},
  };
  for (int nTour = 0; nTour < 2; ++nTour) {
    for (const Cas& cas : tabCas) {
      SCOPED_TRACE(::testing::Message() << nTour << " " << cas.tabParam.size() << " " << cas.tabParam[0].second);
      CCodeExec* pclFrame = nullptr;
      ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, pclVM->pclGetErreur()), 0);
      const bool b = bEmpileEtDeclare(pclVM, pclFrame, cas.tabParam);
      EXPECT_EQ(b, cas.bAccepte) << pclVM->pclGetErreur()->nGetUserErrorCode();
      if (!b) {
        EXPECT_NE(pclVM->pclGetErreur()->nGetUserErrorCode(), 0u);
        if (cas.nErreur != 0) EXPECT_EQ(pclVM->pclGetErreur()->nGetUserErrorCode(), cas.nErreur);
      } else {
        auto* pclA = static_cast<CVariable*>(pclFrame->piGetParametre(0));
        ASSERT_NE(pclA, nullptr);
        i32 nA = 0;
        std::memcpy(&nA, pclA->pbyGetMemoire(), 4);
        EXPECT_EQ(nA, cas.nA);
        EXPECT_EQ(pclFrame->bSkipNextDefault(), cas.bDonne);
        auto* pclT = static_cast<CVariable*>(pclFrame->pclGetVariable(2));
        ASSERT_NE(pclT, nullptr);
        EXPECT_EQ(pclT->clGetType().wGetType() & 0xFEFF, 9);
      }
      pclVM->pclGetErreur()->RAZ();
      Termine(pclVM, pclFrame, static_cast<int>(cas.tabParam.size()));
    }
  }
}

// A call that passes every parameter a number the short copy takes (its
// own type, a 32-bit and a 64-bit integer either way) declares each as the
// general road would: a plain variable over its own place in the zone
// holding the value, initialised, available and received, named, with its
// description's attributes, standing for its parameter. Other values (an
// 8-byte integer too large, an integer for a real) take the general road.
// Twice: the second round from the frame and block the first gave back.
TEST_F(CodeAssembleurFrame, ACallPassingNumbersOfTheDeclaredTypesDeclaresAsTheGeneralRoad) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(
      ".traitement P objet=1 code=1 min=3 max=3\n"
      ".parametre a I4\n"
      ".parametre b I8\n"
      ".parametre c R8\n"
      "  Return\n");
  ASSERT_TRUE(cl.bCharge());
  auto r8 = [](double d) {
    i64 n = 0;
    std::memcpy(&n, &d, sizeof n);
    return n;
  };
  struct Cas {
    std::vector<std::pair<u16, i64>> tabParam;
    i32 nA;
    i64 nB;
    double dC;
    bool bDirect;  // the short road's flags expected
    bool bGardee = false;  // the frame found kept declared
  };
  const Cas tabCas[] = {
      {{{8, 12}, {9, i64{1} << 40}, {12, r8(2.5)}}, 12, i64{1} << 40, 2.5, true},
      {{{9, 7}, {8, -3}, {12, r8(-1.0)}}, 7, -3, -1.0, true},
      {{{9, -5}, {9, 6}, {12, r8(0.0)}}, -5, 6, 0.0, true},
      {{{9, (i64{1} << 40) + 9}, {8, 1}, {12, r8(1.0)}}, 9, 1, 1.0, false},
      {{{8, 1}, {8, 2}, {8, 3}}, 1, 2, 3.0, false},
      // After a frame kept declared, a last slot that does not serve: the
      // first two values taken, then the general road.
      {{{8, 10}, {9, 11}, {12, r8(12.0)}}, 10, 11, 12.0, true},
      {{{8, 4}, {9, 5}, {8, 6}}, 4, 5, 6.0, false, true},
  };
  const wchar_t* const tabNom[3] = {L"a", L"b", L"c"};
  for (int nTour = 0; nTour < 2; ++nTour) {
    for (const Cas& cas : tabCas) {
      SCOPED_TRACE(::testing::Message() << nTour << " " << cas.nA);
      CCodeExec* pclFrame = nullptr;
      ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, pclVM->pclGetErreur()), 0);
      if (cas.bGardee) EXPECT_TRUE(pclFrame->bDeclarationGardee());
      ASSERT_TRUE(bEmpileEtDeclare(pclVM, pclFrame, cas.tabParam)) << pclVM->pclGetErreur()->nGetUserErrorCode();
      ASSERT_EQ(pclFrame->nGetNbVariable(), 3);
      CVariable* tabVariable[3] = {};
      for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        tabVariable[i] = dynamic_cast<CVariable*>(pclFrame->pclGetVariable(i));
        ASSERT_NE(tabVariable[i], nullptr);
        EXPECT_EQ(tabVariable[i]->veGetTypeObjetVariable(), CVariable::GENRE_MEM);
        EXPECT_EQ(std::wstring(tabVariable[i]->pszGetNomVariable()), tabNom[i]);
        EXPECT_EQ(tabVariable[i]->pclGetAttributs(), pclFrame->m_pclTraitement->clGetLocale(i).m_pclAttributs.get());
        EXPECT_EQ(tabVariable[i]->pclGetElement(), nullptr);
        EXPECT_EQ(pclFrame->piGetParametre(i), tabVariable[i]);
        EXPECT_TRUE(pclFrame->bVariableLocaleParametre(i));
        constexpr u32 kRECU = CVariable::kETAT_INITIALISE | CVariable::kETAT_DISPONIBLE | CVariable::kETAT_PARAMETRE;
        if (cas.bDirect) EXPECT_EQ(tabVariable[i]->dwGetFlags(), kRECU);
        EXPECT_EQ(tabVariable[i]->dwGetFlags() & kRECU, kRECU);
        for (int k = 0; k < i; ++k) EXPECT_NE(tabVariable[i]->pbyGetMemoire(), tabVariable[k]->pbyGetMemoire());
      }
      EXPECT_EQ(tabVariable[0]->clGetType().wGetType() & 0xFEFF, 8);
      EXPECT_EQ(tabVariable[1]->clGetType().wGetType() & 0xFEFF, 9);
      EXPECT_EQ(tabVariable[2]->clGetType().wGetType() & 0xFEFF, 12);
      i32 nA = 0;
      i64 nB = 0;
      double dC = -7;
      std::memcpy(&nA, tabVariable[0]->pbyGetMemoire(), sizeof nA);
      std::memcpy(&nB, tabVariable[1]->pbyGetMemoire(), sizeof nB);
      std::memcpy(&dC, tabVariable[2]->pbyGetMemoire(), sizeof dC);
      EXPECT_EQ(nA, cas.nA);
      EXPECT_EQ(nB, cas.nB);
      EXPECT_EQ(dC, cas.dC);
      Termine(pclVM, pclFrame, 3);
    }
  }
}

// A frame its treatment kept keeps its block and variable objects when its
// run left each as it was made but for its flags: the next call takes them
// back and must find what a new declaration gives. The parameter and both
// locals take the short road, in code older than the attribute lists and in
// code whose locals carry one (the variable holds its description's, as the
// general road gives it). The first call writes the locals and marks flags
// on every variable; the next one, from the same frame and block (the same
// objects), reads the locals as zero and each variable as new. Three
// rounds: the objects kept twice.
TEST_F(CodeAssembleurFrame, AFrameTakenBackDeclaresItsVariablesAsANewOne) {
  for (const char* pszVersion : {"401", "600"}) {
    SCOPED_TRACE(pszVersion);
    test::CVMTenue vm(m_env.pclCreeProjet());
    CVM* pclVM = &*vm.operator->();
    CChargement cl(std::string(".traitement P objet=1 code=1 min=1 max=1 version=") + pszVersion +
                   "\n"
                   ".parametre a I4\n"
                   ".locale x I4\n"
                   ".locale y I8\n"
                   "  Return\n");
    ASSERT_TRUE(cl.bCharge());
    CVariable* tabAvant[3] = {};
    for (int nTour = 0; nTour < 3; ++nTour) {
      SCOPED_TRACE(nTour);
      CCodeExec* pclFrame = nullptr;
      ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, pclVM->pclGetErreur()), 0);
      // Its code from the start, up to the treatment's end.
      const CCodeTraitement* pclTraitement = pclFrame->m_pclTraitement;
      EXPECT_EQ(pclFrame->m_pbyCode, pclTraitement->pbyGetCode());
      EXPECT_EQ(pclFrame->m_pbyFinCode, pclTraitement->pbyGetCode() + pclTraitement->nGetTailleCode());
      Declare(pclVM, pclFrame, {{8, 40 + nTour}});
      ASSERT_EQ(pclFrame->nGetNbVariable(), 3);
      CVariable* tab[3] = {};
      for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        tab[i] = dynamic_cast<CVariable*>(pclFrame->pclGetVariable(i));
        ASSERT_NE(tab[i], nullptr);
        if (nTour > 0) EXPECT_EQ(tab[i], tabAvant[i]);
        EXPECT_EQ(tab[i]->veGetTypeObjetVariable(), CVariable::GENRE_MEM);
        EXPECT_EQ(tab[i]->nGetCompteur(), 1);
        EXPECT_FALSE(tab[i]->vbValeurDefaut());
        EXPECT_EQ(std::wstring(tab[i]->pszGetNomVariable()), std::wstring(1, L"axy"[i]));
        EXPECT_EQ(tab[i]->pclGetAttributs(), pclFrame->m_pclTraitement->clGetLocale(i).m_pclAttributs.get());
        EXPECT_EQ(tab[i]->pclGetElement(), nullptr);
        for (int k = 0; k < i; ++k) EXPECT_NE(tab[i]->pbyGetMemoire(), tab[k]->pbyGetMemoire());
      }
      EXPECT_EQ(tab[1]->clGetType().wGetType() & 0xFEFF, 8);
      EXPECT_EQ(tab[2]->clGetType().wGetType() & 0xFEFF, 9);
      constexpr u32 kRECU = CVariable::kFLAGS_TEMPORAIRE | CVariable::kETAT_INITIALISE | CVariable::kETAT_DISPONIBLE |
                            CVariable::kETAT_PARAMETRE;
      EXPECT_EQ(tab[0]->dwGetFlags(), kRECU);
      EXPECT_EQ(tab[1]->dwGetFlags(), CVariable::kFLAGS_TEMPORAIRE);
      EXPECT_EQ(tab[2]->dwGetFlags(), CVariable::kFLAGS_TEMPORAIRE);
      EXPECT_EQ(pclFrame->piGetParametre(0), tab[0]);
      EXPECT_TRUE(pclFrame->bVariableLocaleParametre(0));
      EXPECT_FALSE(pclFrame->bVariableLocaleParametre(1));
      i32 nA = 0;
      i32 nX = -1;
      i64 nY = -1;
      std::memcpy(&nA, tab[0]->pbyGetMemoire(), sizeof nA);
      std::memcpy(&nX, tab[1]->pbyGetMemoire(), sizeof nX);
      std::memcpy(&nY, tab[2]->pbyGetMemoire(), sizeof nY);
      EXPECT_EQ(nA, 40 + nTour);
      EXPECT_EQ(nX, 0);
      EXPECT_EQ(nY, 0);
      // What a run leaves: values written, flags the next call must not see.
      const i32 nEcrit = 77;
      const i64 nEcritY = -5;
      std::memcpy(tab[1]->pbyGetMemoire(), &nEcrit, sizeof nEcrit);
      std::memcpy(tab[2]->pbyGetMemoire(), &nEcritY, sizeof nEcritY);
      tab[0]->vSetValeurDefaut();
      tab[1]->AjouteFlags(CVariable::kETAT_GLOBALE_APPEL | CVariable::kETAT_VALEUR_DEFAUT);
      tab[2]->AjouteFlags(CVariable::kETAT_INITIALISE);
      for (int i = 0; i < 3; ++i) tabAvant[i] = tab[i];
      pclFrame->LibereVariableLocale(pclVM);
      EXPECT_EQ(pclFrame->nGetNbVariable(), 0);
      EXPECT_EQ(pclFrame->nGetNbParametreRecu(), 0);
      EXPECT_EQ(pclFrame->pclGetVariable(tab[1]), nullptr);
      // Kept declared, it holds nothing: no block, and the dump of its
      // variables is an empty manager's.
      EXPECT_TRUE(pclFrame->bDeclarationGardee());
      EXPECT_EQ(pclFrame->nGetTailleBloc(), 0u);
      CDumpBuffer clDump(pclVM);
      CDumpBuffer clDumpVide(pclVM);
      CGestVar clVide;
      ASSERT_EQ(static_cast<CGestVar*>(pclFrame)->eSauveDumpDebogage(clDump, nullptr), 0);
      ASSERT_EQ(clVide.eSauveDumpDebogage(clDumpVide, nullptr), 0);
      ASSERT_EQ(clDump.dwGetSize(), clDumpVide.dwGetSize());
      EXPECT_EQ(std::memcmp(clDump.pGetBuffer(), clDumpVide.pGetBuffer(), clDump.dwGetSize()), 0);
      pclFrame->Release();
      vm->bDepileNiveau(3);
    }
  }
}

// A frame kept declared takes its next call's parameters of every number
// size (1, 2, 8 and the 10 bytes of a currency) and zeroes its locals of
// every size, one sharing a word with a parameter, whatever the run wrote
// into them: each round after the first takes the kept objects back (the
// frame kept declared, the plan serving the call at once), each parameter
// holding its slot's bytes, each local zero.
TEST_F(CodeAssembleurFrame, AKeptFrameTakesParametersOfEverySizeAndZeroesItsLocals) {
  struct Cas {
    const char* pszProgramme;
    std::vector<u16> tabTypeParametre;
    std::vector<int> tabTaille;  // the bytes of each variable's value
  };
  const Cas tabCas[] = {
      {".traitement P objet=1 code=1 min=4 max=4\n"
       ".parametre a UI1\n.parametre b I2\n.parametre c CY\n.parametre d R8\n  Return\n",
       {2, 7, 10, 12},
       {1, 2, 10, 8}},
      {".traitement P objet=1 code=1 min=1 max=1\n"
       ".parametre a UI1\n.locale x UI1\n.locale y CY\n.locale z I2\n  Return\n",
       {2},
       {1, 1, 10, 2}},
      {".traitement P objet=1 code=1 min=1 max=1\n"
       ".parametre a I8\n.locale x DECIMAL\n.locale y DECIMAL\n.locale z I4\n  Return\n",
       {9},
       {8, 0, 0, 4}},
  };
  for (const Cas& cas : tabCas) {
    SCOPED_TRACE(cas.pszProgramme);
    test::CVMTenue vm(m_env.pclCreeProjet());
    CVM* pclVM = &*vm.operator->();
    CChargement cl(cas.pszProgramme);
    ASSERT_TRUE(cl.bCharge());
    const int nNbParametre = static_cast<int>(cas.tabTypeParametre.size());
    const int nNbVariable = static_cast<int>(cas.tabTaille.size());
    std::vector<CVariable*> tabAvant(static_cast<std::size_t>(nNbVariable), nullptr);
    for (int nTour = 0; nTour < 3; ++nTour) {
      SCOPED_TRACE(nTour);
      CCodeExec* pclFrame = nullptr;
      ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, pclVM->pclGetErreur()), 0);
      EXPECT_EQ(pclFrame->bDeclarationGardee(), nTour > 0);
      std::vector<std::pair<u16, i64>> tabParam;
      for (u16 w : cas.tabTypeParametre) tabParam.emplace_back(w, 0x0102030405060708 + 0x1111 * nTour);
      ASSERT_TRUE(bEmpileEtDeclare(pclVM, pclFrame, tabParam)) << pclVM->pclGetErreur()->nGetUserErrorCode();
      const CPlanDeclaration* pclPlan = pclFrame->m_pclTraitement->pclGetPlanDeclarationFaite();
      ASSERT_NE(pclPlan, nullptr);
      EXPECT_EQ(pclPlan->nGetNbParametreRepris(), nNbParametre);
      ASSERT_EQ(pclFrame->nGetNbVariable(), nNbVariable);
      const CSLevel* pclSommet = pclVM->pclGetSommetPile();
      for (int i = 0; i < nNbVariable; ++i) {
        SCOPED_TRACE(i);
        auto* pcl = dynamic_cast<CVariable*>(pclFrame->pclGetVariable(i));
        ASSERT_NE(pcl, nullptr);
        if (nTour > 0) EXPECT_EQ(pcl, tabAvant[static_cast<std::size_t>(i)]);
        tabAvant[static_cast<std::size_t>(i)] = pcl;
        const int nTaille = pcl->clGetType().nGetSize();
        ASSERT_GT(nTaille, 0);
        if (cas.tabTaille[static_cast<std::size_t>(i)] != 0) EXPECT_EQ(nTaille, cas.tabTaille[static_cast<std::size_t>(i)]);
        if (i < nNbParametre) {
          EXPECT_EQ(pclFrame->piGetParametre(i), pcl);
          const CSLevel* pclNiveau = pclSommet - (nNbParametre - i + 1);
          EXPECT_EQ(std::memcmp(pcl->pbyGetMemoire(), pclNiveau->pbyGetValeur(), static_cast<std::size_t>(nTaille)), 0);
        } else {
          const std::vector<u8> tabZero(static_cast<std::size_t>(nTaille), 0);
          EXPECT_EQ(std::memcmp(pcl->pbyGetMemoire(), tabZero.data(), tabZero.size()), 0);
          // What a run leaves for the next call to clear.
          std::memset(pcl->pbyGetMemoire(), 0x5A, static_cast<std::size_t>(nTaille));
        }
      }
      Termine(pclVM, pclFrame, nNbParametre);
    }
  }
}

// A treatment of dynamic string parameters (wide and 8-bit) and a string
// local is kept declared too: each call's parameters hold the blocks of
// the strings passed (the same characters), the hold of a slot that owns
// its block handed to the parameter (no holder more, the slot owning
// nothing after), a lent block shared (one holder more, the slot as it
// was); the local comes back empty whatever the run left in it, and every
// end gives back the blocks its variables held, kept or not (a run that
// renamed a variable ends them by the general road). The cases after a call that
// left the frame kept: slots that the short road declines (a number, a
// string of the other width, the null flag) take the general road, which
// converts them, and leave no holder behind.
TEST_F(CodeAssembleurFrame, AKeptFrameTakesItsStringParametersAndGivesTheirBlocksBack) {
  test::CFakeStrMemAlloc clAllocateur;
  const test::CInstalleStrMemAlloc clInstalle(&clAllocateur);
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(
      ".traitement P objet=1 code=1 min=2 max=2\n"
      ".parametre x DSTRW\n"
      ".parametre y DSTRA\n"
      ".locale s DSTRW\n"
      ".locale n I4\n"
      "  Return\n");
  ASSERT_TRUE(cl.bCharge());
  CXYString<wchar_t> sX(L"abcdef");
  CXYString<char> sY("ghij");
  CXYString<wchar_t> sLocal(L"laisse par le run");
  CXYString<wchar_t> sAutre(L"autre");
  void* const pX = sX.pszGetBuffer();
  void* const pY = sY.pszGetBuffer();
  void* const pLocal = sLocal.pszGetBuffer();
  void* const pAutre = sAutre.pszGetBuffer();
  const auto nCompte = [](void* p) { return strblock::Count(p).load(); };
  const i32 nX0 = nCompte(pX);
  const i32 nY0 = nCompte(pY);
  const i32 nLocal0 = nCompte(pLocal);
  const i32 nAutre0 = nCompte(pAutre);
  struct Cas {
    const char* pszNom;
    u16 wX;  // the slot of x: 16 (sX), 19 (sY), 8 (the integer 5), 0x110 (the null flag)
    u16 wY;  // the slot of y: 19 (sY), 16 (sAutre)
    const wchar_t* pszX;
    const char* pszY;
    bool bChange = false;  // the run renames the string local: its frame is not kept
    bool bPrete = false;   // the slot of x lends sX's block (it owns no holder)
  };
  const Cas tabCas[] = {
      {"first", 16, 19, L"abcdef", "ghij"},
      {"kept", 16, 19, L"abcdef", "ghij"},
      {"kept again", 16, 19, L"abcdef", "ghij"},
      {"a local renamed by the run", 16, 19, L"abcdef", "ghij", true},
      {"after the general end", 16, 19, L"abcdef", "ghij"},
      {"a number", 8, 19, L"5", "ghij"},
      {"after the general road", 16, 19, L"abcdef", "ghij"},
      {"the other width", 19, 19, L"ghij", "ghij"},
      {"kept after the other width", 16, 19, L"abcdef", "ghij"},
      {"a second string of the other width", 16, 16, L"abcdef", "autre"},
      {"the null flag", 0x110, 19, nullptr, "ghij"},
      {"a lent string", 16, 19, L"abcdef", "ghij", false, true},
      {"kept after a lent string", 16, 19, L"abcdef", "ghij"},
      {"last", 16, 19, L"abcdef", "ghij"},
      {"kept at last", 16, 19, L"abcdef", "ghij"},
  };
  // (The short road's declaration alone leaves the frame kept declared.)
  bool bGardee = false;
  CVariable* tabAvant[4] = {};
  for (const Cas& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    const bool bDirect = cas.wX == 16 && cas.wY == 19;
    CCodeExec* pclFrame = nullptr;
    ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, pclVM->pclGetErreur()), 0);
    EXPECT_EQ(pclFrame->bDeclarationGardee(), bGardee);

    pclFrame->m_pclVM = pclVM;
    pclVM->pclEmpileNiveau();  // result
    const auto Empile = [&](u16 w) {
      CSLevel* p = pclVM->pclEmpileNiveau();
      if (w == 16) p->RemplitPartage(16, pX);
      else if (w == 19) p->RemplitPartage(19, pY);
      else if (w == 0x110) p->SetTypeSimple(0x110, false);
      else p->RemplitEntier(5);
    };
    if (cas.bPrete) {
      CSLevel* p = pclVM->pclEmpileNiveau();
      p->SetTypeSimple(16, false);
      p->SetPointeur(pX);
    } else {
      Empile(cas.wX);
    }
    if (cas.wY == 16) {
      pclVM->pclEmpileNiveau()->RemplitPartage(16, pAutre);
    } else {
      Empile(cas.wY);
    }
    CSLevel* pclCompte = pclVM->pclEmpileNiveau();
    pclCompte->RemplitEntier(2);
    CSLevel* const pclNiveauX = pclCompte - 2;
    CSLevel* const pclNiveauY = pclCompte - 1;
    const i32 nXPile = nCompte(pX);
    const i32 nYPile = nCompte(pY);
    ASSERT_TRUE(pclFrame->bDeclarationVariable(2, 0, 0, nullptr)) << pclVM->pclGetErreur()->nGetUserErrorCode();
    // (The plan serves a kept frame's inline declaration, strings and all.)
    const CPlanDeclaration* pclPlan = pclFrame->m_pclTraitement->pclGetPlanDeclarationFaite();
    ASSERT_NE(pclPlan, nullptr);
    EXPECT_EQ(pclPlan->nGetNbParametreReprisChaines(), 2);
    EXPECT_EQ(pclPlan->nGetNbParametreRepris(), -1);
    ASSERT_EQ(pclFrame->nGetNbVariable(), 4);
    CVariable* tab[4] = {};
    for (int i = 0; i < 4; ++i) {
      tab[i] = dynamic_cast<CVariable*>(pclFrame->pclGetVariable(i));
      ASSERT_NE(tab[i], nullptr) << i;
      EXPECT_EQ(std::wstring(tab[i]->pszGetNomVariable()), std::wstring(1, L"xysn"[i]));
      EXPECT_EQ(tab[i]->nGetCompteur(), 1) << i;
      // A kept frame's objects taken back by a call its plan declares.
      if (bGardee && bDirect) EXPECT_EQ(tab[i], tabAvant[i]) << i;
      tabAvant[i] = tab[i];
    }
    EXPECT_EQ(pclFrame->piGetParametre(0), tab[0]);
    EXPECT_EQ(pclFrame->piGetParametre(1), tab[1]);
    EXPECT_EQ(tab[0]->clGetType().wGetType() & 0xFEFF, 16);
    EXPECT_EQ(tab[1]->clGetType().wGetType() & 0xFEFF, 19);
    constexpr u32 kRECU = CVariable::kETAT_INITIALISE | CVariable::kETAT_DISPONIBLE | CVariable::kETAT_PARAMETRE;
    // (The null flag gives a parameter holding its default value.)
    if (cas.wX != 0x110) EXPECT_EQ(tab[0]->dwGetFlags() & kRECU, kRECU);
    EXPECT_EQ(tab[1]->dwGetFlags() & kRECU, kRECU);
    // The values: the strings' texts; a string of its own type shared.
    void* pValeurX = nullptr;
    void* pValeurY = nullptr;
    void* pValeurS = reinterpret_cast<void*>(1);
    std::memcpy(&pValeurX, tab[0]->pbyGetMemoire(), sizeof pValeurX);
    std::memcpy(&pValeurY, tab[1]->pbyGetMemoire(), sizeof pValeurY);
    std::memcpy(&pValeurS, tab[2]->pbyGetMemoire(), sizeof pValeurS);
    if (cas.pszX != nullptr) {
      ASSERT_NE(pValeurX, nullptr);
      EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(pValeurX)), cas.pszX);
    }
    ASSERT_NE(pValeurY, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(pValeurY)), cas.pszY);
    // (What the short road takes from an owning slot leaves it holding
    // nothing; the general road shares, and so does the short one from a
    // lent slot.)
    const bool bCedeX = bDirect && !cas.bPrete;
    if (cas.wX == 16) {
      EXPECT_EQ(pValeurX, pX);
      EXPECT_EQ(nCompte(pX), bCedeX ? nXPile : nXPile + 1);
      EXPECT_EQ(pclNiveauX->bProprietaire(), !bCedeX && !cas.bPrete);
      EXPECT_EQ(pclNiveauX->pGetPointeur(), bCedeX ? nullptr : pX);
    }
    if (cas.wY == 19) {
      EXPECT_EQ(pValeurY, pY);
      EXPECT_EQ(nCompte(pY), bDirect ? nYPile : nYPile + 1);
      EXPECT_EQ(pclNiveauY->bProprietaire(), !bDirect);
      EXPECT_EQ(pclNiveauY->pGetPointeur(), bDirect ? nullptr : pY);
    }
    EXPECT_EQ(pValeurS, nullptr);
    i32 nN = -1;
    std::memcpy(&nN, tab[3]->pbyGetMemoire(), sizeof nN);
    EXPECT_EQ(nN, 0);
    // What a run leaves: a string in the local, a number in the other.
    strblock::Partage(pLocal);
    std::memcpy(tab[2]->pbyGetMemoire(), &pLocal, sizeof pLocal);
    const i32 nEcrit = 77;
    std::memcpy(tab[3]->pbyGetMemoire(), &nEcrit, sizeof nEcrit);
    EXPECT_EQ(nCompte(pLocal), nLocal0 + 1);
    if (cas.bChange) tab[2]->SetNom(L"autre");
    pclFrame->LibereVariableLocale(pclVM);
    EXPECT_EQ(pclFrame->bDeclarationGardee(), bDirect && !cas.bChange);
    bGardee = bDirect && !cas.bChange;
    // Every block back to the slots' holders (a hold a slot handed over
    // goes with the parameter's end).
    EXPECT_EQ(nCompte(pLocal), nLocal0);
    EXPECT_EQ(nCompte(pX), cas.wX == 16 && bCedeX ? nXPile - 1 : nXPile);
    EXPECT_EQ(nCompte(pY), cas.wY == 19 && bDirect ? nYPile - 1 : nYPile);
    pclFrame->Release();
    pclVM->bDepileNiveau(4);
    pclVM->pclGetErreur()->RAZ();
    EXPECT_EQ(nCompte(pX), nX0);
    EXPECT_EQ(nCompte(pY), nY0);
    EXPECT_EQ(nCompte(pAutre), nAutre0);
  }
}

// A variable the run changed otherwise than in its flags (its name, the
// property it selects, its element index, its attributes, which share a
// 16-byte word with the flags) is not kept: the next call's is made again,
// as the description says.
TEST_F(CodeAssembleurFrame, AVariableTheRunChangedIsMadeAgainForTheNextCall) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(kPROGRAMME_A_X);
  ASSERT_TRUE(cl.bCharge());
  struct Cas {
    const char* pszNom;
    void (*Change)(CVariable*);
  };
  const Cas tabCas[] = {
      {"name", [](CVariable* pcl) { pcl->SetNom(L"autre"); }},
      {"property", [](CVariable* pcl) { pcl->SetPropriete(3); }},
      {"element index", [](CVariable* pcl) { pcl->SetIndiceElement(2); }},
      {"attributes",
       [](CVariable* pcl) {
         static const CListeAttributCommun s_clAutre;
         pcl->SetAttributs(&s_clAutre);
       }},
  };
  for (const Cas& cas : tabCas) {
    for (int nVariable = 0; nVariable < 2; ++nVariable) {
      SCOPED_TRACE(::testing::Message() << cas.pszNom << " " << nVariable);
      for (int nTour = 0; nTour < 2; ++nTour) {
        CCodeExec* pclFrame = nullptr;
        ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, pclVM->pclGetErreur()), 0);
        Declare(pclVM, pclFrame, {{8, 5}});
        auto* pcl = dynamic_cast<CVariable*>(pclFrame->pclGetVariable(nVariable));
        ASSERT_NE(pcl, nullptr);
        EXPECT_EQ(std::wstring(pcl->pszGetNomVariable()), nVariable == 0 ? L"a" : L"x");
        EXPECT_FALSE(pcl->vbPropriete());
        EXPECT_EQ(pcl->nGetIndiceElement(), -1);
        EXPECT_EQ(pcl->pclGetAttributs(), pclFrame->m_pclTraitement->clGetLocale(nVariable).m_pclAttributs.get());
        if (nTour == 0) cas.Change(pcl);
        Termine(pclVM, pclFrame);
      }
    }
  }
}

// What a run gives a frame that a kept frame cannot hold (a reference in
// its table of variables, a variable added to it, a name table, a block
// declared at run time) makes its end give back everything, as the end of
// a frame never kept would: the other object's reference comes back, and
// the next call gets a frame that holds nothing but its own variables. Each
// case after a call that left the frame kept; each end as a run's (the
// variables, then the run's reference).
TEST_F(CodeAssembleurFrame, WhatAKeptFrameCannotHoldIsGivenBackAtItsEnd) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(kPROGRAMME_A_X);
  ASSERT_TRUE(cl.bCharge());
  struct Cas {
    const char* pszNom;
    void (*Donne)(CCodeExec*, CVariable*);
  };
  const Cas tabCas[] = {
      {"a reference in the table", [](CCodeExec* pcl, CVariable* pclAutre) { pcl->SetVariable(1, pclAutre, true); }},
      {"an added variable", [](CCodeExec* pcl, CVariable* pclAutre) { pcl->AjouteVariable(pclAutre); }},
      {"a name table", [](CCodeExec* pcl, CVariable*) { pcl->InitHashTable(); }},
      {"a dynamic block",
       [](CCodeExec* pcl, CVariable*) {
         pcl->StartDeclareDynamique(0, 0);
         pcl->EndDeclareDynamique();
       }},
  };
  for (const Cas& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    i32 nAutre = 0;
    CVariable* pclAutre = CVariable::s_pclCreeVarTemp(CTypeCommun::TypeI4, &nAutre, nullptr, nullptr, 0);
    for (int nTour = 0; nTour < 3; ++nTour) {
      CCodeExec* pclFrame = nullptr;
      ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, pclVM->pclGetErreur()), 0);
      Declare(pclVM, pclFrame, {{8, 5}});
      EXPECT_EQ(pclFrame->nGetNbVariable(), 2) << nTour;
      EXPECT_FALSE(pclFrame->bHashTable()) << nTour;
      EXPECT_EQ(pclFrame->nGetNbBlocDynamique(), 0) << nTour;
      EXPECT_EQ(nLitI4(pclFrame, 1), 0) << nTour;
      EcritI4(pclFrame, 1, 77);
      // The first round leaves the frame kept; the second gives it the
      // case's object.
      if (nTour == 1) cas.Donne(pclFrame, pclAutre);
      pclFrame->LibereVariableLocale(pclVM);
      pclFrame->RendRun();
      vm->bDepileNiveau(3);
      EXPECT_EQ(pclAutre->nGetCompteur(), 1) << nTour;
    }
    pclAutre->vRelease();
  }
}

// A frame given a state other than a declaration's (its variables then
// end as that state says) does not keep its objects for the next call.
TEST_F(CodeAssembleurFrame, AFrameInAnotherStateThanADeclarationsIsNotKeptDeclared) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(kPROGRAMME_A_X);
  ASSERT_TRUE(cl.bCharge());
  for (int nEtat : {CGestVar::ETAT_CONSTRUIT, CGestVar::ETAT_TERMINE, CGestVar::ETAT_DECLARATION_DYNAMIQUE}) {
    SCOPED_TRACE(nEtat);
    for (int nTour = 0; nTour < 2; ++nTour) {
      CCodeExec* pclFrame = nullptr;
      ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, pclVM->pclGetErreur()), 0);
      Declare(pclVM, pclFrame, {{8, 5}});
      EXPECT_EQ(nLitI4(pclFrame, 0), 5);
      // The first round leaves the frame kept declared; the second its
      // case's state.
      if (nTour == 1) pclFrame->SetEtat(nEtat);
      pclFrame->LibereVariableLocale(pclVM);
      EXPECT_EQ(pclFrame->bDeclarationGardee(), nTour == 0);
      pclFrame->RendRun();
      vm->bDepileNiveau(3);
    }
  }
}

// A frame whose variables a child frame captured keeps them, written, for
// the child until it gives them back; a call made meanwhile (a recursion)
// runs in another frame with its own new variables; the captured frame is
// then taken back by a next call as a new one.
TEST_F(CodeAssembleurFrame, ACapturedFrameKeepsItsValuesAndComesBackNewOnceGivenBack) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(kPROGRAMME_A_X);
  ASSERT_TRUE(cl.bCharge());
  const i32 nEcrit = 77;
  // A first call and its end, so that its frame comes back with its block.
  CCodeExec* pclPremiere = nullptr;
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclPremiere, nullptr), 0);
  Declare(pclVM, pclPremiere, {{8, 1}});
  Termine(pclVM, pclPremiere);
  // The second call takes it back; a child captures it.
  CCodeExec* pclParent = nullptr;
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclParent, nullptr), 0);
  EXPECT_EQ(pclParent, pclPremiere);
  Declare(pclVM, pclParent, {{8, 2}});
  EcritI4(pclParent, 1, nEcrit);
  CCodeExec* pclEnfant = nullptr;
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclEnfant, nullptr), 0);
  pclEnfant->SetParent(pclParent);
  Termine(pclVM, pclParent);
  ASSERT_EQ(pclParent->nGetNbVariable(), 2);
  EXPECT_EQ(nLitI4(pclParent, 0), 2);
  EXPECT_EQ(nLitI4(pclParent, 1), nEcrit);
  // Meanwhile a call of the same treatment: another frame, new variables.
  CCodeExec* pclAutre = nullptr;
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclAutre, nullptr), 0);
  EXPECT_NE(pclAutre, pclParent);
  Declare(pclVM, pclAutre, {{8, 3}});
  EXPECT_EQ(nLitI4(pclAutre, 0), 3);
  EXPECT_EQ(nLitI4(pclAutre, 1), 0);
  EXPECT_EQ(nLitI4(pclParent, 1), nEcrit);
  Termine(pclVM, pclAutre);
  EXPECT_EQ(nLitI4(pclParent, 1), nEcrit);
  // The child goes: the parent's variables end, the frame is kept; the
  // next calls take the kept frames back as new.
  pclEnfant->Release();
  for (int nTour = 0; nTour < 2; ++nTour) {
    CCodeExec* pcl = nullptr;
    ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pcl, nullptr), 0);
    Declare(pclVM, pcl, {{8, 4}});
    EXPECT_EQ(nLitI4(pcl, 0), 4);
    EXPECT_EQ(nLitI4(pcl, 1), 0);
    EcritI4(pcl, 1, nEcrit);
    Termine(pclVM, pcl);
  }
}

// A frame kept declared serves at once only the calls its plan declares
// whole: after a call that left it kept, a call that leaves its parameter
// out, passes none, or passes a number the short copy declines takes the
// general road (its error, its conversion); the frame comes back new after
// each. Two rounds: the second from the frames the first gave back.
TEST_F(CodeAssembleurFrame, AKeptFrameServesAtOnceOnlyTheCallsItsPlanDeclaresWhole) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(kPROGRAMME_A_X);
  ASSERT_TRUE(cl.bCharge());
  struct Cas {
    const char* pszNom;
    std::vector<std::pair<u16, i64>> tabParam;
    unsigned int nErreur;  // 0: declared
    i32 nA;
  };
  const Cas tabCas[] = {
      {"passed", {{8, 5}}, 0, 5},
      {"left out", {{0, 0}}, ERR_VM_PARAMETRE_ABSENT, 0},
      {"passed again", {{9, -6}}, 0, -6},
      {"none", {}, 1, 0},
      {"too large for the short copy", {{9, (i64{1} << 40) + 9}}, 0, 9},
      {"after the general road", {{8, 7}}, 0, 7},
  };
  for (int nTour = 0; nTour < 2; ++nTour) {
    for (const Cas& cas : tabCas) {
      SCOPED_TRACE(::testing::Message() << nTour << " " << cas.pszNom);
      CCodeExec* pclFrame = nullptr;
      ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, pclVM->pclGetErreur()), 0);
      const bool b = bEmpileEtDeclare(pclVM, pclFrame, cas.tabParam);
      EXPECT_EQ(b, cas.nErreur == 0) << pclVM->pclGetErreur()->nGetUserErrorCode();
      if (b) {
        ASSERT_EQ(pclFrame->nGetNbVariable(), 2);
        auto* pclA = static_cast<CVariable*>(pclFrame->piGetParametre(0));
        ASSERT_NE(pclA, nullptr);
        i32 nA = 0;
        i32 nX = -1;
        std::memcpy(&nA, pclA->pbyGetMemoire(), sizeof nA);
        std::memcpy(&nX, static_cast<CVariable*>(pclFrame->pclGetVariable(1))->pbyGetMemoire(), sizeof nX);
        EXPECT_EQ(nA, cas.nA);
        EXPECT_EQ(nX, 0);
        EXPECT_TRUE(pclFrame->bVariableLocaleParametre(0));
        const i32 nEcrit = 77;
        EcritI4(pclFrame, 1, nEcrit);
      } else {
        EXPECT_NE(pclVM->pclGetErreur()->nGetUserErrorCode(), 0u);
        if (cas.nErreur > 1) EXPECT_EQ(pclVM->pclGetErreur()->nGetUserErrorCode(), cas.nErreur);
        EXPECT_EQ(pclFrame->nGetNbParametreRecu() > 0 ? pclFrame->piGetParametre(0) : nullptr, nullptr);
      }
      pclVM->pclGetErreur()->RAZ();
      Termine(pclVM, pclFrame, static_cast<int>(cas.tabParam.size()));
    }
  }
}

// A recursion: the frame kept from the last call serves the outer call;
// the inner one, while the outer is in use, gets another frame with its own
// variables; both come back, and the next two nested calls take them back
// as new, each with its own values.
TEST_F(CodeAssembleurFrame, ARecursionTakesAnotherFrameWhileTheKeptOneIsInUse) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(kPROGRAMME_A_X);
  ASSERT_TRUE(cl.bCharge());
  for (int nTour = 0; nTour < 3; ++nTour) {
    SCOPED_TRACE(nTour);
    CCodeExec* pclExterne = nullptr;
    ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclExterne, nullptr), 0);
    Declare(pclVM, pclExterne, {{8, 10 + nTour}});
    EXPECT_EQ(nLitI4(pclExterne, 1), 0);
    EcritI4(pclExterne, 1, 100 + nTour);
    CCodeExec* pclInterne = nullptr;
    ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclInterne, nullptr), 0);
    ASSERT_NE(pclInterne, pclExterne);
    Declare(pclVM, pclInterne, {{9, 20 + nTour}});
    EXPECT_NE(pclInterne->pclGetVariable(0), pclExterne->pclGetVariable(0));
    EXPECT_EQ(nLitI4(pclInterne, 0), 20 + nTour);
    EXPECT_EQ(nLitI4(pclInterne, 1), 0);
    EcritI4(pclInterne, 1, 200 + nTour);
    EXPECT_EQ(nLitI4(pclExterne, 0), 10 + nTour);
    EXPECT_EQ(nLitI4(pclExterne, 1), 100 + nTour);
    Termine(pclVM, pclInterne);
    EXPECT_EQ(nLitI4(pclExterne, 0), 10 + nTour);
    EXPECT_EQ(nLitI4(pclExterne, 1), 100 + nTour);
    Termine(pclVM, pclExterne);
  }
}

// Two threads calling one treatment at once take, declare and give back its
// kept frames, each finding its own parameter and a new local at every call.
TEST_F(CodeAssembleurFrame, TwoThreadsCallingOneTreatmentEachFindTheirOwnVariables) {
  test::CVMTenue vm1(m_env.pclCreeProjet());
  test::CVMTenue vm2(m_env.pclCreeProjet());
  CChargement cl(kPROGRAMME_A_X);
  ASSERT_TRUE(cl.bCharge());
  CCodeInfo* pclInfo = cl.pclInfo(1, 1);
  CCodeExec* pclPremiere = nullptr;  // (the plan made before the threads)
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(pclInfo, pclPremiere, nullptr), 0);
  Declare(&*vm1.operator->(), pclPremiere, {{8, 1}});
  Termine(&*vm1.operator->(), pclPremiere);
  constexpr int kNB_APPEL = 2000;
  std::atomic<int> tabErreur[2] = {};
  auto appels = [&](CVM* pclVM, int nFil) {
    for (int k = 0; k < kNB_APPEL; ++k) {
      CCodeExec* pclFrame = nullptr;
      if (cl.m_cl.eGetExecTraitement(pclInfo, pclFrame, nullptr) != 0 || pclFrame == nullptr) {
        ++tabErreur[nFil];
        continue;
      }
      const i32 nValeur = nFil * 1000000 + k;
      std::vector<std::pair<u16, i32>> tabParam{{8, nValeur}};
      if (!bEmpileEtDeclare(pclVM, pclFrame, tabParam)) {
        ++tabErreur[nFil];
      } else {
        i32 nA = -1;
        i32 nX = -1;
        std::memcpy(&nA, static_cast<CVariable*>(pclFrame->piGetParametre(0))->pbyGetMemoire(), sizeof nA);
        std::memcpy(&nX, static_cast<CVariable*>(pclFrame->pclGetVariable(1))->pbyGetMemoire(), sizeof nX);
        if (nA != nValeur || nX != 0) ++tabErreur[nFil];
        EcritI4(pclFrame, 1, nValeur);
        std::this_thread::yield();
        std::memcpy(&nA, static_cast<CVariable*>(pclFrame->piGetParametre(0))->pbyGetMemoire(), sizeof nA);
        if (nA != nValeur) ++tabErreur[nFil];
      }
      Termine(pclVM, pclFrame);
    }
  };
  {
    const test::CPlusieursThreads clMT;
    std::thread clFil1(appels, &*vm1.operator->(), 0);
    std::thread clFil2(appels, &*vm2.operator->(), 1);
    clFil1.join();
    clFil2.join();
  }
  EXPECT_EQ(tabErreur[0].load(), 0);
  EXPECT_EQ(tabErreur[1].load(), 0);
}

// A holder that designates nothing holds nothing (the give-back of a frame
// whose holder designates nothing leaves it alone): every setter, even given
// nothing, designates what it holds, and the emptying clears every field.
TEST_F(CodeAssembleurFrame, AnInstanceHolderThatDesignatesNothingHoldsNothing) {
  static u8 tabMemoire[8];
  const std::pair<const char*, void (*)(CManipuleInstance&)> tabCas[] = {
      {"class instance", [](CManipuleInstance& cl) { cl.SetInstanceClasse(nullptr, CManipuleInstance::kREFERENCE_FORTE); }},
      {"static structure", [](CManipuleInstance& cl) { cl.SetInstanceStructureStatique(tabMemoire, nullptr); }},
      {"composed variable", [](CManipuleInstance& cl) { cl.SetInstanceVariableComposee(tabMemoire, nullptr); }},
      {"dynamic structure", [](CManipuleInstance& cl) { cl.SetObjetStructureDynamique(nullptr); }},
      {"native object", [](CManipuleInstance& cl) { cl.SetObjetDINO(nullptr); }},
  };
  auto vide = [](const CManipuleInstance& cl) {
    return cl.pclGetInstance() == nullptr && cl.pclGetManipulateur() == nullptr && cl.pclGetStructure() == nullptr &&
           cl.pclGetObjetDINO() == nullptr && cl.pGetMemoire() == nullptr && cl.pclGetClasse() == nullptr;
  };
  for (const auto& [pszNom, pfSet] : tabCas) {
    SCOPED_TRACE(pszNom);
    CManipuleInstance cl;
    pfSet(cl);
    EXPECT_TRUE(cl.bDesigne() || vide(cl));
    CManipuleInstance clCopie;
    clCopie = cl;
    EXPECT_TRUE(clCopie.bDesigne() || vide(clCopie));
    cl.bLibereReferenceInstance(nullptr);
    EXPECT_FALSE(cl.bDesigne());
    EXPECT_TRUE(vide(cl));
  }
}

// A frame given back at the end of its run comes back as new whatever the
// run wrote into it of what a call seldom uses: each writer leaves the give-
// back its own road (the one that looks at everything), and the next call
// of the treatment takes the same frame back empty. Two rounds per writer.
TEST_F(CodeAssembleurFrame, AFrameGivenBackAfterARareFeatureComesBackAsNew) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(kPROGRAMME_A_X);
  ASSERT_TRUE(cl.bCharge());
  static wchar_t szNom[] = L"nom";
  struct Cas {
    const char* pszNom;
    void (*pfEcrit)(CCodeExec*);
    bool (*pfNeuve)(CCodeExec*);
  };
  const Cas tabCas[] = {
      {"exception choice", [](CCodeExec* p) { p->SetActionException(new CActionErreur()); },
       [](CCodeExec* p) { return p->pclGetActionException() == nullptr; }},
      {"error choice", [](CCodeExec* p) { p->SetActionErreur(new CActionErreur()); },
       [](CCodeExec* p) { return p->pclGetActionErreur() == nullptr; }},
      {"loop", [](CCodeExec* p) { p->EmpileBoucle(CContexteBoucle{}); },
       [](CCodeExec* p) { return p->pclGetBoucleSauvee(0) == nullptr && p->m_nNbBoucle == 0; }},
      {"local exception block", [](CCodeExec* p) { p->DebutTraitementExceptionLocal(0, 3, false); },
       [](CCodeExec* p) {
         return p->nGetNbExceptionLocaleSauvee() == 0 && p->pbyGetTraitementExceptionLocal() == nullptr &&
                p->stGetExceptionLocale().nProfondeur == 0;
       }},
      {"deferred treatment", [](CCodeExec* p) { p->pclGetListeTraitementDiffereAjout()->Ajoute(new CZList); },
       [](CCodeExec* p) { return p->m_listeTraitementDiffere.bVide(); }},
      {"static structure designated",
       [](CCodeExec* p) { p->m_clInstance.SetInstanceStructureStatique(&szNom, nullptr); },
       [](CCodeExec* p) { return !p->m_clInstance.bDesigne() && p->m_clInstance.pGetMemoire() == nullptr; }},
      {"exception handler", [](CCodeExec* p) { p->ArmeTraitementException(p->m_pbyCode, true); },
       [](CCodeExec* p) { return p->pbyGetTraitementException() == nullptr; }},
      {"global exception handler", [](CCodeExec* p) { p->ArmeTraitementExceptionGlobal(p->m_pbyCode, true); },
       [](CCodeExec* p) { return p->pbyGetTraitementExceptionGlobal() == nullptr; }},
      {"end action", [](CCodeExec* p) { p->SetActionFin(3); }, [](CCodeExec* p) { return p->nGetActionFin() == 0; }},
      {"indirection",
       [](CCodeExec* p) { p->AjouteDerniereIndirection(::wcsdup(szNom), 1, p->pclGetVariable(1)); },
       [](CCodeExec* p) {
         CGeneriqueObjet* pcl = p->piChercheDerniereIndirection(szNom, 1);
         if (pcl != nullptr) pcl->vRelease();
         return pcl == nullptr;
       }},
  };
  for (const Cas& cas : tabCas) {
    for (int nTour = 0; nTour < 2; ++nTour) {
      SCOPED_TRACE(::testing::Message() << cas.pszNom << " " << nTour);
      CCodeExec* pclFrame = nullptr;
      ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, nullptr), 0);
      Declare(pclVM, pclFrame, {{8, 4}});
      cas.pfEcrit(pclFrame);
      // The run's end: its variables, then the run's reference.
      pclFrame->LibereVariableLocale(pclVM);
      pclFrame->RendRun();
      pclVM->bDepileNiveau(3);
      CCodeExec* pclReprise = nullptr;
      ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclReprise, nullptr), 0);
      EXPECT_EQ(pclReprise, pclFrame);
      EXPECT_TRUE(cas.pfNeuve(pclReprise));
      Declare(pclVM, pclReprise, {{8, 5}});
      EXPECT_TRUE(cas.pfNeuve(pclReprise));
      Termine(pclVM, pclReprise);
    }
  }
}

// A frame given back at the end of a plain run keeps what that run left as
// a new frame has it, and its next call finds the parameters that call
// passed: their count and the slot above them, wherever the stack stands.
TEST_F(CodeAssembleurFrame, AFrameGivenBackAfterAPlainRunFindsItsNextCallsParameters) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(kPROGRAMME_A_X);
  ASSERT_TRUE(cl.bCharge());
  CCodeExec* pclPrecedente = nullptr;
  for (int nDessous = 0; nDessous < 3; ++nDessous) {
    SCOPED_TRACE(nDessous);
    for (int k = 0; k < nDessous; ++k) pclVM->pclEmpileNiveau();
    CCodeExec* pclFrame = nullptr;
    ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, nullptr), 0);
    if (pclPrecedente != nullptr) EXPECT_EQ(pclFrame, pclPrecedente);
    EXPECT_EQ(pclFrame->m_pclContexteQBSauve, nullptr);
    EXPECT_EQ(pclFrame->m_nNbBoucle, 0);
    EXPECT_FALSE(pclFrame->m_bInstanceEmpruntee);
    EXPECT_EQ(pclFrame->pbyGetTraitementExceptionLocal(), nullptr);
    EXPECT_EQ(pclFrame->stGetExceptionLocale().nProfondeur, 0u);
    Declare(pclVM, pclFrame, {{8, 10 + nDessous}});
    EXPECT_EQ(pclFrame->nGetNbParametrePasse(), 1);
    EXPECT_EQ(pclFrame->pclGetBaseParametre(), pclVM->pclGetSommetPile() - 1);
    EXPECT_EQ(nLitI4(pclFrame, 0), 10 + nDessous);
    pclFrame->LibereVariableLocale(pclVM);
    pclFrame->RendRun();
    pclVM->bDepileNiveau(3 + nDessous);
    pclPrecedente = pclFrame;
  }
}

// A frame left holding its treatment's last reference (the code unloaded
// while it ran) ends with it: the treatment goes at the frame's give-back,
// and the frame, on its kept frames, with it. The second round from the
// frame the first kept declared.
TEST_F(CodeAssembleurFrame, AFrameHoldingItsTreatmentsLastReferenceGoesWithIt) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  auto pclChargement = std::make_unique<CChargement>(kPROGRAMME_A_X);
  ASSERT_TRUE(pclChargement->bCharge());
  for (int nTour = 0; nTour < 2; ++nTour) {
    SCOPED_TRACE(nTour);
    CCodeExec* pclFrame = nullptr;
    ASSERT_EQ(pclChargement->m_cl.eGetExecTraitement(pclChargement->pclInfo(1, 1), pclFrame, nullptr), 0);
    EXPECT_EQ(pclFrame->bDeclarationGardee(), nTour > 0);
    Declare(pclVM, pclFrame, {{8, 6}});
    if (nTour == 1) {
      const CCodeTraitement* pclTraitement = pclFrame->m_pclTraitement;
      pclChargement.reset();
      EXPECT_EQ(pclTraitement->nGetRef(), 1);
    }
    pclFrame->LibereVariableLocale(pclVM);
    pclFrame->RendRun();
    vm->bDepileNiveau(3);
  }
}

// A frame whose variables another frame sees (its parent) gets back, at
// the end of the other's run, the variable count and the reference the
// other took: the parent still held by its own run keeps its variables;
// one its run ended already ends with them, and the next call of its
// treatment takes a frame that holds nothing of them.
TEST_F(CodeAssembleurFrame, AFrameGivenBackAtTheEndOfItsRunGivesItsParentBack) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(kPROGRAMME_A_X);
  ASSERT_TRUE(cl.bCharge());
  for (const bool bParentTenu : {true, false}) {
    SCOPED_TRACE(bParentTenu ? "parent held by its run" : "parent's run ended");
    CCodeExec* pclParent = nullptr;
    ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclParent, nullptr), 0);
    Declare(pclVM, pclParent, {{8, 4}});
    CCodeExec* pclFrame = nullptr;
    ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, nullptr), 0);
    ASSERT_NE(pclFrame, pclParent);
    Declare(pclVM, pclFrame, {{8, 5}});
    pclFrame->SetParent(pclParent);
    EXPECT_EQ(pclParent->nGetRef(), 2);
    EXPECT_EQ(pclParent->nGetNbVariableCapture(), 2);
    if (!bParentTenu) {
      pclParent->LibereVariableLocale(pclVM);
      pclParent->Release();
    }
    pclFrame->LibereVariableLocale(pclVM);
    pclFrame->RendRun();
    pclVM->bDepileNiveau(3);
    if (bParentTenu) {
      EXPECT_EQ(pclParent->nGetRef(), 1);
      EXPECT_EQ(pclParent->nGetNbVariableCapture(), 1);
      EXPECT_EQ(pclParent->nGetNbVariable(), 2);
      pclParent->LibereVariableLocale(pclVM);
      pclParent->RendRun();
    }
    pclVM->bDepileNiveau(3);
    CCodeExec* pclReprise = nullptr;
    ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclReprise, nullptr), 0);
    EXPECT_EQ(pclReprise->pclGetParent(), nullptr);
    EXPECT_EQ(pclReprise->nGetNbVariable(), 0);
    Declare(pclVM, pclReprise, {{8, 6}});
    EXPECT_EQ(pclReprise->nGetNbVariable(), 2);
    Termine(pclVM, pclReprise);
  }
}

// Every value of a frame sits on an 8-byte boundary of its zone, whatever
// the sizes of the values before it: a buffer, a text or an object after a
// 2- or 4-byte integer holds a pointer.
TEST_F(CodeAssembleurFrame, EveryValueOfAFrameSitsOnAnEightByteBoundary) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(
      ".traitement P objet=1 code=1 min=3 max=3\n"
      ".parametre a I4\n"
      ".parametre x PARAM\n"
      ".parametre y PARAM\n"
      ".locale b BIN\n"
      ".locale c I2\n"
      ".locale d PSTRW\n"
      ".locale e UI1\n"
      ".locale f DSTRW\n"
      "  Return\n");
  ASSERT_TRUE(cl.bCharge());
  CCodeExec* pclFrame = nullptr;
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, pclVM->pclGetErreur()), 0);
  Declare(pclVM, pclFrame, {{8, 12}, {3, 5}, {2, 6}});
  ASSERT_EQ(pclFrame->nGetNbVariable(), 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    auto* pcl = dynamic_cast<CVariable*>(pclFrame->pclGetVariable(i));
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pcl->pbyGetMemoire()) % 8, 0u);
  }
  pclFrame->LibereVariableLocale(pclVM);
  pclFrame->Release();
  vm->bDepileNiveau(5);
}

TEST_F(CodeAssembleurFrame, ALeftOutParameterHoldsItsDefaultAndTheDirectCacheIsSizedByTheTreatment) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(
      ".traitement P objet=1 code=1 min=1 max=2 cache=3\n"
      ".parametre a I4\n"
      ".parametre b I4\n"
      "  Return\n");
  ASSERT_TRUE(cl.bCharge());
  CCodeExec* pclFrame = nullptr;
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, pclVM->pclGetErreur()), 0);
  // a given; b given as its default value (the type's 0x100 bit).
  Declare(pclVM, pclFrame, {{8, 5}, {0x108, 0}});
  EXPECT_FALSE(pclFrame->bValeurDefaut(0));
  EXPECT_TRUE(pclFrame->bValeurDefaut(1));
  EXPECT_FALSE(pclFrame->bValeurDefaut(2));
  EXPECT_FALSE(pclFrame->bValeurDefaut(-1));

  // One empty entry per direct-cache entry; an object put there is given
  // back when the frame goes (a leak or a double release shows under the
  // sanitizers).
  ASSERT_TRUE(pclFrame->bInitCacheDirect());
  ASSERT_EQ(pclFrame->nGetNbCacheDirect(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pclFrame->pclGetCacheDirect(i), nullptr);
  unsigned char aby[8] = {};
  auto* pclObjet = new CVariable(0x80, CTypeCommun::TypeI4, aby, nullptr, nullptr);
  EXPECT_TRUE(pclFrame->bSetCacheDirect(1, pclObjet));
  EXPECT_FALSE(pclFrame->bSetCacheDirect(3, nullptr));
  EXPECT_EQ(pclFrame->pclGetCacheDirect(1), pclObjet);
  pclFrame->LibereVariableLocale(pclVM);
  pclFrame->Release();
  vm->bDepileNiveau(4);
}

TEST_F(CodeAssembleurFrame, CapturedVariablesOutliveTheRunUntilTheLastCaptureIsGivenBack) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  CVM* pclVM = &*vm.operator->();
  CChargement cl(".traitement P objet=1 code=1\n.locale n I4\n  Return\n");
  ASSERT_TRUE(cl.bCharge());
  CCodeExec* pclParent = nullptr;
  CCodeExec* pclEnfant = nullptr;
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclParent, nullptr), 0);
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclEnfant, nullptr), 0);
  pclParent->m_pclVM = pclVM;
  vm->pclEmpileNiveau();
  CSLevel* pclCompte = vm->pclEmpileNiveau();
  pclCompte->SetTypeSimple(8, false);
  pclCompte->Ecrit<i32>(0);
  ASSERT_TRUE(pclParent->bDeclarationVariable(0, 0, 0, nullptr));
  ASSERT_EQ(pclParent->nGetNbVariable(), 1);
  pclEnfant->SetParent(pclParent);
  EXPECT_EQ(pclParent->nGetRef(), 2);
  EXPECT_EQ(pclParent->nGetNbVariableCapture(), 2);
  // The end of the parent's run: its variables stay for the child.
  pclParent->LibereVariableLocale(pclVM);
  pclParent->Release();
  EXPECT_EQ(pclParent->nGetNbVariable(), 1);
  EXPECT_EQ(pclParent->nGetRef(), 1);
  // The child goes: the capture is given back, and the parent with it.
  pclEnfant->Release();
  vm->bDepileNiveau(2);
}

TEST_F(CodeAssembleurFrame, EveryLiveFrameIsListedAndItsSearchCacheIsPurgedWhenCodeIsUnloaded) {
  CChargement cl(".traitement P objet=1 code=1\n  Return\n");
  ASSERT_TRUE(cl.bCharge());
  CCodeExec* tab[3] = {};
  for (CCodeExec*& pcl : tab) ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pcl, nullptr), 0);
  auto bListe = [](const CCodeExec* pcl) {
    std::lock_guard<CVerrouLegerReentrant> clVerrou(CCodeExec::ms_stSectionCritique);
    for (CCodeExec* p = CCodeExec::ms_pclPremier; p != nullptr; p = p->pclGetSuivant()) {
      if (p == pcl) return true;
    }
    return false;
  };
  for (CCodeExec* pcl : tab) {
    EXPECT_TRUE(bListe(pcl));
    CChercheTraitementInterne clRecherche(nullptr, L"ELT.Proc");
    clRecherche.m_pclResultat = cl.pclInfo(1, 1);
    pcl->AjouteTraitementCache(clRecherche);
    EXPECT_TRUE(pcl->bCacheInitialise());
  }
  // The middle one goes: the list closes over it.
  CCodeExec* pclMilieu = tab[1];
  pclMilieu->Release();
  EXPECT_TRUE(bListe(tab[0]));
  EXPECT_TRUE(bListe(tab[2]));
  CCodeExec::s_VideCacheTraitement();
  for (CCodeExec* pcl : {tab[0], tab[2]}) {
    EXPECT_FALSE(pcl->bCacheInitialise());
    CChercheTraitementInterne clRecherche(nullptr, L"ELT.Proc");
    EXPECT_FALSE(pcl->bChercheTraitementCache(clRecherche));
    pcl->Release();
  }
}

// The purge of every frame's and every machine's searches runs on the
// thread that unloads code, while the owners of those caches go on with
// their searches on theirs: an owner never meets its table freed under it,
// and once the purge is done no search made before it is answered.
TEST_F(CodeAssembleurFrame, APurgeFromAnotherThreadLeavesEveryOwnersSearchesWhole) {
  CChargement cl(".traitement P objet=1 code=1\n  Return\n");
  ASSERT_TRUE(cl.bCharge());
  test::CVMTenue vm(m_env.pclCreeProjet());
  CCodeExec* pclFrame = nullptr;
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclFrame, nullptr), 0);
  CCodeInfo* pclInfo = cl.pclInfo(1, 1);
  CCacheTraitement* tabCache[2] = {pclFrame, &vm->clGetCacheTraitement()};
  std::atomic<bool> bFin{false};
  std::thread clPurge([&] {
    while (!bFin.load(std::memory_order_relaxed)) {
      CCodeExec::s_VideCacheTraitement();
      CVM::s_VideCacheTraitement();
    }
  });
  int nFaux = 0;
  for (int i = 0; i < 20000; ++i) {
    for (CCacheTraitement* pcl : tabCache) {
      const std::wstring sNom = L"ELT.P" + std::to_wstring(i % 12);
      CChercheTraitementInterne clAjout(nullptr, sNom.c_str());
      clAjout.m_pclResultat = pclInfo;
      pcl->AjouteTraitementCache(clAjout);
      CChercheTraitementInterne clRecherche(nullptr, L"ELT.P0");
      if (pcl->bChercheTraitementCache(clRecherche) && clRecherche.m_pclResultat != pclInfo) ++nFaux;
    }
  }
  bFin = true;
  clPurge.join();
  EXPECT_EQ(nFaux, 0);
  CCodeExec::s_VideCacheTraitement();
  CVM::s_VideCacheTraitement();
  for (CCacheTraitement* pcl : tabCache) {
    EXPECT_FALSE(pcl->bCacheInitialise());
    CChercheTraitementInterne clRecherche(nullptr, L"ELT.P0");
    EXPECT_FALSE(pcl->bChercheTraitementCache(clRecherche));
  }
  pclFrame->Release();
}

TEST_F(CodeAssembleurFrame, AnEndedFrameIsKeptByItsTreatmentAndServesItsNextCallAsANewOne) {
  CChargement cl(".traitement P objet=1 code=1\n.locale x I4\n  Return\n");
  ASSERT_TRUE(cl.bCharge());
  // (One thread's road: the treatment's own list. While several run, each
  // keeps its frames: see below.)
  test::CUnSeulThread clUnThread;
  CCodeTraitement* pclTraitement = cl.pclTraitement(1, 1);
  ASSERT_NE(pclTraitement, nullptr);
  pclTraitement->m_nMaxFramesLibres = 8;
  const i32 nRef = pclTraitement->nGetRef();
  CCodeExec* tab[10] = {};
  for (CCodeExec*& pcl : tab) ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pcl, nullptr), 0);
  EXPECT_EQ(pclTraitement->nGetRef(), nRef + 10);
  // Used as a call uses it: a capture, an error choice, a loop, a state.
  tab[0]->Capture();
  tab[0]->SetActionFin(3);
  tab[0]->m_nNbRepetition = 5;
  tab[0]->m_bProcedureErreur = 1;
  tab[0]->m_pbyCode += 1;
  tab[0]->LibereVariableLocale(nullptr);
  tab[0]->Release();
  // Ten end: the treatment, its cap set to eight, keeps the first eight, without references on it.
  for (CCodeExec* pcl : tab) pcl->Release();
  EXPECT_EQ(pclTraitement->m_nNbFramesLibres.load(), 8u);
  EXPECT_EQ(pclTraitement->nGetRef(), nRef);
  // The next call gets the last one kept, as new.
  CCodeExec* pcl = nullptr;
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pcl, nullptr), 0);
  EXPECT_EQ(pcl, tab[7]);
  EXPECT_EQ(pclTraitement->m_nNbFramesLibres.load(), 7u);
  EXPECT_EQ(pclTraitement->nGetRef(), nRef + 1);
  for (int i = 0; i < 8; ++i) {
    CCodeExec* pclSuivant = nullptr;
    ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclSuivant, nullptr), 0);
    EXPECT_EQ(pclSuivant->nGetRef(), 1);
    EXPECT_EQ(pclSuivant->nGetNbVariableCapture(), 1);
    EXPECT_EQ(pclSuivant->nGetNbVariableLocale(), 0);
    EXPECT_EQ(pclSuivant->nGetEtat(), CGestVar::ETAT_CONSTRUIT);
    EXPECT_EQ(pclSuivant->nGetActionFin(), 0u);
    EXPECT_EQ(pclSuivant->m_nNbRepetition, 0u);
    EXPECT_EQ(pclSuivant->m_bProcedureErreur, 0);
    EXPECT_EQ(pclSuivant->m_pbyCode, pclTraitement->pbyGetCode());
    EXPECT_EQ(pclSuivant->pclGetParent(), nullptr);
    EXPECT_EQ(pclTraitement->m_pclDerniereFrame.load(), pclSuivant);
    pclSuivant->Release();  // kept again: the next one is the same
  }
  pcl->Release();
  // A treatment that keeps none deletes them.
  pclTraitement->m_nMaxFramesLibres = 0;
  CCodeExec* pclSans = nullptr;
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclSans, nullptr), 0);
  const u32 nNb = pclTraitement->m_nNbFramesLibres.load();
  pclSans->Release();
  EXPECT_EQ(pclTraitement->m_nNbFramesLibres.load(), nNb);
}

// While several threads run, a run's end (RendRun) gives a frame back to
// its treatment as the frame's general end does: a frame that holds
// nothing kept as new up to the treatment's cap and deleted past it (kept
// by the thread: see the next test), the
// treatment's references given back either way, a captured parent's counts
// given back; threads taking and giving back frames of one treatment at
// once lose none and keep no more than the cap.
TEST_F(CodeAssembleurFrame, WhileSeveralThreadsRunARunsEndGivesItsFrameBackAsTheGeneralEndDoes) {
  CChargement cl(".traitement P objet=1 code=1\n.locale x I4\n  Return\n");
  ASSERT_TRUE(cl.bCharge());
  CCodeTraitement* pclTraitement = cl.pclTraitement(1, 1);
  ASSERT_NE(pclTraitement, nullptr);
  test::CPlusieursThreads clMT;
  const i32 nRef = pclTraitement->nGetRef();
  const auto pclPrend = [&] {
    CCodeExec* pcl = nullptr;
    EXPECT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pcl, nullptr), 0);
    return pcl;
  };
  // The frames kept: the treatment's list and the thread's own.
  const auto nGardees = [&] {
    return pclTraitement->m_nNbFramesLibres.load() +
           static_cast<u32>(CFramesGardeesThread::s_nNbFramesThread(pclTraitement));
  };
  // A run's end: its variable count given back, then its reference.
  const auto Rend = [](CCodeExec* pcl) {
    pcl->LibereVariableLocale(nullptr);
    pcl->RendRun();
  };
  // Kept up to the cap, the third deleted; the last kept serves next, as new.
  CCodeExec::s_DetruitFramesLibres(pclTraitement);
  pclTraitement->m_nMaxFramesLibres = 2;
  CCodeExec* tab[3] = {pclPrend(), pclPrend(), pclPrend()};
  ASSERT_TRUE(tab[0] != nullptr && tab[1] != nullptr && tab[2] != nullptr);
  EXPECT_EQ(pclTraitement->nGetRef(), nRef + 3);
  tab[1]->m_nNbRepetition = 5;
  tab[1]->m_pbyCode += 1;
  for (CCodeExec* pcl : tab) Rend(pcl);
  EXPECT_EQ(nGardees(), 2u);
  EXPECT_EQ(pclTraitement->nGetRef(), nRef);
  CCodeExec* pclSuivant = pclPrend();
  ASSERT_EQ(pclSuivant, tab[1]);
  EXPECT_EQ(pclSuivant->nGetRef(), 1);
  EXPECT_EQ(pclSuivant->nGetNbVariableCapture(), 1);
  EXPECT_EQ(pclSuivant->nGetEtat(), CGestVar::ETAT_CONSTRUIT);
  EXPECT_EQ(pclSuivant->m_nNbRepetition, 0u);
  EXPECT_EQ(pclSuivant->m_pbyCode, pclTraitement->pbyGetCode());
  EXPECT_EQ(pclSuivant->pclGetParent(), nullptr);
  EXPECT_EQ(pclTraitement->m_pclDerniereFrame.load(), pclSuivant);
  // A frame with a captured parent: the parent's reference and variable
  // count given back with it.
  CCodeExec* pclParent = pclPrend();
  ASSERT_NE(pclParent, nullptr);
  pclSuivant->SetParent(pclParent);
  EXPECT_EQ(pclParent->nGetRef(), 2);
  EXPECT_EQ(pclParent->nGetNbVariableCapture(), 2);
  Rend(pclSuivant);
  EXPECT_EQ(pclSuivant->pclGetParent(), nullptr);
  EXPECT_EQ(pclParent->nGetRef(), 1);
  EXPECT_EQ(pclParent->nGetNbVariableCapture(), 1);
  Rend(pclParent);
  EXPECT_EQ(pclTraitement->nGetRef(), nRef);
  EXPECT_LE(nGardees(), 2u);
  // Four threads at once, each taking and giving back frames in turn.
  pclTraitement->m_nMaxFramesLibres = 3;
  std::atomic<int> nEchecs{0};
  std::vector<std::thread> tabThread;
  for (int t = 0; t < 4; ++t) {
    tabThread.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        CCodeExec* pclA = nullptr;
        CCodeExec* pclB = nullptr;
        if (cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclA, nullptr) != 0 ||
            cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclB, nullptr) != 0 || pclA == pclB) {
          nEchecs.fetch_add(1);
          return;
        }
        Rend(pclA);
        Rend(pclB);
      }
    });
  }
  for (std::thread& t : tabThread) t.join();
  EXPECT_EQ(nEchecs.load(), 0);
  EXPECT_EQ(pclTraitement->nGetRef(), nRef);
  EXPECT_LE(pclTraitement->m_nNbFramesLibres.load(), 3u);
  // Every frame kept serves a take again, then the list is empty.
  const u32 nNbGardees = nGardees();
  std::vector<CCodeExec*> tabRepris;
  for (u32 i = 0; i < nNbGardees; ++i) {
    tabRepris.push_back(pclPrend());
    EXPECT_EQ(tabRepris.back()->nGetRef(), 1);
  }
  EXPECT_EQ(nGardees(), 0u);
  EXPECT_EQ(pclTraitement->m_pFramesLibres, nullptr);
  for (CCodeExec* pcl : tabRepris) Rend(pcl);
  EXPECT_EQ(pclTraitement->nGetRef(), nRef);
}

// While several threads run, each thread keeps the frames it gives back
// for its own next calls, the treatment's cap of them at most, the oldest
// sent back to its treatment's list when the thread's places are all
// taken; a thread's end sends its frames back to their lists (within their
// caps), and a treatment's end finds its frames in every living thread's
// cache (the address checker sees none left).
TEST_F(CodeAssembleurFrame, EachThreadKeepsItsFramesWhichItsEndOrTheirTreatmentsEndFinds) {
  CChargement cl(".traitement P objet=1 code=1\n.locale x I4\n  Return\n"
                 ".traitement Q objet=1 code=2\n.locale x I4\n  Return\n"
                 ".traitement R objet=1 code=3\n.locale x I4\n  Return\n");
  ASSERT_TRUE(cl.bCharge());
  CCodeTraitement* tabTraitement[3] = {cl.pclTraitement(1, 1), cl.pclTraitement(1, 2), cl.pclTraitement(1, 3)};
  for (CCodeTraitement* pcl : tabTraitement) {
    ASSERT_NE(pcl, nullptr);
    pcl->m_nMaxFramesLibres = 4;
  }
  test::CPlusieursThreads clMT;
  const auto Prend = [&](u32 dwCode) {
    CCodeExec* pcl = nullptr;
    EXPECT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, dwCode), pcl, nullptr), 0);
    return pcl;
  };
  const auto Rend = [](CCodeExec* pcl) {
    pcl->LibereVariableLocale(nullptr);
    pcl->RendRun();
  };
  const auto nListe = [&](int i) { return tabTraitement[i]->m_nNbFramesLibres.load(); };
  // One thread: six frames of P taken at once and given back, four kept
  // by the thread (its cap), two deleted; taken again, the last given back
  // first; then four of Q and one of R: the thread's eight places full, the
  // oldest (a frame of P) goes back to P's list.
  std::thread([&] {
    std::vector<CCodeExec*> tab;
    for (int i = 0; i < 6; ++i) tab.push_back(Prend(1));
    for (CCodeExec* pcl : tab) Rend(pcl);
    EXPECT_EQ(CFramesGardeesThread::s_nNbFramesThread(tabTraitement[0]), 4);
    EXPECT_EQ(nListe(0), 0u);
    EXPECT_EQ(Prend(1), tab[3]);
    Rend(tab[3]);
    std::vector<CCodeExec*> tabQ;
    for (int i = 0; i < 4; ++i) tabQ.push_back(Prend(2));
    for (CCodeExec* pcl : tabQ) Rend(pcl);
    CCodeExec* pclR = Prend(3);
    Rend(pclR);
    EXPECT_EQ(CFramesGardeesThread::s_nNbFramesThread(tabTraitement[0]), 3);
    EXPECT_EQ(CFramesGardeesThread::s_nNbFramesThread(tabTraitement[1]), 4);
    EXPECT_EQ(CFramesGardeesThread::s_nNbFramesThread(tabTraitement[2]), 1);
    EXPECT_EQ(nListe(0), 1u);
    EXPECT_EQ(nListe(1), 0u);
  }).join();
  // Its end: every frame on its treatment's list, no reference left.
  EXPECT_EQ(nListe(0), 4u);
  EXPECT_EQ(nListe(1), 4u);
  EXPECT_EQ(nListe(2), 1u);
  EXPECT_EQ(CFramesGardeesThread::s_nNbFramesThread(tabTraitement[0]), 0);
  // Four threads keep frames of all three, then wait while the block is
  // unloaded: the treatments' ends take every frame out of their caches.
  std::atomic<int> nPrets{0};
  std::atomic<bool> bDecharge{false};
  std::atomic<int> nRestes{0};
  std::vector<std::thread> tabThread;
  for (int t = 0; t < 4; ++t) {
    tabThread.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        CCodeExec* tab[3] = {Prend(1), Prend(2), Prend(3)};
        CCodeExec* pclImbrique = Prend(1);
        Rend(pclImbrique);
        for (CCodeExec* pcl : tab) Rend(pcl);
      }
      int n = 0;
      for (CCodeTraitement* pcl : tabTraitement) n += CFramesGardeesThread::s_nNbFramesThread(pcl);
      if (n != 4) nRestes.fetch_add(100);
      nPrets.fetch_add(1);
      while (!bDecharge.load()) std::this_thread::yield();
      for (CCodeTraitement* pcl : tabTraitement) nRestes.fetch_add(CFramesGardeesThread::s_nNbFramesThread(pcl));
    });
  }
  while (nPrets.load() != 4) std::this_thread::yield();
  for (CCodeTraitement* pcl : tabTraitement) EXPECT_EQ(pcl->nGetRefPartagee(), 1);
  EXPECT_TRUE(cl.m_cl.bDechargeCode(cl.m_clElement.m_nBlocCode));
  EXPECT_EQ(cl.pclInfo(1, 1), nullptr);
  bDecharge.store(true);
  for (std::thread& t : tabThread) t.join();
  EXPECT_EQ(nRestes.load(), 0);
}

TEST_F(CodeAssembleurFrame, FramesComeFromTheThreadsPoolAndAFullPoolFreesToTheHeap) {
  CChargement cl(".traitement P objet=1 code=1\n  Return\n");
  ASSERT_TRUE(cl.bCharge());
  // (The treatment keeps no ended frame of its own: they go to the pool.)
  CCodeTraitement* pclTraitement = cl.pclTraitement(1, 1);
  ASSERT_NE(pclTraitement, nullptr);
  pclTraitement->m_nMaxFramesLibres = 0;
  CMainVM::s_InitThread();
  CCodeExec::InitRecyclage(CCodeExec::kPOOL, CRecyclageThread::s_nGetCle(), 1);
  STPoolRecyclage* pst = CRecyclageThread::s_pstGetPool(CCodeExec::kPOOL);
  ASSERT_NE(pst, nullptr);
  CCodeExec* pclA = nullptr;
  CCodeExec* pclB = nullptr;
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclA, nullptr), 0);
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclB, nullptr), 0);
  void* pvA = pclA;
  pclA->Release();
  EXPECT_EQ(pst->nNb, 1u);
  EXPECT_EQ(pst->pTete, pvA);
  pclB->Release();  // the pool is full: to the heap
  EXPECT_EQ(pst->nNb, 1u);
  CCodeExec* pclC = nullptr;
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclC, nullptr), 0);
  EXPECT_EQ(static_cast<void*>(pclC), pvA);
  EXPECT_EQ(pst->nNb, 0u);
  CCodeExec* pclD = nullptr;  // an empty pool: from the heap
  ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(1, 1), pclD, nullptr), 0);
  pclC->Release();
  pclD->Release();
  CCodeExec::TermRecyclage(0);
  EXPECT_EQ(pst->nNb, 0u);
  CCodeExec::InitRecyclage(CCodeExec::kPOOL, CRecyclageThread::s_nGetCle(), 0);  // nothing kept after this test
  CMainVM::s_TermThread();  // the thread's pools go with the test
}

TEST_F(CodeAssembleurFrame, GenericInformationComesFromTheTreatmentsDebugInformation) {
  for (unsigned int nVersion : {599u, 600u}) {
    CChargement cl(".traitement Maths.P objet=9 code=3 version=" + std::to_string(nVersion) + "\n  Return\n");
    ASSERT_TRUE(cl.bCharge());
    CCodeExec* pcl = nullptr;
    ASSERT_EQ(cl.m_cl.eGetExecTraitement(cl.pclInfo(9, 3), pcl, nullptr), 0);
    EXPECT_EQ(pcl->vqwGetIdObjet(), 9u);
    EXPECT_EQ(pcl->dwGetInfoGenerique(6), 3u);
    EXPECT_EQ(pcl->dwGetInfoGenerique(7), reinterpret_cast<std::uintptr_t>(pcl->vpqwGetIdObjet()));
    EXPECT_EQ(pcl->dwGetInfoGenerique(8), nVersion < 600 ? 1u : 0u);
    EXPECT_EQ(pcl->dwGetInfoGenerique(99), 0u);
    EXPECT_STREQ(pcl->vpszGetNomParent(), L"Maths");
    EXPECT_EQ(pcl->vpclGetCCodeExec(), pcl);
    // The test runner's face: version 1, no test blocks, the frame; the
    // element is the treatment's.
    ITraitementTestVM* pi = pcl;
    EXPECT_EQ(pi->vnGetVersionITraitementTestVM(), 1);
    void* pBloc = &pBloc;
    EXPECT_EQ(pi->veGetBlocSurFenetre(L"FEN_Test", &pBloc), 1);
    EXPECT_EQ(pBloc, &pBloc);
    EXPECT_EQ(pi->vpiDepileBlocSur(), nullptr);
    EXPECT_EQ(pi->vpclGetCCodeExec(), pcl);
    EXPECT_EQ(pcl->vclGetElementExecution(), pcl->m_pclTraitement->clGetElementExecution());
    EXPECT_NE(pcl->vclGetElementExecution(), nullptr);
    pcl->Release();
  }
}
