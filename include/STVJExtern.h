// The records a host program shares with the machine when it embeds it:
// the host's structure (_STVJExtern), its error record (_STVJErreur) and
// the value records (STValeurExterne) through which values cross. A caller
// written in any language reads them, so they are packed: no alignment
// padding, little-endian, the offsets below and nothing else. They are the
// records of the 32-bit layout with each pointer field widened to 8 bytes
// and every other field kept at its width and in its order.
//
// Value record (68 bytes; the caller's array holds these back to back):
//   0   u16  kind: 0 none, 1 boolean, 2 32-bit integer, 3 64-bit integer,
//            4 real, 5 ANSI string, 6 binary, 8 Unicode string
//   2   u32  kinds 1, 2: the value; 3: the low half; 5 and 6: the length in
//            bytes; 8: the length in characters
//   6   u32  kinds 1, 2, 3: the value's low 32 bits
//   10  u32  kinds 1, 2: the sign extension; 3: the high 32 bits
//   14  f64  kind 4: the real value
//   22  ptr  kind 8: the Unicode characters (32-bit, terminated)
//   30  ptr  kind 6: the bytes
//   38  u8   the null flag of the value
//   39  u8   not used
//   40  ptr  kind 5: the ANSI characters (terminated)
//   48  20 bytes the machine never writes: the host's own
// A cleared record has every field from 0 to 47 at zero; the last 20 bytes
// keep what the host put there.
//
// Host structure (42 bytes; the machine reads and writes these fields):
//   0   u16  structure version
//   2   ptr  the machine's external-caller context (written at association,
//            cleared at the end)
//   10  ptr  the caller's array of value records
//   18  ptr  the host's error record
//   26  8 bytes not read by the machine
//   34  u32  number of values returned (written by the machine)
//   38  u32  capacity of the array, in records; read only when the version
//            is above 15 (else the capacity is 1)
//
// Error record (22 bytes; the texts belong to the machine):
//   0   i32  error code; above 0: an error not yet acknowledged
//   4   ptr  wide message
//   12  u8   show-errors flag: errors are also shown to the user
//   13  u8   not used
//   14  ptr  8-bit message
#pragma once

#include <cstddef>
#include <cstdint>

namespace vj {

#pragma pack(push, 1)

struct STValeurExterne {
  static constexpr std::size_t kTAILLE = 68;
  static constexpr std::size_t kTAILLE_EFFACEE = 48;  // the bytes a clear sets to zero

  enum EGenre : std::uint16_t {
    GENRE_AUCUN = 0,
    GENRE_BOOLEEN = 1,
    GENRE_ENTIER = 2,
    GENRE_ENTIER8 = 3,
    GENRE_REEL = 4,
    GENRE_CHAINE_ANSI = 5,
    GENRE_BINAIRE = 6,
    GENRE_CHAINE_UNICODE = 8,
  };

  std::uint16_t nGenre;
  std::uint32_t nValeur;     // value or length
  std::uint32_t nBas;        // low 32 bits
  std::uint32_t nHaut;       // high 32 bits or sign extension
  double dValeur;
  const wchar_t* pszUnicode;
  const unsigned char* pbyBinaire;
  std::uint8_t bNull;
  std::uint8_t nLibre;
  const char* pszAnsi;
  std::uint8_t abyHote[20];
};

struct _STVJErreur {
  static constexpr std::size_t kTAILLE = 22;

  std::int32_t nErreur;
  const wchar_t* pszMessage;
  std::uint8_t bAfficheErreur;
  std::uint8_t nLibre;
  const char* pszMessageA;
};

struct _STVJExtern {
  static constexpr std::size_t kTAILLE = 42;
  static constexpr std::uint16_t kVERSION_CAPACITE = 16;  // first version whose capacity is read

  std::uint16_t nVersion;
  void* pContexte;                    // the machine's CContexteExterne
  STValeurExterne* ptabValeur;        // the caller's array of value records
  _STVJErreur* pstErreur;
  std::uint8_t abyLibre[8];
  std::uint32_t nNbValeur;            // values returned
  std::uint32_t nCapacite;            // records in the array (version 16 on)
};

// Initialisation record of the embedding (30 bytes):
//   0   u32  version: 15 and 16 are accepted
//   4   u32  not read (the short initialisation writes 42)
//   8   u8   show-errors flag, copied into the error record
//   9   u8   not used
//   10  u32  options: bit 0 registration only, bit 2 start the execution
//            log, bit 3 no topology collector, bit 4 start the audit
//   14  ptr  wide component directory
//   22  ptr  8-bit component directory (used first when set)
struct _STInitLE {
  static constexpr std::size_t kTAILLE = 30;
  static constexpr std::uint32_t kOPTION_ENREGISTREMENT = 0x1;
  static constexpr std::uint32_t kOPTION_LOG = 0x4;
  static constexpr std::uint32_t kOPTION_SANS_COLLECTEUR = 0x8;
  static constexpr std::uint32_t kOPTION_AUDIT = 0x10;

  std::uint32_t nVersion;
  std::uint32_t nLibre;
  std::uint8_t bAfficheErreur;
  std::uint8_t nLibre2;
  std::uint32_t nOptions;
  const wchar_t* pszRepertoireDLL;
  const char* pszRepertoireDLLA;
};

// Library open record of the extended open (40 bytes):
//   0   u32  not read
//   4   ptr  wide path
//   12  ptr  8-bit path (used, converted from Windows-1252, when set)
//   20  ptr  module instance holding the library as a resource
//   28  u32  resource number
//   32  u32  options: bits 0-1: 0 plain initialisation, 1 initialisation
//            with the global context and project information, other values
//            refused (the file stays loaded, not initialised)
//   36  i32  library index, written back
struct STOuvreVJLLE {
  static constexpr std::size_t kTAILLE = 40;
  static constexpr std::uint32_t kMASQUE_INIT = 0x3;

  std::uint32_t nLibre;
  const wchar_t* pszChemin;
  const char* pszCheminA;
  void* hModule;
  std::uint32_t nRessource;
  std::uint32_t nOptions;
  std::int32_t nIndice;
};

#pragma pack(pop)

static_assert(sizeof(STOuvreVJLLE) == STOuvreVJLLE::kTAILLE);
static_assert(offsetof(STOuvreVJLLE, pszChemin) == 4);
static_assert(offsetof(STOuvreVJLLE, pszCheminA) == 12);
static_assert(offsetof(STOuvreVJLLE, hModule) == 20);
static_assert(offsetof(STOuvreVJLLE, nRessource) == 28);
static_assert(offsetof(STOuvreVJLLE, nOptions) == 32);
static_assert(offsetof(STOuvreVJLLE, nIndice) == 36);
static_assert(sizeof(_STInitLE) == _STInitLE::kTAILLE);
static_assert(offsetof(_STInitLE, nOptions) == 10);
static_assert(offsetof(_STInitLE, pszRepertoireDLL) == 14);
static_assert(offsetof(_STInitLE, pszRepertoireDLLA) == 22);
static_assert(sizeof(STValeurExterne) == STValeurExterne::kTAILLE);
static_assert(offsetof(STValeurExterne, nValeur) == 2);
static_assert(offsetof(STValeurExterne, nBas) == 6);
static_assert(offsetof(STValeurExterne, nHaut) == 10);
static_assert(offsetof(STValeurExterne, dValeur) == 14);
static_assert(offsetof(STValeurExterne, pszUnicode) == 22);
static_assert(offsetof(STValeurExterne, pbyBinaire) == 30);
static_assert(offsetof(STValeurExterne, bNull) == 38);
static_assert(offsetof(STValeurExterne, pszAnsi) == 40);
static_assert(offsetof(STValeurExterne, abyHote) == STValeurExterne::kTAILLE_EFFACEE);
static_assert(sizeof(_STVJErreur) == _STVJErreur::kTAILLE);
static_assert(sizeof(_STVJExtern) == _STVJExtern::kTAILLE);

}  // namespace vj
