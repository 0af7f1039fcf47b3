// The read of an element of a dynamic array held by a stack slot
// (PushSubElem of one index): the value and type of the element for each
// element type, the errors of an index outside the size or below 1, of a
// count of indexes other than the dimensions and of a freed array (a read
// never grows the array, whatever its mode), an index given as a text, and
// the array's reference given back when the slot held one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"

namespace vj {

namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

constexpr int kTAILLE = 5;

// The value written into element i (1-based) of an array of type w: the
// bytes of i * 11 as that type holds it (a boolean true on odd indexes).
void EcritValeur(unsigned char* pby, u16 w, int i) {
  switch (w) {
    case 1: { const u32 n = i % 2; std::memcpy(pby, &n, sizeof n); break; }
    case 9: { const i64 n = (static_cast<i64>(1) << 40) + i * 11; std::memcpy(pby, &n, sizeof n); break; }
    case 12: { const double d = i * 11 + 0.5; std::memcpy(pby, &d, sizeof d); break; }
    default: { const i32 n = i * 11; std::memcpy(pby, &n, sizeof n); break; }
  }
}

// Whether the slot holds element i of an array of type w, as written.
bool bValeur(const CSLevel& cl, u16 w, int i) {
  if (cl.wGetTypeMasque() != w) return false;
  switch (w) {
    case 1: return cl.Lit<i32>() == i % 2;
    case 9: return cl.Lit<i64>() == (static_cast<i64>(1) << 40) + i * 11;
    case 12: return cl.Lit<double>() == i * 11 + 0.5;
    default: return cl.Lit<i32>() == i * 11;
  }
}

class LectureElementTableau : public ::testing::Test {
 protected:
  ~LectureElementTableau() override {
    m_vm->RAZ();
    m_vm.Libere();
  }
  CXError& clErreur() {
    CXError& clThread = m_env.m_clThread.m_clErreur;
    return clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
  }
  void RAZ() {
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
  // A dynamic array of elements of type w, of kTAILLE elements (kTAILLE ×
  // 2 with two dimensions), filled by EcritValeur; one reference, the test's.
  static CObjetTableau* pclTableau(u16 w, CObjetTableau::eARRAYTYPE eGenre, int nNbDim) {
    auto* pcl = new CObjetTableau();
    pcl->AddRef();
    pcl->vSetType(w);
    const int tabDim[2] = {kTAILLE, 2};
    EXPECT_TRUE(pcl->bAllocDynamique(nNbDim, tabDim, eGenre, nullptr, 1, nullptr, nullptr));
    for (int i = 1; nNbDim == 1 && i <= kTAILLE; ++i) {
      int nIndice = i;
      EcritValeur(pcl->__pbyGetAdresseElement_USC(nullptr, 1, 1, &nIndice, 1, nullptr, nullptr), w, i);
    }
    return pcl;
  }
  // The array pushed as the machine pushes an array value: by reference,
  // the slot holding one more reference when bProprietaire.
  void Empile(CObjetTableau* pcl, bool bProprietaire) {
    CSLevel* pclNiveau = m_vm->pclEmpileNiveau();
    pclNiveau->__Vide();
    if (bProprietaire) pcl->AddRef();
    pclNiveau->SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, bProprietaire);
    pclNiveau->clGetType().SetTypeStructure(pcl);
    pclNiveau->SetPointeur(pcl);
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CInstalleServicesValeur m_clInstalleServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

TEST_F(LectureElementTableau, AnElementReadAtItsIndexHasItsValueAndTypeOrTheIndexError) {
  using E = CObjetTableau::eARRAYTYPE;
  struct {
    u16 w;
    E eGenre;
    int nNbDim;
    const char* pszIndice;
    bool bProprietaire;
    int nAttendu;  // the element read (0: none, an error)
    u32 nErreur;
  } const tabCas[] = {
      {8, E::ARRAY_EXPLICITE, 1, "PushInt 1", false, 1, 0},
      {8, E::ARRAY_EXPLICITE, 1, "PushInt 5", true, 5, 0},
      {9, E::ARRAY_EXPLICITE, 1, "PushInt 3", true, 3, 0},
      {12, E::ARRAY_EXPLICITE, 1, "PushInt 2", false, 2, 0},
      {1, E::ARRAY_EXPLICITE, 1, "PushInt 3", true, 3, 0},
      {1, E::ARRAY_EXPLICITE, 1, "PushInt 4", false, 4, 0},
      // A type read by the general path, and an index that must be
      // converted first.
      {4, E::ARRAY_EXPLICITE, 1, "PushInt 4", true, 4, 0},
      {8, E::ARRAY_EXPLICITE, 1, "PushStrW \"2\"", true, 2, 0},
      {8, E::ARRAY_EXPLICITE, 1, "PushInt 6", true, 0, ERR_VM_TABLEAU_INDICE},
      {12, E::ARRAY_EXPLICITE, 1, "PushInt 6", false, 0, ERR_VM_TABLEAU_INDICE},
      {8, E::ARRAY_AUTOMATIQUE, 1, "PushInt 8", true, 0, ERR_VM_TABLEAU_INDICE},
      {8, E::ARRAY_AUTOMATIQUE, 1, "PushInt 5", false, 5, 0},
      {8, E::ARRAY_EXPLICITE, 1, "PushInt 0", true, 0, ERR_VM_DIMENSION_NEGATIVE},
      {9, E::ARRAY_EXPLICITE, 1, "PushInt -1", false, 0, ERR_VM_DIMENSION_NEGATIVE},
      {8, E::ARRAY_EXPLICITE, 2, "PushInt 1", true, 0, ERR_VM_TABLEAU_NB_INDICE},
  };
  for (const auto& c : tabCas) {
    const std::string sCas = std::to_string(c.w) + " " + c.pszIndice;
    CObjetTableau* pcl = pclTableau(c.w, c.eGenre, c.nNbDim);
    Empile(pcl, c.bProprietaire);
    CProgrammeAsm p(std::string(" ") + c.pszIndice + "\n PushSubElem b:1\n Return");
    ASSERT_EQ(p.sErreur(), "") << sCas;
    const bool b = p.bExecute(m_vm.pcl());
    if (c.nErreur == 0) {
      EXPECT_TRUE(b) << sCas;
      EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u) << sCas;
      EXPECT_TRUE(bValeur(p.clResultat(), c.w, c.nAttendu)) << sCas;
    } else {
      EXPECT_EQ(clErreur().nGetUserErrorCode(), c.nErreur) << sCas;
    }
    EXPECT_EQ(pcl->nGetDim(0), kTAILLE) << sCas;  // a read never grows the array
    RAZ();
    pcl->Release();
  }
}

TEST_F(LectureElementTableau, AFreedArrayIsReportedAsFreed) {
  CObjetTableau* pcl = pclTableau(8, CObjetTableau::ARRAY_EXPLICITE, 1);
  pcl->Delete_USC(m_vm.pcl());
  Empile(pcl, true);
  CProgrammeAsm p(" PushInt 1\n PushSubElem b:1\n Return");
  p.bExecute(m_vm.pcl());
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<u32>(ERR_VM_TABLEAU_LIBERE));
  RAZ();
  pcl->Release();
}

// An array local read at once by the loop (the local, then a local or a
// constant index, then the read): the element as the handlers give it, the
// index errors as they report them, and a replaced read handler obeyed.
TEST_F(LectureElementTableau, ALocalArrayReadAtALocalOrAConstantIndexGivesWhatTheHandlersGive) {
  struct {
    const char* pszElement;  // the element type of the local
    const char* pszIndice;   // the index pushed after the array
    int nIndice;             // the local index i (for PushVarLocI4 i)
    i64 nAttendu;            // the element read (when no error)
    u32 nErreur;
  } const tabCas[] = {
      {"I4", "PushVarLocI4 i", 1, 11, 0},
      {"I4", "PushVarLocI4 i", 5, 55, 0},
      {"I4", "PushInt 3", 0, 33, 0},
      {"I8", "PushVarLocI4 i", 4, 44, 0},
      {"I4", "PushVarLocI4 i", 6, 0, ERR_VM_TABLEAU_INDICE},
      {"I4", "PushInt 0", 0, 0, ERR_VM_DIMENSION_NEGATIVE},
      {"I8", "PushVarLocI4 i", -1, 0, ERR_VM_DIMENSION_NEGATIVE},
  };
  for (const auto& c : tabCas) {
    const std::string sCas = std::string(c.pszElement) + " " + c.pszIndice + " " + std::to_string(c.nIndice);
    // t[k] = 11 k for k of 1 to 5, then t[index].
    CProgrammeAsm p(std::string(".locale t TABLEAU element=") + c.pszElement +
                    " dimensions=5\n.locale i I4\n"
                    "    PushInt 5\n    InitVar b:3 w:t b:1\n    PushInt 1\n    StoVarLoc i\n"
                    "remplit:\n    PushVarLocI4 i\n    PushInt 5\n    AboveI4_If ecrit\n    Jump lit\n"
                    "ecrit:\n    PushVarLocI4 i\n    PushInt 11\n    MulI4\n    PushVarLoc t\n    PushVarLocI4 i\n"
                    "    StoSubElem b:1\n    IncVarLocI4 i\n    Jump remplit\n"
                    "lit:\n    PushInt " + std::to_string(c.nIndice) + "\n    StoVarLoc i\n    PushVarLoc t\n    " +
                    c.pszIndice + "\n    PushSubElem b:1\n    Return\n");
    ASSERT_EQ(p.sErreur(), "") << sCas;
    const bool b = p.bExecute(m_vm.pcl());
    if (c.nErreur == 0) {
      EXPECT_TRUE(b) << sCas;
      EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u) << sCas;
      const CSLevel& cl = p.clResultat();
      EXPECT_EQ(cl.wGetTypeMasque(), c.pszElement[1] == '4' ? 8 : 9) << sCas;
      EXPECT_EQ(cl.wGetTypeMasque() == 9 ? cl.Lit<i64>() : cl.Lit<i32>(), c.nAttendu) << sCas;
      EXPECT_FALSE(cl.bProprietaire()) << sCas;
    } else {
      EXPECT_EQ(clErreur().nGetUserErrorCode(), c.nErreur) << sCas;
    }
    RAZ();
  }
}

// A read whose handler was replaced: 42 whatever the array and the index.
void InstLectureQuaranteDeux(CVM* pclVM) {
  pclVM->pclGetCodeExec()->m_pbyCode += 1;
  pclVM->bDepileNiveau(2);
  CSLevel* pcl = pclVM->pclEmpileNiveau();
  pcl->RemplitEntier(42);
}

TEST_F(LectureElementTableau, AReplacedReadHandlerIsObeyedForALocalArray) {
  const int nOpcode = nChercheOpcode(GENERATION_17_N, "Inst_PushSubElem");
  ASSERT_GE(nOpcode, 0);
  CProgrammeAsm p(
      ".locale t TABLEAU element=I4 dimensions=2\n.locale i I4\n"
      "    PushInt 2\n    InitVar b:3 w:t b:1\n    PushInt 7\n    PushVarLoc t\n    PushInt 2\n    StoSubElem b:1\n"
      "    PushInt 2\n    StoVarLoc i\n    PushVarLoc t\n    PushVarLocI4 i\n    PushSubElem b:1\n    Return\n");
  ASSERT_EQ(p.sErreur(), "");
  {
    test::CEntreeRemplacee clRemplace(gpTabInst_17_N, static_cast<u8>(nOpcode), &InstLectureQuaranteDeux);
    ASSERT_TRUE(p.bExecute(m_vm.pcl()));
    EXPECT_EQ(p.clResultat().Lit<i32>(), 42);
  }
  RAZ();
  ASSERT_TRUE(p.bExecute(m_vm.pcl()));
  EXPECT_EQ(p.clResultat().Lit<i32>(), 7);
}

}  // namespace

}  // namespace vj
