// The storage of the engine context's old-syntax language variables: the
// machine asks the context for a variable's address by number
// (CContext::bGetVariableAdresse), reads and writes it in place by the
// variable's declared type, and tells the context after a write
// (EcritVariable). The widths below are those the machine reads: they are
// part of the contract with it.
//
// The records of the current user, group and task are here too, since the
// language addresses their fields as variables; the user, group and task
// functions fill them.
//
// Strings are shared strings (one pointer each): copying shares the block.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

// The current user of the context. Variables, in field order: texts 1 to 5
// are 53 to 57, text 6 is 59, text 7 is 58, text 8 is 60; the flag byte is
// set when the program writes 54; numbers 65, 66, 67 (at most 0xFFFF) and 68;
// text 9 is 69, text 10 is 95. A new or reset record has number 65 at 1
// (the first flag set), everything else empty or 0.
struct stUTILISATEUR {
  static constexpr int kNB_TEXTES_DEBUT = 8;
  CXYString<wchar_t> tabTexte[kNB_TEXTES_DEBUT];
  u8 byVariable54Ecrite = 0;
  u32 tabNombre[3] = {1, 0, 0};  // 65, 66, 67
  u64 llNombre = 0;              // 68
  CXYString<wchar_t> sTexte9;    // 69
  CXYString<wchar_t> sTexte10;   // 95

  void Vide();
};

// The current group: texts 1 to 4 are variables 61, 62, 63, 97.
struct stGROUPE {
  static constexpr int kNB_TEXTES = 4;
  CXYString<wchar_t> tabTexte[kNB_TEXTES];

  void Vide();
};

// The current task: texts 1 to 6 are variables 91, 86, 84, 85, 87, 88,
// then the numbers 90 and 89.
struct stTask {
  static constexpr int kNB_TEXTES = 6;
  CXYString<wchar_t> tabTexte[kNB_TEXTES];
  u32 tabNombre[2] = {0, 0};  // 90, 89

  void Vide();
};

// The old-syntax variables of one context, by number. Defaults are those of
// ResetQBVar (Reset below).
struct STVariablesQB {
  // ---- The last move (SetQB55RecordVar).
  u32 nActif = 0;          // 1: the current record is active
  u32 nSupprime = 0;       // 29: the current record is deleted
  u32 nEnDehors = 1;       // 8: out of file
  u32 nTrouve = 0;         // 30: found
  i64 llNumEnr = 0;        // 27: the current record's number (-1: no access)
  // ---- The last error.
  u32 nErreur = 0;         // 9: its number less 70000; 0 at each operation start
  u32 nNonFatal = 0;       // 11: not 0, every caught error is non-fatal
  u32 n10 = 0;             // 10
  u32 n12 = 0;             // 12
  u32 nDoublon = 0;        // 6: it was a duplicate
  u32 nIntegrite = 0;      // 16: an integrity error
  u32 nBlocage = 0;        // 4: a lock error
  // ---- The last described file (SetQB55Var).
  CXYString<wchar_t> sExtension;   // 13
  CXYString<wchar_t> sRepertoire;  // 28: its changed directory, else empty
  u32 nTailleEnreg = 0;            // 18: physical record size
  u32 nMemos = 0;                  // 19: it has memos
  u32 n17 = 0;                     // 17: a flag of its description
  u64 llGeneration = 0;            // 15: its generation number (0: unknown)
  u32 n7 = 0;                      // 7: 0 when a file is described
  // ---- Others with a default alone.
  CXYString<wchar_t> s5, s14, s26;  // 5; 14 the function of a trigger, 26 its file
  i64 ll21 = 0, ll24 = 0;           // 21, 24
  u32 n2 = 65, n20 = 65;            // 2: a trigger's position letter ('A' before, 'P' after); 20
  u32 n3 = 0, n25 = 0;              // 3: a before trigger's answer letter (0 none); 25
  // ---- Retries and the automatic rebuild.
  i32 nEssaisBlocage = 50;          // 22: lock retries
  i32 nEssaisLecture = 50;          // 48: read retries
  u32 n23 = 5;                      // 23
  i32 n49 = 100;                    // 49: below 1 becomes 100
  i64 llLimiteReindexation = 100000;  // 50: record-count limit of the automatic rebuild
  u32 nFenetreReindexation = 1;     // 51: show the automatic rebuild's window
  // ---- Transactions (ResetTrsVar) and others.
  i32 nTransactionInterrompue = -1;  // 42: interrupted-transaction state
  CXYString<wchar_t> s43, s46, s70, s71;
  i16 n44 = 5001;                   // 44
  u32 n45 = 0, n47 = 0;             // 45, 47
  u64 ll64 = 0;                     // 64
  CXYString<wchar_t> sRepertoire92;  // 92: kept with a final separator
  CXYString<char> sLocaleCreation;   // 93: the locale of file creation
  CXYString<wchar_t> sTexteBloc;     // a text of the block the language does not address

  // Every field but the transaction ones to its default.
  void ResetQB();
  // The transaction variables (42, 43, 70, 71) to their defaults.
  void ResetTrs();
};

}  // namespace vj
