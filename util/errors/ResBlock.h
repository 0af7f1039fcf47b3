// The resource block: every message text of a library, compiled into it as
// one sequence of packed records, and the lookup that finds a record by
// number. This header is the one home of the block's layout: its writer
// (used by the build's generator) and its reader (the lookup) are here.
//
// Record, little-endian:
//
//   offset 0  u16  size of the record, header included
//   offset 2  u16  message number
//   offset 4  u8   flags: bits 0-1 usage value (0-3); bit 6 the text unpacks
//                  to UTF-16 (else UTF-8); other bits 0
//   offset 5  u16  length handed to the text decoder with the packed text
//   offset 7  ...  the packed text (size - 7 bytes)
//
// Block: the start marker (number 257, the plain text
// "VORNIX RES BLOC UTF16 START" + blank + 0x01), the messages in ascending
// order of number, the stop marker (number 65535, "VORNIX RES BLOC UTF16
// STOP"), then a u16 0 where the next record's size would be.
//
// The lookup trusts nothing in the block: a record shorter than its header,
// one that runs past the block's end or whose length runs past its own end
// ends the walk there, and the records before it stay reachable.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "util/errors/RessourceModule.h"
#include "util/platform/VJTypes.h"

namespace vj {

inline constexpr u32 kRES_ENTETE = 7;                 // bytes before the packed text
inline constexpr u32 kRES_OFFSET_TAILLE = 0;          // u16
inline constexpr u32 kRES_OFFSET_NUMERO = 2;          // u16
inline constexpr u32 kRES_OFFSET_FLAGS = 4;           // u8
inline constexpr u32 kRES_OFFSET_LONGUEUR = 5;        // u16
inline constexpr u8 kRES_MASQUE_UTILISATION = 0x03;   // flags: usage value
inline constexpr u8 kRES_FLAG_UTF16 = 0x40;           // flags: the text unpacks to UTF-16
inline constexpr u16 kRES_NUMERO_DEBUT = 257;         // start marker
inline constexpr u16 kRES_NUMERO_FIN = 65535;         // stop marker
inline constexpr u32 kRES_MAX_ENREGISTREMENTS = 812;  // records a lookup state can index, markers included
inline constexpr u32 kRES_TAILLE_FIN = 2;             // the u16 0 after the last record
inline constexpr u32 kRES_TAILLE_MAX = 0xFFFF;        // a record's size field is 16-bit
// The markers' data, without a terminator (29 and 26 bytes).
inline constexpr char kRES_TEXTE_DEBUT[] = "VORNIX RES BLOC UTF16 START \x01";
inline constexpr char kRES_TEXTE_FIN[] = "VORNIX RES BLOC UTF16 STOP";

// One record as read from a block.
struct STEnregistrementRes {
  u16 nTaille = 0;
  u16 nNumero = 0;
  u8 byFlags = 0;
  u16 nLongueur = 0;
  const u8* pbyDonnees = nullptr;  // the packed text, size - 7 bytes
};

// Reads the record at nOffset of a block of nBloc bytes. 0: a record was read
// into stEnr; 1: the block ends here (a size of 0); -1: the block is damaged
// here (too short for the field or the header, a size below 7, a record
// running past the block or a length running past the record).
int RES_nLitEnregistrement(const u8* pbyBloc, std::size_t nBloc, std::size_t nOffset, STEnregistrementRes& stEnr);

// The lookup of one library: its block and the table of record offsets,
// built once, on the first lookup, whichever thread makes it.
class CResAnsi {
 public:
  using PFN_nCompare = int (*)(const void*, const void*);

  struct STLangue {
    constexpr STLangue(const u8* pbyBlocIn, std::size_t nBlocIn)
        : pbyBloc(pbyBlocIn), nTailleBloc(nBlocIn), pfnCompare(&CResAnsi::nCompareRes) {}

    const u8* pbyBloc;                              // the block
    std::size_t nTailleBloc;                        // its size in bytes, the final 0 included
    PFN_nCompare pfnCompare;                        // nCompareRes
    u32 dwOffsets[kRES_MAX_ENREGISTREMENTS] = {};  // start of each record found by the walk
    std::once_flag stConstruit;                     // the table is built once
    u32 nNbEnregistrement = 0;                      // records in the table, start marker included
    u32 nNbRecherche = 0;                           // records open to the search (markers left out)
  };

  // Finds request.dwNumero (its low 16 bits) among the records after the
  // start marker, the stop marker left out. When found: data, length, kind
  // (2 for flags bit 6, else 1) and usage are set in the request and the
  // result is true; otherwise the request is left as it was.
  static bool _bGetRes(STRessourceModule& stRequete, STLangue& stLangue);

  // pKey: a u32 message number; pEnregistrement: the start of a record. The
  // low 16 bits of the number minus the record's number.
  static int nCompareRes(const void* pKey, const void* pEnregistrement);

  // Builds the offset table now (tests; a library may also call it before
  // its threads start). Idempotent.
  static void ConstruitTable(STLangue& stLangue);
};

// ---- writer: used by the build's generator and by the tests -----------

// One message as the generator reads it from a library's text table.
struct STMessageRes {
  u32 nNumero = 0;        // 1-65534, not 257
  u8 nUtilisation = 0;    // 0-3
  bool bUTF16 = false;    // pack the text as UTF-16LE (else UTF-8)
  std::wstring sTexte;
};

// Packs nOctets bytes of text with the symbol sets of the resource text
// decoder (CDataCompressor): the result unpacks to the same bytes.
std::vector<u8> RES_vPackTexte(const u8* pbyTexte, std::size_t nOctets);

// Builds a whole block (markers, messages in ascending order, final 0). False
// with a reason in sErreur when a number is reserved or appears twice, a
// usage value is above 3, a text cannot be encoded, a record would exceed
// 65,535 bytes or the block would hold more records than a lookup indexes.
bool RES_bEcritBloc(std::vector<STMessageRes> tabMessages, std::vector<u8>& tabBloc, std::string& sErreur);

// The record bytes of a single message (header and packed text); false when
// the text cannot be encoded or the record is too large.
bool RES_bEcritEnregistrement(const STMessageRes& stMessage, std::vector<u8>& tabBloc, std::string& sErreur);

}  // namespace vj
