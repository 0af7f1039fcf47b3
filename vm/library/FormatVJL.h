// The compiled library file (".VJL") as stored: its one home. The reader
// (CVJLFile) and the test writer (tests/support/assembleur/
// FichierBibliotheque) take every offset, threshold and setting from here.
//
// All integers little-endian. A library may start at any offset of a file
// (embedded in another library or a module); positions count from there.
//
//   order  field                          notes
//   1      typed file header (CVJFile)    file type kTYPE_FICHIER (0xD0001)
//   2      u32 format version             kFORMAT_MIN .. kFORMAT_MAX
//   3      u32 library flags              kFLAG_* below
//   4      u32 L1, L1 bytes               version block; none when L1 = 0
//   5      u64 code block offset          from the end of the header area
//   6      u32 L2, L2 bytes               index block
//   7      u32 L3, L3 bytes               reserved, from format 30; skipped
//   8      element data                   at the offsets of the index entries
//
// The end of the header area is after item 7 (item 6 below format 30).
// Element offsets count from the data base: the end of the header area from
// format 302, 14 bytes after it below.
//
// The version block, and the index block from format 7, are serialisation
// buffer contents packed (method 1) and enciphered (method 1) under the
// library block password; below format 7 the index block is plain.
//
// Version block: fields present from the format given (reading stops at the
// first field above the file's format):
//   2    five strings: component name, company, copyright, version, description
//   9    u32 n + n bytes: component library block; u32 n + n bytes: used-
//        component description block (CTableauDescComposant)
//   10   u32 build version (below 2104), string compatible version, string label
//   11   u32 internal version, u64 build identifier
//   12   string (mode 0) version information text (11 characters kept),
//        u32 deployment version, u32 minimal deployment version
//   31   u32 patch number, string (mode 0) GUID as 32 hexadecimal digits
//   32   u32 product code
//   51   u32 MCU flags, string MCU e-mail
//   52   three u16
//   53   u32 reserved, u32 editor information size, u64 its offset
//   103  u64 project block offset (from the data base), u32 its size
//   104  string e-mail address, string web site
//   105  string CC path
//   301  two strings (.NET information)
//   303  string project name
//   304  u32 main language
//   305  u32 n + n x u32 languages
//   501  string source-manager label
//   601  u32 .NET runtime version
//   701  ANSI/Unicode compatibility descriptor (a marked section)
//   801  u32 n + n bytes: link block
//   2101 two strings (telemetry texts)
//   2102 u32 telemetry flags
//   2103 u64 telemetry block offset (from the data base), u32 its size
//
// Index block: u32 N, then N entries (CVJLIndex), each inside a marked
// section (CVJBufferMark) from format 30.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj::formatvjl {

inline constexpr u32 kTYPE_FICHIER = 0xD0001;
inline constexpr u32 kFORMAT_MIN = 2;
inline constexpr u32 kFORMAT_MAX = 999999;         // 1,000,000 and more: too recent
inline constexpr u32 kFORMAT_INDEX_CODE = 7;       // the index block coded from here
inline constexpr u32 kFORMAT_SECTIONS = 30;        // entries in sections, reserved block
inline constexpr u32 kFORMAT_PARTIES_CODEES = 5;   // entry flags tell packing and cipher
inline constexpr u32 kFORMAT_DONNEES_DIRECTES = 302;  // no 14-byte shift of the data base
inline constexpr u32 kDECALAGE_DONNEES = 14;
inline constexpr u32 kBUILD_MAX = 2104;            // a build version at or above is refused
inline constexpr u32 kBUILD_SANS_BLOC = 2103;      // the build version when L1 = 0
inline constexpr u32 kFORMAT_DEFAUT = 2103;        // of a new reader
inline constexpr u32 kBUILD_DEFAUT = 2100;
inline constexpr u32 kTAILLE_VERSION_VI = 11;      // characters kept of the version information text
inline constexpr u64 kID_BUILD_AUCUN = ~0ull;      // "no build kept" (outside a reopen)

// Library flags.
inline constexpr u32 kFLAG_PACKE_ANCIEN = 1u << 0;     // below format 5: execution parts packed
inline constexpr u32 kFLAG_CHANGEMENT_VOLEE = 1u << 5;
inline constexpr u32 kFLAG_TYPE2 = 1u << 6;
inline constexpr u32 kFLAG_EXPORTE = 1u << 7;
inline constexpr u32 kFLAG_CONTEXTE_INDEPENDANT = 1u << 8;
inline constexpr u32 kFLAG_GABARIT = 1u << 9;
inline constexpr u32 kFLAG_CONTEXTE_PROJET = 1u << 10;
inline constexpr u32 kFLAG_ACCEPTE_PATCH = 1u << 11;
inline constexpr u32 kFLAG_PROCEDURE_STOCKEE = 1u << 12;
inline constexpr u32 kFLAG_ANALYSE = 1u << 13;
inline constexpr u32 kFLAG_PATCH = 1u << 14;
inline constexpr u32 kFLAG_COMPATIBLE64 = 1u << 15;
inline constexpr u32 kFLAG_DEBOGAGE = 1u << 16;
inline constexpr u32 kFLAG_PAGE_AKP = 1u << 17;
inline constexpr u32 kFLAG_PAGE_AKP_LIEE = 1u << 18;    // clear: an autonomous page
inline constexpr u32 kFLAG_PAGE_AKP_ACCUEIL = 1u << 20;
inline constexpr u32 kFLAG_TRADUCTION = 1u << 21;
inline constexpr u32 kFLAG_INTEGRE = 1u << 23;
inline constexpr u32 kFLAG_COMPOSANT_GLOBAL = 1u << 24;
inline constexpr u32 kFLAG_SILO_INACTIF = 1u << 25;
inline constexpr u32 kFLAG_DEPENDANCE_CLASSE_INACTIVE = 1u << 26;

// Entry flags.
inline constexpr u32 kENTREE_MASQUE_FLAG = 0xF;        // the element flag
inline constexpr u32 kENTREE_CRYPTE = 1u << 6;
inline constexpr u32 kENTREE_PACKE = 1u << 7;
inline constexpr u32 kENTREE_SOUS_VJL = 1u << 9;
inline constexpr u32 kENTREE_TRADUCTION = 1u << 10;
inline constexpr u32 kENTREE_CACHEE = 1u << 13;
inline constexpr u32 kENTREE_ENUMEREE = 1u << 15;

// Element types read apart.
inline constexpr u32 kTYPE_NON_INDEXE = 0;
inline constexpr u32 kTYPE_ELEMENT_PROJET = 4097;  // the project element whose code a context loads
inline constexpr u32 kTYPE_ELEMENT_ANALYSE = 0x70004;  // an analysis: bytes for the engine, no code
inline constexpr u32 kTYPE_DIALOGUE = 9;
inline constexpr u32 kTYPE_10 = 10;
inline constexpr u32 kTYPE_COMPOSANT_INTEGRE = 0xD0001;
inline constexpr u32 kTYPE_PAGE_1 = 0x10002;
inline constexpr u32 kTYPE_PAGE_2 = 0x10006;
inline constexpr bool bTypeProjet(u32 n) { return n == 1 || n == 257 || n == 4097 || n == 65537; }
// The kinds with one element per library (each has a direct slot).
inline constexpr int nSlotType(u32 n) {
  switch (n) {
    case 9: return 0;
    case 10: return 1;
    case 0xD0003: return 2;
    case 0xD0004: return 3;
    case 0xD0005: return 4;
    case 0xD0006: return 5;
    default: return -1;
  }
}
inline constexpr int kNB_SLOTS_TYPE = 6;

// Entry fields: present from these formats.
inline constexpr u32 kENTREE_RESSOURCES = 4;
inline constexpr u32 kENTREE_CODE = 6;
inline constexpr u32 kENTREE_DESC = 8;
inline constexpr u32 kENTREE_VERSION = 201;
inline constexpr u32 kENTREE_SIGNATURE = 202;
inline constexpr u32 kENTREE_ENSEMBLE = 401;
inline constexpr u32 kENTREE_EXTERNE = 704;
inline constexpr u32 kTAILLE_PARTIE = 16;   // u32 language, u64 offset, u32 size
inline constexpr u32 kTAILLE_ENTREE_MIN = 14;  // two empty strings, type, flags and a part count
// Entry flag: the element is stored outside the library.
inline constexpr u32 kFLAG_ENTREE_EXTERNE = 0x4000;

// The password of the library blocks and of the execution parts.
//
// This is obfuscation, not protection: the value is fixed by the format
// (every library file was written with it) and anyone holding a build can
// read it. It lives here only, for the reader and the test writer.
inline constexpr const wchar_t* kMOT_DE_PASSE_BLOCS = L"Wq7-Tz!m3=Rb8^Lx";
// The password of the link block (CDynamicLinker.h), the same kind of
// obfuscation fixed by the format.
inline constexpr const wchar_t* kMOT_DE_PASSE_LINK = L"TelQuod&^]";

// This runtime's version-information text: the value part (after the
// "VersionVI: " marker, kTAILLE_VALEUR_VI characters) is filled in at
// build time.
inline constexpr int kTAILLE_VALEUR_VI = 14;
inline constexpr wchar_t kMARQUEUR_VERSION_VI[11 + kTAILLE_VALEUR_VI + 1] = L"VersionVI: 21.0.0.0";

// This runtime's deployment versions.
inline constexpr u32 kVERSION_DEPLOIEMENT = 21;
inline constexpr u32 kVERSION_DEPLOIEMENT_COMPATIBLE = 21;

// The machine's user errors of library files.
inline constexpr unsigned int kERR_REOUVERTURE = 1029;
inline constexpr unsigned int kERR_BUILD_RECENT = 1107;
inline constexpr unsigned int kERR_FORMAT_ANCIEN = 1108;
inline constexpr unsigned int kERR_ELEMENT_ABSENT = 1109;
inline constexpr unsigned int kERR_FORMAT_RECENT = 1111;
inline constexpr unsigned int kERR_INTEGRE = 1158;
inline constexpr unsigned int kERR_DECHARGE_CODE = 1139;  // the code of a library cannot be unloaded
inline constexpr unsigned int kERR_RESSOURCE = 2502;
// Messages of element streams.
inline constexpr unsigned int kMSG_LECTURE = 28003;
inline constexpr unsigned int kMSG_POSITION = 28005;

}  // namespace vj::formatvjl
