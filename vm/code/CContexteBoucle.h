// CContexteBoucle: the state of one running loop (FOR EACH over a value, a
// string, a table's rows or a data file; counted loops). The machine holds
// the current one; entering a loop saves it on the frame's loop stack
// (CCodeExec::EmpileBoucle) and clears it, leaving the loop restores the
// saved one (CCodeExec::bDepileBoucle). A cleared record (every field 0 or
// null, no variable) is "no loop open". The record lives in memory only and
// is copied by value between the machine and the frame.
//
// Counted loops read their counter, limit and step through the pointers:
// a pointer designates the loop's own store (a value taken once), the own
// counter of an enclosing loop, or a variable's memory (read again at every
// turn); the variable whose memory a followed limit or step designates is
// held by a reference (m_tabSuivi) for the loop's life.
//
// FOR EACH owns its iterator and, for a walk by reference, the substitution
// of the element variable in the frame's local table (the frame's own
// object waits in m_pclVariableSauvee). A loop over a data file owns its
// copies of the file and key item names and the engine's browse state,
// released through the database context when the loop ends.
//
// What a loop owns is released by CVM::__bTermineUneBoucle only; the record
// itself never frees anything (copies of it are plain).
#pragma once

#include <cstdint>

#include "util/platform/VJTypes.h"

namespace vj {

class CCodeExec;
class CGeneriqueObjet;
class CGeneriquePourTout;
class CNomStandard;

// The kinds of a counted loop's start, operand bytes of the start
// instruction: where the counter lives, and how the limit and the step come.
enum eINITBOUCLE_ITERATEUR : u8 {
  eINITBOUCLE_ITERATION = 1,        // an own counter from 1, step 1 (LOOP (n))
  eINITBOUCLE_COMPTEUR = 2,         // an own counter by name (an 8-byte cell follows)
  eINITBOUCLE_VARIABLE_ENTIER = 3,  // local n (16-bit operand) is the integer counter
  eINITBOUCLE_VARIABLE_REEL = 4,    // local n (16-bit operand) is the real counter
};
// Limit and step: a value taken once, the counter of an enclosing loop
// (32-bit operand: the frame's saved loop), or a variable followed through
// a reference slot.
enum eINITBOUCLE_MAX : u8 { eINITBOUCLE_MAX_VALEUR = 1, eINITBOUCLE_MAX_BOUCLE = 2, eINITBOUCLE_MAX_VARIABLE = 3 };
enum eINITBOUCLE_PAS : u8 { eINITBOUCLE_PAS_VALEUR = 1, eINITBOUCLE_PAS_BOUCLE = 2, eINITBOUCLE_PAS_VARIABLE = 3 };

struct CContexteBoucle {
  // Loop flags (m_nFlags): the low 16 bits come from the compiled code.
  static constexpr u32 kFLAG_CROISSANT = 0x1;            // first to last (data files: read forwards)
  static constexpr u32 kFLAG_LIGNES_SELECTIONNEES = 0x2;  // table rows: the selected rows only
  static constexpr u32 kFLAG_SANS_LIGNE_COURANTE = 0x4;   // table rows: the control's current row is not moved
  static constexpr u32 kFLAG_CONDITION = 0x8;            // the compiled code accepts the elements
  static constexpr u32 kFLAG_EMPILE_CLE = 0x10;          // push the key at every element
  static constexpr u32 kFLAG_EMPILE_COMPTE = 0x20;       // push the count at every accepted element
  static constexpr u32 kFLAG_PAR_VALEUR = 0x40;          // push the value; clear: the variable designates the element
  static constexpr u32 kFLAG_PREMIER_PASSAGE = 0x10000;  // local counter loops: the first pass is made
  static constexpr u32 kFLAG_FILTRE = 0x20000;           // data files: the loop set a filter
  static constexpr u32 kFLAG_POUR_TOUT = 0x40000;        // the machine's mark of a FOR EACH loop
  static constexpr u32 kFLAG_SECONDE_VARIABLE = 0x200000;  // a key or index variable is given
  static constexpr u32 kAUCUNE_VARIABLE = 0xFFFF;

  i32 m_nCompteur = 0;                     // own counter (FOR EACH: the iterator's value of the element)
  const void* m_pNomCompteur = nullptr;    // name of a counter by name (not interpreted)
  i32 m_nPosition = 0;                     // FOR EACH: 1-based position of the current element
  i32 m_nCompte = 0;                       // FOR EACH: elements accepted so far
  u32 m_nOperande3 = 0;                    // third code operand of the start (kept, not interpreted)
  CGeneriquePourTout* m_pclIterateur = nullptr;  // owned
  u32 m_nVariable = kAUCUNE_VARIABLE;      // local of the element variable
  u32 m_nOperande1 = 0;                    // first code operand of the start (kept, not interpreted)
  CGeneriqueObjet* m_pclVariableSauvee = nullptr;  // the frame's own object of the element variable
  i32* m_pnCompteur = nullptr;             // integer counter, limit and step in use
  i32* m_pnLimite = nullptr;
  i32* m_pnPas = nullptr;
  i32 m_nLimite = 0;                       // stores of a limit / step given as a value
  i32 m_nPas = 0;
  double* m_prCompteur = nullptr;          // the same for real loops
  double* m_prLimite = nullptr;
  double* m_prPas = nullptr;
  double m_rLimite = 0.0;
  double m_rPas = 0.0;
  wchar_t* m_pszFichier = nullptr;         // data files: owned copies of the names
  wchar_t* m_pszRubrique = nullptr;
  i32 m_nPositionSauvee = -1;              // data files: the position saved before the loop
  void* m_pParcours = nullptr;             // data files: the engine's browse state
  u32 m_nFlags = 0;
  CGeneriqueObjet* m_tabSuivi[2] = {};     // the objects of a followed limit / step (one reference each)

  // The element variable of a FOR EACH in progress when it has that name:
  // what stands in the frame's local (the element itself while a walk by
  // reference lends it there), one reference more; null otherwise.
  CGeneriqueObjet* pclGetIterateurLocal(const CNomStandard& clNom, const CCodeExec& clFrame) const;

  // The integer loop goes on: (step < 1 ? counter >= limit : counter <= limit).
  bool bContinueEntier() const { return *m_pnPas < 1 ? *m_pnCompteur >= *m_pnLimite : *m_pnCompteur <= *m_pnLimite; }
  // The real loop goes on: (step > 0 ? limit >= counter : counter >= limit).
  bool bContinueReel() const { return *m_prPas > 0.0 ? *m_prLimite >= *m_prCompteur : *m_prCompteur >= *m_prLimite; }
  // One turn of an integer loop: the step added; false when the loop ends,
  // also when the counter would pass the end of the 32-bit range (the loop
  // then ends instead of starting again from the other end).
  bool bAvanceEntier() {
    const i64 n = static_cast<i64>(*m_pnCompteur) + static_cast<i64>(*m_pnPas);
    if (n > INT32_MAX || n < INT32_MIN) return false;
    *m_pnCompteur = static_cast<i32>(n);
    return bContinueEntier();
  }
};

}  // namespace vj
