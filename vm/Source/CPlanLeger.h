// CPlanLeger: whether a treatment may run by the light road of a call, and
// its code decoded for that road.
//
// The light road runs a procedure of numbers without a frame: its
// parameters and locals are integers of 32 or 64 bits held in a record of
// the machine's own stack of light frames, its values on the value stack.
// A treatment is eligible when every instruction of its code is one the
// road runs itself (pushes of an I4 constant, of an empty slot and of its
// own locals, a member of its method's instance read by name (the frame's
// instance then the read, as one: kept by its site, an integer, else the
// call is given up; such code calls no procedure, and runs light only as
// the method called on an instance), the stores into its own locals that
// are no parameters, the sums, differences and products of integers, the remainder of two I4,
// the comparisons of integers as booleans and as compare-and-branches, AND,
// OR and NOT of booleans and the jumps on a boolean, jumps either way, the
// return of an integer, the call of the running treatment itself with its
// exact number of parameters and of an internal procedure by its number,
// its value kept), each with its operands inside the code, every jump onto
// an instruction, the last instruction a return, and the stack's shape at
// each instruction known from the code alone (a verifier's single pass:
// integers, booleans and the empty return slots of calls); and when its
// descriptions declare exactly its parameters and locals, all I4 or I8 by
// value, none optional, none of a section, no error or exception handling, no critical section, not code
// compiled at run time. Such code reads and writes nothing but its own
// locals and the value stack above its call block: the road may give up at
// any point of it (a limit, a stop) and the call be run again from its
// start by the general road with the same result and errors.
//
// Made by s_pclDecide for the kinds of the handlers in force (the table of
// the treatment's code version, read at the decision): a change of any
// entry of the tables (gnGenerationGenres) asks for a new decision. Read
// only while one thread runs (the road's condition).
#pragma once

#include <cstddef>
#include <memory>

#include "util/platform/VJTypes.h"

namespace vj {

class CCodeTraitement;
class EntreeInst;

class CPlanLeger {
 public:
  // The road's operations, one per decoded instruction.
  enum eOP : u8 {
    OP_PUSHINT,     // n: the constant
    OP_PUSHVOID,
    OP_PUSHLOCALE,  // nLocale, an I4 local
    OP_STOLOCALE,   // nLocale, an I4 local
    OP_ADDI4,       // two I4: their I8 sum; any other integers: OP_ADD
    OP_SUBI4,
    OP_ADD,         // two integers: the 64-bit result, wrapping, an I4 when it fits
    OP_SUB,
    OP_SII4,        // eRelation; jump to nCible when it does not hold (two I4; else OP_SI)
    OP_SI,          // the same on two integers of 32 or 64 bits
    OP_SAUT,        // nCible
    OP_RETOUR,
    OP_APPEL,       // n: the internal procedure's number (-1 the running treatment), nLocale its count
    OP_MULI4,       // two I4: their I8 product; any other integers: OP_MUL
    OP_MUL,         // two integers: the 64-bit product, wrapping, an I4 when it fits
    OP_MODULOI4,    // two I4, the right one not 0: the remainder, an I4; anything else gives up
    OP_COMPARE,     // eRelation: the boolean of two integers' relation
    OP_ETBOOL,      // two booleans: their AND
    OP_OUBOOL,      // two booleans: their OR
    OP_NONBOOL,     // a boolean: its NOT
    OP_SIBOOL,      // a boolean popped: jump to nCible when it is false
    OP_SINONBOOL,   // a boolean popped: jump to nCible when it is true
    OP_PUSHLOCALE8, // nLocale, an I8 local (pushed as an I8 by either form)
    OP_STOLOCALE8,  // nLocale, an I8 local
    OP_PUSHMEMBRE,  // n: the offset of the name's cell of a member of the method's instance (its standard form before it)
  };
  // The relations of the compare-and-branches.
  enum eRELATION : u8 { REL_EGAL, REL_DIFFERENT, REL_INFERIEUR, REL_SUPERIEUR_EGAL, REL_SUPERIEUR, REL_INFERIEUR_EGAL };

  struct STOp {
    u8 eOp = OP_RETOUR;
    u8 eRelation = REL_EGAL;
    u16 nLocale = 0;
    i32 n = 0;
    u32 nCible = 0;  // the index of the operation jumped to (n: its distance from this one, in operations)
    u32 nOffset = 0;  // the instruction's offset in the code (for what shows a frame)
  };

  // The most locals the road holds in a light frame.
  static constexpr int kNB_LOCALE_MAX = 8;
  // The most values the code may hold above its call block (the verifier's
  // pass then costs a bounded copy an instruction).
  static constexpr int kPROFONDEUR_MAX = 64;

  CPlanLeger(const CPlanLeger&) = delete;
  CPlanLeger& operator=(const CPlanLeger&) = delete;
  ~CPlanLeger() = default;

  // The decision for pclTraitement, whose code runs by the handler table
  // pTab (the table of its version): always a plan, eligible or not.
  // Reads the treatment's code and descriptions, which it distrusts.
  static std::unique_ptr<CPlanLeger> s_pclDecide(const CCodeTraitement& clTraitement, const EntreeInst* pTab,
                                                 u32 nGenres);

  bool bEligible() const { return m_bEligible; }
  // Whether the code reads members of its method's instance (then it calls
  // no procedure: only a method's own call runs it, with its instance).
  bool bLitMembres() const { return m_bLitMembres; }
  // A member read found a member the road does not hold (a real, say):
  // the same read would give up every call, so the plan says no from then
  // on (until it is decided again, after a change of the tables' entries).
  // Written while one thread runs, as the plan is read.
  void RefuseMembres() const { m_bEligible = false; }
  // The entries' generation the decision was made in.
  u32 nGetGenres() const { return m_nGenres; }
  const STOp* pGetOps() const { return m_tabOp.get(); }
  int nGetNbParametre() const { return m_nNbParametre; }
  int nGetNbLocale() const { return m_nNbLocale; }
  // Whether local i is an I8 (else an I4).
  bool bLocaleI8(int i) const { return (m_nMasqueI8 >> i & 1u) != 0; }
  u32 nGetMasqueI8() const { return m_nMasqueI8; }
  // The most slots the code has above its call block at once.
  int nGetProfondeurMax() const { return m_nProfondeurMax; }

 private:
  CPlanLeger() = default;
  bool __bDecode(const CCodeTraitement& clTraitement, const EntreeInst* pTab);

  mutable bool m_bEligible = false;
  bool m_bLitMembres = false;
  u32 m_nGenres = 0;
  int m_nNbParametre = 0;
  int m_nNbLocale = 0;
  int m_nProfondeurMax = 0;
  u32 m_nMasqueI8 = 0;
  std::unique_ptr<STOp[]> m_tabOp;
};

}  // namespace vj
