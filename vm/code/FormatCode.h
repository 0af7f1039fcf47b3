// The compiled code of an element: the one home of its layouts. The code
// block store (CCodeBlocExec), the treatment descriptions (CCodeInfo) and the
// treatment reader (CCodeTraitement) read them; the test fixture assembler
// writes them. Integers little-endian, unaligned.
//
// Code block (an element's code part, in a marked serialisation buffer):
//   u16 0xDEC0 | u16 V (>= 6) | [V >= 11: u16 header length, at most 18]
//   | [V >= 7: u32 element word] | u32 N treatments | u32 D bytes of
//   descriptions | N descriptions (V >= 8: each a marked section)
//   | [V >= 9: u32 L, L bytes of code information] | the code area (rest).
//   Header size H: 12 (V 6), 16 (V 7-10), 18 (V >= 11).
//
// Description record (CCodeInfo::Deserialise): u64 object id | u32 code id
//   | string name | string parent name | u32 code offset | u32 code size
//   | [V >= 8: execution settings | u32 flags when 4 bytes remain]
//   | [V >= 11: u32 n, u32 reserved, n bytes] | [V >= 12: u16 final word]
//   | [V >= 13: u32 reserved] | [V >= 14: u64 overridden id, u32 word]
//   | [V >= 15: attribute list]. Strings: the buffer's string mode 0,
//   code page 1252.
//
// Treatment code (offsets from the header; address cells 4 bytes below code
// version 400, 8 bytes from 400):
//   0  u16 0x0CB1 | 2 u16 code version (100-600) | 4 u32 instructions
//   | 8 u32 types | 12 u32 strings | 16 u32 debug | 20 u32 direct cache
//   | 24 u32 string-end marker (required) | 28 cell name
//   | 32/36 .. | 44/48 u64 resource id | 52/56 u32 call table (>= 102)
//   | 56/60 u32 end offset, 60/64 error handler, 64/68 exception handler,
//   68/72 return description (>= 300) | 76 internal procedures, 80 u32
//   named-parameter slots (new layout, >= 600).
// Sections, each opening with its u16 marker:
//   instructions 0xDEC0: u32 X, the instructions; the descriptor section
//     is at (instruction section offset + X) from the header.
//   descriptors 0xFAFA: u16 locals | u32 local size | u16 globals | u32
//     global size | u8 min params | u8 max params | u8 flags | u16 0xAEAE
//     | local entries | u16 0xADAD | [flags bit 0: global entries].
//     Local entry: cell name (0 or empty: the entry ends) | [>= 521: cell
//     standard name] | [>= 83: 4 bytes] | u16 parameter (0xFFFF none) | u32
//     L | L bytes. Global entry: u16 id (0xAFAF ends the list) | cell name
//     | [>= 521: cell standard name] | u16 parameter | u32 L | L bytes.
//     The L bytes: 4 skipped, u8 flags, type element, [>= 402: attributes].
//   strings 0xDADA, up to the string-end marker 0x1BC0:
//     <= 509: {u16 n, u32 link, n bytes 1252}, ended by u16 0xADAD;
//     510, 511: {u16 w, u32 link, w bytes}, ended by 0xADAD;
//     >= 512: {u32 h, u32 link, data padded to 4}, ended by h 0xFF000000.
//     A link is the offset (from the header) of the first cell that uses
//     the string; each cell holds the next one's offset, 0 ending the chain.
//   debug 0xB0DE: {u32 line, u32 offset}..., u32 0xFFFFFFFF, u64 object id,
//     u32 code id, u32 file kind, cell label, cell internal name.
//   direct cache 0xD1CA: u16 count (0xAC1D none), then the table of
//     direct references: count entries of five u32 words {kind, first
//     operand, -, second operand, -} (the form of the current instructions;
//     an operand is a name cell or an index in its first word) or, for the
//     version-10 instructions, of three u32 words {kind, first, second}
//     (names in 4-byte cells: only the old layout carries them). Call table 0xD1FF: u16
//     count (0xFF1D none). Internal procedures 0xD3FF: u32 count, count u32
//     offsets, each to {u32 distance to the code, u32, u32 default line}.
//   return description 0x01F0: u32 L, L bytes, u16 0x0F10.
// A name cell holds the offset of a string's cell chain once resolved: the
// reader writes the address of the string's wide form into every cell of
// the chain (old layout: an index into the treatment's address table).
#pragma once

#include "util/platform/VJTypes.h"

namespace vj::formatcode {

// ---- Code block.
inline constexpr u16 kMAGIC_BLOC = 0xDEC0;
inline constexpr u16 kVERSION_BLOC_MIN = 6;
inline constexpr u16 kLONGUEUR_ENTETE_MAX = 18;
// The block versions from which a field is present.
inline constexpr u32 kVERSION_BLOC_MOT_ELEMENT = 7;    // the element word
inline constexpr u32 kVERSION_BLOC_SECTION = 8;        // descriptions in marked sections, execution settings, flags
inline constexpr u32 kVERSION_BLOC_INFORMATION = 9;    // the code information block
inline constexpr u32 kVERSION_BLOC_LONGUEUR = 11;      // the header length; a description's extra bytes
inline constexpr u32 kVERSION_BLOC_MOT_FINAL = 12;     // a description's final word
inline constexpr u32 kVERSION_BLOC_RESERVE = 13;       // a description's second reserved word
inline constexpr u32 kVERSION_BLOC_SURCHARGE = 14;     // overridden identifier and word
inline constexpr u32 kVERSION_BLOC_ATTRIBUTS = 15;     // a description's attribute list

// The size of a block's header for version V (V >= 6).
constexpr u32 nTailleEnteteBloc(u32 nVersion) { return nVersion == 6 ? 12 : (nVersion <= 10 ? 16 : 18); }

// ---- Description flags.
inline constexpr u32 kINFO_MODULE_DYNAMIQUE = 0x10000;
inline constexpr u32 kINFO_REMPLACE = 0x40000;
inline constexpr u32 kINFO_SANS_CODE = 0x80000;
inline constexpr u32 kINFO_PROCEDURE_GLOBALE = 0x40000000;

// ---- Treatment code.
inline constexpr u16 kMAGIC_TRAITEMENT = 0x0CB1;
// The code versions that run (kVERSION_CODE_MIN to kVERSION_CODE_MAX) and the
// first with 8-byte address cells (kVERSION_CODE_ADRESSE_64) live beside the
// opcode tables, in vm/Source/TabInst.h.

inline constexpr u32 kOFS_MAGIC = 0;
inline constexpr u32 kOFS_VERSION = 2;
inline constexpr u32 kOFS_INSTRUCTION = 4;
inline constexpr u32 kOFS_TYPE = 8;
inline constexpr u32 kOFS_CHAINE = 12;
inline constexpr u32 kOFS_DEBUG = 16;
inline constexpr u32 kOFS_CACHE = 20;
inline constexpr u32 kOFS_FIN_CHAINE = 24;
inline constexpr u32 kOFS_NOM = 28;
// Fields after the name cell: their old-layout offsets; 4 more from 400.
inline constexpr u32 kOFS_RESSOURCE = 44;
inline constexpr u32 kOFS_PROCEDURE = 52;
inline constexpr u32 kOFS_FIN = 56;
inline constexpr u32 kOFS_ERREUR = 60;
inline constexpr u32 kOFS_EXCEPTION = 64;
inline constexpr u32 kOFS_RETOUR = 68;
inline constexpr u32 kOFS_PROCEDURE_INTERNE = 76;  // new layout only
inline constexpr u32 kOFS_NB_PARAM_NOMME = 80;     // new layout only
inline constexpr u32 kTAILLE_ENTETE_ANCIEN = 72;   // old layout header read
inline constexpr u32 kTAILLE_ENTETE_NOUVEAU = 84;  // new layout header read
// A header field after the name cell, in the layout of the old-layout flag.
constexpr u32 nOffsetEntete(u32 nOffsetAncien, bool bAncienFormat) {
  return bAncienFormat ? nOffsetAncien : nOffsetAncien + 4;
}

// The code versions from which a field or a form is present.
inline constexpr u32 kVERSION_CODE_INTRO_VARIABLE = 83;   // the 4 bytes before a local's parameter number
inline constexpr u32 kVERSION_CODE_PROCEDURE = 102;         // the procedure-call table
inline constexpr u32 kVERSION_CODE_GESTION_ERREUR = 300;    // end, error and exception handlers, return description
inline constexpr u32 kVERSION_CODE_ATTRIBUTS = 402;         // a variable description's attribute list
inline constexpr u32 kVERSION_CODE_CHAINE_UTF16 = 510;      // the 16-bit string entries with UTF-16 texts
inline constexpr u32 kVERSION_CODE_CHAINE_32 = 512;         // the 32-bit string entries
inline constexpr u32 kVERSION_CODE_NOM_STANDARD = 521;      // the standard-name cell of a variable
inline constexpr u32 kVERSION_CODE_PROCEDURE_INTERNE = 600; // internal procedures and named-parameter slots (new layout)

// Section markers.
inline constexpr u16 kMARQUE_INSTRUCTION = 0xDEC0;
inline constexpr u16 kMARQUE_DESCRIPTEUR = 0xFAFA;
inline constexpr u16 kMARQUE_TYPE = 0xBABA;
inline constexpr u16 kMARQUE_CHAINE = 0xDADA;
inline constexpr u16 kMARQUE_FIN_CHAINE = 0x1BC0;
inline constexpr u16 kMARQUE_DEBUG = 0xB0DE;
inline constexpr u16 kMARQUE_CACHE = 0xD1CA;
inline constexpr u16 kMARQUE_PROCEDURE = 0xD1FF;
inline constexpr u16 kMARQUE_PROCEDURE_INTERNE = 0xD3FF;
// An internal procedure's record: u32 distance from the record to the
// procedure's treatment, u32 (not read), u32 default line.
inline constexpr u32 kTAILLE_RECORD_INTERNE = 12;
inline constexpr u32 kTAILLE_INTRO_PROCEDURE_INTERNE = 6;  // the section's marker and count
inline constexpr u16 kMARQUE_RETOUR = 0x01F0;
inline constexpr u16 kMARQUE_FIN_RETOUR = 0x0F10;
inline constexpr u16 kMARQUE_LOCALES = 0xAEAE;
inline constexpr u16 kMARQUE_GLOBALES = 0xADAD;
inline constexpr u16 kFIN_GLOBALES = 0xAFAF;
inline constexpr u16 kFIN_CHAINES_16 = 0xADAD;
inline constexpr u32 kFIN_CHAINES_32 = 0xFF000000u;
inline constexpr u16 kCACHE_AUCUN = 0xAC1D;
inline constexpr u32 kTAILLE_INTRO_CACHE = 4;          // the direct-cache marker and count
inline constexpr u32 kMOTS_REFERENCE_DIRECTE = 5;      // words of an entry of the current form
inline constexpr u32 kMOTS_REFERENCE_DIRECTE_C10 = 3;  // words of an entry of the version-10 form
inline constexpr u16 kPROCEDURE_AUCUNE = 0xFF1D;
inline constexpr u32 kFIN_LIGNES = 0xFFFFFFFFu;
inline constexpr u16 kPARAMETRE_AUCUN = 0xFFFF;
inline constexpr u32 kCHAINE_UTF16 = 0x20000000;       // 512 and later: the entry's data is UTF-16 text
inline constexpr u32 kMASQUE_LONGUEUR_CHAINE = 0xFFFFFF;  // 512 and later: the entry's data length
inline constexpr u32 kTAILLE_INTRO_INSTRUCTION = 6;    // the instruction section's marker and X
inline constexpr u32 kTAILLE_INTRO_VARIABLE = 4;       // bytes skipped before a local's parameter number

// Descriptor section.
inline constexpr u32 kTAILLE_DESCRIPTEUR = 19;  // up to the locals
inline constexpr u8 kFLAG_GLOBALES = 0x1;
inline constexpr u8 kFLAG_DEFAUT_GLOBAL = 0x2;
inline constexpr u8 kFLAG_PARAMETRES_EN_PLUS = 0x4;
inline constexpr u8 kFLAGS_SANS_DECLARATION = 255;

// The type format flags of every type read of a treatment of that version.
constexpr unsigned int nOptionsType(u32 nVersion) {
  return 8u + (nVersion < 200 ? 514u : (nVersion < 510 ? 512u : 0u));
}

}  // namespace vj::formatcode
