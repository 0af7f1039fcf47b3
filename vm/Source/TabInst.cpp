// The opcode tables of the three generations, built from the rows of
// TabInst.h, and the names of their handlers.
#include "vm/Source/TabInst.h"

#include <cstring>
#include <iterator>

#include "vm/Source/CVM.h"

namespace vj {

// Atomic, so that threads can read and set it without a lock; it starts out false.
std::atomic<bool> gbByteCodeEtendu{false};

// Each of these macros keeps one handler column of a row and drops the others. nCode is dropped as
// well: an entry's index is the position of its row, so the rows must stand in opcode order with
// no gap, or every later opcode would run its neighbour's handler. A handler that CVM does not
// declare stops the build.
#define VJ_ENTREE_17_N(nCode, h17, h8, h7) &AppelleInstruction<&CVM::h17>,
#define VJ_ENTREE_8_16(nCode, h17, h8, h7) &AppelleInstruction<&CVM::h8>,
#define VJ_ENTREE_7(nCode, h17, h8, h7) &AppelleInstruction<&CVM::h7>,

// The three tables expand the same list of rows, so one index means the same opcode in each of
// them. More rows than kNB_OPCODE would not compile, but missing rows would leave the last entries
// empty without a message.
EntreeInst gpTabInst_17_N[kNB_OPCODE] = {VJ_TABLE_OPCODES(VJ_ENTREE_17_N)};
EntreeInst gpTabInst_8_16[kNB_OPCODE] = {VJ_TABLE_OPCODES(VJ_ENTREE_8_16)};
EntreeInst gpTabInst_7[kNB_OPCODE] = {VJ_TABLE_OPCODES(VJ_ENTREE_7)};
// Written by hand rather than from the opcode rows, with one table whatever the generation. The
// position in this list is the instruction's number, so a new entry belongs at the end.
EntreeInst gpTabInstDBG[kNB_INST_DBG] = {
    &AppelleInstruction<&CVM::InstDBGPOOFindStaMember>,
    &AppelleInstruction<&CVM::InstDBGPOOEmpileObjet>,
    &AppelleInstruction<&CVM::InstDBGPOOPushThis>,
    &AppelleInstruction<&CVM::InstDBGPushWith>,
};

#undef VJ_ENTREE_17_N
#undef VJ_ENTREE_8_16
#undef VJ_ENTREE_7

namespace {

// The handler names of an opcode, by generation (GENERATION_7, _8_16, _17_N).
struct STNomsOpcode {
  // Indexed directly by an eGENERATION value, so the order of the names must follow that
  // enumeration.
  const char* tabNom[3];
};
// The names are stored in the reverse order of the macro's parameters, to put generation 7 first.
// The # operator turns the handler's identifier itself into text, so renaming a method of CVM also
// changes its name here, and the entry for it in gtabOperandes must be renamed with it.
#define VJ_NOMS_OPCODE(nCode, h17, h8, h7) {{#h7, #h8, #h17}},
constexpr STNomsOpcode gtabNomsOpcode[kNB_OPCODE] = {VJ_TABLE_OPCODES(VJ_NOMS_OPCODE)};
#undef VJ_NOMS_OPCODE

// nChercheOpcode answers -1 for this name, even if a row carries it, so it is never resolved to an
// opcode.
constexpr const char* kpszNOUVELLE_INSTRUCTION = "NouvelleInstruction";

// The operands that follow an opcode, one letter each in reading order, with their sizes given by
// nTailleOperande. The key is the handler's name and not the opcode, so one entry serves all the
// generations that use that handler. Letters are stored instead of byte counts because the size of
// 'a' and 'c' depends on the code version. An empty string says that the instruction has no
// operand, which differs from a name that is not listed.
constexpr const STOperandesInstruction gtabOperandes[] = {
    // Stack and variables.
    {"Inst_PushVarLoc", "w"}, {"Inst_StoVarLoc", "w"}, {"Inst_MoveVarLoc", "ww"},
    {"Inst_IncVarLoc", "w"}, {"Inst_DecVarLoc", "w"}, {"Inst_C16_FindVarLoc", "w"},
    {"Inst_FindVarLoc", "dw"}, {"Inst_PushVarLocI4", "w"}, {"Inst_PushVarLocR8", "w"},
    {"Inst_PushVarLocCY", "w"}, {"Inst_IncVarLocI4", "w"}, {"Inst_DecVarLocI4", "w"},
    {"Inst_IncVarLocR8", "w"}, {"Inst_DecVarLocR8", "w"}, {"Inst_IncVarLocCY", "w"},
    {"Inst_DecVarLocCY", "w"}, {"Inst_PushVarLocSTRW", "w"}, {"Inst_PushVarLocSTRA", "w"},
    {"Inst_PushVarLocSTRX", "w"}, {"Inst_PushVar", ""}, {"Inst_StoVar", ""},
    {"Inst_IncVar", ""}, {"Inst_DecVar", ""}, {"Inst_IncVarVal", ""},
    {"Inst_DecVarVal", ""}, {"Inst_AddVarI4", ""}, {"Inst_AddVarR8", ""},
    {"Inst_Swap", ""}, {"Inst_GetAdr", ""}, {"Inst_PushVoid", ""},
    {"Inst_PushInt", "d"}, {"Inst_Pop", ""}, {"Inst_Duplique", "b"},
    {"Inst_ReservePile", "b"}, {"Inst_DepileVersNiveau", "b"}, {"Inst_ConvSL0", "w"},
    {"Inst_C15_ConvSL1", "w"}, {"Inst_TermVar", "w"}, {"Inst_C14_InitVarLoc", "w"},
    {"Inst_C14_InitVarFen", "w"}, {"Inst_C14_ConstrVarLoc", "w"}, {"Inst_C14_ConstrVarFen", "w"},
    {"Inst_C14_TabVarLoc", "wb"}, {"Inst_C14_TabVarFen", "wb"},
    // Jumps, loops, WITH blocks.
    {"Inst_Jump", "j"}, {"Inst_JumpTo", "dj"}, {"Inst_If", "j"},
    {"Inst_IfBool", "j"}, {"Inst_IfNotBool", "j"}, {"Inst_InstructionBlocSur", "bj"},
    {"Inst_ForLocalIntNext", "j"}, {"Inst_ForLocalRealNext", "j"}, {"Inst_PushCptLoc", "d"},
    {"Inst_ForOut", "j"}, {"Inst_JumpOut", "dj"}, {"Inst_InitWith", ""},
    {"Inst_PushWith", ""}, {"Inst_TermWith", ""}, {"Inst_AutreCas", ""},
    // String constants and sub-strings.
    {"Inst_PushStrW", "a"}, {"Inst_PushStrA", "c"}, {"Inst_PushStrX", "c"},
    {"Inst_C16_PushStr", "a"}, {"Inst_PushSubString", "b"}, {"Inst_FindSubString", "b"},
    {"Inst_StoSubString", "b"},
    // End of a treatment, parameters and return.
    {"Inst_Leave", ""}, {"Inst_VReturn", ""}, {"Inst_NOP", ""},
    {"Inst_INT3", ""}, {"Inst_DeclParam", "w"}, {"Inst_SkipDefault", "j"},
    {"Inst_Return", ""}, {"Inst_StoReturn", ""},
    // Comparisons: value forms without operand, compare-and-branch forms with
    // their offset.
    {"Inst_Nequ", ""}, {"Inst_Below", ""}, {"Inst_Bequ", ""}, {"Inst_Equ", ""},
    {"Inst_Aequ", ""}, {"Inst_Above", ""}, {"Inst_NearlyEqu", ""}, {"Inst_SoupleEqu", ""},
    {"Inst_Commence", ""}, {"Inst_Nequ_If", "j"}, {"Inst_Below_If", "j"}, {"Inst_Bequ_If", "j"},
    {"Inst_Equ_If", "j"}, {"Inst_Aequ_If", "j"}, {"Inst_Above_If", "j"}, {"Inst_NearlyEqu_If", "j"},
    {"Inst_SoupleEqu_If", "j"}, {"Inst_Commence_If", "j"},
    {"Inst_NequI4", ""}, {"Inst_BelowI4", ""}, {"Inst_BequI4", ""}, {"Inst_EquI4", ""},
    {"Inst_AequI4", ""}, {"Inst_AboveI4", ""}, {"Inst_NequI4_If", "j"}, {"Inst_BelowI4_If", "j"},
    {"Inst_BequI4_If", "j"}, {"Inst_EquI4_If", "j"}, {"Inst_AequI4_If", "j"}, {"Inst_AboveI4_If", "j"},
    {"Inst_NequR8", ""}, {"Inst_BelowR8", ""}, {"Inst_BequR8", ""}, {"Inst_EquR8", ""},
    {"Inst_AequR8", ""}, {"Inst_AboveR8", ""}, {"Inst_NequR8_If", "j"}, {"Inst_BelowR8_If", "j"},
    {"Inst_BequR8_If", "j"}, {"Inst_EquR8_If", "j"}, {"Inst_AequR8_If", "j"}, {"Inst_AboveR8_If", "j"},
    {"Inst_NequSTRAW", ""}, {"Inst_BelowSTRAW", ""}, {"Inst_BequSTRAW", ""}, {"Inst_EquSTRAW", ""},
    {"Inst_AequSTRAW", ""}, {"Inst_AboveSTRAW", ""}, {"Inst_NearlyEquSTRAW", ""},
    {"Inst_SoupleEquSTRAW", ""}, {"Inst_CommenceSTRAW", ""}, {"Inst_NequSTRAW_If", "j"},
    {"Inst_BelowSTRAW_If", "j"}, {"Inst_BequSTRAW_If", "j"}, {"Inst_EquSTRAW_If", "j"},
    {"Inst_AequSTRAW_If", "j"}, {"Inst_AboveSTRAW_If", "j"}, {"Inst_NearlyEquSTRAW_If", "j"},
    {"Inst_SoupleEquSTRAW_If", "j"}, {"Inst_CommenceSTRAW_If", "j"},
    // Arithmetic and logic.
    {"Inst_Add", ""}, {"Inst_Sub", ""}, {"Inst_Mul", ""}, {"Inst_Div", ""},
    {"Inst_Modulo", ""}, {"Inst_Neg", ""}, {"Inst_Not", ""}, {"Inst_And", ""},
    {"Inst_Or", ""}, {"Inst_AddI4", ""}, {"Inst_SubI4", ""}, {"Inst_MulI4", ""},
    {"Inst_DivI4", ""}, {"Inst_ModuloI4", ""}, {"Inst_AddR8", ""}, {"Inst_SubR8", ""},
    {"Inst_MulR8", ""}, {"Inst_DivR8", ""}, {"Inst_AddSTRAW", ""}, {"Inst_AndBOOL", ""},
    {"Inst_OrBOOL", ""}, {"Inst_NotBOOL", ""}, {"Inst_And_If", "j"}, {"Inst_Or_If", "j"},
    {"Inst_Not_If", "j"}, {"Inst_AndBOOL_If", "j"}, {"Inst_OrBOOL_If", "j"}, {"Inst_NotBOOL_If", "j"},
    // Null tests, IN, power, chained comparisons.
    {"Inst_IsNull", ""}, {"Inst_IsNotNull", ""}, {"Inst_IsNull_If", "j"},
    {"Inst_IsNotNull_If", "j"}, {"Inst_Dans", "d"}, {"Inst_Power", ""},
    {"Inst_PrepareMulti", "bb"},
    // Version-7 calls (element id low and high, treatment number; the
    // fast form's reference, flag and unread bytes; component calls'
    // component, function, syntax and two unread bytes).
    {"Inst_C07_Call", "ddd"}, {"Inst_C07_VCall", "ddd"}, {"Inst_C07_FastCall", "dbbbbd"},
    {"InstEx_C07_StdCall", "bwbw"}, {"InstEx_C07_VStdCall", "bwbw"}, {"Inst_C07_ExCall", "a"},
    {"Inst_C07_VExCall", "a"}, {"Inst_C07_WinCall", "ddd"}, {"Inst_C07_VWinCall", "ddd"},
    {"Inst_C07_GetFoncAdr", "a"}, {"Inst_C07_ActiveCode", "ddd"}, {"Inst_C07_VJTouche", ""},
    {"Inst_C07_CallVJTouche", ""},
};

}  // namespace

// Searches the list in order for an exact, case-sensitive match. "Inst_MoveVarLoc" gives "ww" and
// "Inst_Pop" gives an empty string, while a null or unlisted name gives nullptr. Callers must
// therefore test the pointer before reading the letters, and must not take "unknown" for "no
// operand". The text is static and is not to be freed.
const char* pszOperandesInstruction(const char* pszNom) {
  if (pszNom == nullptr) return nullptr;
  for (const STOperandesInstruction& st : gtabOperandes) {
    if (std::strcmp(st.pszNom, pszNom) == 0) return st.pszGenres;
  }
  return nullptr;
}

// Gives the whole list for a caller that wants to walk it. pnNombre is written without a test and
// must not be null; the array is constant and lives as long as the program.
const STOperandesInstruction* pGetOperandesInstructions(int* pnNombre) {
  *pnNombre = static_cast<int>(std::size(gtabOperandes));
  return gtabOperandes;
}

// Size in bytes of one operand; an instruction's operands take the sum over its letters, so "wb"
// is kTAILLE_MOT + kTAILLE_OCTET. The version only matters for the address cells.
int nTailleOperande(char cGenre, unsigned int nVersionCode) {
  switch (cGenre) {
    case 'b': return kTAILLE_OCTET;
    case 'w': return kTAILLE_MOT;
    case 'd': case 'o': return kTAILLE_DMOT;
    case 'q': return 8;
    case 'j': return kTAILLE_SAUT;
    // The one case that varies: the same instruction can be longer or shorter from one code
    // version to another, so a walk through the code must pass the version of the code it reads.
    case 'a': case 'c': return nTailleCelluleAdresse(nVersionCode);
    case 't': return kTAILLE_BLOC_TYPE;
    // An unknown letter counts for nothing and raises no error. A letter added to gtabOperandes
    // without a case here would make a reader take the operand's bytes for the next opcode.
    default: return 0;
  }
}

// Neither index is checked: eGeneration must be one of the three generations, as any other value
// would read outside the row. The text returned is static.
const char* pszNomInstruction(eGENERATION eGeneration, u8 nOpcode) {
  return gtabNomsOpcode[nOpcode].tabNom[eGeneration];
}

// The reverse of pszNomInstruction, within one generation: the same name may have another opcode,
// or none, in another generation. If several opcodes share a handler the lowest one is returned,
// so going from opcode to name and back may give a different opcode.
int nChercheOpcode(eGENERATION eGeneration, const char* pszNom) {
  if (pszNom == nullptr || std::strcmp(pszNom, kpszNOUVELLE_INSTRUCTION) == 0) return -1;
  for (int i = 0; i < kNB_OPCODE; ++i) {
    if (std::strcmp(gtabNomsOpcode[i].tabNom[eGeneration], pszNom) == 0) return i;
  }
  // Opcode 0 is a valid answer, so callers must test for a negative value and not for zero.
  return -1;
}

}  // namespace vj
