// The operands of the instructions that the fixture assembler writes without
// being told their kinds: for each handler name, the kinds of its inline
// operands in the order the handler reads them.
//
// The opcode of a name comes from the machine's own table
// (vm/Source/TabInst.h); this table only adds the operand layouts, so that a
// program can write "PushVarLoc 2" instead of "PushVarLoc w:2". It covers the
// basic instructions (stack and locals, jumps and loops without their
// variable forms, strings, parameters and return, comparisons, arithmetic
// and logic, null tests). An instruction absent from it is written with the
// kind of each operand given (README.md).
//
// Kinds, one letter each:
//   b  byte (1)          w  word (2)          d  dword (4)
//   q  8 bytes           j  jump offset (4, signed, from the end of the field)
//   a  address cell of a wide text constant (8 bytes from code version 400, else 4)
//   c  address cell of an 8-bit text constant (Windows-1252, zero-terminated)
//   t  type block (10: u16 type word, u32 extra word, 4 bytes 0)
#pragma once

namespace vj::assembleur {

// The kinds of the operands of a handler ("w", "dj", "" for none), or null
// when the table does not know the handler. pszNom is the whole handler name
// ("Inst_PushVarLoc").
const char* pszSignatureOperandes(const char* pszNom);

// Bytes taken by one operand of a kind in code of a version; 0 for a letter
// that is no kind.
int nTailleOperande(char cGenre, unsigned int nVersionCode);

// The table itself, for the test that checks every name against the opcodes.
struct STSignatureAsm {
  const char* pszNom;
  const char* pszGenres;
};
const STSignatureAsm* pGetSignatures(int* pnNombre);

}  // namespace vj::assembleur
