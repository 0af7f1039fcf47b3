// The operands of the instructions that the fixture assembler writes without
// being told their kinds. The layouts live beside the opcode table, in the
// machine's own encoding header (vm/Source/TabInst.h: STOperandesInstruction,
// with the kinds of operands); the assembler reads them from there, so that
// a program can write "PushVarLoc 2" instead of "PushVarLoc w:2". An
// instruction absent from that table is written with the kind of each
// operand given (README.md).
#pragma once

#include "vm/Source/TabInst.h"

namespace vj::assembleur {

// The kinds of the operands of a handler ("w", "dj", "" for none), or null
// when the table does not know the handler. pszNom is the whole handler name
// ("Inst_PushVarLoc").
inline const char* pszSignatureOperandes(const char* pszNom) { return pszOperandesInstruction(pszNom); }

// Bytes taken by one operand of a kind in code of a version; 0 for a letter
// that is no kind.
inline int nTailleOperande(char cGenre, unsigned int nVersionCode) { return vj::nTailleOperande(cGenre, nVersionCode); }

// The table itself, for the test that checks every name against the opcodes.
using STSignatureAsm = STOperandesInstruction;
inline const STSignatureAsm* pGetSignatures(int* pnNombre) { return pGetOperandesInstructions(pnNombre); }

}  // namespace vj::assembleur
