// The stored layouts of the debug dump ("vdump") and of the memory dump
// ("vmem"): the one home of their constants. Little-endian throughout.
//
// Debug dump file: the typed header (CVJFile) of type kTYPE_FICHIER_DUMP,
// then the container:
//   u32 H; H bytes: header buffer; u32 I; I bytes: information buffer;
//   u32 D; D bytes: content buffer.
// Header buffer: the first kOCTETS_CLAIRS_ENTETE bytes plain, the rest
// packed (method 1) and enciphered (method 1) with kMOT_DE_PASSE_DUMP:
//   offset 0  u32 section length (the whole header)
//   offset 4  u32 kMARQUE_DUMP (another word: a version-1 dump)
//   offset 8  12-byte section header (kVERSION_ENTETE, compatible from
//             kVERSION_ENTETE)
//   offset 20 u32 I, u32 D
// Information buffer, packed and enciphered (CDumpDebogageCommun): a
// section { u32 kVERSION_INFO; executable; library version; library label
// (buffer strings); u64 date-time; standard-functions text; user name;
// communication text; u32 E; E bytes: the error's dump, itself packed and
// enciphered }.
// Content buffer, packed and enciphered: the dump buffer (CDumpBuffer).
// Audit form: u16 kVERSION_AUDIT; u8 kind; u32 4 + H + I + D; the
// container without its typed header.
//
// Memory dump file: the typed header of type kTYPE_FICHIER_MEMOIRE, then
// the audit form: u16 kVERSION_AUDIT; u8 kind; u32 C; C bytes: the dump
// buffer packed and enciphered with kMOT_DE_PASSE_MEMOIRE. Its records:
// CDumpMemoire.h.
//
// Safety: both dumps hold the application's whole state (values, texts,
// names of users). Their cipher is obfuscation only, under fixed passwords
// that every reader shares: treat a dump as plain text. The files are
// created readable and writable by their owner only (kMODE_FICHIER_DUMP).
#pragma once

#include "util/platform/VJTypes.h"

namespace vj::formatdump {

// Typed-header types of the two files.
inline constexpr u32 kTYPE_FICHIER_DUMP = 0x110005;
inline constexpr u32 kTYPE_FICHIER_MEMOIRE = 0x110004;
inline constexpr const wchar_t* kEXTENSION_DUMP = L"vdump";
inline constexpr const wchar_t* kEXTENSION_MEMOIRE = L"vmem";
inline constexpr unsigned kMODE_FICHIER_DUMP = 0600;  // owner only

// The fixed passwords (obfuscation, see above). Their values must equal
// the ones with which the readers of dumps decode them.
inline constexpr const wchar_t* kMOT_DE_PASSE_DUMP = L"]&Gmq*=+xo Zt'";
inline constexpr const wchar_t* kMOT_DE_PASSE_MEMOIRE = L"pV#9xL(q\u00B5";

// Debug dump container.
inline constexpr u32 kMARQUE_DUMP = 0x80000002u;
inline constexpr u32 kVERSION_ENTETE = 5;
inline constexpr unsigned long kOCTETS_CLAIRS_ENTETE = 8;
inline constexpr u32 kVERSION_INFO = 3;
inline constexpr u32 kVERSION_INFO_MIN = 1;
inline constexpr u32 kVERSION_CONTENU = 8;
inline constexpr u32 kVERSION_CONTENU_COMPATIBLE = 7;
inline constexpr u32 kMARQUE_CONTENU = 6;

// Results of reading a container.
inline constexpr int kCHARGE_OK = 0;
inline constexpr int kCHARGE_FICHIER = 1;     // a file error (copied out)
inline constexpr int kCHARGE_INVALIDE = 2;    // an invalid container
inline constexpr int kCHARGE_REFUSE = 3;       // too old for this reader, or refused

// The audit form of both dumps.
inline constexpr u16 kVERSION_AUDIT = 5;
inline constexpr u8 kGENRE_AUDIT_DUMP = 14;
inline constexpr unsigned kTAILLE_ENTETE_AUDIT = 2 + 1 + 4;

// Kinds of shared objects written after the contexts, and the order in
// which they are written (by kind 0 to 7).
inline constexpr int kNB_GENRE_AUTONOME = 8;
inline constexpr int kORDRE_GENRE_AUTONOME[kNB_GENRE_AUTONOME] = {0, 5, 6, 10, 20, 30, 40, 1};

// Tags of the contexts in the content.
inline constexpr u32 kTAG_CONTEXTE_PRINCIPAL = 7;
inline constexpr u32 kTAG_COMPOSANTE_EXTERNE = 1;
inline constexpr u32 kTAG_COMPOSANTE_INTERNE = 2;
inline constexpr u32 kTAG_CONTEXTE_ELEMENT = 3;
inline constexpr u32 kTAG_MACHINE_PRINCIPALE = 4;
inline constexpr u32 kTAG_MACHINE = 5;
inline constexpr u32 kTAG_FIN = 0;

// A pointer written as an offset in its base block; a pointer outside the
// block is written as offset 0, as the debugger that reads these dumps
// expects (the writer answers false for it: the caller knows; a reader
// cannot tell it from the block's base).
inline constexpr u64 kOFFSET_HORS_BLOC = 0;

}  // namespace vj::formatdump
