// The run loop of a machine: one run of a frame's code, instruction by
// instruction, with the three limits of nested runs; the preparation and the
// end of a run, and a call's run of its frame in one pass (the call of an
// internal procedure with it); the loop of the embedding interface; the report of opcodes
// that this machine does not know; the switch to the traced library calls.
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <typeinfo>

#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CActionErreur.h"
#include "vm/Source/Calcul.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CManipuleInstanceEmprunt.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeExecNouvelle.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/context/CContexteQB.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CompteMT.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr int kETAT_EXCEPTION_EN_COURS = 2;
constexpr u32 kFLAGS_EXCEPTION_FIN_RUN = CActionErreur::kFLAG_EXCEPTION_10 | CActionErreur::kFLAG_EXCEPTION_100;
constexpr int kNUMERO_NOUVELLE_INSTRUCTION = 32;
// End actions of a frame left by its error / exception handling with a value.
constexpr u32 kFIN_VALEUR_ERREUR = 3;
constexpr u32 kFIN_VALEUR_EXCEPTION = 4;
// The mark of a step budget in the generation of the kinds a run keeps (the
// count of stores into the tables never reaches it).
constexpr u32 kMARQUE_BUDGET = 0x80000000u;
}  // namespace

// ---- The loop of a run --------------------------------------------------------------

namespace {

// The instructions the loop runs itself, without the call of their entry,
// when their entry is the one the table was built with: what they do is
// what their handlers do, on the operands and values they handle in place;
// for anything else (another type, an operand past the code, a local
// absent) the handler runs as usual.
enum eRAPIDE : u8 {
  RAPIDE_AUCUNE = 0,
  RAPIDE_PUSHINT,
  RAPIDE_PUSHVOID,
  RAPIDE_PUSHVARLOCI4,
  RAPIDE_INCVARLOCI4,
  RAPIDE_DECVARLOCI4,
  RAPIDE_PUSHVARLOC,
  RAPIDE_STOVARLOC,
  RAPIDE_JUMP,
  RAPIDE_EQUI4_IF,
  RAPIDE_NEQUI4_IF,
  RAPIDE_BELOWI4_IF,
  RAPIDE_AEQUI4_IF,
  RAPIDE_ABOVEI4_IF,
  RAPIDE_BEQUI4_IF,
  RAPIDE_ADDI4,
  RAPIDE_SUBI4,
  RAPIDE_MULI4,
  RAPIDE_ADD,
  RAPIDE_SUB,
  RAPIDE_MUL,
  RAPIDE_PUSHSUBELEM,
  RAPIDE_RETURN,
  RAPIDE_APPELPROCINTERNE,
  RAPIDE_FORLOCALINTNEXT,
  RAPIDE_PUSHVARLOCSTRW,
  // The comparisons that push a boolean, I4 forms then general forms, and
  // the general compare-and-branches, each group in the order of the I4
  // compare-and-branches (=, <>, <, >=, >, <=).
  RAPIDE_EQUI4,
  RAPIDE_NEQUI4,
  RAPIDE_BELOWI4,
  RAPIDE_AEQUI4,
  RAPIDE_ABOVEI4,
  RAPIDE_BEQUI4,
  RAPIDE_EQU,
  RAPIDE_NEQU,
  RAPIDE_BELOW,
  RAPIDE_AEQU,
  RAPIDE_ABOVE,
  RAPIDE_BEQU,
  RAPIDE_EQU_IF,
  RAPIDE_NEQU_IF,
  RAPIDE_BELOW_IF,
  RAPIDE_AEQU_IF,
  RAPIDE_ABOVE_IF,
  RAPIDE_BEQU_IF,
  RAPIDE_IFBOOL,
  RAPIDE_IFNOTBOOL,
  RAPIDE_ANDBOOL,
  RAPIDE_ORBOOL,
  RAPIDE_INCVARLOC,
  RAPIDE_DECVARLOC,
  // The pushes of a text constant, wide and 8-bit.
  RAPIDE_PUSHSTRW,
  RAPIDE_PUSHSTRA,
  // The next element of a FOR EACH, an element's assignment.
  RAPIDE_PARCOURSSUIVANT,
  RAPIDE_STOSUBELEM,
  // The typed compare-and-branches of two strings, in the order of the I4
  // ones (=, <>, <, >=, >, <=), and the typed concatenation. (Handlers
  // before: for the fused forms that look at the next instruction, still
  // none of the loop's tests and operations.)
  RAPIDE_EQUSTRAW_IF,
  RAPIDE_NEQUSTRAW_IF,
  RAPIDE_BELOWSTRAW_IF,
  RAPIDE_AEQUSTRAW_IF,
  RAPIDE_ABOVESTRAW_IF,
  RAPIDE_BEQUSTRAW_IF,
  RAPIDE_ADDSTRAW,
  // The typed comparisons of two strings that push a boolean, in the same
  // order: their handlers' (the loop reads them only after the pushes of
  // two wide string locals, stDeuxChainesLocales).
  RAPIDE_EQUSTRAW,
  RAPIDE_NEQUSTRAW,
  RAPIDE_BELOWSTRAW,
  RAPIDE_AEQUSTRAW,
  RAPIDE_ABOVESTRAW,
  RAPIDE_BEQUSTRAW,
  // The plain call of a component function: its handler's (the loop reads
  // it only after the pushes of a walk step's call block, whose texts it
  // lends: pbyParametresEmpruntes).
  RAPIDE_LIBCALL,
  RAPIDE_NB,
};

// Whether kind e is none of the loop's tests and operations: a handler,
// a push, a store, a jump.
constexpr bool bNiTestNiOperation(std::uintptr_t e) { return e < RAPIDE_EQUI4_IF || e >= RAPIDE_PUSHSTRW; }

struct STInstructionRapide {
  const char* pszNom;
  PFNINST pfnEntree;
};

const STInstructionRapide gtabInstructionRapide[RAPIDE_NB] = {
    {nullptr, nullptr},
    {"Inst_PushInt", &AppelleInstruction<&CVM::Inst_PushInt>},
    {"Inst_PushVoid", &AppelleInstruction<&CVM::Inst_PushVoid>},
    {"Inst_PushVarLocI4", &AppelleInstruction<&CVM::Inst_PushVarLocI4>},
    {"Inst_IncVarLocI4", &AppelleInstruction<&CVM::Inst_IncVarLocI4>},
    {"Inst_DecVarLocI4", &AppelleInstruction<&CVM::Inst_DecVarLocI4>},
    {"Inst_PushVarLoc", &AppelleInstruction<&CVM::Inst_PushVarLoc>},
    {"Inst_StoVarLoc", &AppelleInstruction<&CVM::Inst_StoVarLoc>},
    {"Inst_Jump", &AppelleInstruction<&CVM::Inst_Jump>},
    {"Inst_EquI4_If", &AppelleInstruction<&CVM::Inst_EquI4_If>},
    {"Inst_NequI4_If", &AppelleInstruction<&CVM::Inst_NequI4_If>},
    {"Inst_BelowI4_If", &AppelleInstruction<&CVM::Inst_BelowI4_If>},
    {"Inst_AequI4_If", &AppelleInstruction<&CVM::Inst_AequI4_If>},
    {"Inst_AboveI4_If", &AppelleInstruction<&CVM::Inst_AboveI4_If>},
    {"Inst_BequI4_If", &AppelleInstruction<&CVM::Inst_BequI4_If>},
    {"Inst_AddI4", &AppelleInstruction<&CVM::Inst_AddI4>},
    {"Inst_SubI4", &AppelleInstruction<&CVM::Inst_SubI4>},
    {"Inst_MulI4", &AppelleInstruction<&CVM::Inst_MulI4>},
    {"Inst_Add", &AppelleInstruction<&CVM::Inst_Add>},
    {"Inst_Sub", &AppelleInstruction<&CVM::Inst_Sub>},
    {"Inst_Mul", &AppelleInstruction<&CVM::Inst_Mul>},
    {"Inst_PushSubElem", &AppelleInstruction<&CVM::Inst_PushSubElem>},
    {"Inst_Return", &AppelleInstruction<&CVM::Inst_Return>},
    {"Inst_AppelProcInterne", &AppelleInstruction<&CVM::Inst_AppelProcInterne>},
    {"Inst_ForLocalIntNext", &AppelleInstruction<&CVM::Inst_ForLocalIntNext>},
    {"Inst_PushVarLocSTRW", &AppelleInstruction<&CVM::Inst_PushVarLocSTRW>},
    {"Inst_EquI4", &AppelleInstruction<&CVM::Inst_EquI4>},
    {"Inst_NequI4", &AppelleInstruction<&CVM::Inst_NequI4>},
    {"Inst_BelowI4", &AppelleInstruction<&CVM::Inst_BelowI4>},
    {"Inst_AequI4", &AppelleInstruction<&CVM::Inst_AequI4>},
    {"Inst_AboveI4", &AppelleInstruction<&CVM::Inst_AboveI4>},
    {"Inst_BequI4", &AppelleInstruction<&CVM::Inst_BequI4>},
    {"Inst_Equ", &AppelleInstruction<&CVM::Inst_Equ>},
    {"Inst_Nequ", &AppelleInstruction<&CVM::Inst_Nequ>},
    {"Inst_Below", &AppelleInstruction<&CVM::Inst_Below>},
    {"Inst_Aequ", &AppelleInstruction<&CVM::Inst_Aequ>},
    {"Inst_Above", &AppelleInstruction<&CVM::Inst_Above>},
    {"Inst_Bequ", &AppelleInstruction<&CVM::Inst_Bequ>},
    {"Inst_Equ_If", &AppelleInstruction<&CVM::Inst_Equ_If>},
    {"Inst_Nequ_If", &AppelleInstruction<&CVM::Inst_Nequ_If>},
    {"Inst_Below_If", &AppelleInstruction<&CVM::Inst_Below_If>},
    {"Inst_Aequ_If", &AppelleInstruction<&CVM::Inst_Aequ_If>},
    {"Inst_Above_If", &AppelleInstruction<&CVM::Inst_Above_If>},
    {"Inst_Bequ_If", &AppelleInstruction<&CVM::Inst_Bequ_If>},
    {"Inst_IfBool", &AppelleInstruction<&CVM::Inst_IfBool>},
    {"Inst_IfNotBool", &AppelleInstruction<&CVM::Inst_IfNotBool>},
    {"Inst_AndBOOL", &AppelleInstruction<&CVM::Inst_AndBOOL>},
    {"Inst_OrBOOL", &AppelleInstruction<&CVM::Inst_OrBOOL>},
    {"Inst_IncVarLoc", &AppelleInstruction<&CVM::Inst_IncVarLoc>},
    {"Inst_DecVarLoc", &AppelleInstruction<&CVM::Inst_DecVarLoc>},
    {"Inst_PushStrW", &AppelleInstruction<&CVM::Inst_PushStrW>},
    {"Inst_PushStrA", &AppelleInstruction<&CVM::Inst_PushStrA>},
    {"Inst_ParcoursSuivant", &AppelleInstruction<&CVM::Inst_ParcoursSuivant>},
    {"Inst_StoSubElem", &AppelleInstruction<&CVM::Inst_StoSubElem>},
    {"Inst_EquSTRAW_If", &AppelleInstruction<&CVM::Inst_EquSTRAW_If>},
    {"Inst_NequSTRAW_If", &AppelleInstruction<&CVM::Inst_NequSTRAW_If>},
    {"Inst_BelowSTRAW_If", &AppelleInstruction<&CVM::Inst_BelowSTRAW_If>},
    {"Inst_AequSTRAW_If", &AppelleInstruction<&CVM::Inst_AequSTRAW_If>},
    {"Inst_AboveSTRAW_If", &AppelleInstruction<&CVM::Inst_AboveSTRAW_If>},
    {"Inst_BequSTRAW_If", &AppelleInstruction<&CVM::Inst_BequSTRAW_If>},
    {"Inst_AddSTRAW", &AppelleInstruction<&CVM::Inst_AddSTRAW>},
    {"Inst_EquSTRAW", &AppelleInstruction<&CVM::Inst_EquSTRAW>},
    {"Inst_NequSTRAW", &AppelleInstruction<&CVM::Inst_NequSTRAW>},
    {"Inst_BelowSTRAW", &AppelleInstruction<&CVM::Inst_BelowSTRAW>},
    {"Inst_AequSTRAW", &AppelleInstruction<&CVM::Inst_AequSTRAW>},
    {"Inst_AboveSTRAW", &AppelleInstruction<&CVM::Inst_AboveSTRAW>},
    {"Inst_BequSTRAW", &AppelleInstruction<&CVM::Inst_BequSTRAW>},
    {"Inst_LibCall", &AppelleInstruction<&CVM::Inst_LibCall>},
};

using TabGenreRapide = std::array<std::array<u8, kNB_OPCODE>, 3>;

// For each generation and opcode, the instruction the loop may run itself
// (by the handler names of the generation).
const TabGenreRapide& tabGenreRapide() {
  static const TabGenreRapide s_tab = [] {
    TabGenreRapide tab{};
    for (int g = GENERATION_7; g <= GENERATION_17_N; ++g) {
      for (int n = 0; n < kNB_OPCODE; ++n) {
        const char* pszNom = pszNomInstruction(static_cast<eGENERATION>(g), static_cast<u8>(n));
        for (int k = 1; k < RAPIDE_NB && pszNom != nullptr; ++k) {
          if (std::strcmp(pszNom, gtabInstructionRapide[k].pszNom) == 0) {
            tab[static_cast<std::size_t>(g)][static_cast<std::size_t>(n)] = static_cast<u8>(k);
            break;
          }
        }
      }
    }
    return tab;
  }();
  return s_tab;
}

// The kind of an opcode that is in force: its kind while its entry is its
// handler's, else none. The loop reads these words instead of the entries;
// a store into an entry brings its word up to date (NoteEntreeChangee), so
// that a replaced entry is obeyed at the next step, as when the loop read
// the entry itself. (A word each, not a byte: the loop's read of one, which
// indexes its labels, is then a single load, not a load and a widening.)
using GenreEnVigueur = std::atomic<std::uintptr_t>;
using TabGenreEnVigueur = std::array<std::array<GenreEnVigueur, kNB_OPCODE>, 3>;

u8 nGenreEnVigueur(eGENERATION eGeneration, u8 nOpcode) {
  const u8 nGenre = tabGenreRapide()[static_cast<std::size_t>(eGeneration)][nOpcode];
  return nGenre != RAPIDE_AUCUNE && pGetTabInstGeneration(eGeneration)[nOpcode].load(std::memory_order_relaxed) ==
                                        gtabInstructionRapide[nGenre].pfnEntree
             ? nGenre
             : static_cast<u8>(RAPIDE_AUCUNE);
}

// At a fixed address, so that a run reaches its kinds without a guard:
// none (every opcode its handler's, which is always right) until the
// library's initialization fills them, before any of its code runs.
// (The tables of the generations and the loop's own instructions are
// constants: what the initialization reads is what they hold.)
constinit TabGenreEnVigueur gtabGenreEnVigueur{};

[[gnu::always_inline]] inline TabGenreEnVigueur& tabGenreEnVigueur() { return gtabGenreEnVigueur; }

[[maybe_unused]] const bool gbGenresEnVigueurRemplis = [] {
  for (int g = GENERATION_7; g <= GENERATION_17_N; ++g) {
    for (int n = 0; n < kNB_OPCODE; ++n) {
      gtabGenreEnVigueur[static_cast<std::size_t>(g)][static_cast<std::size_t>(n)].store(
          nGenreEnVigueur(static_cast<eGENERATION>(g), static_cast<u8>(n)), std::memory_order_relaxed);
    }
  }
  return true;
}();

const GenreEnVigueur* pbyGenreRapide(const EntreeInst* pTab) {
  TabGenreEnVigueur& tab = tabGenreEnVigueur();
  if (pTab == gpTabInst_17_N) return tab[GENERATION_17_N].data();
  if (pTab == gpTabInst_8_16) return tab[GENERATION_8_16].data();
  if (pTab == gpTabInst_7) return tab[GENERATION_7].data();
  return nullptr;
}

// A text constant, wide (bLarge) or 8-bit, its cell at p (before pbyFin)
// one the treatment resolved last (the handler resolves any other, and
// reports a cell that holds no such text): its copy written into pclNiveau
// (below the limit) as the handler pushes it, and the address after the
// cell returned. A wide text before an AddSTRAW handler (in pTab) is the
// handler's, which appends it below without a block of its own; so is a
// copy refused, which the handler reports: null, nothing done.
[[gnu::noinline]] u8* pbyPousseTexteConstante(const CCodeExec* pclFrame, u8* p, const u8* pbyFin, CSLevel* pclNiveau,
                                             const CSLevel* pclLimite, bool bLarge, const EntreeInst* pTab) {
  const CCodeTraitement* const pclTraitement = pclFrame->m_pclTraitement;
  const std::ptrdiff_t nCellule = pclTraitement->nTailleCellule();
  const std::ptrdiff_t nReste = pbyFin - p;
  const void* pv = nullptr;
  if (pclNiveau >= pclLimite || nReste < nCellule || !pclTraitement->bTexteCelluleRecente(p, bLarge, &pv)) {
    return nullptr;
  }
  if (bLarge && nReste > nCellule &&
      pTab[p[nCellule]].load(std::memory_order_relaxed) == &AppelleInstruction<&CVM::Inst_AddSTRAW>) {
    return nullptr;
  }
  if (!instruction::bEcritTexteConstante(pclNiveau, pv, bLarge)) return nullptr;
  return p + nCellule;
}

// A plain variable, whose push and assignment are CVariable's own. The
// descriptions of the two classes are compared by address: one that is not
// the same object (a class of another library) only costs the handler.
bool bVariableSimple(CGeneriqueObjet* pcl) {
  const std::type_info* p = &typeid(*pcl);
  return p == &typeid(CVariableMem) || p == &typeid(CVariable);
}

// A plain variable holding a 4-byte integer, the one local the I4 forms read
// and write in place; any other takes its handler's general form.
bool bLocaleEntier4(CGeneriqueObjet* pcl) {
  if (!bVariableSimple(pcl)) return false;
  return CVariable::s_bTypeEntier4(static_cast<CVariable*>(pcl)->clGetType().wGetTypeMasque());
}

// A plain variable holding an I4 in place (its type word 8 alone): what its
// general push pushes is the slot PushVarLocI4 pushes, and its general
// increment what the I4 one does.
bool bLocaleEntier4Directe(CGeneriqueObjet* pcl) {
  if (!bVariableSimple(pcl)) return false;
  auto* pclVariable = static_cast<CVariable*>(pcl);
  return pclVariable->bValeurDirecte() && pclVariable->clGetType().wGetType() == 8;
}

// The memory of a variable of any class that holds a value of the I4 class
// (a 4-byte integer, boolean or character), as PushVarLocI4's handler reads
// it; null for any other (the handler's general push).
const unsigned char* pbyMemoireEntier4(CGeneriqueObjet* pcl) {
  if (pcl->eGetType() != CGeneriqueObjet::TYPE_VARIABLE) return nullptr;
  auto* pclVariable = static_cast<CVariable*>(pcl);
  return CVariable::s_bTypeEntier4(pclVariable->clGetType().wGetTypeMasque()) ? pclVariable->pbyGetMemoire() : nullptr;
}

// A variable of the special kinds whose push is CVariableSpecial's own,
// holding a dynamic array that it pushes by reference (no mutex, no
// property, memory present).
CObjetTableau* pclTableauDirect(CGeneriqueObjet* pcl) {
  const std::type_info* p = &typeid(*pcl);
  if (p != &typeid(CVariableSpecialMem) && p != &typeid(CVariableSpecial)) return nullptr;
  auto* pclVariable = static_cast<CVariable*>(pcl);
  if (!pclVariable->bValeurDirecte() || pclVariable->clGetType().wGetTypeMasque() != CTypeCommun::kTYPE_TABLEAU_DYN) {
    return nullptr;
  }
  return static_cast<CObjetTableau*>(CMemoireKL::s_pLitPointeur(pclVariable->pbyGetMemoire()));
}

bool bEntierI4(u16 w) { return (w & CTypeCommun::kMASQUE_NULL) == 8 || (w & CTypeCommun::kMASQUE_NULL) == 14; }

// A slot holding a 32- or 64-bit integer and nothing to release or forget.
bool bEntierSimple(const CSLevel* pcl) {
  const u16 w = pcl->wGetType();
  return (w == 8 || w == 9) && !pcl->bProprietaire() && pcl->clGetType().pGetExtra() == nullptr;
}
i64 nEntierSimple(const CSLevel* pcl) { return pcl->wGetType() == 9 ? pcl->Lit<i64>() : pcl->Lit<i32>(); }

// What CSLevel::Take does, for a target that holds nothing to end (no value
// of its own, no extended type): the value's bytes, its type word with its
// extended information and its ownership move, the source is left empty.
// (The slot's bytes as a block: the target has nothing the copy would
// lose.)
[[gnu::always_inline]] inline void PrendDansVide(CSLevel* pclCible, CSLevel* pclSource) {
  std::memcpy(static_cast<void*>(pclCible), static_cast<const void*>(pclSource), sizeof(CSLevel));
  pclSource->__Vide();
}

// The value area of a slot zeroed by words (a call of memset costs more than
// the five stores).
void ZeroValeur(CSLevel* pcl) {
  static_assert(CSLevel::kTAILLE_VALEUR == 40);
  for (int n = 0; n < CSLevel::kTAILLE_VALEUR; n += 8) pcl->Ecrit<u64>(0, n);
}

template <typename T>
T LitOperande(const u8* pby) {
  T v;
  std::memcpy(&v, pby, sizeof v);
  return v;
}

// Whether the opcode at q (before the end) is the loop's instruction K, its
// entry its handler's.
bool bEstRapide(const u8* q, unsigned int K, const GenreEnVigueur* ptabGenre) {
  return ptabGenre[*q].load(std::memory_order_relaxed) == K;
}

// Where an integer term of a sum lies (pbyTermeEntier), for the step
// resolved with it.
enum eTERME : u8 {
  TERME_CONSTANTE,         // n
  TERME_LOCALE4,           // 4 bytes at pby
  TERME_LOCALE8,           // 8 bytes at pby
  TERME_ELEMENT_LOCALE,    // element of pclTableau at the I4 index at pby
  TERME_ELEMENT_CONSTANTE  // element of pclTableau at index n
};
struct STTerme {
  eTERME eGenre = TERME_CONSTANTE;
  unsigned char* pby = nullptr;
  const CObjetTableau* pclTableau = nullptr;
  i32 n = 0;
};

// A dynamic array read at an index: PushVarLoc t (p: its operand), then
// PushVarLocI4 i or PushInt k, then PushSubElem b:1, with the whole
// sequence before pbyFin. The element goes into pclNiveau (where the
// array's reference would have gone) as the read of a simple element makes
// it, and the address after the sequence is returned; the reference the
// two handlers would add and give back is not taken (the variable holds the
// array, and nothing runs in between). Null, nothing done, for any other
// case or an element the simple read declines: the handlers run. (*pst:
// where the read found the array and its index, for the step resolved
// with it.)
[[gnu::noinline]] u8* pbyLitElementDirect(const CCodeExec* pclFrame, CGeneriqueObjet* pclObjet, u8* p,
                                         const u8* pbyFin, const GenreEnVigueur* ptabGenre, CSLevel* pclNiveau,
                                         STTerme* pst) {
  if (pbyFin - p < 7) return nullptr;
  u8* const q1 = p + 2;
  u8* q2 = nullptr;
  i32 nIndice = 0;
  if (bEstRapide(q1, RAPIDE_PUSHVARLOCI4, ptabGenre) || bEstRapide(q1, RAPIDE_PUSHVARLOC, ptabGenre)) {
    // (PushVarLoc of a plain variable holding a 4-byte integer in place
    // pushes what PushVarLocI4 pushes.)
    CGeneriqueObjet* pclIndice = pclFrame->pclGetVariableDeclaree(LitOperande<u16>(q1 + 1));
    if (pclIndice == nullptr || !bLocaleEntier4(pclIndice)) return nullptr;
    if (bEstRapide(q1, RAPIDE_PUSHVARLOC, ptabGenre) &&
        (!static_cast<CVariable*>(pclIndice)->bValeurDirecte() ||
         static_cast<CVariable*>(pclIndice)->clGetType().wGetTypeMasque() != 8)) {
      return nullptr;
    }
    pst->eGenre = TERME_ELEMENT_LOCALE;
    pst->pby = static_cast<CVariable*>(pclIndice)->pbyGetMemoire();
    std::memcpy(&nIndice, pst->pby, sizeof nIndice);
    q2 = q1 + 3;
  } else if (pbyFin - p >= 9 && bEstRapide(q1, RAPIDE_PUSHINT, ptabGenre)) {
    pst->eGenre = TERME_ELEMENT_CONSTANTE;
    nIndice = static_cast<i32>(LitOperande<u32>(q1 + 1));
    q2 = q1 + 5;
  } else {
    return nullptr;
  }
  if (q2 + 2 > pbyFin || !bEstRapide(q2, RAPIDE_PUSHSUBELEM, ptabGenre) || q2[1] != 1) return nullptr;
  CObjetTableau* pclTableau = pclTableauDirect(pclObjet);
  if (pclTableau == nullptr || !CObjetTableau::s_bEmpileElementSimple(pclTableau, nIndice, pclNiveau)) return nullptr;
  pst->pclTableau = pclTableau;
  pst->n = nIndice;
  return q2 + 2;
}

// An integer term of a sum at q, the whole of it before pbyFin: PushInt k,
// PushVarLocI4 y, PushVarLoc y of a plain variable of 4 or 8 bytes, or an
// element of 4 or 8 bytes of a dynamic array read at a local or constant
// index (pbyLitElementDirect's sequence). Its value goes to *pn, where it
// lies to *pst, and the address after it is returned; null, nothing read,
// for anything else: the handlers run.
[[gnu::always_inline]] inline u8* pbyTermeEntier(u8* q, const u8* pbyFin, const GenreEnVigueur* ptabGenre,
                                                 CGeneriqueObjet* const* ppclLocales, unsigned int nNbLocales,
                                                 i64* pn, STTerme* pst) {
  const auto fLocale = [&](const u8* qOperande) -> CGeneriqueObjet* {
    const unsigned int i = LitOperande<u16>(qOperande);
    return i < nNbLocales ? ppclLocales[i] : nullptr;
  };
  const std::ptrdiff_t nReste = pbyFin - q;
  switch (ptabGenre[*q].load(std::memory_order_relaxed)) {
    case RAPIDE_PUSHINT:
      if (nReste < 5) return nullptr;
      pst->eGenre = TERME_CONSTANTE;
      pst->n = static_cast<i32>(LitOperande<u32>(q + 1));
      *pn = pst->n;
      return q + 5;
    case RAPIDE_PUSHVARLOCI4: {
      if (nReste < 3) return nullptr;
      CGeneriqueObjet* pcl = fLocale(q + 1);
      if (pcl == nullptr || !bLocaleEntier4(pcl)) return nullptr;
      pst->eGenre = TERME_LOCALE4;
      pst->pby = static_cast<CVariable*>(pcl)->pbyGetMemoire();
      i32 n;
      std::memcpy(&n, pst->pby, sizeof n);
      *pn = n;
      return q + 3;
    }
    case RAPIDE_PUSHVARLOC: {
      if (nReste < 3) return nullptr;
      CGeneriqueObjet* pcl = fLocale(q + 1);
      if (pcl == nullptr) return nullptr;
      if (bVariableSimple(pcl)) {
        auto* pclVariable = static_cast<CVariable*>(pcl);
        if (!pclVariable->bValeurDirecte()) return nullptr;
        const u16 w = pclVariable->clGetType().wGetTypeMasque();
        pst->pby = pclVariable->pbyGetMemoire();
        if (w == 8) {
          pst->eGenre = TERME_LOCALE4;
          i32 n;
          std::memcpy(&n, pst->pby, sizeof n);
          *pn = n;
        } else if (w == 9) {
          pst->eGenre = TERME_LOCALE8;
          std::memcpy(pn, pst->pby, sizeof *pn);
        } else {
          return nullptr;
        }
        return q + 3;
      }
      // t[i]: PushVarLoc t, PushVarLocI4 i or PushInt k, PushSubElem b:1.
      u8* const q1 = q + 3;
      u8* q2 = nullptr;
      const unsigned int eIndice = nReste >= 8 ? ptabGenre[*q1].load(std::memory_order_relaxed) : RAPIDE_AUCUNE;
      if (eIndice == RAPIDE_PUSHVARLOCI4) {
        CGeneriqueObjet* pclIndice = fLocale(q1 + 1);
        if (pclIndice == nullptr || !bLocaleEntier4(pclIndice)) return nullptr;
        pst->eGenre = TERME_ELEMENT_LOCALE;
        pst->pby = static_cast<CVariable*>(pclIndice)->pbyGetMemoire();
        std::memcpy(&pst->n, pst->pby, sizeof pst->n);
        q2 = q1 + 3;
      } else if (eIndice == RAPIDE_PUSHINT && nReste >= 10) {
        pst->eGenre = TERME_ELEMENT_CONSTANTE;
        pst->n = static_cast<i32>(LitOperande<u32>(q1 + 1));
        q2 = q1 + 5;
      } else {
        return nullptr;
      }
      if (!bEstRapide(q2, RAPIDE_PUSHSUBELEM, ptabGenre) || q2[1] != 1) return nullptr;
      pst->pclTableau = pclTableauDirect(pcl);
      if (pst->pclTableau == nullptr || !CObjetTableau::s_bLitEntierSimple(pst->pclTableau, pst->n, pn)) return nullptr;
      return q2 + 2;
    }
    default:
      return nullptr;
  }
}

// The relation of a compare-and-branch of kind eTest on two I4.
[[gnu::always_inline]] inline bool bRelation(unsigned int eTest, i32 l, i32 r) {
  switch (eTest) {
    case RAPIDE_EQUI4_IF: return l == r;
    case RAPIDE_NEQUI4_IF: return l != r;
    case RAPIDE_BELOWI4_IF: return l < r;
    case RAPIDE_AEQUI4_IF: return l >= r;
    case RAPIDE_ABOVEI4_IF: return l > r;
    default: return l <= r;
  }
}

// The same relation on two integers of 32 or 64 bits.
[[gnu::always_inline]] inline bool bRelation64(unsigned int eTest, i64 l, i64 r) {
  switch (eTest) {
    case RAPIDE_EQUI4_IF: return l == r;
    case RAPIDE_NEQUI4_IF: return l != r;
    case RAPIDE_BELOWI4_IF: return l < r;
    case RAPIDE_AEQUI4_IF: return l >= r;
    case RAPIDE_ABOVEI4_IF: return l > r;
    default: return l <= r;
  }
}

// The order of two wide string slots (type 16) under the run's options, as
// the general comparison orders them (nOrdreChainesLarges): -1, 0 or 1.
int nOrdreChainesSlots(const CSLevel* pclG, const CSLevel* pclD, u32 nOptions) {
  const auto& l = *reinterpret_cast<const CXYString<wchar_t>*>(pclG->pbyGetValeur());
  const auto& r = *reinterpret_cast<const CXYString<wchar_t>*>(pclD->pbyGetValeur());
  return nOrdreChainesLarges(l.pszGet(), l.nGetLongueur(), r.pszGet(), r.nGetLongueur(), nOptions);
}

// A wide string slot given back as the general forms give it back (its
// block released when the slot owns it, the slot emptied).
void RendChaineLargeSlot(CSLevel* pcl) {
  if (pcl->bProprietaire()) {
    strblock::Libere(pcl->pGetPointeur());
    pcl->SetPointeur(nullptr);
  }
  pcl->__Vide();
}

// A relation of order (not an equality of I4's kinds) on two wide string
// slots (type 16, no null flag): the general comparison's first road, whose
// result the run loop's steps give at once.
bool bRelationChainesLarges(unsigned int eGenre, const CSLevel* pclG, const CSLevel* pclD) {
  return eGenre != RAPIDE_EQUI4_IF && eGenre != RAPIDE_NEQUI4_IF && pclG->wGetType() == 16 && pclD->wGetType() == 16;
}

// The relation eGenre of two such slots under the run's options; both
// strings given back as the handler gives them back.
bool bRelationChainesRendues(unsigned int eGenre, CSLevel* pclG, CSLevel* pclD, u32 nOptions) {
  const bool b = bRelation(eGenre, nOrdreChainesSlots(pclG, pclD, nOptions), 0);
  RendChaineLargeSlot(pclG);
  RendChaineLargeSlot(pclD);
  return b;
}

// A slot of the I4 class, as the I4 comparisons take it (the null flag
// aside).
bool bClasseEntierI4(const CSLevel* pcl) {
  const u16 w = pcl->wGetTypeMasque();
  return w == 8 || w == 14;
}

// A boolean written into a slot as the comparisons write it.
[[gnu::always_inline]] inline void EcritBooleenNiveau(CSLevel* pcl, bool b) {
  pcl->SetTypeSimple(1, false);
  pcl->Ecrit<i32>(b ? 1 : 0);
}

// The memory of a local whose wide string PushVarLocSTRW pushes in the loop
// (a variable of the machine's own kinds holding a wide string, no extra),
// which holds the string's block address; null for any other local.
[[gnu::always_inline]] inline unsigned char* pbyChaineLocaleSTRW(CGeneriqueObjet* pclObjet) {
  if (pclObjet == nullptr || pclObjet->eGetType() != CGeneriqueObjet::TYPE_VARIABLE) return nullptr;
  auto* pclVariable = static_cast<CVariable*>(pclObjet);
  if (pclVariable->clGetType().wGetTypeMasque() != 16 || pclVariable->clGetType().dwGetExtra() != 0) return nullptr;
  return pclVariable->pbyGetMemoire();
}

// The wide string whose block address a local's memory holds (as
// pbyChaineLocaleSTRW gives it) pushed into the slot as a shared
// reference: the block counts one holder more, which the slot owns.
[[gnu::always_inline]] inline void EmpileChainePartagee(CSLevel* pclSommet, const unsigned char* pbyChaine) {
  void* pChaine = nullptr;
  std::memcpy(&pChaine, pbyChaine, sizeof pChaine);
  strblock::Partage(pChaine);
  pclSommet->SetTypeSimple(16, true);
  pclSommet->SetPointeur(pChaine);
}

// A store that a loop's body may run as a resolved step: a constant into
// an I4 local (PushInt, then StoVarLoc of a plain variable holding an I4 in
// place: wType 0, n the constant) or a string slot into a string local of
// its kind (StoVarLoc of a local stChaineLocaleAWDirecte accepts: wType
// its kind, 16 or 19), at pc, the next instruction at pcSuite.
struct STRangement {
  u8* pc;
  u8* pcSuite;
  unsigned char* pbyLocale;
  i32 n;
  u16 wType;
};
constexpr int kNB_RANGEMENTS = 3;
// The code version from which a call of a component function has its
// options word (nine bytes of operands, five before), as Inst_LibCall reads
// it.
constexpr u32 kVERSION_OPTIONS_APPEL = 300;
// The stores of those two kinds from pc on, one after the other (at most
// kNB_RANGEMENTS), every byte of them before pbyFin and each instruction's
// entry its handler's (the loop's kinds in force): how many, in tab. A
// constant's store followed by the end of a counted loop's body
// (IncVarLocI4 or DecVarLocI4) is not one: the store's own step takes
// those four.
[[gnu::noinline]] int nRangementsApresAppel(const CCodeExec* pclFrame, u8* pc, const u8* pbyFin,
                                            const GenreEnVigueur* ptabGenre, STRangement* tab) {
  int n = 0;
  while (n < kNB_RANGEMENTS) {
    STRangement& st = tab[n];
    st.pc = pc;
    if (pbyFin - pc >= 5 + 3 && bEstRapide(pc, RAPIDE_PUSHINT, ptabGenre) &&
        bEstRapide(pc + 5, RAPIDE_STOVARLOC, ptabGenre)) {
      if (pbyFin - pc >= 5 + 3 + 1 &&
          (bEstRapide(pc + 8, RAPIDE_INCVARLOCI4, ptabGenre) || bEstRapide(pc + 8, RAPIDE_DECVARLOCI4, ptabGenre))) {
        break;
      }
      CGeneriqueObjet* const pcl = pclFrame->pclGetVariableDeclaree(LitOperande<u16>(pc + 6));
      if (pcl == nullptr || !bLocaleEntier4Directe(pcl)) break;
      st.pbyLocale = static_cast<CVariable*>(pcl)->pbyGetMemoire();
      st.n = static_cast<i32>(LitOperande<u32>(pc + 1));
      st.wType = 0;
      st.pcSuite = pc + 8;
    } else if (pbyFin - pc >= 3 && bEstRapide(pc, RAPIDE_STOVARLOC, ptabGenre)) {
      CGeneriqueObjet* const pcl = pclFrame->pclGetVariableDeclaree(LitOperande<u16>(pc + 1));
      if (pcl == nullptr) break;
      const instruction::STChaineLocale stLocale = instruction::stChaineLocaleAWDirecte(pcl);
      if (stLocale.pbyMemoire == nullptr) break;
      st.pbyLocale = stLocale.pbyMemoire;
      st.n = 0;
      st.wType = stLocale.wType;
      st.pcSuite = pc + 3;
    } else {
      break;
    }
    pc = st.pcSuite;
    ++n;
  }
  return n;
}

// The rest of a walk step's call block after the push of a text local of
// kind w (16 or 19), whose operands are at p: the push of the rank
// (PushVarLocI4 of an I4 local, or PushInt), the push of a text local of the
// same kind, PushInt 3 and the plain call of a component function of
// component 0, every byte of them before pbyFin and each instruction's entry
// its handler's (the loop's kinds in force). What the pushes read goes into
// *pst: the rank's local's memory (null for a constant, then in nRang) and
// the separator's local's memory. The address of the call instruction; null
// for anything else.
struct STBlocParcours {
  unsigned char* pbyRang;
  i32 nRang;
  unsigned char* pbySeparateur;
};
[[gnu::noinline]] u8* pbyBlocParcours(const CCodeExec* pclFrame, u16 w, u8* p, const u8* pbyFin,
                                      const GenreEnVigueur* ptabGenre, STBlocParcours* pst) {
  u8* q = p + 2;
  if (pbyFin - q >= 3 && bEstRapide(q, RAPIDE_PUSHVARLOCI4, ptabGenre)) {
    CGeneriqueObjet* const pcl = pclFrame->pclGetVariableDeclaree(LitOperande<u16>(q + 1));
    if (pcl == nullptr || !bLocaleEntier4(pcl)) return nullptr;
    pst->pbyRang = static_cast<CVariable*>(pcl)->pbyGetMemoire();
    pst->nRang = 0;
    q += 3;
  } else if (pbyFin - q >= 5 && bEstRapide(q, RAPIDE_PUSHINT, ptabGenre)) {
    pst->pbyRang = nullptr;
    pst->nRang = static_cast<i32>(LitOperande<u32>(q + 1));
    q += 5;
  } else {
    return nullptr;
  }
  // The separator, the count, the call (its nine bytes of operands, the
  // first the component).
  if (pbyFin - q < 3 + 5 + 10 || !bEstRapide(q, RAPIDE_PUSHVARLOC, ptabGenre) ||
      !bEstRapide(q + 3, RAPIDE_PUSHINT, ptabGenre) || LitOperande<u32>(q + 4) != 3 || q[9] != 0 ||
      !bEstRapide(q + 8, RAPIDE_LIBCALL, ptabGenre)) {
    return nullptr;
  }
  CGeneriqueObjet* const pclSeparateur = pclFrame->pclGetVariableDeclaree(LitOperande<u16>(q + 1));
  if (pclSeparateur == nullptr) return nullptr;
  const instruction::STChaineLocale stSeparateur = instruction::stChaineLocaleAWDirecte(pclSeparateur);
  if (stSeparateur.pbyMemoire == nullptr || stSeparateur.wType != w) return nullptr;
  pst->pbySeparateur = stSeparateur.pbyMemoire;
  return q + 8;
}

// The four slots of a walk step's call block written from pclNiveau (all of
// them below the limit) as the pushes would write them, but that the two
// texts' slots take no holder on their blocks (owner 0): the text of kind w
// in the local's memory pbyTexte, the rank (its local's memory, or the
// constant), the separator, the count. The call's handler runs next, which
// either takes the call on the built-ins' direct road, where nothing runs
// that could change a local of the frame or free its text (no procedure,
// hook or handler is called, the locals are this frame's alone), or takes
// the two holders first (__LibCall); a slot of owner 0 is popped, by the
// road or by an error's unwinding, without a release.
[[gnu::always_inline]] inline void EcritBlocParcours(CSLevel* pclNiveau, u16 w, const unsigned char* pbyTexte,
                                                     const unsigned char* pbyRang, i32 nRang,
                                                     const unsigned char* pbySeparateur) {
  if (pbyRang != nullptr) std::memcpy(&nRang, pbyRang, sizeof nRang);
  pclNiveau[0].SetTypeSimple(w, false);
  pclNiveau[0].SetPointeur(CMemoireKL::s_pLitPointeur(pbyTexte));
  pclNiveau[1].SetTypeSimple(8, false);
  pclNiveau[1].Ecrit<i32>(nRang);
  pclNiveau[2].SetTypeSimple(w, false);
  pclNiveau[2].SetPointeur(CMemoireKL::s_pLitPointeur(pbySeparateur));
  pclNiveau[3].SetTypeSimple(8, false);
  pclNiveau[3].Ecrit<u32>(3);
}

// The call block of a walk step pushed with its texts borrowed: at p the
// operands of the push of a text local (pbyTexte: its memory, w: its kind,
// 16 or 19), then the rest of the block as pbyBlocParcours reads it, its
// four slots written from pclNiveau (all of them below the limit) by
// EcritBlocParcours. The address of the call instruction; null, nothing
// written, for anything else.
[[gnu::noinline]] u8* pbyParametresEmpruntes(const CCodeExec* pclFrame, const unsigned char* pbyTexte, u16 w, u8* p,
                                             const u8* pbyFin, const GenreEnVigueur* ptabGenre, CSLevel* pclNiveau,
                                             const CSLevel* pclLimite) {
  if (pclNiveau + 3 >= pclLimite) return nullptr;
  STBlocParcours stBloc;
  u8* const pcAppel = pbyBlocParcours(pclFrame, w, p, pbyFin, ptabGenre, &stBloc);
  if (pcAppel == nullptr) return nullptr;
  EcritBlocParcours(pclNiveau, w, pbyTexte, stBloc.pbyRang, stBloc.nRang, stBloc.pbySeparateur);
  return pcAppel;
}

// Two wide strings pushed from their locals one after the other, then an
// instruction that reads both and keeps neither: the push of each would
// take a holder more on its local's block, and the instruction would give
// both back. What it does is done on the strings where they lie, without
// the two slots and the two pairs of counts:
// - a typed compare-and-branch of two strings (=, <>, <, >=, >, <=), or
//   the typed comparison that pushes a boolean: the relation of its
//   handler (__bRelationChainesLarges);
// - a general compare-and-branch of order (<, >=, >, <=), or the general
//   comparison of order that pushes a boolean: the loop's order of two wide
//   strings under the run's options (as lTestEntiers and lCompareEntiers);
// - the typed or general addition, then StoVarLoc of a local that
//   pbyChaineLocaleDirecte accepts, other than the two, whose block it
//   holds alone with room for the sum (bAjouteDansLocaleSuivante's case of
//   a block of its own): the sum written there, the store passed.
// Whether the kinds of the instructions at q (the second push) and q + 3
// (the one after it) may make such a sequence: the test the loop makes
// before the call below.
[[gnu::always_inline]] inline bool bDeuxChainesPossibles(const u8* q, const GenreEnVigueur* ptabGenre) {
  const auto e = ptabGenre[q[0]].load(std::memory_order_relaxed);
  const auto f = ptabGenre[q[3]].load(std::memory_order_relaxed);
  return (e == RAPIDE_PUSHVARLOCSTRW || e == RAPIDE_PUSHVARLOC) &&
         ((f >= RAPIDE_EQUSTRAW_IF && f <= RAPIDE_BEQUSTRAW) || (f >= RAPIDE_BELOW && f <= RAPIDE_BEQU_IF) ||
          f == RAPIDE_ADD);
}

// Where the loop goes on after such a sequence (null: not done), and
// whether it left a boolean where the first push would have gone (the
// comparisons that push one), the top one slot higher.
struct STSuiteChaines {
  u8* pc;
  bool bBooleen;
};

// The first push already taken (pbyG: its local's memory), the second push
// at q, the whole sequence before pbyFin (the frame's code ending where its
// treatment's does): the second push is the typed one of a local
// pbyChaineLocaleSTRW accepts, or the general one of a local
// stChaineLocaleAWDirecte finds holding a wide string, each instruction's
// entry its handler's. The sequence done, the address of the instruction
// to run next (the jump's, for a compare-and-branch), a comparison's
// boolean in pclNiveau (the top slot, where the first push would have put
// its string) as the loop's comparisons write it; null, nothing done, for
// anything else: the pushes run.
[[gnu::noinline]] STSuiteChaines stDeuxChainesLocales(CVM* pclVM, const CCodeExec* pclFrame, const unsigned char* pbyG,
                                                      u8* q, const u8* pbyFin, const GenreEnVigueur* ptabGenre,
                                                      CSLevel* pclNiveau) {
  if (pbyFin - q < 4) return {nullptr, false};
  const auto eSuite = ptabGenre[q[3]].load(std::memory_order_relaxed);
  CGeneriqueObjet* const pclObjet = pclFrame->pclGetVariableDeclaree(LitOperande<u16>(q + 1));
  const unsigned char* pbyD = nullptr;
  if (bEstRapide(q, RAPIDE_PUSHVARLOCSTRW, ptabGenre)) {
    pbyD = pbyChaineLocaleSTRW(pclObjet);
  } else if (pclObjet != nullptr && bEstRapide(q, RAPIDE_PUSHVARLOC, ptabGenre)) {
    const instruction::STChaineLocale stChaine = instruction::stChaineLocaleAWDirecte(pclObjet);
    if (stChaine.wType == 16) pbyD = stChaine.pbyMemoire;
  }
  if (pbyD == nullptr) return {nullptr, false};
  u8* const r = q + 3;
  const bool bTypee = eSuite >= RAPIDE_EQUSTRAW && eSuite <= RAPIDE_BEQUSTRAW;
  const bool bTypeeSaut = eSuite >= RAPIDE_EQUSTRAW_IF && eSuite <= RAPIDE_BEQUSTRAW_IF;
  const bool bGenerale = eSuite >= RAPIDE_BELOW && eSuite <= RAPIDE_BEQU;
  const bool bGeneraleSaut = eSuite >= RAPIDE_BELOW_IF && eSuite <= RAPIDE_BEQU_IF;
  if (bTypee || bTypeeSaut || bGenerale || bGeneraleSaut) {
    const bool bSaut = bTypeeSaut || bGeneraleSaut;
    if (pbyFin - r < (bSaut ? 5 : 1)) return {nullptr, false};
    bool b;
    if (bTypee || bTypeeSaut) {
      const auto nRelation = bTypee ? eSuite - RAPIDE_EQUSTRAW : eSuite - RAPIDE_EQUSTRAW_IF;
      b = pclVM->__bRelationChainesLarges(static_cast<int>(nRelation), pbyG, pbyD);
    } else {
      const auto& l = *reinterpret_cast<const CXYString<wchar_t>*>(pbyG);
      const auto& d = *reinterpret_cast<const CXYString<wchar_t>*>(pbyD);
      const int n = nOrdreChainesLarges(l.pszGet(), l.nGetLongueur(), d.pszGet(), d.nGetLongueur(),
                                        pclVM->__nGetOptionsCalcul());
      const auto eRelation = bGenerale ? eSuite - RAPIDE_EQU : eSuite - RAPIDE_EQU_IF;
      b = bRelation(static_cast<unsigned int>(eRelation + RAPIDE_EQUI4_IF), n, 0);
    }
    if (!bSaut) {
      EcritBooleenNiveau(pclNiveau, b);
      return {r + 1, true};
    }
    return {b ? r + 5 : r + 5 + LitOperande<i32>(r + 1), false};
  }
  if ((eSuite != RAPIDE_ADDSTRAW && eSuite != RAPIDE_ADD) || pbyFin - r < 4 ||
      !bEstRapide(r + 1, RAPIDE_STOVARLOC, ptabGenre)) {
    return {nullptr, false};
  }
  auto* const pszG = static_cast<const wchar_t*>(CMemoireKL::s_pLitPointeur(pbyG));
  auto* const pszD = static_cast<const wchar_t*>(CMemoireKL::s_pLitPointeur(pbyD));
  CGeneriqueObjet* const pclLocale = pclFrame->pclGetVariableDeclaree(LitOperande<u16>(r + 2));
  unsigned char* const pby = pclLocale != nullptr ? instruction::pbyChaineLocaleDirecte(pclLocale) : nullptr;
  auto* const psz = pby != nullptr ? static_cast<wchar_t*>(CMemoireKL::s_pLitPointeur(pby)) : nullptr;
  if (pszG == nullptr || pszD == nullptr || psz == nullptr || psz == pszG || psz == pszD ||
      strblock::Count(psz).load(std::memory_order_acquire) != 1 || !instruction::bEcritSommeDansBloc(psz, pszG, pszD)) {
    return {nullptr, false};
  }
  return {r + 4, false};
}

// A loop's test of an I4 local: PushVarLocI4 of it, PushInt k or
// PushVarLocI4 of another I4 local, then a compare-and-branch. (Or the
// general push of a plain variable holding an I4 in place, which pushes
// the same slot, and the general compare-and-branch, which holds on two I4
// as the I4 one does.)
struct STTestBoucle {
  unsigned int eTest;        // the compare-and-branch's kind
  i32 r;                     // k, or the other local's value now
  unsigned char* pbyDroite;  // the other local's memory, or null for k
  u8* pcSuite;               // after the test
  u8* pcSaut;                // where its branch goes
};

// Whether the loop's test of local nLocale lies at q, the whole of it
// inside the code [pbyDebut, pbyDebut + nTaille) (*pst: what it is).
[[gnu::always_inline]] inline bool bTestBoucle(u8* q, const u8* pbyDebut, std::size_t nTaille,
                                               const GenreEnVigueur* ptabGenre, CGeneriqueObjet* const* ppclLocales,
                                               unsigned int nNbLocales, u16 nLocale, STTestBoucle* pst) {
  // (3 bytes of the first push, 5 of the compare-and-branch; 5 of PushInt,
  // 3 of the second PushVarLocI4.)
  const auto nDebut = static_cast<std::size_t>(q - pbyDebut);
  if (nTaille < 11 || nDebut > nTaille - 11 || LitOperande<u16>(q + 1) != nLocale) return false;
  const bool bGeneral = bEstRapide(q, RAPIDE_PUSHVARLOC, ptabGenre);
  if (!bGeneral && !bEstRapide(q, RAPIDE_PUSHVARLOCI4, ptabGenre)) return false;
  if (bGeneral) {
    // (The counter, which its step takes as an I4 local, is a plain
    // variable: only its type in place is left to check.)
    CGeneriqueObjet* pclGauche = nLocale < nNbLocales ? ppclLocales[nLocale] : nullptr;
    if (pclGauche == nullptr || !bLocaleEntier4Directe(pclGauche)) return false;
  }
  u8* pcTest = q + 6;
  pst->pbyDroite = nullptr;
  const bool bDroiteGenerale = bEstRapide(q + 3, RAPIDE_PUSHVARLOC, ptabGenre);
  if (bEstRapide(q + 3, RAPIDE_PUSHINT, ptabGenre)) {
    if (nTaille < 13 || nDebut > nTaille - 13) return false;
    pst->r = static_cast<i32>(LitOperande<u32>(q + 4));
    pcTest = q + 8;
  } else if (bDroiteGenerale || bEstRapide(q + 3, RAPIDE_PUSHVARLOCI4, ptabGenre)) {
    const unsigned int nDroite = LitOperande<u16>(q + 4);
    CGeneriqueObjet* pclDroite = nDroite < nNbLocales ? ppclLocales[nDroite] : nullptr;
    if (pclDroite == nullptr || !(bDroiteGenerale ? bLocaleEntier4Directe(pclDroite) : bLocaleEntier4(pclDroite))) {
      return false;
    }
    pst->pbyDroite = static_cast<CVariable*>(pclDroite)->pbyGetMemoire();
    std::memcpy(&pst->r, pst->pbyDroite, sizeof pst->r);
  } else {
    return false;
  }
  const unsigned int eLu = ptabGenre[*pcTest].load(std::memory_order_relaxed);
  pst->eTest = eLu >= RAPIDE_EQU_IF && eLu <= RAPIDE_BEQU_IF ? eLu - RAPIDE_EQU_IF + RAPIDE_EQUI4_IF : eLu;
  pst->pcSuite = pcTest + 5;
  pst->pcSaut = pcTest + 5 + LitOperande<i32>(pcTest + 1);
  return pst->eTest >= RAPIDE_EQUI4_IF && pst->eTest <= RAPIDE_BEQUI4_IF;
}

// Where the Jump after IncVarLocI4 or DecVarLocI4 at q goes.
[[gnu::always_inline]] inline u8* pcCibleSaut(const u8* q) {
  return const_cast<u8*>(q) + 8 + LitOperande<i32>(q + 4);
}

// The end of a sum into a local at q, before pbyFin: Add, AddI4, Sub or
// SubI4, then StoVarLoc of local nLocale. The operation's kind, or none.
[[gnu::always_inline]] inline unsigned int eFinCumul(const u8* q, const u8* pbyFin, const GenreEnVigueur* ptabGenre,
                                                     u16 nLocale) {
  if (pbyFin - q < 4) return RAPIDE_AUCUNE;
  const unsigned int e = ptabGenre[*q].load(std::memory_order_relaxed);
  if (e != RAPIDE_ADD && e != RAPIDE_ADDI4 && e != RAPIDE_SUB && e != RAPIDE_SUBI4) return RAPIDE_AUCUNE;
  if (!bEstRapide(q + 1, RAPIDE_STOVARLOC, ptabGenre) || LitOperande<u16>(q + 2) != nLocale) return RAPIDE_AUCUNE;
  return e;
}

// The value the general operation gives two integers of 32 or 64 bits
// (Add and Sub, and their I4 forms, which give it too outside the I4 class
// and exactly inside it): the 64-bit result that wraps.
[[gnu::always_inline]] inline i64 nCumul(unsigned int eOperation, i64 a, i64 b) {
  const auto u = static_cast<u64>(a), v = static_cast<u64>(b);
  return static_cast<i64>(eOperation == RAPIDE_ADD || eOperation == RAPIDE_ADDI4 ? u + v : u - v);
}
// The sum's result written back into its local's memory: an I8 (type word
// 9) wraps on 64 bits; an I4 only when the result fits, false (nothing
// written) when it does not, the handlers then reporting the overflow.
[[gnu::always_inline]] inline bool bCumuleDansLocale(u16 w, unsigned char* pbyMemoire, unsigned int eOperation,
                                                     i64 t) {
  if (w == 9) {
    i64 x;
    std::memcpy(&x, pbyMemoire, sizeof x);
    x = nCumul(eOperation, x, t);
    std::memcpy(pbyMemoire, &x, sizeof x);
    return true;
  }
  i32 x;
  std::memcpy(&x, pbyMemoire, sizeof x);
  const i64 v = nCumul(eOperation, x, t);
  if (v < std::numeric_limits<i32>::min() || v > std::numeric_limits<i32>::max()) return false;
  x = static_cast<i32>(v);
  std::memcpy(pbyMemoire, &x, sizeof x);
  return true;
}

}  // namespace

std::atomic<u32> gnGenerationGenres{0};

bool bInstructionDeLaBoucle(eGENERATION eGeneration, u8 nOpcode) noexcept {
  return tabGenreRapide()[static_cast<std::size_t>(eGeneration)][nOpcode] != RAPIDE_AUCUNE;
}

bool CVM::__bPasDuBudget() {
  if (m_nBudgetPas == 0) {
    SetModeExecution(MODEEXEC_FIN, false);
    return false;
  }
  --m_nBudgetPas;
  return true;
}

void NoteEntreeChangee(const EntreeInst* pEntree) noexcept {
  for (int g = GENERATION_7; g <= GENERATION_17_N; ++g) {
    const EntreeInst* pTab = pGetTabInstGeneration(static_cast<eGENERATION>(g));
    if (pEntree >= pTab && pEntree < pTab + kNB_OPCODE) {
      const auto nOpcode = static_cast<u8>(pEntree - pTab);
      tabGenreEnVigueur()[static_cast<std::size_t>(g)][nOpcode].store(
          nGenreEnVigueur(static_cast<eGENERATION>(g), nOpcode), std::memory_order_relaxed);
      gnGenerationGenres.fetch_add(1, std::memory_order_relaxed);
      return;
    }
  }
}

// The loop keeps the code pointer and the stack top in registers while it
// runs the instructions it knows, and gives them back to the frame and the
// machine before anything else runs (a handler, the report of damaged
// code, the end of the loop): what they see is what the handlers left. Each
// instruction it runs itself ends with the choice of the next one (threaded
// dispatch). The run flag is read before the first instruction, after
// every handler and at every jump: the only places where the code can loop
// or the flag change on this thread.
//
// A step that runs several instructions as one is resolved the first time
// it runs: what its checks found (the locals' memory, the constants, the
// addresses it goes on to) is kept in the machine's resolved steps, and the
// next times the step runs from that alone, checking only what may have
// changed in between (the values, the stack's top). Nothing but a handler
// can change what was found (the frame's locals and code, the variables'
// types and memory, the table and frame in force): the resolved steps of a
// run are forgotten after every handler (their mask is the run's own), and
// at the next jump after a store into an entry of the tables. A handler
// that proves it changed none of that for the frame it ran from
// (m_pclFrameSansEffet) leaves the run its steps that read its locals
// alone and that no run of another frame wrote over.
// ---- Bodies both run loops expand ------------------------------------------------
// Each expands where a loop's own names are in scope (pc, p, pSommet,
// pclLimite, its VJ_SUIVANTE, VJ_LOCALE and VJ_MANQUE: whether fewer than
// k bytes follow the opcode) and runs the instruction as both loops run it;
// lAutre_ is where the loop goes with one it leaves to others. (The sums of
// two I4 stay each loop's own: with one body the compiler places the
// registers of one loop or the other less well, whichever order the body
// takes.)

// PushInt: its constant, an I4.
#define VJ_CORPS_PUSHINT(lAutre_)                           \
  do {                                                      \
    if (VJ_MANQUE(4) || pSommet >= pclLimite) goto lAutre_; \
    CSLevel* pcl = pSommet++;                               \
    pcl->SetTypeSimple(8, false);                           \
    pcl->Ecrit<u32>(LitOperande<u32>(p));                   \
    pc = p + 4;                                             \
    VJ_SUIVANTE();                                          \
  } while (false)
// PushStrW (bLarge_) or PushStrA: a text constant whose cell the
// treatment resolved last, its copy pushed as the handler pushes it
// (pbyPousseTexteConstante, out of the loops: its code kept out of their
// way). Any other is the handler's.
#define VJ_CORPS_PUSHTEXTE(lAutre_, bLarge_, pbyFin_)                                                         \
  do {                                                                                                        \
    u8* const pcSuite = pbyPousseTexteConstante(pclFrame, p, (pbyFin_), pSommet, pclLimite, (bLarge_),       \
                                                m_pTabInst);                                                  \
    if (pcSuite == nullptr) goto lAutre_;                                                                     \
    ++pSommet;                                                                                                \
    pc = pcSuite;                                                                                             \
    VJ_SUIVANTE();                                                                                            \
  } while (false)
// PushVoid.
#define VJ_CORPS_PUSHVOID(lAutre_)          \
  do {                                      \
    if (pSommet >= pclLimite) goto lAutre_; \
    CSLevel* pcl = pSommet++;               \
    pcl->clGetType().__Oublie();            \
    pcl->SetProprietaire(false);            \
    pc = p;                                 \
    VJ_SUIVANTE();                          \
  } while (false)
// PushVarLocI4: the local (pclVariable) and its value (n), read...
#define VJ_LIT_LOCALE_I4(lAutre_)                                           \
  if (VJ_MANQUE(2) || pSommet >= pclLimite) goto lAutre_;                   \
  CGeneriqueObjet* pclVariable = VJ_LOCALE(LitOperande<u16>(p));            \
  if (pclVariable == nullptr || !bLocaleEntier4(pclVariable)) goto lAutre_; \
  i32 n;                                                                    \
  std::memcpy(&n, static_cast<CVariable*>(pclVariable)->pbyGetMemoire(), sizeof n)
// ... and pushed alone.
#define VJ_POUSSE_LOCALE_I4()     \
  do {                            \
    CSLevel* pcl = pSommet++;     \
    pcl->SetTypeSimple(8, false); \
    pcl->Ecrit<i32>(n);           \
    pc = p + 2;                   \
    VJ_SUIVANTE();                \
  } while (false)
// ... or resolved first, when the push took none of the forms (the code
// runs straight through to its end) and no other step holds its slot: the
// next times it runs without their tests (lRPousseLocaleI4). (A step that
// holds the slot stays: a form, or a push resolved first, is not driven
// out, and two pushes sharing a slot do not take it in turns.)
#define VJ_RESOUT_POUSSE_LOCALE_I4()                                                                  \
  do {                                                                                                \
    if (((nPasResolus >> VJ_INDICE_PAS(pc)) & 1u) == 0) {                                             \
      VJ_RESOUT(&&lRPousseLocaleI4, static_cast<CVariable*>(pclVariable)->pbyGetMemoire(), nullptr, nullptr, \
                p + 2, nullptr, 0, false);                                                            \
    }                                                                                                 \
  } while (false)
// PushVarLocI4, PushInt at q1, AddI4 or SubI4 at q2 (eSuite): the I8 the
// I4 addition gives, pushed (when the two pushes fit below the limit, as
// they would one by one); pc after them. The general Add or Sub: what it
// gives two simple integers (VJ_CORPS_ENTIERS), an I4 when it fits, else
// an I8, in a zeroed value.
#define VJ_EST_LOCALE_PLUS_CONSTANTE()                                                                 \
  ((eSuite == RAPIDE_ADDI4 || eSuite == RAPIDE_SUBI4 || eSuite == RAPIDE_ADD || eSuite == RAPIDE_SUB) && \
   VJ_EST(q1, RAPIDE_PUSHINT) && pSommet + 1 < pclLimite)
#define VJ_LOCALE_PLUS_CONSTANTE()                                                                          \
  do {                                                                                                      \
    const i32 r = static_cast<i32>(LitOperande<u32>(q1 + 1));                                               \
    const i64 nSomme = eSuite == RAPIDE_ADDI4 || eSuite == RAPIDE_ADD ? i64{n} + r : i64{n} - r;            \
    CSLevel* pcl = pSommet++;                                                                               \
    if (eSuite == RAPIDE_ADDI4 || eSuite == RAPIDE_SUBI4) {                                                 \
      pcl->SetTypeSimple(9, false);                                                                         \
      pcl->Ecrit<i64>(nSomme);                                                                              \
    } else {                                                                                                \
      const bool bI4 = nSomme >= std::numeric_limits<i32>::min() && nSomme <= std::numeric_limits<i32>::max(); \
      pcl->SetTypeSimple(bI4 ? 8 : 9, false);                                                               \
      ZeroValeur(pcl);                                                                                      \
      if (bI4) pcl->Ecrit<u64>(static_cast<u32>(nSomme));                                                   \
      else pcl->Ecrit<i64>(nSomme);                                                                         \
    }                                                                                                       \
    pc = q2 + 1;                                                                                            \
  } while (false)
// The general operation on two integers of 32 or 64 bits (a, b): the
// 64-bit result OPERATION_ gives, wrapping, an I4 when it fits; then
// SUIVANTE_, the loop's step after a sum. (An I4 is written as the zeroed
// word it lies in: the same bytes, in one store that a copy of the word
// reads at once.)
#define VJ_CORPS_ENTIERS(lAutre_, OPERATION_, SUIVANTE_)                                               \
  do {                                                                                                 \
    CSLevel* pclD = pSommet - 1;                                                                       \
    CSLevel* pclG = pclD - 1;                                                                          \
    if (!bEntierSimple(pclG) || !bEntierSimple(pclD)) goto lAutre_;                                   \
    const u64 a = static_cast<u64>(nEntierSimple(pclG)), b = static_cast<u64>(nEntierSimple(pclD));    \
    const auto nResultat = static_cast<i64>(OPERATION_);                                               \
    pclD->__Vide();                                                                                    \
    pclG->clGetType().__Oublie();                                                                      \
    ZeroValeur(pclG);                                                                                  \
    if (nResultat >= std::numeric_limits<i32>::min() && nResultat <= std::numeric_limits<i32>::max()) { \
      pclG->Ecrit<u64>(static_cast<u32>(nResultat));                                                   \
      pclG->clGetType().SetType(8);                                                                    \
    } else {                                                                                           \
      pclG->Ecrit<i64>(nResultat);                                                                     \
      pclG->clGetType().SetType(9);                                                                    \
    }                                                                                                  \
    pclG->SetProprietaire(false);                                                                      \
    pSommet = pclD;                                                                                    \
    pc = p;                                                                                            \
    SUIVANTE_();                                                                                       \
  } while (false)
// Return: a simple value on top into an empty return slot that holds
// nothing, the run quits (the move gives the slot its type and owner);
// pc and the top go back to the frame (lFin). Only in mode 10, which it
// leaves as it is: the run's end would put it back after a return, and a
// stop that another thread sets meanwhile stays; any other mode is the
// handler's.
#define VJ_CORPS_RETURN(lAutre_)                                                                                  \
  do {                                                                                                            \
    CSLevel* const pclRetour = m_pclValeurRetour;                                                                 \
    if (pclRetour == nullptr || pclRetour->bProprietaire() || pclRetour->clGetType().pGetExtra() != nullptr ||    \
        pSommet <= m_pclDebutPile || pSommet > pclLimite) {                                                       \
      goto lAutre_;                                                                                               \
    }                                                                                                             \
    CSLevel* const pclValeur = pSommet - 1;                                                                       \
    if (pclValeur == pclRetour || pclValeur->wGetType() == CSLevel::kTYPE_OBJET ||                                \
        pclValeur->wGetTypeMasque() == CSLevel::kTYPE_MULTI_VALEUR ||                                             \
        m_eModeExecution.load(std::memory_order_relaxed) != MODEEXEC_EXECUTION) {                                 \
      goto lAutre_;                                                                                               \
    }                                                                                                             \
    PrendDansVide(pclRetour, pclValeur);                                                                          \
    pSommet = pclValeur;                                                                                          \
    pc = p;                                                                                                       \
    goto lFin;                                                                                                    \
  } while (false)
// The call of an internal procedure: its handler's steps (the two
// operands, the count on top, the call, the report of its failure)
// without the call of its entry; the frame and the machine then hold what
// the call left.
#define VJ_APPEL_PROC_INTERNE(lAutre_) \
  if (VJ_MANQUE(6)) goto lAutre_;      \
  VJ_APPEL_PROC_INTERNE_TENU()
// (Its operands known to lie before the end of the frame's code.)
#define VJ_APPEL_PROC_INTERNE_TENU()                          \
  const auto nNumero = static_cast<i16>(LitOperande<u16>(p)); \
  const u32 nOptions = LitOperande<u32>(p + 2);               \
  pclFrame->m_pbyCode = p + 6;                                \
  m_pclSommetPile = pSommet;                                  \
  __AppelProcedureInterneBoucle(nNumero, pSommet, nOptions);

// A step written into slot (q >> 1) mod kNB_PAS_RESOLUS of ptabPas as the
// run loop's VJ_RESOUT writes one that reads no object and does not jump;
// its bit.
u32 CVM::s_nEcritPas(STPasResolu* ptabPas, const CCodeExec* pclFrame, const u8* q, void* pEtiquette,
                     unsigned char* pbyA, unsigned char* pbyB, unsigned char* pbyC, u8* pcSuite, i32 n,
                     u16 wType) noexcept {
  const auto nIndice = [](const u8* r) {
    return static_cast<unsigned int>((reinterpret_cast<std::uintptr_t>(r) >> 1) & (kNB_PAS_RESOLUS - 1));
  };
  STPasResolu& st = ptabPas[nIndice(q)];
  st.pc = q;
  st.pEtiquette = pEtiquette;
  st.pbyA = pbyA;
  st.pbyB = pbyB;
  st.pObjet = nullptr;
  st.pcSuite = pcSuite;
  st.pbyC = pbyC;
  st.pstSuite = &ptabPas[nIndice(pcSuite)];
  st.pstSaut = &ptabPas[0];
  st.n = n;
  st.bSoustrait = false;
  st.wType = wType;
  st.pclFrame = pclFrame;
  return 1u << nIndice(q);
}

u32 CVM::s_nResoutBlocParcours(STPasResolu* ptabPas, const CCodeExec* pclFrame, u8* pc, const u8* pbyFin,
                               const std::atomic<std::uintptr_t>* ptabGenre, u32 nVersionCode,
                               void* const* tabEtiquette) noexcept {
  // The result's slot of a walk step's call block: PushVoid at pc, then the
  // push of a text local and the rest that pbyBlocParcours reads.
  u8* const p = pc + 1;
  CGeneriqueObjet* const pclTexte = pclFrame->pclGetVariableDeclaree(LitOperande<u16>(p + 1));
  if (pclTexte == nullptr) return 0;
  const instruction::STChaineLocale stTexte = instruction::stChaineLocaleAWDirecte(pclTexte);
  if (stTexte.pbyMemoire == nullptr) return 0;
  STBlocParcours stBloc;
  u8* const pcAppel = pbyBlocParcours(pclFrame, stTexte.wType, p + 1, pbyFin, ptabGenre, &stBloc);
  if (pcAppel == nullptr) return 0;
  u32 nResolus = s_nEcritPas(ptabPas, pclFrame, pc, tabEtiquette[0], stTexte.pbyMemoire, stBloc.pbySeparateur,
                             stBloc.pbyRang, pcAppel, stBloc.nRang, stTexte.wType);
  // The stores after the call (the next rank's, the field's), which the run
  // looks for after the call's handler when it proved it changed nothing:
  // resolved too (each step is what the code at its pc is, wherever the run
  // comes to it from), but one of the block's slot, which it would take.
  STRangement tabRangement[kNB_RANGEMENTS];
  const int nRangements = nRangementsApresAppel(
      pclFrame, pcAppel + (nVersionCode >= kVERSION_OPTIONS_APPEL ? 10 : 6), pbyFin, ptabGenre, tabRangement);
  for (int k = 0; k < nRangements; ++k) {
    const STRangement& st = tabRangement[k];
    const u32 nBit = 1u << ((reinterpret_cast<std::uintptr_t>(st.pc) >> 1) & (kNB_PAS_RESOLUS - 1));
    if ((nBit & nResolus) != 0) break;
    nResolus |= s_nEcritPas(ptabPas, pclFrame, st.pc, tabEtiquette[st.wType == 0 ? 1 : 2], st.pbyLocale, nullptr,
                            nullptr, st.pcSuite, st.n, st.wType);
  }
  return nResolus;
}

u32 CVM::s_nPasGardables(const STPasResolu* ptabPas, u32 nMasque, const CCodeExec* pclFrame) noexcept {
  u32 nGardables = 0;
  for (u32 n = nMasque; n != 0; n &= n - 1) {
    const auto k = static_cast<unsigned int>(std::countr_zero(n));
    if (ptabPas[k].pObjet == nullptr && ptabPas[k].pclFrame == pclFrame) nGardables |= 1u << k;
  }
  return nGardables;
}

void CVM::__BoucleRun(CCodeExec* const pclFrame, const u8* const pbyDebut, const std::size_t nTaille) {
  static const GenreEnVigueur s_tabAucune[kNB_OPCODE] = {};
  static void* const s_tabEtiquette[RAPIDE_NB] = {
      &&lGeneral,    &&lPushInt,    &&lPushVoid,   &&lPushVarLocI4, &&lIncVarLocI4, &&lDecVarLocI4,
      &&lPushVarLoc, &&lStoVarLoc,  &&lJump,       &&lEquI4If,      &&lNequI4If,    &&lBelowI4If,
      &&lAequI4If,   &&lAboveI4If,  &&lBequI4If,   &&lAddI4,        &&lSubI4,       &&lMulI4,
      &&lAdd,        &&lSub,        &&lMul,        &&lPushSubElem,  &&lReturn,     &&lAppelProcInterne,
      &&lForLocalIntNext, &&lPushVarLocSTRW,
      &&lEquI4,      &&lNequI4,     &&lBelowI4,    &&lAequI4,       &&lAboveI4,     &&lBequI4,
      &&lEqu,        &&lNequ,       &&lBelow,      &&lAequ,         &&lAbove,       &&lBequ,
      &&lEquIf,      &&lNequIf,     &&lBelowIf,    &&lAequIf,       &&lAboveIf,     &&lBequIf,
      &&lIfBool,     &&lIfNotBool,  &&lAndBool,    &&lOrBool,       &&lIncVarLoc,   &&lDecVarLoc,
      // (The text constants' pushes: the handler's. The start loop runs
      // them itself, where a callee that pushes a text and returns runs;
      // here their code would move the other instructions' code for less.)
      &&lGeneral,    &&lGeneral,
      &&lParcoursSuivant, &&lStoSubElem,
      &&lEquSTRAWIf, &&lNequSTRAWIf, &&lBelowSTRAWIf, &&lAequSTRAWIf, &&lAboveSTRAWIf, &&lBequSTRAWIf,
      &&lAddSTRAW,
      // (The typed comparisons that push a boolean, the call of a
      // component function: the handler's.)
      &&lGeneral, &&lGeneral, &&lGeneral, &&lGeneral, &&lGeneral, &&lGeneral,
      &&lGeneral,
  };
  static_assert(sizeof s_tabEtiquette / sizeof s_tabEtiquette[0] == RAPIDE_NB, "a label for each kind");
  EntreeInst* const pTabRapide = m_pTabInst;
  const GenreEnVigueur* const ptabGenreRapide = pbyGenreRapide(pTabRapide);
  // The kinds in force: none while another table or another frame is the
  // machine's current one (read again after every handler).
  const GenreEnVigueur* ptabGenre = ptabGenreRapide != nullptr && m_pclCodeExec == pclFrame ? ptabGenreRapide : s_tabAucune;
  u8* pc = pclFrame->m_pbyCode;
  CSLevel* pSommet = m_pclSommetPile;
  // The end of the frame's code, which only a handler may move, and the
  // frame's declared variables, which only a handler may change, are read
  // from the frame where they are used (fewer values kept through the
  // steps). (While the kinds are in force the machine's table is
  // pTabRapide, whose kinds they are.)
#define VJ_FIN() static_cast<const u8*>(pclFrame->m_pbyFinCode)
#define VJ_NB_LOCALES() pclFrame->nGetNbVariableDeclaree()
#define VJ_LOCALES() pclFrame->ppclGetVariablesDeclarees()
  // Whether the frame's code ends where the treatment's does: then every
  // byte before its end is inside the code, and the loop may run a sequence
  // of instructions as one step (each instruction of it being one that the
  // loop runs itself, with its entry its handler's).
#define VJ_EN_SUITE() (pbyDebut + nTaille == VJ_FIN())
  // The slots the stack may hold above its base; an instruction the loop
  // runs itself pushes only below the limit (else the handler pushes, into
  // the reserve, and the test after it ends the run).
  const auto nNiveauxMax = static_cast<std::size_t>(m_pclLimitePile - m_pclDebutPile);
  CSLevel* const pclLimite = m_pclLimitePile;
  unsigned int eGenre = RAPIDE_AUCUNE;
  u8* p = nullptr;
  std::ptrdiff_t nReste = 0;
  // The memory of the I4 local an increment steps (from its label to their
  // shared code).
  unsigned char* pbyMemoireLocaleI4 = nullptr;
  // The resolved steps: bit k set while m_stPasResolus.tab[k] holds one of
  // this run's.
  STPasResolu* const ptabPas = m_stPasResolus.tab;
  u32 nPasResolus = 0;
  m_nPasGestionnaire = 0;
  ++m_stPasResolus.nNbRun;
  // (With a step budget set, its mark in the kept generation: the two never
  // match, and every jump takes the branch that counts the step.)
  u32 nGenerationGenres = gnGenerationGenres.load(std::memory_order_relaxed) ^ (m_nBudgetPas >= 0 ? kMARQUE_BUDGET : 0u);
  const STPasResolu* pstPas = nullptr;
  static void* const s_tabTestConstante[6] = {&&lRTestCEqu, &&lRTestCNequ, &&lRTestCBelow,
                                              &&lRTestCAequ, &&lRTestCAbove, &&lRTestCBequ};
  static void* const s_tabTestLocale[6] = {&&lRTestLEqu, &&lRTestLNequ, &&lRTestLBelow,
                                           &&lRTestLAequ, &&lRTestLAbove, &&lRTestLBequ};
  static void* const s_tabPasTestC[6] = {&&lRPasTestCEqu, &&lRPasTestCNequ, &&lRPasTestCBelow,
                                         &&lRPasTestCAequ, &&lRPasTestCAbove, &&lRPasTestCBequ};
  static void* const s_tabPasTestL[6] = {&&lRPasTestLEqu, &&lRPasTestLNequ, &&lRPasTestLBelow,
                                         &&lRPasTestLAequ, &&lRPasTestLAbove, &&lRPasTestLBequ};
  static void* const s_tabStoPasTestC[6] = {&&lRStoPasTestCEqu, &&lRStoPasTestCNequ, &&lRStoPasTestCBelow,
                                            &&lRStoPasTestCAequ, &&lRStoPasTestCAbove, &&lRStoPasTestCBequ};
  static void* const s_tabBooleen4[6] = {&&lRBooleen4Equ, &&lRBooleen4Nequ, &&lRBooleen4Below,
                                         &&lRBooleen4Aequ, &&lRBooleen4Above, &&lRBooleen4Bequ};
  static void* const s_tabBooleen8[6] = {&&lRBooleen8Equ, &&lRBooleen8Nequ, &&lRBooleen8Below,
                                         &&lRBooleen8Aequ, &&lRBooleen8Above, &&lRBooleen8Bequ};
  static void* const s_tabBooleensSaut[4] = {&&lRBooleensSautEt, &&lRBooleensSautEtNon, &&lRBooleensSautOu,
                                             &&lRBooleensSautOuNon};
  static void* const s_tabCumul8[5] = {&&lRCumul8Constante, &&lRCumul8Locale4, &&lRCumul8Locale8,
                                       &&lRCumul8ElementLocale, &&lRCumul8ElementConstante};
  static void* const s_tabCumul4[5] = {&&lRCumul4Constante, &&lRCumul4Locale4, &&lRCumul4Locale8,
                                       &&lRCumul4ElementLocale, &&lRCumul4ElementConstante};

// The next instruction: the opcode at pc, inside the code; its own code
// when the loop knows it and its entry is its handler's (its kind in
// force), else the handler.
// (Each instruction's code finds its operands itself, VJ_OPERANDES, and
// its kind from its label: nothing but pc and the loop's state is kept
// from one step to the next.)
#define VJ_SUIVANTE()                                                                      \
  do {                                                                                     \
    if (static_cast<std::size_t>(pc - pbyDebut) >= nTaille) [[unlikely]] goto lHorsLimite; \
    goto* s_tabEtiquette[ptabGenre[*pc].load(std::memory_order_relaxed)];                  \
  } while (false)
// The operands of the instruction at pc: they start at p, nReste bytes of
// the frame's code follow it.
#define VJ_OPERANDES() \
  p = pc + 1;          \
  nReste = VJ_FIN() - p
// The label of instructions of kind GENRE_ whose code is shared (SUITE_).
#define VJ_GENRE(ETIQUETTE_, GENRE_, SUITE_) \
  ETIQUETTE_:                                \
  eGenre = (GENRE_);                         \
  goto SUITE_
// Whether fewer than k bytes follow the opcode before the end of the
// frame's code.
#define VJ_MANQUE(k) (nReste < (k))
// Declared variable i of the frame, or null.
#define VJ_LOCALE(i) \
  (static_cast<unsigned int>(i) < VJ_NB_LOCALES() ? VJ_LOCALES()[static_cast<unsigned int>(i)] : nullptr)
// Whether the opcode at q (before pbyFin) is the loop's instruction K.
#define VJ_EST(q, K) (ptabGenre[*(q)].load(std::memory_order_relaxed) == (K))
// The slot of the resolved step at q: instructions are 2 bytes long at
// least, so that those of a loop of up to 64 bytes each have their own
// (a step may be a single push of 3 bytes, two of which side by side once
// shared an 8-byte slot, the second then found again at every turn); in a
// longer loop two steps share a slot about as often as they did.
#define VJ_INDICE_PAS(q) static_cast<unsigned int>((reinterpret_cast<std::uintptr_t>(q) >> 1) & (kNB_PAS_RESOLUS - 1))
// The resolved step at pc, when its slot pst_ holds it.
#define VJ_PAS_RESOLU(pst_)                                                                               \
  do {                                                                                                    \
    pstPas = (pst_);                                                                                      \
    if (((nPasResolus >> VJ_INDICE_PAS(pc)) & 1u) != 0 && pstPas->pc == pc) goto* pstPas->pEtiquette; \
  } while (false)
// Whether the slot of the step at q holds that step (this run's).
#define VJ_PAS_EN_PLACE(q) \
  (((nPasResolus >> VJ_INDICE_PAS(q)) & 1u) != 0 && ptabPas[VJ_INDICE_PAS(q)].pc == (q))
// The next step: the resolved one at pc in slot pst_, else the next
// instruction.
#define VJ_PAS_EN(pst_)  \
  do {                   \
    VJ_PAS_RESOLU(pst_); \
    VJ_SUIVANTE();       \
  } while (false)
#define VJ_PAS_SUIVANT() VJ_PAS_EN(&ptabPas[VJ_INDICE_PAS(pc)])
// The next step of a resolved one, at its pcSuite or pcSaut (CHAMP_: Suite
// or Saut), from the slot the step keeps: the next step's reads wait on
// one load only.
#define VJ_PAS_TENU(CHAMP_)         \
  do {                              \
    pc = pstPas->pc##CHAMP_;        \
    VJ_PAS_EN(pstPas->pst##CHAMP_); \
  } while (false)
// The run flag, then the next instruction (no step is resolved yet: the
// start of the run and after a handler).
#define VJ_DRAPEAU_INSTRUCTION()                                     \
  do {                                                               \
    if (!m_bExecution.load(std::memory_order_relaxed)) goto lFin;    \
    VJ_SUIVANTE();                                                   \
  } while (false)
// The run flag, then the kinds: after a store into an entry of the tables
// every resolved step is forgotten, and OUBLI_ runs (at a jump). Under a
// step budget the jump counts one step (the run ends past the budget) and
// the steps stay unless the kinds did change.
#define VJ_DRAPEAU_GENRES(OUBLI_)                                                               \
  do {                                                                                          \
    if (!m_bExecution.load(std::memory_order_relaxed)) goto lFin;                               \
    if (gnGenerationGenres.load(std::memory_order_relaxed) != nGenerationGenres) [[unlikely]] { \
      const u32 nMarque = nGenerationGenres & kMARQUE_BUDGET;                                   \
      if (nMarque != 0) {                                                                       \
        if (m_nBudgetPas == 0) goto lBudgetEpuise;                                              \
        --m_nBudgetPas;                                                                         \
      }                                                                                         \
      const u32 nActuelle = gnGenerationGenres.load(std::memory_order_relaxed) ^ nMarque;       \
      if (nActuelle != nGenerationGenres) {                                                     \
        nGenerationGenres = nActuelle;                                                          \
        nPasResolus = 0;                                                                        \
        m_nPasGestionnaire = 0;                                                                 \
        OUBLI_;                                                                                 \
      }                                                                                         \
    }                                                                                           \
  } while (false)
// The run flag, then the next step (at a jump).
#define VJ_DRAPEAU_SUIVANTE()   \
  do {                          \
    VJ_DRAPEAU_GENRES((void)0); \
    VJ_PAS_SUIVANT();           \
  } while (false)
// The same after a resolved step, from the slot it keeps (VJ_PAS_TENU).
#define VJ_DRAPEAU_TENU(CHAMP_)                                \
  do {                                                         \
    pc = pstPas->pc##CHAMP_;                                   \
    const STPasResolu* const pstTenu = pstPas->pst##CHAMP_;    \
    VJ_DRAPEAU_GENRES((void)0);                                \
    VJ_PAS_EN(pstTenu);                                        \
  } while (false)
// The end of a resolved compare-and-branch: where the relation b_ sends the
// run (a branch each way, so that the next step's reads need not wait on
// the values the relation reads).
#define VJ_BRANCHE(b_)              \
  do {                              \
    if (b_) VJ_DRAPEAU_TENU(Suite); \
    VJ_DRAPEAU_TENU(Saut);          \
  } while (false)
// The same in a step that polled the run flag and the kinds at its own jump
// back, just before its test: a turn of the loop polls them once.
#define VJ_BRANCHE_TENUE(b_)    \
  do {                          \
    if (b_) VJ_PAS_TENU(Suite); \
    VJ_PAS_TENU(Saut);          \
  } while (false)
// The step starting at pc resolved: its code, what it reads and where it
// goes (in the handler's mask when it reads no object).
#define VJ_RESOUT(pEtiquette_, pbyA_, pbyB_, pObjet_, pcSuite_, pcSaut_, n_, bSoustrait_) \
  do {                                                                                     \
    const unsigned int nIndicePas = VJ_INDICE_PAS(pc);                                     \
    STPasResolu& stPas = ptabPas[nIndicePas];                                              \
    stPas.pc = pc;                                                                         \
    stPas.pEtiquette = (pEtiquette_);                                                      \
    stPas.pbyA = (pbyA_);                                                                  \
    stPas.pbyB = (pbyB_);                                                                  \
    stPas.pObjet = (pObjet_);                                                              \
    stPas.pcSuite = (pcSuite_);                                                            \
    stPas.pcSaut = (pcSaut_);                                                              \
    stPas.pstSuite = &ptabPas[VJ_INDICE_PAS(stPas.pcSuite)];                               \
    stPas.pstSaut = &ptabPas[VJ_INDICE_PAS(stPas.pcSaut)];                                 \
    stPas.n = static_cast<i32>(n_);                                                        \
    stPas.bSoustrait = (bSoustrait_);                                                      \
    nPasResolus |= 1u << nIndicePas;                                                       \
    if ((pObjet_) == nullptr) {                                                            \
      m_nPasGestionnaire |= 1u << nIndicePas;                                              \
    } else {                                                                               \
      m_nPasGestionnaire &= ~(1u << nIndicePas);                                           \
    }                                                                                      \
    stPas.pclFrame = m_pclCodeExec;                                                        \
  } while (false)

  VJ_DRAPEAU_INSTRUCTION();

lHorsLimite:
  pclFrame->m_pbyCode = pc;
  m_pclSommetPile = pSommet;
  ++m_nGenerationGarde;
  __CodeHorsLimite(pclFrame);
  nPasResolus = 0;
  m_nPasGestionnaire = 0;
  pc = pclFrame->m_pbyCode;
  pSommet = m_pclSommetPile;
  VJ_DRAPEAU_INSTRUCTION();

lGeneral : {
  // The handler, on the frame and the machine as the loop leaves them.
  pclFrame->m_pbyCode = pc + 1;
  m_pclSommetPile = pSommet;
  // (pc is at the opcode: every instruction the loop leaves to its
  // handler leaves it there.)
  const PFNINST pfn = m_pTabInst[*pc].load(std::memory_order_relaxed);
  ++m_nGenerationGarde;
  m_pclFrameSansEffet = nullptr;
  // (A handler is a step of the budget: its jumps are its own.)
  if (m_nBudgetPas >= 0) [[unlikely]] {
    if (!__bPasDuBudget()) goto lFin;
  }
  try {
    pfn(this);
  } catch (CXError& clErreur) {
    __bErreurExecution(&clErreur);
  }
  // After a handler that proved it changed nothing the run's steps read
  // (m_pclFrameSansEffet: nor the frame's code and locals, nor the table
  // and frame in force, nor the kinds), those that read locals alone stay
  // (an array, a loop's limit, a handler may free or move whatever it
  // proves), when no other run wrote over them (a run of another frame).
  // (A proof counts for the handler that gave it alone, which the loop
  // called: none is left before the call, and each is taken.)
  if (m_pclFrameSansEffet == pclFrame) {
    m_pclFrameSansEffet = nullptr;
    // (All of them when no run began since the handler's call did.)
    const u32 nGardes = m_stPasResolus.nNbRun == m_stPasResolus.nNbRunPreuve
                            ? m_nPasGestionnaire
                            : s_nPasGardables(m_stPasResolus.tab, m_nPasGestionnaire, pclFrame);
    if (static_cast<std::size_t>(m_pclSommetPile - m_pclDebutPile) > nNiveauxMax) [[unlikely]] {
      __PileHorsBornes(pclFrame);
    } else {
      nPasResolus = nGardes;
      m_nPasGestionnaire = nGardes;
      pc = pclFrame->m_pbyCode;
      pSommet = m_pclSommetPile;
      // (The run flag, then the step kept at pc: the store of the call's
      // result with the end of the loop's body, lStoVarLoc.)
      if (!m_bExecution.load(std::memory_order_relaxed)) goto lFin;
      VJ_PAS_SUIVANT();
    }
  }
  goto lApresGestionnaire;
}

lAppelProcInterne : {
  VJ_OPERANDES();
  if (VJ_MANQUE(6)) goto lGeneral;
  // What the steps' keeping after the call compares (see below).
  // (The generations counted less those proven: one value kept through
  // the call. A proof of this generation, given before the call, is not
  // the call's: from here only the generations the call counts may be
  // proven.)
  const u64 nNonProuveesAppel = m_nGenerationGarde - m_nNbGenerationsProuvees;
  m_nGenerationProuvee = m_nGenerationGarde;
  const u32 nPasGestionnaireAppel = m_nPasGestionnaire;
  const u64 nNbRunAppel = m_stPasResolus.nNbRun;
  const u32 nGenresAppel = gnGenerationGenres.load(std::memory_order_relaxed);
  VJ_APPEL_PROC_INTERNE_TENU();
  // A call in whose course every generation counted was one of a handler
  // that proved it changed nothing (each other entry of a handler, each
  // run but the loops' own calls, each error, exception and code of a
  // slot's purge counts one, unproven) ran, besides the loops' own code,
  // which writes the values of variables and never their objects, only
  // handlers that write no variable's object of any frame, nor a frame's
  // code, nor the tables in force; and the callee's end gave back this
  // frame, its table and the kinds. So the steps that read locals alone
  // stay, as after a handler's proof (all of them when no loop's run began
  // since, else this frame's own). (A handler of the callee that changes
  // this frame's locals' objects proves nothing: its generation leaves
  // the proven ones fewer than those counted.)
  if (m_nGenerationGarde - m_nNbGenerationsProuvees == nNonProuveesAppel && m_pclCodeExec == pclFrame && m_pTabInst == pTabRapide &&
      gnGenerationGenres.load(std::memory_order_relaxed) == nGenresAppel) {
    if (static_cast<std::size_t>(m_pclSommetPile - m_pclDebutPile) > nNiveauxMax) [[unlikely]] {
      __PileHorsBornes(pclFrame);
      goto lApresGestionnaire;
    }
    const u32 nGardes = m_stPasResolus.nNbRun == nNbRunAppel
                            ? nPasGestionnaireAppel
                            : s_nPasGardables(m_stPasResolus.tab, nPasGestionnaireAppel, pclFrame);
    nPasResolus = nGardes;
    m_nPasGestionnaire = nGardes;
    pc = pclFrame->m_pbyCode;
    pSommet = m_pclSommetPile;
    if (!m_bExecution.load(std::memory_order_relaxed)) goto lFin;
    VJ_PAS_SUIVANT();
  }
  goto lApresGestionnaire;
}

lApresGestionnaire : {
  // The top stays between the base and the limit: one unsigned test tells
  // damaged code below the base and a loop that pushes without end.
  if (static_cast<std::size_t>(m_pclSommetPile - m_pclDebutPile) > nNiveauxMax) [[unlikely]] {
    __PileHorsBornes(pclFrame);
  }
  nPasResolus = 0;
  m_nPasGestionnaire = 0;
  pc = pclFrame->m_pbyCode;
  pSommet = m_pclSommetPile;
  ptabGenre = ptabGenreRapide != nullptr && m_pTabInst == pTabRapide && m_pclCodeExec == pclFrame ? ptabGenreRapide
                                                                                                   : s_tabAucune;
  VJ_DRAPEAU_INSTRUCTION();
}

lPushInt:
  VJ_OPERANDES();
  VJ_CORPS_PUSHINT(lGeneral);

lPushVoid : {
  VJ_OPERANDES();
  // The block of a call of one I4 argument: PushVoid (the return slot),
  // PushVarLocI4 of an I4 local, PushInt (the count), then no test nor
  // operation of the loop (the call). One by one, the local is then pushed
  // alone: the three push what the step pushes, from the local's memory
  // and the constant it keeps (the three fitting below the limit, as they
  // would one by one). (Resolved here, the step runs from its next turn;
  // this one runs the three one by one.)
  if (VJ_EN_SUITE() && nReste >= 9 && pSommet + 2 < pclLimite && VJ_EST(p, RAPIDE_PUSHVARLOCI4) &&
      VJ_EST(p + 3, RAPIDE_PUSHINT) && bNiTestNiOperation(ptabGenre[p[8]].load(std::memory_order_relaxed))) {
    CGeneriqueObjet* const pclVariable = VJ_LOCALE(LitOperande<u16>(p + 1));
    if (pclVariable != nullptr && bLocaleEntier4(pclVariable)) {
      VJ_RESOUT(&&lRBlocAppel, static_cast<CVariable*>(pclVariable)->pbyGetMemoire(), nullptr, nullptr, p + 8,
                nullptr, LitOperande<u32>(p + 4), false);
    }
  }
  // The result's slot of a walk step's call block (PushVoid, then the push
  // of a text local and the rest that pbyBlocParcours reads): the six
  // instructions resolved (lRBlocParcours), the locals' memories found here
  // (the code, the frame's locals and their kinds stay while the step is
  // kept), with the stores after the call (s_nResoutBlocParcours). This
  // turn runs them one by one, the block lent by the text's push. (Not when
  // the step is there already: reached one by one, it declined.)
  else if (nReste >= 3 && VJ_EST(p, RAPIDE_PUSHVARLOC) && !VJ_PAS_EN_PLACE(pc) && VJ_EN_SUITE()) {
    static void* const s_tabParcours[3] = {&&lRBlocParcours, &&lRStoConstante, &&lRStoChaine};
    const u32 nResolus = s_nResoutBlocParcours(ptabPas, pclFrame, pc, VJ_FIN(), ptabGenre, m_nVersionCode, s_tabParcours);
    nPasResolus |= nResolus;
    m_nPasGestionnaire |= nResolus;
  }
  VJ_CORPS_PUSHVOID(lGeneral);
}

lPushVarLocI4 : {
  // A push that took none of the forms below, resolved (lRPousseLocaleI4):
  // the local's value pushed from its memory, without the forms' tests.
  // (That step alone: the others at a PushVarLocI4 are taken where the run
  // goes on from a step, and go back here when they decline.)
  {
    const STPasResolu* const pstPousse = &ptabPas[VJ_INDICE_PAS(pc)];
    if (((nPasResolus >> VJ_INDICE_PAS(pc)) & 1u) != 0 && pstPousse->pc == pc &&
        pstPousse->pEtiquette == &&lRPousseLocaleI4) {
      pstPas = pstPousse;
      goto lRPousseLocaleI4;
    }
  }
  VJ_OPERANDES();
  if (VJ_MANQUE(2) || pSommet >= pclLimite) goto lGeneral;
  CGeneriqueObjet* const pclLocale = VJ_LOCALE(LitOperande<u16>(p));
  if (pclLocale == nullptr) goto lGeneral;
  if (!bLocaleEntier4(pclLocale)) {
    // A variable of another class holding a value of the I4 class in its
    // memory (the view of a FOR EACH's element): its value pushed alone, as
    // the handler pushes it; no step is resolved on its memory, which the
    // handlers of the walk move.
    const unsigned char* const pbyMemoire = pbyMemoireEntier4(pclLocale);
    if (pbyMemoire == nullptr) goto lGeneral;
    i32 n;
    std::memcpy(&n, pbyMemoire, sizeof n);
    VJ_POUSSE_LOCALE_I4();
  }
  goto lLocaleI4;
}
lLocaleI4 : {
  // (A local that PushVarLocI4 pushes as an I4, or the general push of a
  // plain variable holding an I4, which pushes the same slot and tried the
  // sums into the local itself; each checked the local. No value is kept
  // from the push to here: the local is found again.)
  CGeneriqueObjet* const pclVariable = VJ_LOCALES()[LitOperande<u16>(p)];
  const bool bCumulEssaye = VJ_EST(pc, RAPIDE_PUSHVARLOC);
  i32 n;
  std::memcpy(&n, static_cast<CVariable*>(pclVariable)->pbyGetMemoire(), sizeof n);
  // PushVarLocI4, PushInt, then one of two I4 instructions, both slots
  // being I4; the slots it would push and pop are left as they were, above
  // the top.
  if (VJ_EN_SUITE() && nReste >= 8) {
    u8* const q1 = p + 2;
    u8* const q2 = q1 + 5;
    const unsigned int eSuite = ptabGenre[*q2].load(std::memory_order_relaxed);
    // The test of a counted loop: a compare-and-branch (of the I4 class,
    // or the general one, which holds on two I4 as it does).
    const unsigned int eTest = eSuite >= RAPIDE_EQU_IF && eSuite <= RAPIDE_BEQU_IF
                                   ? eSuite - RAPIDE_EQU_IF + RAPIDE_EQUI4_IF
                                   : eSuite;
    if (nReste >= 12 && eTest >= RAPIDE_EQUI4_IF && eTest <= RAPIDE_BEQUI4_IF && VJ_EST(q1, RAPIDE_PUSHINT)) {
      const i32 r = static_cast<i32>(LitOperande<u32>(q1 + 1));
      u8* const pcSuite = q2 + 5;
      u8* const pcSaut = q2 + 5 + LitOperande<i32>(q2 + 1);
      VJ_RESOUT(s_tabTestConstante[eTest - RAPIDE_EQUI4_IF], static_cast<CVariable*>(pclVariable)->pbyGetMemoire(),
                nullptr, nullptr, pcSuite, pcSaut, r, false);
      pc = bRelation(eTest, n, r) ? pcSuite : pcSaut;
      VJ_DRAPEAU_SUIVANTE();
    }
    // A comparison with a constant that pushes a boolean (of the I4 class
    // or the general one): the boolean in the local's slot, as the
    // comparison leaves it (the constant's slot stays above the top).
    const unsigned int eRelation = eSuite >= RAPIDE_EQU && eSuite <= RAPIDE_BEQU
                                       ? eSuite - RAPIDE_EQU + RAPIDE_EQUI4_IF
                                       : eSuite >= RAPIDE_EQUI4 && eSuite <= RAPIDE_BEQUI4
                                             ? eSuite - RAPIDE_EQUI4 + RAPIDE_EQUI4_IF
                                             : RAPIDE_AUCUNE;
    // (Resolved: the next times, the local's value is compared from its
    // memory, without these tests, lRBooleen4.)
    if (eRelation != RAPIDE_AUCUNE && VJ_EST(q1, RAPIDE_PUSHINT) && pSommet + 1 < pclLimite) {
      VJ_RESOUT(s_tabBooleen4[eRelation - RAPIDE_EQUI4_IF], static_cast<CVariable*>(pclVariable)->pbyGetMemoire(),
                nullptr, nullptr, q2 + 1, nullptr, LitOperande<u32>(q1 + 1), false);
      EcritBooleenNiveau(pSommet, bRelation(eRelation, n, static_cast<i32>(LitOperande<u32>(q1 + 1))));
      ++pSommet;
      pc = q2 + 1;
      VJ_SUIVANTE();
    }
    // A constant followed by none of the loop's tests and operations (the
    // arguments of a call): no form below takes it.
    if (bNiTestNiOperation(eSuite) && VJ_EST(q1, RAPIDE_PUSHINT)) {
      VJ_RESOUT_POUSSE_LOCALE_I4();
      goto lPousseLocaleI4;
    }
    // The test of a loop against another local: PushVarLocI4 y, then the
    // compare-and-branch (the two pushes fit below the limit).
    // (Or the general push of a plain variable holding an I4, and the
    // general compare-and-branch, which hold as the I4 forms do.)
    if (nReste >= 10 && (VJ_EST(q1, RAPIDE_PUSHVARLOCI4) || VJ_EST(q1, RAPIDE_PUSHVARLOC)) && pSommet + 1 < pclLimite) {
      const unsigned int eLu = ptabGenre[q1[3]].load(std::memory_order_relaxed);
      const unsigned int eTest =
          eLu >= RAPIDE_EQU_IF && eLu <= RAPIDE_BEQU_IF ? eLu - RAPIDE_EQU_IF + RAPIDE_EQUI4_IF : eLu;
      CGeneriqueObjet* pclDroite = VJ_LOCALE(LitOperande<u16>(q1 + 1));
      const bool bDroiteI4 =
          pclDroite != nullptr &&
          (VJ_EST(q1, RAPIDE_PUSHVARLOCI4) ? bLocaleEntier4(pclDroite)
                                           : bVariableSimple(pclDroite) &&
                                                 static_cast<CVariable*>(pclDroite)->bValeurDirecte() &&
                                                 static_cast<CVariable*>(pclDroite)->clGetType().wGetType() == 8);
      if (eTest >= RAPIDE_EQUI4_IF && eTest <= RAPIDE_BEQUI4_IF && bDroiteI4) {
        i32 r;
        std::memcpy(&r, static_cast<CVariable*>(pclDroite)->pbyGetMemoire(), sizeof r);
        u8* const pcSuite = q1 + 8;
        u8* const pcSaut = q1 + 8 + LitOperande<i32>(q1 + 4);
        VJ_RESOUT(s_tabTestLocale[eTest - RAPIDE_EQUI4_IF], static_cast<CVariable*>(pclVariable)->pbyGetMemoire(),
                  static_cast<CVariable*>(pclDroite)->pbyGetMemoire(), nullptr, pcSuite, pcSaut, 0, false);
        pc = bRelation(eTest, n, r) ? pcSuite : pcSaut;
        VJ_DRAPEAU_SUIVANTE();
      }
    }
    // A sum into this I4 local: a term (pbyTermeEntier), an addition or a
    // subtraction, StoVarLoc of the local; the result stored when it fits,
    // else the handlers report the overflow (the pushes fit below the limit).
    // (A constant term is followed by the operation at q2, then the store.)
    const unsigned int eTerme = ptabGenre[*q1].load(std::memory_order_relaxed);
    const bool bCumulPossible =
        eTerme == RAPIDE_PUSHINT
            ? (eSuite == RAPIDE_ADD || eSuite == RAPIDE_ADDI4 || eSuite == RAPIDE_SUB || eSuite == RAPIDE_SUBI4) &&
                  nReste >= 9 && ptabGenre[q2[1]].load(std::memory_order_relaxed) == RAPIDE_STOVARLOC
            : eTerme == RAPIDE_PUSHVARLOCI4 || eTerme == RAPIDE_PUSHVARLOC;
    if (bCumulPossible && !bCumulEssaye && pSommet + 2 < pclLimite) {
      i64 t = 0;
      STTerme stTerme;
      u8* const qFin = pbyTermeEntier(q1, VJ_FIN(), ptabGenre, VJ_LOCALES(), VJ_NB_LOCALES(), &t, &stTerme);
      const unsigned int eOperation =
          qFin != nullptr ? eFinCumul(qFin, VJ_FIN(), ptabGenre, LitOperande<u16>(p)) : RAPIDE_AUCUNE;
      auto* pclCible = static_cast<CVariable*>(pclVariable);
      if (eOperation != RAPIDE_AUCUNE && pclCible->clGetType().wGetTypeMasque() == 8 && pclCible->bValeurDirecte()) {
        const i64 v = nCumul(eOperation, n, t);
        if (v >= std::numeric_limits<i32>::min() && v <= std::numeric_limits<i32>::max()) {
          VJ_RESOUT(s_tabCumul4[stTerme.eGenre], pclCible->pbyGetMemoire(), stTerme.pby, stTerme.pclTableau, qFin + 4,
                    nullptr, stTerme.n, eOperation == RAPIDE_SUB || eOperation == RAPIDE_SUBI4);
          const auto m = static_cast<i32>(v);
          std::memcpy(pclCible->pbyGetMemoire(), &m, sizeof m);
          pc = qFin + 4;
          VJ_PAS_SUIVANT();
        }
      }
    }
    // A local plus or minus a constant.
    if (VJ_EST_LOCALE_PLUS_CONSTANTE()) {
      VJ_LOCALE_PLUS_CONSTANTE();
      VJ_SUIVANTE();
    }
    // None: the push alone, resolved.
    VJ_RESOUT_POUSSE_LOCALE_I4();
  }
lPousseLocaleI4:
  VJ_POUSSE_LOCALE_I4();
}
lRPousseLocaleI4 : {
  // The push of an I4 local that no form took when it was resolved (the
  // forms read the code, which a step's life leaves as it is): the slot
  // VJ_POUSSE_LOCALE_I4 pushes, from the local's memory; the stack full,
  // the handler's push (pc at the opcode).
  if (pSommet >= pclLimite) goto lGeneral;
  i32 n;
  std::memcpy(&n, pstPas->pbyA, sizeof n);
  CSLevel* const pcl = pSommet++;
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<i32>(n);
  VJ_PAS_TENU(Suite);
}

  VJ_GENRE(lIncVarLocI4, RAPIDE_INCVARLOCI4, lPasLocaleI4);
  VJ_GENRE(lDecVarLocI4, RAPIDE_DECVARLOCI4, lPasLocaleI4);
lPasLocaleI4 : {
  // The end of a loop's body that a handler left its steps (one that
  // changed none of what they read): its step, kept.
  VJ_PAS_RESOLU(&ptabPas[VJ_INDICE_PAS(pc)]);
  VJ_OPERANDES();
  if (nReste < 2) goto lGeneral;
  CGeneriqueObjet* pclVariable = VJ_LOCALE(LitOperande<u16>(p));
  if (pclVariable == nullptr || !bLocaleEntier4(pclVariable)) goto lGeneral;
  pbyMemoireLocaleI4 = static_cast<CVariable*>(pclVariable)->pbyGetMemoire();
  goto lPasLocaleI4Memoire;
}
lPasLocaleI4Memoire : {
  // (The I4 local's memory found, by the I4 step or the general one.)
  unsigned char* const pbyMemoire = pbyMemoireLocaleI4;
  u32 n;
  std::memcpy(&n, pbyMemoire, sizeof n);
  // Wraps on 32 bits, as the handlers do.
  const u32 nPas = eGenre == RAPIDE_INCVARLOCI4 ? 1u : 0xFFFFFFFFu;
  n += nPas;
  std::memcpy(pbyMemoire, &n, sizeof n);
  // The end of a counted loop's body: the jump back in the same step, and
  // the loop's test there when it tests this local.
  if (VJ_EN_SUITE() && nReste >= 7 && VJ_EST(p + 2, RAPIDE_JUMP)) {
    u8* const pcSaut = pcCibleSaut(pc);
    STTestBoucle stTest;
    if (bTestBoucle(pcSaut, pbyDebut, nTaille, ptabGenre, VJ_LOCALES(), VJ_NB_LOCALES(), LitOperande<u16>(p),
                    &stTest)) {
      // (Then the test, as the step runs it.)
      const unsigned int k = stTest.eTest - RAPIDE_EQUI4_IF;
      VJ_RESOUT(stTest.pbyDroite == nullptr ? s_tabPasTestC[k] : s_tabPasTestL[k], pbyMemoire, stTest.pbyDroite,
                nullptr, stTest.pcSuite, stTest.pcSaut, stTest.r, eGenre == RAPIDE_DECVARLOCI4);
      pstPas = &ptabPas[VJ_INDICE_PAS(pc)];
      pc = pcSaut;
      VJ_DRAPEAU_GENRES(VJ_SUIVANTE());
      if (pSommet + (stTest.pbyDroite == nullptr ? 0 : 1) >= pclLimite) goto lRate;
      VJ_BRANCHE(bRelation(stTest.eTest, static_cast<i32>(n), stTest.r));
    }
    VJ_RESOUT(&&lRIncSaut, pbyMemoire, nullptr, nullptr, nullptr, pcSaut, nPas, false);
    pc = pcSaut;
    VJ_DRAPEAU_SUIVANTE();
  }
  pc = p + 2;
  VJ_SUIVANTE();
}

lPushVarLoc : {
  VJ_OPERANDES();
  if (nReste < 2 || pSommet >= pclLimite) goto lGeneral;
  CGeneriqueObjet* pclObjet = VJ_LOCALE(LitOperande<u16>(p));
  if (pclObjet == nullptr) goto lGeneral;
  if (!bVariableSimple(pclObjet)) {
    // A string local, wide or 8-bit: its shared string pushed with one
    // holder more, as its push makes it.
    if (const instruction::STChaineLocale stChaine = instruction::stChaineLocaleAWDirecte(pclObjet);
        stChaine.pbyMemoire != nullptr) {
      // A wide one read with the next wide string local's push by the
      // instruction after them, as PushVarLocSTRW's.
      if (stChaine.wType == 16 && VJ_EN_SUITE() && nReste >= 6 && pSommet + 1 < pclLimite &&
          bDeuxChainesPossibles(p + 2, ptabGenre)) {
        if (const STSuiteChaines st =
                stDeuxChainesLocales(this, pclFrame, stChaine.pbyMemoire, p + 2, VJ_FIN(), ptabGenre, pSommet);
            st.pc != nullptr) {
          pc = st.pc;
          if (st.bBooleen) ++pSommet;
          VJ_DRAPEAU_SUIVANTE();
        }
      }
      // The call block of a walk step, its texts lent, then the call's
      // handler at once (a budget of steps left to take: the handler's
      // step does not end the run between the pushes and the call).
      if (VJ_EN_SUITE() && nReste >= 2 + 3 + 3 + 5 + 10 && m_nBudgetPas != 0 &&
          (VJ_EST(p + 2, RAPIDE_PUSHVARLOCI4) || VJ_EST(p + 2, RAPIDE_PUSHINT))) {
        if (u8* const pcAppel = pbyParametresEmpruntes(pclFrame, stChaine.pbyMemoire, stChaine.wType, p, VJ_FIN(),
                                                       ptabGenre, pSommet, pclLimite);
            pcAppel != nullptr) {
          pSommet += 4;
          m_bParametresEmpruntes = true;
          pc = pcAppel;
          goto lGeneral;
        }
      }
      pSommet->RemplitPartage(stChaine.wType, CMemoireKL::s_pLitPointeur(stChaine.pbyMemoire));
      ++pSommet;
      pc = p + 2;
      VJ_SUIVANTE();
    }
    // An associative array local: pushed by reference, as its push makes
    // it (the array's own count of references), resolved on the variable
    // (lRPousseAssociatif: the same push, without the checks of the other
    // kinds of locals) when no other step holds its slot. The step reads an
    // object: no handler keeps it.
    if (instruction::bPousseAssociatifDirect(pclObjet, pSommet)) {
      if (((nPasResolus >> VJ_INDICE_PAS(pc)) & 1u) == 0) {
        VJ_RESOUT(&&lRPousseAssociatif, nullptr, nullptr, pclObjet, p + 2, nullptr, 0, false);
      }
      ++pSommet;
      pc = p + 2;
      VJ_PAS_SUIVANT();
    }
    // A dynamic array read at an index (pbyLitElementDirect), resolved: the
    // next times the element is read from the array and the index found
    // here (lRElementLocale, lRElementConstante).
    if (!VJ_EN_SUITE() || nReste < 7) goto lGeneral;
    STTerme stElement;
    u8* const q = pbyLitElementDirect(pclFrame, pclObjet, p, VJ_FIN(), ptabGenre, pSommet, &stElement);
    if (q == nullptr) goto lGeneral;
    VJ_RESOUT(stElement.eGenre == TERME_ELEMENT_LOCALE ? &&lRElementLocale : &&lRElementConstante, stElement.pby,
              nullptr, stElement.pclTableau, q, nullptr, stElement.n, false);
    ++pSommet;
    pc = q;
    VJ_PAS_SUIVANT();
  }
  auto* pclVariable = static_cast<CVariable*>(pclObjet);
  if (!pclVariable->bValeurDirecte()) goto lGeneral;
  const u16 w = pclVariable->clGetType().wGetTypeMasque();
  // An I4 in place (its type word 8): the slot PushVarLocI4 pushes, and its
  // forms (a sum into the local below first, as this push's own).
  const bool bLocaleI4 = pclVariable->clGetType().wGetType() == 8;
  // An I8 compared with a constant by a general comparison that pushes a
  // boolean (PushVarLoc x, PushInt k, the comparison): the boolean the
  // comparison gives the two integers, in the local's slot (the constant's
  // stays above the top), the step resolved (lRBooleen8).
  if (w == 9 && VJ_EN_SUITE() && nReste >= 8 && VJ_EST(p + 2, RAPIDE_PUSHINT) && pSommet + 1 < pclLimite) {
    const unsigned int eComparaison = ptabGenre[p[7]].load(std::memory_order_relaxed);
    if (eComparaison >= RAPIDE_EQU && eComparaison <= RAPIDE_BEQU) {
      const unsigned int eRelation = eComparaison - RAPIDE_EQU + RAPIDE_EQUI4_IF;
      const auto r = static_cast<i32>(LitOperande<u32>(p + 3));
      VJ_RESOUT(s_tabBooleen8[eRelation - RAPIDE_EQUI4_IF], pclVariable->pbyGetMemoire(), nullptr, nullptr, p + 8,
                nullptr, r, false);
      i64 x;
      std::memcpy(&x, pclVariable->pbyGetMemoire(), sizeof x);
      EcritBooleenNiveau(pSommet, bRelation64(eRelation, x, r));
      ++pSommet;
      pc = p + 8;
      VJ_PAS_SUIVANT();
    }
  }
  // A sum into an I4 or I8 variable x: PushVarLoc x, an integer term
  // (pbyTermeEntier), an addition or a subtraction, StoVarLoc x. The
  // result wraps on 64 bits and goes back into x, an I4 only when it fits
  // (else the handlers report the overflow); the slots it would push and
  // pop are left as they were, above the top (they fit below the limit, as
  // they would one by one).
  if ((w == 9 || w == 8) && VJ_EN_SUITE() && nReste >= 9 && pSommet + 2 < pclLimite) {
    i64 t = 0;
    STTerme stTerme;
    u8* const qFin = pbyTermeEntier(p + 2, VJ_FIN(), ptabGenre, VJ_LOCALES(), VJ_NB_LOCALES(), &t, &stTerme);
    const unsigned int eOperation =
        qFin != nullptr ? eFinCumul(qFin, VJ_FIN(), ptabGenre, LitOperande<u16>(p)) : RAPIDE_AUCUNE;
    if (eOperation != RAPIDE_AUCUNE) {
      unsigned char* const pbyMemoire = pclVariable->pbyGetMemoire();
      if (bCumuleDansLocale(w, pbyMemoire, eOperation, t)) {
        VJ_RESOUT(w == 9 ? s_tabCumul8[stTerme.eGenre] : s_tabCumul4[stTerme.eGenre], pbyMemoire, stTerme.pby,
                  stTerme.pclTableau, qFin + 4, nullptr, stTerme.n,
                  eOperation == RAPIDE_SUB || eOperation == RAPIDE_SUBI4);
        pc = qFin + 4;
        VJ_PAS_SUIVANT();
      }
    }
    // A term pushed by PushVarLocI4 from a variable of another class that
    // holds a value of the I4 class (the view of a FOR EACH's element): the
    // same sum from the value its push would push, resolved on the view
    // object (lRCumul8Vue, lRCumul4Vue), whose memory the step reads
    // through the object at every turn (the walk moves it). The step reads
    // an object: no handler keeps it, which may change the local's object.
    if (qFin == nullptr && VJ_EST(p + 2, RAPIDE_PUSHVARLOCI4)) {
      CGeneriqueObjet* const pclTerme = VJ_LOCALE(LitOperande<u16>(p + 3));
      const unsigned char* const pbyTerme =
          pclTerme != nullptr && !bLocaleEntier4(pclTerme) ? pbyMemoireEntier4(pclTerme) : nullptr;
      const unsigned int eOperationVue =
          pbyTerme != nullptr ? eFinCumul(p + 5, VJ_FIN(), ptabGenre, LitOperande<u16>(p)) : RAPIDE_AUCUNE;
      if (eOperationVue != RAPIDE_AUCUNE) {
        i32 nTerme;
        std::memcpy(&nTerme, pbyTerme, sizeof nTerme);
        unsigned char* const pbyMemoire = pclVariable->pbyGetMemoire();
        if (bCumuleDansLocale(w, pbyMemoire, eOperationVue, nTerme)) {
          VJ_RESOUT(w == 9 ? &&lRCumul8Vue : &&lRCumul4Vue, pbyMemoire, nullptr,
                    static_cast<const CVariable*>(pclTerme), p + 9, nullptr, 0,
                    eOperationVue == RAPIDE_SUB || eOperationVue == RAPIDE_SUBI4);
          pc = p + 9;
          VJ_PAS_SUIVANT();
        }
      }
    }
  }
  if (bLocaleI4) goto lLocaleI4;
  if (w == 8) {
    i32 n;
    std::memcpy(&n, pclVariable->pbyGetMemoire(), sizeof n);
    pSommet->RemplitEntier(n);
  } else if (w == 9 || w == 12) {
    // As the fill of an in-place number makes it.
    u64 n;
    std::memcpy(&n, pclVariable->pbyGetMemoire(), sizeof n);
    pSommet->SetTypeSimple(w, false);
    ZeroValeur(pSommet);
    pSommet->Ecrit<u64>(n);
  } else {
    goto lGeneral;
  }
  ++pSommet;
  pc = p + 2;
  VJ_SUIVANTE();
}

lPushVarLocSTRW : {
  VJ_OPERANDES();
  // A wide string local: its shared string pushed with one holder more, as
  // the handler pushes it; a fixed-length string and any other local are
  // the handler's.
  if (nReste < 2 || pSommet >= pclLimite) goto lGeneral;
  unsigned char* const pbyChaine = pbyChaineLocaleSTRW(VJ_LOCALE(LitOperande<u16>(p)));
  if (pbyChaine == nullptr) goto lGeneral;
  // Read with the next wide string local's push by the instruction after
  // them (stDeuxChainesLocales), when both pushes would fit.
  if (VJ_EN_SUITE() && nReste >= 6 && pSommet + 1 < pclLimite && bDeuxChainesPossibles(p + 2, ptabGenre)) {
    if (const STSuiteChaines st = stDeuxChainesLocales(this, pclFrame, pbyChaine, p + 2, VJ_FIN(), ptabGenre, pSommet);
        st.pc != nullptr) {
      pc = st.pc;
      if (st.bBooleen) ++pSommet;
      VJ_DRAPEAU_SUIVANTE();
    }
  }
  EmpileChainePartagee(pSommet, pbyChaine);
  ++pSommet;
  pc = p + 2;
  VJ_SUIVANTE();
}

lStoVarLoc : {
  VJ_OPERANDES();
  // A number assigned in place, and its slot, which holds nothing to
  // release, popped.
  if (nReste < 2 || pSommet <= m_pclDebutPile) goto lGeneral;
  CGeneriqueObjet* pclObjet = VJ_LOCALE(LitOperande<u16>(p));
  if (pclObjet == nullptr) goto lGeneral;
  CSLevel* pcl = pSommet - 1;
  if (!bVariableSimple(pclObjet)) {
    // A string into a string local of its kind, wide or 8-bit: its block
    // moves into the local, as the handler moves it.
    const u16 wChaine = pcl->wGetTypeMasque();
    if ((wChaine != 16 && pcl->wGetType() != 19) || !instruction::bDeplaceChaineLocaleAW(pclObjet, pcl, wChaine)) {
      goto lGeneral;
    }
    pSommet = pcl;
    pc = p + 2;
    VJ_PAS_SUIVANT();
  }
  auto* pclVariable = static_cast<CVariable*>(pclObjet);
  if (!pclVariable->bValeurDirecte() || pcl->bProprietaire() ||
      !bConversionImmediate(pcl->pbyGetValeur(), pcl->wGetTypeMasque(), pclVariable->pbyGetMemoire(),
                            pclVariable->clGetType().wGetTypeMasque())) {
    goto lGeneral;
  }
  // A store into an I4 local just before the end of a counted loop's body
  // (IncVarLocI4 or DecVarLocI4 of an I4 counter, the jump back to its test
  // against a constant): the four as one step, run from here. (The value
  // is then stored again from the slot, which still holds it, into the
  // same memory: the same bytes.)
  if (VJ_EN_SUITE() && nReste >= 10 && pclVariable->clGetType().wGetTypeMasque() == 8 &&
      (VJ_EST(p + 2, RAPIDE_INCVARLOCI4) || VJ_EST(p + 2, RAPIDE_DECVARLOCI4)) && VJ_EST(p + 5, RAPIDE_JUMP)) {
    // (Reached one by one, a store whose step is kept: its step, which
    // makes the store as it was just found possible.)
    VJ_PAS_RESOLU(&ptabPas[VJ_INDICE_PAS(pc)]);
    const u16 nCompteur = LitOperande<u16>(p + 3);
    CGeneriqueObjet* const pclCompteur = VJ_LOCALE(nCompteur);
    STTestBoucle stTest;
    if (pclCompteur != nullptr && bLocaleEntier4(pclCompteur) &&
        bTestBoucle(pcCibleSaut(p + 2), pbyDebut, nTaille, ptabGenre, VJ_LOCALES(), VJ_NB_LOCALES(), nCompteur,
                    &stTest) &&
        stTest.pbyDroite == nullptr) {
      VJ_RESOUT(s_tabStoPasTestC[stTest.eTest - RAPIDE_EQUI4_IF], static_cast<CVariable*>(pclCompteur)->pbyGetMemoire(),
                pclVariable->pbyGetMemoire(), nullptr, stTest.pcSuite, stTest.pcSaut, stTest.r,
                VJ_EST(p + 2, RAPIDE_DECVARLOCI4));
      pstPas = &ptabPas[VJ_INDICE_PAS(pc)];
      goto* pstPas->pEtiquette;
    }
  }
  pcl->__Vide();
  pSommet = pcl;
  pc = p + 2;
  // (The store of a call's result: the end of the loop's body that follows
  // it, when the call left the run its steps, runs as its step.)
  VJ_PAS_SUIVANT();
}

lJump:
  VJ_OPERANDES();
  if (nReste < 4) goto lGeneral;
  pc = p + 4 + LitOperande<i32>(p);
  VJ_DRAPEAU_SUIVANTE();

lParcoursSuivant:
  // A FOR EACH's next element by its iterator's short road, a loop that
  // pushes nothing at an element (__bPourToutSuivantDirect), then the jump
  // back to the body, as the handler jumps (the run flag polled first, as
  // its handler reads it). The iterator moves only its element's view,
  // whose memory no step keeps (the element variable keeps its object),
  // so the steps stay. Any other case (another kind, the walk's end, a
  // condition, a filter) is the handler's.
  VJ_OPERANDES();
  if (nReste < 5 || (p[0] != 1 && p[0] != 2) || !m_bExecution.load(std::memory_order_relaxed)) goto lGeneral;
  if (!__bPourToutSuivantDirect()) goto lGeneral;
  pc = p + 5 + LitOperande<i32>(p + 1);
  VJ_DRAPEAU_SUIVANTE();

lStoSubElem : {
  // An associative array's element at one integer key, a number assigned:
  // the handler's direct road (__eAffecteAssociatifDirect), the three slots
  // then popped as the handler pops them. It runs no code and changes no
  // frame, local nor table, so every step stays (no handler ran). Declined
  // (nothing changed), the handler; failed, the handler's report from
  // where the handler makes it, then the loop as after a handler.
  VJ_OPERANDES();
  if (nReste < 1 || p[0] != 1 || pSommet - m_pclDebutPile < 3) goto lGeneral;
  CSLevel* const pclConteneur = pSommet - 2;
  if (pclConteneur->wGetTypeMasque() != 62 || pclConteneur->pGetPointeur() == nullptr ||
      !bEntierSimple(pclConteneur + 1) || !bEntierSimple(pclConteneur - 1)) {
    goto lGeneral;
  }
  const int e = __eAffecteAssociatifDirect(pclConteneur);
  if (e == 2) goto lGeneral;
  if (e == 0) {
    pSommet = pclConteneur - 1;
    pc = p + 1;
    VJ_PAS_SUIVANT();
  }
  pclFrame->m_pbyCode = p + 1;
  m_pclSommetPile = pSommet;
  ++m_nGenerationGarde;
  m_pclFrameSansEffet = nullptr;
  __bSignaleErreurNiveau3();
  goto lApresGestionnaire;
}

  // The labels of the six relations of a family whose code is shared
  // (SUITE_), each kind the relation's compare-and-branch of two I4.
#define VJ_GENRES_RELATION(EQU_, NEQU_, BELOW_, AEQU_, ABOVE_, BEQU_, SUITE_) \
  VJ_GENRE(EQU_, RAPIDE_EQUI4_IF, SUITE_);                                    \
  VJ_GENRE(NEQU_, RAPIDE_NEQUI4_IF, SUITE_);                                  \
  VJ_GENRE(BELOW_, RAPIDE_BELOWI4_IF, SUITE_);                                \
  VJ_GENRE(AEQU_, RAPIDE_AEQUI4_IF, SUITE_);                                  \
  VJ_GENRE(ABOVE_, RAPIDE_ABOVEI4_IF, SUITE_);                                \
  VJ_GENRE(BEQU_, RAPIDE_BEQUI4_IF, SUITE_)

  VJ_GENRES_RELATION(lEquI4If, lNequI4If, lBelowI4If, lAequI4If, lAboveI4If, lBequI4If, lTestI4);
lTestI4 : {
  VJ_OPERANDES();
  CSLevel* pclD = pSommet - 1;
  CSLevel* pclG = pclD - 1;
  if (nReste < 4 || !bEntierI4(pclG->wGetType()) || !bEntierI4(pclD->wGetType())) goto lGeneral;
  const i32 l = pclG->Lit<i32>(), r = pclD->Lit<i32>();
  bool b = false;
  switch (eGenre) {
    case RAPIDE_EQUI4_IF: b = l == r; break;
    case RAPIDE_NEQUI4_IF: b = l != r; break;
    case RAPIDE_BELOWI4_IF: b = l < r; break;
    case RAPIDE_AEQUI4_IF: b = l >= r; break;
    case RAPIDE_ABOVEI4_IF: b = l > r; break;
    default: b = l <= r; break;
  }
  pSommet = pclG;
  pc = b ? p + 4 : p + 4 + LitOperande<i32>(p);
  VJ_DRAPEAU_SUIVANTE();
}

  VJ_GENRE(lAddI4, RAPIDE_ADDI4, lEntiersI4);
  VJ_GENRE(lSubI4, RAPIDE_SUBI4, lEntiersI4);
  VJ_GENRE(lMulI4, RAPIDE_MULI4, lEntiersI4);
lEntiersI4 : {
  VJ_OPERANDES();
  CSLevel* pclD = pSommet - 1;
  CSLevel* pclG = pclD - 1;
  if (!bEntierI4(pclG->wGetType()) || !bEntierI4(pclD->wGetType())) {
    // Outside the I4 class the handler runs the general operation, which
    // the loop runs itself on two integers.
    eGenre = eGenre == RAPIDE_ADDI4 ? RAPIDE_ADD : eGenre == RAPIDE_SUBI4 ? RAPIDE_SUB : RAPIDE_MUL;
    goto lEntiers;
  }
  const i64 l = pclG->Lit<i32>(), r = pclD->Lit<i32>();
  const i64 n = eGenre == RAPIDE_ADDI4 ? l + r : eGenre == RAPIDE_SUBI4 ? l - r : l * r;
  pclG->SetTypeSimple(9, false);
  pclG->Ecrit<i64>(n);
  pSommet = pclD;
  pc = p;
  VJ_SUIVANTE();
}

  VJ_GENRE(lAdd, RAPIDE_ADD, lEntiersOperandes);
  VJ_GENRE(lSub, RAPIDE_SUB, lEntiersOperandes);
  VJ_GENRE(lMul, RAPIDE_MUL, lEntiersOperandes);
lEntiersOperandes:
  VJ_OPERANDES();
lEntiers:
  // (Two wide strings that their slots own, neither null: the general
  // addition's concatenation, lConcatene.)
  if (eGenre == RAPIDE_ADD && pSommet - 2 >= m_pclDebutPile && (pSommet - 2)->wGetType() == 16 &&
      (pSommet - 1)->wGetType() == 16 && (pSommet - 2)->bProprietaire() && (pSommet - 1)->bProprietaire()) {
    goto lConcatene;
  }
  VJ_CORPS_ENTIERS(lGeneral, eGenre == RAPIDE_ADD ? a + b : eGenre == RAPIDE_SUB ? a - b : a * b, VJ_SUIVANTE);

  // The comparisons of two slots of the I4 class that push a boolean (the
  // handlers' own form); the relation by the kind of its compare-and-branch.
  VJ_GENRES_RELATION(lEquI4, lNequI4, lBelowI4, lAequI4, lAboveI4, lBequI4, lCompareI4);
lCompareI4 : {
  VJ_OPERANDES();
  CSLevel* pclD = pSommet - 1;
  CSLevel* pclG = pclD - 1;
  if (pclG < m_pclDebutPile || !bClasseEntierI4(pclG) || !bClasseEntierI4(pclD)) goto lGeneral;
  EcritBooleenNiveau(pclG, bRelation(eGenre, pclG->Lit<i32>(), pclD->Lit<i32>()));
  pSommet = pclD;
  pc = p;
  VJ_SUIVANTE();
}

  // The general comparisons of two integers of 32 or 64 bits that hold
  // nothing to release (no null flag): the relation of their values, a
  // boolean, as the general form gives it; anything else is the handler's.
  VJ_GENRES_RELATION(lEqu, lNequ, lBelow, lAequ, lAbove, lBequ, lCompareEntiers);
lCompareEntiers : {
  VJ_OPERANDES();
  CSLevel* pclD = pSommet - 1;
  CSLevel* pclG = pclD - 1;
  if (pclG < m_pclDebutPile) goto lGeneral;
  if (!bEntierSimple(pclG) || !bEntierSimple(pclD)) {
    // Two wide strings in a relation of order, as in the compare-and-
    // branches (lTestEntiers), the boolean in L's slot.
    if (!bRelationChainesLarges(eGenre, pclG, pclD)) goto lGeneral;
    const bool b = bRelationChainesRendues(eGenre, pclG, pclD, __nGetOptionsCalcul());
    EcritBooleenNiveau(pclG, b);
    pSommet = pclD;
    pc = p;
    VJ_SUIVANTE();
  }
  const bool b = bRelation64(eGenre, nEntierSimple(pclG), nEntierSimple(pclD));
  pclD->__Vide();
  pclG->clGetType().__Oublie();
  EcritBooleenNiveau(pclG, b);
  pSommet = pclD;
  pc = p;
  VJ_SUIVANTE();
}

  // The general compare-and-branches on the same integers: popped, and the
  // jump when the relation does not hold.
  VJ_GENRES_RELATION(lEquIf, lNequIf, lBelowIf, lAequIf, lAboveIf, lBequIf, lTestEntiers);
lTestEntiers : {
  VJ_OPERANDES();
  CSLevel* pclD = pSommet - 1;
  CSLevel* pclG = pclD - 1;
  if (nReste < 4 || pclG < m_pclDebutPile) goto lGeneral;
  if (!bEntierSimple(pclG) || !bEntierSimple(pclD)) {
    // Two wide strings (no null flag) in a relation of order: the general
    // comparison's first road, their order under the run's options, and
    // each string given back as the handler gives it back. (No code runs:
    // the handler proves it changes nothing the steps read.)
    if (!bRelationChainesLarges(eGenre, pclG, pclD)) goto lGeneral;
    const bool b = bRelationChainesRendues(eGenre, pclG, pclD, __nGetOptionsCalcul());
    pSommet = pclG;
    pc = b ? p + 4 : p + 4 + LitOperande<i32>(p);
    VJ_DRAPEAU_SUIVANTE();
  }
  const bool b = bRelation64(eGenre, nEntierSimple(pclG), nEntierSimple(pclD));
  pclG->__Vide();
  pclD->__Vide();
  pSommet = pclG;
  pc = b ? p + 4 : p + 4 + LitOperande<i32>(p);
  VJ_DRAPEAU_SUIVANTE();
}

  // The typed compare-and-branches of two strings, on two wide strings
  // without null flag: the relation as the handler computes it
  // (__bRelationChaine, on the two top slots), both strings released as the
  // handler releases them, the jump when it does not hold. An 8-bit or null
  // string, anything else, an operand past the code: the handler's.
  VJ_GENRE(lEquSTRAWIf, RAPIDE_EQUSTRAW_IF, lRelationChaines);
  VJ_GENRE(lNequSTRAWIf, RAPIDE_NEQUSTRAW_IF, lRelationChaines);
  VJ_GENRE(lBelowSTRAWIf, RAPIDE_BELOWSTRAW_IF, lRelationChaines);
  VJ_GENRE(lAequSTRAWIf, RAPIDE_AEQUSTRAW_IF, lRelationChaines);
  VJ_GENRE(lAboveSTRAWIf, RAPIDE_ABOVESTRAW_IF, lRelationChaines);
  VJ_GENRE(lBequSTRAWIf, RAPIDE_BEQUSTRAW_IF, lRelationChaines);
lRelationChaines : {
  VJ_OPERANDES();
  CSLevel* pclD = pSommet - 1;
  CSLevel* pclG = pclD - 1;
  if (nReste < 4 || pclG < m_pclDebutPile || pclG->wGetType() != 16 || pclD->wGetType() != 16) goto lGeneral;
  m_pclSommetPile = pSommet;
  const bool b = __bRelationChaine(static_cast<int>(eGenre - RAPIDE_EQUSTRAW_IF));
  strblock::Libere(pclG->pGetPointeur());
  pclG->SetPointeur(nullptr);
  strblock::Libere(pclD->pGetPointeur());
  pclD->SetPointeur(nullptr);
  pclG->__Vide();
  pclD->__Vide();
  pSommet = pclG;
  m_pclSommetPile = pSommet;
  pc = b ? p + 4 : p + 4 + LitOperande<i32>(p);
  VJ_DRAPEAU_SUIVANTE();
}

  // The typed concatenation of two strings, neither null (wide or 8-bit),
  // and the general addition's of two owned wide strings: the handler's
  // concatenation (__bConcateneChaines: in the local the next store writes
  // when it can, that store then done), on the frame and the top as the
  // handler finds them; refused (memory, length, conversion: nothing
  // changed), the handler, which makes the general addition.
lAddSTRAW : {
  CSLevel* pclD = pSommet - 1;
  CSLevel* pclG = pclD - 1;
  const u16 wG = pclG->wGetTypeMasque(), wD = pclD->wGetTypeMasque();
  if (pclG < m_pclDebutPile || (wG != 16 && wG != 19) || (wD != 16 && wD != 19) ||
      ((pclG->wGetType() | pclD->wGetType()) & CTypeCommun::kFLAG_NULL) != 0) {
    goto lGeneral;
  }
  goto lConcatene;
}
lConcatene : {
  pclFrame->m_pbyCode = pc + 1;
  m_pclSommetPile = pSommet;
  if (!__bConcateneChaines()) goto lGeneral;
  pc = pclFrame->m_pbyCode;
  pSommet = m_pclSommetPile;
  VJ_PAS_SUIVANT();
}

  // The boolean jumps on a slot that owns nothing: popped, its first word
  // read (0: false).
  VJ_GENRE(lIfBool, RAPIDE_IFBOOL, lSautBooleen);
  VJ_GENRE(lIfNotBool, RAPIDE_IFNOTBOOL, lSautBooleen);
lSautBooleen : {
  VJ_OPERANDES();
  CSLevel* pcl = pSommet - 1;
  if (nReste < 4 || pcl < m_pclDebutPile || pcl->bProprietaire()) goto lGeneral;
  const bool bVrai = pcl->Lit<i32>() != 0;
  pSommet = pcl;
  pc = bVrai == (eGenre == RAPIDE_IFNOTBOOL) ? p + 4 + LitOperande<i32>(p) : p + 4;
  VJ_DRAPEAU_SUIVANTE();
}

  // AND and OR of two booleans.
  VJ_GENRE(lAndBool, RAPIDE_ANDBOOL, lBooleens);
  VJ_GENRE(lOrBool, RAPIDE_ORBOOL, lBooleens);
lBooleens : {
  VJ_OPERANDES();
  CSLevel* pclD = pSommet - 1;
  CSLevel* pclG = pclD - 1;
  if (pclG < m_pclDebutPile || pclG->wGetTypeMasque() != 1 || pclD->wGetTypeMasque() != 1) goto lGeneral;
  const bool l = pclG->Lit<i32>() != 0, r = pclD->Lit<i32>() != 0;
  const bool b = eGenre == RAPIDE_ANDBOOL ? l && r : l || r;
  pclG->Ecrit<i32>(b ? 1 : 0);
  // Followed by a boolean jump (a condition of two comparisons): the two
  // in one step (lRBooleensSaut), the boolean popped as the jump pops it.
  if (nReste >= 5 && !pclG->bProprietaire() && (VJ_EST(p, RAPIDE_IFBOOL) || VJ_EST(p, RAPIDE_IFNOTBOOL))) {
    const bool bSiNon = VJ_EST(p, RAPIDE_IFNOTBOOL);
    u8* const pcSuite = p + 5;
    u8* const pcSaut = p + 5 + LitOperande<i32>(p + 1);
    VJ_RESOUT(s_tabBooleensSaut[(eGenre == RAPIDE_ANDBOOL ? 0 : 2) + (bSiNon ? 1 : 0)], nullptr, nullptr, nullptr,
              pcSuite, pcSaut, 0, false);
    pSommet = pclG;
    pc = b == bSiNon ? pcSaut : pcSuite;
    VJ_DRAPEAU_SUIVANTE();
  }
  pSommet = pclD;
  pc = p;
  VJ_SUIVANTE();
}

  // The general increment and decrement of a plain variable holding a
  // 4- or 8-byte integer in place: the value wraps, as the variable's own
  // increment wraps it.
  VJ_GENRE(lIncVarLoc, RAPIDE_INCVARLOC, lPasLocale);
  VJ_GENRE(lDecVarLoc, RAPIDE_DECVARLOC, lPasLocale);
lPasLocale : {
  // (A step kept at the increment: the one the I4 form below resolved.)
  VJ_PAS_RESOLU(&ptabPas[VJ_INDICE_PAS(pc)]);
  VJ_OPERANDES();
  if (nReste < 2) goto lGeneral;
  CGeneriqueObjet* pclObjet = VJ_LOCALE(LitOperande<u16>(p));
  if (pclObjet == nullptr || !bVariableSimple(pclObjet)) goto lGeneral;
  auto* pclVariable = static_cast<CVariable*>(pclObjet);
  if (!pclVariable->bValeurDirecte()) goto lGeneral;
  unsigned char* const pbyMemoire = pclVariable->pbyGetMemoire();
  // An I4 in place (its type word 8 alone) steps as the I4 increment steps
  // it, the same 32-bit wrap: with the jump back and the loop's test after
  // it in one step.
  if (pclVariable->clGetType().wGetType() == 8) {
    eGenre = eGenre == RAPIDE_INCVARLOC ? RAPIDE_INCVARLOCI4 : RAPIDE_DECVARLOCI4;
    pbyMemoireLocaleI4 = pbyMemoire;
    goto lPasLocaleI4Memoire;
  }
  const u16 wBase = static_cast<u16>(pclVariable->clGetType().wGetType() & 0xFF);
  const u64 nPas = eGenre == RAPIDE_INCVARLOC ? 1u : ~u64{0};
  if (wBase == 8) {
    u32 n;
    std::memcpy(&n, pbyMemoire, sizeof n);
    n += static_cast<u32>(nPas);
    std::memcpy(pbyMemoire, &n, sizeof n);
  } else if (wBase == 9) {
    u64 n;
    std::memcpy(&n, pbyMemoire, sizeof n);
    n += nPas;
    std::memcpy(pbyMemoire, &n, sizeof n);
  } else {
    goto lGeneral;
  }
  pc = p + 2;
  VJ_SUIVANTE();
}

lPushSubElem:
  // (Alone, the handler's own read.)
  goto lGeneral;

lForLocalIntNext : {
  VJ_OPERANDES();
  // The next turn of a counted loop whose integer counter is neither its
  // limit nor its step: the step added and the jump back. The loop's end,
  // a counter that would leave the 32-bit range and every other case are
  // the handler's, which then does the whole step itself.
  if (nReste < 4) goto lGeneral;
  const CContexteBoucle& clBoucle = m_clContexteBoucle;
  i32* const pnCompteur = clBoucle.m_pnCompteur;
  const i32* const pnPas = clBoucle.m_pnPas;
  const i32* const pnLimite = clBoucle.m_pnLimite;
  if (pnCompteur == nullptr || pnPas == nullptr || pnLimite == nullptr || pnCompteur == pnPas ||
      pnCompteur == pnLimite) {
    goto lGeneral;
  }
  const i32 nPas = *pnPas;
  const i64 n = static_cast<i64>(*pnCompteur) + nPas;
  if (n > std::numeric_limits<i32>::max() || n < std::numeric_limits<i32>::min() ||
      !(nPas < 1 ? n >= *pnLimite : n <= *pnLimite)) {
    goto lGeneral;
  }
  u8* const pcSaut = p + 4 + LitOperande<i32>(p);
  VJ_RESOUT(&&lRBoucleSuivante, reinterpret_cast<unsigned char*>(pnCompteur),
            reinterpret_cast<unsigned char*>(const_cast<i32*>(pnPas)), pnLimite, nullptr, pcSaut, 0, false);
  *pnCompteur = static_cast<i32>(n);
  pc = pcSaut;
  VJ_DRAPEAU_SUIVANTE();
}

  // ---- Resolved steps ----------------------------------------------------------------
  // Each runs on what its first run found and checks what may have changed
  // since: the stack's top against the limit as its first run did, the
  // values it reads; when one of them is not what the step can take, the
  // instructions at pc run as usual (lRate), which then do what their
  // handlers do.

lRate:
  VJ_SUIVANTE();

// IncVarLocI4 or DecVarLocI4 (bSoustrait, at PC_PAS_) of the local at pbyA
// (n, its new value), then the jump back to the loop's test: the run flag and the
// kinds at the jump; the test's pc, the jump's target, is where a stop and
// the one-by-one run go on from.
#define VJ_PAS_LOCALE_I4(PC_PAS_)                            \
  u32 n;                                                     \
  std::memcpy(&n, pstPas->pbyA, sizeof n);                   \
  n += pstPas->bSoustrait ? 0xFFFFFFFFu : 1u;                \
  std::memcpy(pstPas->pbyA, &n, sizeof n);                   \
  pc = pcCibleSaut(PC_PAS_);                                 \
  VJ_DRAPEAU_GENRES(VJ_SUIVANTE())
// The tests against a constant and against a local; and the step of a
// loop's local, the jump back and the test, against a constant or a local,
// as the two steps run them; the same against a constant after a store of
// the top into an I4 local (at pbyB), as StoVarLoc stores it (the slot then
// emptied and popped), the step at the store's pc and the counter's 3
// bytes after it.
#define VJ_TEST_RESOLU(NOM, OP)                                                  \
  lRTestC##NOM : {                                                               \
    if (pSommet >= pclLimite) goto lRate;                                        \
    i32 l;                                                                       \
    std::memcpy(&l, pstPas->pbyA, sizeof l);                                     \
    VJ_BRANCHE(l OP static_cast<i32>(pstPas->n));                                \
  }                                                                              \
  lRTestL##NOM : {                                                               \
    if (pSommet + 1 >= pclLimite) goto lRate;                                    \
    i32 l, r;                                                                    \
    std::memcpy(&l, pstPas->pbyA, sizeof l);                                     \
    std::memcpy(&r, pstPas->pbyB, sizeof r);                                     \
    VJ_BRANCHE(l OP r);                                                          \
  }                                                                              \
  lRPasTestC##NOM : {                                                            \
    VJ_PAS_LOCALE_I4(pstPas->pc);                                                \
    if (pSommet >= pclLimite) goto lRate;                                        \
    VJ_BRANCHE_TENUE(static_cast<i32>(n) OP pstPas->n);                          \
  }                                                                              \
  lRPasTestL##NOM : {                                                            \
    VJ_PAS_LOCALE_I4(pstPas->pc);                                                \
    if (pSommet + 1 >= pclLimite) goto lRate;                                    \
    i32 r;                                                                       \
    std::memcpy(&r, pstPas->pbyB, sizeof r);                                     \
    VJ_BRANCHE_TENUE(static_cast<i32>(n) OP r);                                  \
  }                                                                              \
  lRStoPasTestC##NOM : {                                                         \
    {                                                                            \
      CSLevel* const pclValeur = pSommet - 1;                                    \
      if (pSommet <= m_pclDebutPile || pclValeur->bProprietaire() ||             \
          !bConversionImmediate(pclValeur->pbyGetValeur(), pclValeur->wGetTypeMasque(), pstPas->pbyB, 8)) { \
        goto lRate;                                                              \
      }                                                                          \
      pclValeur->__Vide();                                                       \
      pSommet = pclValeur;                                                       \
    }                                                                            \
    VJ_PAS_LOCALE_I4(pstPas->pc + 3);                                            \
    if (pSommet >= pclLimite) goto lRate;                                        \
    VJ_BRANCHE_TENUE(static_cast<i32>(n) OP pstPas->n);                          \
  }
  VJ_TEST_RESOLU(Equ, ==)
  VJ_TEST_RESOLU(Nequ, !=)
  VJ_TEST_RESOLU(Below, <)
  VJ_TEST_RESOLU(Aequ, >=)
  VJ_TEST_RESOLU(Above, >)
  VJ_TEST_RESOLU(Bequ, <=)
#undef VJ_TEST_RESOLU
#undef VJ_PAS_LOCALE_I4

  // The term t of a sum, where its first run found it.
#define VJ_TERME_CONSTANTE() t = pstPas->n;
#define VJ_TERME_LOCALE4()                          \
  {                                                 \
    i32 m;                                          \
    std::memcpy(&m, pstPas->pbyB, sizeof m);        \
    t = m;                                          \
  }
#define VJ_TERME_LOCALE8() std::memcpy(&t, pstPas->pbyB, sizeof t);
#define VJ_TERME_ELEMENTLOCALE()                                                                       \
  {                                                                                                    \
    i32 k;                                                                                             \
    std::memcpy(&k, pstPas->pbyB, sizeof k);                                                           \
    if (!CObjetTableau::s_bLitEntierSimple(static_cast<const CObjetTableau*>(pstPas->pObjet), k, &t)) { \
      goto lRate;                                                                                      \
    }                                                                                                  \
  }
#define VJ_TERME_ELEMENTCONSTANTE()                                                               \
  if (!CObjetTableau::s_bLitEntierSimple(static_cast<const CObjetTableau*>(pstPas->pObjet),       \
                                         static_cast<i32>(pstPas->n), &t)) {                      \
    goto lRate;                                                                                   \
  }
// The view of a FOR EACH's element (a variable of another class holding a
// value of the I4 class) read through its object: its memory, which the
// walk moves, and its type, as PushVarLocI4's read of it finds them.
#define VJ_TERME_VUE()                                                                         \
  {                                                                                            \
    const auto* const pclVue = static_cast<const CVariable*>(pstPas->pObjet);                  \
    const unsigned char* const pbyVue = pclVue->pbyGetMemoire();                               \
    if (pbyVue == nullptr || !CVariable::s_bTypeEntier4(pclVue->clGetType().wGetTypeMasque())) { \
      goto lRate;                                                                              \
    }                                                                                          \
    i32 m;                                                                                     \
    std::memcpy(&m, pbyVue, sizeof m);                                                         \
    t = m;                                                                                     \
  }
#define VJ_CUMUL_RESOLU(NOM, TERME)                                                                      \
  lRCumul8##NOM : {                                                                                      \
    if (pSommet + 2 >= pclLimite) goto lRate;                                                            \
    i64 t = 0;                                                                                           \
    TERME()                                                                                              \
    u64 x;                                                                                               \
    std::memcpy(&x, pstPas->pbyA, sizeof x);                                                             \
    x = pstPas->bSoustrait ? x - static_cast<u64>(t) : x + static_cast<u64>(t);                          \
    std::memcpy(pstPas->pbyA, &x, sizeof x);                                                             \
    VJ_PAS_TENU(Suite);                                                                                  \
  }                                                                                                      \
  lRCumul4##NOM : {                                                                                      \
    if (pSommet + 2 >= pclLimite) goto lRate;                                                            \
    i64 t = 0;                                                                                           \
    TERME()                                                                                              \
    i32 x;                                                                                               \
    std::memcpy(&x, pstPas->pbyA, sizeof x);                                                             \
    const auto u = static_cast<u64>(static_cast<i64>(x));                                                \
    const auto v = static_cast<i64>(pstPas->bSoustrait ? u - static_cast<u64>(t) : u + static_cast<u64>(t)); \
    if (v < std::numeric_limits<i32>::min() || v > std::numeric_limits<i32>::max()) goto lRate;          \
    x = static_cast<i32>(v);                                                                             \
    std::memcpy(pstPas->pbyA, &x, sizeof x);                                                             \
    VJ_PAS_TENU(Suite);                                                                                  \
  }
  VJ_CUMUL_RESOLU(Constante, VJ_TERME_CONSTANTE)
  VJ_CUMUL_RESOLU(Locale4, VJ_TERME_LOCALE4)
  VJ_CUMUL_RESOLU(Locale8, VJ_TERME_LOCALE8)
  VJ_CUMUL_RESOLU(ElementLocale, VJ_TERME_ELEMENTLOCALE)
  VJ_CUMUL_RESOLU(ElementConstante, VJ_TERME_ELEMENTCONSTANTE)
  VJ_CUMUL_RESOLU(Vue, VJ_TERME_VUE)
#undef VJ_CUMUL_RESOLU
#undef VJ_TERME_VUE
#undef VJ_TERME_CONSTANTE
#undef VJ_TERME_LOCALE4
#undef VJ_TERME_LOCALE8
#undef VJ_TERME_ELEMENTLOCALE
#undef VJ_TERME_ELEMENTCONSTANTE

  // A local compared with a constant, the boolean pushed (the comparison's
  // slot, as the comparison leaves it): an I4 local, and an I8 one by the
  // general comparison.
#define VJ_BOOLEEN_RESOLU(NOM, OP)                         \
  lRBooleen4##NOM : {                                      \
    if (pSommet + 1 >= pclLimite) goto lRate;              \
    i32 l;                                                 \
    std::memcpy(&l, pstPas->pbyA, sizeof l);               \
    EcritBooleenNiveau(pSommet, l OP pstPas->n);           \
    ++pSommet;                                             \
    VJ_PAS_TENU(Suite);                                    \
  }                                                        \
  lRBooleen8##NOM : {                                      \
    if (pSommet + 1 >= pclLimite) goto lRate;              \
    i64 l;                                                 \
    std::memcpy(&l, pstPas->pbyA, sizeof l);               \
    EcritBooleenNiveau(pSommet, l OP i64{pstPas->n});      \
    ++pSommet;                                             \
    VJ_PAS_TENU(Suite);                                    \
  }
  VJ_BOOLEEN_RESOLU(Equ, ==)
  VJ_BOOLEEN_RESOLU(Nequ, !=)
  VJ_BOOLEEN_RESOLU(Below, <)
  VJ_BOOLEEN_RESOLU(Aequ, >=)
  VJ_BOOLEEN_RESOLU(Above, >)
  VJ_BOOLEEN_RESOLU(Bequ, <=)
#undef VJ_BOOLEEN_RESOLU

  // AND or OR of two booleans, then IfBool or IfNotBool (SINON_): the
  // result written where the AND leaves it and popped by the jump; two
  // slots of another kind, one by one.
#define VJ_BOOLEENS_SAUT(NOM, OP, SINON_)                                                              \
  lRBooleensSaut##NOM : {                                                                              \
    CSLevel* const pclD = pSommet - 1;                                                                 \
    CSLevel* const pclG = pclD - 1;                                                                    \
    if (pclG < m_pclDebutPile || pclG->wGetTypeMasque() != 1 || pclD->wGetTypeMasque() != 1 ||         \
        pclG->bProprietaire()) {                                                                       \
      goto lRate;                                                                                      \
    }                                                                                                  \
    const bool b = (pclG->Lit<i32>() != 0) OP(pclD->Lit<i32>() != 0);                                  \
    pclG->Ecrit<i32>(b ? 1 : 0);                                                                       \
    pSommet = pclG;                                                                                    \
    VJ_BRANCHE(b != (SINON_));                                                                         \
  }
  VJ_BOOLEENS_SAUT(Et, &&, false)
  VJ_BOOLEENS_SAUT(EtNon, &&, true)
  VJ_BOOLEENS_SAUT(Ou, ||, false)
  VJ_BOOLEENS_SAUT(OuNon, ||, true)
#undef VJ_BOOLEENS_SAUT

  // The element of a dynamic array read at a local's or a constant index
  // (pbyLitElementDirect's read), pushed; one the simple read declines is
  // read again one by one (lRate), which leaves it to the handlers.
lRElementLocale : {
  if (pSommet >= pclLimite) goto lRate;
  i32 k;
  std::memcpy(&k, pstPas->pbyA, sizeof k);
  if (!CObjetTableau::s_bEmpileElementSimple(static_cast<CObjetTableau*>(const_cast<void*>(pstPas->pObjet)), k,
                                             pSommet)) {
    goto lRate;
  }
  ++pSommet;
  VJ_PAS_TENU(Suite);
}
lRElementConstante : {
  if (pSommet >= pclLimite) goto lRate;
  if (!CObjetTableau::s_bEmpileElementSimple(static_cast<CObjetTableau*>(const_cast<void*>(pstPas->pObjet)),
                                             pstPas->n, pSommet)) {
    goto lRate;
  }
  ++pSommet;
  VJ_PAS_TENU(Suite);
}

// An associative array local pushed by reference (the variable its first
// run found; one whose push is no longer the direct one, the handler's).
lRPousseAssociatif : {
  if (pSommet >= pclLimite ||
      !instruction::bPousseAssociatifDirect(static_cast<CGeneriqueObjet*>(const_cast<void*>(pstPas->pObjet)), pSommet)) {
    goto lRate;
  }
  ++pSommet;
  VJ_PAS_TENU(Suite);
}

lRIncSaut : {
  u32 n;
  std::memcpy(&n, pstPas->pbyA, sizeof n);
  n += static_cast<u32>(pstPas->n);
  std::memcpy(pstPas->pbyA, &n, sizeof n);
  VJ_DRAPEAU_TENU(Saut);
}

lRStoConstante : {
  // PushInt then StoVarLoc of an I4 local (nRangementsApresAppel, resolved
  // with a walk's call block in lPushVoid): the constant into the local's
  // memory, the slot the push would have written written and emptied as
  // the store empties it; without room for the push, one by one.
  if (pSommet >= pclLimite) goto lRate;
  pSommet->SetTypeSimple(8, false);
  pSommet->Ecrit<i32>(pstPas->n);
  pSommet->__Vide();
  std::memcpy(pstPas->pbyA, &pstPas->n, sizeof(i32));
  VJ_PAS_TENU(Suite);
}

lRStoChaine : {
  // StoVarLoc of a string slot into a string local of its kind
  // (nRangementsApresAppel, as above): the slot's block moved into the
  // local's memory as bDeplaceChaineLocaleAW moves it; a slot of another
  // type or with an extra word, or none above the base, one by one.
  if (pSommet <= m_pclDebutPile) goto lRate;
  CSLevel* const pcl = pSommet - 1;
  const u16 w = pstPas->wType;
  if ((w == 16 ? pcl->wGetTypeMasque() != 16 : pcl->wGetType() != 19) || pcl->clGetType().dwGetExtra() != 0) {
    goto lRate;
  }
  instruction::DeplaceChaineDansLocale(pstPas->pbyA, pcl);
  pSommet = pcl;
  VJ_PAS_TENU(Suite);
}

lRBlocParcours : {
  // A walk step's call block (lPushVoid): the result's slot, then the four
  // slots the pushes of the texts, the rank and the count write, the texts
  // lent (EcritBlocParcours), then the call's handler at once, as the
  // text's push sends it there. Without room for the five slots below the
  // limit, or with no step of the budget left to take (the handler's step
  // must not end the run between the pushes and the call), one by one.
  if (pSommet + 4 >= pclLimite || m_nBudgetPas == 0) goto lRate;
  pSommet->clGetType().__Oublie();
  pSommet->SetProprietaire(false);
  EcritBlocParcours(pSommet + 1, pstPas->wType, pstPas->pbyA, pstPas->pbyC, pstPas->n, pstPas->pbyB);
  pSommet += 5;
  m_bParametresEmpruntes = true;
  pc = pstPas->pcSuite;
  goto lGeneral;
}

// The block of a call of one I4 argument: the empty return slot, the
// local's value, the count.
lRBlocAppel : {
  if (pSommet + 2 >= pclLimite) goto lRate;
  i32 n;
  std::memcpy(&n, pstPas->pbyA, sizeof n);
  pSommet->clGetType().__Oublie();
  pSommet->SetProprietaire(false);
  pSommet[1].SetTypeSimple(8, false);
  pSommet[1].Ecrit<i32>(n);
  pSommet[2].SetTypeSimple(8, false);
  pSommet[2].Ecrit<u32>(static_cast<u32>(pstPas->n));
  pSommet += 3;
  pc = pstPas->pcSuite;
  VJ_SUIVANTE();
}

lRBoucleSuivante : {
  auto* const pnCompteur = reinterpret_cast<i32*>(pstPas->pbyA);
  const i32 nPas = *reinterpret_cast<const i32*>(pstPas->pbyB);
  const i64 n = static_cast<i64>(*pnCompteur) + nPas;
  const i32 nLimite = *static_cast<const i32*>(pstPas->pObjet);
  if (n > std::numeric_limits<i32>::max() || n < std::numeric_limits<i32>::min() ||
      !(nPas < 1 ? n >= nLimite : n <= nLimite)) {
    goto lRate;
  }
  *pnCompteur = static_cast<i32>(n);
  VJ_DRAPEAU_TENU(Saut);
}

lReturn:
  VJ_OPERANDES();
  // The handler's common road: a value that is neither a value object nor
  // several values moved from the top into the return slot, which holds
  // nothing to end here (else the handler empties it first), the top
  // popped and the run ended.
  VJ_CORPS_RETURN(lGeneral);

#undef VJ_GENRES_RELATION
#undef VJ_RESOUT
#undef VJ_BRANCHE_TENUE
#undef VJ_BRANCHE
#undef VJ_DRAPEAU_TENU
#undef VJ_DRAPEAU_GENRES
#undef VJ_DRAPEAU_SUIVANTE
#undef VJ_PAS_TENU
#undef VJ_PAS_RESOLU
#undef VJ_PAS_EN
#undef VJ_DRAPEAU_INSTRUCTION
#undef VJ_PAS_SUIVANT
#undef VJ_INDICE_PAS
#undef VJ_LOCALE
#undef VJ_MANQUE
#undef VJ_EST
#undef VJ_OPERANDES
#undef VJ_GENRE
#undef VJ_FIN
#undef VJ_NB_LOCALES
#undef VJ_LOCALES
#undef VJ_EN_SUITE
#undef VJ_SUIVANTE

  // The step budget spent at a jump: the run stops (without a call on the
  // jumps' road, which would cost the loop's registers).
lBudgetEpuise:
  SetModeExecution(MODEEXEC_FIN, false);

lFin:
  pclFrame->m_pbyCode = pc;
  m_pclSommetPile = pSommet;
}

// The start of a run, in a loop of its own that keeps few values in
// registers and records no resolved step: the instructions of a body that
// runs straight through (a test, pushes of locals and constants, the
// pushes of wide string locals with what reads them, a call of an internal
// procedure, a sum of integers, the return), each as
// __BoucleRun runs it. At the first instruction it does not run itself (a
// jump back, an instruction of another kind, one __BoucleRun would give to
// its handler, an operand past the code), the code pointer and the top are
// given back to the frame and the machine, and __BoucleRun runs the rest
// from that instruction, as it would have from the start (no step of the
// run is resolved before its first jump back).
void CVM::__BoucleDebutRun(CCodeExec* const pclFrame, const u8* const pbyDebut, const std::size_t nTaille,
                           const CGestVar::STLocaleEntier4 stLocale) {
  static_assert(RAPIDE_NB == 68, "a label for each kind");
  static void* const s_tabEtiquette[RAPIDE_NB] = {
      &&lAucune, &&lPushInt, &&lPushVoid, &&lPushVarLocI4, &&lSuite, &&lSuite, &&lPushVarLoc, &&lStoVarLoc, &&lJump,
      &&lSuite,  &&lSuite,   &&lSuite,    &&lSuite,        &&lSuite, &&lSuite, &&lAddI4, &&lSubI4, &&lSuite,
      &&lAdd,    &&lSub,     &&lSuite,    &&lSuite,        &&lReturn, &&lAppelProcInterne, &&lSuite, &&lPushVarLocSTRW,
      // (The comparisons, boolean jumps and general steps: the rest.)
      &&lSuite,  &&lSuite,   &&lSuite,    &&lSuite,        &&lSuite, &&lSuite, &&lSuite, &&lSuite, &&lSuite,
      &&lSuite,  &&lSuite,   &&lSuite,    &&lSuite,        &&lSuite, &&lSuite, &&lSuite, &&lSuite, &&lSuite,
      &&lSuite,  &&lSuite,   &&lSuite,    &&lSuite,        &&lSuite, &&lSuite,
      // (The text constants' pushes.)
      &&lPushStrW, &&lPushStrA,
      // (A FOR EACH's next element, an element's assignment, the typed
      // string compare-and-branches, concatenation and comparisons, the
      // call of a component function: the rest.)
      &&lSuite, &&lSuite, &&lSuite, &&lSuite, &&lSuite, &&lSuite, &&lSuite, &&lSuite, &&lSuite,
      &&lSuite, &&lSuite, &&lSuite, &&lSuite, &&lSuite, &&lSuite, &&lSuite,
  };
  const GenreEnVigueur* const ptabGenre = pbyGenreRapide(m_pTabInst);
  if (ptabGenre == nullptr || m_pclCodeExec != pclFrame) {
    __BoucleRun(pclFrame, pbyDebut, nTaille);
    return;
  }
  u8* pc = pclFrame->m_pbyCode;
  CSLevel* pSommet = m_pclSommetPile;
  CSLevel* const pclLimite = m_pclLimitePile;
  // The loop runs only while the frame's code ends where the treatment's
  // does and pc lies at or past the code's start: then each instruction has
  // only the end to be checked against (pc only goes forward here), and
  // every byte before it is inside the code. Else, at the start and after
  // a call, __BoucleRun runs the rest.
  const u8* const pbyFin = pbyDebut + nTaille;
  u8* p = nullptr;
  // Whether the sum being run subtracts (set by the label of each kind).
  bool bSoustrait = false;
  // The local that a test against a constant read last (kAUCUNE_LOCALE,
  // or any number past an operand's 16 bits: none) and its memory, which
  // the next reads of that local take without their checks: only a handler
  // changes a frame's variables, their types and their memory, and none
  // runs in this loop, nor in a call that gives it back the generation of
  // its start (after any other call none is kept). The value itself is
  // read again: a nested frame's own store may write in place a variable
  // it shares. Such a local is a plain variable holding an I4 in place, its
  // type word 8 alone (bLocaleEntier4Directe): what the checks of the I4
  // forms find of it, and of the general push and the general call block,
  // which take it too; a local of another type of the I4 class (a boolean,
  // a character, the null flag set) is read by its checks each time. At
  // the start, the local that the frame's kept declaration left for the
  // loop, if any: such a variable, whose memory this is, and since then no
  // handler ran (see __MainRun).
  constexpr unsigned int kAUCUNE_LOCALE = 0x10000;
  static_assert(kAUCUNE_LOCALE == CPlanDeclaration::kSANS_LOCALE_ENTIER4);
  unsigned int nLocaleLue = stLocale.nLocale;
  const u8* pbyLocaleLue = stLocale.pbyMemoire;
  assert(nLocaleLue >= kAUCUNE_LOCALE ||
         (nLocaleLue < pclFrame->nGetNbVariableDeclaree() &&
          bLocaleEntier4Directe(pclFrame->ppclGetVariablesDeclarees()[nLocaleLue]) &&
          static_cast<CVariable*>(pclFrame->ppclGetVariablesDeclarees()[nLocaleLue])->pbyGetMemoire() ==
              pbyLocaleLue));

#define VJ_SUIVANTE()                                                     \
  do {                                                                    \
    if (pc >= pbyFin) [[unlikely]] goto lSuite;                           \
    p = pc + 1;                                                           \
    goto* s_tabEtiquette[ptabGenre[*pc].load(std::memory_order_relaxed)]; \
  } while (false)
#define VJ_DRAPEAU_INSTRUCTION()                                  \
  do {                                                            \
    if (!m_bExecution.load(std::memory_order_relaxed)) goto lFin; \
    VJ_SUIVANTE();                                                \
  } while (false)
#define VJ_MANQUE(k) (reinterpret_cast<std::uintptr_t>(p) + (k) > reinterpret_cast<std::uintptr_t>(pbyFin))
// (The frame's variables read from the frame where a local is read: two
// values fewer kept through the loop and its calls.)
#define VJ_LOCALE(i)                                                                                 \
  (static_cast<unsigned int>(i) < pclFrame->nGetNbVariableDeclaree()                                \
       ? pclFrame->ppclGetVariablesDeclarees()[static_cast<unsigned int>(i)]                         \
       : nullptr)
#define VJ_EST(q, K) (ptabGenre[*(q)].load(std::memory_order_relaxed) == (K))
// After a sum written into the slot below the top (a simple integer,
// nothing to release or forget, above the base), pc past the sum: a Return
// next returns it as lReturn returns a simple integer, without the dispatch
// between them and the tests the sum answers (the slot lies below the
// limit and holds a simple integer); anything else, the next instruction.
#define VJ_SOMME_SUIVANTE()                                                                                 \
  do {                                                                                                      \
    if (pc < pbyFin && VJ_EST(pc, RAPIDE_RETURN)) {                                                         \
      CSLevel* const pclRetour = m_pclValeurRetour;                                                         \
      CSLevel* const pclSomme = pSommet - 1;                                                                \
      if (pclRetour != nullptr && !pclRetour->bProprietaire() && pclRetour->clGetType().pGetExtra() == nullptr && \
          pclSomme >= m_pclDebutPile && pclSomme != pclRetour &&                                            \
          m_eModeExecution.load(std::memory_order_relaxed) == MODEEXEC_EXECUTION) {                         \
        pclRetour->SetTypeSimple(pclSomme->wGetType(), false);                                              \
        pclRetour->Ecrit<i64>(pclSomme->Lit<i64>());                                                        \
        pSommet = pclSomme;                                                                                 \
        pc += 1;                                                                                            \
        goto lFin;                                                                                          \
      }                                                                                                     \
    }                                                                                                       \
    VJ_SUIVANTE();                                                                                          \
  } while (false)

  if (!m_bExecution.load(std::memory_order_relaxed)) goto lFin;
  if (pclFrame->m_pbyFinCode != pbyFin || pc < pbyDebut) goto lSuite;
  VJ_SUIVANTE();

lSuite:
  // The rest of the run, from the instruction at pc.
  pclFrame->m_pbyCode = pc;
  m_pclSommetPile = pSommet;
  __BoucleRun(pclFrame, pbyDebut, nTaille);
  return;

lAppelProcInterne:
  if (VJ_MANQUE(6)) goto lSuite;
lAppelTenu : {
  // As __BoucleRun calls it, then its steps after a handler. A call that
  // succeeds in the generation of its start ran only the loops' own code
  // and the run road, which gives the machine its table and its frame back:
  // only a handler moves this frame's code, its end or its variables. Its
  // road took off the stack only its count, its parameters and perhaps its
  // return slot, which the stack held (a failure counts a generation), and
  // its run left the top no higher than its base, and no lower unless its
  // steps took a guard slot as an integer (written: the run's end counts a
  // generation for it): the top is in bounds.
  const u64 nGeneration = m_nGenerationGarde;
  VJ_APPEL_PROC_INTERNE_TENU();
  pSommet = m_pclSommetPile;
  if (m_nGenerationGarde == nGeneration) [[likely]] {
    // (The code pointer the frame was given before the call, kept in hand:
    // only a handler moves it.)
    pc = p + 6;
    VJ_DRAPEAU_INSTRUCTION();
  }
  if (pSommet < m_pclDebutPile || pSommet > m_pclLimitePile) [[unlikely]] __PileHorsBornes(pclFrame);
  pc = pclFrame->m_pbyCode;
  pSommet = m_pclSommetPile;
  nLocaleLue = kAUCUNE_LOCALE;
  // (The machine's table is the one of the kinds in force when its kinds
  // are: each table has its own.)
  if (pbyGenreRapide(m_pTabInst) != ptabGenre || m_pclCodeExec != pclFrame || pclFrame->m_pbyFinCode != pbyFin ||
      pc < pbyDebut) {
    if (!m_bExecution.load(std::memory_order_relaxed)) goto lFin;
    goto lSuite;
  }
  VJ_DRAPEAU_INSTRUCTION();
}

lPushInt:
  VJ_CORPS_PUSHINT(lSuite);

lPushVarLocSTRW : {
  // As __BoucleRun runs it: a wide string local pushed with one holder
  // more, or read with the next wide string local's push by the
  // instruction after them (stDeuxChainesLocales), so that a body that
  // compares or joins its string parameters runs here. (After a
  // compare-and-branch that goes back, __BoucleRun goes on from there.)
  if (VJ_MANQUE(2) || pSommet >= pclLimite) goto lSuite;
  unsigned char* const pbyChaine = pbyChaineLocaleSTRW(VJ_LOCALE(LitOperande<u16>(p)));
  if (pbyChaine == nullptr) goto lSuite;
  if (!VJ_MANQUE(6) && pSommet + 1 < pclLimite && bDeuxChainesPossibles(p + 2, ptabGenre)) {
    if (const STSuiteChaines st = stDeuxChainesLocales(this, pclFrame, pbyChaine, p + 2, pbyFin, ptabGenre, pSommet);
        st.pc != nullptr) {
      if (st.bBooleen) ++pSommet;
      const bool bAvant = st.pc > pc;
      pc = st.pc;
      if (!bAvant) goto lSuite;
      VJ_DRAPEAU_INSTRUCTION();
    }
  }
  EmpileChainePartagee(pSommet, pbyChaine);
  ++pSommet;
  pc = p + 2;
  VJ_SUIVANTE();
}

lPushStrW:
  VJ_CORPS_PUSHTEXTE(lSuite, true, pbyFin);
lPushStrA:
  VJ_CORPS_PUSHTEXTE(lSuite, false, pbyFin);

lPushVoid : {
  // The block of a call of one I4 argument, a local plus or minus a
  // constant (the return slot's PushVoid, PushVarLocI4, PushInt, AddI4 or
  // SubI4, PushInt of the count, then the call of an internal procedure):
  // the three slots as the instructions leave them one by one, then the
  // call. One by one they ask, of the stack, the top two below the limit
  // once the empty slot is pushed, as asked here, and of the code, the
  // call's operands before its end, the last bytes counted here; between
  // them runs only the dispatch, which reads nothing the block changes, and
  // the local is the one read last, whose memory the loop keeps (see
  // nLocaleLue). Anything else (another sequence, another local, too few
  // slots) starts with the PushVoid alone, and the rest one by one.
  // (The three slots' writes are those of __BoucleRun's lRBlocAppel, written
  // out in each loop: one helper for both moved both loops' registers,
  // up to 15 instructions more a call or a turn.)
  if (!VJ_MANQUE(21) && pSommet + 2 < pclLimite && VJ_EST(p, RAPIDE_PUSHVARLOCI4) && VJ_EST(p + 3, RAPIDE_PUSHINT) &&
      VJ_EST(p + 9, RAPIDE_PUSHINT) && VJ_EST(p + 14, RAPIDE_APPELPROCINTERNE)) {
    const unsigned int eSomme = ptabGenre[p[8]].load(std::memory_order_relaxed);
    if (eSomme != RAPIDE_ADDI4 && eSomme != RAPIDE_SUBI4) goto lVideSeul;
    if (LitOperande<u16>(p + 1) != nLocaleLue) goto lVideSeul;
    i32 n;
    std::memcpy(&n, pbyLocaleLue, sizeof n);
    const i32 r = static_cast<i32>(LitOperande<u32>(p + 4));
    const i64 nSomme = eSomme == RAPIDE_ADDI4 ? i64{n} + r : i64{n} - r;
    pSommet->clGetType().__Oublie();
    pSommet->SetProprietaire(false);
    pSommet[1].SetTypeSimple(9, false);
    pSommet[1].Ecrit<i64>(nSomme);
    pSommet[2].SetTypeSimple(8, false);
    pSommet[2].Ecrit<u32>(LitOperande<u32>(p + 10));
    pSommet += 3;
    pc = p + 14;
    p = pc + 1;
    goto lAppelTenu;
  }
  // The same block in the general instructions (the general push of the
  // local, Add or Sub) where the local is a plain variable holding an I4 in
  // place (type word 8 alone: its general push pushes the slot PushVarLocI4
  // pushes): the argument is what the general operation gives two I4, an
  // I4 when it fits, else an I8 (as VJ_LOCALE_PLUS_CONSTANTE writes it).
  // (A block of its own after the typed one, whose road stays as it was.)
  if (!VJ_MANQUE(21) && pSommet + 2 < pclLimite && VJ_EST(p, RAPIDE_PUSHVARLOC) && VJ_EST(p + 3, RAPIDE_PUSHINT) &&
      VJ_EST(p + 9, RAPIDE_PUSHINT) && VJ_EST(p + 14, RAPIDE_APPELPROCINTERNE)) {
    const unsigned int eSomme = ptabGenre[p[8]].load(std::memory_order_relaxed);
    if (eSomme != RAPIDE_ADD && eSomme != RAPIDE_SUB) goto lVideSeul;
    // (The local read last holds an I4 in place, its type word 8 alone.)
    if (LitOperande<u16>(p + 1) != nLocaleLue) goto lVideSeul;
    i32 n;
    std::memcpy(&n, pbyLocaleLue, sizeof n);
    const i32 r = static_cast<i32>(LitOperande<u32>(p + 4));
    const i64 nSomme = eSomme == RAPIDE_ADD ? i64{n} + r : i64{n} - r;
    const bool bI4 = nSomme >= std::numeric_limits<i32>::min() && nSomme <= std::numeric_limits<i32>::max();
    pSommet->clGetType().__Oublie();
    pSommet->SetProprietaire(false);
    pSommet[1].SetTypeSimple(bI4 ? 8 : 9, false);
    ZeroValeur(&pSommet[1]);
    if (bI4) pSommet[1].Ecrit<u64>(static_cast<u32>(nSomme));
    else pSommet[1].Ecrit<i64>(nSomme);
    pSommet[2].SetTypeSimple(8, false);
    pSommet[2].Ecrit<u32>(LitOperande<u32>(p + 10));
    pSommet += 3;
    pc = p + 14;
    p = pc + 1;
    goto lAppelTenu;
  }
  // The block of a call of two arguments, the first as the typed block's,
  // the second an I4 local (PushVarLocI4 of it, then PushInt of the count
  // and the call): the four slots as the instructions leave them one by
  // one (the second's push by the form of a call's last argument), then
  // the call. One by one they ask the same of the stack (the top four
  // below the limit), of the code (the bytes counted here) and of the
  // second local (a plain variable holding a 4-byte integer, unless it is
  // the one read last); between them runs only the dispatch.
  // (The second push's kind first: it tells this block from the others.)
  if (!VJ_MANQUE(24) && VJ_EST(p + 9, RAPIDE_PUSHVARLOCI4) && VJ_EST(p, RAPIDE_PUSHVARLOCI4) &&
      VJ_EST(p + 3, RAPIDE_PUSHINT) && pSommet + 3 < pclLimite && VJ_EST(p + 12, RAPIDE_PUSHINT) &&
      VJ_EST(p + 17, RAPIDE_APPELPROCINTERNE)) {
    const unsigned int eSomme = ptabGenre[p[8]].load(std::memory_order_relaxed);
    if (eSomme != RAPIDE_ADDI4 && eSomme != RAPIDE_SUBI4) goto lVideSeul;
    if (LitOperande<u16>(p + 1) != nLocaleLue) goto lVideSeul;
    const unsigned int nSeconde = LitOperande<u16>(p + 10);
    const u8* pbySeconde = pbyLocaleLue;
    if (nSeconde != nLocaleLue) {
      CGeneriqueObjet* const pclVariable = VJ_LOCALE(nSeconde);
      if (pclVariable == nullptr || !bLocaleEntier4(pclVariable)) goto lVideSeul;
      pbySeconde = static_cast<CVariable*>(pclVariable)->pbyGetMemoire();
    }
    i32 n;
    std::memcpy(&n, pbyLocaleLue, sizeof n);
    i32 m;
    std::memcpy(&m, pbySeconde, sizeof m);
    const i32 r = static_cast<i32>(LitOperande<u32>(p + 4));
    const i64 nSomme = eSomme == RAPIDE_ADDI4 ? i64{n} + r : i64{n} - r;
    pSommet->clGetType().__Oublie();
    pSommet->SetProprietaire(false);
    pSommet[1].SetTypeSimple(9, false);
    pSommet[1].Ecrit<i64>(nSomme);
    pSommet[2].SetTypeSimple(8, false);
    pSommet[2].Ecrit<i32>(m);
    pSommet[3].SetTypeSimple(8, false);
    pSommet[3].Ecrit<u32>(LitOperande<u32>(p + 13));
    pSommet += 4;
    pc = p + 17;
    p = pc + 1;
    goto lAppelTenu;
  }
}
lVideSeul:
  VJ_CORPS_PUSHVOID(lSuite);

lPushVarLoc : {
  // The general push of a plain variable holding an I4 in place (its type
  // word 8): the slot PushVarLocI4 pushes, with the forms that follow it.
  // (The local read last is one: no checks.)
  if (VJ_MANQUE(2) || pSommet >= pclLimite) goto lSuite;
  const unsigned int nLocale = LitOperande<u16>(p);
  if (nLocale != nLocaleLue) {
    CGeneriqueObjet* const pclVariable = VJ_LOCALE(nLocale);
    if (pclVariable == nullptr || !bLocaleEntier4Directe(pclVariable)) goto lSuite;
  }
  goto lPushVarLocI4;
}

lStoVarLoc : {
  // A simple integer stored into a plain numeric variable that takes it as
  // it stands, the slot popped (as __BoucleRun stores it alone).
  if (VJ_MANQUE(2) || pSommet <= m_pclDebutPile) goto lSuite;
  CGeneriqueObjet* const pclObjet = VJ_LOCALE(LitOperande<u16>(p));
  if (pclObjet == nullptr || !bVariableSimple(pclObjet)) goto lSuite;
  auto* const pclVariable = static_cast<CVariable*>(pclObjet);
  CSLevel* const pcl = pSommet - 1;
  if (!pclVariable->bValeurDirecte() || !bEntierSimple(pcl) ||
      !bConversionImmediate(pcl->pbyGetValeur(), pcl->wGetTypeMasque(), pclVariable->pbyGetMemoire(),
                            pclVariable->clGetType().wGetTypeMasque())) {
    goto lSuite;
  }
  pcl->__Vide();
  pSommet = pcl;
  // (A local holding a 4-byte integer is then the one read last: see
  // nLocaleLue.)
  // (Its value in place, as tested above.)
  if (pclVariable->clGetType().wGetType() == 8) {
    nLocaleLue = LitOperande<u16>(p);
    pbyLocaleLue = pclVariable->pbyGetMemoire();
  }
  pc = p + 2;
  VJ_SUIVANTE();
}

lPushVarLocI4 : {
  if (VJ_MANQUE(2) || pSommet >= pclLimite) goto lSuite;
  const unsigned int nLocale = LitOperande<u16>(p);
  const u8* pbyLocale = pbyLocaleLue;
  if (nLocale != nLocaleLue) {
    CGeneriqueObjet* const pclVariable = VJ_LOCALE(nLocale);
    if (pclVariable == nullptr || !bLocaleEntier4(pclVariable)) goto lSuite;
    pbyLocale = static_cast<CVariable*>(pclVariable)->pbyGetMemoire();
  }
  i32 n;
  std::memcpy(&n, pbyLocale, sizeof n);
  // The forms of several instructions __BoucleRun runs as one step give
  // what the instructions give one by one: a sequence run here one by one
  // ends as there.
  // Every form starts with the kind of the next instruction, read once: a
  // PushInt leads to the forms of a constant, a Return to the local
  // returned, anything else (another push, an operation) to the plain push
  // at once, without the other forms' tests. (The next opcode lies before
  // the end when three bytes follow this one's.)
  const unsigned int eProchaine =
      VJ_MANQUE(3) ? RAPIDE_AUCUNE : static_cast<unsigned int>(ptabGenre[p[2]].load(std::memory_order_relaxed));
  if (eProchaine == RAPIDE_PUSHINT && !VJ_MANQUE(8)) {
    u8* const q1 = p + 2;
    u8* const q2 = q1 + 5;
    const unsigned int eSuite = ptabGenre[*q2].load(std::memory_order_relaxed);
    // The kinds of each form, as bits: one test tells a form's kind from
    // the others. (A kind is read modulo 64, as the shift reads its count:
    // the kinds from 64 on fall on kinds below that no form has.)
    constexpr u64 kGENRES_TEST = ((u64{1} << (RAPIDE_BEQUI4_IF + 1)) - (u64{1} << RAPIDE_EQUI4_IF)) |
                                 ((u64{1} << (RAPIDE_BEQU_IF + 1)) - (u64{1} << RAPIDE_EQU_IF));
    constexpr u64 kGENRES_SOMME = (u64{1} << RAPIDE_ADDI4) | (u64{1} << RAPIDE_SUBI4) | (u64{1} << RAPIDE_ADD) |
                                  (u64{1} << RAPIDE_SUB);
    static_assert(RAPIDE_NB <= 64 ||
                  (RAPIDE_NB <= 128 && ((kGENRES_TEST | kGENRES_SOMME) & ((u64{1} << (RAPIDE_NB - 64)) - 1)) == 0));
    // The test against a constant, when it goes forward (an I4 compare-and-
    // branch, or the general one, which holds on two I4 as it does).
    if (((kGENRES_TEST >> (eSuite & 63)) & 1) != 0 && !VJ_MANQUE(12)) {
      const unsigned int eTest = eSuite >= RAPIDE_EQU_IF ? eSuite - RAPIDE_EQU_IF + RAPIDE_EQUI4_IF : eSuite;
      const i32 r = static_cast<i32>(LitOperande<u32>(q1 + 1));
      u8* const pcCible = bRelation(eTest, n, r) ? q2 + 5 : q2 + 5 + LitOperande<i32>(q2 + 1);
      if (pcCible <= pc) goto lSuite;
      pc = pcCible;
      // (A local read by the checks, kept when its type word is 8 alone
      // and its value in place.)
      if (nLocale == nLocaleLue || bLocaleEntier4Directe(VJ_LOCALE(nLocale))) {
        nLocaleLue = nLocale;
        pbyLocaleLue = pbyLocale;
      }
      VJ_DRAPEAU_INSTRUCTION();
    }
    // A local plus or minus a constant: the I8 the I4 addition gives.
    // (VJ_EST_LOCALE_PLUS_CONSTANTE's tests: the PushInt's read above, the
    // operation's by its bit.)
    if (((kGENRES_SOMME >> (eSuite & 63)) & 1) != 0 && pSommet + 1 < pclLimite) {
      // Stored at once by StoVarLoc (its operand before the end) into a
      // plain local of a number that takes the sum's slot as it stands: the
      // sum written into that local's memory as the store writes it (the
      // typed sum's I8, the general one's I4 when it fits), without the
      // slot the push and the store's pop would leave above the top, its
      // type forgotten; the local then the one read last, as the store
      // leaves it. (The same tests as lStoVarLoc's on the slot pushed;
      // anything else, a conversion that is not immediate among them, one
      // by one.)
      if (!VJ_MANQUE(11) && VJ_EST(q2 + 1, RAPIDE_STOVARLOC) && pSommet >= m_pclDebutPile) {
        const unsigned int nCible = LitOperande<u16>(q2 + 2);
        CGeneriqueObjet* const pclObjet = VJ_LOCALE(nCible);
        if (pclObjet != nullptr && bVariableSimple(pclObjet) && static_cast<CVariable*>(pclObjet)->bValeurDirecte()) {
          auto* const pclCible = static_cast<CVariable*>(pclObjet);
          const i32 r = static_cast<i32>(LitOperande<u32>(q1 + 1));
          const i64 nSomme = eSuite == RAPIDE_ADDI4 || eSuite == RAPIDE_ADD ? i64{n} + r : i64{n} - r;
          const bool bI4 = (eSuite == RAPIDE_ADD || eSuite == RAPIDE_SUB) &&
                           nSomme >= std::numeric_limits<i32>::min() && nSomme <= std::numeric_limits<i32>::max();
          const i32 nSomme4 = static_cast<i32>(nSomme);
          const u16 wCible = pclCible->clGetType().wGetTypeMasque();
          u8* const pbyCible = pclCible->pbyGetMemoire();
          if (bI4 ? bConversionImmediate(&nSomme4, 8, pbyCible, wCible)
                  : bConversionImmediate(&nSomme, 9, pbyCible, wCible)) {
            if (pclCible->clGetType().wGetType() == 8) {
              nLocaleLue = nCible;
              pbyLocaleLue = pbyCible;
            }
            pc = q2 + 4;
            VJ_SUIVANTE();
          }
        }
      }
      VJ_LOCALE_PLUS_CONSTANTE();
      // A call's parameter: PushInt of the count, then the call of an
      // internal procedure, run at once (the count pushed as PushInt pushes
      // it, when it fits below the limit; the call's operands lie among the
      // bytes counted here).
      // (The next kind read once, for this form and the next.)
      const unsigned int eApres =
          VJ_MANQUE(9) ? RAPIDE_AUCUNE : static_cast<unsigned int>(ptabGenre[*pc].load(std::memory_order_relaxed));
      if (eApres == RAPIDE_PUSHINT && !VJ_MANQUE(20) && pSommet < pclLimite && VJ_EST(pc + 5, RAPIDE_APPELPROCINTERNE)) {
        CSLevel* pclCompte = pSommet++;
        pclCompte->SetTypeSimple(8, false);
        pclCompte->Ecrit<u32>(LitOperande<u32>(pc + 1));
        pc += 5;
        p = pc + 1;
        goto lAppelTenu;
      }
      // Returned at once (Return next): the sum's slot as lReturn returns
      // a simple integer, without the dispatch between them (of lReturn's
      // checks, those the push leaves open: the slot lies below the limit
      // and holds a simple integer).
      if (eApres == RAPIDE_RETURN) {
        CSLevel* const pclRetour = m_pclValeurRetour;
        CSLevel* const pclSomme = pSommet - 1;
        if (pclRetour != nullptr && !pclRetour->bProprietaire() && pclRetour->clGetType().pGetExtra() == nullptr &&
            pclSomme >= m_pclDebutPile && pclSomme != pclRetour &&
            m_eModeExecution.load(std::memory_order_relaxed) == MODEEXEC_EXECUTION) {
          pclRetour->SetTypeSimple(pclSomme->wGetType(), false);
          pclRetour->Ecrit<i64>(pclSomme->Lit<i64>());
          pSommet = pclSomme;
          pc += 1;
          goto lFin;
        }
      }
      VJ_SUIVANTE();
    }
    // The last argument of a call: PushInt of the count, then the call of
    // an internal procedure, run at once (the local and the count pushed
    // as PushVarLocI4 and PushInt push them, when both fit below the limit,
    // as they would one by one; the call's operands lie among the bytes
    // counted here).
    if (!VJ_MANQUE(14) && eSuite == RAPIDE_APPELPROCINTERNE && pSommet + 1 < pclLimite) {
      CSLevel* const pclArgument = pSommet++;
      pclArgument->SetTypeSimple(8, false);
      pclArgument->Ecrit<i32>(n);
      CSLevel* const pclCompte = pSommet++;
      pclCompte->SetTypeSimple(8, false);
      pclCompte->Ecrit<u32>(LitOperande<u32>(q1 + 1));
      pc = q2;
      p = pc + 1;
      goto lAppelTenu;
    }
  } else if (eProchaine == RAPIDE_RETURN) {
    // The local returned: pushed as PushVarLocI4 pushes it, then returned
    // as lReturn returns a simple integer, without the dispatch between
    // them (of lReturn's checks, those the push leaves open: the slot
    // pushed lies below the limit and holds a simple integer).
    CSLevel* const pclRetour = m_pclValeurRetour;
    if (pclRetour != nullptr && !pclRetour->bProprietaire() && pclRetour->clGetType().pGetExtra() == nullptr &&
        pSommet >= m_pclDebutPile && pSommet != pclRetour &&
        m_eModeExecution.load(std::memory_order_relaxed) == MODEEXEC_EXECUTION) {
      // (The value's word that the pushed slot holds, its upper half the
      // slot's own, made before the push: the copy does not wait on the
      // push's narrower store.)
      const u64 nMot = (pSommet->Lit<u64>() & ~u64{0xFFFFFFFF}) | static_cast<u32>(n);
      pclRetour->SetTypeSimple(8, false);
      pclRetour->Ecrit<u64>(nMot);
      pSommet->SetTypeSimple(8, false);
      pSommet->Ecrit<i32>(n);
      pc = p + 3;
      goto lFin;
    }
  } else if ((eProchaine == RAPIDE_ADDI4 || eProchaine == RAPIDE_SUBI4) && pSommet > m_pclDebutPile) {
    // The right operand of the I4 sum that follows (a + b with b a local):
    // the slot on top its left one, the sum written there as lSommeI4
    // writes it, without the dispatch between them nor the right slot's
    // reading back: two I4, their I8; an I8 on the left (nothing to
    // release or forget), the 64-bit sum, an I4 when it lies in the 32-bit
    // range, else an I8. The slot the push fills stays above the top as
    // the two leave it, the local's I4. Any other left slot, one by one.
    CSLevel* const pclG = pSommet - 1;
    const u16 wG = pclG->wGetType();
    const bool bMoins = eProchaine == RAPIDE_SUBI4;
    if (bEntierI4(wG)) {
      const i64 l = pclG->Lit<i32>();
      pclG->SetTypeSimple(9, false);
      pclG->Ecrit<i64>(bMoins ? l - n : l + n);
    } else if (wG == 9 && pclG->byGetProprietaire() == 0 && pclG->clGetType().pGetExtra() == nullptr) {
      const u64 a = pclG->Lit<u64>();
      const u64 b = static_cast<u64>(static_cast<i64>(n));
      const u64 s = bMoins ? a - b : a + b;
      const bool bI4 = static_cast<i64>(s) == static_cast<i32>(s);
      pclG->Ecrit<u64>(bI4 ? static_cast<u32>(s) : s);
      pclG->clGetType().__Oublie();
      pclG->clGetType().SetType(bI4 ? 8 : 9);
    } else {
      VJ_POUSSE_LOCALE_I4();
    }
    pSommet->SetTypeSimple(8, false);
    pSommet->Ecrit<i32>(n);
    pc = p + 3;
    VJ_SOMME_SUIVANTE();
  }
  VJ_POUSSE_LOCALE_I4();
}

lJump : {
  if (VJ_MANQUE(4)) goto lSuite;
  u8* const pcCible = p + 4 + LitOperande<i32>(p);
  if (pcCible <= pc) goto lSuite;
  pc = pcCible;
  VJ_DRAPEAU_INSTRUCTION();
}

lAddI4:
  bSoustrait = false;
  goto lSommeI4;
lSubI4:
  bSoustrait = true;
lSommeI4 : {
  // Two I4: their I8; anything else as the general operation.
  CSLevel* pclD = pSommet - 1;
  CSLevel* pclG = pclD - 1;
  const u16 wG = pclG->wGetType(), wD = pclD->wGetType();
  if (!bEntierI4(wG) || !bEntierI4(wD)) [[unlikely]] {
    // An I4 with an I8, or two I8, each word as it stands and nothing to
    // release or forget: what the general operation gives them, the 64-bit
    // sum (it wraps there as there), an I4 when it lies in the 32-bit range,
    // else an I8. The left slot's extra and owner are already none; the
    // right one stays above the top a simple integer, as the I4 sum leaves
    // it. Anything else as the general operation.
    if ((wG | 1) != 9 || (wD | 1) != 9 || (pclG->byGetProprietaire() | pclD->byGetProprietaire()) != 0 ||
        pclG->clGetType().pGetExtra() != nullptr || pclD->clGetType().pGetExtra() != nullptr) {
      goto lSomme;
    }
    const u64 a = wG == 9 ? pclG->Lit<u64>() : static_cast<u64>(static_cast<i64>(pclG->Lit<i32>()));
    const u64 b = wD == 9 ? pclD->Lit<u64>() : static_cast<u64>(static_cast<i64>(pclD->Lit<i32>()));
    const u64 n = bSoustrait ? a - b : a + b;
    const bool bI4 = static_cast<i64>(n) == static_cast<i32>(n);
    pclG->Ecrit<u64>(bI4 ? static_cast<u32>(n) : n);
    pclG->clGetType().__Oublie();
    pclG->clGetType().SetType(bI4 ? 8 : 9);
    pSommet = pclD;
    pc = p;
    VJ_SOMME_SUIVANTE();
  }
  const i64 l = pclG->Lit<i32>(), r = pclD->Lit<i32>();
  const i64 n = bSoustrait ? l - r : l + r;
  pclG->SetTypeSimple(9, false);
  pclG->Ecrit<i64>(n);
  pSommet = pclD;
  pc = p;
  VJ_SOMME_SUIVANTE();
}

lAdd:
  bSoustrait = false;
  goto lSomme;
lSub:
  bSoustrait = true;
lSomme:
  VJ_CORPS_ENTIERS(lSuite, bSoustrait ? a - b : a + b, VJ_SOMME_SUIVANTE);

lReturn : {
  // A simple integer on top (nothing to release or forget) into a return
  // slot that holds nothing: its type word and its value alone go into the
  // slot, and the one it leaves above the top keeps nothing to release (as
  // the sums leave theirs). Any other value as both loops return it.
  CSLevel* const pclRetour = m_pclValeurRetour;
  if (pclRetour != nullptr && !pclRetour->bProprietaire() && pclRetour->clGetType().pGetExtra() == nullptr &&
      pSommet > m_pclDebutPile && pSommet <= pclLimite && pSommet - 1 != pclRetour && bEntierSimple(pSommet - 1) &&
      m_eModeExecution.load(std::memory_order_relaxed) == MODEEXEC_EXECUTION) {
    --pSommet;
    pclRetour->SetTypeSimple(pSommet->wGetType(), false);
    pclRetour->Ecrit<i64>(pSommet->Lit<i64>());
    pc = p;
    goto lFin;
  }
}
  VJ_CORPS_RETURN(lSuite);

lAucune : {
  // An instruction of no kind: the handlers run it and the rest, but for
  // the frame's instance followed by a member read by name, both entries
  // their handlers' (no kinds of their own: the other loop's dispatch
  // stays as it is), read from a site the machine kept: the number pushed
  // as the two handlers push it (below the limit), the register left
  // empty; nothing else is written (no handler runs: what the loop keeps
  // of the frame stays).
  const EntreeInst* const pTab = m_pTabInst;
  if (pTab[*pc].load(std::memory_order_relaxed) != &AppelleInstruction<&CVM::Inst_POOPushThis> || VJ_MANQUE(1) ||
      pTab[*p].load(std::memory_order_relaxed) != &AppelleInstruction<&CVM::Inst_PushMembreGeneriqueInstanceStd>) {
    goto lSuite;
  }
  u8* const q = __pbyLitMembreSurThisBoucle(p + 1, pbyFin, pSommet, pclLimite);
  if (q == nullptr) goto lSuite;
  ++pSommet;
  pc = q;
  VJ_SUIVANTE();
}

#undef VJ_SOMME_SUIVANTE
#undef VJ_EST
#undef VJ_LOCALE
#undef VJ_MANQUE
#undef VJ_DRAPEAU_INSTRUCTION
#undef VJ_SUIVANTE

lFin:
  pclFrame->m_pbyCode = pc;
  m_pclSommetPile = pSommet;
}

#undef VJ_APPEL_PROC_INTERNE
#undef VJ_APPEL_PROC_INTERNE_TENU
#undef VJ_CORPS_RETURN
#undef VJ_CORPS_ENTIERS
#undef VJ_LOCALE_PLUS_CONSTANTE
#undef VJ_EST_LOCALE_PLUS_CONSTANTE
#undef VJ_POUSSE_LOCALE_I4
#undef VJ_RESOUT_POUSSE_LOCALE_I4
#undef VJ_LIT_LOCALE_I4
#undef VJ_CORPS_PUSHVOID
#undef VJ_CORPS_PUSHTEXTE
#undef VJ_CORPS_PUSHINT

// ---- __MainRun -------------------------------------------------------------------

// What the entry of a run changed and its end gives back. When an exception
// other than the library's error object leaves the loop, the destructor
// gives it back all the same (the nesting count, the treatment's section,
// the external-call bit and the stack level), so that the machine stays
// usable for the runs around this one.
class CVM::CEntreeRun {
 public:
  CEntreeRun(CVM* pclVM, CCodeTraitement* pclTraitement)
      : m_pclVM(pclVM),
        m_pclTraitement(pclTraitement),
        m_nSansValeur(pclVM->m_nOptionAppelExterne & kAPPEL_EXTERNE_SANS_VALEUR),
        m_pclBase(pclVM->m_pclSommetPile > pclVM->m_pclDebutPile ? pclVM->m_pclSommetPile : pclVM->m_pclDebutPile) {}
  CEntreeRun(const CEntreeRun&) = delete;
  CEntreeRun& operator=(const CEntreeRun&) = delete;
  ~CEntreeRun() {
    if (m_bTermine) return;
    ++m_pclVM->m_nGenerationGarde;
    m_pclVM->m_nOptionAppelExterne =
        (m_pclVM->m_nOptionAppelExterne & ~kAPPEL_EXTERNE_SANS_VALEUR) | m_nSansValeur;
    m_pclVM->DepileVersNiveau(nGetNiveauBase());
    Rend();
  }
  // Leaves the treatment's section and gives the nesting count back.
  void Rend() {
    if (m_nSection != 0) m_pclVM->FinSectionCritiqueTraitement(m_pclTraitement, m_nSection);
    if (m_bImbrique) --m_pclVM->m_nNbAppelImbrique;
    m_nSection = 0;
    m_bImbrique = false;
    m_bTermine = true;
  }
  // The same at a short end: the run was nested (a limit counts a
  // generation), and nothing reads the marks after it.
  void RendCourt() {
    if (m_nSection != 0) m_pclVM->FinSectionCritiqueTraitement(m_pclTraitement, m_nSection);
    --m_pclVM->m_nNbAppelImbrique;
    m_bTermine = true;
  }

  CVM* m_pclVM;
  CCodeTraitement* m_pclTraitement;
  u32 m_nSansValeur;
  // The top at the run's start, no lower than the stack's base (the stack
  // stays where the machine's start laid it), and its level.
  CSLevel* m_pclBase;
  int nGetNiveauBase() const { return static_cast<int>(m_pclBase - m_pclVM->m_pclDebutPile); }
  // What the entry took of the treatment's section (kSECTION_*).
  u8 m_nSection = 0;
  bool m_bImbrique = false;
  bool m_bTermine = false;
};

// (Inline in __eRunFrame, as __bBeforeRun and __AfterRun are: a call pays
// for one call of its own, not four.)
[[gnu::always_inline]] bool CVM::__MainRun(IObjetAPCode* piObjet, IObjetAPCode* piOrigine, CContexteExecution* pclContexte,
                                           bool bAppelRapide, bool bAppel, bool bGenerationAnalyse,
                                           CGestVar::STLocaleEntier4 stLocale, bool bObjetsRepris) {
  CCodeExec* const pclFrame = m_pclCodeExec;
  // The generation at the run's start: see the end steps.
  const u64 nGenerationDebut = m_nGenerationGarde;
  CCodeTraitement* const pclTraitement = pclFrame->m_pclTraitement;
  CEntreeRun clEntree(this, pclTraitement);

  // 1. The treatment's own critical section, when several threads run.
  // (Where its entry would take nothing, told inline, no call: no section
  // of the code's own, and free mode or no main machine, the common case.)
  if (vj::bMTEnCours() &&
      (pclTraitement->bSectionCritique() ||
       (gpclMainVM != nullptr && (gpclMainVM->nGetModeThread() & CMainVM::kMODE_THREAD_LIBRE) == 0))) {
    if (!bDebutSectionCritiqueTraitement(pclTraitement, clEntree.m_nSection)) {
      clEntree.m_bTermine = true;
      ++m_nGenerationGarde;
      __bErreurExecution(&m_clErreur);
      return false;
    }
  }
  // 2. The call-analysis record (the profiler's flags only for a machine it
  // may record), made only when its flags ask for the log: no other record
  // is read.
  // (Without the profiler's bit, a context, or a log holder or analysis word
  // in it, the flags are none: no call to learn it.)
  // (The loop's own call in the generation of a run that found no record
  // possible: what that test read was written since only by code that
  // counts a generation, so none again; see m_nGenerationSansAnalyse. The
  // call on this is one when its handler proved it: __bAppelMethodeDirecte.
  // A log object's options, which other threads change under its lock, are
  // read again by every run.)
  const bool bSansAnalyse = bGenerationAnalyse && nGenerationDebut == m_nGenerationSansAnalyse;
  std::optional<CInfoAnalyseAppel> oAnalyse;
  if (!bSansAnalyse) {
    const CContexteGlobalClient* const pclGlobal =
        m_pclContexteElement != nullptr ? m_pclContexteElement->m_pclContexteGlobalClient : nullptr;
    const bool bPossible =
        (m_nOptionVM & kOPTIONVM_PROFILER) != 0 && pclGlobal != nullptr && pclGlobal->bAnalysePossible();
    const u32 nFlagsAnalyse = bPossible ? CInfoAnalyseAppel::s_nFlags(pclGlobal, 1) : 0;
    if (CInfoAnalyseAppel::s_bActif(nFlagsAnalyse)) oAnalyse.emplace(nFlagsAnalyse);
    else if (!bPossible) m_nGenerationSansAnalyse = m_nGenerationGarde;
  }
  CInfoAnalyseAppel* const pclAnalyse = oAnalyse.has_value() ? &*oAnalyse : nullptr;
  // (Without the record, its first step only, here.)
  const int nTypeEvenementSauve = m_nTypeEvenementLog;
  const u32 nNumEvenementSauve = m_nNumEvenementLog;
  if (pclAnalyse != nullptr) {
    // (A call's origin, the machine's own, as step 3 gives it back: read
    // here, before the record's first step, which may change it. Only code
    // run by this machine writes its registers, and none ran since the
    // call's road read them: the entry's steps above run none, a wait for
    // the treatment's section included.)
    if (bAppel) piOrigine = m_piObjetAPCodeOrigine;
    __AvantExecutionTraitement(pclAnalyse, pclContexte);
    // (The loop then reads all its locals with their checks.)
    stLocale = {};
  }
  // 3. (A call's are the machine's own, unless the record's first step
  // changed them.)
  if (!bAppel || pclAnalyse != nullptr) {
    __CompleteSauvesPartielles();
    m_piObjetAPCode = piObjet;
    m_piObjetAPCodeOrigine = piOrigine;
  }
  pclFrame->m_piObjetAPCode = piObjet;
  // 4. (the bit and, 5., the base level are kept by clEntree)
  m_nOptionAppelExterne &= ~kAPPEL_EXTERNE_SANS_VALEUR;
  // 6. The limits: the value stack, the nesting, the native stack. (A run
  // is a step of the budget: past it, the run ends at its first step.)
  if (m_nBudgetPas >= 0) [[unlikely]] __bPasDuBudget();
  bool bLimite = __bHorsLimite(m_pclSommetPile);
  if (!bLimite) {
    clEntree.m_bImbrique = true;
    bLimite = m_nNbAppelImbrique++ > kNB_APPEL_IMBRIQUE_MAX;
    if (!bLimite && m_pclThread != nullptr && m_pclThread->m_nGardePile != 0) {
      // (A local's address, as the guard was set from one: the frame's own
      // address would keep a register for a frame pointer through the run.)
      const char cCadre = 0;
      bLimite = reinterpret_cast<std::uintptr_t>(&cCadre) <= m_pclThread->m_nGardePile;
    }
  }

  if (bLimite) {
    ++m_nGenerationGarde;
    __EtapesLimite();
  } else {
    // 7. The table of the frame's code version. (In the generation of a
    // run that found no record possible, the version and its table were written only
    // together, by the runs' entries and the restores of their saves: the
    // same version keeps its table. In any other, the table is compared
    // too.) Both already the frame's, nothing is written: the partial saves
    // stay so (only a write of these registers needs them complete), and
    // the restore of this run's save leaves the two as they are, the
    // caller's own.
    const u32 nVersion = pclTraitement->nGetVersionCode();
    if ((!bSansAnalyse && m_pTabInst != gpGetTabInst(nVersion)) || nVersion != m_nVersionCode) {
      __CompleteSauvesPartielles();
      m_nVersionCode = nVersion;
      m_pTabInst = gpGetTabInst(nVersion);
    }
    // The code is untrusted: an opcode outside the treatment's code (code
    // that runs off its end, a jump out of it) is damaged code, and so is an
    // operand past its end (the readers throw XCodeHorsLimite).
    const u8* const pbyDebut = pclTraitement->pbyGetCode();
    const std::size_t nTaille = pclTraitement->nGetTailleCode();
    // (The local the frame's kept declaration left: between it and here
    // ran only the rest of the run's preparation (the direct cache's
    // table, the return slot) and the entry's steps above (a wait for the
    // treatment's section, during which no other thread reaches a frame
    // just declared for this call), but for the analysis record's first
    // step, after which none is given: nothing changed that variable, its
    // type or its memory.)
    __BoucleDebutRun(pclFrame, pbyDebut, nTaille, stLocale);
    // End step 1: the frame points at the instruction that ended it.
    --pclFrame->m_pbyCode;
    // (The loop's own call, the guard found empty and since then only the
    // loop's own code and its calls: m_nGenerationGarde; or, since the
    // guard's test last found it empty, besides them only handlers that
    // proved they changed nothing: m_nNonProuveesGardeVide.)
    if (!bAppelRapide || (m_nGenerationGarde != m_nGenerationGardeVide &&
                          m_nGenerationGarde - m_nNbGenerationsProuvees != m_nNonProuveesGardeVide)) {
      __VerifieGardePile(pclFrame);
    }
  }
  // Whether only the loops' own code ran since the run's start: every
  // handler's entry, every error or exception caught, every run other than
  // the loop's own call (at its end) and the limits' error count a
  // generation. What steps 3, 5 and 8 give back is written only there (an
  // exception's state and its choices, the loops a frame opens, the log's
  // event), and the bit of step 4 only at the runs' entries and ends, each
  // giving back its own: with a new frame and the generation of the start,
  // steps 3 and 5 find nothing, step 4 has only the saved bit to set again
  // and step 8 nothing to give back.
  const bool bRien = bAppel && pclAnalyse == nullptr && m_nGenerationGarde == nGenerationDebut;
  // Back to code other than the loop's own call.
  if (!bAppelRapide) ++m_nGenerationGarde;

  // End steps. 2. A return ends only this run.
  RendModeApresQuitte();
  if (bRien) [[likely]] {
    m_nOptionAppelExterne |= clEntree.m_nSansValeur;
    // (Without a slot above the base, nothing ran since bRien read the
    // generation but the mode's exchange, which counts none, and the count
    // above, made only off the loop's own call: the generation is the
    // start's exactly then. Only a slot's purge runs code.)
    // (The slots above the run's base, told by their addresses.)
    CSLevel* const pclBase = clEntree.m_pclBase;
    bool bGenerationDebut = bAppelRapide;
    if (m_pclSommetPile > pclBase) [[unlikely]] {
      __DepileNiveauEnLigne(static_cast<int>(m_pclSommetPile - pclBase));
      bGenerationDebut = m_nGenerationGarde == nGenerationDebut;
    }
    // The objects of a kept declaration taken back for this run stand as
    // made but for their flags, as their end's comparison with their image
    // would find: that declaration found them so (the end that kept them
    // compared them, and nothing reaches a kept block's objects: none held
    // a reference, and no table names them but the manager's), and wrote
    // only their flags (and their values' places, a string parameter's
    // block among them); the run's preparation after it writes no object;
    // and, in the generation of the run's start, what ran since (the loops'
    // own code, the roads of their own calls that give that generation
    // back, and the pops above, down to the base) writes the values of
    // variables, never their objects: the references, names, types,
    // memory, bindings and links of a variable are written only by
    // handlers and by runs other than the loop's own call, and each counts
    // a generation (a slot's purge above that ran such code counted one,
    // hence the generation again).
    pclFrame->LibereVariableLocale<true>(this, bObjetsRepris && bGenerationDebut);
    clEntree.RendCourt();
    return true;
  }
  __EtapesFinRun(pclFrame, clEntree, pclAnalyse, nTypeEvenementSauve, nNumEvenementSauve, bObjetsRepris,
                 nGenerationDebut);
  return false;
}

void CVM::__EtapesFinRun(CCodeExec* pclFrame, CEntreeRun& clEntree, CInfoAnalyseAppel* pclAnalyse,
                         int nTypeEvenementSauve, u32 nNumEvenementSauve, bool bObjetsRepris, u64 nGenerationDebut) {
  // 3. The exception that this frame's choice ends with the run.
  if (m_pclThread != nullptr && m_pclThread->m_nEtatException == kETAT_EXCEPTION_EN_COURS &&
      pclFrame->m_pclActionException != nullptr &&
      (pclFrame->m_pclActionException->nGetFlags() & kFLAGS_EXCEPTION_FIN_RUN) == kFLAGS_EXCEPTION_FIN_RUN) {
    m_pclThread->m_nEtatException = 0;
    m_pclThread->m_nEtatExceptionMot = 0;
  }
  // 4.
  m_nOptionAppelExterne = (m_nOptionAppelExterne & ~kAPPEL_EXTERNE_SANS_VALEUR) | clEntree.m_nSansValeur;
  // 5. The loops still open, innermost first.
  for (int n = pclFrame->m_nNbBoucle; n > 0 && pclFrame->m_nNbBoucle > 0; --n) __bTermineUneBoucle(false);
  // 6., 7. The slots first: a reference that damaged code left on the
  // stack holds a local that the release of the locals frees.
  const u64 nGenerationPops = m_nGenerationGarde;
  __DepileVersNiveauEnLigne(clEntree.nGetNiveauBase());
  // The objects of a kept declaration of strings taken back for this run
  // (its report, and where the machine stood when that declaration served
  // a run: at this run's start, nGenerationDebut) stand as made but for
  // their flags when every generation counted since was a proving
  // handler's and the pops above ran no code (none counted): that
  // declaration found them so and wrote only their flags and their values'
  // places; what writes a variable's object (its references, name, type,
  // memory, bindings, links) is a handler or a run other than the loop's
  // own call, each counting a generation, and a handler that proves it
  // changed nothing changed no local's object of its frame nor of the
  // frames below it (__ProuveSansEffet); the loop's own code and its own
  // calls write values only. Each proven generation is counted once, in
  // the generation its handler's entry counted (none in the run's start:
  // the road's preparation and the run's entry prove nothing), so the
  // counts since agree only when all were proven. (A treatment's plan
  // makes strings or not, and each kept road serves one kind only: a frame
  // taken back by the numbers' road never had the strings' road serve it,
  // its generation still ~1.)
  const CCodeExec::STRepriseChaines& stReprise = pclFrame->stGetRepriseChaines();
  const bool bObjetsFaits = bObjetsRepris && pclAnalyse == nullptr && m_nGenerationGarde == nGenerationPops &&
                            stReprise.nGeneration == nGenerationDebut &&
                            m_nGenerationGarde - nGenerationDebut == m_nNbGenerationsProuvees - stReprise.nProuvees;
  pclFrame->LibereVariableLocale<true>(this, bObjetsFaits);
  // 8.
  if (pclAnalyse != nullptr) {
    __ApresExecutionTraitement(pclAnalyse);
  } else {
    m_nTypeEvenementLog = nTypeEvenementSauve;
    m_nNumEvenementLog = nNumEvenementSauve;
  }
  // 9., 10. (11: the record goes with the scope.)
  clEntree.Rend();
}

void CVM::__EtapesLimite() {
  // 1. Native stack for the error handling, once per thread.
  if (m_pclThread != nullptr && m_pclThread->m_bAllocationPileUnique &&
      m_pclThread->m_nGardePile >= kALLOCATION_PILE_UNIQUE + 1) {
    m_pclThread->m_bAllocationPileUnique = false;
    m_pclThread->m_nGardePile -= kALLOCATION_PILE_UNIQUE;
  }
  // 2., 3.
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
  m_clErreur.AddDebugMessagePrintf(L"%s, %d", kpszFICHIER_SOURCE, kLIGNE_LIMITE_EXECUTION);
  if (m_nNbAppelImbrique > kNB_APPEL_IMBRIQUE_MAX) m_clErreur.AddDebugMessageNoFormat(L"LIMITE_NB_MAX_APPEL_PROCEDURE");
  __bErreurExecution(&m_clErreur);
}

// ---- Preparation and end of a run ------------------------------------------------

[[gnu::always_inline]] bool CVM::__bBeforeRun(const CManipuleInstance* pclInstance, CCodeExec* pclFrame, int nNbParam,
                                              unsigned int nOption) {
  // 1. The local context, saved in the thread's block allocator.
  __CompleteSauvesPartielles();
  void* pBloc = __clGetBlocMemoire().pAlloue(sizeof(STContexteLocalVM));
  if (pBloc == nullptr) throw std::bad_alloc();
  ::new (pBloc) STContexteLocalVM(static_cast<const STContexteLocalVM&>(*this));
  m_pSauveContexteLocal = pBloc;
  return __bPrepareRun(pclInstance, pclFrame, nNbParam, nOption);
}

[[gnu::always_inline]] bool CVM::__bPrepareRun(const CManipuleInstance* pclInstance, CCodeExec* pclFrame, int nNbParam,
                                               unsigned int nOption, CGestVar::STLocaleEntier4* pstLocale,
                                               bool* pbRepris) {
  // (1.)
  m_pclCodeExecProcedure = nullptr;
  m_pclListeAny = nullptr;
  m_pclCodeExec = pclFrame;
  // 2. The instance whose method runs; a class instance with a database
  // context of its own runs with it (the machine's comes back after).
  if (pclInstance != nullptr && pclInstance->bDesigne()) {
    // The holder of a method call that outlives this run is designated
    // without a reference; any other is copied.
    if (pclInstance == m_pclInstancePretee &&
        pclFrame->m_clInstance.bEmprunte(*pclInstance, m_bInstancePreteeEmpruntee)) {
      pclFrame->m_bInstanceEmpruntee = true;
      m_pclInstancePretee = nullptr;
    } else {
      pclFrame->m_clInstance = *pclInstance;
    }
    // (An instance without extensions has no database context of its own.)
    const CInstanceClasse* const pclInstanceClasse = pclInstance->pclGetInstance();
    CContexteQB* pclQB = pclInstanceClasse != nullptr && pclInstanceClasse->pclGetExtension() != nullptr &&
                                 pclInstance->bInstanceVivante()
                             ? pclInstanceClasse->pclGetContexteQB()
                             : nullptr;
    if (pclQB != nullptr) {
      CThread* pclProprietaire = pclQB->vpclGetThread();
      if (pclProprietaire != nullptr && !pclProprietaire->bThreadAppelant()) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CONTEXTE_QB_INSTANCE);
        return false;
      }
      pclFrame->m_pclContexteQBSauve = m_pclContexteQB;
      m_pclContexteQB = pclQB->vpclGetContexteExec();
    }
  }
  // 3.
  DebutModeRun();
  pclFrame->m_pclVM = this;
  m_pclValeurRetour = nullptr;
  // 4. (A frame kept declared takes its variables back inline, as its
  // declaration's first road would; one kept declared by a plan that makes
  // strings, out of line, as its declaration's second road would: the
  // frame's declaration, which would try both again, runs only when
  // neither served.)
  CCodeTraitement* const pclTraitement = pclFrame->m_pclTraitement;
  bool bRepris = false;
  if (pclTraitement != nullptr) {
    bRepris = pclFrame->__bDeclarationReprise(pclTraitement, nNbParam, pclGetSommetPile(), pstLocale) ||
              __bRepriseChainesRun(pclFrame, pclTraitement, nNbParam, pclGetSommetPile());
  }
  if (!bRepris && !pclFrame->bDeclarationVariable(nNbParam, nOption, (m_nOptionDeclaration & 0x2) != 0 ? 1 : 0,
                                                  m_pclContexteElement)) {
    return false;
  }
  if (pbRepris != nullptr) *pbRepris = bRepris;
  // (A treatment without direct cache leaves an empty table as it is.)
  if ((pclTraitement == nullptr || pclTraitement->nGetNbCacheDirect() <= 0) && pclFrame->bCacheDirectVide()) return true;
  return pclFrame->bInitCacheDirect();
}

bool CVM::__bRepriseChainesRun(CCodeExec* pclFrame, CCodeTraitement* pclTraitement, int nNbParam, CSLevel* pclSommet) {
  const CPlanDeclaration* pclPlan = pclTraitement->pclGetPlanDeclarationFaite();
  // (The declaration inline here: one step out of the call's line, not three.)
  if (pclPlan == nullptr || !pclFrame->__bDeclarationRepriseChainesEnLigne(*pclPlan, nNbParam, pclSommet, nullptr)) {
    return false;
  }
  // (Read after the declaration, which counts no generation and proves
  // nothing: the run's start, as __MainRun reads it.)
  pclFrame->SetRepriseChaines({m_nGenerationGarde, m_nNbGenerationsProuvees});
  return true;
}

[[gnu::always_inline]] void CVM::__AfterRun() {
  __TermineRun();
  // 5.
  __RestaureSauveLocale();
}

// A run's end, steps 1 and 2: the context the frame saved becomes the
// machine's again, the frame's deferred treatments join the machine's list.
[[gnu::always_inline]] inline void CVM::__RendContexteEtDifferes(CCodeExec* pclFrame) {
  if (pclFrame->m_pclContexteQBSauve != nullptr) {
    m_pclContexteQB = pclFrame->m_pclContexteQBSauve;
    pclFrame->m_pclContexteQBSauve = nullptr;
  }
  while (CZList* p = pclFrame->m_listeTraitementDiffere.pPremier()) {
    p->Detache();
    m_listeTraitementDiffere.Ajoute(p);
  }
}

[[gnu::always_inline]] void CVM::__TermineRun(bool bModeRendu, bool bSansEtapes, bool bSauveRendLeCadre,
                                              bool bRepriseUnThread, bool bMethodeProuvee) {
  CCodeExec* pclFrame = m_pclCodeExec;
  // A proven method's frame (bMethodeProuvee) borrowed its instance by the
  // direct road, and no handler ran in it to change that: step 3 without
  // the mark's test. Held by its run alone, it forgets the instance (its
  // holder is as the borrow left it) and goes back by the proven road.
  // (A branch of its own: the other ends keep their code as it was.)
  if (bMethodeProuvee) {
    assert(pclFrame != nullptr && pclFrame->m_bInstanceEmpruntee);
    // 1. and 2.
    __RendContexteEtDifferes(pclFrame);
    // 3.
    pclFrame->m_bInstanceEmpruntee = false;
    if (pclFrame->nGetRef() > 1) {
      pclFrame->m_clInstance.RendForte();
      pclFrame->RendRun<true>(false);
    } else {
      assert(pclFrame->nGetRef() == 1);
      pclFrame->m_clInstance.OublieEmprunt();
      pclFrame->RendRun<true>(true);
    }
    if (!bSauveRendLeCadre) m_pclCodeExec = nullptr;
    if (!bModeRendu) RendModeApresQuitte();
    return;
  }
  if (pclFrame != nullptr) {
    if (!bSansEtapes) {
      // 1. and 2.
      __RendContexteEtDifferes(pclFrame);
      // 3. A frame held beyond the run (captured, kept) takes its own
      // reference on an instance it designated without one.
      if (pclFrame->m_bInstanceEmpruntee) {
        pclFrame->m_bInstanceEmpruntee = false;
        if (pclFrame->nGetRef() > 1) pclFrame->m_clInstance.RendForte();
      }
    }
    // (Two copies: the proven one's tests left out at compile time.)
    if (bSansEtapes && bRepriseUnThread) {
      pclFrame->RendRun<true>(true);
    } else {
      pclFrame->RendRun<true>(false);
    }
  }
  // (A call's run leaves the frame register to its save's restore, which
  // writes it next, whichever way it goes: CSauveLocaleRun::Restaure.)
  if (!bSauveRendLeCadre) m_pclCodeExec = nullptr;
  // 4.
  if (!bModeRendu) RendModeApresQuitte();
}

[[gnu::always_inline]] void CVM::__RestaureSauveLocale() {
  void* pBloc = m_pSauveContexteLocal;
  if (pBloc != nullptr) {
    __CompleteSauvesPartielles();
    static_cast<STContexteLocalVM&>(*this) = *static_cast<const STContexteLocalVM*>(pBloc);
    __clGetBlocMemoire().Libere(pBloc);
  }
}

void CVM::__DeplaceSauveLocale(const STContexteLocalVM* pst) {
  // Every place that leads to the save: the head of the local chain, the
  // link of a save of that chain, the local context of a full save and the
  // links of its own chain. Each is given pNouveau (counted first: nothing
  // allocated when nothing leads there; nothing here may throw, an
  // exception may be leaving the run).
  __CompleteSauvesPartielles();
  int nLien = 0;
  auto Remplace = [&](void* pNouveau) {
    auto Parcourt = [&](void** ppTete) {
      for (void** pp = ppTete; *pp != nullptr; pp = &static_cast<STContexteLocalVM*>(*pp)->m_pSauveContexteLocal) {
        if (*pp == pst) {
          ++nLien;
          if (pNouveau != pst) *pp = pNouveau;
          break;
        }
      }
    };
    Parcourt(&m_pSauveContexteLocal);
    for (void* pBloc = m_pSauveContexte; pBloc != nullptr; pBloc = static_cast<STContexteVM*>(pBloc)->m_pSauveContexte) {
      Parcourt(&static_cast<STContexteVM*>(pBloc)->m_pSauveContexteLocal);
    }
  };
  Remplace(const_cast<STContexteLocalVM*>(pst));
  if (nLien == 0) return;
  void* pNouveau = nullptr;
  try {
    pNouveau = __clGetBlocMemoire().pAlloue(sizeof(STContexteLocalVM));
  } catch (const std::bad_alloc&) {
    pNouveau = nullptr;
  }
  if (pNouveau != nullptr) ::new (pNouveau) STContexteLocalVM(*pst);
  Remplace(pNouveau != nullptr ? pNouveau : pst->m_pSauveContexteLocal);
}

// The local context of a call's run, saved in the run's own frame (no
// allocation), as __bBeforeRun saves it. A run that does not end by its own
// end (an exception leaves it) or whose save is no longer the head of the
// chain when it ends leaves the save where __bBeforeRun's would be: in a
// block of the allocator, wherever the chains lead to it (no chain ever
// leads into a frame that is gone).
// The save holds at first the run's own registers only (STContexteRunVM,
// all that the readers of the chains read) and the version
// kVERSION_SAUVE_PARTIELLE. The other registers are written, and the head
// of the chain moves other than by these saves, only after
// __CompleteSauvesPartielles, which copies them in: so the saves that hold
// no more are the first ones of the chain, from its head, and each holds,
// unsaved, exactly the machine's registers. (Saves end in the reverse order
// of their start.)
// In builds with assertions the save also keeps the other registers as
// they stood at its start, and its end checks that a save still holding
// the run's registers only finds the machine's others unchanged: a write of
// one of them that forgets __CompleteSauvesPartielles stops there.
class CVM::CSauveLocaleRun {
 public:
  explicit CSauveLocaleRun(CVM* pclVM) {
    STContexteLocalVM& st = stGet();
    static_cast<STContexteRunVM&>(st) = static_cast<const STContexteRunVM&>(*pclVM);
    st.m_nVersionCode = STContexteLocalVM::kVERSION_SAUVE_PARTIELLE;
    pclVM->m_pSauveContexteLocal = &st;
#ifndef NDEBUG
    m_stHorsRunDebut = static_cast<const STContexteHorsRunVM&>(*pclVM);
#endif
  }
  CSauveLocaleRun(const CSauveLocaleRun&) = delete;
  CSauveLocaleRun& operator=(const CSauveLocaleRun&) = delete;
  // The end of a run that an exception leaves.
  void Deplace(CVM* pclVM) {
    VerifiePartielle(pclVM);
    pclVM->__DeplaceSauveLocale(&stGet());
  }
  // __AfterRun's last step (inline in the call's run).
  [[gnu::always_inline]] void Restaure(CVM* pclVM) {
    VerifiePartielle(pclVM);
    const STContexteLocalVM& st = stGet();
    if (pclVM->m_pSauveContexteLocal == &st) {
      if (st.m_nVersionCode == STContexteLocalVM::kVERSION_SAUVE_PARTIELLE) [[likely]] {
        static_cast<STContexteRunVM&>(*pclVM) = st;
      } else {
        static_cast<STContexteLocalVM&>(*pclVM) = st;
      }
      return;
    }
    // (The run's end left the frame register to this restore.)
    pclVM->m_pclCodeExec = nullptr;
    pclVM->__DeplaceSauveLocale(&st);
    pclVM->__RestaureSauveLocale();
  }

 private:
  // (The storage, not a constructed save: only the run's registers and
  // the version are written at the start.)
  STContexteLocalVM& stGet() { return *std::launder(reinterpret_cast<STContexteLocalVM*>(m_abySauve)); }
  // (Nothing without assertions.)
  void VerifiePartielle([[maybe_unused]] const CVM* pclVM) {
#ifndef NDEBUG
    if (stGet().m_nVersionCode == STContexteLocalVM::kVERSION_SAUVE_PARTIELLE) {
      assert(static_cast<const STContexteHorsRunVM&>(*pclVM) == m_stHorsRunDebut);
    }
#endif
  }

  alignas(STContexteLocalVM) std::byte m_abySauve[sizeof(STContexteLocalVM)];
#ifndef NDEBUG
  STContexteHorsRunVM m_stHorsRunDebut;
#endif
};

void CVM::__CompleteSauvesPartiellesEnAttente() {
  for (auto* pst = static_cast<STContexteLocalVM*>(m_pSauveContexteLocal);
       pst != nullptr && pst->m_nVersionCode == STContexteLocalVM::kVERSION_SAUVE_PARTIELLE;
       pst = static_cast<STContexteLocalVM*>(pst->m_pSauveContexteLocal)) {
    static_cast<STContexteHorsRunVM&>(*pst) = static_cast<const STContexteHorsRunVM&>(*this);
  }
}

[[gnu::always_inline]] bool CVM::__bTraiteValeurRetourProcedure(CCodeExec* pclFrame, bool bRequis,
                                                                 const CCodeInfo* pclInfo, bool bSansActionFin) {
  CSLevel* pclRetour = pclGetNiveau(1);
  // A frame ended by its error (3) or exception (4) handling with an action
  // that carries a value returns that value.
  const u32 nFin = !bSansActionFin && pclFrame != nullptr ? pclFrame->nGetActionFin() : 0;
  if (pclRetour != nullptr && (nFin == kFIN_VALEUR_ERREUR || nFin == kFIN_VALEUR_EXCEPTION)) {
    const CActionErreur* pclAction =
        nFin == kFIN_VALEUR_ERREUR ? pclFrame->pclGetActionErreur() : pclFrame->pclGetActionException();
    if (pclAction != nullptr) {
      if (pclRetour->bProprietaire()) pclRetour->Purge(this);
      pclRetour->__Vide();
      return pclRetour->bConvertTypeANY(&pclAction->clGetValeur(), &m_clErreur);
    }
  }
  if (bRequis && (m_nOptionAppelExterne & kAPPEL_EXTERNE_SANS_VALEUR) == 0 && pclRetour != nullptr &&
      pclRetour->wGetType() == 0) {
    const wchar_t* pszNom = pclInfo != nullptr ? pclInfo->m_clNom.pszGet() : nullptr;
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_SANS_VALEUR, pszNom != nullptr ? pszNom : L"");
    return false;
  }
  return true;
}

[[gnu::always_inline]] int CVM::__eRunFrame(const CManipuleInstance* pclInstance, CCodeExec* pclFrame, const CCodeInfo* pclInfo,
                                            int nNbParam, signed char bExpression, unsigned int nOption,
                                            bool bAppelRapide, bool bInterne, bool bGenerationAnalyse,
                                            bool bSurThisUnThread, bool bCompteTenu) {
  // 4. The run.
  int e = RESULTATCODE_EXECUTE;
  CSauveLocaleRun clSauve(this);
  // (An exception that leaves the run leaves the save where __bBeforeRun's
  // would be.)
  try {
    CGestVar::STLocaleEntier4 stLocale;
    bool bRepris = false;
    const bool bRun = __bPrepareRun(pclInstance, pclFrame, nNbParam, 0, &stLocale, &bRepris);
    // Whether the run ended by its short end: no handler ran in it.
    bool bRien = false;
    if (bRun) {
      // (A count proven held under the top, which a kept declaration leaves
      // where it is: the return slot lies under the parameters.)
      m_pclValeurRetour = bCompteTenu && bRepris ? m_pclSommetPile - (nNbParam + 2) : pclGetNiveau(nNbParam + 2);
      bRien = __MainRun(m_piObjetAPCode, m_piObjetAPCodeOrigine, nullptr, bAppelRapide, true, bGenerationAnalyse,
                        stLocale, bRepris);
    } else {
      e = RESULTATCODE_ECHEC;
    }
    // 5.
    if (nNbParam >= 0) __DepileNiveauEnLigne(nNbParam, -1);
    // 6. The return slot, now on top. (A new frame's end action is set only
    // by its error and exception handling: none after the short end.)
    if (!bExpression || e > RESULTATCODE_SANS_CODE || eGetModeExecution() != MODEEXEC_EXECUTION) {
      CSLevel* pclRetour = pclGetNiveau(1);
      if ((nOption & kAPPEL_RETOUR_ANY) != 0 && m_pclRetourAny != nullptr && pclRetour != nullptr &&
          (pclRetour->wGetType() & CTypeCommun::kMASQUE_NULL) != 0) {
        pclRetour->bGetObjetOuValeurAny(*m_pclRetourAny, 0, this, &m_clErreur);
      }
      __DepileNiveauEnLigne(1);
    } else if (!__bTraiteValeurRetourProcedure(pclFrame, (nOption & kAPPEL_RETOUR_ANY) == 0, pclInfo, bRien)) {
      e = RESULTATCODE_ECHEC;
    }
    // 7. (After a run, its end gave back a return's mode.)
    // (A lent parent: the frame was taken while one thread ran.)
    // (A method on this, its frame's variables taken back, that ended by
    // its short end: its give-back is proven as well.)
    __TermineRun(bRun, bInterne && bRien, true, bRepris && pclFrame->bParentPrete(),
                 bSurThisUnThread && bRepris && bRien);
  } catch (...) {
    clSauve.Deplace(this);
    throw;
  }
  clSauve.Restaure(this);
  return e;
}

bool CVM::__bRunDepuisDehors(const CManipuleInstance* pclInstance, CCodeExec* pclFrame, int nNbParam,
                             unsigned int nOption, CSLevel* pclRetour, IObjetAPCode* piObjet,
                             IObjetAPCode* piOrigine) {
  // The save a call's run makes: the readers of the chains (the error and
  // exception handlers' search, the stack's text, the visitors, the search
  // of a compiled code's names) read the frame and the link only, which it
  // holds from the start. Saves under it that hold the run's registers only
  // (a handler's call from outside, inside a call from code) stay so: the
  // first write of the others completes them all (__CompleteSauvesPartielles).
  CSauveLocaleRun clSauve(this);
  bool b = false;
  // (An exception that leaves the run leaves the save where __bBeforeRun's
  // would be, in a block of the allocator, as it left it.)
  try {
    b = __bPrepareRun(pclInstance, pclFrame, nNbParam, nOption);
    if (b) {
      m_pclValeurRetour = pclRetour;
      // Objects that are already the machine's own (a task's, a callback's
      // on the machine's object, a call by name) make the run a call's as the
      // code's own calls make it: its entry writes no register, and when only
      // the loop's own code ran its end is the short one. Any other objects
      // are written by the run's entry (which completes the save first) and
      // given back by the save's restore.
      const bool bObjetsPropres = piObjet == m_piObjetAPCode && piOrigine == m_piObjetAPCodeOrigine;
      __MainRun(piObjet, piOrigine, nullptr, false, bObjetsPropres);
    }
    pclFrame->m_piAppelant = nullptr;
    __TermineRun();
  } catch (...) {
    clSauve.Deplace(this);
    throw;
  }
  clSauve.Restaure(this);
  return b;
}

// ---- Internal procedures ----------------------------------------------------------

template <bool kDepuisBoucle>
[[gnu::always_inline]] inline bool CVM::__bProcedureInterne(int nIndice, int nNbParam, unsigned int nOption) {
  // A count the stack does not hold is damaged code, whichever road the
  // call came by (the loop's own call checked it at its entry). The loop's
  // own call runs inline: with the return slot and the count held, the call
  // writes only above the base.
  if (!kDepuisBoucle && __bCompteHorsPile(nNbParam)) [[unlikely]] return false;
  const bool bAppelRapide = kDepuisBoucle;
  CCodeExec* pclCourante = m_pclCodeExec;
  CCodeTraitement* pclTraitement = pclCourante != nullptr ? pclCourante->m_pclTraitement : nullptr;
  if (pclTraitement == nullptr) {
    bDepileNiveau(nNbParam + 2);
    return false;
  }
  // (Read before the frame's take, which writes none of the treatment's
  // descriptions and tests the same one of the running treatment's own
  // call.)
  const CCodeInfo* const pclInfo = pclTraitement->pclGetDescription();
  CCodeExec* pclFrame = nullptr;
  int e = RESULTATCODE_EXECUTE;
  // Whether several threads run, read once for the frame's take and its
  // parent's capture: with one running, no other starts before this
  // thread's code does (what another thread may set, a thread that comes
  // from outside, reaches neither the new frame nor this thread's running
  // one, which only code of this thread hands out), and none runs between.
  bool bMT = false;
  if (nIndice == -1) {
    bMT = vj::bMTEnCours();
    pclFrame = CCodeExec::s_pclNouvelle(pclTraitement, bMT);
  } else {
    // (A description already built, read inline while one thread runs;
    // any other case by the treatment's own road, with its errors.)
    const CCodeInfo* pclInterne =
        vj::bMTEnCours() ? nullptr : pclTraitement->pclGetProcedureInterneConstruite(static_cast<u32>(nIndice));
    if (pclInterne == nullptr) [[unlikely]] {
      pclInterne = pclTraitement->pclGetProcedureInterneConnue(static_cast<u32>(nIndice), &m_clErreur);
    }
    CCodeTraitement* pclCode = pclInterne != nullptr ? pclInterne->pclGetTraitement() : nullptr;
    if (pclInterne == nullptr) {
      e = RESULTATCODE_ECHEC;
    } else if (pclCode == nullptr || pclCode->nGetTailleCode() == 0) {
      e = RESULTATCODE_SANS_CODE;
    } else {
      bMT = vj::bMTEnCours();
      pclFrame = CCodeExec::s_pclNouvelle(pclCode, bMT);
    }
  }
  // (The frame runs below, nested in the running frame's run: with one
  // thread running, its parent is lent.)
  if (pclFrame != nullptr) {
    if (bMT) pclFrame->SetParent(pclCourante, true);
    else pclFrame->SetParentPrete(pclCourante);
  }
  const bool bExpression = (nOption & kAPPEL_EXPRESSION) != 0;
  // A frame to run: the run inline here (the common road of every internal
  // call; the treatment's name read only for the error of a missing
  // value); the other outcomes as any call reports them.
  if (e == RESULTATCODE_EXECUTE) {
    return __eRunFrame(nullptr, pclFrame, pclInfo, nNbParam, bExpression ? 1 : 0, nOption, bAppelRapide, bAppelRapide,
                       bAppelRapide, false, kDepuisBoucle) < RESULTATCODE_ECHEC;
  }
  ++m_nGenerationGarde;
  return __eAppelEffectifProcedureCommun(e, nullptr, pclFrame, pclInfo, nNbParam, bExpression ? 1 : 0, nOption) <
         RESULTATCODE_ECHEC;
}

bool CVM::__bExecuteProcedureInterne(int nIndice, int nNbParam, unsigned int nOption) {
  return __bProcedureInterne<false>(nIndice, nNbParam, nOption);
}

[[gnu::always_inline]] inline bool CVM::__bRefusLegerConnu(int nIndice) const {
  // (The callee as __bAppelLeger finds it: the running treatment, or its
  // internal procedure of that number already described.)
  const CCodeExec* const pclCourante = m_pclCodeExec;
  CCodeTraitement* pclAppele = pclCourante != nullptr ? pclCourante->m_pclTraitement : nullptr;
  if (pclAppele == nullptr) return false;
  if (nIndice >= 0) {
    const CCodeInfo* const pclInfo = pclAppele->pclGetProcedureInterneConstruite(static_cast<u32>(nIndice));
    pclAppele = pclInfo != nullptr ? pclInfo->pclGetTraitement() : nullptr;
    if (pclAppele == nullptr) return false;
  }
  return pclAppele->nGetRefusLeger() ==
         (CCodeTraitement::kREFUS_LEGER | gnGenerationGenres.load(std::memory_order_relaxed));
}

void CVM::__AppelProcedureInterneBoucle(int nIndice, const CSLevel* pclSommet, unsigned int nOption) {
  const i32 nNbParam = pclSommet[-1].Lit<i32>();
  // A count the stack does not hold, told from the top the loop holds
  // rather than the one it just stored (no load that waits on that store).
  if (__bCompteHorsPile(nNbParam, pclSommet)) [[unlikely]] {
    __EchecAppelBoucle(nullptr);
    return;
  }
  // A procedure of numbers: the light road, when it holds the whole call;
  // else (nothing changed) the general road. (A callee it refused once,
  // for the tables in force, by one word of its treatment.)
  if (nOption == kAPPEL_EXPRESSION && !__bRefusLegerConnu(nIndice) && __bAppelLeger(m_pclSommetPile, nIndice)) return;
  try {
    if (!__bProcedureInterne<true>(nIndice, nNbParam, nOption)) __EchecAppelBoucle(nullptr);
  } catch (CXError& clErreur) {
    __EchecAppelBoucle(&clErreur);
  }
}

void CVM::__EchecAppelBoucle(CXError* pclErreur) {
  ++m_nGenerationGarde;
  if (pclErreur == nullptr) __RapporteErreurAppel();
  else __bErreurExecution(pclErreur);
}

CBlocMemoire& CVM::__clGetBlocMemoire() {
  if (m_pclThread != nullptr) return *m_pclThread->m_pclBlocMemoire;
  if (!m_pclBlocMemoirePropre) m_pclBlocMemoirePropre = std::make_unique<CBlocMemoire>();
  return *m_pclBlocMemoirePropre;
}

// ---- Saved contexts ----------------------------------------------------------------

namespace {
// A saved context: the registers, then the kind of the entry and the
// pointer that describes it.
struct STBlocSauveContexte : STContexteVM {
  int nType = 0;
  void* pInfo = nullptr;
};
}  // namespace

void CVM::__AjouteInfoContexte(int nType, void* pInfo) {
  auto nom = [](const wchar_t* psz) { return psz != nullptr ? psz : L""; };
  auto nomFrame = [&](void* p) -> const wchar_t* {
    auto* pclFrame = static_cast<CCodeExec*>(p);
    if (pclFrame == nullptr) return L"";
    pclFrame->vLoadDebugInfo();
    return nom(pclFrame->vpszGetNomInterneCode());
  };
  auto nomInfo = [&](void* p) { return p != nullptr ? nom(static_cast<const CCodeInfo*>(p)->m_clNom.pszGet()) : L""; };
  switch (nType) {
    case kSAUVE_EXECUTION_LE: m_clErreur.AddDebugMessageNoFormat(L"Execution LE"); break;
    case kSAUVE_FIN_INITIALISATION: m_clErreur.AddDebugMessageNoFormat(L"Fin Initialisation"); break;
    case kSAUVE_APPEL_KL: m_clErreur.AddDebugMessageNoFormat(L"Appel KL"); break;
    case kSAUVE_APPEL_KL_REQUETE: m_clErreur.AddDebugMessageNoFormat(L"Appel KL Requete"); break;
    case kSAUVE_EXECUTION_CODE: m_clErreur.AddDebugMessagePrintf(L"Execution code : %s", nomFrame(pInfo)); break;
    case kSAUVE_CALLBACK:
      m_clErreur.AddDebugMessagePrintf(
          L"Execution callback : %s", pInfo != nullptr ? nom(static_cast<const CCodeTraitement*>(pInfo)->pszGetNom()) : L"");
      break;
    case kSAUVE_EXCEPTION:
      m_clErreur.AddDebugMessagePrintf(L"Execution traitement exception : %s", nomFrame(pInfo));
      break;
    case kSAUVE_ERREUR: m_clErreur.AddDebugMessagePrintf(L"Execution traitement erreur : %s", nomFrame(pInfo)); break;
    case kSAUVE_EXTERNE: m_clErreur.AddDebugMessageNoFormat(L"Execution externe"); break;
    case kSAUVE_EXECUTION_TRAITEMENT: m_clErreur.AddDebugMessagePrintf(L"Execution traitement : %s", nomInfo(pInfo)); break;
    case kSAUVE_EXECUTION_PROCEDURE: m_clErreur.AddDebugMessagePrintf(L"Execution procedure : %s", nomInfo(pInfo)); break;
    case kSAUVE_EVALUATION_DEBOGUEUR: m_clErreur.AddDebugMessageNoFormat(L"Evaluation debogueur"); break;
    case kSAUVE_PROCEDURE_STOCKEE: m_clErreur.AddDebugMessageNoFormat(L"Execution procedure stockee"); break;
    default: m_clErreur.AddDebugMessagePrintf(L"Contexte %d", nType); break;
  }
}

bool CVM::__bSauveContexte(int nType, void* pInfo) {
  // 1.
  if (m_nNbSauveContexte >= kNB_SAUVE_CONTEXTE_MAX) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    m_clErreur.AddDebugMessagePrintf(L"%s, %d", kpszFICHIER_SOURCE, kLIGNE_SAUVE_CONTEXTE);
    m_clErreur.AddDebugMessageNoFormat(L"Probleme d'empilement de messages Windows (prises/pertes de focus, ...)");
    __AjouteInfoContexte(nType, pInfo);
    int n = 0;
    for (auto* pBloc = static_cast<const STBlocSauveContexte*>(m_pSauveContexte);
         pBloc != nullptr && n < kNB_INFO_CONTEXTE_MAX; pBloc = static_cast<const STBlocSauveContexte*>(pBloc->m_pSauveContexte), ++n) {
      __AjouteInfoContexte(pBloc->nType, pBloc->pInfo);
    }
    return false;
  }
  // 2.
  void* pBloc = __clGetBlocMemoire().pAlloue(sizeof(STBlocSauveContexte));
  if (pBloc == nullptr) throw std::bad_alloc();
  // Made as the copy of the registers it saves (not made empty first and
  // then written over).
  ::new (pBloc) STBlocSauveContexte{{static_cast<const STContexteVM&>(*this)}, nType, pInfo};
  m_pSauveContexte = pBloc;
  ++m_nNbSauveContexte;
  if (m_pclThread != nullptr) {
    __CompleteSauvesPartielles();
    m_pclVMPrecedenteThread = m_pclThread->m_pclVMCourante;
    m_pclThread->m_pclVMCourante = this;
  }
  return true;
}

void CVM::__RestaureContexte() {
  void* pBloc = m_pSauveContexte;
  if (pBloc == nullptr) return;
  CVM* pclPrecedente = m_pclVMPrecedenteThread;
  __CompleteSauvesPartielles();
  static_cast<STContexteVM&>(*this) = *static_cast<const STContexteVM*>(pBloc);
  __clGetBlocMemoire().Libere(pBloc);
  --m_nNbSauveContexte;
  if (m_pclThread != nullptr) m_pclThread->m_pclVMCourante = pclPrecedente;
}

// ---- The embedding interface's loop -------------------------------------------

bool CVM::bKLEExecute(CCodeExec* pclFrame, IObjetAPCode* piObjet, CSLevel* pclResultat, signed char bOption) {
  // 1.
  AddRef();
  if (!__bSauveContexte(0, nullptr)) {
    Release();
    return false;
  }
  // 2.
  const eMODEEXEC eModeAvant = eGetModeExecution();
  const u32 nOptionAvant = m_nOptionAppelExterne;
  __CompleteSauvesPartielles();
  m_piObjetAPCode = piObjet;
  if (m_piObjetAPCodeOrigine == nullptr) m_piObjetAPCodeOrigine = piObjet;
  m_pclCodeExec = pclFrame;
  pclFrame->m_pclVM = this;
  SetModeExecution(MODEEXEC_EXECUTION, true);
  m_pclValeurRetour = nullptr;
  m_nOptionAppelExterne |= kAPPEL_EXTERNE_CALLER | kAPPEL_EXTERNE_SANS_VALEUR;
  if (bOption) m_nOptionAppelExterne |= kAPPEL_EXTERNE_AFFICHE;
  else m_nOptionAppelExterne &= ~kAPPEL_EXTERNE_AFFICHE;
  // 3. An integer 0 below the run.
  const int nNiveauAvant = nGetNbNiveaux();
  if (CSLevel* pcl = pclEmpileNiveau()) {
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(0);
  }

  // 7. to 10.: the end, also when an exception leaves the run (it goes on
  // to the caller with the machine put back).
  auto Fin = [&]() {
    for (int n = pclFrame->m_nNbBoucle; n > 0 && pclFrame->m_nNbBoucle > 0; --n) __bTermineUneBoucle(false);
    for (int i = 0; i < pclFrame->nGetNbVariableLocale(); ++i) {
      CGeneriqueObjet* pclVariable = pclFrame->pclGetVariableLocale(i);
      if ((pclVariable->vwGetFullType(this) & 0xFEFF) == kTYPE_INSTANCE_CLASSE) CVariable::s_TermVar(pclVariable, this);
    }
    DepileVersNiveau(nNiveauAvant);
    pclFrame->Release();
    m_pclCodeExec = nullptr;
    RestaureModeSaufArret(eModeAvant == MODEEXEC_ABANDON ? MODEEXEC_EXECUTION : eModeAvant);
    m_nOptionAppelExterne = nOptionAvant;
    __RestaureContexte();
    Release();
  };

  bool bResultat = false;
  try {
    // 4.
    if (pclFrame->bDeclarationVariable(0, 0, 0, m_pclContexteElement)) {
      pclFrame->bInitCacheDirect();
      const int nNiveauBase = nGetNbNiveaux();
      __CompleteSauvesPartielles();
      m_nVersionCode = pclFrame->m_pclTraitement->nGetVersionCode();
      m_pTabInst = gpGetTabInst(m_nVersionCode);
      // 5. While the mode is below 11; the current frame read at every step;
      // no limit, no catch.
      while (m_eModeExecution.load(std::memory_order_relaxed) < MODEEXEC_QUITTE) {
        CCodeExec* pclCourant = m_pclCodeExec;
        if (pclCourant->m_pbyCode < pclCourant->m_pclTraitement->pbyGetCode() ||
            pclCourant->m_pbyCode >= pclCourant->m_pbyFinCode) {
          __CodeHorsLimite(pclCourant);
          continue;
        }
        const u8 nOpcode = *pclCourant->m_pbyCode++;
        // Only the damaged code's report is taken here; other errors go on
        // to the caller.
        try {
          ++m_nGenerationGarde;
          m_pTabInst[nOpcode].load(std::memory_order_relaxed)(this);
        } catch (XCodeHorsLimite& clErreur) {
          __bErreurExecution(&clErreur);
        }
        if (m_pclSommetPile < m_pclDebutPile || m_pclSommetPile > m_pclLimitePile) [[unlikely]] {
          __PileHorsBornes(pclCourant);
        }
      }
      // 6.
      const eMODEEXEC eMode = eGetModeExecution();
      if (eMode == MODEEXEC_FIN) {
        __KLECallbackExterne();
      } else if (eMode != MODEEXEC_ERREUR) {
        bResultat = true;
        if (nGetNbNiveaux() > nNiveauBase && pclResultat != nullptr) pclResultat->Copie(m_pclSommetPile - 1);
        __KLECallbackExterne();
      }
    }
  } catch (...) {
    Fin();
    throw;
  }
  Fin();
  return bResultat;
}

// ---- Opcodes and tables ----------------------------------------------------------

void CVM::NouvelleInstruction() {
  const u8 nOpcode = m_pclCodeExec->m_pbyCode[-1];
  CMainVM::RemplitErreurCPLRecente(&m_clErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE,
                                   static_cast<int>(m_pclCodeExec->m_pclTraitement->nGetVersionCode()),
                                   kNUMERO_NOUVELLE_INSTRUCTION);
  m_clErreur.AddDebugMessagePrintf(L"Instruction : 0x%02X", static_cast<unsigned int>(nOpcode));
  __bErreurExecution(&m_clErreur);
}

XCodeHorsLimite::XCodeHorsLimite(std::ptrdiff_t nOffset, int nLieu) : CXError(&gstMyModuleInfo0) {
  SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
  AddDebugMessagePrintf(L"UEL = %d", nLieu);
  AddDebugMessagePrintf(L"Offset : %td", nOffset);
  SetErrorLevel(ERRORLEVEL_3);
}

void instruction::xOperandeHorsCode(const CCodeExec* pclFrame) {
  throw XCodeHorsLimite(pclFrame->m_pbyCode - pclFrame->m_pclTraitement->pbyGetCode());
}

void CVM::__CodeHorsLimite(CCodeExec* pclFrame) {
  const XCodeHorsLimite clErreur(pclFrame->m_pbyCode - pclFrame->m_pclTraitement->pbyGetCode());
  m_clErreur.Copy(&clErreur);
  __bErreurExecution(&m_clErreur);
  // Whoever took the error must have moved the run into the code; never
  // read outside it.
  const u8* pby = pclFrame->m_pbyCode;
  if (pby < pclFrame->m_pclTraitement->pbyGetCode() || pby >= pclFrame->m_pbyFinCode) {
    SetModeExecution(eGetModeExecution() >= MODEEXEC_QUITTE ? eGetModeExecution() : MODEEXEC_FIN, false);
  }
}

void CVM::__InstructionIndisponible(const char* pszNom) {
  const u8 nOpcode = m_pclCodeExec != nullptr ? m_pclCodeExec->m_pbyCode[-1] : 0;
  const int nVersion =
      m_pclCodeExec != nullptr ? static_cast<int>(m_pclCodeExec->m_pclTraitement->nGetVersionCode()) : 0;
  CMainVM::RemplitErreurCPLRecente(&m_clErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE, nVersion,
                                   kNUMERO_NOUVELLE_INSTRUCTION);
  m_clErreur.AddDebugMessagePrintf(L"Instruction : 0x%02X", static_cast<unsigned int>(nOpcode));
  const CTString strNom(pszNom);
  m_clErreur.AddDebugMessagePrintf(L"Instruction indisponible : %s", strNom.pszGet());
  if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_2) m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
  __bErreurExecution(&m_clErreur);
}

bool CVM::s_bActiveByteCodeEtendu() {
  gbByteCodeEtendu.store(true, std::memory_order_relaxed);
  gpTabInst_17_N[0x20].store(&AppelleInstruction<&CVM::InstEx_LibCall>, std::memory_order_relaxed);
  gpTabInst_8_16[0x20].store(&AppelleInstruction<&CVM::InstEx_LibCall>, std::memory_order_relaxed);
  gpTabInst_17_N[0x6D].store(&AppelleInstruction<&CVM::InstEx_LibCall_MultiProduit>, std::memory_order_relaxed);
  gpTabInst_8_16[0x6D].store(&AppelleInstruction<&CVM::InstEx_LibCall_MultiProduit>, std::memory_order_relaxed);
  gpTabInst_7[0x0F].store(&AppelleInstruction<&CVM::InstEx_C07_StdCall>, std::memory_order_relaxed);
  gpTabInst_7[0x10].store(&AppelleInstruction<&CVM::InstEx_C07_VStdCall>, std::memory_order_relaxed);
  return true;
}

}  // namespace vj
