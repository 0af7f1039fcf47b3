// The byte code of the machine: the code versions that pick one of the three
// generations of compiled code, the widths of the inline operands, and the
// handler that each opcode selects in each generation. The run loop
// (vmExecution.cpp), the instruction files and the fixture assembler of the
// tests take the encoding from here and from nowhere else.
//
// An instruction is one opcode byte followed by its inline operands, packed
// and little-endian; the handler reads them at the frame's code pointer and
// leaves the pointer after them (or at a jump target):
//
//   kind              bytes   holds
//   byte              1       sub-operation code, count, flags
//   word              2       local index, variable identifier, parameter number
//   dword             4       32-bit value, identifier, count, flag set
//   jump offset       4       signed; target = end of the offset field + offset
//   address cell      8 / 4   a machine address written when the treatment is
//                             prepared: 8 bytes from code version 400, 4 below
//                             (handlers named ...32 read the 4-byte form)
//   type block        10      type word u16, extra word u32, 4 more bytes
//   counted dwords    1 + 4n  a byte n, then n dwords
//
// Generations, by the code version of the treatment (100 to 600):
//
//   table              versions     notes
//   gpTabInst_7        100 - 102    the oldest byte code (handlers Inst_C07_...)
//   gpTabInst_8_16     103 - 509    every opcode is an instruction
//   gpTabInst_17_N     510 - 600    15 opcodes unassigned: NouvelleInstruction
//
// Example, code of version 510: 9D 02 00 05 = Inst_PushVarLoc (word: local 2),
// then Inst_Return. The same bytes in version 102 run the same handlers.
//
// A table entry is a plain function that calls one member handler of the
// machine (AppelleInstruction), so that an entry fits one atomic word: the
// tables are process-wide, and the only change made to them at run time
// (CVM::s_bActiveByteCodeEtendu, when the execution log or the audit starts)
// rewrites entries while other threads dispatch through them. Entries are
// read and written with relaxed atomic operations.
#pragma once

#include <atomic>

#include "util/platform/VJTypes.h"

namespace vj {

class CVM;

// ---- Code versions.
inline constexpr u32 kVERSION_CODE_MIN = 100;          // oldest code the machine runs
inline constexpr u32 kVERSION_CODE_MAX = 600;          // newest code the machine runs
inline constexpr u32 kVERSION_CODE_COMPATIBLE = 100;   // shown in the code-too-recent report
inline constexpr u32 kVERSION_CODE_DERNIERE_7 = 102;   // last version of gpTabInst_7
inline constexpr u32 kVERSION_CODE_PREMIERE_17 = 510;  // first version of gpTabInst_17_N
inline constexpr u32 kVERSION_CODE_ADRESSE_64 = 400;   // address cells of 8 bytes from this version

// ---- Operand widths in bytes.
inline constexpr int kTAILLE_OPCODE = 1;
inline constexpr int kTAILLE_OCTET = 1;
inline constexpr int kTAILLE_MOT = 2;
inline constexpr int kTAILLE_DMOT = 4;
inline constexpr int kTAILLE_SAUT = 4;
inline constexpr int kTAILLE_BLOC_TYPE = 10;
inline constexpr int nTailleCelluleAdresse(u32 nVersionCode) {
  return nVersionCode >= kVERSION_CODE_ADRESSE_64 ? 8 : 4;
}

// ---- Generations.
enum eGENERATION : int {
  GENERATION_7 = 0,     // gpTabInst_7
  GENERATION_8_16 = 1,  // gpTabInst_8_16
  GENERATION_17_N = 2,  // gpTabInst_17_N
};
inline constexpr eGENERATION eGenerationCode(u32 nVersionCode) {
  if (nVersionCode >= kVERSION_CODE_PREMIERE_17) return GENERATION_17_N;
  if (nVersionCode > kVERSION_CODE_DERNIERE_7) return GENERATION_8_16;
  return GENERATION_7;
}

// ---- Tables.
inline constexpr int kNB_OPCODE = 256;
using PFNINST = void (*)(CVM*);

// An entry of a table: its handler, read and written with atomic
// operations. A store also brings the run loop's note of the entry up to
// date (NoteEntreeChangee): the loop runs some instructions itself while
// their entry is the one the table was built with, and reads that note
// instead of the entry at every step.
class EntreeInst {
 public:
  constexpr EntreeInst(PFNINST pfn) noexcept : m_pfn(pfn) {}  // NOLINT: a table is a list of handlers
  EntreeInst(const EntreeInst&) = delete;
  EntreeInst& operator=(const EntreeInst&) = delete;

  PFNINST load(std::memory_order eOrdre = std::memory_order_seq_cst) const noexcept { return m_pfn.load(eOrdre); }
  void store(PFNINST pfn, std::memory_order eOrdre = std::memory_order_seq_cst) noexcept;

 private:
  std::atomic<PFNINST> m_pfn;
};

// The entry of a handler. REQUIRES: CVM is complete where it is used.
template <void (CVM::*pfnHandler)()>
void AppelleInstruction(CVM* pclVM) {
  (pclVM->*pfnHandler)();
}

extern EntreeInst gpTabInst_17_N[kNB_OPCODE];
extern EntreeInst gpTabInst_8_16[kNB_OPCODE];
extern EntreeInst gpTabInst_7[kNB_OPCODE];
// The four debugger instructions (InstDBGPOOFindStaMember, InstDBGPOOEmpileObjet,
// InstDBGPOOPushThis, InstDBGPushWith), reached through CVM::m_gpTabInstDBG.
inline constexpr int kNB_INST_DBG = 4;
extern EntreeInst gpTabInstDBG[kNB_INST_DBG];

// Set once the tables hold the traced library calls (CVM::s_bActiveByteCodeEtendu).
extern std::atomic<bool> gbByteCodeEtendu;

// Brings the run loop's note of one entry of the three tables of the
// generations in line with the entry (defined beside the loop); nothing for
// an entry of another table.
void NoteEntreeChangee(const EntreeInst* pEntree) noexcept;
// Moves on every such note: the loop forgets its resolved steps at its
// next jump when it moved.
extern std::atomic<u32> gnGenerationGenres;
// Whether the run loop runs the opcode of the generation itself (its own
// form, and the forms of several instructions it begins) while its entry
// is the one the table was built with.
bool bInstructionDeLaBoucle(eGENERATION eGeneration, u8 nOpcode) noexcept;

inline void EntreeInst::store(PFNINST pfn, std::memory_order eOrdre) noexcept {
  m_pfn.store(pfn, eOrdre);
  NoteEntreeChangee(this);
}

// The table of a generation. (Inline: every run reads it.)
inline EntreeInst* pGetTabInstGeneration(eGENERATION eGeneration) {
  switch (eGeneration) {
    case GENERATION_17_N:
      return gpTabInst_17_N;
    case GENERATION_8_16:
      return gpTabInst_8_16;
    case GENERATION_7:
    default:
      return gpTabInst_7;
  }
}
// The table of a code version: 510 and above gpTabInst_17_N, 103 to 509
// gpTabInst_8_16, 102 and below gpTabInst_7.
inline EntreeInst* gpGetTabInst(unsigned int nVersionCode) {
  return pGetTabInstGeneration(eGenerationCode(nVersionCode));
}

// ---- Names, for the fixture assembler and for messages.
// The handler name of an opcode in a generation ("Inst_Leave").
const char* pszNomInstruction(eGENERATION eGeneration, u8 nOpcode);
// The opcode whose handler has this name in the generation; -1 when none
// (and for NouvelleInstruction, which stands for no instruction).
int nChercheOpcode(eGENERATION eGeneration, const char* pszNom);

// ---- Operand layouts of the basic instructions, for the fixture assembler
// and for messages: for each handler name, the kinds of its inline operands
// in the order the handler reads them. Instructions whose operands depend
// on a sub-code or a kind byte (InitVar, InitBoucle, PushValEx, StopInst,
// StrOp, BinOp, InstructionSpecial ...) are not there.
// Kinds, one letter each:
//   b  byte (1)          w  word (2)          d  dword (4)
//   q  8 bytes           j  jump offset (4, signed, from the end of the field)
//   o  code offset (4, from the treatment's first instruction)
//   a  address cell of a wide text constant (8 bytes from code version 400, else 4)
//   c  address cell of an 8-bit text constant (Windows-1252, zero-terminated)
//   t  type block (10: u16 type word, u32 extra word, 4 bytes 0)
struct STOperandesInstruction {
  const char* pszNom;     // the handler's name ("Inst_PushVarLoc")
  const char* pszGenres;  // the kinds ("w", "dj", "" for none)
};
// The kinds of a handler's operands; null when the table does not know it.
const char* pszOperandesInstruction(const char* pszNom);
// The whole table.
const STOperandesInstruction* pGetOperandesInstructions(int* pnNombre);
// Bytes taken by one operand of a kind in code of a version; 0 for a letter
// that is no kind.
int nTailleOperande(char cGenre, unsigned int nVersionCode);

// The opcodes, one row each: X(opcode, handler of 510 and above, handler of
// 103 to 509, handler of 102 and below).
#define VJ_TABLE_OPCODES(X) \
  X(0x00, Inst_Leave, Inst_Leave, Inst_Leave) \
  X(0x01, Inst_FindSpecial, Inst_FindSpecial, Inst_FindSpecial) \
  X(0x02, Inst_PushVarLocSTRW, Inst_C10_ErreurCompil, Inst_C10_ErreurCompil) \
  X(0x03, Inst_DeclParam, Inst_DeclParam, Inst_DeclParam) \
  X(0x04, Inst_SkipDefault, Inst_SkipDefault, Inst_SkipDefault) \
  X(0x05, Inst_Return, Inst_Return, Inst_Return) \
  X(0x06, Inst_VReturn, Inst_VReturn, Inst_VReturn) \
  X(0x07, Inst_InstructionSpecial, Inst_InstructionSpecial, Inst_InstructionSpecial) \
  X(0x08, Inst_NOP, Inst_NOP, Inst_NOP) \
  X(0x09, Inst_PushStrW, Inst_C09_PushVal, Inst_C09_PushVal) \
  X(0x0A, Inst_PushVarLocSTRA, Inst_C10_PushStr32, Inst_C10_PushStr32) \
  X(0x0B, Inst_PushVoid, Inst_PushVoid, Inst_PushVoid) \
  X(0x0C, Inst_IncVarVal, Inst_IncVarVal, Inst_IncVarVal) \
  X(0x0D, Inst_DecVarVal, Inst_DecVarVal, Inst_DecVarVal) \
  X(0x0E, Inst_C17_FindMembre_ParNom, Inst_C17_FindMembre_ParNom, Inst_C07_Dup) \
  X(0x0F, Inst_C17_FindSubElemByName, Inst_C17_FindSubElemByName, InstEx_C07_StdCall) \
  X(0x10, Inst_C17_FindVarFenInt, Inst_C17_FindVarFenInt, InstEx_C07_VStdCall) \
  X(0x11, Inst_C17_PushMembreGeneriqueInstance, Inst_C17_PushMembreGeneriqueInstance, Inst_C07_Call) \
  X(0x12, Inst_GenericCallMeth, Inst_GenericCallMeth, Inst_C07_VCall) \
  X(0x13, Inst_C17_FindMembreStatique_ParNom, Inst_C17_FindMembreStatique_ParNom, Inst_C07_NewStruct) \
  X(0x14, Inst_Jump, Inst_Jump, Inst_Jump) \
  X(0x15, Inst_If, Inst_If, Inst_If) \
  X(0x16, Inst_IsNull, Inst_IsNull, Inst_IsNull) \
  X(0x17, Inst_IsNull_If, Inst_IsNull_If, Inst_IsNull_If) \
  X(0x18, Inst_FindIndirection, Inst_FindIndirection, Inst_FindIndirection) \
  X(0x19, Inst_C16_FindVarLoc, Inst_C16_FindVarLoc, Inst_C16_FindVarLoc) \
  X(0x1A, Inst_FindVarFen, Inst_FindVarFen, Inst_FindVarFen) \
  X(0x1B, Inst_InstructionAutomation, Inst_InstructionAutomation, Inst_InstructionAutomation) \
  X(0x1C, Inst_FindCtrl, Inst_FindCtrl, Inst_FindCtrl) \
  X(0x1D, Inst_FindVarCol, Inst_FindVarCol, Inst_FindVarCol) \
  X(0x1E, Inst_InstructionException, Inst_InstructionException, Inst_InstructionException) \
  X(0x1F, Inst_PushStrX, Inst_C10_InstanceDynamique32, Inst_C10_InstanceDynamique32) \
  X(0x20, Inst_LibCall, Inst_LibCall, Inst_LibCall) \
  X(0x21, Inst_FindProp, Inst_FindProp, Inst_FindProp) \
  X(0x22, Inst_FindSubElem, Inst_FindSubElem, Inst_FindSubElem) \
  X(0x23, Inst_FindSubString, Inst_FindSubString, Inst_FindSubString) \
  X(0x24, Inst_PushVar, Inst_PushVar, Inst_PushVar) \
  X(0x25, Inst_StoVar, Inst_StoVar, Inst_StoVar) \
  X(0x26, Inst_IncVar, Inst_IncVar, Inst_IncVar) \
  X(0x27, Inst_DecVar, Inst_DecVar, Inst_DecVar) \
  X(0x28, Inst_AddVarI4, Inst_AddVarI4, Inst_AddVarI4) \
  X(0x29, Inst_AddVarR8, Inst_AddVarR8, Inst_AddVarR8) \
  X(0x2A, Inst_And, Inst_And, Inst_And) \
  X(0x2B, Inst_Or, Inst_Or, Inst_Or) \
  X(0x2C, Inst_Neg, Inst_Neg, Inst_Neg) \
  X(0x2D, Inst_Add, Inst_Add, Inst_Add) \
  X(0x2E, Inst_Sub, Inst_Sub, Inst_Sub) \
  X(0x2F, Inst_Mul, Inst_Mul, Inst_Mul) \
  X(0x30, Inst_Div, Inst_Div, Inst_Div) \
  X(0x31, Inst_Nequ, Inst_Nequ, Inst_Nequ) \
  X(0x32, Inst_Below, Inst_Below, Inst_Below) \
  X(0x33, Inst_Bequ, Inst_Bequ, Inst_Bequ) \
  X(0x34, Inst_Equ, Inst_Equ, Inst_Equ) \
  X(0x35, Inst_Aequ, Inst_Aequ, Inst_Aequ) \
  X(0x36, Inst_Above, Inst_Above, Inst_Above) \
  X(0x37, Inst_Modulo, Inst_Modulo, Inst_Modulo) \
  X(0x38, Inst_NearlyEqu, Inst_NearlyEqu, Inst_NearlyEqu) \
  X(0x39, Inst_Not, Inst_Not, Inst_Not) \
  X(0x3A, Inst_POOPushVar, Inst_POOPushVar, Inst_POOPushVar) \
  X(0x3B, Inst_POOPushThis, Inst_POOPushThis, Inst_POOPushThis) \
  X(0x3C, Inst_InstructionRessource, Inst_InstructionRessource, Inst_InstructionRessource) \
  X(0x3D, Inst_InstructionTest, Inst_InstructionTest, Inst_C07_POOPushAncestor) \
  X(0x3E, Inst_BeforeCompoCall, Inst_BeforeCompoCall, Inst_C07_NewObj) \
  X(0x3F, Inst_FreeObj, Inst_FreeObj, Inst_FreeObj) \
  X(0x40, Inst_FindVarLoc, Inst_C10_FindMembre32, Inst_C10_FindMembre32) \
  X(0x41, Inst_IsNotNull, Inst_IsNotNull, Inst_IsNotNull) \
  X(0x42, Inst_IsNotNull_If, Inst_IsNotNull_If, Inst_IsNotNull_If) \
  X(0x43, Inst_Constructor, Inst_Constructor, Inst_Constructor) \
  X(0x44, Inst_BeforeCompoCallElem, Inst_BeforeCompoCallElem, Inst_C07_VExCall) \
  X(0x45, Inst_POOPushBaseClass, Inst_POOPushBaseClass, Inst_C07_ExCall) \
  X(0x46, Inst_Pop, Inst_Pop, Inst_Pop) \
  X(0x47, Inst_EnumCombi, Inst_C10_AppelProcDirect32, Inst_C10_AppelProcDirect32) \
  X(0x48, Inst_GetAdr, Inst_GetAdr, Inst_GetAdr) \
  X(0x49, Inst_ModuloI4, Inst_ModuloI4, Inst_ModuloI4) \
  X(0x4A, Inst_FindSubElemByNameStd, Inst_C12_FindGenericProp, Inst_C12_FindGenericProp) \
  X(0x4B, Inst_PushValEx, Inst_PushValEx, Inst_PushValEx) \
  X(0x4C, Inst_INT3, Inst_INT3, Inst_INT3) \
  X(0x4D, Inst_FindCtrlUnique, Inst_FindCtrlUnique, Inst_C07_BeginExcepLoc) \
  X(0x4E, Inst_TermVar, Inst_C11_FirstCallMethInstance_MP, Inst_C07_BeginExcepGlo) \
  X(0x4F, Inst_FastCallMethInstance, Inst_FastCallMethInstance, Inst_C07_PropageExcep) \
  X(0x50, Inst_FindDirect, Inst_FindDirect, Inst_C07_BeginExcep) \
  X(0x51, Inst_ExtraitMultiValeur, Inst_C14_AppelProcDirect, Inst_C07_EndExcep) \
  X(0x52, Inst_PushMembreGeneriqueInstanceStd, Inst_C15_ConvSL1, Inst_C15_ConvSL1) \
  X(0x53, Inst_BinOp, Inst_BinOp, Inst_C07_VJTouche) \
  X(0x54, Inst_InitVar, Inst_InitVar, Inst_C07_CallVJTouche) \
  X(0x55, Inst_StoReturn, Inst_StoReturn, Inst_StoReturn) \
  X(0x56, Inst_ReservePile, Inst_C11_PushMembreInstance_TD_MP, Inst_C07_AutomCreate) \
  X(0x57, Inst_DepileVersNiveau, Inst_C11_StoMembreInstance_TD_MP, Inst_C07_AutomCall) \
  X(0x58, Inst_PushCptLoc, Inst_PushCptLoc, Inst_C07_VAutomCall) \
  X(0x59, Inst_InitBoucle, Inst_InitBoucle, Inst_C07_FindOCX) \
  X(0x5A, Inst_AppelProcDirect, Inst_AppelProcDirect, Inst_C07_StoAutomMember) \
  X(0x5B, Inst_C18_FirstCallMethInstance_MP, Inst_C18_FirstCallMethInstance_MP, Inst_C07_PushAutomMember) \
  X(0x5C, Inst_FindVarLib, Inst_FindVarLib, Inst_FindVarLib) \
  X(0x5D, Inst_C20_PushMembreInstance_TD_MP, Inst_C20_PushMembreInstance_TD_MP, Inst_C07_WinCall) \
  X(0x5E, Inst_C20_StoMembreInstance_TD_MP, Inst_C20_StoMembreInstance_TD_MP, Inst_C07_VWinCall) \
  X(0x5F, Inst_FindWinVarFen, Inst_FindWinVarFen, Inst_FindWinVarFen) \
  X(0x60, Inst_PushSubString, Inst_PushSubString, Inst_PushSubString) \
  X(0x61, Inst_StoSubString, Inst_StoSubString, Inst_StoSubString) \
  X(0x62, Inst_ConvSL0, Inst_ConvSL0, Inst_C07_AlloueTableauSeul) \
  X(0x63, Inst_FindMembre_ParNomStd, Inst_C14_InitVarFen, Inst_C14_InitVarFen) \
  X(0x64, Inst_FindVarFenIntStd, Inst_C14_InitVarLoc, Inst_C14_InitVarLoc) \
  X(0x65, Inst_CompacteMultiValeur, Inst_C14_ConstrVarFen, Inst_C14_ConstrVarFen) \
  X(0x66, Inst_FirstCallMethInstanceStd_MP, Inst_C14_ConstrVarLoc, Inst_C14_ConstrVarLoc) \
  X(0x67, Inst_InitWith, Inst_C14_TabVarFen, Inst_C14_TabVarFen) \
  X(0x68, Inst_PushWith, Inst_C14_TabVarLoc, Inst_C14_TabVarLoc) \
  X(0x69, Inst_FirstCallMethVirtuelle, Inst_FirstCallMethVirtuelle, Inst_C07_ForAll_HLP) \
  X(0x6A, Inst_PooComposante, Inst_PooComposante, Inst_C07_ForAll_HFiltre) \
  X(0x6B, Inst_FindGenericProp, Inst_FindGenericProp, Inst_C07_ForAll_HLS) \
  X(0x6C, Inst_POOOperateurIsStd, Inst_C16_POOPushBaseClassThis, Inst_C16_POOPushBaseClassThis) \
  X(0x6D, Inst_LibCall_MultiProduit, Inst_LibCall_MultiProduit, Inst_LibCall_MultiProduit) \
  X(0x6E, Inst_TermWith, Inst_C10_ForLocalRealInit, Inst_C10_ForLocalRealInit) \
  X(0x6F, Inst_C18_POOOperateurIs, Inst_C18_POOOperateurIs, Inst_C07_ForLocalIntInit_Ancien) \
  X(0x70, Inst_ForLocalIntNext, Inst_ForLocalIntNext, Inst_ForLocalIntNext) \
  X(0x71, Inst_AppelProcInterne, Inst_C10_FindDirect32, Inst_C10_FindDirect32) \
  X(0x72, Inst_CompacteMultiParam, Inst_C10_PushValDirect, Inst_C10_PushValDirect) \
  X(0x73, Inst_PushMembreInstance_TD_MP, Inst_C10_FindSubElemByName32, Inst_C10_FindSubElemByName32) \
  X(0x74, Inst_StoMembreInstance_TD_MP, Inst_C10_FindCtrlByName32_9, Inst_C10_FindCtrlByName32_9) \
  X(0x75, Inst_POOEmpileObjet, Inst_POOEmpileObjet, Inst_POOEmpileObjet) \
  X(0x76, Inst_ForOut, Inst_ForOut, Inst_ForOut) \
  X(0x77, Inst_ForLocalRealNext, Inst_ForLocalRealNext, Inst_ForLocalRealNext) \
  X(0x78, Inst_JumpTo, Inst_JumpTo, Inst_JumpTo) \
  X(0x79, Inst_JumpOut, Inst_JumpOut, Inst_JumpOut) \
  X(0x7A, Inst_PushElementPourTout, Inst_PushElementPourTout, Inst_C07_LocalRes) \
  X(0x7B, Inst_StoElementPourTout, Inst_StoElementPourTout, Inst_C07_GlobalRes) \
  X(0x7C, Inst_FindElementPourTout, Inst_FindElementPourTout, Inst_C07_EnterException) \
  X(0x7D, Inst_PushClePourTout, Inst_PushClePourTout, Inst_C07_LeaveException) \
  X(0x7E, Inst_PushCptPourTout, Inst_PushCptPourTout, Inst_C07_AutomStoCall) \
  X(0x7F, Inst_Commence, Inst_Commence, Inst_Commence) \
  X(0x80, Inst_ParcoursCondition, Inst_C15_POOPushClassAlone, Inst_C15_POOPushClassAlone) \
  X(0x81, Inst_ParcoursPremier, Inst_ParcoursPremier, Inst_C07_OLEVarLoc) \
  X(0x82, Inst_ParcoursSuivant, Inst_ParcoursSuivant, Inst_C07_OLEVarFen) \
  X(0x83, Inst_InstructionBlocSur, Inst_InstructionBlocSur, Inst_C07_FastCall) \
  X(0x84, Inst_AutreCas, Inst_AutreCas, Inst_AutreCas) \
  X(0x85, Inst_SoupleEqu, Inst_SoupleEqu, Inst_SoupleEqu) \
  X(0x86, Inst_AddI4, Inst_AddI4, Inst_AddI4) \
  X(0x87, Inst_SubI4, Inst_SubI4, Inst_SubI4) \
  X(0x88, Inst_MulI4, Inst_MulI4, Inst_MulI4) \
  X(0x89, Inst_DivI4, Inst_DivI4, Inst_DivI4) \
  X(0x8A, Inst_AddR8, Inst_AddR8, Inst_AddR8) \
  X(0x8B, Inst_SubR8, Inst_SubR8, Inst_SubR8) \
  X(0x8C, Inst_MulR8, Inst_MulR8, Inst_MulR8) \
  X(0x8D, Inst_DivR8, Inst_DivR8, Inst_DivR8) \
  X(0x8E, Inst_NequI4, Inst_NequI4, Inst_NequI4) \
  X(0x8F, Inst_BelowI4, Inst_BelowI4, Inst_BelowI4) \
  X(0x90, Inst_BequI4, Inst_BequI4, Inst_BequI4) \
  X(0x91, Inst_EquI4, Inst_EquI4, Inst_EquI4) \
  X(0x92, Inst_AequI4, Inst_AequI4, Inst_AequI4) \
  X(0x93, Inst_AboveI4, Inst_AboveI4, Inst_AboveI4) \
  X(0x94, Inst_NequR8, Inst_NequR8, Inst_NequR8) \
  X(0x95, Inst_BelowR8, Inst_BelowR8, Inst_BelowR8) \
  X(0x96, Inst_BequR8, Inst_BequR8, Inst_BequR8) \
  X(0x97, Inst_EquR8, Inst_EquR8, Inst_EquR8) \
  X(0x98, Inst_AequR8, Inst_AequR8, Inst_AequR8) \
  X(0x99, Inst_AboveR8, Inst_AboveR8, Inst_AboveR8) \
  X(0x9A, Inst_MoveVarLoc, Inst_MoveVarLoc, Inst_MoveVarLoc) \
  X(0x9B, Inst_Power, Inst_Power, Inst_C07_ActiveCode) \
  X(0x9C, Inst_IfBool, Inst_IfBool, Inst_IfBool) \
  X(0x9D, Inst_PushVarLoc, Inst_PushVarLoc, Inst_PushVarLoc) \
  X(0x9E, Inst_StoVarLoc, Inst_StoVarLoc, Inst_StoVarLoc) \
  X(0x9F, Inst_IncVarLoc, Inst_IncVarLoc, Inst_IncVarLoc) \
  X(0xA0, Inst_DecVarLoc, Inst_DecVarLoc, Inst_DecVarLoc) \
  X(0xA1, Inst_IfNotBool, Inst_IfNotBool, Inst_IfNotBool) \
  X(0xA2, Inst_PushVarLocI4, Inst_PushVarLocI4, Inst_PushVarLocI4) \
  X(0xA3, Inst_PushInt, Inst_PushInt, Inst_PushInt) \
  X(0xA4, Inst_AndBOOL, Inst_AndBOOL, Inst_AndBOOL) \
  X(0xA5, Inst_OrBOOL, Inst_OrBOOL, Inst_OrBOOL) \
  X(0xA6, Inst_NotBOOL, Inst_NotBOOL, Inst_NotBOOL) \
  X(0xA7, Inst_NequSTRAW, Inst_NequSTRAW, Inst_NequSTRAW) \
  X(0xA8, Inst_BelowSTRAW, Inst_BelowSTRAW, Inst_BelowSTRAW) \
  X(0xA9, Inst_BequSTRAW, Inst_BequSTRAW, Inst_BequSTRAW) \
  X(0xAA, Inst_EquSTRAW, Inst_EquSTRAW, Inst_EquSTRAW) \
  X(0xAB, Inst_AequSTRAW, Inst_AequSTRAW, Inst_AequSTRAW) \
  X(0xAC, Inst_AboveSTRAW, Inst_AboveSTRAW, Inst_AboveSTRAW) \
  X(0xAD, Inst_AddSTRAW, Inst_AddSTRAW, Inst_AddSTRAW) \
  X(0xAE, Inst_NearlyEquSTRAW, Inst_NearlyEquSTRAW, Inst_NearlyEquSTRAW) \
  X(0xAF, Inst_SoupleEquSTRAW, Inst_SoupleEquSTRAW, Inst_SoupleEquSTRAW) \
  X(0xB0, Inst_And_If, Inst_And_If, Inst_And_If) \
  X(0xB1, Inst_Or_If, Inst_Or_If, Inst_Or_If) \
  X(0xB2, Inst_Not_If, Inst_Not_If, Inst_Not_If) \
  X(0xB3, Inst_AndBOOL_If, Inst_AndBOOL_If, Inst_AndBOOL_If) \
  X(0xB4, Inst_OrBOOL_If, Inst_OrBOOL_If, Inst_OrBOOL_If) \
  X(0xB5, Inst_NotBOOL_If, Inst_NotBOOL_If, Inst_NotBOOL_If) \
  X(0xB6, Inst_NequSTRAW_If, Inst_NequSTRAW_If, Inst_NequSTRAW_If) \
  X(0xB7, Inst_BelowSTRAW_If, Inst_BelowSTRAW_If, Inst_BelowSTRAW_If) \
  X(0xB8, Inst_BequSTRAW_If, Inst_BequSTRAW_If, Inst_BequSTRAW_If) \
  X(0xB9, Inst_EquSTRAW_If, Inst_EquSTRAW_If, Inst_EquSTRAW_If) \
  X(0xBA, Inst_AequSTRAW_If, Inst_AequSTRAW_If, Inst_AequSTRAW_If) \
  X(0xBB, Inst_AboveSTRAW_If, Inst_AboveSTRAW_If, Inst_AboveSTRAW_If) \
  X(0xBC, Inst_NearlyEquSTRAW_If, Inst_NearlyEquSTRAW_If, Inst_NearlyEquSTRAW_If) \
  X(0xBD, Inst_SoupleEquSTRAW_If, Inst_SoupleEquSTRAW_If, Inst_SoupleEquSTRAW_If) \
  X(0xBE, Inst_NequI4_If, Inst_NequI4_If, Inst_NequI4_If) \
  X(0xBF, Inst_BelowI4_If, Inst_BelowI4_If, Inst_BelowI4_If) \
  X(0xC0, Inst_BequI4_If, Inst_BequI4_If, Inst_BequI4_If) \
  X(0xC1, Inst_EquI4_If, Inst_EquI4_If, Inst_EquI4_If) \
  X(0xC2, Inst_AequI4_If, Inst_AequI4_If, Inst_AequI4_If) \
  X(0xC3, Inst_AboveI4_If, Inst_AboveI4_If, Inst_AboveI4_If) \
  X(0xC4, Inst_NequR8_If, Inst_NequR8_If, Inst_NequR8_If) \
  X(0xC5, Inst_BelowR8_If, Inst_BelowR8_If, Inst_BelowR8_If) \
  X(0xC6, Inst_BequR8_If, Inst_BequR8_If, Inst_BequR8_If) \
  X(0xC7, Inst_EquR8_If, Inst_EquR8_If, Inst_EquR8_If) \
  X(0xC8, Inst_AequR8_If, Inst_AequR8_If, Inst_AequR8_If) \
  X(0xC9, Inst_AboveR8_If, Inst_AboveR8_If, Inst_AboveR8_If) \
  X(0xCA, Inst_CommenceSTRAW, Inst_CommenceSTRAW, Inst_CommenceSTRAW) \
  X(0xCB, Inst_CommenceSTRAW_If, Inst_CommenceSTRAW_If, Inst_CommenceSTRAW_If) \
  X(0xCC, Inst_Nequ_If, Inst_Nequ_If, Inst_Nequ_If) \
  X(0xCD, Inst_Below_If, Inst_Below_If, Inst_Below_If) \
  X(0xCE, Inst_Bequ_If, Inst_Bequ_If, Inst_Bequ_If) \
  X(0xCF, Inst_Equ_If, Inst_Equ_If, Inst_Equ_If) \
  X(0xD0, Inst_Aequ_If, Inst_Aequ_If, Inst_Aequ_If) \
  X(0xD1, Inst_Above_If, Inst_Above_If, Inst_Above_If) \
  X(0xD2, Inst_NearlyEqu_If, Inst_NearlyEqu_If, Inst_NearlyEqu_If) \
  X(0xD3, Inst_SoupleEqu_If, Inst_SoupleEqu_If, Inst_SoupleEqu_If) \
  X(0xD4, Inst_Commence_If, Inst_Commence_If, Inst_Commence_If) \
  X(0xD5, Inst_PushVarLocR8, Inst_PushVarLocR8, Inst_PushVarLocR8) \
  X(0xD6, Inst_PushVarLocCY, Inst_PushVarLocCY, Inst_PushVarLocCY) \
  X(0xD7, Inst_PushVarLocSTRX, Inst_PushVarLocSTRX, Inst_PushVarLocSTRX) \
  X(0xD8, Inst_IncVarLocI4, Inst_IncVarLocI4, Inst_IncVarLocI4) \
  X(0xD9, Inst_IncVarLocR8, Inst_IncVarLocR8, Inst_IncVarLocR8) \
  X(0xDA, Inst_IncVarLocCY, Inst_IncVarLocCY, Inst_IncVarLocCY) \
  X(0xDB, Inst_DecVarLocI4, Inst_DecVarLocI4, Inst_DecVarLocI4) \
  X(0xDC, Inst_DecVarLocR8, Inst_DecVarLocR8, Inst_DecVarLocR8) \
  X(0xDD, Inst_DecVarLocCY, Inst_DecVarLocCY, Inst_DecVarLocCY) \
  X(0xDE, Inst_InstanceDynamiqueStd, Inst_C10_FindVarFenInt32, Inst_C10_FindVarFenInt32) \
  X(0xDF, Inst_POOPushVarLoc, Inst_POOPushVarLoc, Inst_POOPushVarLoc) \
  X(0xE0, Inst_PushStrA, Inst_C16_PushStr, Inst_C16_PushStr) \
  X(0xE1, Inst_C18_InstanceDynamique, Inst_C18_InstanceDynamique, Inst_C18_InstanceDynamique) \
  X(0xE2, NouvelleInstruction, Inst_C10_FirstCallMethInstance32, Inst_C10_FirstCallMethInstance32) \
  X(0xE3, NouvelleInstruction, Inst_C10_FastCallMethInstance32, Inst_C10_FastCallMethInstance32) \
  X(0xE4, NouvelleInstruction, Inst_C10_PushMembreGeneriqueInstance32, Inst_C10_PushMembreGeneriqueInstance32) \
  X(0xE5, NouvelleInstruction, Inst_C10_GenericCallMeth32, Inst_C10_GenericCallMeth32) \
  X(0xE6, Inst_FastCallMethStatique, Inst_FastCallMethStatique, Inst_FastCallMethStatique) \
  X(0xE7, Inst_FirstCallMethStatique, Inst_FirstCallMethStatique, Inst_FirstCallMethStatique) \
  X(0xE8, NouvelleInstruction, Inst_C10_FindMembreStatique32, Inst_C10_FindMembreStatique32) \
  X(0xE9, Inst_StrOp, Inst_StrOp, Inst_C07_GetFoncAdr) \
  X(0xEA, Inst_PushSubElem, Inst_PushSubElem, Inst_PushSubElem) \
  X(0xEB, Inst_StoSubElem, Inst_StoSubElem, Inst_StoSubElem) \
  X(0xEC, Inst_POOPushSubElem, Inst_POOPushSubElem, Inst_POOPushSubElem) \
  X(0xED, NouvelleInstruction, Inst_C10_PushMembreInstance_TD, Inst_C10_PushMembreInstance_TD) \
  X(0xEE, NouvelleInstruction, Inst_C10_StoMembreInstance_TD, Inst_C10_StoMembreInstance_TD) \
  X(0xEF, Inst_DBGInst, Inst_DBGInst, Inst_DBGInst) \
  X(0xF0, Inst_StopInst, Inst_StopInst, Inst_StopInst) \
  X(0xF1, Inst_PrepareMulti, Inst_PrepareMulti, Inst_PrepareMulti) \
  X(0xF2, NouvelleInstruction, Inst_C10_BeforeCompoCall32, Inst_C10_BeforeCompoCall32) \
  X(0xF3, NouvelleInstruction, Inst_C10_POOPushBaseClass32, Inst_C10_POOPushBaseClass32) \
  X(0xF4, Inst_ParcoursAuto, Inst_ParcoursAuto, Inst_ParcoursAuto) \
  X(0xF5, NouvelleInstruction, Inst_C10_ForLocalIntInit, Inst_C10_ForLocalIntInit) \
  X(0xF6, Inst_Duplique, Inst_Duplique, Inst_Duplique) \
  X(0xF7, Inst_Dans, Inst_Dans, Inst_Dans) \
  X(0xF8, NouvelleInstruction, Inst_C10_FindCtrlUnique32, Inst_C10_FindCtrlUnique32) \
  X(0xF9, Inst_Swap, Inst_Swap, Inst_Swap) \
  X(0xFA, Inst_OperationExterne, Inst_OperationExterne, Inst_OperationExterne) \
  X(0xFB, NouvelleInstruction, Inst_C10_FirstCallMethInstance_MP_32, Inst_C10_FirstCallMethInstance_MP_32) \
  X(0xFC, NouvelleInstruction, Inst_C10_PushMembreInstance_TD_MP_32, Inst_C10_PushMembreInstance_TD_MP_32) \
  X(0xFD, NouvelleInstruction, Inst_C10_StoMembreInstance_TD_MP_32, Inst_C10_StoMembreInstance_TD_MP_32) \
  X(0xFE, Inst_TestCible, Inst_TestCible, Inst_TestCible) \
  X(0xFF, NouvelleInstruction, Inst_C10_BeforeCompoCallElem32, Inst_C10_BeforeCompoCallElem32)

}  // namespace vj
